// A kept power against std::pow itself, bit for bit, over a sequence that
// repeats a value, changes the exponent alone, and crosses signed zeros and
// values that differ in their last bit only.
#include "common/kept_power.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orvel {
namespace {

TEST(KeptPower, GivesStdPowBitForBitWhateverCameBefore) {
  const double x = 68.37571;
  const double e = static_cast<double>(0.57f);
  const double next = std::nextafter(x, 1e300);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double x, e;
  } calls[] = {{x, e},        {x, e},         {x, 0.78},   {x, e},      {next, e},    {x, e},
               {0.0, e},      {-0.0, e},      {-0.0, -1.0}, {0.0, -1.0}, {nan, e},     {nan, e},
               {-8.0, 1.0 / 3.0}, {-8.0, 3.0}, {2.0, 0.5},  {2.0, 0.5},  {1e-300, e}, {1e300, e}};
  kept_power power;
  for (const auto& c : calls) {
    const double want = std::pow(c.x, c.e);
    const double got = power(c.x, c.e);
    EXPECT_EQ(std::bit_cast<uint64_t>(got), std::bit_cast<uint64_t>(want)) << c.x << " ^ " << c.e;
  }
}

}  // namespace
}  // namespace orvel
