// The terminal speed of a droplet by the drag law of a sphere, solved here
// apart from the model: bisection of the force balance
// w^2 = 4 |g'| g d / (3 C_D(Re)), Re = w d / nu, with the Schiller-Naumann
// coefficient C_D = 24 / Re (1 + 0.15 Re^0.687) (Clift, Grace and Weber
// 1978), held at its value at Re 1000 above it; nu = 2.07e-5 / 18 m2/s,
// g = 9.81 m/s2.  For hand values in the tests.
#pragma once

#include <cmath>

namespace orvel::testing {

// Speed (m/s, 0 or more) of a droplet of diameter d (m) and density rho in
// water of density rho_w (kg/m3), rising or settling.
inline double drag_law_speed(double d, double rho, double rho_w = 1025.0) {
  const double nu = 2.07e-5 / 18.0, g = 9.81, gp = std::fabs(1.0 - rho / rho_w);
  if (!(d > 0.0) || !(gp > 0.0)) return 0.0;
  auto cd = [](double re) {
    const double r = re < 1000.0 ? re : 1000.0;
    return 24.0 / r * (1.0 + 0.15 * std::pow(r, 0.687));
  };
  double lo = 0.0, hi = 20.0;
  for (int i = 0; i < 200; ++i) {
    const double w = 0.5 * (lo + hi);
    (w * w * 3.0 * cd(w * d / nu) > 4.0 * gp * g * d ? hi : lo) = w;
  }
  return 0.5 * (lo + hi);
}

}  // namespace orvel::testing
