#include "common/thread_pool.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#if defined(ORVEL_POOL_TRACE)
#include <dlfcn.h>
#include <sched.h>

#include <cstdio>
#endif

namespace orvel {
namespace {

#if defined(ORVEL_POOL_TRACE)
// A trace of where the blocks ran, for the timing programs (built with
// -DORVEL_POOL_TRACE, never in the model as shipped): per loop (the code
// address of its body), the blocks run on another thread or core than the
// last block of the same index (in any loop: the items a thread reads were
// last written there), the blocks taken from another thread's share, and
// the tails run on another thread than their block.  Printed on standard
// error at the end of the run, one line a loop, the addresses relative to
// the binary's load address (addr2line -C -f -e BINARY names them).
namespace trace {
inline thread_local int self = 0;
struct runner {
  int thread = -1, cpu = -1, tail = -1;
  int64_t start_ns = 0, ns = 0;  // from the post to the block's start; the block's own time
};
struct site {
  int64_t jobs = 0, blocks = 0, other_thread = 0, other_cpu = 0, not_own = 0, tails = 0, tail_other = 0;
  int64_t ranges = 0;
  int64_t wall_ns = 0;  // from the post to the return
  int64_t by_poster = 0;  // blocks run by the posting thread
  int64_t poster_ns = 0, worker_ns = 0;  // time in blocks, by the posting thread and the workers
  int64_t first_worker_start_ns = 0;  // summed over jobs: the post to the first block a worker starts
};
struct log {
  std::vector<runner> ran, last;
  std::vector<std::pair<void*, site>> sites;
  ~log() {
    for (auto& [call, t] : sites) {
      Dl_info info{};
      const auto base = dladdr(call, &info) != 0 ? reinterpret_cast<uintptr_t>(info.dli_fbase) : 0;
      std::fprintf(stderr,
                   "pool-trace 0x%jx jobs %jd blocks %jd threads %.2f other-thread %jd other-cpu %jd not-own %jd tails "
                   "%jd tail-other-thread %jd wall-ms %.1f by-poster %jd poster-block-us %.1f worker-block-us %.1f first-worker-us %.1f\n",
                   static_cast<uintmax_t>(reinterpret_cast<uintptr_t>(call) - base), static_cast<intmax_t>(t.jobs),
                   static_cast<intmax_t>(t.blocks), t.jobs > 0 ? static_cast<double>(t.ranges) / t.jobs : 0.0,
                   static_cast<intmax_t>(t.other_thread), static_cast<intmax_t>(t.other_cpu),
                   static_cast<intmax_t>(t.not_own), static_cast<intmax_t>(t.tails), static_cast<intmax_t>(t.tail_other), 1e-6 * static_cast<double>(t.wall_ns),
                   static_cast<intmax_t>(t.by_poster), t.by_poster ? 1e-3 * t.poster_ns / t.by_poster : 0.0,
                   t.blocks > t.by_poster ? 1e-3 * t.worker_ns / (t.blocks - t.by_poster) : 0.0,
                   t.jobs ? 1e-3 * t.first_worker_start_ns / t.jobs : 0.0);
    }
  }
  void start(int64_t blocks) {
    if (static_cast<int64_t>(ran.size()) < blocks) ran.resize(static_cast<std::size_t>(blocks));
    if (static_cast<int64_t>(last.size()) < blocks) last.resize(static_cast<std::size_t>(blocks));
    for (int64_t b = 0; b < blocks; ++b) ran[b] = runner{};
  }
  // The posting thread, once every block and tail of the job is done.
  void end(void* call, int64_t blocks, int64_t ranges, int64_t wall_ns) {
    site* t = nullptr;
    for (auto& [c, st] : sites) t = c == call ? &st : t;
    if (!t) t = &sites.emplace_back(call, site{}).second;
    ++t->jobs;
    t->wall_ns += wall_ns;
    t->ranges += ranges;
    int64_t first_worker = wall_ns;
    for (int64_t b = 0; b < blocks; ++b) {
      if (ran[b].thread != 0) first_worker = std::min(first_worker, ran[b].start_ns);
    }
    t->first_worker_start_ns += first_worker;
    for (int64_t b = 0; b < blocks; ++b) {
      const runner& r = ran[b];
      ++t->blocks;
      if (last[b].thread >= 0 && last[b].thread != r.thread) ++t->other_thread;
      if (last[b].cpu >= 0 && last[b].cpu != r.cpu) ++t->other_cpu;
      if (r.thread != b % ranges) ++t->not_own;
      if (r.thread == 0) ++t->by_poster;
      (r.thread == 0 ? t->poster_ns : t->worker_ns) += r.ns;
      if (r.tail >= 0) {
        ++t->tails;
        if (r.tail != r.thread) ++t->tail_other;
      }
      last[b] = runner{r.thread, r.cpu, -1};
    }
  }
};
log the_log;
}  // namespace trace
#endif

// A short pause of a spinning thread.
inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// Pauses the posting thread spins for blocks still running on other threads
// before it yields its core between checks.
constexpr int spin_pauses = 2000;

// Time a worker waits for the next job before it sleeps.  It must cover the
// serial work between the loops of a step (tens to hundreds of
// microseconds): a worker that has gone to sleep takes about as long again
// to wake on some machines (virtual ones most), and a loop that starts
// without its workers runs on the posting thread alone.  Timed by the clock,
// not by a count of pauses, whose length differs tenfold between processors.
constexpr std::chrono::microseconds worker_spin{500};
// Of that time, the first part is spun outright; after it the worker gives
// its core to any other thread that wants it between its looks at the
// job (sched_yield: nearly free when no other thread wants the core).
constexpr std::chrono::microseconds worker_pure_spin{50};
// A yield that returns this late has let another thread run on the core:
// the machine has more work than cores, and the worker sleeps at once
// rather than take the core back only to spin on it.
constexpr std::chrono::microseconds yield_given_away{40};

// Workers that wait for a job (spinning a little, then asleep), take its
// blocks one by one, and wait again.  The posting thread takes blocks too,
// and returns when every block and every tail is done.  The tails run in
// block order as the blocks finish, on whichever thread of the job holds
// the baton (run_tails).
//
// A job of b blocks for at most t threads has n = min(b, t, workers + 1,
// seats offered + 1) shares of blocks (the seats offered are fewer while
// the machine is busy, see seat_count), one for the posting thread and one
// for each of the first n - 1 workers: thread k owns share k in every job
// with the same shares, so that it works on the same items from one loop
// to the next.  The job has a seat for each owner but the posting thread;
// only an owner takes a seat (a worker without a share sits the job out),
// and the posting thread wakes only sleeping owners, as many as there are
// seats that the owners awake will not take.  A share whose owner does not
// come is run by the threads that did.
// Seats and blocks are claimed with the job's generation, so that a
// worker still looking at a finished job can never take a seat or a block
// of the next: the posting thread need not wait for the workers to leave a
// job.
class pool {
 public:
  explicit pool(int workers)
      : ranges_(std::make_unique<range[]>(workers + 1)),
        sleepers_(std::make_unique<sleeper[]>(workers + 1)),
        offered_(workers),
        asked_(workers) {
    // A machine that gives the run fewer threads than asked for (a limit on
    // memory or on processes): the run goes on with those that started,
    // which give the same results.
    try {
      for (int i = 0; i < workers; ++i) threads_.emplace_back([this, i] { work(i + 1); });
    } catch (const std::system_error& e) {
      offered_ = parallel_detail::seat_count(static_cast<int>(threads_.size()));
      std::cerr << "orvel: warning: only " << threads_.size() + 1 << " of the " << workers + 1
                << " threads asked for could be started (" << e.code().message() << "): the run goes on with "
                << threads_.size() + 1 << ", with the same results\n";
    }
  }
  ~pool() {
    stopping_.store(true, std::memory_order_seq_cst);
    for (std::size_t k = 1; k <= threads_.size(); ++k) wake(static_cast<int64_t>(k));
    for (auto& t : threads_) t.join();
  }
  int workers() const { return static_cast<int>(threads_.size()); }
  // The workers asked for when the pool was made.
  int asked() const { return asked_; }

