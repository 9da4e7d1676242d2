// The block-at-once sum in item order against the loop it stands for,
// bit for bit: terms that tie at the running sum's binade, running sums
// that cross binades or zero, sums at the edges of a binade, non-finite
// terms, and expectations of the running sum that are right, close, wrong
// or unusable (a wrong one may cost time, never a bit).
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/ordered_sum.hpp"

namespace orvel {
namespace {

double loop_sum(const std::vector<double>& x) {
  double s = 0.0;
  for (const double v : x) s += v;
  return s;
}

// The running sum of the loop before each block of `block` terms.
std::vector<double> sums_before_blocks(const std::vector<double>& x, int64_t block) {
  std::vector<double> before;
  double s = 0.0;
  for (int64_t j = 0; j < static_cast<int64_t>(x.size()); ++j) {
    if (j % block == 0) before.push_back(s);
    s += x[static_cast<std::size_t>(j)];
  }
  return before;
}

// The blocks' parts for the expectations that `expect` gives from the
// loop's running sum before each block, then added in order; also counts
// the blocks added at once.
double blocked_sum(const std::vector<double>& x, int64_t block, const std::function<double(double)>& expect,
                   int64_t* at_once = nullptr) {
  const auto n = static_cast<int64_t>(x.size());
  const std::vector<double> before = sums_before_blocks(x, block);
  std::vector<ordered_sum::block_part> parts;
  for (int64_t b = 0; b * block < n; ++b) {
    parts.push_back(ordered_sum::prepare(x.data(), b * block, std::min(n, (b + 1) * block),
                                         expect(before[static_cast<std::size_t>(b)])));
  }
  double s = 0.0;
  int64_t fast = 0;
  std::vector<double> poisoned(x);
  for (int64_t b = 0; b * block < n; ++b) {
    const auto& p = parts[static_cast<std::size_t>(b)];
    const int64_t first = b * block, last = std::min(n, (b + 1) * block);
    // A block added at once leaves its terms unread: NaNs put in their
    // place show through the long way only.
    for (int64_t j = first; j < last; ++j) poisoned[static_cast<std::size_t>(j)] = std::nan("");
    const double quick = ordered_sum::add(s, p, poisoned.data(), first, last);
    for (int64_t j = first; j < last; ++j) poisoned[static_cast<std::size_t>(j)] = x[static_cast<std::size_t>(j)];
    const double next = ordered_sum::add(s, p, x.data(), first, last);
    if (!std::isnan(quick)) ++fast;
    s = next;
  }
  if (at_once) *at_once = fast;
  return s;
}

struct terms_case {
  std::string name;
  std::function<std::vector<double>()> make;
  // Some block is added at once when the expectation is the running sum
  // itself (the fast way is taken where it should be).
  bool some_at_once;
};

std::vector<double> random_terms(int64_t n, double low, double high, uint64_t seed) {
  std::mt19937_64 g(seed);
  std::uniform_real_distribution<double> d(low, high);
  std::vector<double> x(static_cast<std::size_t>(n));
  for (auto& v : x) v = d(g);
  return x;
}

std::vector<terms_case> cases() {
  return {
      // Longitudes and latitudes of a spill, full mantissas.
      {"latitudes", [] { return random_terms(100000, 43.0, 43.2, 1); }, true},
      {"western longitudes", [] { return random_terms(100000, -9.2, -8.8, 2); }, true},
      // A spill across the prime meridian: the running sum wanders about
      // zero and through many binades.
      {"across zero", [] { return random_terms(60000, -0.05, 0.049, 3); }, false},
      // Depths, mostly zero at the surface, some in the column.
      {"depths",
       [] {
         auto x = random_terms(50000, 0.0, 30.0, 4);
         for (std::size_t j = 0; j < x.size(); j += 3) x[j] = 0.0;
         for (std::size_t j = 1; j < x.size(); j += 7) x[j] = -0.0;
         return x;
       },
       true},
      // Ties: from a running sum of 2^30 the last place is 2^-22, and
      // 1 + 2^-23 lies half way; round-half-even then looks at the sum.
      {"ties at the binade",
       [] {
         std::vector<double> x(40000, 1.0);
         x[0] = 0x1p30;
         std::mt19937_64 g(5);
         for (std::size_t j = 1; j < x.size(); ++j) x[j] = (g() & 1) ? 1.0 + 0x1p-23 : 1.0;
         return x;
       },
       false},
      // One tie in a block of ordinary terms.
      {"one tie",
       [] {
         std::vector<double> x(20000, 1.0);
         x[0] = 0x1p30;
         x[12345] = 1.0 + 0x1p-23;
         x[12346] = 0x1p-23;
         return x;
       },
       true},
      // A running sum one last place above the bottom of its binade: from
      // 2^30 + q a term of -1.4 q gives a sum on the binade below's finer
      // grid (2^30 - q/2), not 2^30.
      {"bottom edge of a binade",
       [] {
         std::vector<double> x(12288, 0.0);
         x[0] = 0x1p30 + 0x1p-22;
         x[4096] = -1.4 * 0x1p-22;
         return x;
       },
       true},
      // A term of more than 2^51 last places: from 2^52 + 2^51 + 8 (last
      // place 1) a term of -(2^51 + 1.5) ties at 2^52 + 6.5 and goes to
      // 2^52 + 6.
      {"a term beyond 2^51 last places",
       [] {
         std::vector<double> x(12288, 0.0);
         x[0] = 0x1p52 + 0x1p51 + 8.0;
         x[4096] = -(0x1p51 + 1.5);
         return x;
       },
       true},
      // A sum that doubles within a block and climbs through binades.
      {"crossing binades",
       [] {
         std::vector<double> x(30000);
         for (std::size_t j = 0; j < x.size(); ++j) x[j] = std::ldexp(1.0 + 0.3 * std::sin(double(j)), int(j / 2000));
         return x;
       },
       true},
      // Terms of every magnitude, many far beyond or below the sum's.
      {"every magnitude",
       [] {
         std::mt19937_64 g(6);
         std::vector<double> x(30000);
         for (auto& v : x) v = std::ldexp(1.0 + double(g() % 1000) / 1000.0, int(g() % 200) - 100) * ((g() & 1) ? 1 : -1);
         return x;
       },
       false},
      {"a NaN",
       [] {
         auto x = random_terms(20000, 10.0, 11.0, 7);
         x[15000] = std::nan("");
         return x;
       },
       true},
      {"infinities",
       [] {
         auto x = random_terms(20000, 10.0, 11.0, 8);
         x[13000] = std::numeric_limits<double>::infinity();
         x[17000] = -std::numeric_limits<double>::infinity();
         return x;
       },
       true},
      {"subnormal and huge",
       [] {
         auto x = random_terms(20000, 10.0, 11.0, 9);
         x[5000] = std::numeric_limits<double>::denorm_min();
         x[6000] = -std::numeric_limits<double>::denorm_min();
         x[13000] = 0x1p1000;
         x[13001] = -0x1p1000;
         return x;
       },
       true},
  };
}

TEST(OrderedSum, BlocksAtOnceGiveTheLoopsSumBitForBit) {
  const std::vector<std::pair<std::string, std::function<double(double)>>> expectations = {
      {"the running sum", [](double s) { return s; }},
      {"close to it", [](double s) { return s * (1.0 + 1e-9); }},
      {"a binade up", [](double s) { return s * 2.0; }},
      {"a binade down", [](double s) { return s * 0.5; }},
      {"the wrong sign", [](double s) { return -s; }},
      {"zero", [](double) { return 0.0; }},
      {"not a number", [](double) { return std::nan(""); }},
      {"subnormal", [](double) { return std::numeric_limits<double>::denorm_min(); }},
  };
  for (const auto& c : cases()) {
    const std::vector<double> x = c.make();
    const double want = loop_sum(x);
    for (const int64_t block : {int64_t{1}, int64_t{3}, int64_t{1000}, int64_t{4096}}) {
      for (const auto& [name, expect] : expectations) {
        int64_t at_once = 0;
        const double got = blocked_sum(x, block, expect, &at_once);
        EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want))
            << c.name << ", blocks of " << block << ", expecting " << name << ": " << std::hexfloat << got
            << " against " << want;
        if (name == "the running sum" && block == 4096) {
          EXPECT_EQ(at_once > 0, c.some_at_once) << c.name << ": " << at_once << " blocks at once";
        }
      }
    }
  }
}

// A running sum that is not the one the part was worked out for is added
// the long way, whatever the part says.
TEST(OrderedSum, PartOfAnotherBinadeOrSignIsNotUsed) {
  const std::vector<double> x(100, 1.0);
  const auto p = ordered_sum::prepare(x.data(), 0, 100, 1000.0);
  ASSERT_TRUE(p.usable);
  EXPECT_EQ(p.up, 100 * (int64_t{1} << 43));
  for (const double s : {1000.0, 600.0, 1023.0, 1024.0, 511.0, -1000.0, 0.0}) {
    EXPECT_EQ(ordered_sum::add(s, p, x.data(), 0, 100), s + 100.0) << s;
  }
}

}  // namespace
}  // namespace orvel
