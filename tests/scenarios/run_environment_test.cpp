// A run on a real machine: the signals a user's shell and batch system
// send or leave ignored, a standard output that is closed or full, an
// address space that runs out early or late, a lock file that is a link,
// earlier results that cannot be removed, a read-only folder, and two keys
// started together in one folder.  Each case runs the oil audit scenario of
// tests/scenarios/audit_oil2d/ (two spills of 50 particles, 48 h, hourly
// particle files, about 0.1 s) and compares what it leaves with a run left
// alone: every file it keeps is byte for byte that run's, every property
// file a head of that run's cut after a whole row.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/test_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using file_map = std::map<std::string, std::string>;

const char* const key = "AUD2";

// With more particles (enough for the loops to take several threads), the
// run lasts 12 h.
void scenario(int particles = 50) {
  copy_scenario("audit_oil2d");
  replace_line("AUD2.run", "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
  if (particles != 50) {
    replace_line("AUD2.run", "50 0", std::to_string(particles) + " 0");
    replace_line("AUD2.cfg", "48", "12");
  }
}

// Everything the runs of the folder wrote: results, lock, working files.
file_map written() {
  file_map m;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    if (n == "AUD2.run" || n == "AUD2.cfg" || n == "AUC2.run" || n == "AUC2.cfg" || n[0] == '.') continue;
    if (n.rfind("AUD2", 0) == 0 || n.find(".partial") != std::string::npos || n == "grid_coordinates.txt") {
      m[n] = read_file(n);
    }
  }
  return m;
}

// The files of a run of the scenario left alone (made once per size).
const file_map& clean(int particles = 50) {
  static std::map<int, file_map> made;
  auto found = made.find(particles);
  if (found != made.end()) return found->second;
  temp_dir dir;
  scenario(particles);
  const auto r = run_orvel(dir.path(), key);
  EXPECT_EQ(r.status, 0) << r.err;
  return made[particles] = written();
}

// How the child that runs orvel is set up.
struct setup {
  int pending = 0;     // a signal sent to the process as it starts
  bool ignored = false;  // that signal ignored at the start (nohup, a script's background job)
  enum class out { file, closed_pipe, full, closed } stdout_to = out::file;
  bool stderr_closed = false;  // `2>&-`: nothing of standard error is read back
  rlim_t address_space = 0;  // bytes, 0 no limit
  const char* threads = "2";
};

struct ending {
  int status = -1;  // exit status, or -1 when ended by a signal
  int signal = 0;
  std::string err;
};

