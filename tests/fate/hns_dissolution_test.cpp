// Dissolution of a chemical, against values worked out by hand for benzene
// (78.11 g/mol, organic, 1780 mg/L) in water of 1 cP: molar volume 4.9807 *
// 78.11^0.651 = 85.0046 cm3/mol and the Hayduk-Laudie diffusivity 1.326e-4 /
// 85.0046^0.589 = 9.6851e-6 cm2/s (the literature gives about 1.0e-5), so
// a Schmidt number of 10000 * 1e-6 / D = 1032.52 in both dimensions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "fate/hns_water.hpp"
#include "tests/fate/hns_water_state.hpp"
#include "tests/support/drag_law.hpp"
#include "transport/droplet_speed.hpp"

namespace orvel {
namespace {

using testing::hns_water_spill;
using testing::metres_per_degree_lon;

constexpr double diffusivity = 9.6851e-6;  // cm2/s
constexpr double pi = 3.14159265358979323846;

// The fall (m2) of the squared diameter of a droplet of diameter d0 (m) over
// t seconds, past which the water flows at a fixed speed, so that its
// Sherwood number is Sh = 2 + b sqrt(d) as it shrinks, from the closed form
// of d(d^2)/dt = -(Sh / 2) r (r = 8 D S / rho, the still-water rate): with
// s = sqrt(d), t = (8 / r) (F(s0) - F(s)), F the integral of s^3 / (b s + 2),
// F(s) = s^3 / (3 b) - s^2 / b^2 + 4 s / b^3 - 8 ln(b s + 2) / b^4,
// solved for s by bisection; d0^2 once the droplet is gone.
double exact_fall(double d0, double b, double r, double t) {
  auto big_f = [b](double s) {
    return s * s * s / (3.0 * b) - s * s / (b * b) + 4.0 * s / (b * b * b) - 8.0 * std::log(b * s + 2.0) / (b * b * b * b);
  };
  const double s0 = std::sqrt(d0);
  auto time_to = [&](double s) { return 8.0 / r * (big_f(s0) - big_f(s)); };
  if (time_to(0.0) <= t) return d0 * d0;
  double lo = 0.0, hi = s0;
  for (int i = 0; i < 200; ++i) {
    const double mid = 0.5 * (lo + hi);
    (time_to(mid) > t ? lo : hi) = mid;
  }
  const double s = 0.5 * (lo + hi);
  return d0 * d0 - s * s * s * s;
}

farray<double, 1> no_area() {
  farray<double, 1> a;
  a.allocate(1);
  return a;
}

// A 2-D slick of 1000 kg afloat over 1e4 m2 under a 5 m/s wind (left in
// wind10 by the evaporation of the step), nothing dispersed, no current.
void slick_2d() {
  hns_water_spill(4, 1);
  var4.mass_surf(1) = 1000.0;
  var4.mass_surf_ini(1) = 1000.0;
  var4.areaparticlesurftotal(1) = 1.0e4;
  var_currwindwave.wind10(1) = 5.0;
  var_cfg.spreading__y_n = 1;
}

TEST(HnsDissolution, SlickTermWithTheComputedAndTheFixedCoefficient) {
  // Computed: L = sqrt(4e4 / 3.14159) = 112.838 m, v = 1032.52^(1/3) * 0.578
  // * sqrt(5 L / 1e-6) = 138762.8, kd = v * D * 1e-4 / L = 1.19102e-6 m/s,
  // m = 1e4 m2 * 1.78 kg/m3 * kd * 600 s = 12.72012 kg.  A calibration of
  // 1.5 in place of 13.26 gives D = 1.09559e-6 cm2/s and 2.975246 kg.
  // Fixed kd 1e-5 m/s: 1e4 * 1.78 * 1e-5 * 600 = 106.8 kg.  The slick is
  // thicker than its minimum (of 0 here): its area and the rate hold over
  // the step.
  struct row {
    std::string what;
    int32_t option;
    float dissolparam;
    int32_t spreading;
    double floating, first, area;
    double dissolved;
  } rows[] = {
      {"computed kd", 1, 13.26f, 1, 1000.0, 1000.0, 1.0e4, 12.720117},
      {"calibrated diffusivity", 1, 1.5f, 1, 1000.0, 1000.0, 1.0e4, 2.9752463},
      {"fixed kd", 0, 0.0f, 1, 1000.0, 1000.0, 1.0e4, 106.8},
      // Without spreading, in proportion to the share still afloat, also
      // within the step: 53.4 kg at the rate of its start, 500 (1 - exp(-53.4
      // / 500)) = 50.6473 kg over it.
      {"spreading off, half afloat", 0, 0.0f, 0, 500.0, 1000.0, 1.0e4, 50.647302},
      {"spreading off, no first mass", 0, 0.0f, 0, 500.0, 0.0, 1.0e4, 106.8},
      // Limits: no more than floats; nothing without a slick or its area.
      {"more than afloat", 0, 0.0f, 1, 50.0, 1000.0, 1.0e4, 50.0},
      {"nothing afloat", 1, 13.26f, 1, 0.0, 1000.0, 1.0e4, 0.0},
      {"no slick area, computed kd", 1, 13.26f, 1, 1000.0, 1000.0, 0.0, 0.0},
      {"no slick area, fixed kd", 0, 0.0f, 1, 1000.0, 1000.0, 0.0, 0.0},
  };
  for (const auto& r : rows) {
    slick_2d();
    var_calib.calibdisol_option = r.option;
    var_calib.dissolparam = r.dissolparam;
    var_calib.kd = 1.0e-5f;
    var_cfg.spreading__y_n = r.spreading;
    var4.mass_surf(1) = r.floating;
    var4.mass_surf_ini(1) = r.first;
    var4.areaparticlesurftotal(1) = r.area;
    var4.mass_diss_cumul(1) = 2.0f;
    var4.mass_diss_surf_cumul(1) = 1.0f;
    var4.mass_diss_column_cumul(1) = 0.5f;
    auto a = no_area();
    dissolve_2d(1, a);
    const double tol = 2e-6 * r.floating + 1e-12;
    EXPECT_NEAR(var4.mdissolved_surf(1), r.dissolved, tol) << r.what;
    EXPECT_NEAR(var4.mass_diss_dt(1), r.dissolved, tol) << r.what;
    EXPECT_NEAR(var4.mass_surf(1), r.floating - r.dissolved, tol) << r.what;
    EXPECT_NEAR(var4.mass_diss_cumul(1), 2.0 + r.dissolved, tol) << r.what;
    EXPECT_NEAR(var4.mass_diss_surf_cumul(1), 1.0 + r.dissolved, tol) << r.what;
    // The floor-borne part: nothing lies on the floor here.
    EXPECT_EQ(var4.mass_diss_column_cumul(1), 0.5) << r.what;
    EXPECT_GE(var4.mass_surf(1), 0.0) << r.what;
  }
}

TEST(HnsDissolution, ColdWaterSlowsTheDiffusivity) {
  // The Hayduk-Laudie diffusivity falls with the water's viscosity as
  // mu^-1.14: in cold water of 1.4e-6 m2/s (1.4 cP) D = 9.6851e-6 / 1.4^1.14
  // cm2/s, the Schmidt number 1e4 nu / D; the slick's computed coefficient
  // kd = Sc^(1/3) 0.578 sqrt(U L / nu) D 1e-4 / L over L = sqrt(4 A / pi).
  for (double nu : {1.0e-6, 1.4e-6}) {
    slick_2d();
    var_spill.kinemviscosity_water = nu;
    var_calib.calibdisol_option = 1;
    var_calib.dissolparam = 13.26f;
    auto a = no_area();
    dissolve_2d(1, a);
    const double d = diffusivity / std::pow(nu * 1.0e6, 1.14);
    const double sc = 1.0e4 * nu / d;
    const double l = std::sqrt(4.0e4 / pi);
    const double kd = std::cbrt(sc) * 0.578 * std::sqrt(5.0 * l / nu) * d * 1.0e-4 / l;
    const double m = 1.0e4 * 1.78 * kd * 600.0;
    EXPECT_NEAR(var4.mdissolved_surf(1), m, 2e-5 * m) << nu;
    if (nu == 1.0e-6) {
      EXPECT_NEAR(m, 12.720117, 2e-4);
    }
  }
}

// Rise speed (m/s) of a droplet of diameter d (m) of the benzene of these
// tests (876.5 kg/m3) in sea water of 1025 kg/m3 by the drag law (for these
// sizes Stokes' g' g d^2 / (18 nu), 18 nu = 2.07e-5 m2/s, less under 1 %),
// and its Sherwood number 2 + 0.552 Sc^(1/3) sqrt(d w / nu) in water of
// 1e-6 m2/s.
double stokes_speed(double d) { return testing::drag_law_speed(d, 876.5); }
double slip_sherwood(double d) {
  return 2.0 + 0.552 * std::cbrt(1.0e4 * 1e-6 / diffusivity) * std::sqrt(d * stokes_speed(d) / 1e-6);
}

// Share of the entrained mass of benzene (1 cSt) that its droplets lose
// over t seconds, by hand: the ten classes of the entrainment law from a
// tenth of the median size, 2.5710402 um, to 70 um (6.7428960 um wide),
// each holding the share d^0.7 / sum d^0.7 of the mass; a sphere's squared
// diameter falls by 4 Sh D S / rho a second, so the class keeps
// (1 - 4 Sh D S t / (rho d^2))^(3/2) of its mass (nothing once that is
// gone), Sh of its rise through the water.
double pool_share_lost(double t, double solubility = 1.78, int steps = 1) {
  double weights = 0.0, lost = 0.0;
  for (int k = 0; k < 10; ++k) {
    const double d0 = 2.5710402e-6 + (k + 0.5) * 6.742896e-6;
    const double w = std::pow(d0, 0.7);
    // Over `steps` equal steps, each with the Sherwood number of its start.
    double d2 = d0 * d0, left = 1.0;
    for (int i = 0; i < steps && left > 0.0; ++i) {
      const double fall = 4.0 * slip_sherwood(std::sqrt(d2)) * diffusivity * 1e-4 * solubility * (t / steps) / 876.5;
      left = fall < d2 ? left * std::pow(1.0 - fall / d2, 1.5) : 0.0;
      d2 -= fall;
    }
    weights += w;
    lost += w * (1.0 - left);
  }
  return lost / weights;
}

TEST(HnsDissolution, DropletsOfTheDispersedMass) {
  // 1 g dispersed: the droplets of the entrainment law (not ten classes of
  // equal volume up to the median size, counted as pi r^3 each, which
  // dissolved a floater's droplets some ten times too fast).  The droplets
  // drift with the water: what passes them is their own rise through it
  // (by the drag law, 0.002 to 0.3 mm/s), whatever the current, so a current at the
  // particles of 0.5 m/s (or of 0.01 deg/s in their advection) changes
  // nothing.  In a 1 s step they lose 1.5 x 4 Sh D S / rho / d^2 of each
  // class's mass, 4.2064 % of the gram over the ten classes (two thirds of
  // the smallest; worked apart in 30-digit arithmetic, the drag law's speed
  // found by a root search from Stokes' speed); in a 600 s step even the
  // largest is gone: all of the gram goes.
  const double one_second = 1.0e-3 * pool_share_lost(1.0);
  EXPECT_NEAR(one_second, 4.20639e-5, 0.00001e-5);
  struct row {
    std::string what;
    float dt;
    double advection;  // deg/s
    double current;    // m/s, at the particles
    double dissolved;
  } rows[] = {
      {"no current", 1.0f, 0.0, 0.0, one_second},
      {"advection of 0.01 deg/s", 1.0f, 0.01, 0.0, one_second},
      {"a current of 0.5 m/s", 1.0f, 0.0, 0.5, one_second},
      {"all of it", 600.0f, 0.0, 0.0, 1.0e-3},
  };
  for (const auto& r : rows) {
    hns_water_spill(4, 1);
    var_run.deltat = r.dt;
    var4.mass_disp_cumul(1) = 1.0e-3;
    var_currwindwave.uadv.fill(r.advection);
    ensure(var_currwindwave.u_curr_int, 4);
    ensure(var_currwindwave.v_curr_int, 4);
    var_currwindwave.u_curr_int.fill(r.current);
    var_currwindwave.wind10(1) = 5.0;
    ensure(var_hns_extra.pool_mass, 10, 1);
    ensure(var_hns_extra.pool_number, 10, 1);
    var_hns_extra.pool_mass.fill(0.0);
    var_hns_extra.pool_number.fill(0.0);
    auto a = no_area();
    dissolve_2d(1, a);
    EXPECT_NEAR(var4.mass_diss_dt(1), r.dissolved, 2e-4 * r.dissolved) << r.what;
    EXPECT_NEAR(var4.mass_disp_cumul(1), 1.0e-3 - r.dissolved, 2e-4 * r.dissolved) << r.what;
    EXPECT_GE(var4.mass_disp_cumul(1), 0.0) << r.what;
    EXPECT_EQ(var4.mdissolved_surf(1), 0.0f) << r.what;  // nothing afloat
    // The pool holds what the balance books as dispersed.
    double pool = 0.0;
    for (int32_t k = 1; k <= 10; ++k) pool += var_hns_extra.pool_mass(k, 1);
    EXPECT_NEAR(pool, var4.mass_disp_cumul(1), 1e-12) << r.what;
  }
}

TEST(HnsDissolution, TheDropletsShrinkAsTheyDissolve) {
  // A gram of a sparingly soluble benzene (0.178 mg/L) entrained at once
  // dissolves over a day as the shrinking spheres of its classes do, the
  // smallest gone first: by hand 22.06 % of the gram in one step of a day
  // (the Sherwood number of the start held), 21.94 % in steps of 600 s.
  // Degradation that takes a share of the dispersed mass takes it from
  // every class alike, the droplets keeping their size.
  EXPECT_NEAR(pool_share_lost(86400.0, 1.78e-4), 0.2206, 0.0001);
  EXPECT_NEAR(pool_share_lost(86400.0, 1.78e-4, 144), 0.2194, 0.0001);
  for (const float step : {600.0f, 86400.0f}) {
    hns_water_spill(4, 1);
    var_spill.watersolubility(1) = 0.178f;
    var_run.deltat = step;
    ensure(var_hns_extra.pool_mass, 10, 1);
    ensure(var_hns_extra.pool_number, 10, 1);
    var_hns_extra.pool_mass.fill(0.0);
    var_hns_extra.pool_number.fill(0.0);
    var4.mass_disp_cumul(1) = 1.0e-3;
    entrained_droplets_2d(1, 1.0e-3);
    auto a = no_area();
    double dissolved = 0.0;
    const int n = static_cast<int>(86400.0f / step);
    for (int i = 0; i < n; ++i) {
      dissolve_2d(1, a);
      dissolved += var4.mass_diss_dt(1);
    }
    const double hand = 1.0e-3 * pool_share_lost(86400.0, 1.78e-4, n);
    EXPECT_NEAR(dissolved, hand, 2e-4 * hand) << step << " s";
  }
  // Half the dispersed mass degraded: the next step's loss is half the
  // loss of the whole pool.
  hns_water_spill(4, 1);
  var_run.deltat = 1.0f;
  ensure(var_hns_extra.pool_mass, 10, 1);
  ensure(var_hns_extra.pool_number, 10, 1);
  var_hns_extra.pool_mass.fill(0.0);
  var_hns_extra.pool_number.fill(0.0);
  entrained_droplets_2d(1, 1.0e-3);
  var4.mass_disp_cumul(1) = 0.5e-3;
  auto a = no_area();
  dissolve_2d(1, a);
  EXPECT_NEAR(var4.mass_diss_dt(1), 0.5e-3 * pool_share_lost(1.0), 2e-4 * 0.5e-3 * pool_share_lost(1.0));
}

TEST(HnsDissolution, TwoDimensionalDropletsOnTheFloorSeeTheCurrentThere) {
  // 1 kg of a dense chemical's droplets of 1 mm on the floor (as the 2-D
  // engine lays them), the benzene of these tests, a step of 60 s.  The
  // droplets rest: the current at the floor passes them, the mean speed of
  // the current at the spill's floor particles (0.1 and 0.3 m/s: 0.2 m/s,
  // Re = 200, Sh = 2 + 0.552 * 1032.52^(1/3) * sqrt(200) = 80.9, against 2
  // in still water); a particle elsewhere (afloat, in a current of 3 m/s)
  // plays no part.  The squared diameter falls by 4 Sh D S / rho a second,
  // the Sherwood number following the droplets as they shrink (the closed
  // form of exact_fall).
  const double still = 8.0 * diffusivity * 1e-4 * 1.78 / 876.5 * 60.0;
  const double sh = 2.0 + 0.552 * std::cbrt(1.0e4 * 1e-6 / diffusivity) * std::sqrt(1e-3 * 0.2 / 1e-6);
  EXPECT_NEAR(sh, 80.90, 0.01);
  auto kept = [](double fall, double d2 = 1e-6) { return std::pow(1.0 - fall / d2, 1.5); };
  // An eighth of the first mass left: droplets of 0.5 mm, Re = 100, Sh =
  // 57.79 (the Sherwood number of their present size).
  const double sh_half = 2.0 + 0.552 * std::cbrt(1.0e4 * 1e-6 / diffusivity) * std::sqrt(0.5e-3 * 0.2 / 1e-6);
  EXPECT_NEAR(sh_half, 57.79, 0.01);
  const double b = 0.552 * std::cbrt(1.0e4 * 1e-6 / diffusivity) * std::sqrt(0.2 / 1e-6);
  const double rate = still / 60.0;
  // Held at the start's Sherwood number the step would dissolve more: the
  // droplets' shrinking within it slows them.
  EXPECT_LT(exact_fall(1e-3, b, rate, 60.0), 0.5 * sh * still);
  EXPECT_GT(exact_fall(1e-3, b, rate, 60.0), 0.5 * (sh - 1.0) * still);
  struct row {
    const char* what;
    double floor_current;  // m/s, the mean at the floor particles
    double mass;           // kg, on the floor (of a first 1 kg)
    double dissolved;      // kg
  } rows[] = {
      {"still water", 0.0, 1.0, 1.0 - kept(still)},
      {"0.2 m/s at the floor", 0.2, 1.0, 1.0 - kept(exact_fall(1e-3, b, rate, 60.0))},
      {"0.2 m/s, an eighth left", 0.2, 0.125, 0.125 * (1.0 - kept(exact_fall(0.5e-3, b, rate, 60.0), 0.25e-6))},
  };
  for (const auto& r : rows) {
    hns_water_spill(3, 1);
    var_run.deltat = 60.0f;
    ensure(var4.mass_floor_ini, 1);
    var4.mass_floor(1) = r.mass;
    var4.mass_floor_ini(1) = 1.0;
    ensure(var_currwindwave.u_curr_int, 3);
    ensure(var_currwindwave.v_curr_int, 3);
    const int32_t state[] = {-1, 1, -1};
    const double current[] = {0.5 * r.floor_current, 3.0, 1.5 * r.floor_current};
    for (int32_t j = 1; j <= 3; ++j) {
      var_part.indp(j, 1) = state[j - 1];
      var_currwindwave.v_curr_int(j) = current[j - 1];
    }
    auto a = no_area();
    dissolve_2d(1, a);
    EXPECT_NEAR(var4.mass_diss_dt(1), r.dissolved, 1e-5 * r.dissolved) << r.what;
    EXPECT_NEAR(var4.mass_floor(1), r.mass - r.dissolved, 1e-5 * r.dissolved) << r.what;
  }
  EXPECT_GT(rows[1].dissolved, 30.0 * rows[0].dissolved);
}

TEST(HnsDissolution, TwoDimensionalPourDissolvesAsItFallsThenOnTheFloor) {
  // 1 kg of a dense chemical (1464 kg/m3, the diffusivity and solubility of
  // the benzene of these tests) poured over 40 m of still water, booked on
  // the floor from the release as drops of 1 mm.  While the drops fall,
  // their own fall passes them: 1 mm sinks at 0.0613967 m/s by the drag law
  // (Re 53), Sh = 2 + 0.552 Sc^(1/3) sqrt(d w / nu) = 45.7 against 2 at
  // rest; the 40 m take some 11 minutes, then the drops rest in still water.
  // The hand integration (pour_left, steps of 0.05 s with the size, speed
  // and Sherwood number of the present size) gives the mass left; the model
  // follows it within 1e-4 kg whatever the step (60, 600 or 3600 s), and
  // its fall ends within the step that reaches the floor.  Without the fall
  // (the former law) the first 600 s would dissolve at Sh = 2 only.
  const double dm = diffusivity * 1e-4;
  const double c = std::cbrt(1e-6 / dm);
  const double w0 = testing::drag_law_speed(1e-3, 1464.0);
  EXPECT_NEAR(w0, 0.0613967, 1e-6);
  EXPECT_NEAR(2.0 + 0.552 * c * std::sqrt(1e-3 * w0 / 1e-6), 45.7, 0.05);
  const double still_600 = std::pow(1.0 - 8.0 * dm * 1.78 * 600.0 / 1464.0 / 1e-6, 1.5);
  for (const int step : {60, 600, 3600}) {
    SCOPED_TRACE(step);
    hns_water_spill(1, 1);
    var_run.deltat = static_cast<float>(step);
    var4.dens(1) = 1464.0;
    ensure(var4.mass_floor_ini, 1);
    ensure(var4.floor_fall_left, 1);
    var4.mass_floor(1) = 1.0;
    var4.mass_floor_ini(1) = 1.0;
    var4.floor_fall_left(1) = 40.0;
    var_part.indp(1, 1) = -1;
    auto a = no_area();
    for (int t = step; t <= 7200; t += step) {
      dissolve_2d(1, a);
      const double left = testing::pour_left(t, 1e-3, 1464.0, 40.0, dm, 1.78, 1e-6);
      EXPECT_NEAR(var4.mass_floor(1), left, 1e-4) << t << " s";
      EXPECT_NEAR(var4.mass_diss_cumul(1), 1.0 - left, 1e-4) << t << " s";
      if (t >= 700) {
        EXPECT_EQ(var4.floor_fall_left(1), 0.0) << t << " s";
      }
      if (t == 600) {
        EXPECT_LT(var4.mass_floor(1), 1.0 - 20.0 * (1.0 - still_600));
      }
    }
  }
}

TEST(HnsDissolution, APourGoneWithinAStepVolatilisesFromWhenItDissolved) {
  // The pour above with a solubility of 40 kg/m3 (40,000 mg/L): the drops
  // are gone some six minutes into a fall of 40 m, or, over a floor 2 m
  // down with 0.2 m/s of current at it, some minutes after they land; what
  // they gave the water goes to the air at the 2-D column's rate k (the
  // two-film exchange over the 1 m layer of 2 m waves, times the layer's
  // share of the column) from the moment it dissolved.  By hand: the drops'
  // loss in steps of 0.05 s (their drag-law fall and Sherwood number, as
  // pour_left, then the current's), each step's loss joining the dissolved
  // mass, which loses 1 - e^-(k 0.05) a step: 0.0695 kg in the first hour
  // from the fall.  The model follows it within 1 % with 10 s steps.  A step
  // that the drops are gone within takes their dissolution as coming in at
  // an even rate until then, while the large drops of the start lose mass
  // faster: 2.6 % short with 600 and 3600 s steps, within 3 %; taken as
  // coming in along the whole step, an hourly step lost half as much, 600 s
  // steps 5 % less.
  const double dm = diffusivity * 1e-4, sol = 40.0, rho = 1464.0;
  const double c = std::cbrt(1e-6 / dm);
  struct row {
    const char* what;
    double fall, current;  // m to the floor; m/s at it
  } rows[] = {
      {"gone in the fall", 40.0, 0.0},
      {"gone on the floor", 2.0, 0.2},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto pour = [&](float step) {
      hns_water_spill(1, 1);
      testing::sea_state(2.0, 5.0);
      var_run.deltat = step;
      var_spill.watersolubility(1) = 40000.0f;
      var4.dens(1) = rho;
      ensure(var4.mass_floor_ini, 1);
      ensure(var4.floor_fall_left, 1);
      ensure(var_hns_extra.dissolved_col_end, 1);
      var4.mass_floor(1) = 1.0;
      var4.mass_floor_ini(1) = 1.0;
      var4.floor_fall_left(1) = r.fall;
      var_part.indp(1, 1) = -1;
      ensure(var_currwindwave.u_curr_int, 1);
      ensure(var_currwindwave.v_curr_int, 1);
      var_currwindwave.v_curr_int(1) = r.current;
    };
    // The column's rate: 1 kg held from the step's start loses 1 - e^-(k dt).
    pour(3600.0f);
    var4.mass_diss_column_cumul(1) = 1.0;
    var4.mass_diss_cumul(1) = 1.0f;
    volatilize(1);
    const double k = -std::log1p(-var4.mass_vol_cumul(1)) / 3600.0;
    ASSERT_GT(k, 1e-7);
    double d2 = 1e-6, fallen = 0.0, held = 0.0, gone_s = -1.0, landed_s = -1.0, lost = 0.0;
    const double h = 0.05;
    for (int i = 0; i < 72000; ++i) {
      const double before = d2 > 0.0 ? std::pow(d2 / 1e-6, 1.5) : 0.0;
      if (d2 > 0.0) {
        const double d = std::sqrt(d2);
        const double w = fallen < r.fall ? testing::drag_law_speed(d, rho) : r.current;
        const double sh = 2.0 + 0.552 * c * std::sqrt(d * w / 1e-6);
        if (fallen < r.fall) {
          fallen += w * h;
          if (!(fallen < r.fall)) landed_s = (i + 1) * h;
        }
        d2 -= 4.0 * sh * dm * sol / rho * h;
        if (!(d2 > 0.0)) gone_s = (i + 1) * h;
      }
      held += before - (d2 > 0.0 ? std::pow(d2 / 1e-6, 1.5) : 0.0);
      const double v = held * -std::expm1(-k * h);
      held -= v;
      lost += v;
    }
    // Gone within the first 600 s, in the fall or after landing.
    ASSERT_GT(gone_s, 100.0);
    ASSERT_LT(gone_s, 600.0);
    if (r.fall > 2.0) {
      ASSERT_LT(landed_s, 0.0);
    } else {
      ASSERT_GT(landed_s, 0.0);
      ASSERT_LT(landed_s, 0.5 * gone_s);
    }
    for (const float step : {10.0f, 600.0f, 3600.0f}) {
      pour(step);
      auto a = no_area();
      for (int t = 0; t < 3600; t += static_cast<int>(step)) {
        dissolve_2d(1, a);
        if (var4.mass_diss_cumul(1) > 0.0f) volatilize(1);
      }
      EXPECT_EQ(var4.mass_floor(1), 0.0) << step;
      EXPECT_NEAR(var4.mass_vol_cumul(1), lost, (step == 10.0f ? 0.01 : 0.03) * lost) << step << " s steps";
      EXPECT_NEAR(var4.mass_diss_cumul(1) + var4.mass_vol_cumul(1), 1.0, 1e-6) << step << " s steps";
    }
  }
}

TEST(HnsDissolution, WindOfTheParticlesWhenEvaporationIsOff) {
  hns_water_spill(4, 1);
  var_cfg.evaporo(1) = 0;
  var_currwindwave.wintx.fill(3.0);
  var_currwindwave.winty.fill(4.0);
  var_currwindwave.wind10(1) = 9.0;
  auto a = no_area();
  dissolve_2d(1, a);
  EXPECT_EQ(var_currwindwave.wind10(1), 5.0);
  // Evaporation on: wind10 is the one evaporation left.
  var_cfg.evaporo(1) = 1;
  var_currwindwave.wind10(1) = 9.0;
  dissolve_2d(1, a);
  EXPECT_EQ(var_currwindwave.wind10(1), 9.0);
}

TEST(HnsDissolution, ThreeDimensionalSlickDissolvesAsTheTwoDimensionalOne) {
  // The floating parcels of a 3-D spill form its slick: the slick of the
  // 2-D case above (1e4 m2, 5 m/s, 1000 kg afloat) gives the same 12.720117
  // kg in the step, the computed coefficient whatever the calibration, and
  // each surface parcel loses the share of its mass.  The parcels in the
  // column keep theirs (none dissolves here: no droplet diameter).
  hns_water_spill(3, 2);
  var_calib.calibdisol_option = 0;
  var_cfg.evaporo(1) = 1;
  var_currwindwave.wind10(1) = 5.0;
  var4.areaparticlesurftotal(1) = 1.0e4;
  const int32_t state[] = {1, 1, 5};
  const float equiv[] = {600.0f, 400.0f, 100.0f};
  for (int32_t j = 1; j <= 3; ++j) {
    var_part.indp(j, 1) = state[j - 1];
    var4.massparticle(j, 1) = 1.0;
    var_hns_extra.equiv_part(j, 1) = equiv[j - 1];
  }
  var4.mass_surf(1) = 1000.0;
  var4.mass_column(1) = 100.0;
  dissolve_3d(1);
  const double m = 12.720117;
  EXPECT_NEAR(var4.mdissolved_surf(1), m, 2e-6 * 1000.0);
  EXPECT_NEAR(var4.mass_surf(1), 1000.0 - m, 2e-6 * 1000.0);
  EXPECT_NEAR(var_hns_extra.equiv_part(1, 1), 600.0 * (1.0 - m / 1000.0), 1e-4);
  EXPECT_NEAR(var_hns_extra.equiv_part(2, 1), 400.0 * (1.0 - m / 1000.0), 1e-4);
  EXPECT_EQ(var_hns_extra.equiv_part(3, 1), 100.0f);
  EXPECT_EQ(var4.mass_column(1), 100.0);
  EXPECT_EQ(var4.mdissolved_col(1), 0.0f);

  // More than floats: all of it, and no droplet stays afloat.
  var_hns_extra.equiv_part(1, 1) = 0.006f;
  var_hns_extra.equiv_part(2, 1) = 0.004f;
  var4.mass_surf(1) = 0.01;
  dissolve_3d(1);
  EXPECT_FLOAT_EQ(var4.mdissolved_surf(1), 0.01f);
  EXPECT_EQ(var_hns_extra.equiv_part(1, 1), 0.0f);
  EXPECT_EQ(var_hns_extra.equiv_part(2, 1), 0.0f);
}

TEST(HnsDissolution, APulseDissolvesItsShareOfTheOneSlick) {
  // A pulse of a continuous 3-D release floating 250 kg of the release's
  // 1000 kg afloat dissolves over a quarter of the one slick (the 1e4 m2
  // slick of the case above) with the whole slick's coefficient: a quarter
  // of 12.720117 kg.  Over a slick of its own quarter (half the length, so
  // sqrt(2) times the coefficient) it would take 4.4967 kg.  An
  // instantaneous spill takes no share.
  struct row {
    const char* what;
    int32_t release;
    double share, dissolved;
  };
  const row rows[] = {
      {"a pulse with a quarter of the floating mass", 2, 0.25, 0.25 * 12.720117},
      {"an instantaneous spill", 1, 0.25, 12.720117},
  };
  for (const auto& r : rows) {
    hns_water_spill(2, 2);
    var_cfg.evaporo(1) = 1;
    var_cfg.spill__instant_contin = r.release;
    ensure(var_spill.area_share, 1);
    var_spill.area_share(1) = r.share;
    var_currwindwave.wind10(1) = 5.0;
    var4.areaparticlesurftotal(1) = 1.0e4;
    for (int32_t j = 1; j <= 2; ++j) {
      var_part.indp(j, 1) = 1;
      var4.massparticle(j, 1) = 1.0;
      var_hns_extra.equiv_part(j, 1) = 500.0f;
    }
    var4.mass_surf(1) = 1000.0;
    dissolve_3d(1);
    EXPECT_NEAR(var4.mdissolved_surf(1), r.dissolved, 2e-6 * 1000.0) << r.what;
    EXPECT_NEAR(var4.mass_surf(1), 1000.0 - r.dissolved, 2e-6 * 1000.0) << r.what;
  }
  var_spill.area_share(1) = 1.0;
  var_cfg.spill__instant_contin = 1;
}

TEST(HnsDissolution, ThreeDimensionalDropletsShrinkAsTheyDissolve) {
  // Droplets of 50 um, 1000 to a particle, each of 4.302509e-11 kg, of a
  // chemical of 876.5 kg/m3 and 1.78 kg/m3 solubility; D = 9.6851e-10
  // m2/s; steps of 1 s.  A droplet loses mass over its surface, pi d^2 k S
  // with k = Sh D / d, so its squared diameter falls by 4 Sh D S / rho in
  // the second and it keeps (1 - that / d^2)^(3/2) of its mass; the
  // particle keeps its number of droplets.  Still water (Sh = 2): a fall of
  // 1.5737e-11 m2, 0.990574 of the mass kept.  A droplet in the column
  // drifts with the water: only its rise passes it, whatever the current;
  // rising at 4 mm/s, Re = 0.2, Sh = 2 + 0.552 * 1032.52^(1/3) * sqrt(0.2) =
  // 4.4951.  A droplet on the floor rests there: the current at the floor
  // passes it, at 0.2 m/s Re = 10, Sh = 19.6429 (19.6433 in the single
  // precision of the model), 0.908725 kept.  A droplet of 1 um is gone
  // within the second.  Afloat the droplets are the slick's (of no area
  // here): nothing; beached, in the air, over land: nothing.
  constexpr double droplet = 4.302509e-11;
  const double still = 8.0 * diffusivity * 1e-4 * 1.78 / 876.5;
  const double c = std::cbrt(1.0e4 * 1e-6 / diffusivity);
  const double sh = 2.0 + 0.552 * c * std::sqrt(10.0);
  const double sh_rise = 2.0 + 0.552 * c * std::sqrt(0.2);
  EXPECT_NEAR(sh, 19.6429, 1e-4);
  EXPECT_NEAR(sh_rise, 4.4951, 1e-4);
  auto kept = [](double d, double fall) { return fall < d * d ? std::pow(1.0 - fall / (d * d), 1.5) : 0.0; };
  EXPECT_NEAR(kept(50e-6, still), 0.990574, 1e-6);
  EXPECT_NEAR(kept(50e-6, 0.5 * sh * still), 0.908725, 1e-6);
  // The Sherwood number follows the droplet as it shrinks within the second
  // (the closed form of exact_fall): a little less falls than at the
  // start's number.
  const double resting = exact_fall(50e-6, 0.552 * c * std::sqrt(0.2 / 1e-6), still, 1.0);
  const double rising = exact_fall(50e-6, 0.552 * c * std::sqrt(0.004 / 1e-6), still, 1.0);
  EXPECT_LT(resting, 0.5 * sh * still);
  EXPECT_GT(resting, 0.99 * 0.5 * sh * still);
  EXPECT_LT(rising, 0.5 * sh_rise * still);
  struct particle {
    std::string what;
    int32_t state;
    double diameter, mass;
    float equiv;
    double current;  // m/s, at the particle
    double rise;     // m/s, negative rising
    double fall;     // m2, of the squared diameter; 0: none
  } rows[] = {
      {"column, still", 5, 50e-6, droplet, 1000.0f, 0.0, 0.0, still},
      {"column, carried at 0.2 m/s", 5, 50e-6, droplet, 1000.0f, 0.2, 0.0, still},
      {"column, rising at 4 mm/s", 5, 50e-6, droplet, 1000.0f, 0.0, -0.004, rising},
      {"column, rising at 4 mm/s, carried at 0.2 m/s", 5, 50e-6, droplet, 1000.0f, 0.2, -0.004, rising},
      {"column, settling at 4 mm/s", 5, 50e-6, droplet, 1000.0f, 0.0, 0.004, rising},
      {"column, wholly dissolved", 5, 1e-6, droplet, 1.0f, 0.0, 0.0, still},
      {"sea floor, still", -1, 50e-6, droplet, 1000.0f, 0.0, 0.0, still},
      {"sea floor, 0.2 m/s", -1, 50e-6, droplet, 1000.0f, 0.2, 0.0, resting},
      {"afloat", 1, 50e-6, droplet, 1000.0f, 0.2, 0.0, 0.0},
      {"beached", 0, 50e-6, droplet, 1000.0f, 0.2, 0.0, 0.0},
      {"air", 4, 50e-6, droplet, 1000.0f, 0.2, 0.0, 0.0},
      {"over land", 2, 50e-6, droplet, 1000.0f, 0.2, 0.0, 0.0},
      // No size or no mass: nothing to dissolve (no 0/0).
      {"column, no diameter", 5, 0.0, droplet, 1000.0f, 0.0, 0.0, 0.0},
      {"column, no mass", 5, 50e-6, 0.0, 1000.0f, 0.2, 0.0, 0.0},
  };
  const int32_t np = static_cast<int32_t>(std::size(rows));
  // A blowout's droplets rise at the speeds of its droplet file (w_float as
  // the rows give it); other droplets at the speed of their size (50 um of
  // this benzene: 0.1708 mm/s, 0.5 % under Stokes' 0.1717, Sh = 2.5155),
  // whatever w_float holds.
  EXPECT_NEAR(stokes_speed(50e-6), 1.7077e-4, 1e-8);
  EXPECT_NEAR(slip_sherwood(50e-6), 2.5155, 1e-4);
  for (const int32_t blowout : {1, 0}) {
    SCOPED_TRACE(blowout == 1 ? "blowout droplets" : "droplets of the size law");
    // (The Sherwood number of the size law at the droplet's size halfway
    // through the second: it follows the droplet's slowing rise as it
    // shrinks.)
    auto fall_of = [&](const particle& r) {
      if (!(blowout == 0 && r.state == 5 && r.fall > 0.0)) return r.fall;
      const double half = r.diameter * r.diameter - 0.25 * slip_sherwood(r.diameter) * still;
      if (!(half > 0.0)) return r.fall;  // gone within the second
      const double halfway = std::sqrt(half);
      return 0.5 * slip_sherwood(halfway) * still;
    };
    hns_water_spill(np, 2);
    var_run.deltat = 1.0f;
    ensure(var_part.w_float, np, 1);
    ensure(var_currwindwave.u_curr_int, np);
    ensure(var_currwindwave.v_curr_int, np);
    const double lon = metres_per_degree_lon(43.0);
    for (int32_t j = 1; j <= np; ++j) {
      const auto& r = rows[j - 1];
      var_part.indp(j, 1) = r.state;
      var_part.diam_part(j, 1) = r.diameter;
      var4.massparticle(j, 1) = r.mass;
      var_hns_extra.equiv_part(j, 1) = r.equiv;
      var_part.w_float(j, 1) = r.rise;
      // The current at the particle, east for some, north for others; the
      // advection (which the droplets share) plays no part.
      (j % 2 == 0 ? var_currwindwave.u_curr_int(j) : var_currwindwave.v_curr_int(j)) = r.current;
      var_currwindwave.uadv(j, 1) = 0.5 / lon;
    }
    var4.mass_surf(1) = 1.0;
    var4.mass_column(1) = 2.0;
    var4.mass_floor(1) = 3.0;
    var4.mass_diss_surf_cumul(1) = 0.25f;
    var4.mass_diss_column_cumul(1) = 0.5f;
    var4.mass_diss_cumul(1) = 0.0f;  // rebuilt from its two parts
    var_run.blowout__y_n = blowout;
    dissolve_3d(1);
    double from_column = 0.0, from_floor = 0.0;
    for (int32_t j = 1; j <= np; ++j) {
      const auto& r = rows[j - 1];
      const double carried = r.equiv * r.mass;
      const double left = fall_of(r) > 0.0 ? kept(r.diameter, fall_of(r)) : 1.0;
      const double dissolved = carried * (1.0 - left);
      const double now = static_cast<double>(var_hns_extra.equiv_part(j, 1)) * var4.massparticle(j, 1);
      // Within the single precision of the diffusivity and Sherwood number.
      EXPECT_NEAR(now, carried - dissolved, 1e-5 * carried + 1e-30) << r.what;
      if (left > 0.0) {
        // The number of droplets stays; each is smaller.
        EXPECT_EQ(var_hns_extra.equiv_part(j, 1), r.equiv) << r.what;
        EXPECT_NEAR(var_part.diam_part(j, 1), std::sqrt(r.diameter * r.diameter - fall_of(r)), 1e-6 * r.diameter)
            << r.what;
      }
      (r.state == -1 ? from_floor : from_column) += dissolved;
    }
    EXPECT_EQ(var_hns_extra.equiv_part(6, 1), 0.0f);
    EXPECT_EQ(var4.mdissolved_surf(1), 0.0f);
    const double below = from_column + from_floor;
    EXPECT_NEAR(var4.mdissolved_col(1), below, 1e-5 * below);
    EXPECT_NEAR(var4.mass_diss_dt(1), below, 1e-5 * below);
    EXPECT_EQ(var4.mass_surf(1), 1.0);
    EXPECT_NEAR(var4.mass_column(1), 2.0 - from_column, 1e-5 * from_column);
    EXPECT_NEAR(var4.mass_floor(1), 3.0 - from_floor, 1e-5 * from_floor);
    EXPECT_NEAR(var4.mass_diss_cumul(1), 0.75 + below, 1e-7);
  }
}

TEST(HnsDissolution, ADropletThatDissolvesToNothingGoesTheMeanOfItsSlowingSpeeds) {
  // A droplet that dissolves to nothing slows as it shrinks: its squared
  // diameter x falls at a rate in proportion to its Sherwood number Sh(x),
  // so over its life it goes the mean of its speeds w(x) weighed by
  // 1 / Sh(x), from x = d^2 to 0.  By hand, with the drag law's speed
  // (bisected) and Sh = 2 + 0.552 Sc^(1/3) sqrt(d w / nu) in water of 1e-6
  // m2/s, over 20,000 parts of x: a droplet of 50 um of the benzene of
  // these tests (Stokes' range, Sh from 2.5 to 2) goes a little less than
  // half its first rise speed (with Sh of 2 throughout, exactly half: it
  // spends less of its life large while Sh is larger), about 0.48 of it; a drop
  // of 1 mm of a chemical of 1895 kg/m3 settling past Stokes' range (Re
  // about 90, Sh 45 at first) about 0.49.  The move takes a droplet on at its
  // first speed: a parcel traced back by that speed lay twice as deep as
  // where the droplet went.
  const float nu = 1.0e-6f;
  const float sc_third = static_cast<float>(std::cbrt(1.0e4 * 1e-6 / diffusivity));
  auto by_hand = [&](double d, double rho) {
    const double c = std::cbrt(1.0e4 * 1e-6 / diffusivity);
    const int parts = 20000;
    double way = 0.0, time = 0.0;
    for (int k = 0; k < parts; ++k) {
      const double dk = d * std::sqrt(1.0 - (k + 0.5) / parts);
      const double w = testing::drag_law_speed(dk, rho);
      const double stay = 1.0 / (2.0 + 0.552 * c * std::sqrt(dk * w / 1e-6));
      way += w * stay;
      time += stay;
    }
    return way / time;
  };
  struct row {
    const char* what;
    double d, rho, least, most;  // the mean over the first speed, by hand
  } rows[] = {
      {"50 um of benzene, rising", 50e-6, 876.5, 0.47, 0.50},
      {"1 mm of 1895 kg/m3, settling", 1e-3, 1895.0, 0.45, 0.52},
  };
  for (const auto& r : rows) {
    const droplet_buoyancy b = buoyancy_of(r.rho, 1025.0);
    const double first = droplet_velocity(b, r.d);
    const double mean = shrinking_speed(b, r.d, nu, sc_third);
    const double hand = by_hand(r.d, r.rho);
    // The same sign as its first speed: negative rising.
    EXPECT_EQ(mean < 0.0, r.rho < 1025.0) << r.what;
    EXPECT_NEAR(std::fabs(mean), hand, 0.003 * hand) << r.what;
    EXPECT_GT(std::fabs(mean) / std::fabs(first), r.least) << r.what;
    EXPECT_LT(std::fabs(mean) / std::fabs(first), r.most) << r.what;
  }
  // Nothing of no size.
  EXPECT_EQ(shrinking_speed(buoyancy_of(876.5, 1025.0), 0.0, nu, sc_third), 0.0);
}

TEST(HnsDissolution, AnEntrainedParticleDissolvesAsTheEntrainmentLawsClasses) {
  // A gram that the waves took, carried by one 3-D particle in the column
  // as the entrainment law's ten classes (a tenth of the median size to 70
  // um, d^0.7 of the mass each), of the sparingly soluble benzene of the
  // test above (0.178 mg/L): over a day each class shrinks by its own law,
  // the Sherwood number of its own rise following it as it shrinks, so the
  // particle loses what the 2-D pool of the same gram loses (22.06 % with
  // the Sherwood number of the start held over the day, 21.94 % with it
  // following the droplets, as in steps of a minute or of 600 s), whatever
  // the step.  At 1.78 kg/m3 every class is gone within 600 s: the particle is a parcel
  // of the water holding the gram dissolved.
  const double followed = pool_share_lost(86400.0, 1.78e-4, 1440);
  EXPECT_NEAR(followed, 0.21939, 0.00001);
  struct row {
    std::string what;
    float solubility, step;
    int steps;
    double dissolved;
  } rows[] = {
      {"a day in steps of 600 s", 0.178f, 600.0f, 144, 1.0e-3 * followed},
      {"a day in one step", 0.178f, 86400.0f, 1, 1.0e-3 * followed},
      {"all gone within a step", 1780.0f, 600.0f, 1, 1.0e-3},
  };
  for (const auto& r : rows) {
    hns_water_spill(1, 2);
    var_spill.watersolubility(1) = r.solubility;
    var_run.deltat = r.step;
    ensure(var_part.w_float, 1, 1);
    ensure(var_hns_extra.entrained_d2, 10, 1, 1);
    ensure(var_hns_extra.entrained_share, 10, 1, 1);
    double sum = 0.0;
    for (int32_t k = 1; k <= 10; ++k) sum += std::pow(2.5710402e-6 + (k - 0.5) * 6.742896e-6, 0.7);
    for (int32_t k = 1; k <= 10; ++k) {
      const double d = 2.5710402e-6 + (k - 0.5) * 6.742896e-6;
      var_hns_extra.entrained_d2(k, 1, 1) = d * d;
      var_hns_extra.entrained_share(k, 1, 1) = std::pow(d, 0.7) / sum;
    }
    var_part.indp(1, 1) = 5;
    var_part.diam_part(1, 1) = 50e-6;
    var4.massparticle(1, 1) = 1.0e-3;
    var_hns_extra.equiv_part(1, 1) = 1.0f;
    var4.mass_column(1) = 1.0e-3;
    double dissolved = 0.0;
    for (int i = 0; i < r.steps; ++i) {
      dissolve_3d(1);
      dissolved += var4.mass_diss_dt(1);
    }
    EXPECT_NEAR(dissolved, r.dissolved, 1e-3 * r.dissolved) << r.what;
    const double left = static_cast<double>(var_hns_extra.equiv_part(1, 1)) * var4.massparticle(1, 1);
    EXPECT_NEAR(left, 1.0e-3 - dissolved, 1e-12) << r.what;
    EXPECT_NEAR(var4.mass_column(1), left, 1e-12) << r.what;
    if (r.dissolved == 1.0e-3) {
      EXPECT_EQ(var_hns_extra.equiv_part(1, 1), 0.0f) << r.what;
      EXPECT_EQ(var_part.diam_part(1, 1), 0.0) << r.what;
      continue;
    }
    // What is left is in the larger classes: its shares add up to 1, and
    // the particle's diameter is the root of their mean square.
    double shares = 0.0, mean_square = 0.0;
    for (int32_t k = 1; k <= 10; ++k) {
      shares += var_hns_extra.entrained_share(k, 1, 1);
      mean_square += var_hns_extra.entrained_share(k, 1, 1) * var_hns_extra.entrained_d2(k, 1, 1);
    }
    EXPECT_NEAR(shares, 1.0, 1e-12) << r.what;
    EXPECT_NEAR(var_part.diam_part(1, 1), std::sqrt(mean_square), 1e-12) << r.what;
    EXPECT_EQ(var_hns_extra.entrained_share(1, 1, 1), 0.0) << r.what << ": the smallest class is gone";
  }
}

TEST(HnsDissolution, ADropletShrinksAndIsGoneInTheTimeOfItsDiffusionLimit) {
  // A sphere of diameter d dissolving in still water (Sh = 2) is gone after
  // T = rho d^2 / (8 D S): 876.5 kg/m3, 50 um, D = 9.6851e-10 m2/s, S = 1.78
  // kg/m3 give T = 158.88 s.  Its squared diameter falls linearly, so the
  // mass left is m0 (1 - t / T)^(3/2): 35.36 % at T / 2 and nothing at T,
  // in the water column (a droplet that does not rise through the water,
  // as a blowout's droplet file may give it) as on the floor (no current),
  // by steps of T / 1000 or in one step: the step is integrated exactly.
  const double rho = 876.5, d = 50e-6, s = 1.78;
  const double t = rho * d * d / (8.0 * diffusivity * 1e-4 * s);
  EXPECT_NEAR(t, 158.88, 0.01);
  for (const int32_t state : {5, -1}) {
    for (const int steps : {1000, 1}) {
      SCOPED_TRACE(std::to_string(state) + " " + std::to_string(steps));
      hns_water_spill(1, 2);
      var_run.blowout__y_n = 1;
      var_part.indp(1, 1) = state;
      var_part.diam_part(1, 1) = d;
      const double m0 = rho * pi * std::pow(d / 2.0, 3) * 1.0e6;
      var4.massparticle(1, 1) = m0 / 1.0e6;
      var_hns_extra.equiv_part(1, 1) = 1.0e6f;
      var4.mass_column(1) = state == 5 ? m0 : 0.0;
      var4.mass_floor(1) = state == -1 ? m0 : 0.0;
      var_run.deltat = static_cast<float>(0.5 * t / steps);
      double dissolved = 0.0;
      for (int k = 1; k <= steps; ++k) {
        dissolve_3d(1);
        dissolved += var4.mass_diss_dt(1);
      }
      const double half = var_hns_extra.equiv_part(1, 1) * var4.massparticle(1, 1);
      EXPECT_NEAR(half / m0, std::pow(0.5, 1.5), 1e-5);
      EXPECT_NEAR(dissolved + half, m0, 1e-9 * m0);
      EXPECT_NEAR(var4.mass_column(1) + var4.mass_floor(1), half, 1e-9 * m0);
      for (int k = 1; k <= steps + 1; ++k) dissolve_3d(1);
      EXPECT_EQ(var_hns_extra.equiv_part(1, 1), 0.0f);
      EXPECT_NEAR(var4.mass_column(1) + var4.mass_floor(1), 0.0, 1e-9 * m0);
    }
  }
}

TEST(HnsDissolution, AThreeDimensionalSlickNeverGivesTheSeaMoreThanFloats) {
  // The slick's dissolution of the step is set by its evaporation from what
  // floated at the start of the step; what the step took after that
  // (evaporated, entrained) leaves less afloat.  However large the share,
  // the slick gives the sea at most what still floats: the floating mass
  // ends at 0, never below, and afloat plus dissolved is what floated.
  for (const double ratio : {0.25, 0.999, 1.0, 1.5, 10.0}) {
    SCOPED_TRACE(ratio);
    hns_water_spill(2, 2);
    var_cfg.evaporo(1) = 1;
    var4.areaparticlesurftotal(1) = 1.0e4;
    for (int32_t j = 1; j <= 2; ++j) {
      var_part.indp(j, 1) = 1;
      var4.massparticle(j, 1) = 1.0;
      var_hns_extra.equiv_part(j, 1) = 2.0f;
    }
    const double floating = 4.0;
    var4.mass_surf(1) = floating;
    var4.slick_diss_share(1) = ratio * floating;
    dissolve_3d(1);
    const double dissolved = std::min(ratio, 1.0) * floating;
    EXPECT_GE(var4.mass_surf(1), 0.0);
    EXPECT_NEAR(var4.mass_surf(1), floating - dissolved, 1e-12);
    EXPECT_NEAR(static_cast<double>(var4.mdissolved_surf(1)), dissolved, 1e-6);
    EXPECT_NEAR(var4.mass_diss_dt(1), dissolved, 1e-6);
    for (int32_t j = 1; j <= 2; ++j) EXPECT_GE(var_hns_extra.equiv_part(j, 1), 0.0f);
  }
}

TEST(HnsDissolution, ADropletDissolvedToNothingNoLongerRises) {
  // A particle whose droplets dissolve wholly within the step is a parcel of
  // the water that holds them: it neither rises nor settles, whether its
  // rise speed came from a blowout's droplet file (set once) or from the
  // size of droplets entrained by the waves, in the column or on the floor.
  // A droplet that only shrinks keeps its speed until it is next worked
  // out.  Droplets of 1 um are gone within the second (158.88 s for 50 um,
  // 0.064 s for 1 um); those of 50 um lose 1 %.
  struct row {
    const char* what;
    int32_t state;
    double diameter;
    bool gone;
  };
  const row rows[] = {
      {"in the column, dissolved", 5, 1e-6, true},
      {"on the floor, dissolved", -1, 1e-6, true},
      {"in the column, shrinking", 5, 50e-6, false},
      {"on the floor, shrinking", -1, 50e-6, false},
  };
  const int32_t np = static_cast<int32_t>(std::size(rows));
  for (const int32_t blowout : {1, 0}) {
    SCOPED_TRACE(blowout == 1 ? "blowout droplets" : "entrained droplets");
    hns_water_spill(np, 2);
    var_run.blowout__y_n = blowout;
    var_run.deltat = 1.0f;
    ensure(var_part.w_float, np, 1);
    for (int32_t j = 1; j <= np; ++j) {
      var_part.indp(j, 1) = rows[j - 1].state;
      var_part.diam_part(j, 1) = rows[j - 1].diameter;
      var4.massparticle(j, 1) = 1.0e-12;
      var_hns_extra.equiv_part(j, 1) = 10.0f;
      var_part.w_float(j, 1) = -0.004;
    }
    var4.mass_column(1) = 1.0;
    var4.mass_floor(1) = 1.0;
    dissolve_3d(1);
    for (int32_t j = 1; j <= np; ++j) {
      const row& r = rows[j - 1];
      EXPECT_EQ(var_hns_extra.equiv_part(j, 1) == 0.0f, r.gone) << r.what;
      EXPECT_EQ(var_part.w_float(j, 1), r.gone ? 0.0 : -0.004) << r.what;
    }
  }
  var_run.blowout__y_n = 0;
}

TEST(HnsDissolution, ADropletGoneOnTheFloorLeavesAParcelThatTheWaterCarriesForTheRestOfTheStep) {
  // Droplets of 50 um on the 20 m floor in still water (Sh = 2) are gone
  // after T = 158.88 s (above); over a step of 600 s the parcel they leave
  // is in the water column, just above the floor (1 cm), from then on.  One
  // that rested on the floor through the step's move is carried by the
  // current's part of its advection (here 0.5 m/s north) for the rest of the
  // step, 600 - 158.88 s: 220.56 m; one that came down onto the floor in the
  // move had moved with the water for the whole step and is not carried
  // again.  Droplets of 200 um (gone after 16 T) stay on the floor.
  constexpr double t_gone = 158.88;
  struct row {
    const char* what;
    double diameter;
    int32_t rested;
    int32_t state;
    double north;  // m
  };
  const row rows[] = {
      {"rested through the move, gone", 50e-6, 1, 5, 0.5 * (600.0 - t_gone)},
      {"came down in the move, gone", 50e-6, 0, 5, 0.0},
      {"rested through the move, shrinking", 200e-6, 1, -1, 0.0},
  };
  const int32_t np = static_cast<int32_t>(std::size(rows));
  hns_water_spill(np, 2);
  var_run.blowout__y_n = 1;
  var_run.deltat = 600.0f;
  ensure(var_hns_extra.floor_start, np, 1);
  const double factor = var_mallas.factor;
  for (int32_t j = 1; j <= np; ++j) {
    const row& r = rows[j - 1];
    var_part.indp(j, 1) = -1;
    var_part.x_part(j, 1) = 356.15;
    var_part.y_part(j, 1) = 43.05;
    var_part.z_part(j, 1) = 20.0 / factor;
    var_part.diam_part(j, 1) = r.diameter;
    var4.massparticle(j, 1) = 876.5 * pi * std::pow(r.diameter / 2.0, 3);
    var_hns_extra.equiv_part(j, 1) = 1.0f;
    var_hns_extra.floor_start(j, 1) = r.rested;
    var_currwindwave.uadv_corrientes(j, 1) = 0.0;
    var_currwindwave.vadv_corrientes(j, 1) = 0.5 / factor;
  }
  var4.mass_floor(1) = 1.0;
  dissolve_3d(1);
  for (int32_t j = 1; j <= np; ++j) {
    const row& r = rows[j - 1];
    EXPECT_EQ(var_part.indp(j, 1), r.state) << r.what;
    EXPECT_NEAR((var_part.y_part(j, 1) - 43.05) * factor, r.north, 0.01) << r.what;
    EXPECT_EQ(var_part.x_part(j, 1), 356.15) << r.what;
    EXPECT_NEAR(var_part.z_part(j, 1) * factor, r.state == 5 ? 19.99 : 20.0, 1e-4) << r.what;
  }
  var_run.blowout__y_n = 0;
}

}  // namespace
}  // namespace orvel
