// The thread pool that runs the blocks of the per-particle loops (the loops
// themselves are in common/parallel.hpp).  Each thread takes its own share
// of a loop's blocks first (every n-th block, the same in every loop), then
// helps with the others' (in a loop with sums in item order, earliest block
// first, and as soon as a share falls a round behind: the sums wait for
// it).  A thread that the machine has descheduled holds at most the block
// it is on: the others take the rest of its share.  Idle threads spin
// briefly (the loops of a step follow one another closely), then give their
// core to any other work that wants it between looks, and sleep once the
// core has gone to other work or half a millisecond has passed; a loop
// wakes only the sleeping threads it needs.
#pragma once

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>

#include "common/thread_count.hpp"

namespace orvel {

// Items per block, the unit of work a thread takes: small enough that the
// blocks of a loop share out evenly among the threads.  A loop ends when
// its busiest thread does: 10^5 particles in blocks of 4,096 are 25
// blocks, of which 8 threads' busiest takes 4 (16,384 items, 1.3 times an
// even share); in blocks of 2,048, 49 blocks and 7 (14,336 items, 1.15
// times).
inline constexpr int64_t parallel_block = 2048;

// A loop of many items takes blocks twice as long: 10^6 particles in blocks
// of 4,096 are 245 blocks, whose busiest thread of 8 still takes within 1 %
// of an even share, with half the blocks to hand out and half the sums in
// block order (a tenth less time for a drift of 10^6 on 8 threads).  How a
// loop is cut never changes its results.
inline constexpr int64_t large_loop_block = 2 * parallel_block;
inline constexpr int64_t large_loop = 64 * large_loop_block;

// Items per block of a loop over n items.
inline int64_t block_size(int64_t n) { return n >= large_loop ? large_loop_block : parallel_block; }

inline int64_t block_count(int64_t n) {
  const int64_t size = block_size(n);
  return n > 0 ? (n + size - 1) / size : 0;
}

// Items per thread: a loop takes one thread for each this many items, so
// that a loop of a few thousand particles (a few tens of microseconds)
// stays on the calling thread, and a loop of some tens of thousands on a
// few threads, where waking more would cost more than it saves.  A loop of
// 10^5 takes 8 threads (of 16,384 it took 7).
inline constexpr int64_t items_per_thread = 12288;

inline int64_t threads_for(int64_t n) { return n > 0 ? (n + items_per_thread - 1) / items_per_thread : 0; }

namespace parallel_detail {
// True on a thread while it works through a block of parallel_units: the
// loops that the unit's work starts stay on that thread.
inline thread_local bool within_unit = false;
}  // namespace parallel_detail

// Whether the calling thread does one unit of parallel_units among others on
// the threads.  Work that leaves values shared by every unit (the last
// unit's when the units run in order) leaves them alone then: its caller
// runs the last unit on its own, after the others.
inline bool among_units() { return parallel_detail::within_unit; }

// Whether a loop over n items runs on more than one thread; otherwise its
// blocks run in order on the calling thread.
inline bool on_threads(int64_t n) {
  return thread_count() > 1 && threads_for(n) > 1 && !parallel_detail::within_unit;
}

// Runs call(context, b) for b = 0 .. blocks - 1 on at most `threads` of the
// pool's threads (the calling one included), and returns when every block
// is done.  With a `tail`, tail(tail_context, b) runs for b = 0 .. blocks - 1
// in that order, one at a time, each once block b is done, while later
// blocks may still run: on any of the job's threads, each tail seeing what
// the tails before it wrote.  Tails that are `light` (a few operations a
// block) cannot hold the loop up: the threads then take only blocks of
// their own share first, and leave the earliest blocks to their owners.
void run_blocks(int64_t blocks, void (*call)(void*, int64_t), void* context, void (*tail)(void*, int64_t) = nullptr,
                void* tail_context = nullptr, int64_t threads = INT64_MAX, bool light = false);

namespace parallel_detail {

// Seats a job offers its workers: all of them while they help, fewer while
// the posting thread waits for blocks held by threads that do not run (a
// machine with more work than cores), then all again step by step.  After
// a job in which the posting thread worked for `working` and then waited
// for `waiting` for the blocks of other threads (until the last of them was
// done, however late the posting thread saw it): a wait longer than twice
// its own share of the work (and 20 microseconds) takes one seat away;
// every run of quick jobs gives one back.  The run that gives a seat back
// is quick_run jobs, and grows only when a seat just given back is taken
// away again before the next run has passed: the seat was given too soon.
// It then doubles (up to longest_run jobs, some tens of steps), and halves
// again (down to quick_run) with each seat given back that stays.  So on a
// machine that stays busy a seat is tried again only now and then (each try
// costs a wait of a scheduler's time slice), while a few long waits of a
// quiet machine (a worker descheduled for a moment) take their seats away
// for quick_run jobs each, not for a thousand.
struct seat_count {
  static constexpr int quick_run = 16;
  static constexpr int longest_run = 1024;
  int seats;
  int workers;
  int quick = 0;        // quick jobs since the last change
  int run = quick_run;  // quick jobs that give a seat back
  bool gave = false;    // whether the last change gave a seat back
  explicit seat_count(int workers_) : seats(workers_), workers(workers_) {}
  void after_job(std::chrono::nanoseconds working, std::chrono::nanoseconds waiting) {
    if (waiting > 2 * working + std::chrono::microseconds(20)) {
      seats = std::max(0, seats - 1);
      quick = 0;
      if (gave) run = std::min(longest_run, 2 * run);
      gave = false;
    } else if (++quick >= run) {
      seats = std::min(workers, seats + 1);
      quick = 0;
      if (gave) run = std::max(quick_run, run / 2);
      gave = true;
    }
  }
};

}  // namespace parallel_detail

}  // namespace orvel
