// A power x^e kept from the call before: a law that raises the same value
// to the same power call after call (one sea over every spill, one wind
// over every piece of a step) takes std::pow once.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace orvel {

class kept_power {
 public:
  // std::pow(x, e), bit for bit.
  double operator()(double x, double e) {
    const uint64_t bx = std::bit_cast<uint64_t>(x), be = std::bit_cast<uint64_t>(e);
    if (!(known_ && bx == x_ && be == e_)) {
      y_ = std::pow(x, e);
      x_ = bx;
      e_ = be;
      known_ = true;
    }
    return y_;
  }

 private:
  uint64_t x_ = 0, e_ = 0;
  double y_ = 0.0;
  bool known_ = false;
};

}  // namespace orvel