ending run_child(const setup& s) {
  int pipe_ends[2] = {-1, -1};
  if (s.stdout_to == setup::out::closed_pipe) {
    EXPECT_EQ(::pipe(pipe_ends), 0);
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    int out = -1;
    switch (s.stdout_to) {
      case setup::out::file:
        out = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        break;
      case setup::out::closed_pipe:
        ::close(pipe_ends[0]);  // nobody reads
        out = pipe_ends[1];
        break;
      case setup::out::full:
        out = ::open("/dev/full", O_WRONLY);
        break;
      case setup::out::closed:
        break;
    }
    const int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) {
      ::dup2(out, 1);
      ::close(out);
    } else {
      ::close(1);
    }
    if (s.stderr_closed) {
      ::close(2);
    } else {
      ::dup2(err, 2);
    }
    ::close(err);
    // Every stop signal as a user's shell leaves it, whatever the test
    // runner was started with.
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGPIPE}) ::signal(sig, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (s.pending != 0) {
      // Sent while the process starts: held until the program takes it.
      sigset_t one;
      sigemptyset(&one);
      sigaddset(&one, s.pending);
      ::sigprocmask(SIG_BLOCK, &one, nullptr);
      if (s.ignored) ::signal(s.pending, SIG_IGN);
      ::kill(::getpid(), s.pending);
    }
    if (s.address_space > 0) {
      rlimit r{s.address_space, s.address_space};
      ::setrlimit(RLIMIT_AS, &r);
    }
    ::setenv("ORVEL_THREADS", s.threads, 1);
    ::execl(ORVEL_BINARY, ORVEL_BINARY, key, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  if (pipe_ends[0] >= 0) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  ending e;
  if (WIFEXITED(raw)) e.status = WEXITSTATUS(raw);
  if (WIFSIGNALED(raw)) e.signal = WTERMSIG(raw);
  e.err = s.stderr_closed ? std::string() : read_file(".stderr");
  fs::remove(".stderr");
  fs::remove(".stdout");
  return e;
}

#if !defined(__SANITIZE_ADDRESS__)
// Used by the address-space test, which cannot run under AddressSanitizer.

// The time column of the last row of a property file.
double last_row_time(const std::string& text) {
  const std::size_t end = text.rfind('\n', text.size() - 2);
  return std::strtod(text.c_str() + end + 1, nullptr);
}

// A stopped run's folder against the clean run: no lock or working file,
// every particle file that of the clean run and none after `rows` h, both
// property files heads of the clean ones ending at `rows` h.
void expect_kept_up_to(const file_map& left, double rows, int particles = 50) {
  const file_map& full = clean(particles);
  for (const auto& [name, text] : left) {
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    ASSERT_TRUE(full.count(name)) << name;
    if (name.find("_properties_") != std::string::npos) {
      EXPECT_EQ(full.at(name).compare(0, text.size(), text), 0) << name << " is not a head of the clean file";
      // The second spill starts at 3 h: before, its file holds its header.
      if (name == "AUD2_properties_001.txt" || rows >= 3.0) {
        EXPECT_EQ(last_row_time(text), rows) << name;
      }
    } else {
      EXPECT_TRUE(text == full.at(name)) << name << " differs from the clean run's";
      if (name.rfind("AUD2_particles_", 0) == 0) {
        EXPECT_LE(std::stoi(name.substr(15, 6)), static_cast<int>(rows * 60)) << name << " is beyond the last row";
      }
    }
  }
  for (int h = 0; h <= static_cast<int>(rows); ++h) {
    const std::string minute = std::to_string(h * 60);
    EXPECT_TRUE(left.count("AUD2_particles_" + std::string(6 - minute.size(), '0') + minute + ".txt")) << h << " h";
  }
}
#endif

// --- Signals -------------------------------------------------------------

struct signal_case {
  const char* name;
  int signal;
  bool ignored;
};

std::ostream& operator<<(std::ostream& out, const signal_case& c) {
  return out << c.name << (c.ignored ? " ignored" : "");
}

class SignalAtStart : public ::testing::TestWithParam<signal_case> {};

TEST_P(SignalAtStart, AStopSignalStopsBeforeTheFolderIsTouchedAnIgnoredOneIsIgnored) {
  // A folder with a whole earlier run of the key.  A stop signal sent as
  // the run starts (before it could have set anything up) ends it with
  // 128 + the signal and its line before the first step, the earlier
  // results untouched and no lock left.  A signal the run was started
  // with ignored (nohup's SIGHUP, the SIGINT and SIGQUIT of a script's
  // background job) stays ignored: the run ends as a clean run.
  const signal_case& c = GetParam();
  temp_dir dir;
  scenario();
  for (const auto& [name, text] : clean()) write_file(name, text);
  write_file("AUD2_particles_009000.txt", "an earlier run's own file\n");
  file_map before = written();
  const ending e = run_child(setup{c.signal, c.ignored});
  if (c.ignored) {
    EXPECT_EQ(e.status, 0) << e.err;
    EXPECT_EQ(e.err, "");
    EXPECT_TRUE(written() == clean());
  } else {
    EXPECT_EQ(e.status, 128 + c.signal) << e.err << " signal " << e.signal;
    EXPECT_EQ(e.err, std::string("orvel: stopped by ") + c.name +
                         " before the first model step: no result file of the run is written\n");
    EXPECT_TRUE(written() == before) << "the earlier results were touched";
  }
}

INSTANTIATE_TEST_SUITE_P(RunEnvironment, SignalAtStart,
                         ::testing::Values(signal_case{"SIGTERM", SIGTERM, false}, signal_case{"SIGINT", SIGINT, false},
                                           signal_case{"SIGHUP", SIGHUP, false},
                                           signal_case{"SIGQUIT", SIGQUIT, false},
                                           signal_case{"SIGUSR1", SIGUSR1, false},
                                           signal_case{"SIGUSR2", SIGUSR2, false},
                                           signal_case{"SIGHUP", SIGHUP, true}, signal_case{"SIGINT", SIGINT, true},
                                           signal_case{"SIGQUIT", SIGQUIT, true}),
                         [](const auto& info) {
                           return std::string(info.param.name + 3) + (info.param.ignored ? "Ignored" : "");
                         });

// --- Standard output ------------------------------------------------------

TEST(RunEnvironment, AClosedOrFullStandardOutputIsReportedOnceAndTheRunEndsAsItWould) {
  // `orvel KEY | head -1` (the reader gone before the banner is written),
  // standard output on a full device, and standard output closed
  // (`orvel KEY >&-`, where the log went into the lock file the run opened
  // first): the run computes everything, ends with its own status (0),
  // removes its lock and says once on standard error that its log could
  // not be written.  Standard output and error both closed: the run's files
  // never take their numbers, and the folder ends as a clean run's.
  struct out_case {
    setup::out to;
    bool stderr_closed;
    const char* reason;
  };
  for (const out_case& c : {out_case{setup::out::closed_pipe, false, "Broken pipe"},
                            out_case{setup::out::full, false, "No space left on device"},
                            out_case{setup::out::closed, false, "Bad file descriptor"},
                            out_case{setup::out::closed, true, "both closed"}}) {
    if (c.to == setup::out::full && !fs::exists("/dev/full")) continue;
    temp_dir dir;
    scenario();
    setup s;
    s.stdout_to = c.to;
    s.stderr_closed = c.stderr_closed;
    const ending e = run_child(s);
    EXPECT_EQ(e.signal, 0) << c.reason;
    EXPECT_EQ(e.status, 0) << c.reason;
    if (!c.stderr_closed) {
      EXPECT_EQ(e.err, std::string("orvel: warning: the run's log on standard output could not be written (") +
                           c.reason + "): what it printed from then on is lost; the result files are not affected\n");
    }
    EXPECT_TRUE(written() == clean()) << c.reason;
  }
}

// --- Memory and threads ----------------------------------------------------

TEST(RunEnvironment, AnAddressSpaceLimitKeepsWhatWasFinished) {
  // The scenario with 17,000 particles a spill on 1 and 8 threads under
  // address-space limits from 20 to 100 MB (as batch systems set them):
  // the run never aborts.  It either completes as a clean run (possibly on
  // fewer threads than asked for, with a warning), or ends with status 3
  // and the out-of-memory line, keeping every whole file and row it
  // finished: the particle files up to the time of its last property rows,
  // which the line names (none, not even those of 0 h, when it stops
  // before the rows of 0 h).  Below the memory for its first thread it
  // ends with status 3 and says so, having written nothing.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space: no limit can be set under it";
#else
  const int particles = 17000;
  clean(particles);
  const std::string warned_head = "orvel: warning: only ";
  const std::string warned_middle = " of the 8 threads asked for could be started (";
  const std::string memory_line =
      "orvel: error: out of memory: the run needs more memory than this machine can give it";
  const std::string rows_words = "; the property files keep their rows up to ";
  const std::string no_rows_words = "; no property row was due before it, so no property file is written";
  int completed = 0, stopped_with_rows = 0, stopped_early = 0, fewer_threads = 0;
  struct limits {
    const char* threads;
    std::vector<rlim_t> mb;
  };
  for (const limits& l : {limits{"1", {10, 20, 30, 100}}, limits{"8", {20, 40, 50, 60, 90, 100}}}) {
    const char* threads = l.threads;
    for (const rlim_t mb : l.mb) {
      temp_dir dir;
      scenario(particles);
      setup s;
      s.threads = threads;
      s.address_space = mb << 20;
      const ending e = run_child(s);
      const std::string at = std::string(threads) + " threads, " + std::to_string(mb) + " MB: ";
      ASSERT_EQ(e.signal, 0) << at << e.err;
      std::string err = e.err;
      // A first line that says the run goes on with fewer threads.
      if (err.rfind(warned_head, 0) == 0 && err.find(warned_middle) == warned_head.size() + 1) {
        ++fewer_threads;
        err = err.substr(err.find('\n') + 1);
      }
      const file_map left = written();
      if (e.status == 0) {
        ++completed;
        EXPECT_EQ(err, "") << at;
        EXPECT_TRUE(left == clean(particles)) << at << "differs from the clean run";
        continue;
      }
      ASSERT_EQ(e.status, 3) << at << e.err;
      if (err.rfind("orvel: error: cannot start the thread that takes the stop signals", 0) == 0) {
        ++stopped_early;
        EXPECT_TRUE(left.empty()) << at;
        continue;
      }
      ASSERT_EQ(err.rfind(memory_line, 0), 0u) << at << e.err;
      ASSERT_EQ(err.back(), '\n') << at << e.err;
      const std::string words = err.substr(memory_line.size(), err.size() - 1 - memory_line.size());
      const bool rows_kept = words.rfind(rows_words, 0) == 0 && words.size() > rows_words.size() + 2 &&
                             words.compare(words.size() - 2, 2, " h") == 0;
      ASSERT_TRUE(rows_kept || words == no_rows_words || words.empty()) << at << e.err;
      for (const auto& [name, text] : left) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << at << name;
        EXPECT_NE(name, "AUD2.lock") << at;
      }
      if (rows_kept) {
        ++stopped_with_rows;
        expect_kept_up_to(left, std::stod(words.substr(rows_words.size())), particles);
      } else {
        ++stopped_early;
        for (const auto& [name, text] : left) {
          // The files of 0 h go with its property rows.
          EXPECT_EQ(name, "grid_coordinates.txt") << at;
          EXPECT_TRUE(text == clean(particles).at(name)) << at << name;
        }
      }
    }
  }
  EXPECT_GT(completed, 0);
  EXPECT_GT(stopped_early, 0);
  RecordProperty("completed", completed);
  RecordProperty("stopped_with_rows", stopped_with_rows);
  RecordProperty("fewer_threads", fewer_threads);
#endif
}

