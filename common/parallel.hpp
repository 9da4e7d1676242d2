// The per-particle loops on the threads of the pool (common/thread_pool.hpp).
// A loop over n items is cut into blocks of a fixed size, whatever the
// thread count, and the blocks are shared among the threads: a loop runs on
// no more threads than it has blocks, nor more than one thread for each
// items_per_thread items, so that a short loop runs on the calling thread
// alone.  Work that must not depend on the thread count (random draws,
// sums) is arranged by block: counts per block are added in block order,
// draws of a block start where those of the blocks before it end, and a sum
// in item order runs block after block as the blocks finish, one thread at
// a time (most often the one that has just finished the block).
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <type_traits>
#include <vector>

#include "common/thread_count.hpp"
#include "common/thread_pool.hpp"

namespace orvel {

namespace parallel_detail {

// A job of parallel_blocks: the loop body, and the exception of the first
// block that failed, thrown again once every block is done (an exception
// cannot leave a thread of the pool).
template <typename F, typename G>
struct job {
  F& f;
  G* then;
  int64_t n;
  int64_t blocks;
  int64_t size = parallel_block;  // items per block
  std::atomic<int64_t> first_failed;  // the lowest failed block, `blocks` while none
  std::mutex failing;
  std::exception_ptr failed;  // of block first_failed (under `failing`)
  std::exception_ptr tail_failed;
  bool tails_stopped = false;

  job(F& f_, G* then_, int64_t n_, int64_t blocks_) : f(f_), then(then_), n(n_), blocks(blocks_), first_failed(blocks_) {}

