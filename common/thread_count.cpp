#include "common/thread_count.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

#include "common/errors.hpp"

namespace orvel {
namespace {

int chosen = 0;

// The whole text of a small system file; empty when it cannot be read.
std::string read_text(const std::string& path) {
  std::ifstream in(path);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A whole number at the start of `text` after blanks, the rest of the text
// after it; false when there is none.
bool leading_number(std::string_view& text, int64_t& value) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  const char* first = text.data() + i;
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end == first) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// Cores that a quota of CPU time per period gives, rounded up (a quota of
// one and a half cores keeps two threads busy part of the time); 0 for none.
int quota_cores(int64_t quota, int64_t period) {
  if (quota <= 0 || period <= 0) return 0;
  const int64_t n = quota / period + (quota % period != 0 ? 1 : 0);
  return n > thread_cap ? thread_cap : static_cast<int>(n);
}

// The smaller of two quotas in cores, 0 standing for none.
int tighter(int a, int b) { return a == 0 ? b : b == 0 ? a : std::min(a, b); }

}  // namespace

namespace cores {

int from_cpu_max(std::string_view text) {
  int64_t quota = 0, period = 0;
  if (!leading_number(text, quota)) return 0;  // "max": no limit
  if (!leading_number(text, period)) return 0;
  return quota_cores(quota, period);
}

int from_cfs_quota(std::string_view quota, std::string_view period) {
  int64_t q = 0, p = 0;
  if (!leading_number(quota, q) || !leading_number(period, p)) return 0;
  return quota_cores(q, p);
}

cgroup_paths cpu_cgroups(std::string_view text) {
  cgroup_paths paths;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    const std::string_view line = text.substr(0, eol);
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    // ID:CONTROLLERS:PATH (the path may itself hold colons).
    const std::size_t a = line.find(':');
    const std::size_t b = a == std::string_view::npos ? a : line.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    const std::string_view id = line.substr(0, a), controllers = line.substr(a + 1, b - a - 1), path = line.substr(b + 1);
    if (id == "0" && controllers.empty()) {
      paths.v2 = path;
      continue;
    }
    for (std::string_view list = controllers; !list.empty();) {
      const std::size_t comma = list.find(',');
      if (list.substr(0, comma) == "cpu") paths.v1_cpu = path;
      list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
  }
  return paths;
}

int usable(int affinity, int quota) {
  int n = affinity < 1 ? 1 : affinity;
  if (quota > 0) n = std::min(n, quota);
  return std::min(n, thread_cap);
}

int cgroup_quota() { return cgroup_quota(""); }

int cgroup_quota(const std::string& root) {
  const cgroup_paths paths = cpu_cgroups(read_text(root + "/proc/self/cgroup"));
  int quota = 0;
  // From the process's own cgroup up to the root: a limit set on any of
  // them holds.
  const auto walk = [&](std::string path, const auto& read) {
    for (;;) {
      quota = tighter(quota, read(path));
      const std::size_t slash = path.find_last_of('/');
      if (slash == std::string::npos || path.size() <= 1) return;
      path.resize(slash);
    }
  };
  if (!paths.v2.empty()) {
    walk(paths.v2, [&](const std::string& p) { return from_cpu_max(read_text(root + "/sys/fs/cgroup" + p + "/cpu.max")); });
  }
  if (!paths.v1_cpu.empty()) {
    walk(paths.v1_cpu, [&](const std::string& p) {
      for (const char* mount : {"/sys/fs/cgroup/cpu", "/sys/fs/cgroup/cpu,cpuacct"}) {
        const std::string dir = root + mount + p;
        const std::string quota_text = read_text(dir + "/cpu.cfs_quota_us");
        if (!quota_text.empty()) return from_cfs_quota(quota_text, read_text(dir + "/cpu.cfs_period_us"));
      }
      return 0;
    });
  }
  return quota;
}

int affinity() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set);
#endif
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace cores

int parse_thread_count(const char* text) {
  if (!text) return default_thread_count();
  const std::string shown = std::string("ORVEL_THREADS = \"") + text + "\"";
  // Digits only: no sign, blank, exponent or fraction.
  bool digits = *text != '\0';
  for (const char* c = text; *c; ++c) digits = digits && *c >= '0' && *c <= '9';
  errno = 0;
  const long n = digits ? std::strtol(text, nullptr, 10) : 0;
  if (!digits || errno == ERANGE || n < 1 || n > thread_cap) {
    throw input_error("environment", 0,
                      shown + ": the thread count must be a whole number from 1 to " + std::to_string(thread_cap) +
                          " (without ORVEL_THREADS the run takes the cores it may use, " +
                          std::to_string(default_thread_count()) + " here)");
  }
  return static_cast<int>(n);
}

int default_thread_count() { return cores::usable(cores::affinity(), cores::cgroup_quota()); }

int thread_count() {
  if (chosen == 0) chosen = parse_thread_count(std::getenv("ORVEL_THREADS"));
  return chosen;
}

void set_thread_count(int n) { chosen = n >= 1 ? std::min(n, thread_cap) : 0; }

}  // namespace orvel