// --- The folder -------------------------------------------------------------

TEST(RunEnvironment, ALockFileThatIsALinkIsRefusedAndItsTargetLeftAlone) {
  // AUD2.lock a symbolic link to a user's file (or to nothing): the run
  // refuses to start, naming the link; the target and the link stay.
  for (const bool dangling : {false, true}) {
    temp_dir dir;
    scenario();
    if (!dangling) write_file("notes.txt", "a user's notes\n");
    fs::create_symlink("notes.txt", "AUD2.lock");
    const ending e = run_child(setup{});
    EXPECT_EQ(e.status, 2) << e.err;
    EXPECT_EQ(e.err,
              "orvel: error: AUD2.lock:0: the lock file of the run key is a symbolic link, which the run would write "
              "through and remove: remove the link (the run makes its own lock file)\n");
    EXPECT_TRUE(fs::is_symlink("AUD2.lock"));
    if (dangling) {
      EXPECT_FALSE(fs::exists("notes.txt"));
    } else {
      EXPECT_EQ(read_file("notes.txt"), "a user's notes\n");
    }
    fs::remove("AUD2.lock");
    EXPECT_TRUE(written().empty());
  }
  // A folder or a named pipe under the lock's name: refused as the user's
  // own entry (status 2, move it away), left as it is.
  for (const bool folder : {true, false}) {
    temp_dir dir;
    scenario();
    if (folder) {
      fs::create_directory("AUD2.lock");
    } else {
      ASSERT_EQ(::mkfifo("AUD2.lock", 0644), 0);
    }
    const ending e = run_child(setup{});
    EXPECT_EQ(e.status, 2) << e.err;
    EXPECT_EQ(e.err, "orvel: error: AUD2.lock:0: the lock file of the run key is not a plain file: move it away\n");
    EXPECT_EQ(fs::is_directory("AUD2.lock"), folder);
    EXPECT_EQ(fs::is_fifo("AUD2.lock"), !folder);
    fs::remove("AUD2.lock");
    EXPECT_TRUE(written().empty());
  }
}

