// The speed at which a droplet rises (or sinks) through still water: its
// terminal speed, where buoyancy balances the drag of a sphere, with the drag
// coefficient of Schiller and Naumann, C_D = 24 / Re (1 + 0.15 Re^0.687)
// (Clift, Grace and Weber 1978), at every Reynolds number: the Stokes law
// for small droplets, less than Stokes once Re passes about 1.  Above
// Re 1000 the coefficient is held at its value there (0.438, the
// "Newton" range of a sphere), so that the speed is continuous in the size.
// The 3-D transport moves droplets by it, and the dissolution of a droplet
// that drifts with the water takes it as the droplet's slip past the water.
#pragma once

#include <cmath>
#include <cstdint>

#include "control/state/var_cfg.hpp"
#include "control/state/var_spill.hpp"

namespace orvel {

// 18 nu of the sea water in the speed law, m2/s (nu = 1.15e-6 m2/s).
inline constexpr float droplet_stokes_18nu = 2.07e-5f;

// The buoyancy of a spill's droplets, constant over the spill: g' = 1 -
// rho / rho_w, its size, its sign, and ar = |g'| g / nu^2 (1/m3), so that
// the Archimedes number of a droplet of diameter d is ar d^3.
struct droplet_buoyancy {
  double gp = 0.0, g_abs = 0.0, sign = 1.0, ar = 0.0;
};

// The kinematic viscosity of the water in the speed law, m2/s.
inline double droplet_nu() { return static_cast<double>(droplet_stokes_18nu) / 18.0; }

// The buoyancy of droplets of density rho (kg/m3) in water of density rho_w.
// A substance denser than the water (g' < 0) sinks by the same law.
inline droplet_buoyancy buoyancy_of(double rho, double rho_w) {
  droplet_buoyancy b;
  b.gp = 1.0 - rho / rho_w;
  b.g_abs = std::fabs(b.gp);
  b.sign = b.gp < 0.0 ? -1.0 : 1.0;
  const double nu = droplet_nu();
  b.ar = b.g_abs * static_cast<double>(9.81f) / (nu * nu);
  return b;
}

// The buoyancy of the droplets of `spill` (dens, its water's density).  A
// chemical of behaviour class 1 or 2 boils at the sea's pressure: under
// water it is bubbles of gas, whose density is nothing beside the water's,
// whatever that of its liquid.
inline droplet_buoyancy spill_buoyancy(int32_t spill, double dens) {
  droplet_buoyancy b = buoyancy_of(dens, static_cast<double>(var_spill.waterdensity(spill)));
  const auto& hc = var_spill.hnsbehaviourclass;
  if (var_cfg.obj__floating_fuel_hns == 3 && hc.allocated() && hc.size(1) >= spill &&
      (hc(spill) == 1 || hc(spill) == 2)) {
    b = buoyancy_of(0.0, 1.0);
  }
  return b;
}

// The terminal Reynolds number of a sphere whose Archimedes number is
// ar = |g'| g d^3 / nu^2.  The balance of buoyancy and drag,
// C_D Re^2 = (4/3) Ar, with the Schiller-Naumann coefficient reads
// 18 Re + 2.7 Re^1.687 = Ar.  In x = ln Re its left side's logarithm is
// convex and rises with a slope between 1 and 1.687, so that Newton's method
// started from the smaller of the two one-term roots (which lies above the
// root) comes down to it monotonically; from within a factor of 2 five
// steps reach the root to the last digit of a double, and five steps are
// always taken, so that the result is the same wherever it is computed.
// Above Re 1000 (Ar above that of Re 1000) C_D is held at its value at
// Re 1000: Re = sqrt(4 Ar / (3 C_D)).  An Ar of 0 or less (no buoyancy, no
// size) or not a number gives 0.
inline double terminal_reynolds(double ar) {
  if (!(ar > 0.0)) return 0.0;
  constexpr double re_top = 1000.0;
  static const double top_p = std::pow(re_top, 0.687);
  static const double cd_top = 24.0 / re_top * (1.0 + 0.15 * top_p);
  static const double ar_top = 18.0 * re_top + 2.7 * re_top * top_p;
  if (ar >= ar_top) return std::sqrt(4.0 * ar / (3.0 * cd_top));
  const double log_ar = std::log(ar);
  double x = std::fmin(log_ar - std::log(18.0), (log_ar - std::log(2.7)) / 1.687);
  for (int i = 0; i < 5; ++i) {
    const double a = 18.0 * std::exp(x);
    const double b = 2.7 * std::exp(1.687 * x);
    const double g = std::log(a + b) - log_ar;
    x -= g * (a + b) / (a + 1.687 * b);
  }
  return std::exp(x);
}

// The terminal speed (m/s, 0 or more) of a droplet of diameter d (m) of
// buoyancy b in still water.
inline double droplet_terminal_speed(const droplet_buoyancy& b, double d) {
  if (!(d > 0.0)) return 0.0;
  return terminal_reynolds(b.ar * (d * d * d)) * droplet_nu() / d;
}

// The vertical speed (m/s, negative rising) of a droplet of diameter d (m).
inline double droplet_velocity(const droplet_buoyancy& b, double d) {
  return -b.sign * droplet_terminal_speed(b, d);
}

}  // namespace orvel
