// A droplet that dissolves over its surface while the water passes it: its
// mass falls as pi d^2 (Sh D / d) S, so its squared diameter x = d^2 falls
// as dx/dt = -(Sh(d) / 2) r, r = 8 D S / rho the fall of x a second in
// still water (Sh = 2).  Measured in that still-water fall (tau = r t), the
// time a droplet of diameter d takes to dissolve away is
//
//     G(d) = integral from 0 to d^2 of 2 / Sh(sqrt(x)) dx = d^2 H(d),
//
// H = 1 in still water and less as the water passing it raises Sh.  Over a
// fall tau the squared diameter goes from x to G^-1(G(x) - tau), and the
// droplet is gone once tau reaches G: the law is solved exactly whatever
// the step, with one evaluation of G and a few of its inverse.
//
// Two laws of the water passing the droplet:
// - a steady slip U (the current past a drop on the floor, a blowout's
//   droplets at the speed of their file): Sh = 2 + a sqrt(d),
//   a = 0.552 Sc^(1/3) sqrt(U / nu), whose G is in closed form;
// - the droplet's own rise or settling at the terminal speed of its present
//   size (a droplet that drifts with the water): Sh follows the drag law,
//   and H is tabulated once per chemical over ln d, with its derivative,
//   and read between the nodes by cubic Hermite interpolation.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "transport/droplet_speed.hpp"

namespace orvel {

// Sh = 2 + a sqrt(d): the water passes the droplet at a speed that does not
// follow its size.
struct steady_slip_law {
  double a = 0.0;
  // The law of water passing at `speed` m/s (nu its kinematic viscosity,
  // sc_third the cube root of the Schmidt number).
  static steady_slip_law of(double speed, double nu, double sc_third) {
    steady_slip_law l;
    const double r = speed > 0.0 && nu > 0.0 ? std::sqrt(speed / nu) : 0.0;
    l.a = 0.552 * sc_third * r;
    return l;
  }
  // H(d) = G / d^2, and `four_over_sh` = 4 / Sh(d) = dG/d(ln d) / d^2.
  double h(double d, double& four_over_sh) const;
  // The same at d = e^q.
  double h_at_log(double q, double& four_over_sh) const { return h(std::exp(q), four_over_sh); }
};

// Sh = 2 + 0.552 Sc^(1/3) sqrt(d w(d) / nu), w the terminal speed of a
// droplet of diameter d: tabulated over ln d from 10 nm to 0.5 m (ln-step
// 0.01); outside it, worked from the integral.
class own_slip_law {
 public:
  own_slip_law() = default;
  own_slip_law(const droplet_buoyancy& b, double nu, double sc_third);
  double h(double d, double& four_over_sh) const;
  // The same at d = e^q, read from the table without going through d.
  double h_at_log(double q, double& four_over_sh) const;
  // Whether it was built for these droplets and water.
  bool is_for(const droplet_buoyancy& b, double nu, double sc_third) const {
    return built_ && b.ar == ar_ && b.g_abs == g_abs_ && nu == nu_ && sc_third == sc_third_;
  }
  // The Sherwood number of its droplets at diameter d, from the drag law.
  double sherwood_at(double d) const;

 private:
  double h_outside(double d, double& four_over_sh) const;
  double h_between_nodes(double t, double& four_over_sh) const;
  droplet_buoyancy b_{};
  double ar_ = 0.0, g_abs_ = 0.0, nu_ = 0.0, sc_third_ = 0.0;
  bool built_ = false;
  std::vector<double> hv_, dh_;  // H and dH/d(ln d) at the nodes
};

// The squared diameter's fall over a still-water fall `still` (m2) of a
// droplet of squared diameter d2 (m2) under `law`: d2 - G^-1(G(d2) - still),
// d2 once it is gone, with `gone_at` the share of `still` at which it went
// (1 when it is not gone).
template <typename Law>
double shrink_by_law(const Law& law, double d2, double still, double& gone_at) {
  gone_at = 1.0;
  if (!(still > 0.0) || !(d2 > 0.0)) return 0.0;
  const double d = std::sqrt(d2);
  double k = 0.0;
  const double hd = law.h(d, k);
  const double g = d2 * hd;
  if (!(g > still)) {
    gone_at = g / still;
    return d2;
  }
  // Newton's method on ln G = ln(G(d2) - still) in q = ln d, from the start
  // size: ln G rises with q at a slope (4 / Sh) / H between 1/2 and 2, and
  // comes down to the root in a few steps.  Once a step moves q by less
  // than 1e-9 the next would move it by less than the rounding of q.
  const double target = std::log(g - still);
  double q = std::log(d);
  double f = 2.0 * q + std::log(hd) - target;
  double slope = k / hd;
  for (int32_t i = 0; i < 60; ++i) {
    const double dq = f / slope;
    q -= dq;
    if (!(std::fabs(dq) > 1e-9)) break;
    const double hi = law.h_at_log(q, k);
    f = 2.0 * q + std::log(hi) - target;
    slope = k / hi;
  }
  const double left = std::exp(2.0 * q);
  const double fall = d2 - left;
  return fall > 0.0 ? (fall < d2 ? fall : d2) : 0.0;
}

}  // namespace orvel
