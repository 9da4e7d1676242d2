// A small direct-mapped memo of a pure function of one double: the value
// last computed for each slot's argument is kept, and an argument equal to
// it (bit for bit) gives it back without computing it again.  The results
// are exactly those of the function, whatever was remembered before, so a
// memo may live on a thread or a block of a parallel loop.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orvel {

template <typename V, int Bits = 10>
class value_memo {
 public:
  value_memo() { clear(); }
  // Forgets every value (a NaN key equals no argument).
  void clear() { keys_.fill(std::numeric_limits<double>::quiet_NaN()); }
  // f(x), from the memo when x was its slot's last argument.
  template <typename F>
  V get(double x, F&& f) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const auto k = static_cast<std::size_t>(((bits ^ (bits >> 31)) * 0x9E3779B97F4A7C15ull) >> (64 - Bits));
    if (keys_[k] == x && !(x == 0.0)) return values_[k];
    const V v = f(x);
    keys_[k] = x;
    values_[k] = v;
    return v;
  }

 private:
  std::array<double, std::size_t{1} << Bits> keys_;
  std::array<V, std::size_t{1} << Bits> values_{};
};

}  // namespace orvel
