// The quick looks over particle states and the kept sum of equal speeds,
// against the plain loops and the sum they stand for.
#include "fate/oil_particle_counts.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "common/repeated_sum.hpp"
#include "common/thread_count.hpp"
#include "common/thread_pool.hpp"

namespace orvel {
namespace {

TEST(OilParticleCounts, CountAndLookAgreeWithThePlainLoopAcrossTheBlocks) {
  // Lengths about the block of 256 and past two of them, the state sought
  // nowhere, first, last, at a block's edges, everywhere.
  for (const int32_t n : {0, 1, 255, 256, 257, 511, 512, 513, 1000}) {
    const std::vector<std::vector<int32_t>> marks = {
        {}, {0}, {n - 1}, {255}, {256}, {0, 255, 256, 511, 512, n - 1}, {n / 2, n / 3}};
    for (const auto& at : marks) {
      std::vector<int32_t> state(static_cast<std::size_t>(n), 5);
      for (const int32_t j : at) {
        if (j >= 0 && j < n) state[static_cast<std::size_t>(j)] = 1;
      }
      int64_t want = 0;
      for (const int32_t s : state) want += s == 1 ? 1 : 0;
      EXPECT_EQ(count_in_state(state.data(), n, 1), want) << n;
      EXPECT_EQ(any_in_state(state.data(), n, 1), want > 0) << n;
      EXPECT_EQ(any_in_state_on_threads(state.data(), n, 1), want > 0) << n;
      EXPECT_EQ(count_in_state(state.data(), n, 5), n - want) << n;
    }
    std::vector<int32_t> all(static_cast<std::size_t>(n), 1);
    EXPECT_EQ(count_in_state(all.data(), n, 1), n);
    EXPECT_EQ(any_in_state(all.data(), n, 0), false);
  }
}

// On the threads: a spill long enough to share, the state sought nowhere,
// in the first or last particle alone, at a block's edge, everywhere.
TEST(OilParticleCounts, TheLookOnTheThreadsAgreesWithThePlainLoop) {
  const auto n = static_cast<int32_t>(3 * items_per_thread + 5);
  for (const int threads : {1, 3, 8}) {
    set_thread_count(threads);
    const std::vector<std::vector<int32_t>> marks = {{}, {0}, {n - 1}, {static_cast<int32_t>(block_size(n))}};
    for (const auto& at : marks) {
      std::vector<int32_t> state(static_cast<std::size_t>(n), 1);
      for (const int32_t j : at) state[static_cast<std::size_t>(j)] = 5;
      EXPECT_EQ(any_in_state_on_threads(state.data(), n, 5), !at.empty()) << threads << " threads";
    }
    std::vector<int32_t> all(static_cast<std::size_t>(n), 5);
    EXPECT_TRUE(any_in_state_on_threads(all.data(), n, 5));
  }
  set_thread_count(0);
}

TEST(OilParticleCounts, TheKeptSumIsTheSumForEverySpeedAndCountAsked) {
  // Asked in turn with speeds and counts that repeat, change one at a
  // time, differ only in a zero's sign or are not numbers: each answer is
  // the sum of that many additions in single precision.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct ask {
    double c;
    int64_t n;
  };
  const std::vector<ask> asks = {{8.0, 3},  {8.0, 3},   {8.0, 4}, {7.9, 4},    {7.9, 4},  {0.1, 100000},
                                 {0.1, 99999}, {0.0, 5}, {-0.0, 5}, {nan, 2},   {nan, 2},  {8.0, 3}, {8.0, 0}};
  kept_repeated_sum kept;
  for (const auto& a : asks) {
    float want = 0.0f;
    for (int64_t k = 0; k < a.n; ++k) want = static_cast<float>(static_cast<double>(want) + a.c);
    const float got = kept(a.c, a.n);
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << a.n;
    } else {
      EXPECT_EQ(got, want) << a.c << " x " << a.n;
      EXPECT_EQ(std::signbit(got), std::signbit(want)) << a.c << " x " << a.n;
    }
  }
}

}  // namespace
}  // namespace orvel