  void run(int64_t blocks, void (*call)(void*, int64_t), void* context, void (*tail)(void*, int64_t),
           void* tail_context, int64_t threads, bool light) {
#if defined(ORVEL_POOL_TRACE)
    trace::the_log.start(blocks);
    const auto posted_at = clock::now();
    posted_at_ = posted_at;
#endif
    if (capacity_ < blocks) {
      // The flags of earlier jobs stay allocated: a thread that has just
      // run the last tail of a job may still look at them.
      flag_arrays_.push_back(std::make_unique<std::atomic<uint8_t>[]>(static_cast<std::size_t>(blocks)));
      finished_.store(flag_arrays_.back().get(), std::memory_order_release);
      capacity_ = blocks;
    }
    std::atomic<uint8_t>* finished = finished_.load(std::memory_order_relaxed);
    for (int64_t b = 0; b < blocks; ++b) finished[b].store(0, std::memory_order_relaxed);
    done_.store(0, std::memory_order_relaxed);
    const int64_t shares = std::min<int64_t>({blocks, threads, workers() + 1, offered_.seats + 1});
    const int64_t seats = shares - 1;
    const job j{call, context, tail, tail_context, blocks, shares, (posted_.generation + 1) & generation_mask, light};
    posted_ = j;
    tails_.store(j.generation << index_bits, std::memory_order_relaxed);
    // The blocks are dealt out to the threads of the job like cards: thread
    // k (0 the posting one) takes blocks k, k + n, k + 2n ... first, the
    // same blocks in every loop of the same size, so that what one loop
    // writes the next reads from the same core's cache, while the blocks
    // still finish roughly in order for the tails.
    for (int64_t r = 0; r < j.ranges; ++r) {
      const auto count = static_cast<uint64_t>((blocks - r + j.ranges - 1) / j.ranges);
      ranges_[r].end.store((j.generation << index_bits) | count, std::memory_order_relaxed);
      ranges_[r].next.store(j.generation << index_bits, std::memory_order_release);
    }
    seats_.store((j.generation << index_bits) | static_cast<uint64_t>(seats), std::memory_order_release);
    publish(j);
    // Owners awake see the job by themselves; sleeping owners are woken,
    // first shares first, for the seats that the owners awake will not
    // take.  A worker marks itself asleep before it looks at the generation
    // for the last time, so that either it sees this job or this thread
    // sees it asleep.
    generation_.store(j.generation, std::memory_order_seq_cst);
    int64_t to_wake = seats;
    for (int64_t k = 1; k < shares; ++k) {
      if (sleepers_[k].asleep.load(std::memory_order_seq_cst) == 0) --to_wake;
    }
    for (int64_t k = 1; k < shares && to_wake > 0; ++k) {
      if (sleepers_[k].asleep.load(std::memory_order_seq_cst) != 0) {
        wake(k);
        --to_wake;
      }
    }
    int idle = 0;
    const auto start = clock::now();
    clock::time_point waiting{};  // when this thread found no block left to take
    bool waited = false;
    for (;;) {
      if (run_one(j, 0)) {
        idle = 0;
        continue;
      }
      if (tail) run_tails(j);
      if (done_.load(std::memory_order_acquire) == blocks && (!tail || tails_done(j))) {
#if defined(ORVEL_POOL_TRACE)
        trace::the_log.end(reinterpret_cast<void*>(call), blocks, j.ranges,
                           std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - posted_at).count());
#endif
        if (waited) offered_.after_job(waiting - start, held_up(j, waiting));
        else offered_.after_job(clock::now() - start, clock::duration::zero());
        return;
      }
      // Blocks still running on other threads.
      if (!waited) {
        waited = true;
        waiting = clock::now();
      }
      if (++idle < spin_pauses) {
        relax();
      } else {
        std::this_thread::yield();
      }
    }
  }

