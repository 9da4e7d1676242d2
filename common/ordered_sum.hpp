// A sum of doubles in item order, `s = 0.0; for (j) s += x[j];`, with the
// work of its blocks shared among threads and the result bit for bit that
// of the loop.
//
// Each addition of the loop rounds, so it depends on the one before: one
// chain as long as the sum, which no thread count shortens.  But while the
// running sum stays within one binade [2^e, 2^(e+1)) (or its negative),
// every double there is a whole multiple of the binade's last place
// q = 2^(e-52), and adding a term x rounds (running sum + x) to the
// nearest multiple of q: the running sum plus x rounded on its own to a
// multiple of q, unless x lies exactly half way between two multiples
// (round-half-even then looks at the running sum's last bit).  Over a
// block that stays in one binade the loop therefore adds the block's terms,
// each rounded to a multiple of q, and these whole numbers of q add up
// exactly in integers, in any order.
//
// The thread that computed a block works out those integers (`prepare`)
// for the binade the running sum is expected to be in at the block's
// start.  The one addition per block in order (`add`) checks that the
// running sum is in that binade and stays well inside it through the block
// (every running sum lies between the start plus the negative terms and
// the start plus the positive ones), and else adds the block's terms one
// by one as the loop does.  A wrong expectation costs time, never a
// bit of the result.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace orvel::ordered_sum {

// A block's terms in whole last places of the binade of `expected`.
struct block_part {
  bool usable = false;  // worked out for a binade, every term without a tie
  bool negative = false;
  int32_t e = 0;  // the binade's exponent
  // In last places: the sums of the block's positive and of its negative
  // terms (rounded), between which every running sum of the block lies.
  int64_t up = 0, down = 0;
};

namespace detail {
// Binades whose last place and its inverse are normal doubles.
inline constexpr int32_t lowest_binade = -900, highest_binade = 900;
// Terms rounded to whole last places below 2^51, where adding and taking
// away 1.5 * 2^52 rounds a number to a whole one, ties to even; and sums of
// the positive or of the negative ones below 2^52, where sums of whole
// numbers are exact in any order (a block that moves the running sum
// further leaves its binade anyway).
inline constexpr double largest_term = 0x1p51, largest_sum = 0x1p52;
// Running sums kept at least one last place inside the binade: the exact
// sum before rounding is then within it too (half a place from the
// rounded one), where every double is a multiple of q.
inline constexpr int64_t inner_low = (int64_t{1} << 52) + 1, inner_high = (int64_t{1} << 53) - 1;
}  // namespace detail

// The part of terms x[first] .. x[last - 1] for a running sum expected to be
// about `expected` at the block's start.
inline block_part prepare(const double* x, int64_t first, int64_t last, double expected) {
  block_part p;
  if (!std::isnormal(expected)) return p;
  const int32_t e = std::ilogb(expected);
  if (e < detail::lowest_binade || e > detail::highest_binade) return p;
  const double scale = std::ldexp(1.0, 52 - e);  // x * scale is exact
  constexpr double shifter = 0x1.8p52;
  // Four lanes of independent sums, so that the additions overlap; any
  // order gives the same whole numbers while they stay below 2^53 (a NaN
  // or an infinity reaches `down` or `up` and fails the check below).
  double up[4] = {0.0, 0.0, 0.0, 0.0}, down[4] = {0.0, 0.0, 0.0, 0.0};
  double off[4] = {0.0, 0.0, 0.0, 0.0}, big[4] = {0.0, 0.0, 0.0, 0.0};
  auto one = [&](int k, double v) {
    const double t = v * scale;
    const double a = std::fabs(t);
    big[k] = a > big[k] ? a : big[k];
    const double r = (t + shifter) - shifter;  // nearest whole number, ties to even
    const double d = std::fabs(t - r);         // 0.5 for a tie
    off[k] = d > off[k] ? d : off[k];
    if (r > 0.0) up[k] += r;
    else down[k] += r;
  };
  int64_t j = first;
  for (; j + 4 <= last; j += 4) {
    one(0, x[j]);
    one(1, x[j + 1]);
    one(2, x[j + 2]);
    one(3, x[j + 3]);
  }
  for (; j < last; ++j) one(0, x[j]);
  const double u = (up[0] + up[1]) + (up[2] + up[3]);
  const double w = (down[0] + down[1]) + (down[2] + down[3]);
  const double tie = std::max(std::max(off[0], off[1]), std::max(off[2], off[3]));
  const double largest = std::max(std::max(big[0], big[1]), std::max(big[2], big[3]));
  // Every partial sum of a lane is at most u (or w) in magnitude, so below
  // the limit every one of them was exact.
  if (!(largest < detail::largest_term && u < detail::largest_sum && w > -detail::largest_sum) || tie >= 0.5) {
    return p;
  }
  p.usable = true;
  p.e = e;
  p.negative = std::signbit(expected);
  p.up = static_cast<int64_t>(u);
  p.down = static_cast<int64_t>(w);
  return p;
}

// The loop's running sum after adding x[first] .. x[last - 1] to s in
// order: at once from the block's part where it applies, else one term at a
// time.
inline double add(double s, const block_part& p, const double* x, int64_t first, int64_t last) {
  // The binade first: in another one, s * scale below could overflow.
  if (p.usable && std::isnormal(s) && std::signbit(s) == p.negative && std::ilogb(s) == p.e) {
    const double scale = std::ldexp(1.0, 52 - p.e);
    const auto m = static_cast<int64_t>(s * scale);  // exact: |m| in [2^52, 2^53)
    const bool inside = p.negative
                            ? m + p.up <= -detail::inner_low && m + p.down >= -detail::inner_high
                            : m + p.down >= detail::inner_low && m + p.up <= detail::inner_high;
    if (inside) return static_cast<double>(m + p.up + p.down) * std::ldexp(1.0, p.e - 52);  // below 2^53: exact
  }
  for (int64_t j = first; j < last; ++j) s += x[j];
  return s;
}

}  // namespace orvel::ordered_sum
