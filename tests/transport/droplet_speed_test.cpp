#include "transport/droplet_speed.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace orvel {
namespace {

// Hand values of the terminal speed by the Schiller-Naumann drag law,
// C_D = 24 / Re (1 + 0.15 Re^0.687), held at its value at Re 1000 above it,
// nu = 2.07e-5 / 18 m2/s, g = 9.81 m/s2, water of 1025 kg/m3.  Each was found
// by a separate script that bisects w^2 = 4 |g'| g d / (3 C_D(w d / nu)) for
// w over 200 halvings (no Newton steps, no Archimedes number): an
// independent solution of the force balance.
struct speed_case {
  double rho, d, w;  // kg/m3, m, terminal speed m/s
  const char* what;
};
constexpr speed_case hand_speeds[] = {
    {858.0, 0.8e-3, 0.024186783, "oil of 858, 0.8 mm (Re 16.8)"},
    {858.0, 0.4e-3, 0.0092547814, "oil of 858, 0.4 mm (Re 3.2)"},
    {858.0, 20e-6, 3.085903e-05, "oil of 858, 20 um (Re 5e-4)"},
    {850.0, 1e-4, 0.00079028536, "oil of 850, 0.1 mm (Re 0.07)"},
    {850.0, 1e-3, 0.032500438, "oil of 850, 1 mm (Re 28)"},
    {850.0, 2e-3, 0.06602007, "oil of 850, 2 mm (Re 115)"},
    {906.0, 3e-3, 0.074818222, "styrene, 3 mm (Re 195)"},
    {1020.0, 1e-3, 0.0019069079, "near-neutral 1020, 1 mm (Re 1.7)"},
    {1100.0, 1e-3, 0.017552726, "sinking 1100, 1 mm (Re 15)"},
    {1464.0, 1e-3, 0.06139667, "trichloroethylene, 1 mm (Re 53)"},
    {1464.0, 63.2e-6, 0.00079679156, "trichloroethylene, 63 um (Re 0.04)"},
    {1464.0, 9.12e-6, 1.6876673e-05, "trichloroethylene, 9 um (Re 1e-4)"},
    {0.0, 5e-3, 0.38628604, "a bubble of 5 mm (Re 1680, above 1000)"},
    {850.0, 0.05, 0.50473812, "oil of 850, 5 cm (Re 22000)"},
};

TEST(DragLaw, TerminalSpeedsStandAgainstHandValues) {
  for (const auto& c : hand_speeds) {
    const droplet_buoyancy b = buoyancy_of(c.rho, 1025.0);
    const double w = droplet_velocity(b, c.d);
    // Rising is negative (depth is positive down), sinking positive.
    const double upward = c.rho < 1025.0 ? -w : w;
    EXPECT_NEAR(upward, c.w, c.w * 1e-6) << c.what;
    EXPECT_EQ(droplet_terminal_speed(b, c.d), std::fabs(w)) << c.what;
  }
}

TEST(DragLaw, StokesTimesTheSchillerNaumannCorrection) {
  // The Stokes speed g' g d^2 / (18 nu) over the drag-law speed is exactly
  // 1 + 0.15 Re^0.687 at the drag law's Re (the two balances differ by that
  // factor alone), up to Re 1000: so below Re 1 the law is Stokes' within
  // 15 %, and within 2.3 % at Re 0.07.  Sizes from 5 um to 3 mm, a floater
  // and a sinker.
  const double nu = 2.07e-5 / 18.0;
  for (const double rho : {850.0, 1464.0}) {
    const droplet_buoyancy b = buoyancy_of(rho, 1025.0);
    for (double d = 5e-6; d < 3e-3; d *= 1.7) {
      const double w = droplet_terminal_speed(b, d);
      const double stokes = std::fabs(1.0 - rho / 1025.0) * 9.81 * d * d / 2.07e-5;
      const double re = w * d / nu;
      ASSERT_LT(re, 1000.0);
      EXPECT_NEAR(stokes / w, 1.0 + 0.15 * std::pow(re, 0.687), 1e-6) << rho << " kg/m3, " << d << " m";
      if (re < 1.0) {
        EXPECT_LE(stokes / w, 1.15) << d;
      }
    }
  }
}

TEST(DragLaw, TheFormerLawAgainstTheDragLawAsMeasured) {
  // Oil of 858 kg/m3: the Stokes law up to 0.81 mm, which the model took,
  // was 2.04 times the drag law at 0.8 mm and 1.33 times at 0.4 mm; rising
  // 1200 m took 27.0 h at 0.4 mm by Stokes, 36.0 h by the drag law.
  const droplet_buoyancy b = buoyancy_of(858.0, 1025.0);
  const double gpg = (1.0 - 858.0 / 1025.0) * 9.81;
  const struct {
    double d, ratio;
  } cases[] = {{0.8e-3, 2.0431}, {0.4e-3, 1.3349}};
  for (const auto& c : cases) {
    EXPECT_NEAR(gpg * c.d * c.d / 2.07e-5 / droplet_terminal_speed(b, c.d), c.ratio, 1e-4) << c.d;
  }
  EXPECT_NEAR(1200.0 / droplet_terminal_speed(b, 0.4e-3) / 3600.0, 36.02, 0.01);
}

TEST(DragLaw, ContinuousAndRisingWithSize) {
  // No jump anywhere along the sizes, in particular where the coefficient is
  // held above Re 1000 (a bubble of 3.5 mm): neighbours 0.1 % apart in
  // size differ in speed by no more than the Stokes law's d^2 gives (0.2 %;
  // the drag law's speed grows more slowly with size everywhere else), and
  // the speed grows with size.
  for (const double rho : {0.0, 858.0, 1464.0}) {
    const droplet_buoyancy b = buoyancy_of(rho, 1025.0);
    double last = 0.0;
    for (double d = 1e-6; d < 0.05; d *= 1.001) {
      const double w = droplet_terminal_speed(b, d);
      ASSERT_GT(w, last) << rho << " kg/m3 at " << d << " m";
      if (last > 0.0) {
        ASSERT_LT(w / last, 1.00201) << rho << " kg/m3 at " << d << " m";
      }
      last = w;
    }
  }
}

TEST(DragLaw, NoBuoyancyOrNoSizeGivesNoSpeed) {
  const droplet_buoyancy neutral = buoyancy_of(1025.0, 1025.0);
  EXPECT_EQ(droplet_velocity(neutral, 1e-3), 0.0);
  const droplet_buoyancy oil = buoyancy_of(850.0, 1025.0);
  EXPECT_EQ(droplet_velocity(oil, 0.0), 0.0);
  EXPECT_EQ(droplet_velocity(oil, -1e-3), 0.0);
  EXPECT_EQ(droplet_velocity(oil, std::nan("")), 0.0);
  // A floater rises (negative), a sinker sinks, at the same speed for the
  // same |g'|.
  const double up = droplet_velocity(buoyancy_of(950.0, 1025.0), 1e-3);
  EXPECT_NEAR(up, -droplet_velocity(buoyancy_of(1100.0, 1025.0), 1e-3), std::fabs(up) * 1e-12);
  EXPECT_LT(droplet_velocity(oil, 1e-3), 0.0);
}

}  // namespace
}  // namespace orvel
