// The well-mixed relation of the vertical random walk: parcels of water
// spread evenly through the column stay evenly spread, whatever the
// diffusivity profile.  The walk's diffusivity steps from Kz above 30 m to
// Kz / 100 below; a walk that ignores the step gathers its parcels below it.
// Checked over columns shallower and deeper than the interface, vertical
// coefficients from 0.001 to 0.05 m2/s and steps from 60 s to an hour (where
// one step of the upper walk reaches past the surface and the interface),
// with a chi-square bound on the histogram, and by hand for one parcel that
// passes the interface and one that it reflects.  In columns of a few
// metres one step's walk may be longer than the column: the surface and the
// floor together fold it back into the column (a reflecting interval), so
// that parcels, and droplets of a chemical lighter than the water that the
// waves hold in the water, stay evenly spread whatever the step.  Droplets
// that can float are caught by the surface they touch within a step,
// whatever the step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "tests/transport/transport_setup.hpp"
#include "transport/diffusion.hpp"
#include "transport/position.hpp"
#include "transport/random.hpp"

namespace orvel {
namespace {

using testing::fresh_state;
using testing::set_diffusivities;
using testing::set_grid;
using testing::set_spills;

constexpr double f = 111317.359375;  // metres per model depth unit

// np parcels of water (a 3-D chemical whose droplets have all dissolved) of
// one spill in a column `depth` m deep, vertical coefficient kz (m2/s), at
// depths (k - 1/2) depth / np: spread evenly.
void parcels(int32_t np, float depth, float kz, float dt) {
  set_grid(300.0, 40.0, 1.0 / 64.0, 1.0 / 64.0, 129, 65, depth);
  set_spills(np, 1, dt);
  var_run.sim__2d_3d = 2;
  var_cfg.obj__floating_fuel_hns = 3;
  var_cfg.diffusioncoeff_kz.allocate(1);
  var_cfg.diffusioncoeff_kz(1) = kz;
  var_hns_extra.equiv_part.allocate(np, 1);  // no droplet left
  var_hns_extra.entrained_part.allocate(np, 1);
  for (int32_t i = 1; i <= np; ++i) {
    var_part.x_part(i, 1) = 300.5;
    var_part.y_part(i, 1) = 40.5;
    var_part.z_part(i, 1) = (i - 0.5) * static_cast<double>(depth) / np / f;
    var_part.indp(i, 1) = 5;
  }
}

// The np particles made droplets of a chemical lighter than the water (the
// set-up gives no density, which the walk takes as not denser than the
// water) that breaking waves entrained: they stay in the water column.
void held_droplets(int32_t np) {
  for (int32_t i = 1; i <= np; ++i) {
    var_hns_extra.equiv_part(i, 1) = 1.0f;
    var_hns_extra.entrained_part(i, 1) = 1;
  }
}

// One step of the vertical walk, as the 3-D engines take it (no horizontal
// walk, no advection).
void walk_step(int32_t np, int32_t step) {
  set_diffusivities(np, 0.0, 0.0);
  verticaldiffusionvelocity(1, step);
  posicion_3d(1, step);
}

// Chi-square of the parcels' depths over `bins` equal slices of the column.
double chi_square(int32_t np, double depth, int bins, std::vector<int>& count) {
  count.assign(static_cast<std::size_t>(bins), 0);
  for (int32_t i = 1; i <= np; ++i) {
    const double z = var_part.z_part(i, 1) * f;
    const int b = std::min(bins - 1, std::max(0, static_cast<int>(z / depth * bins)));
    ++count[static_cast<std::size_t>(b)];
  }
  const double expected = static_cast<double>(np) / bins;
  double chi = 0.0;
  for (const int n : count) chi += (n - expected) * (n - expected) / expected;
  return chi;
}

struct profile {
  const char* name;
  float depth;  // m
  float kz;     // m2/s above 30 m
  float dt;     // s
  int steps;
  bool droplets = false;  // held droplets of a light chemical, not parcels
};

void PrintTo(const profile& p, std::ostream* os) { *os << p.name; }

class WellMixed : public ::testing::TestWithParam<profile> {};

TEST_P(WellMixed, EvenlySpreadParcelsStayEvenlySpread) {
  // 3000 parcels in 10 slices: with parcels that move independently the
  // counts are multinomial and chi-square has 9 degrees of freedom; 33 is
  // its 1e-4 quantile.  Every parcel stays in the water, within the column,
  // in the column's state.  The share below 30 m is held within four
  // standard deviations of its even share, at every tenth step.
  const profile p = GetParam();
  constexpr int32_t np = 3000;
  constexpr int bins = 10;
  fresh_state fs;
  parcels(np, p.depth, p.kz, p.dt);
  if (p.droplets) held_droplets(np);
  srand(20261212);
  std::vector<int> count;
  const double below_even = p.depth > 30.0f ? (p.depth - 30.0) / p.depth : 0.0;
  const double sd = std::sqrt(np * below_even * (1.0 - below_even));
  double worst = 0.0;
  for (int32_t k = 1; k <= p.steps; ++k) {
    walk_step(np, k);
    if (k % 10 != 0 && k != p.steps) continue;
    int below = 0;
    for (int32_t i = 1; i <= np; ++i) {
      const double z = var_part.z_part(i, 1) * f;
      ASSERT_EQ(var_part.indp(i, 1), 5) << p.name << ", step " << k;
      ASSERT_GE(z, 0.0) << p.name;
      ASSERT_LE(z, p.depth * (1.0 + 1e-12)) << p.name;
      below += z > 30.0 ? 1 : 0;
    }
    EXPECT_NEAR(below, np * below_even, 4.0 * sd + 1e-9) << p.name << ", step " << k;
    worst = std::max(worst, chi_square(np, p.depth, bins, count));
  }
  std::string hist;
  for (const int n : count) hist += " " + std::to_string(n);
  EXPECT_LT(worst, 33.0) << p.name << ": last histogram" << hist;
}

// One-metre steps of the upper walk (kz 0.001, 600 s: sqrt(2 K dt) = 1.1 m)
// to steps that cross the whole upper layer (0.05, 3600 s: 19 m, reaching
// 33 m either way).
const profile profiles[] = {
    {"40 m, Kz 0.01, 600 s", 40.0f, 0.01f, 600.0f, 200},
    {"40 m, Kz 0.001, 600 s", 40.0f, 0.001f, 600.0f, 200},
    {"40 m, Kz 0.01, 3600 s", 40.0f, 0.01f, 3600.0f, 100},
    {"35 m, Kz 0.05, 3600 s", 35.0f, 0.05f, 3600.0f, 100},
    {"100 m, Kz 0.01, 60 s", 100.0f, 0.01f, 60.0f, 300},
    {"20 m (one layer), Kz 0.01, 600 s", 20.0f, 0.01f, 600.0f, 100},
    // Shallow columns where one step's walk, sqrt(6 K dt) either way, is
    // about the column (5 m, 4.5 m), twice it (5 m, 9.5 m) or many times it
    // (6 m, 104 m): it is folded back into the column however often it
    // crosses the surface and the floor.
    {"5 m, Kz 0.0111, 300 s", 5.0f, 0.0111f, 300.0f, 100},
    {"5 m, Kz 0.05, 300 s", 5.0f, 0.05f, 300.0f, 100},
    {"6 m, Kz 0.5, 3600 s", 6.0f, 0.5f, 3600.0f, 100},
    {"32 m, Kz 0.05, 3600 s", 32.0f, 0.05f, 3600.0f, 100},
    // Droplets of a light chemical held in the water by the waves: the floor
    // reflects them as the surface does (they cannot rest on it).
    {"5 m, held droplets, Kz 0.0111, 300 s", 5.0f, 0.0111f, 300.0f, 100, true},
    {"8 m, held droplets, Kz 0.0375, 300 s", 8.0f, 0.0375f, 300.0f, 100, true},
    {"40 m, held droplets, Kz 0.01, 600 s", 40.0f, 0.01f, 600.0f, 100, true},
};

INSTANTIATE_TEST_SUITE_P(Transport, WellMixed, ::testing::ValuesIn(profiles),
                         [](const ::testing::TestParamInfo<profile>& i) { return "profile_" + std::to_string(i.index); });

TEST(WellMixedByHand, OneParcelPassesTheInterfaceAndOneIsReflected) {
  // Kz 0.01 above 30 m, 1e-4 below, 600 s: the walk's reach is
  // sqrt(6 K / dt) dt = 6 m above and 0.6 m below.  The parcel's vertical
  // draw R moves it by s = 2 (R - 1/2) 6 m.  Starting d m above the
  // interface with s > d it overshoots by o = s - d, uniform over
  // (0, 6 - d): its share q = o / (6 - d).  Going down it passes with the
  // probability 0.1 / 1.1 (the roots of the diffusivities 0.1 and 1 over
  // their sum): for q < 1/11 it ends q * 11 (6 - d) * 0.1 below the
  // interface, else (q - 1/11) / (10/11) (6 - d) above it.  The same
  // parcel started as far below the interface moving up by s / 10 with the
  // lower reach passes with the probability 1 / 1.1 and its overshoot is
  // ten times longer above.
  constexpr float dt = 600.0f;
  // The parcel's third draw from a seed, and a seed that moves it down and
  // one that moves it up by more than a metre.
  auto move_of = [](int32_t seed) {
    srand(seed);
    (void)rand(0), (void)rand(0);
    return 2.0 * (static_cast<double>(rand(0)) - 0.5) * 6.0;
  };
  int32_t down_seed = 0, up_seed = 0;
  for (int32_t seed = 1; seed < 200 && (down_seed == 0 || up_seed == 0); ++seed) {
    const double m = move_of(seed);
    if (m > 1.0 && down_seed == 0) down_seed = seed;
    if (m < -1.0 && up_seed == 0) up_seed = seed;
  }
  ASSERT_NE(down_seed, 0);
  ASSERT_NE(up_seed, 0);
  struct row {
    const char* what;
    int32_t seed;
    double start;     // m
    double expected;  // m
  };
  std::vector<row> rows;
  {
    // Down from above: a start that gives q = 0.05, below 1/11 (it passes),
    // and one half the move above the interface (q above 1/11: reflected).
    const double s = move_of(down_seed);
    const double d_pass = (s - 0.05 * 6.0) / 0.95;
    rows.push_back({"passes down", down_seed, 30.0 - d_pass, 30.0 + 0.05 * 11.0 * (6.0 - d_pass) * 0.1});
    const double d_refl = s / 2.0;
    const double q_refl = (s - d_refl) / (6.0 - d_refl);
    ASSERT_GT(q_refl, 1.0 / 11.0);
    rows.push_back({"reflected above", down_seed, 30.0 - d_refl,
                    30.0 - (q_refl - 1.0 / 11.0) / (10.0 / 11.0) * (6.0 - d_refl)});
  }
  {
    // Up from below by u = -s / 10 with the lower reach of 0.6 m, from u / 2
    // below the interface: q = (u / 2) / (0.6 - u / 2) < 10/11, it passes.
    const double u = -move_of(up_seed) / 10.0;
    const double d_pass = u / 2.0;
    const double q_pass = (u - d_pass) / (0.6 - d_pass);
    ASSERT_LT(q_pass, 10.0 / 11.0);
    rows.push_back({"passes up", up_seed, 30.0 + d_pass, 30.0 - q_pass * 1.1 * (0.6 - d_pass) * 10.0});
  }
  for (const auto& w : rows) {
    fresh_state fs;
    parcels(1, 40.0f, 0.01f, dt);
    var_part.z_part(1, 1) = w.start / f;
    srand(w.seed);
    walk_step(1, 1);
    EXPECT_NEAR(var_part.z_part(1, 1) * f, w.expected, 1e-6) << w.what << ", seed " << w.seed;
    EXPECT_EQ(var_part.indp(1, 1), 5) << w.what;
  }
}

// What the particle is, for the floor and the surface.
enum class kind { parcel, dense_droplet, light_droplet, held_light_droplet };

// One particle of `what` in a column `depth` m deep, without walk.
void one_particle(kind what, float depth) {
  parcels(1, depth, 0.0f, 600.0f);
  if (what == kind::parcel) return;
  var_hns_extra.equiv_part(1, 1) = 1.0f;
  var_hns_extra.entrained_part(1, 1) = what == kind::held_light_droplet ? 1 : 0;
  if (what == kind::dense_droplet) {
    var_spill.hnsbehaviourclass.allocate(1);
    var_spill.hnsbehaviourclass(1) = 4;
    var_spill.waterdensity.allocate(1);
    var_spill.waterdensity(1) = 1025.0f;
    var4.dens.allocate(1);
    var4.dens(1) = 1464.0;
  }
}

TEST(WellMixedByHand, TheSurfaceAndTheFloorFoldAMoveIntoTheColumn) {
  // A move m (the advection of the step, no walk) from z0 in a column of
  // depth h.  Parcels and droplets of a light chemical cannot rest on the
  // floor: it reflects them, and with the surface it folds a move of any
  // length back into the column (reflection on an interval: z0 + m taken
  // modulo 2 h, and 2 h less it in the lower half), 1 + 23 m in 5 m ending
  // at 4 m, 1 + 27 m and 1 - 23 m at 2 m.  Droplets of a dense chemical
  // stop on the floor (state -1 at its depth).  A droplet held in the
  // water that rises (the move upward: its own speed or the water's) is
  // held at the surface, in the water: reflected, its rise would be turned
  // into depth.  A light droplet free to float stops at the surface it
  // reaches, after a reflection at the floor too.
  struct row {
    const char* what;
    kind k;
    float depth;     // m
    double start;    // m
    double move;     // m
    double expected; // m
    int32_t state;
  };
  const row rows[] = {
      {"a parcel, 2 m down from 0.5 m above the floor", kind::parcel, 40.0f, 39.5, 2.0, 38.5, 5},
      {"a dense droplet, the same", kind::dense_droplet, 40.0f, 39.5, 2.0, 40.0, -1},
      {"a light droplet, the same", kind::light_droplet, 40.0f, 39.5, 2.0, 38.5, 5},
      {"a held light droplet, the same", kind::held_light_droplet, 40.0f, 39.5, 2.0, 38.5, 5},
      {"a parcel, 23 m down in 5 m", kind::parcel, 5.0f, 1.0, 23.0, 4.0, 5},
      {"a parcel, 23 m up in 5 m", kind::parcel, 5.0f, 1.0, -23.0, 2.0, 5},
      {"a held light droplet, 27 m down in 5 m", kind::held_light_droplet, 5.0f, 1.0, 27.0, 2.0, 5},
      {"a held light droplet, 23 m up in 5 m: held at the surface", kind::held_light_droplet, 5.0f, 1.0, -23.0, 0.0,
       5},
      {"a light droplet, 6 m down in 5 m", kind::light_droplet, 5.0f, 1.0, 6.0, 3.0, 5},
      {"a light droplet, 12 m down in 5 m: up past the surface", kind::light_droplet, 5.0f, 1.0, 12.0, 0.0, 1},
      {"a dense droplet, 3 m up from 1 m in 5 m: held at the surface", kind::dense_droplet, 5.0f, 1.0, -3.0, 0.0, 5},
      {"a dense droplet, 6 m down in 5 m", kind::dense_droplet, 5.0f, 1.0, 6.0, 5.0, -1},
  };
  for (const row& w : rows) {
    fresh_state fs;
    one_particle(w.k, w.depth);
    var_part.z_part(1, 1) = w.start / f;
    var_currwindwave.wadv(1, 1) = w.move / f / 600.0;
    walk_step(1, 1);
    EXPECT_NEAR(var_part.z_part(1, 1) * f, w.expected, 1e-9) << w.what;
    EXPECT_EQ(var_part.indp(1, 1), w.state) << w.what;
  }
}

TEST(WellMixedByHand, RisingHeldDropletsKeepTheirLayerBelowTheSurfaceWhateverTheStep) {
  // Droplets of a light chemical that the waves hold in the water rise at
  // w = 1 cm/s under Kz = 0.001 m2/s: held below a surface that reflects
  // them they settle into the steady spread exp(-w z / Kz), whose mean
  // depth is Kz / w = 0.1 m and of which e^-3 (5 %) lies below 0.3 m.
  // 3000 of them spread evenly through 20 m rise for an hour (2000 s to
  // come up from the floor) with steps of 10 s to the hour.  A mirror at
  // the surface turned each step's rise into depth: the mean was about
  // w dt / 2 (3 m with 600 s steps, 18 m with 3600 s).  With no walk they
  // stay at the surface, in the water.
  constexpr int32_t np = 3000;
  constexpr double w = 0.01, kz = 0.001;
  for (const float dt : {10.0f, 60.0f, 600.0f, 3600.0f}) {
    fresh_state fs;
    parcels(np, 20.0f, static_cast<float>(kz), dt);
    held_droplets(np);
    srand(20261213);
    const int32_t steps = static_cast<int32_t>(3600.0f / dt);
    for (int32_t k = 1; k <= steps; ++k) {
      set_diffusivities(np, 0.0, 0.0);
      verticaldiffusionvelocity(1, k);
      for (int32_t i = 1; i <= np; ++i) var_currwindwave.wadv(i, 1) = -w / f;
      posicion_3d(1, k);
    }
    double sum = 0.0;
    int deep = 0;
    for (int32_t i = 1; i <= np; ++i) {
      const double z = var_part.z_part(i, 1) * f;
      ASSERT_EQ(var_part.indp(i, 1), 5) << dt;
      ASSERT_GE(z, 0.0) << dt;
      sum += z;
      deep += z > 0.3 ? 1 : 0;
    }
    EXPECT_NEAR(sum / np, kz / w, 0.015) << dt << " s steps";
    // With 10 s steps each step's walk is uniform within +-0.25 m, a step
    // as long as the layer's time Kz / w^2: the mean is the law's (the
    // flux through any depth balances) but the tail is the sum of few such
    // steps, shorter than the exponential's (89 below 0.3 m).
    if (dt >= 60.0f) {
      EXPECT_NEAR(deep, np * std::exp(-3.0), 4.0 * std::sqrt(np * std::exp(-3.0))) << dt << " s steps";
    }
  }
  // No walk: held at the surface from the first step that reaches it.
  fresh_state fs;
  parcels(1, 20.0f, 0.0f, 600.0f);
  held_droplets(1);
  var_part.z_part(1, 1) = 3.0 / f;
  set_diffusivities(1, 0.0, 0.0);
  verticaldiffusionvelocity(1, 1);
  var_currwindwave.wadv(1, 1) = -w / f;
  posicion_3d(1, 1);
  EXPECT_EQ(var_part.z_part(1, 1), 0.0);
  EXPECT_EQ(var_part.indp(1, 1), 5);
}

TEST(WellMixedByHand, RisingHeldDropletsKeepTheirSteadySpreadInAColumnShorterThanOneStepsWalk) {
  // Held droplets rising at 1 cm/s under Kz 0.05 m2/s in 5 m of water, 600
  // s steps: one step's walk, sqrt(6 Kz dt) = 13 m either way, and its
  // rise, 6 m, are longer than the column.  The steady spread exp(-w z /
  // Kz), Kz / w = 5 m, holds 35, 27, 21 and 17 % of them in the column's
  // quarters from the top.  A mirror at the surface folded the whole move
  // into the column and spread them evenly (715, 765, 735, 785 of 3000);
  // the surface's wall and the floor's fold keep the law.  3000 droplets
  // spread evenly, 100 steps: each quarter within four standard deviations
  // of the law's share.
  constexpr int32_t np = 3000;
  constexpr double w = 0.01, kz = 0.05, depth = 5.0;
  fresh_state fs;
  parcels(np, static_cast<float>(depth), static_cast<float>(kz), 600.0f);
  held_droplets(np);
  srand(20261213);
  for (int32_t k = 1; k <= 100; ++k) {
    set_diffusivities(np, 0.0, 0.0);
    verticaldiffusionvelocity(1, k);
    for (int32_t i = 1; i <= np; ++i) var_currwindwave.wadv(i, 1) = -w / f;
    posicion_3d(1, k);
  }
  int quarters[4] = {0, 0, 0, 0};
  for (int32_t i = 1; i <= np; ++i) {
    const double z = var_part.z_part(i, 1) * f;
    ASSERT_EQ(var_part.indp(i, 1), 5);
    ++quarters[std::clamp(static_cast<int>(z / (depth / 4.0)), 0, 3)];
  }
  const double scale = kz / w;
  const double whole = 1.0 - std::exp(-depth / scale);
  for (int q = 0; q < 4; ++q) {
    const double share =
        (std::exp(-q * depth / 4.0 / scale) - std::exp(-(q + 1) * depth / 4.0 / scale)) / whole;
    EXPECT_NEAR(quarters[q], np * share, 4.0 * std::sqrt(np * share * (1.0 - share))) << "quarter " << q;
  }
}

TEST(WellMixedByHand, AWalkFromAPointSpreadsWithVariance2KtWhateverTheStep) {
  // 3000 parcels from mid-depth of a 20 m column, Kz 0.001 m2/s, over
  // 3000 s: the variance of their depths is 2 K t = 6 m2 (the walls lie four
  // of its standard deviations away), in one step of 3000 s as in 50 of
  // 60 s.  The sampling error of the variance of 3000 is 2.6 %; the bound
  // is 10 %.
  constexpr int32_t np = 3000;
  for (const int steps : {1, 50}) {
    fresh_state fs;
    const float dt = 3000.0f / static_cast<float>(steps);
    parcels(np, 20.0f, 0.001f, dt);
    for (int32_t i = 1; i <= np; ++i) var_part.z_part(i, 1) = 10.0 / f;
    srand(4242);
    for (int32_t k = 1; k <= steps; ++k) walk_step(np, k);
    double sum = 0.0, sum2 = 0.0;
    for (int32_t i = 1; i <= np; ++i) {
      const double d = var_part.z_part(i, 1) * f - 10.0;
      sum += d;
      sum2 += d * d;
    }
    const double mean = sum / np;
    const double variance = sum2 / np - mean * mean;
    EXPECT_NEAR(variance, 6.0, 0.6) << steps << " steps of " << dt << " s";
    EXPECT_NEAR(mean, 0.0, 0.2) << steps << " steps";
  }
}

TEST(WellMixedByHand, ParcelsAtTheVeryTopOfTheColumnMixDown) {
  // Parcels left at depth 0 in the water column (those of a slick spent at
  // the surface start there) take the column's diffusivity: 3000 of them in
  // 5 m, Kz 0.01 m2/s, after 100 steps of 60 s (K t / H^2 = 2.4, the
  // slowest mode of the column down by e^-24) lie evenly in 10 slices
  // (chi-square below 33), none left at the surface.
  constexpr int32_t np = 3000;
  fresh_state fs;
  parcels(np, 5.0f, 0.01f, 60.0f);
  for (int32_t i = 1; i <= np; ++i) var_part.z_part(i, 1) = 0.0;
  srand(777);
  for (int32_t k = 1; k <= 100; ++k) walk_step(np, k);
  int at_top = 0;
  for (int32_t i = 1; i <= np; ++i) {
    at_top += var_part.z_part(i, 1) == 0.0 ? 1 : 0;
    EXPECT_EQ(var_part.indp(i, 1), 5);
  }
  EXPECT_EQ(at_top, 0);
  std::vector<int> count;
  const double chi = chi_square(np, 5.0, 10, count);
  std::string hist;
  for (const int n : count) hist += " " + std::to_string(n);
  EXPECT_LT(chi, 33.0) << "histogram" << hist;
}

TEST(SurfaceCatch, DropletsThatTouchTheSurfaceWithinAStepFloatWhateverTheStep) {
  // Droplets that can float, neither rising nor sinking, 2 m deep in a
  // 100 m column with Kz 0.01 m2/s: the surface holds those that reach it.
  // Over 600 s the share that has touched it is that of diffusion from a
  // plane source onto an absorbing wall, erfc(z0 / (2 sqrt(K t))) = 0.5637,
  // in one step of 600 s as in 10 of 60 s or 100 of 6 s (within 0.02: four
  // standard deviations of 20000 droplets and the walk's uniform draws).
  // Caught at step ends alone, one step of 600 s would take only the third
  // whose straight move ends above the surface.
  constexpr int32_t np = 20000;
  const double expected = std::erfc(2.0 / (2.0 * std::sqrt(0.01 * 600.0)));
  EXPECT_NEAR(expected, 0.5637, 1e-4);
  for (const int steps : {1, 10, 100}) {
    fresh_state fs;
    const float dt = 600.0f / static_cast<float>(steps);
    parcels(np, 100.0f, 0.01f, dt);
    for (int32_t i = 1; i <= np; ++i) {
      var_part.z_part(i, 1) = 2.0 / f;
      var_hns_extra.equiv_part(i, 1) = 1.0f;  // droplets left: they may float
    }
    srand(12345);
    for (int32_t k = 1; k <= steps; ++k) walk_step(np, k);
    int caught = 0;
    for (int32_t i = 1; i <= np; ++i) {
      const bool afloat = var_part.indp(i, 1) == 1;
      caught += afloat ? 1 : 0;
      if (afloat) {
        EXPECT_EQ(var_part.z_part(i, 1), 0.0);
      }
    }
    EXPECT_NEAR(caught / static_cast<double>(np), expected, 0.02) << steps << " steps of " << dt << " s";
  }
}

// A droplet free to float that meets the surface within a step floats from
// the moment its walk first met it: the share of the step it spends afloat
// is 1 - tau / dt, tau the first passage of the walk (drift mu toward the
// surface, variance 2 K t) to the surface from the depth a.  The hand law
// of that passage (Brownian motion with drift):
//   P(tau <= t) = Phi((mu t - a) / s) + exp(2 mu a / (2 K)) Phi((-a - mu t) / s),
//   s = sqrt(2 K t).
// Two cases, 5000 droplets each, 600 s steps, K dt = 0.01 m2: a droplet
// 0.1 mm down carried 1 m down by the step (caught almost surely, most at
// once, 4 % after 0.12 s) and one 1 m down carried up to 0.1 m below the
// surface (caught late if at all).  The count of droplets afloat for at
// least the share 1 - x of the step is the count with tau <= x dt, for x
// from 0.0002 to half the step.  Over the whole step the count follows the
// walk's own end, uniform within sqrt(6 K dt) of the drifted end: those
// that end above the surface, and those that end at z1 below it with the
// bridge's chance exp(-a z1 / (K dt)) of touching it on the way.  The share picks the piece of the step's
// weathering at which the droplet joins the slick: early droplets weather
// afloat the whole step, late ones hardly.
TEST(WellMixedByHand, ADropletCaughtAtTheSurfaceFloatsFromWhereItsWalkFirstMetIt) {
  struct row {
    const char* what;
    double start, move;  // m, m over the step (positive down)
  };
  const row rows[] = {
      {"just under the surface, carried down", 1e-4, 1.0},
      {"from 1 m, carried up to just under it", 1.0, -0.9},
  };
  const int32_t np = 5000;
  const float dt = 600.0f;
  const double k = 0.01 / 600.0;
  auto phi = [](double z) { return 0.5 * std::erfc(-z / std::sqrt(2.0)); };
  for (const row& w : rows) {
    fresh_state fs;
    parcels(np, 20.0f, static_cast<float>(k), dt);
    var_part.surfaced_share.allocate(np, 1);
    var_part.surfaced_share.fill(-1.0);
    for (int32_t i = 1; i <= np; ++i) {
      var_hns_extra.equiv_part(i, 1) = 1.0f;  // a droplet of a light chemical, free to float
      var_part.z_part(i, 1) = w.start / f;
      var_currwindwave.wadv(i, 1) = w.move / f / dt;
    }
    srand(11);
    walk_step(np, 1);
    std::vector<double> shares;
    for (int32_t i = 1; i <= np; ++i) {
      if (var_part.indp(i, 1) != 1) continue;
      const double share = var_part.surfaced_share(i, 1);
      EXPECT_GE(share, 0.0) << w.what;
      EXPECT_LE(share, 1.0) << w.what;
      EXPECT_EQ(var_part.z_part(i, 1), 0.0) << w.what;
      shares.push_back(share);
    }
    const double mu = -w.move / dt;  // toward the surface
    const double a = w.start, kdt = k * dt, h = std::sqrt(6.0 * kdt);
    const double lo = a + w.move - h, hi = a + w.move + h;
    const double whole = std::clamp(-lo / (2.0 * h), 0.0, 1.0) +
                         kdt / a * (std::exp(-a * std::max(lo, 0.0) / kdt) - std::exp(-a * hi / kdt)) / (2.0 * h);
    for (const double x : {0.0002, 0.002, 0.02, 0.2, 0.5, 1.0}) {
      const double t = x * dt, s = std::sqrt(2.0 * k * t);
      const double hand = x == 1.0 ? whole
                                   : phi((mu * t - a) / s) + std::exp(2.0 * mu * a / (2.0 * k)) * phi((-a - mu * t) / s);
      const auto count = std::count_if(shares.begin(), shares.end(), [&](double v) { return v >= 1.0 - x - 1e-12; });
      const double got = static_cast<double>(count) / np;
      const double tol = std::max(0.005, 4.0 * std::sqrt(hand * (1.0 - hand) / np));
      EXPECT_NEAR(got, hand, tol) << w.what << ", afloat for at least " << 1.0 - x << " of the step";
    }
  }
}

// A particle held in the water (a parcel of water, a droplet the waves
// hold) that the current carries into the next cell east stays in the
// water: a cell of depth 0 is land as one below 0 is, and the particle is
// put back where it was at its depth; a cell of water shallower than the
// particle's depth takes it, its floor folding the depth into the column
// (a parcel 10 m down in 8 m: 6 m); a deeper one takes it as it is.
TEST(WellMixedByHand, AParticleHeldInTheWaterMeetsACellOfDepthZeroAsLand) {
  struct row {
    const char* what;
    kind k;
    float next;       // depth of the cell east, m
    bool moves;       // into it, else put back
    double expected;  // depth after the step, m
  };
  const row rows[] = {
      {"a parcel into a cell of depth 0", kind::parcel, 0.0f, false, 10.0},
      {"a parcel into a cell of depth -5", kind::parcel, -5.0f, false, 10.0},
      {"a parcel into a cell 8 m deep", kind::parcel, 8.0f, true, 6.0},
      {"a parcel into a cell 30 m deep", kind::parcel, 30.0f, true, 10.0},
      {"a held droplet into a cell of depth 0", kind::held_light_droplet, 0.0f, false, 10.0},
      {"a held droplet into a cell 8 m deep", kind::held_light_droplet, 8.0f, true, 6.0},
  };
  for (const row& w : rows) {
    fresh_state fs;
    one_particle(w.k, 20.0f);
    const double cell = 1.0 / 64.0;
    // In cell (32, 32), a quarter of a cell short of its east side; the
    // step carries it half a cell east, into cell (33, 32).
    const double x0 = 300.0 + 31.75 * cell, y0 = 40.0 + 31.5 * cell;
    var_mallas.d(33, 32) = w.next;
    var_part.x_part(1, 1) = x0;
    var_part.y_part(1, 1) = y0;
    var_part.z_part(1, 1) = 10.0 / f;
    var_currwindwave.uadv(1, 1) = 0.5 * cell / 600.0;
    walk_step(1, 1);
    EXPECT_EQ(var_part.x_part(1, 1), w.moves ? x0 + 0.5 * cell : x0) << w.what;
    EXPECT_EQ(var_part.y_part(1, 1), y0) << w.what;
    EXPECT_NEAR(var_part.z_part(1, 1) * f, w.expected, 1e-9) << w.what;
    EXPECT_EQ(var_part.indp(1, 1), 5) << w.what;
  }
}

// A particle held in the water that a long step carries across land, to
// water beyond a strip of land one cell wide or out over the grid's edge
// beyond the coast, is put back where it was, as one whose move ends on
// land is: the water carries it across no land, and its end alone (water,
// or outside the grid where no land is looked up) does not show the land it
// crossed.  Before, the strip was crossed and the particle past the coast
// was lost outside the grid (hourly steps of a dense chemical in 3-D: 13
// drops lost 3 km inland of a coast, 142 m down in water 106 m deep).  In
// open water the edge still loses it.
TEST(WellMixedByHand, AParticleHeldInTheWaterIsNotCarriedAcrossLand) {
  struct row {
    const char* what;
    kind k;
    double from;       // cells east of the grid's west side
    int32_t land;      // the column of land cells (0: none)
    double cells;      // the step's move east, cells
    bool moves;        // to its end, else put back
    int32_t state;     // after the step
  };
  const row rows[] = {
      {"a parcel over a strip of land to water beyond", kind::parcel, 31.75, 33, 1.5, false, 5},
      {"a held droplet over a strip of land to water beyond", kind::held_light_droplet, 31.75, 33, 1.5, false, 5},
      {"a parcel over the coast and out of the grid", kind::parcel, 126.75, 128, 3.0, false, 5},
      {"a held droplet over the coast and out of the grid", kind::held_light_droplet, 126.75, 128, 3.0, false, 5},
      {"a parcel in open water to water beyond", kind::parcel, 31.75, 0, 1.5, true, 5},
      {"a parcel in open water out of the grid: lost", kind::parcel, 126.75, 0, 3.0, true, -2},
  };
  for (const row& w : rows) {
    fresh_state fs;
    one_particle(w.k, 20.0f);
    const double cell = 1.0 / 64.0;
    const double x0 = 300.0 + w.from * cell, y0 = 40.0 + 31.5 * cell;
    if (w.land > 0) {
      for (int32_t j = 1; j <= var_mallas.d.size(2); ++j) var_mallas.d(w.land, j) = 0.0f;
    }
    var_part.x_part(1, 1) = x0;
    var_part.y_part(1, 1) = y0;
    var_part.z_part(1, 1) = 10.0 / f;
    var_currwindwave.uadv(1, 1) = w.cells * cell / 600.0;
    walk_step(1, 1);
    EXPECT_NEAR(var_part.x_part(1, 1), w.moves ? x0 + w.cells * cell : x0, 1e-12) << w.what;
    EXPECT_EQ(var_part.y_part(1, 1), y0) << w.what;
    EXPECT_NEAR(var_part.z_part(1, 1) * f, 10.0, 1e-9) << w.what;
    EXPECT_EQ(var_part.indp(1, 1), w.state) << w.what;
  }
}

}  // namespace
}  // namespace orvel
