// The shrinking of a dissolving droplet whose Sherwood number follows its
// size, against the law integrated independently: d(d^2)/dtau = -Sh(d) / 2
// in the still-water fall tau, by the classical Runge-Kutta method in many
// small steps, with the drag law of the tests' own (tests/support).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "common/value_memo.hpp"
#include "fate/droplet_shrinking.hpp"
#include "tests/support/drag_law.hpp"
#include "transport/droplet_speed.hpp"

namespace orvel {
namespace {

// The squared diameter left of d0^2 after a still-water fall tau, Sh(d)
// given; 0 once gone.  The step shrinks near the end, where the droplet
// goes fast.
template <typename Sh>
double integrated_left(double d0, double tau, Sh sh) {
  double x = d0 * d0, t = 0.0;
  auto rate = [&](double v) { return v > 0.0 ? -0.5 * sh(std::sqrt(v)) : -1.0; };
  while (t < tau && x > 0.0) {
    const double h = std::min(tau - t, 2e-3 * x / (0.5 * sh(std::sqrt(x))));
    const double k1 = rate(x), k2 = rate(x + 0.5 * h * k1), k3 = rate(x + 0.5 * h * k2), k4 = rate(x + h * k3);
    x += h * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    t += h;
    if (h < 1e-300) break;
  }
  return x > 0.0 ? x : 0.0;
}

// The time to dissolve away, the integral of 4 d / Sh(d) over d, taken
// over t = sqrt(d) (8 t^3 / Sh(t^2), smooth down to 0) by Simpson's rule.
template <typename Sh>
double integrated_lifetime(double d0, Sh sh) {
  const int n = 4000;
  const double h = std::sqrt(d0) / n;
  double g = 0.0;
  for (int k = 1; k <= n; ++k) {
    const double t = h * k;
    g += (k == n ? 1.0 : k % 2 == 1 ? 4.0 : 2.0) * 8.0 * t * t * t / sh(t * t);
  }
  return g * h / 3.0;
}

TEST(DropletShrinking, InStillWaterTheSquaredDiameterFallsByTheStillWaterFall) {
  const steady_slip_law still = steady_slip_law::of(0.0, 1e-6, 10.0);
  for (const double d : {1e-6, 1e-4, 3e-3}) {
    double gone = 0.0;
    const double d2 = d * d;
    EXPECT_NEAR(shrink_by_law(still, d2, 0.3 * d2, gone), 0.3 * d2, 1e-14 * d2) << d;
    EXPECT_EQ(gone, 1.0);
    // Gone at d^2: a third of the way through a fall of three times that.
    EXPECT_EQ(shrink_by_law(still, d2, 3.0 * d2, gone), d2);
    EXPECT_NEAR(gone, 1.0 / 3.0, 1e-15);
  }
}

TEST(DropletShrinking, ASteadySlipFollowsTheClosedFormByHand) {
  // u = a sqrt(d) / 2 = 1: G = d^2 * 4 (1/3 - 1/2 + 1 - ln 2) = 0.5607446 d^2.
  const double d = 1e-4;
  steady_slip_law law;
  law.a = 2.0 / std::sqrt(d);
  double k = 0.0;
  EXPECT_NEAR(law.h(d, k), 4.0 * (1.0 / 3.0 - 0.5 + 1.0 - std::log(2.0)), 1e-14);
  EXPECT_NEAR(k, 1.0, 1e-15);  // 4 / Sh, Sh = 2 (1 + u)
  // Continuous where the series hands over to the closed form.
  steady_slip_law near;
  near.a = 0.4 / std::sqrt(d);
  double k1 = 0.0, k2 = 0.0;
  EXPECT_NEAR(near.h(d * (1.0 - 1e-12), k1), near.h(d * (1.0 + 1e-12), k2), 1e-12);
}

TEST(DropletShrinking, ASteadySlipShrinksAsTheLawIntegrated) {
  struct row {
    double speed, d;
  } rows[] = {{0.001, 20e-6}, {0.05, 200e-6}, {0.3, 2e-3}, {1.0, 5e-3}, {1e-6, 1e-3}};
  const double nu = 1.05e-6, c = 10.6;
  for (const auto& r : rows) {
    const steady_slip_law law = steady_slip_law::of(r.speed, nu, c);
    auto sh = [&](double dk) { return 2.0 + 0.552 * c * std::sqrt(dk * r.speed / nu); };
    const double d2 = r.d * r.d;
    const double life = integrated_lifetime(r.d, sh);
    double k = 0.0;
    EXPECT_NEAR(d2 * law.h(r.d, k), life, 1e-8 * life) << r.speed << " " << r.d;
    for (const double share : {1e-5, 0.01, 0.5, 0.99}) {
      double gone = 0.0;
      const double fall = shrink_by_law(law, d2, share * life, gone);
      const double hand = d2 - integrated_left(r.d, share * life, sh);
      EXPECT_NEAR(fall, hand, 1e-8 * d2 + 1e-7 * hand) << r.speed << " " << r.d << " " << share;
      EXPECT_EQ(gone, 1.0);
    }
    double gone = 0.0;
    EXPECT_EQ(shrink_by_law(law, d2, 2.0 * life, gone), d2);
    EXPECT_NEAR(gone, 0.5, 1e-8);
  }
}

TEST(DropletShrinking, ADropletAtItsOwnSpeedShrinksAsTheDragLawIntegrated) {
  // Rising benzene, a settling solvent, bubbles of a boiling gas: from
  // Stokes' range to Re in the hundreds.
  struct row {
    double rho, d;
  } rows[] = {{876.5, 30e-6}, {876.5, 400e-6}, {876.5, 3e-3}, {1595.0, 1e-3}, {1595.0, 8e-3}, {0.0, 2e-3}};
  const double nu = 1.15e-6, c = 10.1;
  for (const auto& r : rows) {
    const droplet_buoyancy b = buoyancy_of(r.rho, 1025.0);
    const own_slip_law law(b, nu, c);
    auto sh = [&](double dk) {
      return 2.0 + 0.552 * c * std::sqrt(dk * testing::drag_law_speed(dk, r.rho) / nu);
    };
    const double d2 = r.d * r.d;
    const double life = integrated_lifetime(r.d, sh);
    double k = 0.0;
    EXPECT_NEAR(d2 * law.h(r.d, k), life, 1e-7 * life) << r.rho << " " << r.d;
    for (const double share : {1e-4, 0.1, 0.6, 0.97}) {
      double gone = 0.0;
      const double fall = shrink_by_law(law, d2, share * life, gone);
      const double hand = d2 - integrated_left(r.d, share * life, sh);
      EXPECT_NEAR(fall, hand, 1e-7 * d2) << r.rho << " " << r.d << " " << share;
    }
  }
}

TEST(DropletShrinking, TheFallDoesNotHangOnHowTheStepIsCut) {
  // One fall, or the same fall in ten pieces: the same size, to rounding,
  // and the same moment of going.
  const droplet_buoyancy b = buoyancy_of(876.5, 1025.0);
  const own_slip_law own(b, 1.15e-6, 10.1);
  const steady_slip_law steady = steady_slip_law::of(0.2, 1.15e-6, 10.1);
  for (const double d : {50e-6, 1e-3}) {
    const double d2 = d * d;
    double k = 0.0;
    const double life = d2 * own.h(d, k);
    double gone = 0.0;
    const double whole = shrink_by_law(own, d2, 0.8 * life, gone);
    double x = d2;
    for (int i = 0; i < 10; ++i) x -= shrink_by_law(own, x, 0.08 * life, gone);
    EXPECT_NEAR(d2 - x, whole, 1e-12 * d2) << d;
    const double life_s = d2 * steady.h(d, k);
    const double whole_s = shrink_by_law(steady, d2, 0.8 * life_s, gone);
    x = d2;
    for (int i = 0; i < 10; ++i) x -= shrink_by_law(steady, x, 0.08 * life_s, gone);
    EXPECT_NEAR(d2 - x, whole_s, 1e-12 * d2) << d;
    // Gone within the last piece of pieces cut past its lifetime.
    x = d2;
    double at = 1.0;
    int piece = 0;
    for (; piece < 20 && x > 0.0; ++piece) {
      const double f = shrink_by_law(own, x, 0.1 * life, at);
      x = f >= x ? 0.0 : x - f;
    }
    EXPECT_NEAR((piece - 1 + at) * 0.1, 1.0, 1e-9) << d;
  }
}

TEST(DropletShrinking, TheLawOfTheTableHoldsBelowAndAboveIt) {
  // Under 10 nm the slip is Stokes' and Sh = 2 + beta d^1.5, so that
  // G = d^2 (1 - beta d^1.5 / 3.5): for benzene beta = 0.552 * 10.1 *
  // sqrt(0.14488 * 9.81 / (18 * 1.15e-6 * 1.15e-6)) = 1.3623e6, and at 1 nm
  // H = 1 - 1.2308e-8.  Over half a metre the law is worked from the
  // integral: both continuous with the table.
  const droplet_buoyancy b = buoyancy_of(876.5, 1025.0);
  const own_slip_law law(b, 1.15e-6, 10.1);
  double k = 0.0;
  EXPECT_NEAR(1.0 - law.h(1e-9, k), 1.2308e-8, 0.0005e-8);
  EXPECT_NEAR(law.h(1e-8 * (1.0 - 1e-9), k), law.h(1e-8 * (1.0 + 1e-9), k), 1e-12);
  const double top = std::exp(std::log(1e-8) + 0.01 * std::ceil((std::log(0.5) - std::log(1e-8)) / 0.01));
  EXPECT_NEAR(law.h(top * (1.0 - 1e-9), k), law.h(top * (1.0 + 1e-9), k), 1e-9);
  EXPECT_TRUE(law.is_for(b, 1.15e-6, 10.1));
  EXPECT_FALSE(law.is_for(buoyancy_of(900.0, 1025.0), 1.15e-6, 10.1));
  // Read at ln d, the law is the law at d, within the table, below and
  // above it, the slope with it.
  for (const double d : {1e-9, 3e-8, 1e-6, 4.2e-5, 1e-3, 0.2, 0.7}) {
    double k_d = 0.0, k_q = 0.0;
    const double h_d = law.h(d, k_d), h_q = law.h_at_log(std::log(d), k_q);
    EXPECT_NEAR(h_q, h_d, 1e-14 * h_d) << d;
    EXPECT_NEAR(k_q, k_d, 1e-12 * std::fabs(k_d) + 1e-15) << d;
  }
}

TEST(ValueMemo, GivesTheFunctionsOwnValuesWhateverItRemembers) {
  value_memo<double, 2> memo;  // four slots: arguments share them
  int calls = 0;
  auto f = [&](double x) {
    ++calls;
    return x * x + 1.0;
  };
  for (int round = 0; round < 3; ++round) {
    for (const double x : {0.0, -0.0, 1.5, 2.5, 3.5, 4.5, 5.5, 1e-300, 1.5}) {
      EXPECT_EQ(memo.get(x, f), x * x + 1.0) << x;
    }
  }
  EXPECT_LT(calls, 27);  // it does remember
  memo.clear();
  const int before = calls;
  memo.get(1.5, f);
  EXPECT_EQ(calls, before + 1);
  EXPECT_TRUE(std::isnan(memo.get(std::nan(""), [](double x) { return x; })));
}

}  // namespace
}  // namespace orvel