 private:
  using clock = std::chrono::steady_clock;

  static constexpr int index_bits = 40;
  static constexpr uint64_t index_mask = (uint64_t{1} << index_bits) - 1;
  static constexpr uint64_t generation_mask = (uint64_t{1} << (64 - index_bits)) - 1;

  struct job {
    void (*call)(void*, int64_t) = nullptr;
    void* context = nullptr;
    void (*tail)(void*, int64_t) = nullptr;
    void* tail_context = nullptr;
    int64_t blocks = 0;
    int64_t ranges = 1;  // threads the job takes at most, one share of its blocks each
    uint64_t generation = 0;
    bool light_tails = false;  // tails too short to hold the loop up
  };

  // Wakes worker k if it sleeps.
  void wake(int64_t k) {
    std::atomic<uint32_t>& asleep = sleepers_[k].asleep;
    if (asleep.exchange(0, std::memory_order_seq_cst) == 0) return;
    // Through the mutex: a worker between its look at the word and its
    // wait holds it, so the notification cannot fall between the two.
    { std::lock_guard<std::mutex> lock(sleepers_[k].mutex); }
    sleepers_[k].woken.notify_one();
  }

  // Takes a seat at job j for worker self, the owner of share self; false
  // when it owns none, none is left or a later job has been posted.
  bool take_seat(const job& j, int self) {
    if (self >= j.ranges) return false;
    uint64_t s = seats_.load(std::memory_order_acquire);
    for (;;) {
      if ((s >> index_bits) != j.generation || (s & index_mask) == 0) return false;
      if (seats_.compare_exchange_weak(s, s - 1, std::memory_order_acq_rel)) return true;
    }
  }