TEST(RunEnvironment, AStaleLockOfAProcessThatStillRunsIsNotSaidToHaveEnded) {
  // A lock file left with process number 1 (a run that was process 1 of a
  // container) or a number that no process has: the run takes the lock over
  // either way, and says the earlier run no longer runs only where that is
  // so.
  struct lock_case {
    const char* pid;
    const char* words;
  };
  for (const lock_case& c : {lock_case{"1", "no longer holds the key"}, lock_case{"999999", "no longer runs"}}) {
    temp_dir dir;
    scenario();
    write_file("AUD2.lock", std::string(c.pid) + "\n");
    const ending e = run_child(setup{});
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.err, std::string("orvel: note: a run of key \"AUD2\" (process ") + c.pid +
                         ") ended without its clean-up and " + c.words + ": its lock file is removed\n");
    EXPECT_TRUE(written() == clean());
  }
}

// Runs `script` as root of a private user and mount namespace (so that
// read-only and busy files can be made without privileges), in the
// working directory; false when the machine allows no such namespace.
bool in_namespace(const std::string& script) {
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) return false;
  const std::string cmd = "unshare -rm sh -c '" + script + "' '" + std::string(ORVEL_BINARY) + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << script;
  return true;
}

TEST(RunEnvironment, AnEarlierResultThatCannotBeRemovedStopsTheRunWithEveryEarlierResultKept) {
  // A folder with a whole earlier run where one result cannot be removed
  // (a file mounted over it, as an immutable file or another user's file in
  // a shared folder would be): the run stops with status 3 naming it, and
  // the folder still holds the whole earlier run, nothing removed.  The
  // same with the last result name in the folder's order and the first.
  for (const char* busy : {"AUD2_particles_000000.txt", "AUD2_particles_001440.txt", "AUD2_properties_002.txt"}) {
    temp_dir dir;
    scenario();
    for (const auto& [name, text] : clean()) write_file(name, text);
    const file_map before = written();
    write_file(".spare", "x");
    if (!in_namespace(std::string("mount --bind .spare ") + busy +
                      " && \"$0\" AUD2 >.stdout 2>.stderr; echo $? >.status")) {
      GTEST_SKIP() << "no private mount namespace (unshare) to make an unremovable file";
    }
    EXPECT_EQ(read_file(".status"), "3\n");
    EXPECT_EQ(read_file(".stderr"), std::string("orvel: error: ") + busy +
                                        ":0: cannot remove the result of an earlier run of the key: Device or "
                                        "resource busy; no earlier result is removed\n");
    EXPECT_TRUE(written() == before) << busy;
  }
}

