// Stopping a run by a signal when its step does not end within a second:
// the run is ended from the thread that took the signal, once the files
// being written are whole, without its working files and lock.  Each case
// runs in a child process, which the stop ends.
#include "common/run_stops.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "common/result_file.hpp"
#include "tests/support/test_support.hpp"

namespace orvel {
namespace {

using strings = std::vector<std::string>;

struct child_end {
  int status = -1;  // exit status, -1 when not exited
  std::string err;
  double seconds = 0;
};

// Runs `body` in a child process that watches the stop signals (a stop that
// does not reach the end of its step within `hurry` is ended by the
// watcher), with its standard error in .stderr.
template <class Body>
child_end in_child(Body body, std::chrono::milliseconds hurry = std::chrono::milliseconds(1000)) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(err, 2);
    watch_stop_signals(hurry);
    body();
    ::_exit(0);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0) {
  }
  child_end e;
  e.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  e.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  e.err = testing::read_file(".stderr");
  std::remove(".stderr");
  return e;
}

TEST(RunStops, AStepThatDoesNotEndIsStoppedAfterASecondWithoutItsWorkingFiles) {
  // The child stands in a step that never ends, with a working file and
  // its lock; SIGTERM ends it a second later with 143, the working file and
  // the lock removed, another key's working file and the results kept.  A
  // second SIGTERM ends it at once, and the line says which of the two
  // ended it.
  struct hurry_case {
    int signals;
    double least_seconds, most_seconds;
    const char* why;
  };
  for (const hurry_case& c : {hurry_case{1, 0.9, 60.0, "the step being computed did not end within a second"},
                              hurry_case{2, 0.0, 60.0, "a second signal came before the step being computed ended"}}) {
    testing::temp_dir dir;
    const int signals = c.signals;
    const child_end e = in_child([signals] {
      set_partial_tag("TEST." + std::to_string(::getpid()));
      testing::write_file(partial_name("TEST_particles_001500.txt"), "cut ro");
      testing::write_file("TEST_particles_001440.txt", "whole\n");
      testing::write_file("TEST.lock", "");
      testing::write_file("x.txt.OTHR.1.partial", "");
      note_lock_file("TEST.lock");
      note_model_time(24.5);
      ::kill(::getpid(), SIGTERM);
      if (signals == 2) {
        while (stop_signal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(::getpid(), SIGTERM);
      }
      for (;;) ::pause();
    });
    EXPECT_EQ(e.status, 128 + SIGTERM) << c.why;
    EXPECT_GE(e.seconds, c.least_seconds) << c.why;
    EXPECT_LT(e.seconds, c.most_seconds) << c.why;
    EXPECT_EQ(e.err, std::string("orvel: stopped by SIGTERM at 24.50 h of model time (") + c.why +
                         "): the result files of every output time up to then are written, and the property files "
                         "hold their whole rows up to then\n");
    EXPECT_EQ(dir.files(), (strings{"TEST_particles_001440.txt", "x.txt.OTHR.1.partial"})) << c.why;
  }
}

TEST(RunStops, AStopThatDoesNotWaitForTheStepWaitsForTheFilesBeingWritten) {
  // The child writes the files of an output time for 1.5 s (holding the
  // output guard) after SIGINT, then computes on: the stop comes once the
  // file is whole under its name.
  testing::temp_dir dir;
  const child_end e = in_child([] {
    set_partial_tag("TEST." + std::to_string(::getpid()));
    {
      std::lock_guard<std::mutex> whole(output_guard());
      result_file f("TEST_grid_001_000060.txt");
      f.line("rows");
      ::kill(::getpid(), SIGINT);
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
      f.commit();
    }
    for (;;) ::pause();
  });
  EXPECT_EQ(e.status, 128 + SIGINT);
  EXPECT_GE(e.seconds, 1.4);
  EXPECT_EQ(e.err.rfind("orvel: stopped by SIGINT before the first model step (the step", 0), 0u) << e.err;
  EXPECT_EQ(dir.files(), strings{"TEST_grid_001_000060.txt"});
  EXPECT_EQ(testing::read_file(dir.path() / "TEST_grid_001_000060.txt"), "rows\n");
}

TEST(RunStops, TheRunSeesTheSignalAtTheEndOfItsStep) {
  // The step's end stops the run with its line and the signal's status; no
  // signal, no stop.  (The watcher is given an hour, so that no pause of a
  // loaded machine can make it end the child first.)
  testing::temp_dir dir;
  const child_end e = in_child(
      [] {
        stop_if_asked(1.0);
        ::kill(::getpid(), SIGHUP);
        while (stop_signal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
          stop_if_asked(2.5);
        } catch (const signal_stop& s) {
          std::fprintf(stderr, "%s|%d\n", s.what(), s.status());
          std::fflush(stderr);
          ::_exit(s.status());
        }
      },
      std::chrono::hours(1));
  EXPECT_EQ(e.status, 128 + SIGHUP);
  EXPECT_EQ(e.err,
            "orvel: stopped by SIGHUP at 2.50 h of model time: the result files of every output time up to then are "
            "written|129\n");
}

TEST(RunStops, AStopBeingUnwoundIsNotCutByTheWatcher) {
  // Once the run has seen the signal at the end of its step, its stop may
  // take longer than the watcher's wait (the last rows of many pulses, a
  // slow disk): it ends with its own line and status, not the watcher's.
  // The watcher waits 50 ms here; the stop lasts ten times as long.
  testing::temp_dir dir;
  const child_end e = in_child(
      [] {
        ::kill(::getpid(), SIGUSR2);
        while (stop_signal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
          stop_if_asked(3.0);
        } catch (const signal_stop& s) {
          std::this_thread::sleep_for(std::chrono::milliseconds(500));
          claim_last_line();
          std::fprintf(stderr, "%s\n", s.what());
          std::fflush(stderr);
          ::_exit(s.status());
        }
      },
      std::chrono::milliseconds(50));
  EXPECT_EQ(e.status, 128 + SIGUSR2);
  EXPECT_EQ(e.err,
            "orvel: stopped by SIGUSR2 at 3.00 h of model time: the result files of every output time up to then are "
            "written\n");
}

TEST(RunStops, AHurriedStopAndTheEndOfTheRunPrintOneLine) {
  // A second signal while the run prints its own last line: the watcher,
  // hurried, finds the last line taken and prints nothing; the run ends
  // with its own line and status.  (The watcher is given an hour: only the
  // second signal hurries it, whatever pauses a loaded machine makes.)
  testing::temp_dir dir;
  const child_end e = in_child(
      [] {
        ::kill(::getpid(), SIGTERM);
        while (stop_signal() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        try {
          stop_if_asked(-1.0);
        } catch (const signal_stop& s) {
          claim_last_line();
          ::kill(::getpid(), SIGTERM);
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          std::fprintf(stderr, "%s\n", s.what());
          std::fflush(stderr);
          ::_exit(s.status());
        }
      },
      std::chrono::hours(1));
  EXPECT_EQ(e.status, 128 + SIGTERM);
  EXPECT_EQ(e.err, "orvel: stopped by SIGTERM before the first model step: no result file of the run is written\n");
}

// Anything thrown while a run unwinds is a refusal or a stop that keeps the
// rows finished before it, never a bare internal message: an exception of
// the library (a fault of the model itself) becomes a stop of status 1 whose
// line says what it is, what the folder keeps and what to do, with the
// exception's text only as a detail for the report.  A stop of another
// status than 1 still takes the rows back.
TEST(RunStops, AFaultOfTheModelMidRunKeepsTheRowsAndSaysWhatItIs) {
  struct row {
    const char* what;
    std::function<void()> fault;
    int status;      // of the run_stop it becomes; 0: an input_error
    bool kept;       // end_rows(true)
  };
  const row rows[] = {
      {"out_of_range", [] { (void)std::string_view("x").substr(5); }, 1, true},
      {"logic_error", [] { throw std::logic_error("a broken invariant"); }, 1, true},
      {"not an exception", [] { throw 7; }, 1, true},
      {"input_error", [] { throw input_error("w4.txt", 5, "bad"); }, 0, true},
      {"stop of status 2", [] { throw run_stop("orvel: stop", run_stop::stream::err, 2); }, 2, false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    std::vector<bool> calls;
    auto end_rows = [&calls](bool keep) {
      calls.push_back(keep);
      return std::string(keep ? "; the property files keep their rows up to 12.00 h" : "");
    };
    try {
      try {
        r.fault();
      } catch (...) {
        end_rows_and_rethrow(end_rows);
      }
      ADD_FAILURE() << "nothing thrown";
    } catch (const input_error& e) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(e.what(), std::string("w4.txt:5: bad; the property files keep their rows up to 12.00 h"));
    } catch (const run_stop& e) {
      EXPECT_EQ(e.status(), r.status);
      const std::string line = e.what();
      if (r.status == 1) {
        EXPECT_EQ(line.rfind("orvel: error: the run stopped ", 0), 0u) << line;
        EXPECT_NE(line.find("a fault of the model itself, not of its input files"), std::string::npos) << line;
        EXPECT_NE(line.find("please report it"), std::string::npos) << line;
        EXPECT_NE(line.find("; the property files keep their rows up to 12.00 h"), std::string::npos) << line;
      }
    }
    EXPECT_EQ(calls, std::vector<bool>{r.kept});
  }
}

}  // namespace
}  // namespace orvel