  // How long the other threads of job j kept this thread waiting for their
  // blocks from `waiting` on: until the moment the job's last block was
  // done, not until this thread saw it.  A posting thread that lost its own
  // core for a moment (to a worker just woken on it, most often) has not
  // been kept waiting by the workers, and takes no seat away for it; nor
  // does a wait for the tails, which run one at a time whatever the seats.
  clock::duration held_up(const job& j, clock::time_point waiting) const {
    const auto now = clock::now();
    if (completed_generation_.load(std::memory_order_acquire) != j.generation) return now - waiting;
    const clock::time_point completed{clock::duration(completed_at_.load(std::memory_order_relaxed))};
    return std::max(clock::duration::zero(), std::min(now, completed) - waiting);
  }
  // Records that the last block of job j has just been done.
  void complete(const job& j) {
    completed_at_.store(clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    completed_generation_.store(j.generation, std::memory_order_release);
  }

  // Claims the next block of thread r's share of job j; false when the
  // share is used up or a later job has been posted.
  bool claim(const job& j, int64_t r, int64_t& b) {
    range& q = ranges_[r];
    uint64_t t = q.next.load(std::memory_order_acquire);
    for (;;) {
      if ((t >> index_bits) != j.generation) return false;
      const uint64_t e = q.end.load(std::memory_order_relaxed);
      if ((e >> index_bits) != j.generation || (t & index_mask) >= (e & index_mask)) return false;
      if (q.next.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel)) {
        b = r + static_cast<int64_t>(t & index_mask) * j.ranges;
        return true;
      }
    }
  }

