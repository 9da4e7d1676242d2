#include "common/run_stops.hpp"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <new>
#include <string>
#include <thread>

#include <pthread.h>
#include <unistd.h>

#include "common/format.hpp"
#include "common/result_file.hpp"

namespace orvel {
namespace {

constexpr int stop_signals[] = {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2};

std::atomic<int> asked{0};         // the stop signal, 0 while none
std::atomic<bool> unwinding{false};  // the run has begun its stop
std::atomic<double> model_hours{-1.0};

std::mutex lock_mutex;
std::string lock_path;

sigset_t watched;  // the stop signals not ignored at the start
std::chrono::milliseconds hurry_after{1000};

std::mutex& last_line() {
  static std::mutex m;
  return m;
}

std::string where_text(double hours) {
  if (hours < 0.0) return "before the first model step";
  return "at " + hours_text(hours) + " h of model time";
}

// The stop that does not wait for the end of the step: once the files of
// the output time being written are whole, the working files and the lock
// go, the line is printed, and the process ends.  When the run has already
// printed its own last line it is ending by itself: nothing more is said.
// `again`: a second signal hurried the stop (else the step took too long).
[[noreturn]] void stop_now(int signal, bool again) {
  output_guard().lock();  // never released: the process ends here
  last_line().lock();     // the same
  // Before the run's first results stand, the earlier run's are only set
  // aside: they go back under their names.
  put_back_earlier_results();
  remove_own_partials();
  {
    const std::lock_guard<std::mutex> hold(lock_mutex);
    if (!lock_path.empty()) ::unlink(lock_path.c_str());
  }
  const std::string line = "orvel: stopped by " + signal_name(signal) + " " + where_text(model_hours.load()) +
                           (again ? " (a second signal came before the step being computed ended)"
                                  : " (the step being computed did not end within a second)") +
                           ": the result files of every output time up to then are written, and the property files "
                           "hold their whole rows up to then\n";
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    const ssize_t n = ::write(2, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  ::_exit(128 + signal);
}

int wait_signal() {
  int signal = 0;
  while (sigwait(&watched, &signal) != 0) {
  }
  return signal;
}

void watch(int pending) {
  const int signal = pending != 0 ? pending : wait_signal();
  asked.store(signal);
  // A while to reach the end of the step, or a second signal to hurry.
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(hurry_after).count();
  timespec wait{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  int again = -1;
  do {
    again = sigtimedwait(&watched, nullptr, &wait);
  } while (again < 0 && errno == EINTR);
  if (again > 0 || !unwinding.load()) stop_now(signal, again > 0);
  // The run is ending by itself; a second signal still hurries it.
  wait_signal();
  stop_now(signal, true);
}

}  // namespace

bool is_stop_signal(int signal) {
  for (const int s : stop_signals) {
    if (s == signal) return true;
  }
  return false;
}

void watch_stop_signals(std::chrono::milliseconds hurry) {
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  hurry_after = hurry;
  sigemptyset(&watched);
  for (const int s : stop_signals) {
    struct sigaction now {};
    if (sigaction(s, nullptr, &now) == 0 && !(now.sa_flags & SA_SIGINFO) && now.sa_handler == SIG_IGN) continue;
    sigaddset(&watched, s);
  }
  pthread_sigmask(SIG_BLOCK, &watched, nullptr);
  // A signal sent while the process started is taken here, so that the
  // run sees it before it touches its folder.
  const timespec none{0, 0};
  int pending = sigtimedwait(&watched, nullptr, &none);
  if (pending < 0) pending = 0;
  if (pending != 0) asked.store(pending);
  try {
    std::thread(watch, pending).detach();
  } catch (...) {
    pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
    throw;
  }
}

int stop_signal() { return asked.load(); }

void note_lock_file(const std::string& path) {
  const std::lock_guard<std::mutex> hold(lock_mutex);
  lock_path = path;
}

void note_model_time(double hours) { model_hours.store(hours); }

std::mutex& output_guard() {
  static std::mutex guard;
  return guard;
}

std::string signal_name(int signal) {
  switch (signal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    case SIGHUP:
      return "SIGHUP";
    case SIGQUIT:
      return "SIGQUIT";
    case SIGUSR1:
      return "SIGUSR1";
    case SIGUSR2:
      return "SIGUSR2";
    default:
      return "signal " + std::to_string(signal);
  }
}

std::string hours_text(double hours) {
  const std::string field = fit_f(hours, 8, 2);
  return field.substr(std::min(field.find_first_not_of(' '), field.size()));
}

void claim_last_line() { last_line().lock(); }

void stop_if_asked(double hours) {
  if (hours >= 0.0) note_model_time(hours);
  const int signal = asked.load();
  if (signal == 0) return;
  unwinding.store(true);
  std::string line = "orvel: stopped by " + signal_name(signal) + " " + where_text(hours);
  line += hours < 0.0 ? ": no result file of the run is written"
                      : ": the result files of every output time up to then are written";
  throw signal_stop(line, signal);
}

void end_rows_and_rethrow(const std::function<std::string(bool keep)>& end_rows) {
  try {
    throw;
  } catch (const signal_stop& e) {
    throw signal_stop(e.what() + end_rows(true), e.status() - 128);
  } catch (const run_stop& e) {
    // A stop of the model keeps the rows written before it, and its error
    // line says so (a stop text of the model's own stays as it is); any
    // other stop takes them back.
    if (e.status() != 1) {
      end_rows(false);
      throw;
    }
    const std::string kept = end_rows(true);
    if (kept.empty() || e.where() != run_stop::stream::err) throw;
    throw run_stop(e.what() + kept, e.where(), e.status());
  } catch (const environment_error& e) {
    throw environment_error(e.file(), e.message() + end_rows(true));
  } catch (const input_error& e) {
    // A forcing file lost, cut or garbled in the middle of the run: the
    // rows of the times finished before it are as sound as ever.
    input_error kept(e.file(), e.line(), e.message() + end_rows(true));
    if (!e.stop_text().empty()) kept.with_stop_text(e.stop_text());
    throw kept;
  } catch (const std::bad_alloc&) {
    throw memory_stop(end_rows(true));
  } catch (const std::exception& e) {
    throw run_stop(model_fault_line(e.what()) + end_rows(true), run_stop::stream::err, 1);
  } catch (...) {
    throw run_stop(model_fault_line("") + end_rows(true), run_stop::stream::err, 1);
  }
}

std::string model_fault_line(const std::string& detail) {
  const double hours = model_hours.load();
  return "orvel: error: the run stopped " + where_text(hours) +
         " on a fault of the model itself, not of its input files" +
         (detail.empty() ? std::string() : " (for the report: " + detail + ")") +
         ": please report it with the run's control and input files; " +
         (hours < 0.0 ? "no result file of the run is written, and the results of earlier runs of the key are as "
                        "they were"
                      : "the result files of every output time before it are written");
}

}  // namespace orvel