  static void block(void* c, int64_t b) {
    auto& jb = *static_cast<job*>(c);
    try {
      jb.f(b, b * jb.size, std::min(jb.n, (b + 1) * jb.size));
    } catch (...) {
      std::lock_guard<std::mutex> lock(jb.failing);
      if (b < jb.first_failed.load()) {
        jb.first_failed.store(b);
        jb.failed = std::current_exception();
      }
    }
  }
  // The tails stop at the first failed block or tail.  Block b is done when
  // its tail runs, so a failure of b is already recorded.
  static void tail(void* c, int64_t b) {
    auto& jb = *static_cast<job*>(c);
    if (jb.tails_stopped || jb.first_failed.load() <= b) {
      jb.tails_stopped = true;
      return;
    }
    try {
      (*jb.then)(b, b * jb.size, std::min(jb.n, (b + 1) * jb.size));
    } catch (...) {
      jb.tail_failed = std::current_exception();
      jb.tails_stopped = true;
    }
  }
  void rethrow() const {
    if (failed) std::rethrow_exception(failed);
    if (tail_failed) std::rethrow_exception(tail_failed);
  }
};

struct no_tail {
  void operator()(int64_t, int64_t, int64_t) const {}
};

}  // namespace parallel_detail

// f(block, first, last) for every block of 0 .. n - 1 (last exclusive), the
// blocks on the threads of the pool; with one thread or one block, in order
// on the calling thread.
template <typename F>
void parallel_blocks(int64_t n, F&& f) {
  const int64_t blocks = block_count(n);
  const int64_t size = block_size(n);
  if (!on_threads(n)) {
    for (int64_t b = 0; b < blocks; ++b) f(b, b * size, std::min(n, (b + 1) * size));
    return;
  }
  using job = parallel_detail::job<F, parallel_detail::no_tail>;
  job j(f, nullptr, n, blocks);
  j.size = size;
  run_blocks(blocks, &job::block, &j, nullptr, nullptr, threads_for(n));
  j.rethrow();
}

// The cut of a loop whose items are heavy (tens of microseconds of work
// for a few hundred of them, against a fraction of a microsecond for a
// pass's one look at a particle): smaller blocks, and a thread for fewer
// items, so that a loop over a few thousand such items is shared.  How a
// loop is cut never changes its results: sums run in item order, whatever
// the blocks.
struct loop_grain {
  int64_t block = 0;  // items per block; 0: those of any loop of n items (block_size)
  int64_t per_thread = items_per_thread;
  int64_t size(int64_t n) const { return block > 0 ? block : block_size(n); }
  int64_t blocks(int64_t n) const { return n > 0 ? (n + size(n) - 1) / size(n) : 0; }
  int64_t threads(int64_t n) const { return n > 0 ? (n + per_thread - 1) / per_thread : 0; }
  bool shared(int64_t n) const {
    return thread_count() > 1 && threads(n) > 1 && blocks(n) > 1 && !parallel_detail::within_unit;
  }
};

inline constexpr loop_grain heavy_items{256, 512};

// As parallel_blocks, and then(block, first, last) for every block in block
// order, one at a time (on any thread of the loop, each seeing what the ones
// before it wrote), block b's after f's and before then's of block b + 1.
// `then` may read and write what f wrote in its own block only, and must not
// rely on running on the calling thread.  With one thread or one block, f
// and then alternate block by block.  `light`: then is a few operations a
// block most of the time (see run_blocks).
template <typename F, typename G>
void parallel_blocks_ordered(int64_t n, F&& f, G&& then, bool light = false, const loop_grain& grain = {}) {
  const int64_t blocks = grain.blocks(n);
  const int64_t size = grain.size(n);
  if (!grain.shared(n)) {
    for (int64_t b = 0; b < blocks; ++b) {
      const int64_t first = b * size, last = std::min(n, (b + 1) * size);
      f(b, first, last);
      then(b, first, last);
    }
    return;
  }
  using job = parallel_detail::job<F, std::remove_reference_t<G>>;
  job j(f, &then, n, blocks);
  j.size = size;
  run_blocks(blocks, &job::block, &j, &job::tail, &j, grain.threads(n), light);
  j.rethrow();
}

// The threads that a loop over n items takes.
inline int64_t loop_threads(int64_t n) {
  return std::max<int64_t>(1, std::min<int64_t>(threads_for(n), thread_count()));
}

// Items per block of units: a block of parallel_units holds whole units of
// about this many items (a unit's chain is heavier than a loop's look at a
// particle: twice a loop's block).
inline constexpr int64_t unit_block = 4096;

// Items per thread of units whose work is heavy per item (a pulse's whole
// chain of weathering and fate, against a loop's one pass over the
// particles): a thread for each block of units, so that the threads come
// while a release is still building up.
inline constexpr int64_t heavy_items_per_thread = unit_block;

// The threads that parallel_units(units, size, f, per_thread) below takes:
// one for each block of units, at most one for each per_thread items.
inline int64_t unit_threads(int64_t units, int64_t size, int64_t per_thread = items_per_thread) {
  if (units < 1) return 1;
  const int64_t per_block = std::max<int64_t>(1, unit_block / std::max<int64_t>(1, size));
  const int64_t blocks = (units + per_block - 1) / per_block;
  const int64_t items = units * std::max<int64_t>(1, size);
  const int64_t wanted = (items + per_thread - 1) / per_thread;
  return std::max<int64_t>(1, std::min({blocks, wanted, static_cast<int64_t>(thread_count())}));
}

// f(u) for every unit u of 0 .. units - 1, where a unit is `size` items of
// work that must be done whole by one thread (a pulse of a release, with its
// own sums and random draws): the units are dealt to the threads in blocks
// of consecutive units of about unit_block items, each block's units in
// order on one thread, and any loop that f starts runs on that thread alone.
// A thread is taken for each per_thread items (heavy_items_per_thread for
// heavy units).  With one thread, or too few items to share, every unit
// runs in order on the calling thread.
template <typename F>
void parallel_units(int64_t units, int64_t size, F&& f, int64_t per_thread = items_per_thread) {
  if (units < 1) return;
  const int64_t per_block = std::max<int64_t>(1, unit_block / std::max<int64_t>(1, size));
  const int64_t blocks = (units + per_block - 1) / per_block;
  const int64_t threads = unit_threads(units, size, per_thread);
  if (threads < 2 || parallel_detail::within_unit) {
    for (int64_t u = 0; u < units; ++u) f(u);
    return;
  }
  auto block = [&](int64_t b, int64_t, int64_t) {
    const bool outer = parallel_detail::within_unit;
    parallel_detail::within_unit = true;
    try {
      for (int64_t u = b * per_block; u < std::min(units, (b + 1) * per_block); ++u) f(u);
    } catch (...) {
      parallel_detail::within_unit = outer;
      throw;
    }
    parallel_detail::within_unit = outer;
  };
  using job = parallel_detail::job<decltype(block), parallel_detail::no_tail>;
  job j(block, nullptr, blocks * parallel_block, blocks);
  run_blocks(blocks, &job::block, &j, nullptr, nullptr, threads);
  j.rethrow();
}

// Whether pred(j) holds for every j of 0 .. n - 1, looked at on the threads
// of the pool, a whole block at a time (no branch per item); blocks that
// start after a failure is seen are skipped.
template <typename P>
bool parallel_all(int64_t n, P&& pred) {
  std::atomic<bool> all{true};
  parallel_blocks(n, [&](int64_t, int64_t first, int64_t last) {
    if (!all.load(std::memory_order_relaxed)) return;
    bool ok = true;
    for (int64_t j = first; j < last; ++j) ok &= static_cast<bool>(pred(j));
    if (!ok) all.store(false, std::memory_order_relaxed);
  });
  return all.load();
}

// The number of j of 0 .. n - 1 for which pred(j) holds, counted on the
// threads of the pool (whole numbers: the same for any thread count).
template <typename P>
int64_t parallel_count(int64_t n, P&& pred) {
  std::atomic<int64_t> count{0};
  parallel_blocks(n, [&](int64_t, int64_t first, int64_t last) {
    int64_t c = 0;
    for (int64_t j = first; j < last; ++j) c += pred(j) ? 1 : 0;
    count.fetch_add(c, std::memory_order_relaxed);
  });
  return count.load();
}

// For every item j of 0 .. n - 1, t = term(j) on the threads of the pool and
// then add(j, t) in item order, one at a time: a sum (or any accumulation)
// that must not depend on the thread count, with the work of its terms
// shared.  term may also write what belongs to item j alone.  The terms
// wait in a buffer of the calling thread, kept from call to call.
template <typename T, typename Term, typename Add>
void in_item_order(int64_t n, Term&& term, Add&& add) {
  if (!on_threads(n)) {
    for (int64_t j = 0; j < n; ++j) add(j, term(j));
    return;
  }
  static thread_local std::vector<T> terms;
  if (static_cast<int64_t>(terms.size()) < n) terms.resize(static_cast<std::size_t>(n));
  T* t = terms.data();
  parallel_blocks_ordered(
      n,
      [&](int64_t, int64_t first, int64_t last) {
        for (int64_t j = first; j < last; ++j) t[j] = term(j);
      },
      [&](int64_t, int64_t first, int64_t last) {
        for (int64_t j = first; j < last; ++j) add(j, static_cast<const T&>(t[j]));
      });
}

// As in_item_order, for an accumulation to which most terms add nothing:
// the terms for which `nothing(t)` holds are left out, the others are added
// in item order.  The blocks keep their terms packed, so the additions, one
// at a time, read only the terms that count (a sum in double precision
// from +0 is the same with its +0 and -0 terms left out).
template <typename T, typename Term, typename Nothing, typename Add>
void in_item_order_sparse(int64_t n, Term&& term, Nothing&& nothing, Add&& add, const loop_grain& grain = {}) {
  if (!grain.shared(n)) {
    for (int64_t j = 0; j < n; ++j) {
      const T t = term(j);
      if (!nothing(t)) add(j, t);
    }
    return;
  }
  static thread_local std::vector<T> terms;
  static thread_local std::vector<int64_t> items;
  static thread_local std::vector<int64_t> kept;
  if (static_cast<int64_t>(terms.size()) < n) {
    terms.resize(static_cast<std::size_t>(n));
    items.resize(static_cast<std::size_t>(n));
  }
  const int64_t blocks = grain.blocks(n);
  if (static_cast<int64_t>(kept.size()) < blocks) kept.resize(static_cast<std::size_t>(blocks));
  T* t = terms.data();
  int64_t* at = items.data();
  int64_t* count = kept.data();
  parallel_blocks_ordered(
      n,
      [&](int64_t b, int64_t first, int64_t last) {
        int64_t k = first;
        for (int64_t j = first; j < last; ++j) {
          const T v = term(j);
          if (nothing(v)) continue;
          t[k] = v;
          at[k] = j;
          ++k;
        }
        count[b] = k - first;
      },
      [&](int64_t b, int64_t first, int64_t) {
        for (int64_t k = first; k < first + count[b]; ++k) add(at[k], static_cast<const T&>(t[k]));
      },
      false, grain);
}

}  // namespace orvel
