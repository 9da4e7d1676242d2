// Wave entrainment of a chemical slick, against values worked out by hand
// from Delvigne and Sweeney's entrainment rate over ten droplet classes up to
// 70 micrometres, and the particles it sends into the water column, against a
// plain list of the surface particles drawn from in index order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/parallel.hpp"
#include "fate/hns_water.hpp"
#include "tests/fate/hns_water_state.hpp"
#include "transport/random.hpp"

namespace orvel {
namespace {

using testing::factor;
using testing::hns_water_spill;
using testing::sea_state;

farray<double, 1> slick(double area) {
  farray<double, 1> a;
  a.allocate(1);
  a(1) = area;
  return a;
}

// 1 cSt chemical (d50 = 25.710402 um), 10 m/s wind, waves of 2 m: C* =
// exp(7.572) = 1943.022; D = 0.033354003 * 1025 * 2 * 0.70710677^2 = 68.37570;
// T = 8.13 * 10 / 9.81 s; F = 0.032 * 4 / T = 0.0154450; classes from
// 2.5710402 um to 70 um in steps of 6.74289598 um, the last centre 66.63 um,
// all entraining: qtot = sum of C* D^0.57 F 0.75 dd d^0.7 = 1.268157e-5
// kg/m2/s, so 7.608945 kg from 1000 m2 in 600 s.
constexpr double qtot_by_hand = 1.2681574e-5;
constexpr double mass_by_hand = 7.6089446;

TEST(HnsEntrainment, RatesWithTheClassesUpTo70Micrometres) {
  hns_water_spill(4);
  sea_state(2.0, 10.0);
  var4.mass_surf(1) = 100.0;
  auto area = slick(1000.0);
  verticaldispersion_hns(1, area);
  const auto& vd = varverticaldispersion;
  EXPECT_NEAR(vd.qtot, qtot_by_hand, 2e-5 * qtot_by_hand);
  EXPECT_FLOAT_EQ(vd.dmax_disp, 7e-5f);
  EXPECT_NEAR(vd.dmin_disp, 2.5710402e-6, 1e-12);
  EXPECT_NEAR(vd.deltad_disp, 6.74289598e-6, 1e-12);
  for (int k = 0; k < 10; ++k) {
    EXPECT_NEAR(vd.dropdiam[static_cast<std::size_t>(k)], 2.5710402e-6 + (k + 0.5) * 6.74289598e-6, 1e-11) << k;
    EXPECT_GT(vd.qd[static_cast<std::size_t>(k)], 0.0f) << k;
  }
  EXPECT_NEAR(var4.massdisp(1), mass_by_hand, 2e-5 * mass_by_hand);
  EXPECT_EQ(var_currwindwave.wind10(1), 10.0);
  EXPECT_NEAR(var_currwindwave.hbreak, std::sqrt(2.0), 1e-7);
}

// A slick's entrainment takes the rates it has just found, not what the
// shared record of the last spill holds: run as one of several spills
// sharing the threads (where that record is left alone), it entrains the
// same mass as on its own.
TEST(HnsEntrainment, TheStepsRatesAreItsOwnAmongSpillsOnTheThreads) {
  hns_water_spill(4);
  sea_state(2.0, 10.0);
  var4.mass_surf(1) = 100.0;
  auto area = slick(1000.0);
  varverticaldispersion.qtot = 0.0f;
  // Two units of a block each, on two threads: the first is this spill.
  set_thread_count(2);
  parallel_units(
      2, unit_block,
      [&](int64_t u) {
        if (u == 0) verticaldispersion_hns(1, area);
      },
      1);
  set_thread_count(0);
  EXPECT_NEAR(var4.massdisp(1), mass_by_hand, 2e-5 * mass_by_hand);
  EXPECT_EQ(varverticaldispersion.qtot, 0.0f) << "the shared record is left as it was";
}

TEST(HnsEntrainment, AreaAndTheDispersedTotalIn2DAnd3D) {
  // The computed mass is 7.6089 kg over 1000 m2 (the engine's slick area, or
  // in 3-D the droplet area of the surface particles while there are any).
  struct row {
    std::string what;
    int32_t dims, counted_surface;
    double floating, droplet_area;
    double massdisp, mass_surf, mass_disp_cumul;
  } rows[] = {
      {"2-D, less than afloat", 1, 4, 100.0, 5.0e5, mass_by_hand, 100.0 - mass_by_hand, 1.0 + mass_by_hand},
      // All of the floating mass goes and the surface is exactly empty.
      {"2-D, more than afloat", 1, 4, 3.0, 5.0e5, 3.0, 0.0, 4.0},
      // 3-D: the droplet area (here 500 m2) replaces the slick area, and the
      // dispersed total is left to the particles.
      {"3-D, droplet area", 2, 4, 100.0, 500.0, mass_by_hand / 2, 100.0 - mass_by_hand / 2, 1.0},
      {"3-D, no surface particle counted", 2, 0, 100.0, 500.0, mass_by_hand, 100.0 - mass_by_hand, 1.0},
      {"3-D, more than afloat", 2, 4, 3.0, 1000.0, 3.0, 0.0, 1.0},
  };
  for (const auto& r : rows) {
    hns_water_spill(4, r.dims);
    sea_state(2.0, 10.0);
    var_part.numpartsurfevap = r.counted_surface;
    var4.areaparticlesurftotal(1) = r.droplet_area;
    var4.mass_surf(1) = r.floating;
    var4.mass_disp_cumul(1) = 1.0;
    ensure(var_hns_extra.pool_mass, 10, 1);
    ensure(var_hns_extra.pool_number, 10, 1);
    var_hns_extra.pool_mass.fill(0.0);
    var_hns_extra.pool_number.fill(0.0);
    auto area = slick(1000.0);
    verticaldispersion_hns(1, area);
    const double tol = 2e-5 * mass_by_hand;
    // In 2-D the entrained mass joins the pool of the waves' droplets, the
    // largest class holding the most (its share d^0.7).
    double pool = 0.0;
    for (int32_t k = 1; k <= 10; ++k) pool += var_hns_extra.pool_mass(k, 1);
    EXPECT_NEAR(pool, r.dims == 1 ? r.massdisp : 0.0, tol) << r.what;
    if (r.dims == 1) {
      EXPECT_GT(var_hns_extra.pool_mass(10, 1), var_hns_extra.pool_mass(1, 1)) << r.what;
    }
    EXPECT_NEAR(var4.massdisp(1), r.massdisp, tol) << r.what;
    EXPECT_NEAR(var4.mass_surf(1), r.mass_surf, tol) << r.what;
    EXPECT_NEAR(var4.mass_disp_cumul(1), r.mass_disp_cumul, tol) << r.what;
    // Nothing is lost or made: floating + entrained is what floated.
    EXPECT_DOUBLE_EQ(var4.mass_surf(1) + var4.massdisp(1), r.floating) << r.what;
    if (r.floating == 3.0) {
      EXPECT_EQ(var4.mass_surf(1), 0.0) << r.what;
    }
  }
}

TEST(HnsEntrainment, ACalmSurfaceEntrainsNothing) {
  // No particle afloat (or no wind at them) and no waves: a wind of 0, no
  // breaking height and nothing entrained, the limit of a falling wind
  // (a calm took 2 m/s and entrained 1.2085e-4 kg over 1000 m2 and 600 s,
  // where a wind of 0.02 m/s entrained next to nothing).
  for (bool afloat : {false, true}) {
    hns_water_spill(4);
    sea_state(0.0, afloat ? 0.0 : 7.0);
    if (!afloat) var_part.indp.fill(0);
    var4.mass_surf(1) = 100.0;
    auto area = slick(1000.0);
    verticaldispersion_hns(1, area);
    EXPECT_EQ(var_currwindwave.wind10(1), 0.0) << afloat;
    EXPECT_EQ(var_currwindwave.hbreak, 0.0) << afloat;
    EXPECT_EQ(var4.massdisp(1), 0.0) << afloat;
  }
}

// A 3-D spill of np particles whose surface mass M0 has lost `entrained`
// to verticaldispersion_hns: classes 1 and 2 hold a quarter and three
// quarters of it over the droplet area of 0.04 m2 (100 s steps), waves of
// 2 m (depths below 1.5 * 0.70710677 * 2 m).
void entrained_spill(int32_t np, double floating_after, double entrained) {
  hns_water_spill(np, 2);
  sea_state(2.0, 0.0);
  var_run.deltat = 100.0f;
  var4.areaparticlesurftotal(1) = 0.04;
  auto& vd = varverticaldispersion;
  vd.qd = {};
  vd.qd[0] = static_cast<float>(0.25 * entrained / 4.0);
  vd.qd[1] = static_cast<float>(0.75 * entrained / 4.0);
  var4.massdisp(1) = entrained;
  var4.mass_surf(1) = floating_after;
  for (int32_t j = 1; j <= np; ++j) {
    var4.massparticle(j, 1) = 1.0e-3 * j;
    var_hns_extra.equiv_part(j, 1) = 2.0f;
  }
}

void count_surface() {
  int32_t n = 0;
  for (int32_t j = 1; j <= var_run.particle_number; ++j) n += var_part.indp(j, 1) == 1 ? 1 : 0;
  var_part.par_surf(1) = n;
}

TEST(HnsEntrainment, ParticlesGoDownByMassAndAreBooked) {
  // Particles j of 2 * 1e-3 * j kg (very unequal: the last of 2000 carries
  // 2000 times the first), some beached or already in the column.  What
  // goes down is the mass entrained within half a particle's mass, the
  // particles that carry it are taken only from those afloat and carry some
  // mass, one draw per particle moved gives its depth within 1.5 breaking
  // heights, and the booking moves exactly their weight; the same particles
  // go on any thread count.
  struct row {
    std::string what;
    int32_t np;
    double floating_after, entrained;
    int32_t pause_every;  // every n-th particle starts beached or in the column
  } rows[] = {
      {"ten particles", 10, 8.0, 0.04, 4},
      {"two thousand particles", 2000, 10.0, 1.0, 4},
      {"more asked than afloat", 6, 3.0, 6.0, 1000},
      {"fifty thousand particles", 50000, 1.0e5, 1.0e4, 3},
  };
  for (const auto& r : rows) {
    std::vector<int32_t> first_states;
    for (const int threads : {1, 2, 3}) {
      set_thread_count(threads);
      entrained_spill(r.np, r.floating_after, r.entrained);
      std::vector<int32_t> states(static_cast<std::size_t>(r.np), 1);
      double heaviest = 0.0;
      for (int32_t j = 1; j <= r.np; ++j) {
        if (j % r.pause_every == 0) {
          states[static_cast<std::size_t>(j - 1)] = j % 2 == 0 ? 0 : 5;
          var_part.indp(j, 1) = states[static_cast<std::size_t>(j - 1)];
        } else {
          heaviest = std::max(heaviest, 2.0e-3 * j);
        }
      }
      count_surface();
      srand(7);
      const double column_before = 0.25;
      var4.mass_column(1) = column_before;
      auto area = slick(0.0);
      entrainedparticlesredistribution_hns3d(1, area);
      const int32_t after = rand_state();

      double weight = 0.0;
      int32_t moved = 0;
      bool all_gone = true;
      std::vector<int32_t> now(static_cast<std::size_t>(r.np));
      for (int32_t j = 1; j <= r.np; ++j) {
        now[static_cast<std::size_t>(j - 1)] = var_part.indp(j, 1);
        if (states[static_cast<std::size_t>(j - 1)] != 1) {
          EXPECT_EQ(var_part.indp(j, 1), states[static_cast<std::size_t>(j - 1)]) << r.what << " " << j;
          continue;
        }
        if (var_part.indp(j, 1) == 1) all_gone = false;
        if (var_part.indp(j, 1) != 5) continue;
        ++moved;
        weight += 2.0e-3 * j;
        EXPECT_GE(var_part.z_part(j, 1), 0.0);
        EXPECT_LT(var_part.z_part(j, 1) * factor, 1.5 * std::sqrt(2.0));
      }
      if (!all_gone) {
        EXPECT_LE(std::fabs(weight - r.entrained), 0.5 * heaviest + 1e-12) << r.what;
      }
      EXPECT_GT(moved, 0) << r.what;
      srand(7);
      for (int32_t m = 0; m < moved; ++m) rand(0);
      EXPECT_EQ(after, rand_state()) << r.what << ": one draw per particle moved";
      EXPECT_NEAR(var4.mass_column(1), column_before + weight, 1e-12 * (1.0 + weight)) << r.what;
      EXPECT_NEAR(var4.mass_surf(1), r.floating_after + r.entrained - weight, 1e-12 * (1.0 + weight)) << r.what;
      if (first_states.empty()) {
        first_states = now;
      } else {
        EXPECT_EQ(now, first_states) << r.what << " on " << threads << " threads";
      }
    }
  }
  set_thread_count(0);
}

// The particles the waves take go down to depths spread evenly over 1.5
// breaking heights, 1.5 x 0.70710677 H, however small the waves that are
// not 0 (the range shrinks with them, down to 0); no waves at all take the
// breaking height of the wind sea (10 m/s: 0.2111935 m).  Two thousand
// particles of 2 g each, 0.2 kg entrained: a hundred go down.
TEST(HnsEntrainment, TheDepthRangeFollowsTheWaveHeightDownToSmallWaves) {
  struct row {
    const char* what;
    double h, wind, hb;
  } rows[] = {
      {"waves of 2 m", 2.0, 0.0, 2.0 * static_cast<double>(0.70710677f)},
      {"waves of 5 cm", 0.05, 0.0, 0.05 * static_cast<double>(0.70710677f)},
      {"waves of 1 mm under a wind of 10 m/s", 1e-3, 10.0, 1e-3 * static_cast<double>(0.70710677f)},
      {"no waves, a wind of 10 m/s", 0.0, 10.0, 0.2111935},
  };
  for (const auto& r : rows) {
    entrained_spill(2000, 3.8, 0.2);
    for (int32_t j = 1; j <= 2000; ++j) var4.massparticle(j, 1) = 1.0e-3;
    sea_state(r.h, r.wind);
    var_currwindwave.wind10(1) = r.wind;
    count_surface();
    srand(7);
    auto area = slick(0.0);
    entrainedparticlesredistribution_hns3d(1, area);
    EXPECT_NEAR(var_currwindwave.hbreak, r.hb, 1e-6 * r.hb) << r.what;
    const double limit = 1.5 * r.hb;
    double deepest = 0.0, sum = 0.0;
    int32_t moved = 0;
    for (int32_t j = 1; j <= 2000; ++j) {
      if (var_part.indp(j, 1) != 5) continue;
      const double z = var_part.z_part(j, 1) * factor;
      ++moved;
      sum += z;
      deepest = std::max(deepest, z);
      EXPECT_GE(z, 0.0) << r.what;
      EXPECT_LT(z, limit * (1.0 + 1e-6)) << r.what;
    }
    ASSERT_EQ(moved, 100) << r.what;
    // Even over the range: the deepest near its end, the mean near its middle.
    EXPECT_GT(deepest, 0.9 * limit) << r.what;
    EXPECT_NEAR(sum / moved / limit, 0.5, 0.15) << r.what;
  }
}

TEST(HnsEntrainment, NothingMovesWhenNothingWasEntrainedOrNothingFloats) {
  // verticaldispersion_hns took the whole floating mass (mass_surf 0): no
  // particle moves and the surface keeps its mass.  Nothing entrained:
  // nothing changes.
  struct row {
    std::string what;
    double floating_after, entrained;
  } rows[] = {{"everything entrained", 0.0, 3.0}, {"nothing entrained", 5.0, 0.0}};
  for (const auto& r : rows) {
    entrained_spill(6, r.floating_after, r.entrained);
    count_surface();
    var4.mass_column(1) = 0.5;
    srand(3);
    auto area = slick(0.0);
    entrainedparticlesredistribution_hns3d(1, area);
    EXPECT_EQ(rand_state(), 3) << r.what;
    for (int32_t j = 1; j <= 6; ++j) EXPECT_EQ(var_part.indp(j, 1), 1) << r.what;
    EXPECT_EQ(var4.mass_surf(1), r.floating_after + r.entrained) << r.what;
    EXPECT_EQ(var4.mass_column(1), 0.5) << r.what;
  }
}

TEST(HnsEntrainment, AParticleTheWavesTakeCarriesTheLawsTenClasses) {
  // A 1 cSt chemical: the entrainment law's classes run from a tenth of the
  // median size, 2.5710402 um, in steps of 6.742896 um to 70 um, each
  // holding d^0.7 / sum d^0.7 of what the waves take.  A particle sent down
  // carries its mass in those classes, whatever its own droplets were (here
  // of 500 um), and takes the diameter of the rise of its mass, the root of
  // the mean square of the classes' diameters by mass: 47.4259 um by hand.
  // A particle that stays afloat carries no classes.
  double weights[10], sum = 0.0, mean_square = 0.0;
  for (int k = 0; k < 10; ++k) {
    const double d = 2.5710402e-6 + (k + 0.5) * 6.742896e-6;
    weights[k] = std::pow(d, 0.7);
    sum += weights[k];
    mean_square += weights[k] * d * d;
  }
  mean_square /= sum;
  EXPECT_NEAR(std::sqrt(mean_square), 47.4259e-6, 0.0001e-6);
  entrained_spill(6, 2.0, 0.012);
  ensure(var_hns_extra.entrained_d2, 10, 6, 1);
  ensure(var_hns_extra.entrained_share, 10, 6, 1);
  var_hns_extra.entrained_d2.fill(0.0);
  var_hns_extra.entrained_share.fill(0.0);
  var_part.diam_part.fill(500e-6);
  count_surface();
  srand(5);
  auto area = slick(0.0);
  entrainedparticlesredistribution_hns3d(1, area);
  int32_t moved = 0;
  for (int32_t j = 1; j <= 6; ++j) {
    const bool down = var_part.indp(j, 1) == 5;
    moved += down ? 1 : 0;
    for (int32_t k = 1; k <= 10; ++k) {
      const double d = 2.5710402e-6 + (k - 0.5) * 6.742896e-6;
      EXPECT_NEAR(var_hns_extra.entrained_share(k, j, 1), down ? weights[k - 1] / sum : 0.0, 1e-6) << j << " " << k;
      EXPECT_NEAR(var_hns_extra.entrained_d2(k, j, 1), down ? d * d : 0.0, 1e-6 * d * d) << j << " " << k;
    }
    EXPECT_NEAR(var_part.diam_part(j, 1), down ? std::sqrt(mean_square) : 500e-6, 1e-6 * 500e-6) << j;
  }
  EXPECT_GT(moved, 0);
}

TEST(HnsEntrainment, ThreeDimensionalStepMovesMassFromSurfaceToColumn) {
  // The two routines together on 200 particles afloat, 7.6089 kg computed
  // over the droplet area of 1000 m2.  With 10 kg afloat in particles of
  // 0.05 kg, 152 go down (7.60 kg; a 153rd would overshoot by more than the
  // 0.0089 kg left): the entrained mass leaves the surface with the
  // particles that carry it, and surface + column stays 10 kg.  With 5 kg afloat the computed mass is
  // more than floats: verticaldispersion_hns takes it all, no particle is
  // left to carry it and the surface keeps its 5 kg.  The dispersed total
  // stays 0.
  struct row {
    double floating;
    int32_t moved;
  } rows[] = {{10.0, 152}, {5.0, 0}};
  for (const auto& r : rows) {
    hns_water_spill(200, 2);
    sea_state(2.0, 10.0);
    for (int32_t j = 1; j <= 200; ++j) {
      var4.massparticle(j, 1) = r.floating / 200.0;
      var_hns_extra.equiv_part(j, 1) = 1.0f;
    }
    var4.mass_surf(1) = r.floating;
    var_part.par_surf(1) = 200;
    var_part.numpartsurfevap = 200;
    var4.areaparticlesurftotal(1) = 1000.0;
    srand(11);
    auto area = slick(1.0e6);
    verticaldispersion_hns(1, area);
    entrainedparticlesredistribution_hns3d(1, area);
    double column = 0.0;
    int32_t moved = 0;
    for (int32_t j = 1; j <= 200; ++j) {
      if (var_part.indp(j, 1) == 5) {
        column += r.floating / 200.0;
        ++moved;
      }
    }
    EXPECT_EQ(moved, r.moved) << r.floating;
    EXPECT_NEAR(var4.mass_column(1), column, 1e-12) << r.floating;
    EXPECT_NEAR(var4.mass_surf(1), r.floating - column, 1e-12) << r.floating;
    EXPECT_EQ(var4.mass_disp_cumul(1), 0.0) << r.floating;
  }
}

}  // namespace
}  // namespace orvel
