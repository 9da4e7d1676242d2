// The number of threads of the per-particle loops.  ORVEL_THREADS sets it
// (1 = no threads), a whole number from 1 to thread_cap; without it the run
// takes the cores it may use: those of its CPU affinity, fewer where the
// cgroup's CPU quota allows fewer (at most thread_cap).
#pragma once

#include <string>
#include <string_view>

namespace orvel {

// Most threads a run takes.
inline constexpr int thread_cap = 1024;

// Threads of the per-particle loops: ORVEL_THREADS, else the default.  Read
// once; an ORVEL_THREADS that is not a whole number from 1 to thread_cap is
// refused (input_error).
int thread_count();
// The count without ORVEL_THREADS: the cores this process may use (its CPU
// affinity, and the cgroup's CPU quota where one is set), at least 1 and at
// most thread_cap.
int default_thread_count();

// The parts of the default count, apart for their tests.
namespace cores {
// Cores that a cgroup v2 cpu.max text ("QUOTA PERIOD", or "max PERIOD")
// allows, rounded up; 0 when it sets no limit or cannot be read.
int from_cpu_max(std::string_view text);
// The same from cgroup v1's cpu.cfs_quota_us and cpu.cfs_period_us texts
// (a quota of -1: no limit).
int from_cfs_quota(std::string_view quota, std::string_view period);
// The cgroup of this process for the CPU controller, from the text of
// /proc/self/cgroup: the v2 path (line "0::PATH") and the v1 path of the
// line whose controllers include "cpu"; empty where there is none.
struct cgroup_paths {
  std::string v2;
  std::string v1_cpu;
};
cgroup_paths cpu_cgroups(std::string_view proc_self_cgroup);
// The thread count for `affinity` usable cores and a quota of `quota` cores
// (0: none): the smaller, at least 1, at most thread_cap.
int usable(int affinity, int quota);
// The quota of this process's cgroups in cores (the smallest along the
// path to the root, v2 or v1), 0 where none is set.
int cgroup_quota();
// The same with /proc and /sys read under the folder `root` ("" for the
// machine's own).
int cgroup_quota(const std::string& root);
// The cores of this thread's CPU affinity (the machine's where it cannot
// be read).
int affinity();
}  // namespace cores
// The count that the text of ORVEL_THREADS gives (null: unset, the
// default); input_error naming the text when it is not a whole number from
// 1 to thread_cap.
int parse_thread_count(const char* text);
// Sets the count for the rest of the run (tests; 0 goes back to the
// environment's).
void set_thread_count(int n);

}  // namespace orvel