  // For a job with tails: claims the earliest block not yet taken when it
  // lies more than a round of the shares before the next block of share
  // `own` (or that share is used up); false otherwise.  The tails run in
  // block order, so one share left behind (its thread late to the job, or
  // busy running the tails, which most often fall to one thread) would
  // hold up every tail after it until the end of the loop; taken by the
  // threads ahead, its blocks finish in about the order the tails need.
  bool claim_behind(const job& j, int64_t own, int64_t& b) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      int64_t earliest = j.blocks, own_next = j.blocks, at = -1;
      uint64_t word = 0;
      for (int64_t r = 0; r < j.ranges; ++r) {
        const range& q = ranges_[r];
        const uint64_t t = q.next.load(std::memory_order_acquire);
        const uint64_t e = q.end.load(std::memory_order_relaxed);
        if ((t >> index_bits) != j.generation || (e >> index_bits) != j.generation) continue;
        if ((t & index_mask) >= (e & index_mask)) continue;
        const int64_t next = r + static_cast<int64_t>(t & index_mask) * j.ranges;
        if (r == own) own_next = next;
        if (next < earliest) {
          earliest = next;
          at = r;
          word = t;
        }
      }
      if (at < 0 || at == own || own_next <= earliest + j.ranges) return false;
      if (ranges_[at].next.compare_exchange_strong(word, word + 1, std::memory_order_acq_rel)) {
        b = earliest;
        return true;
      }
    }
    return false;
  }

  // Claims a block of job j, from thread self's own share first and then
  // from the others', and runs it; false when none is left or a later job
  // has been posted.
  bool run_one(const job& j, int self) {
    int64_t b = 0;
    bool found = j.tail != nullptr && !j.light_tails && claim_behind(j, self % j.ranges, b);
    for (int64_t k = 0; k < j.ranges && !found; ++k) found = claim(j, (self + k) % j.ranges, b);
    if (!found) return false;
    finish(j, b);
    return true;
  }

  // Runs block b of job j and marks it done, then the tails that are due.
  void finish(const job& j, int64_t b) {
#if defined(ORVEL_POOL_TRACE)
    const auto block_start = clock::now();
#endif
    j.call(j.context, b);
#if defined(ORVEL_POOL_TRACE)
    trace::the_log.ran[static_cast<std::size_t>(b)].start_ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(block_start - posted_at_).count();
    trace::the_log.ran[static_cast<std::size_t>(b)].ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(clock::now() - block_start).count();
    trace::the_log.ran[static_cast<std::size_t>(b)].thread = trace::self;
    trace::the_log.ran[static_cast<std::size_t>(b)].cpu = sched_getcpu();
#endif
    finished_.load(std::memory_order_acquire)[b].store(1, std::memory_order_seq_cst);
    const bool last = done_.fetch_add(1, std::memory_order_acq_rel) + 1 == j.blocks;
    if (last) complete(j);
    if (j.tail) run_tails(j);
  }

  // The tails of job j run in block order, each once its block is done, on
  // whichever thread holds the baton: the tails word (generation, next tail,
  // busy bit) is taken with the next tail's block done, and given back with
  // the tail after it.  Most often the thread that has just finished a
  // block runs its tail, with the block's items still in its cache.  A
  // thread that finds the baton taken leaves: the holder looks at the next
  // block again after giving the baton back (both sides in sequentially
  // consistent order), so no tail is left waiting.
  void run_tails(const job& j) {
    const uint64_t tag = j.generation << index_bits;
    for (;;) {
      uint64_t w = tails_.load(std::memory_order_seq_cst);
      if ((w & ~index_mask) != tag || (w & 1) != 0) return;
      const auto t = static_cast<int64_t>((w & index_mask) >> 1);
      if (t >= j.blocks || !finished_.load(std::memory_order_acquire)[t].load(std::memory_order_seq_cst)) return;
      if (!tails_.compare_exchange_strong(w, w | 1, std::memory_order_seq_cst)) continue;
      j.tail(j.tail_context, t);
#if defined(ORVEL_POOL_TRACE)
      trace::the_log.ran[static_cast<std::size_t>(t)].tail = trace::self;
#endif
      tails_.store(tag | (static_cast<uint64_t>(t + 1) << 1), std::memory_order_seq_cst);
    }
  }
  bool tails_done(const job& j) const {
    return tails_.load(std::memory_order_acquire) == ((j.generation << index_bits) | (static_cast<uint64_t>(j.blocks) << 1));
  }

  void work(int self) {
#if defined(ORVEL_POOL_TRACE)
    trace::self = self;
#endif
    uint64_t seen = 0;
    std::atomic<uint32_t>& asleep = sleepers_[self].asleep;
    for (;;) {
      wait_for_job(seen);
      if (generation_.load(std::memory_order_seq_cst) == seen && !stopping_.load(std::memory_order_seq_cst)) {
        // Asleep until a job that wants this thread wakes it (jobs posted
        // meanwhile without a share for it, or with its seat given to
        // another owner, leave it asleep).
        asleep.store(1, std::memory_order_seq_cst);
        if (generation_.load(std::memory_order_seq_cst) == seen && !stopping_.load(std::memory_order_seq_cst)) {
          std::unique_lock<std::mutex> lock(sleepers_[self].mutex);
          sleepers_[self].woken.wait(lock, [&] { return asleep.load(std::memory_order_acquire) == 0; });
        } else {
          asleep.store(0, std::memory_order_seq_cst);
        }
      }
      if (stopping_.load(std::memory_order_acquire)) return;
      const job j = latest();
      if (j.generation == seen) continue;
      seen = j.generation;
      if (!take_seat(j, self)) continue;
      while (run_one(j, self)) {
      }
    }
  }

  // Spins for a job after `seen` (or the pool's end): outright for a short
  // while, then yielding the core between looks, and returns once half a
  // millisecond has passed or a yield has let other work run.
  void wait_for_job(uint64_t seen) const {
    const auto start = clock::now();
    for (int i = 1; generation_.load(std::memory_order_acquire) == seen && !stopping_.load(std::memory_order_relaxed);
         ++i) {
      relax();
      if (i % 64 != 0) continue;
      const auto now = clock::now();
      if (now - start >= worker_spin) return;
      if (now - start < worker_pure_spin) continue;
      std::this_thread::yield();
      if (clock::now() - now >= yield_given_away) return;
    }
  }

  // The job is published under a sequence count, odd while it is being
  // written, so that a worker reads it whole without a lock: the posting
  // thread never waits for the workers, nor they for each other.
  void publish(const job& j) {
    const uint64_t s = sequence_.load(std::memory_order_relaxed);
    sequence_.store(s + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    call_.store(j.call, std::memory_order_relaxed);
    context_.store(j.context, std::memory_order_relaxed);
    tail_.store(j.tail, std::memory_order_relaxed);
    tail_context_.store(j.tail_context, std::memory_order_relaxed);
    blocks_.store(j.blocks, std::memory_order_relaxed);
    job_ranges_.store(j.ranges, std::memory_order_relaxed);
    job_generation_.store(j.generation, std::memory_order_relaxed);
    light_tails_.store(j.light_tails, std::memory_order_relaxed);
    sequence_.store(s + 2, std::memory_order_release);
  }
  // The last job published, read whole.
  job latest() const {
    for (;;) {
      const uint64_t s = sequence_.load(std::memory_order_acquire);
      if ((s & 1) == 0) {
        job j;
        j.call = call_.load(std::memory_order_relaxed);
        j.context = context_.load(std::memory_order_relaxed);
        j.tail = tail_.load(std::memory_order_relaxed);
        j.tail_context = tail_context_.load(std::memory_order_relaxed);
        j.blocks = blocks_.load(std::memory_order_relaxed);
        j.ranges = job_ranges_.load(std::memory_order_relaxed);
        j.generation = job_generation_.load(std::memory_order_relaxed);
        j.light_tails = light_tails_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == s) return j;
      }
      relax();
    }
  }

  // The blocks of one thread's share of a job: the end word is written
  // before the next word, each tagged with the job's generation.
  struct alignas(64) range {
    std::atomic<uint64_t> next{0};  // generation, blocks of the share taken so far
    std::atomic<uint64_t> end{0};   // generation, blocks in the share
  };

  std::vector<std::thread> threads_;
  job posted_;  // the last job posted (posting thread only)
