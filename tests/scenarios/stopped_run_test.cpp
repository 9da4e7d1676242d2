// A run that stops before its end, however it stops, keeps what it
// computed and leaves a folder a user can read; a re-run in the folder never
// mixes with the run before.
//
// The scenario is the oil audit of tests/scenarios/audit_oil2d/ (two spills,
// 48 h, 10 min steps) with 20,000 particles a spill and particle files every
// hour: long enough (a second or more) for a signal sent once the files of
// 24 h exist to land in the middle of the run.  Every folder a stopped run
// leaves is compared with an undisturbed run of the same scenario: each
// result file there is byte for byte that of the undisturbed run, and each
// property file is a head of it cut after a whole row.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/test_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using strings = std::vector<std::string>;
using file_map = std::map<std::string, std::string>;

const char* const key = "AUD2";

void stop_scenario() {
  copy_scenario("audit_oil2d");
  replace_line("AUD2.run", "50 0", "20000 0");
  replace_line("AUD2.run", "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
}

// A run of orvel started in the working directory, its standard output and
// error in .stdout and .stderr; `fsize` limits the size of every file it
// writes (0: no limit).
struct child_run {
  pid_t pid = -1;
  int raw = 0;  // the wait status
};

// `ignored`: a signal the run is started with ignored, as nohup leaves
// SIGHUP (0: none); the other stop signals as a user's shell leaves them.
child_run start_orvel(rlim_t fsize = 0, int ignored = 0) {
  child_run c;
  c.pid = ::fork();
  if (c.pid == 0) {
    const int out = ::open(".stdout", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(".stderr", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2}) ::signal(sig, sig == ignored ? SIG_IGN : SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (fsize > 0) {
      rlimit r{fsize, fsize};
      ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ::setenv("ORVEL_THREADS", "2", 1);
    ::execl(ORVEL_BINARY, ORVEL_BINARY, key, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return c;
}

void finish(child_run& c) {
  while (::waitpid(c.pid, &c.raw, 0) < 0 && errno == EINTR) {
  }
}

// Waits until `name` exists (and differs from `old`, the text of an earlier
// run's file of that name); false when the run ended first (or after five
// minutes, for a machine far too loaded).
bool wait_for(child_run& c, const std::string& name, const std::string& old = "") {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
  auto made = [&] {
    std::error_code ec;
    if (!fs::exists(name, ec)) return false;
    if (old.empty()) return true;
    try {
      return read_file(name) != old;
    } catch (const std::exception&) {
      return false;  // renamed over or removed while read
    }
  };
  while (!made()) {
    if (::waitpid(c.pid, &c.raw, WNOHANG) == c.pid) return false;
    if (std::chrono::steady_clock::now() > give_up) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return true;
}

// The result files of the folder (not the inputs, not the run's output).
file_map results() {
  file_map m;
  for (const auto& e : fs::directory_iterator(".")) {
    const std::string n = e.path().filename().string();
    if (n.rfind("AUD2_", 0) == 0 || n.rfind("AUD2.", 0) == 0 || n.find(".partial") != std::string::npos ||
        n == "grid_coordinates.txt") {
      if (n != "AUD2.run" && n != "AUD2.cfg") m[n] = read_file(n);
    }
  }
  return m;
}

// The result files of an undisturbed run of the scenario (made once).
const file_map& undisturbed() {
  static const file_map files = [] {
    temp_dir dir;
    stop_scenario();
    const auto r = run_orvel(dir.path(), key);
    EXPECT_EQ(r.status, 0) << r.err;
    return results();
  }();
  return files;
}

// The time column of the last row of a property file.
double last_row_time(const std::string& text) {
  const std::size_t end = text.rfind('\n', text.size() - 2);
  return std::strtod(text.c_str() + end + 1, nullptr);
}

// The length of the run of characters of `set` at `at` in `text`.
std::size_t span_of(const std::string& text, std::size_t at, const char* set) {
  if (at >= text.size()) return 0;
  const auto end = text.find_first_not_of(set, at);
  return (end == std::string::npos ? text.size() : end) - at;
}

// What the one line of a run stopped by a signal says:
//   orvel: stopped by NAME at H h of model time[ REMARK]: the result files of
//   every output time up to then are written[; the property files keep their
//   rows up to R h]
// (`read` false when the standard error holds anything else).
struct stop_line {
  bool read = false;
  double at = 0.0;
  bool rows_given = false;
  double rows = 0.0;
};

stop_line read_stop_line(const std::string& err, const std::string& signal_name) {
  stop_line l;
  const std::string head = "orvel: stopped by " + signal_name + " at ";
  const std::string model_time = " h of model time";
  const std::string written = ": the result files of every output time up to then are written";
  const std::string rows = "; the property files keep their rows up to ";
  if (err.rfind(head, 0) != 0 || err.find('\n') != err.size() - 1) return l;
  const std::size_t at = span_of(err, head.size(), "0123456789.");
  if (at == 0 || err.compare(head.size() + at, model_time.size(), model_time) != 0) return l;
  const std::size_t w = err.rfind(written);
  if (w == std::string::npos || w < head.size() + at + model_time.size()) return l;
  l.read = true;
  l.at = std::stod(err.substr(head.size(), at));
  const std::string tail = err.substr(w + written.size(), err.size() - 1 - (w + written.size()));
  const std::size_t r = span_of(tail, rows.size(), "0123456789.");
  if (tail.rfind(rows, 0) == 0 && r > 0 && tail.substr(rows.size() + r) == " h") {
    l.rows_given = true;
    l.rows = std::stod(tail.substr(rows.size(), r));
  }
  return l;
}

// Checks a stopped run's folder against the undisturbed run: no working
// file, every particle and grid file whole, each property file a head of
// the undisturbed one ending after a whole row at `rows_to` h or later.
void expect_whole_results(const file_map& stopped, double rows_to) {
  const file_map& full = undisturbed();
  int particle_files = 0;
  for (const auto& [name, text] : stopped) {
    if (name == "AUD2.lock") continue;
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    ASSERT_TRUE(full.count(name)) << name;
    if (name.find("_properties_") != std::string::npos) {
      ASSERT_FALSE(text.empty()) << name;
      EXPECT_EQ(text.back(), '\n') << name;
      EXPECT_EQ(full.at(name).compare(0, text.size(), text), 0) << name << " is not a head of the whole file";
      EXPECT_GE(last_row_time(text), rows_to) << name;
    } else {
      EXPECT_TRUE(text == full.at(name)) << name << " differs from the undisturbed run";
      if (name.find("_particles_") != std::string::npos) ++particle_files;
    }
  }
  EXPECT_GE(particle_files, static_cast<int>(rows_to) + 1);  // hourly, from 0 h
  EXPECT_EQ(stopped.count("AUD2_properties_001.txt") + stopped.count("AUD2_properties_002.txt"), 2u);
}

struct signal_case {
  int signal;
  int count;
  const char* wait_file;
  const char* name;
  bool ignored = false;  // the run started with the signal ignored (nohup)
};

std::ostream& operator<<(std::ostream& out, const signal_case& c) {
  return out << c.name << " x" << c.count << (c.ignored ? " ignored" : "");
}

class SignalStop : public ::testing::TestWithParam<signal_case> {};

TEST_P(SignalStop, TheRunStopsAtTheEndOfAStepWithWholeFilesAndRows) {
  // SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1 and SIGUSR2 once the files of
  // 24 h exist: the run ends with 128 + the signal and one line saying
  // where, the property files keep every row up to that time, the lock and
  // working files are gone.  SIGHUP to a run started under nohup (SIGHUP
  // ignored), as a logout sends it: the run goes on to its end.
  // SIGTERM twice hurries the run (it may end either way: the files stay
  // whole).  SIGKILL, sent once the files of 25 h exist (the property rows
  // of a time follow its particle and grid files in the same step), leaves
  // whole rows up to 24 h at least, and the lock, which the next run of the
  // key takes over.  After each, a re-run in the folder gives every file of
  // the undisturbed run, byte for byte, and nothing else.
  const signal_case& c = GetParam();
  undisturbed();
  {
    temp_dir dir;
    stop_scenario();
    child_run run = start_orvel(0, c.ignored ? c.signal : 0);
    ASSERT_TRUE(wait_for(run, c.wait_file)) << "the run ended before its 24 h files: " << read_file(".stderr");
    for (int i = 0; i < c.count; ++i) ::kill(run.pid, c.signal);
    finish(run);
    const file_map left = results();
    const std::string err = read_file(".stderr");
    if (c.ignored) {
      ASSERT_TRUE(WIFEXITED(run.raw)) << err;
      EXPECT_EQ(WEXITSTATUS(run.raw), 0) << err;
      EXPECT_EQ(err, "");
      EXPECT_TRUE(left == undisturbed()) << "the run did not end as the undisturbed run";
      return;
    }
    if (c.signal == SIGKILL) {
      ASSERT_TRUE(WIFSIGNALED(run.raw));
      expect_whole_results(left, 24.0);
      EXPECT_TRUE(left.count("AUD2.lock"));
    } else {
      ASSERT_TRUE(WIFEXITED(run.raw)) << err;
      EXPECT_EQ(WEXITSTATUS(run.raw), 128 + c.signal);
      EXPECT_EQ(left.count("AUD2.lock"), 0u);
      const stop_line line = read_stop_line(err, c.name);
      ASSERT_TRUE(line.read) << err;
      const double at = line.at;
      EXPECT_GE(at, 24.0);
      EXPECT_LT(at, 48.0);
      if (c.count == 1) {
        // The step of the signal ends; the last row is the last whole hour.
        ASSERT_TRUE(line.rows_given) << err;
        const double rows = line.rows;
        EXPECT_EQ(rows, std::floor(at));
        EXPECT_EQ(last_row_time(left.at("AUD2_properties_001.txt")), rows);
        EXPECT_EQ(last_row_time(left.at("AUD2_properties_002.txt")), rows);
        EXPECT_TRUE(left.count("AUD2_particles_" + std::string(6 - std::to_string(static_cast<int>(rows * 60)).size(), '0') +
                               std::to_string(static_cast<int>(rows * 60)) + ".txt"));
      }
      expect_whole_results(left, 24.0);
    }
    // The re-run cleans up and writes the undisturbed run's files alone.
    const auto again = run_orvel(dir.path(), key);
    EXPECT_EQ(again.status, 0) << again.err;
    if (c.signal == SIGKILL) {
      EXPECT_NE(again.err.find("ended without its clean-up and no longer runs: its lock file"), std::string::npos)
          << again.err;
    } else {
      EXPECT_EQ(again.err, "");
    }
    EXPECT_TRUE(results() == undisturbed()) << "the re-run differs from the undisturbed run";
  }
}

INSTANTIATE_TEST_SUITE_P(StoppedRun, SignalStop,
                         ::testing::Values(signal_case{SIGTERM, 1, "AUD2_particles_001440.txt", "SIGTERM"},
                                           signal_case{SIGINT, 1, "AUD2_particles_001440.txt", "SIGINT"},
                                           signal_case{SIGHUP, 1, "AUD2_particles_001440.txt", "SIGHUP"},
                                           signal_case{SIGQUIT, 1, "AUD2_particles_001440.txt", "SIGQUIT"},
                                           signal_case{SIGUSR1, 1, "AUD2_particles_001440.txt", "SIGUSR1"},
                                           signal_case{SIGUSR2, 1, "AUD2_particles_001440.txt", "SIGUSR2"},
                                           signal_case{SIGHUP, 1, "AUD2_particles_001440.txt", "SIGHUP", true},
                                           signal_case{SIGTERM, 2, "AUD2_particles_001440.txt", "SIGTERM"},
                                           signal_case{SIGKILL, 1, "AUD2_particles_001500.txt", "SIGKILL"}));

TEST(StoppedRun, AFileThatCannotGrowEndsTheRunWithItsWholeRows) {
  // A file-size limit (as a full disk) that the first property file reaches
  // at its row of 40 h: the run ends with the environment status and one
  // error line naming the file, both property files keep their rows up to
  // 39 h, and nothing else is left but whole files.  (Without a handler the
  // limit killed the run by SIGXFSZ, its working file cut at the limit.)
  undisturbed();
  const std::string whole = undisturbed().at("AUD2_properties_001.txt");
  std::size_t end_39 = 0;  // the end of the header and the rows up to 39 h
  for (int line = 0; line < 41; ++line) end_39 = whole.find('\n', end_39) + 1;
  temp_dir dir;
  stop_scenario();
  replace_line("AUD2.run", "1 0 1", "0 0 1");  // no particle files
  child_run run = start_orvel(end_39 + 100);
  finish(run);
  ASSERT_TRUE(WIFEXITED(run.raw));
  EXPECT_EQ(WEXITSTATUS(run.raw), 3);
  EXPECT_EQ(read_file(".stderr"),
            "orvel: error: AUD2_properties_001.txt:0: cannot write the file: File too large; the property files "
            "keep their rows up to 39.00 h\n");
  const file_map left = results();
  EXPECT_EQ(left.size(), 3u);
  EXPECT_EQ(left.at("AUD2_properties_001.txt"), whole.substr(0, end_39));
  const std::string& second = left.at("AUD2_properties_002.txt");
  EXPECT_EQ(undisturbed().at("AUD2_properties_002.txt").compare(0, second.size(), second), 0);
  EXPECT_EQ(last_row_time(second), 39.0);
  EXPECT_TRUE(left.count("grid_coordinates.txt"));
}

TEST(StoppedRun, AFullDiskEndsTheRunWithWholeFilesAndRows) {
  // The audit scenario as it stands (50 particles a spill), particle files
  // every hour, run on a private 256 kB file system that fills after about
  // 20 h: status 3, one line naming the file that did not fit and the time
  // of the last property rows; every particle file there is that of the
  // undisturbed run, both property files are heads of theirs ending at that
  // time, and no working file or lock is left.  Needs a private mount
  // namespace (unshare); the file-size limit test stands for it elsewhere.
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no private mount namespace";
  file_map full;
  {
    temp_dir ref;
    copy_scenario("audit_oil2d");
    replace_line("AUD2.run", "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
    ASSERT_EQ(run_orvel(ref.path(), key).status, 0);
    full = results();
  }
  temp_dir dir;
  fs::create_directory("in");
  fs::create_directory("disk");
  fs::create_directory("out");
  fs::current_path("in");
  copy_scenario("audit_oil2d");
  replace_line("AUD2.run", "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
  fs::current_path(dir.path());
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && unshare -rm sh -c 'mount -t tmpfs -o size=256k tmpfs disk && cp in/* disk/ && "
                          "cd disk && ORVEL_THREADS=2 \"$0\" AUD2 >.stdout 2>.stderr; echo $? >.status; cp -a . ../out/' '" +
                          std::string(ORVEL_BINARY) + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  fs::current_path("out");
  EXPECT_EQ(read_file(".status"), "3\n");
  const std::string err = read_file(".stderr");
  // orvel: error: AUD2_NAME.txt:0: cannot write the file: No space left on
  // device; the property files keep their rows up to R h
  const std::string head = "orvel: error: AUD2_";
  const std::string reason =
      ".txt:0: cannot write the file: No space left on device; the property files keep their rows up to ";
  const std::size_t name = span_of(err, head.size(), "abcdefghijklmnopqrstuvwxyz_0123456789");
  const std::size_t at = head.size() + name + reason.size();
  const std::size_t digits = span_of(err, at, "0123456789.");
  ASSERT_TRUE(err.rfind(head, 0) == 0 && name > 0 && err.compare(head.size() + name, reason.size(), reason) == 0 &&
              digits > 0 && err.substr(at + digits) == " h\n")
      << err;
  const double rows = std::stod(err.substr(at, digits));
  EXPECT_GE(rows, 5.0);
  EXPECT_LT(rows, 47.0);
  const file_map left = results();
  int last_minute = -1;
  for (const auto& [name, text] : left) {
    EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    EXPECT_NE(name, "AUD2.lock");
    if (name == "AUD2.lock" || name.find(".partial") != std::string::npos) continue;
    ASSERT_TRUE(full.count(name)) << name;
    if (name.find("_properties_") != std::string::npos) {
      EXPECT_EQ(full.at(name).compare(0, text.size(), text), 0) << name;
      EXPECT_EQ(last_row_time(text), rows) << name;
    } else {
      EXPECT_TRUE(text == full.at(name)) << name;
      if (name.find("_particles_") != std::string::npos) last_minute = std::max(last_minute, std::stoi(name.substr(15, 6)));
    }
  }
  // The files of the time that failed are gone; its rows follow its files.
  EXPECT_GE(last_minute, static_cast<int>(rows) * 60);
  EXPECT_LE(last_minute, static_cast<int>(rows) * 60 + 60);
  EXPECT_EQ(left.count("AUD2_properties_001.txt") + left.count("AUD2_properties_002.txt"), 2u);
  fs::current_path(dir.path());
}

TEST(StoppedRun, ARunStartsFromAFolderWithoutTheResultsOfEarlierRunsOfItsKey) {
  // A folder with the whole results of a run, plus what a killed run left:
  // a working file, a lock with its process number, a property file with a
  // cut row, and results of another key and an input named like nothing the
  // run writes.  A refused re-run (bad input, status 2) leaves all of it as
  // it was; a run that starts removes the key's earlier results and the
  // killed run's leftovers first, saying so, and ends with the undisturbed
  // run's files alone.  A run of a changed scenario stopped part way leaves
  // only its own files: none of the earlier run's later times.
  temp_dir dir;
  stop_scenario();
  for (const auto& [name, text] : undisturbed()) write_file(name, text);
  write_file("AUD2_particles_003000.txt.AUD2.999999.partial", "    50.00,  -9.5");
  write_file("AUD2.lock", "999999\n");
  write_file("AUD2_properties_001.txt", undisturbed().at("AUD2_properties_001.txt") + "    49.00,      -9.1");
  write_file("AUD3_properties_001.txt", "another key\n");
  write_file("AUD2_particles_notes.txt", "not a result name\n");
  const std::string cfg = read_file("AUD2.cfg");
  replace_line("AUD2.cfg", "48", "-48");
  file_map before = results();
  before.erase("AUD2.lock");
  before.erase("AUD2_particles_003000.txt.AUD2.999999.partial");
  auto refused = run_orvel(dir.path(), key);
  EXPECT_EQ(refused.status, 2) << refused.err;
  // Taking the lock already clears what the killed run left.
  EXPECT_EQ(refused.err.substr(0, refused.err.find('\n') + 1),
            "orvel: note: a run of key \"AUD2\" (process 999999) ended without its clean-up and no longer runs: its "
            "lock file and 1 working file are removed\n");
  EXPECT_TRUE(results() == before);
  write_file("AUD2.cfg", cfg);
  auto r = run_orvel(dir.path(), key);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  file_map after = results();
  after.erase("AUD3_properties_001.txt");
  after.erase("AUD2_particles_notes.txt");
  EXPECT_TRUE(after == undisturbed());
  EXPECT_EQ(read_file("AUD3_properties_001.txt"), "another key\n");
  EXPECT_EQ(read_file("AUD2_particles_notes.txt"), "not a result name\n");

  // The changed scenario (the wind's coefficient halved), stopped after 17 h.
  std::string halved = read_file("AUD2.cfg");
  for (std::size_t at; (at = halved.find("1.0 0.03 0.0")) != std::string::npos;) halved.replace(at, 12, "1.0 0.015 0.0");
  write_file("AUD2.cfg", halved);
  child_run run = start_orvel();
  ASSERT_TRUE(wait_for(run, "AUD2_particles_001020.txt", undisturbed().at("AUD2_particles_001020.txt")));
  ::kill(run.pid, SIGTERM);
  finish(run);
  ASSERT_TRUE(WIFEXITED(run.raw));
  EXPECT_EQ(WEXITSTATUS(run.raw), 128 + SIGTERM);
  const file_map stopped = results();
  const double rows = last_row_time(stopped.at("AUD2_properties_001.txt"));
  EXPECT_LT(rows, 48.0);
  EXPECT_EQ(last_row_time(stopped.at("AUD2_properties_002.txt")), rows);
  int particle_files = 0;
  for (const auto& [name, text] : stopped) {
    if (name.rfind("AUD2_particles_", 0) != 0 || name == "AUD2_particles_notes.txt") continue;
    ++particle_files;
    EXPECT_LE(std::stoi(name.substr(15, 6)), static_cast<int>(rows) * 60) << name << " of the earlier run";
  }
  EXPECT_EQ(particle_files, static_cast<int>(rows) + 1);
  EXPECT_NE(stopped.at("AUD2_particles_000600.txt"), undisturbed().at("AUD2_particles_000600.txt"));
}

TEST(StoppedRun, AGridCoordinatesFileOfAnotherGridIsReplacedWithAWarning) {
  // grid_coordinates.txt carries no key: a run of another key with another
  // grid in the same folder replaces it, and says so, whatever that grid's
  // nodes (other nodes; this run's nodes and more, a larger grid that
  // starts alike; this run's nodes cut short); the same grid again
  // replaces it silently.
  temp_dir dir;
  copy_scenario("drift");
  auto first = run_orvel(dir.path(), "DRFT");
  ASSERT_EQ(first.status, 0) << first.err;
  const std::string grid = read_file("grid_coordinates.txt");
  const std::string node = grid.substr(grid.find('\n') + 1, grid.find('\n', grid.find('\n') + 1) - grid.find('\n'));
  struct standing {
    const char* what;
    std::string text;
    bool warned;
  };
  std::string other = grid;
  other.replace(other.find('\n') + 1, node.size(), std::string(node.size() - 1, '9') + "\n");
  for (const standing& c : {standing{"the same grid", grid, false}, standing{"other nodes", other, true},
                            standing{"this run's nodes and one more", grid + node, true},
                            standing{"this run's nodes cut short", grid.substr(0, grid.size() / 2), true},
                            standing{"this run's nodes but the last", grid.substr(0, grid.size() - node.size()), true}}) {
    write_file("grid_coordinates.txt", c.text);
    auto r = run_orvel(dir.path(), "DRFT");
    EXPECT_EQ(r.status, 0) << c.what;
    EXPECT_EQ(r.err, c.warned ? "orvel: warning: grid_coordinates.txt held the nodes of another grid (a run of another "
                                "key in this folder?): it is replaced by this run's grid, and the grid files of that "
                                "run no longer match it\n"
                              : "")
        << c.what;
    EXPECT_EQ(read_file("grid_coordinates.txt"), grid) << c.what;
  }
}

TEST(StoppedRun, TwoKeysWithOtherGridsStartedTogetherWarnOnce) {
  // Two keys whose grids differ (the second's shifted by half a cell),
  // started together in a fresh folder, three times: the later of the two
  // to write grid_coordinates.txt always sees the other's and warns, so
  // exactly one warns and the file holds the grid of the one that warned.
  temp_dir dir;
  stop_scenario();
  replace_line("AUD2.run", "20000 0", "50 0");
  write_file("AUE2.run", read_file("AUD2.run"));
  write_file("AUE2.cfg", read_file("AUD2.cfg"));
  replace_line("AUE2.cfg", "-10.0 42.0 0.1 0.1 0.0 21 21 1 43.0", "-10.05 42.0 0.1 0.1 0.0 21 21 1 43.0");
  std::map<std::string, std::string> grid_of;
  for (const char* k : {"AUD2", "AUE2"}) {
    ASSERT_EQ(run_orvel(dir.path(), k).status, 0);
    grid_of[k] = read_file("grid_coordinates.txt");
  }
  ASSERT_NE(grid_of["AUD2"], grid_of["AUE2"]);
  for (int round = 0; round < 3; ++round) {
    fs::remove("grid_coordinates.txt");
    std::vector<pid_t> runs;
    for (const char* k : {"AUD2", "AUE2"}) {
      const pid_t pid = ::fork();
      if (pid == 0) {
        const int out = ::open("/dev/null", O_WRONLY);
        const int err = ::open((std::string(".err_") + k).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        ::execl(ORVEL_BINARY, ORVEL_BINARY, k, static_cast<char*>(nullptr));
        ::_exit(127);
      }
      runs.push_back(pid);
    }
    for (const pid_t pid : runs) {
      int raw = 0;
      while (::waitpid(pid, &raw, 0) < 0 && errno == EINTR) {
      }
      EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);
    }
    int warned = 0;
    for (const char* k : {"AUD2", "AUE2"}) {
      const std::string err = read_file(std::string(".err_") + k);
      if (err.empty()) continue;
      ++warned;
      EXPECT_EQ(err.rfind("orvel: warning: grid_coordinates.txt held the nodes of another grid", 0), 0u) << err;
      EXPECT_EQ(read_file("grid_coordinates.txt"), grid_of[k]) << "round " << round;
    }
    EXPECT_EQ(warned, 1) << "round " << round;
  }
}

TEST(StoppedRun, APropertyRowThatCannotBeWrittenTakesBackTheFilesOfItsTime) {
  // A file-size limit that the first property file reaches at its row of
  // 40 h while every particle file (10 particles a spill) fits: the run ends with status 3 and
  // rows up to 39 h, and the particle file of 40 h, written before the
  // rows of that time, is taken back: the folder ends at 39 h throughout.
  temp_dir dir;
  stop_scenario();
  replace_line("AUD2.run", "20000 0", "10 0");
  file_map full;
  {
    temp_dir ref;
    stop_scenario();
    replace_line("AUD2.run", "20000 0", "10 0");
    ASSERT_EQ(run_orvel(ref.path(), key).status, 0);
    full = results();
  }
  fs::current_path(dir.path());
  const std::string& rows = full.at("AUD2_properties_001.txt");
  std::size_t end_39 = 0;  // the header and the rows up to 39 h
  for (int line = 0; line < 41; ++line) end_39 = rows.find('\n', end_39) + 1;
  const std::size_t end_40 = rows.find('\n', end_39) + 1;
  std::size_t largest = 0;
  for (const auto& [name, text] : full) {
    if (name.find("_properties_") == std::string::npos) largest = std::max(largest, text.size());
  }
  ASSERT_LT(largest, end_39) << "a particle file would reach the limit first";
  child_run run = start_orvel(end_40 - 1);
  finish(run);
  ASSERT_TRUE(WIFEXITED(run.raw));
  EXPECT_EQ(WEXITSTATUS(run.raw), 3);
  EXPECT_EQ(read_file(".stderr"),
            "orvel: error: AUD2_properties_001.txt:0: cannot write the file: File too large; the property files "
            "keep their rows up to 39.00 h\n");
  const file_map left = results();
  EXPECT_EQ(left.at("AUD2_properties_001.txt"), rows.substr(0, end_39));
  EXPECT_EQ(left.count("AUD2_particles_002400.txt"), 0u) << "the particle file of the failed time stayed";
  EXPECT_TRUE(left.count("AUD2_particles_002340.txt"));
  for (const auto& [name, text] : left) {
    if (name.find("_properties_") == std::string::npos) {
      EXPECT_TRUE(text == full.at(name)) << name;
    }
  }
}

TEST(StoppedRun, ADiskThatFillsInTheFirstHoursLeavesNoFileBeyondTheLastRows) {
  // The audit scenario (50 particles a spill, particle and grid files every
  // hour) on private file systems of 48 to 120 kB, 4 kB apart, which fill
  // somewhere between grid_coordinates.txt and the files of the first hours:
  // whichever file fails (a particle or grid file, or a property file at
  // its header or its row of 0 h), the run ends with status 3 and the folder
  // ends at the last property rows the line names: no particle or grid file
  // of a later time, and none at all when no row was written (the files of
  // 0 h go with the rows of 0 h that failed).  Needs a private mount
  // namespace (unshare).
  if (std::system("unshare -rm true >/dev/null 2>&1") != 0) GTEST_SKIP() << "no private mount namespace";
  auto scenario = [] {
    copy_scenario("audit_oil2d");
    replace_line("AUD2.run", "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
    replace_line("AUD2.run", "1 0 1", "1 1 1");
  };
  file_map full;
  {
    temp_dir ref;
    scenario();
    ASSERT_EQ(run_orvel(ref.path(), key).status, 0);
    full = results();
  }
  temp_dir dir;
  fs::create_directory("in");
  fs::create_directory("disk");
  fs::current_path("in");
  scenario();
  fs::current_path(dir.path());
  const std::string cmd = "cd '" + dir.path().string() +
                          "' && unshare -rm sh -c 'for kb in $(seq 48 4 120); do mkdir out$kb && "
                          "mount -t tmpfs -o size=${kb}k tmpfs disk && cp in/* disk/ && (cd disk && "
                          "ORVEL_THREADS=2 \"$0\" AUD2 >/dev/null 2>../out$kb/.stderr; echo $? >../out$kb/.status) && "
                          "cp disk/AUD2_* disk/grid_coordinates.txt out$kb/ 2>/dev/null; umount disk; done; true' '" +
                          std::string(ORVEL_BINARY) + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string no_rows = "; no property row was due before it, so no property file is written\n";
  const std::string rows_head = "; the property files keep their rows up to ";
  int property_at_zero = 0, property_later = 0, other_file = 0;
  for (int kb = 48; kb <= 120; kb += 4) {
    const std::string at = std::to_string(kb) + " kB: ";
    fs::current_path(dir.path() / ("out" + std::to_string(kb)));
    const std::string err = read_file(".stderr");
    EXPECT_EQ(read_file(".status"), "3\n") << at << err;
    // orvel: error: NAME:0: cannot write the file: No space left on device[WORDS]
    const std::string head = "orvel: error: ";
    const std::string reason = ":0: cannot write the file: No space left on device";
    const std::size_t r = err.find(reason);
    ASSERT_TRUE(err.rfind(head, 0) == 0 && r != std::string::npos) << at << err;
    const std::string failed = err.substr(head.size(), r - head.size());
    const std::string words = err.substr(r + reason.size());
    double rows = -1.0;  // no row kept
    if (words.rfind(rows_head, 0) == 0) {
      rows = std::stod(words.substr(rows_head.size()));
      EXPECT_EQ(words.substr(words.size() - 3), " h\n") << at << err;
    } else if (failed != "grid_coordinates.txt") {
      EXPECT_EQ(words, no_rows) << at << err;
    }
    if (failed.find("_properties_") != std::string::npos) ++(rows < 0.0 ? property_at_zero : property_later);
    if (failed.find("_properties_") == std::string::npos) ++other_file;
    for (const auto& [name, text] : results()) {
      ASSERT_TRUE(full.count(name)) << at << name;
      if (name.find("_properties_") != std::string::npos) {
        EXPECT_GE(rows, 0.0) << at << name << " kept with no row";
        EXPECT_EQ(full.at(name).compare(0, text.size(), text), 0) << at << name;
        if (name == "AUD2_properties_001.txt") {
          EXPECT_EQ(last_row_time(text), rows) << at;
        }
        continue;
      }
      EXPECT_TRUE(text == full.at(name)) << at << name;
      if (name == "grid_coordinates.txt") continue;
      const int minute = std::stoi(name.substr(name.size() - 10, 6));
      EXPECT_LE(minute, static_cast<int>(rows * 60.0)) << at << name << " is beyond the last property rows";
    }
  }
  fs::current_path(dir.path());
  EXPECT_GT(property_at_zero, 0) << "no size made a property file fail before its first row";
  EXPECT_GT(other_file, 0);
  RecordProperty("property_later", property_later);
}

}  // namespace
}  // namespace orvel
