#include "app/run_folder.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <functional>
#include <mutex>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/errors.hpp"
#include "common/result_file.hpp"
#include "common/run_stops.hpp"
#include "common/text.hpp"

namespace orvel {

std::function<void()> lock_taken_hook;

namespace {

// The phase a run notes in its lock file after its process number, for a
// later run that finds it ended without its clean-up: the earlier results
// all set aside, then its first results standing.
constexpr const char* set_aside_line = "earlier results set aside";
constexpr const char* results_stood_line = "first results stand";

// The lock file of this run and the length of its first line.
int phase_fd = -1;
std::size_t phase_at = 0;

void note_phase(const char* phase) {
  if (phase_fd < 0) return;
  const std::string line = std::string(phase) + "\n";
  if (::pwrite(phase_fd, line.data(), line.size(), static_cast<off_t>(phase_at)) < 0) {
    // Without the line a later run takes the earlier results set aside for
    // the earlier run's, as they were.
  }
}

// The process number written in a lock file, or -1.
long lock_owner(int fd) {
  char text[32] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return -1;
  long pid = 0;
  for (ssize_t i = 0; i < n && text[i] != '\n'; ++i) {
    if (text[i] < '0' || text[i] > '9' || pid > 100000000) return -1;
    pid = pid * 10 + (text[i] - '0');
  }
  return pid;
}

// The phase a lock file notes after its process number.
lock_phase phase_of_lock(int fd) {
  char text[64] = {};
  const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return lock_phase::starting;
  const char* line = std::strchr(text, '\n');
  if (line == nullptr) return lock_phase::starting;
  auto is = [&](const char* phase) { return std::strncmp(line + 1, phase, std::strlen(phase)) == 0; };
  if (is(results_stood_line)) return lock_phase::results_stood;
  if (is(set_aside_line)) return lock_phase::set_aside;
  return lock_phase::starting;
}

// A digit field of a result name: digits, its first character possibly one
// past "9" (a number beyond the field's width).
bool digit_run(const std::string& s, std::size_t first, std::size_t last) {
  if (first >= last || s[first] < '0' || s[first] > '~') return false;
  for (std::size_t i = first + 1; i < last; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
  }
  return true;
}

// Whether `rest` is one of `fields` digit fields joined by "_".
bool digit_fields(const std::string& rest, int fields) {
  std::size_t at = 0;
  for (int f = 0; f < fields; ++f) {
    const std::size_t end = f + 1 < fields ? rest.find('_', at) : rest.size();
    if (end == std::string::npos || !digit_run(rest, at, end)) return false;
    at = end + 1;
  }
  return true;
}

}  // namespace

key_lock::key_lock(const std::string& clave, std::ostream& notes) : path_(clave + ".lock") {
  for (;;) {
    // Never through a link: the lock file is the run's own, written and
    // removed by it, and a link would make it write and remove another.
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0 && errno == ELOOP) {
      throw input_error(path_, 0,
                        "the lock file of the run key is a symbolic link, which the run would write through and "
                        "remove: remove the link (the run makes its own lock file)");
    }
    if (fd_ < 0 && errno == EISDIR) {
      throw input_error(path_, 0, "the lock file of the run key is not a plain file: move it away");
    }
    if (fd_ < 0) {
      throw environment_error(path_, std::string("cannot create the lock file of the run key: ") +
                                         std::strerror(errno));
    }
    struct stat held {};
    if (::fstat(fd_, &held) == 0 && !S_ISREG(held.st_mode)) {
      ::close(fd_);
      throw input_error(path_, 0, "the lock file of the run key is not a plain file: move it away");
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      const int e = errno;
      ::close(fd_);
      if (e == EWOULDBLOCK) {
        throw input_error(path_, 0,
                          "another run of key \"" + clave +
                              "\" is running in this folder: two runs of one key would write the same files");
      }
      throw environment_error(path_, std::string("cannot lock the run key: ") + std::strerror(e));
    }
    // A run that ended between our open and our lock has removed the
    // file we hold: lock the file that stands under the name now.
    if (lock_taken_hook) lock_taken_hook();
    struct stat named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      break;
    }
    ::close(fd_);
  }
  note_lock_file(path_);
  // The lock is ours: a process number in the file is that of a run of the
  // key that no longer runs, and so are the working files of the key.
  const long earlier = lock_owner(fd_);
  const lock_phase phase = phase_of_lock(fd_);
  const std::string own = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) != 0 || ::pwrite(fd_, own.data(), own.size(), 0) != static_cast<ssize_t>(own.size())) {
    // The process number only serves the notes of a later run.
  }
  phase_fd = fd_;
  phase_at = own.size();
  set_first_results_marker([] { note_phase(results_stood_line); });
  // That run's working files in other folders (a data folder) go as the
  // run meets them.
  note_stale_process(earlier);
  const recovered_results recovered = recover_set_aside_results(clave, earlier, phase);
  stale_files stale = remove_stale_partials(clave);
  if (earlier > 0 && std::find(stale.processes.begin(), stale.processes.end(), earlier) == stale.processes.end()) {
    stale.processes.insert(stale.processes.begin(), earlier);
  }
  if (stale.processes.empty()) return;
  std::string who;
  for (std::size_t i = 0; i < stale.processes.size(); ++i) {
    who += (i == 0 ? "" : i + 1 == stale.processes.size() ? " and " : ", ") + std::to_string(stale.processes[i]);
  }
  std::vector<std::string> left;
  if (earlier > 0) left.push_back("its lock file");
  if (stale.removed > 0) {
    left.push_back(std::to_string(stale.removed) + " working file" + (stale.removed == 1 ? "" : "s"));
  }
  // What became of the earlier run's results it had set aside, and of its
  // own cut short: said apart from its working files.
  auto results_text = [](int32_t n) { return std::to_string(n) + (n == 1 ? " result" : " results"); };
  std::string results;
  if (recovered.put_back > 0) {
    results += "; " + results_text(recovered.put_back) + " of the earlier run that it had set aside " +
               (recovered.put_back == 1 ? "is" : "are") + " put back under " +
               (recovered.put_back == 1 ? "its name" : "their names");
  }
  if (recovered.own_removed > 0) {
    results += "; " + results_text(recovered.own_removed) + " of its own, cut short, " +
               (recovered.own_removed == 1 ? "is" : "are") + " removed";
  }
  if (recovered.set_aside_gone > 0) {
    results += "; " + results_text(recovered.set_aside_gone) + " of an earlier run that it had set aside " +
               (recovered.set_aside_gone == 1 ? "is" : "are") + " removed (its own first results had stood)";
  }
  if (left.empty()) return;
  const bool one = left.size() == 1 && (earlier > 0 || stale.removed == 1);
  // The number of a process that still runs (process 1, or a number reused
  // since, or one of another machine or container sharing the folder) is
  // not that run: it does not hold the lock.
  bool all_gone = true;
  for (const long pid : stale.processes) {
    if (pid > 0 && pid <= INT32_MAX && (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)) all_gone = false;
  }
  notes << "orvel: note: a run of key \"" << clave << "\" (process " << who << ") ended without its clean-up and "
        << (all_gone ? "no longer runs" : "no longer holds the key") << ": " << left[0]
        << (left.size() > 1 ? " and " + left[1] : "") << (one ? " is" : " are") << " removed" << results << "\n";
}