// Runs orvel as the user `uid` in the working directory, standard error in
// .stderr; its exit status, or -1 when it cannot be run as that user.
int run_as(uid_t uid) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::setgid(uid) != 0 || ::setuid(uid) != 0) ::_exit(126);
    const int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int out = ::open("/dev/null", O_WRONLY);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execl(ORVEL_BINARY, ORVEL_BINARY, key, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int raw = 0;
  while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(raw) || WEXITSTATUS(raw) == 126 || WEXITSTATUS(raw) == 127) return -1;
  return WEXITSTATUS(raw);
}

TEST(RunEnvironment, AnEarlierRunOfAnotherUserInASharedFolderIsKeptWhole) {
  // A shared folder (sticky, writable by all, as /tmp) holding a whole
  // earlier run of the key, one file of which another user has written
  // since (the same name in the same folder): the user runs the key again
  // there and may not remove that file.  The run stops with status 3 naming
  // it, and the earlier run stays whole, none of the user's own files
  // removed either.  Then grid_coordinates.txt alone is the other user's,
  // holding this run's grid (a run of another key on the same grid): the
  // run leaves it as it stands and completes.  Needs root to hand the files
  // to two other users.
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to make files of two other users";
  const uid_t owner = 1, runner = 65534;
  temp_dir dir;
  scenario();
  for (const auto& [name, text] : clean()) write_file(name, text);
  const file_map before = written();
  fs::permissions(dir.path(), fs::perms::all | fs::perms::sticky_bit);
  const std::string other = "AUD2_particles_001440.txt";
  for (const auto& [name, text] : before) {
    const uid_t by = name == other || name == "grid_coordinates.txt" ? owner : runner;
    ASSERT_EQ(::chown(name.c_str(), by, by), 0) << name;
  }
  const int status = run_as(runner);
  if (status < 0) GTEST_SKIP() << "the binary cannot be run as another user";
  EXPECT_EQ(status, 3);
  EXPECT_EQ(read_file(".stderr"), "orvel: error: " + other +
                                      ":0: cannot remove the result of an earlier run of the key: Operation not "
                                      "permitted; no earlier result is removed\n");
  EXPECT_TRUE(written() == before);

  ASSERT_EQ(::chown(other.c_str(), runner, runner), 0);
  EXPECT_EQ(run_as(runner), 0) << read_file(".stderr");
  EXPECT_EQ(read_file(".stderr"), "");
  EXPECT_TRUE(written() == clean());
  struct stat grid {};
  ASSERT_EQ(::stat("grid_coordinates.txt", &grid), 0);
  EXPECT_EQ(grid.st_uid, owner);

  // Last, grid_coordinates.txt is the other user's and holds another grid:
  // the run cannot replace it, and stops with status 3 naming it, the
  // earlier run of the key (its own files) whole.
  write_file("grid_coordinates.txt", read_file("grid_coordinates.txt") + "  -9.0000000,    43.0000000\n");
  ASSERT_EQ(::chown("grid_coordinates.txt", owner, owner), 0);
  for (const auto& [name, text] : clean()) {
    if (name != "grid_coordinates.txt") {
      ASSERT_EQ(::chown(name.c_str(), runner, runner), 0) << name;
    }
  }
  const file_map other_grid = written();
  EXPECT_EQ(run_as(runner), 3);
  EXPECT_EQ(read_file(".stderr"),
            "orvel: error: grid_coordinates.txt:0: cannot rename the finished file: Operation not permitted\n");
  EXPECT_TRUE(written() == other_grid);
}

TEST(RunEnvironment, AReadOnlyFolderIsAFailureOfTheMachine) {
  // A run folder that cannot be written (read-only, no permission): status
  // 3, the machine's failure, naming the lock file; nothing changes.  Made
  // read-only by a mount of its own, which stops root as well as users.
  temp_dir dir;
  fs::create_directory("run");
  fs::current_path("run");
  scenario();
  fs::current_path(dir.path());
  if (!in_namespace("mount --bind run run && mount -o remount,bind,ro run && cd run && "
                    "\"$0\" AUD2 >../.out 2>../.err; echo $? >../.status")) {
    GTEST_SKIP() << "no private mount namespace (unshare) to make a read-only folder";
  }
  EXPECT_EQ(read_file(".status"), "3\n");
  EXPECT_EQ(read_file(".err"),
            "orvel: error: AUD2.lock:0: cannot create the lock file of the run key: Read-only file system\n");
  fs::current_path("run");
  EXPECT_TRUE(written().empty());
  fs::current_path(dir.path());
}

}  // namespace
}  // namespace orvel
