// Sharing: two runs in one folder or one data folder, started at any offset,
// each give the results of the run alone, byte for byte; a stop at any
// moment keeps every finished row and the earlier run until the new one's
// first results stand.
//
// The scenario is the oil example with its wind given as five scattered
// stations (regridded at start-up into INT_ files beside the lists) and one
// current file per record.  The offsets are made without timing: a listed
// file that is a named pipe holds a run at the moment it opens it (while it
// regrids, or in the middle of its steps) until the test has done what the
// case asks (run another whole, send a signal, spoil a file) and fills it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/test_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;
using file_map = std::map<std::string, std::string>;

// The grids a second run may take: the example's, one of the same node
// count 0.011 degrees apart, one of 81 x 61 nodes (the example's north-west
// part).
enum class grid { same, other_spacing, other_count };

const char* const stations[][2] = {{"-9.50", "42.80"}, {"-8.80", "42.75"}, {"-9.10", "43.35"},
                                   {"-8.75", "43.30"}, {"-9.30", "43.10"}};

// The data of the scenario (grid, coast, lists, forcing) into `data`: nine
// wind records of five stations every 3 h, five current records every 6 h,
// each its own file.
void write_data(const fs::path& data) {
  const fs::path ex = fs::path(ORVEL_SOURCE_DIR) / "examples" / "costa_da_morte_oil";
  fs::create_directories(data);
  for (const char* f : {"depths.txt", "costa.dat", "lstwaves.pre"}) write_file(data / f, read_file(ex / f));
  const auto rows = split_lines(read_file(ex / "depths.txt"));
  std::string small;
  for (int r = 0; r < 61; ++r) {
    std::istringstream in(rows[r]);
    std::string v, row;
    for (int c = 0; c < 81 && in >> v; ++c) row += (c ? " " : "") + v;
    small += row + "\n";
  }
  write_file(data / "small.txt", small);
  std::string winds;
  for (int k = 0; k < 9; ++k) {
    std::string s;
    for (int n = 0; n < 5; ++n) {
      char values[64];
      std::snprintf(values, sizeof values, " %.3f %.3f\n", 2.0 + 0.5 * k - 0.7 * n, 5.0 - 0.3 * k + 0.4 * n);
      s += std::string(stations[n][0]) + " " + stations[n][1] + values;
    }
    write_file(data / ("w" + std::to_string(k) + ".txt"), s);
    winds += "w" + std::to_string(k) + ".txt\n";
  }
  write_file(data / "lstwinds.pre", winds);
  const std::string current = read_file(ex / "currents_poleward.txt");
  std::string currents;
  for (int k = 0; k < 5; ++k) {
    write_file(data / ("c" + std::to_string(k) + ".txt"), current);
    currents += "c" + std::to_string(k) + ".txt\n";
  }
  write_file(data / "lstcurr_UVW.pre", currents);
}

// KEY.run and KEY.cfg in `folder`: 50 particles, 24 h, its grid, its data
// in `data` ("" for the working directory).
void write_control(const fs::path& folder, const std::string& key, grid g, const std::string& data,
                   int particles = 50) {
  const fs::path ex = fs::path(ORVEL_SOURCE_DIR) / "examples" / "costa_da_morte_oil";
  const fs::path run = folder / (key + ".run"), cfg = folder / (key + ".cfg");
  write_file(run, read_file(ex / "MORT.run"));
  write_file(cfg, read_file(ex / "MORT.cfg"));
  set_record(run, "* 5 ", {data.empty() ? "1" : "2"});
  set_record(run, "* 9 ", {std::to_string(particles) + " 0"});
  // Particle and grid files every 3 h, property rows every hour.
  set_record(run, "* 13 ", {"0. 10800. 10800. 3600"});
  set_record(cfg, "* 1 ", {g == grid::other_count ? "small.txt" : "depths.txt"});
  set_record(cfg, "* 3 ", {g == grid::same            ? "-9.6 42.7 0.01 0.01 0.0 91 71 1 43.05"
                           : g == grid::other_spacing ? "-9.6 42.7 0.011 0.011 0.0 91 71 1 43.05"
                                                      : "-9.6 42.8 0.01 0.01 0.0 81 61 1 43.1"});
  set_record(cfg, "* 21 ", {"24"});
  set_record(cfg, "* 25 ", {"6 5 0"});
  set_record(cfg, "* 34 ", {"1 0"});
  set_record(cfg, "* 35 ", {"1"});
  set_record(cfg, "* 36 ", {"3 9"});
  set_record(cfg, "* 37 ", {"5"});
  if (!data.empty()) set_record(cfg, "* 40 ", {" " + data});
}