#if defined(ORVEL_POOL_TRACE)
  clock::time_point posted_at_{};
#endif
  std::atomic<std::atomic<uint8_t>*> finished_{nullptr};  // (block) 1 once done
  std::vector<std::unique_ptr<std::atomic<uint8_t>[]>> flag_arrays_;  // every array finished_ has held
  int64_t capacity_ = 0;
  // A worker's word that it sleeps (1) until a job wakes it, and its wait.
  struct alignas(64) sleeper {
    std::atomic<uint32_t> asleep{0};
    std::mutex mutex;
    std::condition_variable woken;
  };
  std::unique_ptr<range[]> ranges_;  // (thread) its share of the job: 0 the posting thread, k worker k
  std::unique_ptr<sleeper[]> sleepers_;  // (worker) 1 .. workers
  // Each of the atomics the threads write on its own cache line.
  alignas(64) std::atomic<uint64_t> seats_{0};     // generation, seats left for workers
  alignas(64) std::atomic<uint64_t> generation_{0};  // of the last job, for the spinning workers
  alignas(64) std::atomic<int64_t> done_{0};
  // When the last block of the latest job to have all its blocks done was
  // done, and that job's generation.
  alignas(64) std::atomic<clock::rep> completed_at_{0};
  std::atomic<uint64_t> completed_generation_{0};
  alignas(64) std::atomic<uint64_t> tails_{0};  // generation, next tail (shifted by one), busy bit
  // The last job posted, written by publish and read by latest.
  alignas(64) std::atomic<uint64_t> sequence_{0};
  std::atomic<void (*)(void*, int64_t)> call_{nullptr};
  std::atomic<void*> context_{nullptr};
  std::atomic<void (*)(void*, int64_t)> tail_{nullptr};
  std::atomic<void*> tail_context_{nullptr};
  std::atomic<int64_t> blocks_{0};
  std::atomic<int64_t> job_ranges_{1};
  std::atomic<uint64_t> job_generation_{0};
  std::atomic<bool> light_tails_{false};
  parallel_detail::seat_count offered_;  // seats a job offers at most (posting thread only)
  int asked_;
  std::atomic<bool> stopping_{false};
};

std::unique_ptr<pool> the_pool;

}  // namespace

void run_blocks(int64_t blocks, void (*call)(void*, int64_t), void* context, void (*tail)(void*, int64_t),
                void* tail_context, int64_t threads, bool light) {
  const int workers = thread_count() - 1;
  if (workers < 1 || blocks <= 1 || threads <= 1) {
    for (int64_t b = 0; b < blocks; ++b) {
      call(context, b);
      if (tail) tail(tail_context, b);
    }
    return;
  }
  if (!the_pool || the_pool->asked() != workers) {
    the_pool.reset();
    the_pool = std::make_unique<pool>(workers);
  }
  the_pool->run(blocks, call, context, tail, tail_context, threads, light);
}

}  // namespace orvel
