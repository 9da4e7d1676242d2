// How a run stops before its end and what it leaves: the signals that ask
// it to stop (SIGTERM from a batch system, SIGINT from Ctrl-C, SIGHUP from a
// closed terminal, SIGQUIT from Ctrl-\, SIGUSR1 and SIGUSR2 from batch
// schedulers that warn before their kill), the line that says where it
// stopped, and what becomes of the rows of the tables that grow as the run
// goes (the property files).  A stop signal that the run was started with
// ignored (nohup, a background job of a script) stays ignored.
//
// A stop signal is taken by a thread of its own.  The run sees it at the end
// of the step being computed, finishes the files of the last whole output
// time and ends with status 128 + the signal number and one line on
// standard error.  Should the step not end within a second (or a second
// signal come), the thread ends the run itself: it waits for the result
// files being written to be whole, removes the working files and the lock of
// the run, prints the line and ends the process with the same status.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>

#include "common/errors.hpp"

namespace orvel {

// Blocks the stop signals in the calling thread (and so in every thread it
// starts later), leaving alone those ignored at the start, takes a stop
// signal already pending (sent while the process started), and starts the
// thread that takes the later ones; ignores SIGXFSZ and SIGPIPE, so that a
// file-size limit or a closed standard output makes a write fail with its
// message instead of killing the run.  Called once, by main, first thing,
// before any other thread exists.  A stop that does not reach the end of
// its step within `hurry` is ended by the thread.  When that thread cannot
// be started the signals are unblocked again and a std::system_error is
// thrown.
void watch_stop_signals(std::chrono::milliseconds hurry = std::chrono::milliseconds(1000));

// The signals that stop a run, ignored ones included.
bool is_stop_signal(int signal);

// The signal that asked the run to stop, 0 while none has.
int stop_signal();

// The lock file of the run, removed by a stop that does not unwind.
void note_lock_file(const std::string& path);

// The model time (h) the run has reached: the end of its last whole step.
void note_model_time(double hours);

// Held while the files of one output time are written: a stop that does not
// wait for the end of the step waits for them.
std::mutex& output_guard();

// A stop asked by a signal: status 128 + the signal number.
class signal_stop : public run_stop {
 public:
  signal_stop(const std::string& line, int signal) : run_stop(line, stream::err, 128 + signal) {}
};

// At the end of a step that reached `hours` of model time (or, with a
// negative time, before the first step): a pending stop signal stops the
// run here with its line.
void stop_if_asked(double hours);

// The conventional name of a stop signal ("SIGTERM").
std::string signal_name(int signal);

// A model time in hours as the result files print it ("12.33").
std::string hours_text(double hours);

// Taken by the thread that prints the run's last line (a stop line or an
// error) and never given back: a run prints one such line, even when a
// hurried stop and the end of the run meet.
void claim_last_line();

// A stop for memory that ran out once the run had begun: the environment
// status and one line on standard error, which says what the property files
// keep.
class memory_stop : public run_stop {
 public:
  explicit memory_stop(const std::string& kept) : run_stop(line() + kept, stream::err, environment_status) {}
  static std::string line() {
    return "orvel: error: out of memory: the run needs more memory than this machine can give it";
  }
};

// Called in a catch block while a simulation unwinds: decides what becomes
// of the rows of the growing tables (end_rows(true) keeps them and returns
// the words the stop line adds; end_rows(false) removes them) and rethrows.
// A stop of the model (status 1), a stop signal, a file that cannot be
// written, an input file refused in the middle of the run (lost, cut or
// garbled forcing) and memory that runs out keep the whole rows of the
// times finished before the stop.  So does anything else thrown (a fault of
// the model itself): it ends as a stop of status 1 whose line says so
// (model_fault_line), never as a bare internal message; only a stop of
// another status takes the rows back.
[[noreturn]] void end_rows_and_rethrow(const std::function<std::string(bool keep)>& end_rows);

// The line of a run ended by a fault of the model itself (an exception that
// is no refusal of an input and no stop of the model's own), with the
// exception's text as a detail for the report and what the folder holds.
std::string model_fault_line(const std::string& detail);

}  // namespace orvel