// The result files of key `key` in `folder` (working files apart).
file_map results(const fs::path& folder, const std::string& key) {
  file_map m;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string n = e.path().filename().string();
    if (n.rfind(key + "_", 0) == 0 && n.find(".partial") == std::string::npos && e.is_regular_file()) {
      m[n] = read_file(e.path());
    }
  }
  return m;
}

// Every file of a folder and its text (folders marked), for "as it was".
file_map everything(const fs::path& folder) {
  file_map m;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string n = fs::relative(e.path(), folder).string();
    if (n.rfind(".std", 0) == 0) continue;
    m[n] = e.is_regular_file() ? read_file(e.path()) : std::string("<folder>");
  }
  return m;
}

// A run of orvel started in `folder`, its standard output and error in
// .stdout_KEY and .stderr_KEY there.  `pending`: a signal sent to it before
// it runs (blocked, so that it waits for the program to take it).
struct child {
  pid_t pid = -1;
  int raw = 0;
  bool ended = false;
  fs::path folder;
  std::string key;
  int status() const { return WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1; }
  std::string err() const { return read_file(folder / (".stderr_" + key)); }
};

child start(const fs::path& folder, const std::string& key, int pending = 0, bool close_err = false) {
  child c;
  c.folder = folder;
  c.key = key;
  c.pid = ::fork();
  if (c.pid == 0) {
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    const int out = ::open((".stdout_" + key).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open((".stderr_" + key).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (close_err) ::close(2);
    sigset_t mask;
    sigemptyset(&mask);
    if (pending != 0) sigaddset(&mask, pending);
    ::sigprocmask(SIG_SETMASK, &mask, nullptr);
    if (pending != 0) ::raise(pending);
    ::setenv("ORVEL_THREADS", "2", 1);
    const std::string arg = close_err ? key + "X" : key;  // a key too long: a warning
    ::execl(ORVEL_BINARY, ORVEL_BINARY, arg.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return c;
}

void finish(child& c) {
  if (c.ended) return;
  while (::waitpid(c.pid, &c.raw, 0) < 0 && errno == EINTR) {
  }
  c.ended = true;
}

// Sends `signal` to `c` and waits until the run has taken it (no longer
// pending for the process: its thread for the stop signals has it).
void signal_taken(const child& c, int signal) {
  ::kill(c.pid, signal);
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  const std::string status = "/proc/" + std::to_string(c.pid) + "/status";
  for (;;) {
    std::istringstream in(read_file(status));
    std::string line;
    unsigned long long pending = 0;
    while (std::getline(in, line)) {
      if (line.rfind("ShdPnd:", 0) == 0) pending = std::stoull(line.substr(7), nullptr, 16);
    }
    if ((pending & (1ull << (signal - 1))) == 0 || std::chrono::steady_clock::now() > give_up) return;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

// Stops `c` where it stands (SIGSTOP) and waits until it has.
void pause(child& c) {
  ::kill(c.pid, SIGSTOP);
  int raw = 0;
  while (::waitpid(c.pid, &raw, WUNTRACED) < 0 && errno == EINTR) {
  }
}

// A listed file made a named pipe: the run that opens it waits there until
// the test fills it.
class held_file {
 public:
  explicit held_file(fs::path path) : path_(std::move(path)), text_(read_file(path_)) {
    fs::remove(path_);
    EXPECT_EQ(::mkfifo(path_.c_str(), 0644), 0);
  }
  // Waits until `c` opens the pipe (false when it ended first).
  bool opened_by(child& c) {
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while ((fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
      if (::waitpid(c.pid, &c.raw, WNOHANG) == c.pid) {
        c.ended = true;
        return false;
      }
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ::fcntl(fd_, F_SETFL, 0);
    return true;
  }
  // Gives the run the file's text and makes the file a plain one again.
  void fill() {
    if (fd_ < 0) return;
    std::size_t done = 0;
    while (done < text_.size()) {
      const ssize_t n = ::write(fd_, text_.data() + done, text_.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd_);
    fd_ = -1;
  }
  void restore() {
    // Plain again in one step before the run reads on: a run that opens the
    // file anew (a record read twice) meets it whole.
    const fs::path plain = path_.string() + ".plain";
    write_file(plain, text_);
    fs::rename(plain, path_);
    fill();
  }
  ~held_file() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  fs::path path_;
  std::string text_;
  int fd_ = -1;
};

// Starts a run of `key` in `folder` and holds it (SIGSTOP) at its third wind
// file, while it regrids, or (`mid_run`) at its current file of 12 h, with
// the file's text waiting for it; the files are plain again when it
// returns.  (The start-up checks take a current file that is a pipe for a
// missing one: that file becomes one once the run regrids.)
child start_held(const fs::path& folder, const std::string& key, const fs::path& data, bool mid_run,
                 bool close_err = false) {
  held_file wind(data / "w2.txt");
  child c = start(folder, key, 0, close_err);
  EXPECT_TRUE(wind.opened_by(c)) << c.err();
  if (!mid_run) {
    pause(c);
    wind.restore();
    return c;
  }
  held_file current(data / "c2.txt");
  wind.restore();
  EXPECT_TRUE(current.opened_by(c)) << c.err();
  pause(c);
  current.restore();
  return c;
}

// The results of a run alone of `key` on grid `g`, its data in the folder
// (made once per grid).
const file_map& alone(grid g) {
  static std::map<grid, file_map> made;
  if (!made.count(g)) {
    temp_dir dir;
    write_data(dir.path());
    write_control(dir.path(), "MORT", g, "");
    child c = start(dir.path(), "MORT");
    finish(c);
    EXPECT_EQ(c.status(), 0) << c.err();
    made[g] = results(dir.path(), "MORT");
    EXPECT_GT(made[g].size(), 15u);
  }
  return made[g];
}

// Where the two runs are: two keys in one folder, or two run folders that
// name one data folder.
enum class layout { one_folder, one_data_folder };

// When the second run goes: wholly while the first regrids (held at its
// third wind file), wholly while the first is in the middle of its steps
// (held at its current record of 12 h), after the first, or started with it.
enum class offset { while_regridding, mid_run, after, together };

struct sharing_case {
  layout where;
  grid second;
  offset when;
};

std::string text(const sharing_case& c) {
  return std::string(c.where == layout::one_folder ? "one folder" : "one data folder") + ", second grid " +
         (c.second == grid::same ? "the same" : c.second == grid::other_spacing ? "other spacing" : "other count") +
         ", " +
         (c.when == offset::while_regridding ? "while the first regrids"
          : c.when == offset::mid_run        ? "in the middle of the first"
          : c.when == offset::after          ? "after the first"
                                             : "together");
}

TEST(Sharing, TwoRunsEachGiveTheResultsOfTheRunAlone) {
  std::vector<sharing_case> cases;
  for (layout w : {layout::one_folder, layout::one_data_folder}) {
    for (grid g : {grid::same, grid::other_spacing, grid::other_count}) {
      for (offset o : {offset::while_regridding, offset::mid_run, offset::after, offset::together}) {
        // Every offset for another grid of the same node count (a wrong
        // field read silently); the two held offsets for the same grid, and
        // the middle of the run for another node count.
        if (g == grid::same && (o == offset::after || o == offset::together)) continue;
        if (g == grid::other_count && o != offset::mid_run) continue;
        cases.push_back({w, g, o});
      }
    }
  }
  for (const sharing_case& sc : cases) {
    SCOPED_TRACE(text(sc));
    temp_dir dir;
    fs::path first_folder, second_folder, data;
    std::string first_key = "MORT", second_key = "MORT";
    if (sc.where == layout::one_folder) {
      first_folder = second_folder = data = dir.path();
      second_key = "OTRA";
      write_data(data);
      write_control(first_folder, first_key, grid::same, "");
      write_control(second_folder, second_key, sc.second, "");
    } else {
      data = dir.path() / "archive";
      first_folder = dir.path() / "first";
      second_folder = dir.path() / "second";
      write_data(data);
      fs::create_directories(first_folder);
      fs::create_directories(second_folder);
      write_control(first_folder, first_key, grid::same, "../archive/");
      write_control(second_folder, second_key, sc.second, "../archive/");
    }
    child a, b;
    if (sc.when == offset::while_regridding || sc.when == offset::mid_run) {
      a = start_held(first_folder, first_key, data, sc.when == offset::mid_run);
      b = start(second_folder, second_key);
      finish(b);
      ::kill(a.pid, SIGCONT);
      finish(a);
    } else if (sc.when == offset::after) {
      a = start(first_folder, first_key);
      finish(a);
      b = start(second_folder, second_key);
      finish(b);
    } else {
      a = start(first_folder, first_key);
      b = start(second_folder, second_key);
      finish(a);
      finish(b);
    }
    EXPECT_EQ(a.status(), 0) << a.err();
    EXPECT_EQ(b.status(), 0) << b.err();
    const file_map ra = results(first_folder, first_key);
    const file_map rb = results(second_folder, second_key);
    const file_map& ea = alone(grid::same);
    const file_map& eb = alone(sc.second);
    ASSERT_EQ(ra.size(), ea.size());
    ASSERT_EQ(rb.size(), eb.size());
    int differ_a = 0, differ_b = 0;
    for (const auto& [name, t] : ea) differ_a += ra.count(name) && ra.at(name) == t ? 0 : 1;
    for (const auto& [name, t] : eb) {
      const std::string n = second_key + name.substr(4);
      differ_b += rb.count(n) && rb.at(n) == t ? 0 : 1;
    }
    EXPECT_EQ(differ_a, 0) << "files of the first run that differ from the run alone";
    EXPECT_EQ(differ_b, 0) << "files of the second run that differ from the run alone";
    // The files the users know stand after the runs, whole.
    for (int k = 0; k < 9; ++k) EXPECT_TRUE(fs::is_regular_file(data / ("INT_w" + std::to_string(k) + ".txt")));
    EXPECT_EQ(split_lines(read_file(data / "lstwinds.txt")).size(), 9u);
    for (const auto& e : fs::directory_iterator(data)) {
      EXPECT_EQ(e.path().filename().string().find(".partial"), std::string::npos) << e.path();
    }
  }
}

// Where a stop signal comes: pending as the program starts, while it
// regrids, before its first results (while it reads its first current
// record, the earlier results already set aside), after its first results
// (at its current record of 12 h).
enum class phase { pending, regridding, before_first_results, after_first_results };

TEST(Sharing, AStopAtAnyMomentKeepsTheEarlierRunUntilTheFirstResultsStand) {
  for (phase p : {phase::pending, phase::regridding, phase::before_first_results, phase::after_first_results}) {
    SCOPED_TRACE(static_cast<int>(p));
    temp_dir dir;
    write_data(dir.path());
    // The earlier run: 150 particles, so that every file of it differs from
    // the new run's.
    write_control(dir.path(), "MORT", grid::same, "", 150);
    child earlier = start(dir.path(), "MORT");
    finish(earlier);
    ASSERT_EQ(earlier.status(), 0) << earlier.err();
    const file_map before = everything(dir.path());
    const file_map earlier_results = results(dir.path(), "MORT");
    write_control(dir.path(), "MORT", grid::same, "");
    if (p == phase::pending) {
      // What a run killed outright left: its lock and a working file, which
      // a run that took the lock would remove.
      write_file(dir.path() / "MORT.lock", "999999999\n");
      write_file(dir.path() / "MORT_properties_001.txt.MORT.999999999.partial", "cut ro");
    }
    const file_map inputs_now = everything(dir.path());
    child c;
    if (p == phase::pending) {
      c = start(dir.path(), "MORT", SIGTERM);
    } else {
      held_file wind(dir.path() / "w2.txt");
      c = start(dir.path(), "MORT");
      ASSERT_TRUE(wind.opened_by(c)) << c.err();
      if (p == phase::regridding) {
        // The next wind file a pipe that no one fills: a run that reads on
        // after the signal waits there until its stop is hurried.
        held_file next(dir.path() / "w3.txt");
        signal_taken(c, SIGTERM);
        wind.restore();
        finish(c);
        next.restore();
        EXPECT_EQ(c.err().find("did not end within a second"), std::string::npos) << c.err();
      } else {
        held_file current(dir.path() / (p == phase::before_first_results ? "c0.txt" : "c2.txt"));
        wind.restore();
        ASSERT_TRUE(current.opened_by(c)) << c.err();
        signal_taken(c, SIGTERM);
        current.restore();
      }
    }
    finish(c);
    EXPECT_EQ(c.status(), 128 + SIGTERM);
    if (p != phase::after_first_results) {
      EXPECT_NE(c.err().find("orvel: stopped by SIGTERM before the first model step: no result file of the run "
                             "is written"),
                std::string::npos)
          << c.err();
      // The folder as it was: the earlier run whole, no lock, no working file.
      EXPECT_TRUE(everything(dir.path()) == inputs_now) << "the folder changed";
      EXPECT_TRUE(results(dir.path(), "MORT") == earlier_results);
      (void)before;
      continue;
    }
    // After the first results: the new run's files up to the stop, whole,
    // and nothing of the earlier run.
    EXPECT_NE(c.err().find("orvel: stopped by SIGTERM at 1"), std::string::npos) << c.err();
    const file_map& full = alone(grid::same);
    const file_map now = results(dir.path(), "MORT");
    EXPECT_GE(now.size(), 9u);
    for (const auto& [name, t] : now) {
      ASSERT_TRUE(full.count(name)) << name;
      if (name.find("_properties_") != std::string::npos) {
        EXPECT_EQ(full.at(name).compare(0, t.size(), t), 0) << name;
      } else {
        EXPECT_EQ(t, full.at(name)) << name;
      }
    }
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string n = e.path().filename().string();
      EXPECT_EQ(n.find(".partial"), std::string::npos) << n;
      EXPECT_EQ(n.find(".earlier"), std::string::npos) << n;
      EXPECT_NE(n, "MORT.lock");
    }
  }
}

// How a current file of the run is lost in the middle of it.
struct loss {
  const char* what;
  std::function<void(const fs::path&)> spoil;
  const char* says;
};

TEST(Sharing, ForcingLostMidRunKeepsTheRowsOfTheFinishedTimes) {
  const loss losses[] = {
      {"removed", [](const fs::path& f) { fs::remove(f); }, "c3.txt:0: cannot open the file"},
      {"cut in half",
       [](const fs::path& f) {
         const std::string t = read_file(f);
         write_file(f, t.substr(0, t.size() / 2));
       },
       "c3.txt:"},
      {"garbled", [](const fs::path& f) { write_file(f, "-9.60 42.70 x y\n"); }, "c3.txt:1:"},
      {"replaced by a folder",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       "c3.txt:0: this is a folder, not a file"},
  };
  for (const loss& l : losses) {
    SCOPED_TRACE(l.what);
    temp_dir dir;
    write_data(dir.path());
    write_control(dir.path(), "MORT", grid::same, "");
    held_file wind(dir.path() / "w2.txt");
    child c = start(dir.path(), "MORT");
    ASSERT_TRUE(wind.opened_by(c)) << c.err();
    held_file current(dir.path() / "c2.txt");
    wind.restore();
    ASSERT_TRUE(current.opened_by(c)) << c.err();
    l.spoil(dir.path() / "c3.txt");
    current.restore();
    finish(c);
    EXPECT_EQ(c.status(), 2);
    const std::string err = c.err();
    EXPECT_NE(err.find(l.says), std::string::npos) << err;
    EXPECT_NE(err.find("; the property files keep their rows up to 1"), std::string::npos) << err;
    const file_map& full = alone(grid::same);
    const file_map now = results(dir.path(), "MORT");
    ASSERT_TRUE(now.count("MORT_properties_001.txt"));
    const std::string& rows = now.at("MORT_properties_001.txt");
    EXPECT_EQ(full.at("MORT_properties_001.txt").compare(0, rows.size(), rows), 0);
    EXPECT_GE(split_lines(rows).size(), 1u + 12u * 1u);
    for (const auto& [name, t] : now) {
      if (name.find("_properties_") == std::string::npos) {
        EXPECT_EQ(t, full.at(name)) << name;
      }
    }
  }
}

TEST(Sharing, ARunWithItsStandardErrorClosedWritesNothingIntoItsLock) {
  // Held in the middle of its steps after its warning (a key too long),
  // the run's lock file holds its process number and phase only.
  temp_dir dir;
  write_data(dir.path());
  write_control(dir.path(), "MORT", grid::same, "");
  child c = start_held(dir.path(), "MORT", dir.path(), true, true);
  const std::string lock = read_file(dir.path() / "MORT.lock");
  ::kill(c.pid, SIGCONT);
  finish(c);
  EXPECT_EQ(c.status(), 0);
  EXPECT_EQ(lock, std::to_string(c.pid) + "\n");
  EXPECT_TRUE(results(dir.path(), "MORT") == alone(grid::same));
}

TEST(Sharing, ARunKilledWhileItRegridsIntoADataFolderLeavesNothingTheNextRunKeeps) {
  // Killed outright while it regrids: its own regridded files stand in the
  // data folder; the next run of the key removes them (and says so) and
  // runs as the run alone; a run of the same key in another run folder,
  // which holds no lock of that run, leaves them alone.
  temp_dir dir;
  const fs::path data = dir.path() / "archive", first = dir.path() / "first", other = dir.path() / "other";
  write_data(data);
  for (const auto& f : {first, other}) {
    fs::create_directories(f);
    write_control(f, "MORT", grid::same, "../archive/");
  }
  child a = start_held(first, "MORT", data, false);
  ::kill(a.pid, SIGKILL);
  finish(a);
  auto working = [&] {
    int n = 0;
    for (const auto& e : fs::directory_iterator(data)) n += e.path().filename().string().find(".partial") != std::string::npos;
    return n;
  };
  const int left = working();
  EXPECT_GE(left, 2);
  child b = start(other, "MORT");
  finish(b);
  EXPECT_EQ(b.status(), 0) << b.err();
  EXPECT_EQ(working(), left);
  child c = start(first, "MORT");
  finish(c);
  EXPECT_EQ(c.status(), 0) << c.err();
  EXPECT_EQ(working(), 0);
  EXPECT_NE(c.err().find(std::to_string(left) + " working files of a run of this key (process " +
                         std::to_string(a.pid) + ") that ended without its clean-up are removed from ../archive/"),
            std::string::npos)
      << c.err();
  EXPECT_TRUE(results(first, "MORT") == alone(grid::same));
}

TEST(Sharing, TheKeyIsFourCharactersAndNeverAPath) {
  temp_dir dir;
  struct row {
    const char* argument;
    int status;
    const char* err;
  };
  const row rows[] = {
      {"M/RT", 2, "orvel: error: command line:0: the run key \"M/RT\" holds a \"/\""},
      {"M\xC3\x96RT", 2, "orvel: error: M\xC3\x96RT.run:0:"},
      {"M\xC3\x96RTE", 2,
       "orvel: warning: the run key \"M\xC3\x96RTE\" is longer than four characters: the run takes its first "
       "four, \"M\xC3\x96RT\" (M\xC3\x96RT.run, M\xC3\x96RT.cfg and the result files M\xC3\x96RT_...)\norvel: "
       "error: M\xC3\x96RT.run:0:"},
  };
  for (const row& r : rows) {
    const auto o = run_orvel(dir.path(), std::string("'") + r.argument + "'");
    EXPECT_EQ(o.status, r.status) << r.argument;
    EXPECT_EQ(o.err.rfind(r.err, 0), 0u) << o.err;
    EXPECT_FALSE(fs::exists(dir.path() / "M"));
  }
}

}  // namespace
}  // namespace orvel