key_lock::~key_lock() { release(); }

std::string key_lock::release() {
  if (fd_ < 0) return "";
  note_lock_file("");
  set_first_results_marker(nullptr);
  phase_fd = -1;
  std::string left;
  if (::unlink(path_.c_str()) != 0 && errno != ENOENT) {
    left = "; the lock file " + path_ + " could not be removed (" + std::strerror(errno) +
           "): remove it once the folder can be written";
  }
  ::close(fd_);
  fd_ = -1;
  return left;
}

bool result_of_key(const std::string& name, const std::string& clave) {
  const std::string key = fixchars(clave, 4);
  if (name.size() < key.size() + 4 || name.compare(0, key.size(), key) != 0) return false;
  if (name.compare(name.size() - 4, 4, ".txt") != 0) return false;
  const std::string body = name.substr(key.size(), name.size() - 4 - key.size());
  struct kind {
    const char* prefix;
    int fields;
  };
  // Longer prefixes first: "_grid_subspill_" before "_grid_".
  static const kind kinds[] = {{"_particles_", 1},  {"_particles_", 2}, {"_grid_subspill_", 2}, {"_grid_", 2},
                               {"_properties_subspill_", 1}, {"_properties_", 1}, {"_CF_subspill_", 1},
                               {"_CF_", 1}};
  for (const kind& k : kinds) {
    const std::string p = k.prefix;
    if (body.compare(0, p.size(), p) == 0 && digit_fields(body.substr(p.size()), k.fields)) return true;
  }
  return false;
}

