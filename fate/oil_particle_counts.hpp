// Quick looks over a spill's particle states, and a sum of equal speeds
// kept from call to call: the oil engines ask them at every piece of a
// step, mostly with the same answer.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "common/parallel.hpp"
#include "common/repeated_sum.hpp"

namespace orvel {

namespace particle_counts_detail {
// Whole blocks of a fixed length, which the compiler turns into vector
// compares; the rest one by one.
inline constexpr int32_t block = 256;
}  // namespace particle_counts_detail

// The number of the n states equal to `value`.
inline int64_t count_in_state(const int32_t* state, int32_t n, int32_t value) {
  using particle_counts_detail::block;
  int64_t count = 0;
  int32_t j = 0;
  for (; j + block <= n; j += block) {
    int32_t c = 0;
    for (int32_t i = 0; i < block; ++i) c += state[j + i] == value ? 1 : 0;
    count += c;
  }
  for (; j < n; ++j) count += state[j] == value ? 1 : 0;
  return count;
}

// count_in_state on the threads of the pool (a whole number: the same for
// any thread count).
inline int64_t count_in_state_on_threads(const int32_t* state, int32_t n, int32_t value) {
  std::atomic<int64_t> count{0};
  parallel_blocks(n, [&](int64_t, int64_t first, int64_t last) {
    count.fetch_add(count_in_state(state + first, static_cast<int32_t>(last - first), value),
                    std::memory_order_relaxed);
  });
  return count.load();
}

// Whether any of the n states equals `value`, looked at a block at a time.
inline bool any_in_state(const int32_t* state, int32_t n, int32_t value) {
  using particle_counts_detail::block;
  int32_t j = 0;
  for (; j + block <= n; j += block) {
    int32_t hit = 0;
    for (int32_t i = 0; i < block; ++i) hit |= state[j + i] == value ? 1 : 0;
    if (hit != 0) return true;
  }
  for (; j < n; ++j) {
    if (state[j] == value) return true;
  }
  return false;
}

// any_in_state on the threads of the pool: a spill of 10^6 particles none
// of which is in the state reads 4 MB of states, a tenth of a millisecond
// of one thread at every step.
inline bool any_in_state_on_threads(const int32_t* state, int32_t n, int32_t value) {
  if (!on_threads(n)) return any_in_state(state, n, value);
  return !parallel_all(n, [state, value](int64_t j) { return state[j] != value; });
}

// repeated_sum_single(c, n), kept for the last c and n asked: the mean wind
// over a slick's particles is asked at every piece of a step, and for a
// wind that one series gives every particle it is the same sum each time.
// One per call site (a thread's own).
class kept_repeated_sum {
 public:
  float operator()(double c, int64_t n) {
    if (!(known_ && n == n_ && std::memcmp(&c, &c_, sizeof c) == 0)) {
      sum_ = repeated_sum_single(c, n);
      c_ = c;
      n_ = n;
      known_ = true;
    }
    return sum_;
  }

 private:
  bool known_ = false;
  double c_ = 0.0;
  int64_t n_ = 0;
  float sum_ = 0.0f;
};

}  // namespace orvel
