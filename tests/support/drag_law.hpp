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

namespace orvel::testing {

// Share of its mass left after t seconds of a drop of diameter d0 (m) and
// density rho (kg/m3) that falls `depth` metres through still water at its
// drag-law speed and then rests on the floor, dissolving as it goes: its
// squared diameter falls by 4 Sh D S / rho a second, Sh = 2 + 0.552
// (nu / D)^(1/3) sqrt(d w / nu) while it falls at w, 2 once it rests (D its
// diffusivity, m2/s, S its solubility, kg/m3, nu the water's kinematic
// viscosity).  Integrated by hand in steps of 0.05 s (the speed and Sh of
// the present size).
inline double pour_left(double t, double d0, double rho, double depth, double dm, double sol, double nu) {
  const double h = 0.05;
  double d2 = d0 * d0, fallen = 0.0;
  for (double now = 0.0; now < t && d2 > 0.0; now += h) {
    const double d = std::sqrt(d2);
    double sh = 2.0;
    if (fallen < depth) {
      const double w = drag_law_speed(d, rho);
      sh += 0.552 * std::cbrt(nu / dm) * std::sqrt(d * w / nu);
      fallen += w * h;
    }
    d2 -= 4.0 * sh * dm * sol / rho * h;
  }
  return d2 > 0.0 ? std::pow(d2 / (d0 * d0), 1.5) : 0.0;
}

}  // namespace orvel::testing