int remove_earlier_results(const std::string& clave, const std::function<void()>& write_first) {
  // A stop that does not wait for the step waits for the folder to hold
  // either every earlier result or none.
  const std::lock_guard<std::mutex> whole(output_guard());
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    std::error_code type_ec;
    const std::string n = e.path().filename().string();
    if (result_of_key(n, clave) && e.is_regular_file(type_ec)) names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  // Every result is first moved to a working name of this run (which asks
  // the folder what removing it asks); one that cannot be moved puts the
  // others back, so that the run stops with the earlier run whole.
  std::vector<std::string> moved;
  for (const auto& n : names) {
    if (std::rename(n.c_str(), set_aside_name(n).c_str()) != 0) {
      const int e = errno;
      for (auto m = moved.rbegin(); m != moved.rend(); ++m) std::rename(set_aside_name(*m).c_str(), m->c_str());
      throw environment_error(n, std::string("cannot remove the result of an earlier run of the key: ") +
                                     std::strerror(e) + "; no earlier result is removed");
    }
    moved.push_back(n);
  }
  if (!moved.empty()) note_phase(set_aside_line);
  // The run's first files (a grid_coordinates.txt of another user that
  // cannot be replaced) may fail: the earlier run then stays whole.
  if (write_first) {
    try {
      write_first();
    } catch (...) {
      for (auto m = moved.rbegin(); m != moved.rend(); ++m) std::rename(set_aside_name(*m).c_str(), m->c_str());
      throw;
    }
  }
  const int count = static_cast<int>(moved.size());
  hold_earlier_results(std::move(moved));
  return count;
}

recovered_results recover_set_aside_results(const std::string& clave, long process, lock_phase phase) {
  static const std::string suffix = ".earlier";
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  const std::string own = "." + fixchars(clave, 4) + "." + std::to_string(::getpid());
  // RESULT.KEY.PID.earlier of `process`, and the results standing.
  std::vector<std::pair<std::string, std::string>> set_aside;
  std::vector<std::string> standing;
  recovered_results done;
  for (const auto& n : names) {
    if (result_of_key(n, clave)) standing.push_back(n);
    if (n.size() <= suffix.size() || n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0) continue;
    // RESULT.KEY.PID.earlier
    const std::string stem = n.substr(0, n.size() - suffix.size());
    const std::size_t dot = stem.rfind('.');
    if (dot == std::string::npos || dot + 1 == stem.size()) continue;
    const std::string digits = stem.substr(dot + 1);
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string tag = "." + fixchars(clave, 4);
    if (dot < tag.size() || stem.compare(dot - tag.size(), tag.size(), tag) != 0) continue;
    if (stem.substr(dot - tag.size()) == own) continue;
    const std::string result = stem.substr(0, dot - tag.size());
    if (!result_of_key(result, clave)) continue;
    if (phase != lock_phase::results_stood && std::stol(digits) == process) {
      set_aside.emplace_back(n, result);
    } else if (std::remove(n.c_str()) == 0) {
      ++done.set_aside_gone;
    }
  }
  if (set_aside.empty()) return done;
  // Killed once every earlier result was set aside, before its own first
  // results stood: what stands under a result name is its own, cut short.
  // Killed while setting them aside: what stands is the earlier run's.
  if (phase == lock_phase::set_aside) {
    for (const auto& n : standing) {
      if (std::remove(n.c_str()) == 0) ++done.own_removed;
    }
  }
  for (const auto& [from, to] : set_aside) {
    if (std::rename(from.c_str(), to.c_str()) == 0) ++done.put_back;
  }
  return done;
}

}  // namespace orvel
