// The shares a 3-D chemical step's pieces take of the particles afloat,
// gathered into one factor and applied once: the particles end as the
// shares taken one after the other leave them (to the rounding of the
// product), only the particles afloat are scaled, and the bound of the
// lightest afloat never exceeds the lightest.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "fate/hns_afloat_scale.hpp"
#include "fate/hns_water.hpp"
#include "tests/fate/hns_water_state.hpp"

namespace orvel {
namespace {

using testing::hns_water_spill;

// Five particles: afloat (1) but the third, in the column (5), and the
// fifth, afloat with droplets of no mass.
void five_particles() {
  hns_water_spill(5, 2);
  const int32_t states[] = {1, 1, 5, 1, 1};
  const double droplets[] = {2e-3, 3e-4, 1e-5, 7e-6, 0.0};
  const float counts[] = {1000.0f, 37.0f, 500.0f, 12345.0f, 80.0f};
  for (int32_t j = 1; j <= 5; ++j) {
    var_part.indp(j, 1) = states[j - 1];
    var4.massparticle(j, 1) = droplets[j - 1];
    var_hns_extra.equiv_part(j, 1) = counts[j - 1];
  }
}

double carried(int32_t j) { return static_cast<double>(var_hns_extra.equiv_part(j, 1)) * var4.massparticle(j, 1); }

TEST(HnsAfloatScale, GatheredSharesLeaveWhatTheSharesInTurnLeave) {
  // A step of sixty pieces, each taking evaporation's, the slick's
  // dissolution's and degradation's shares of every particle afloat.
  const double shares[] = {0.999, 0.9995, 0.99999};
  five_particles();
  double in_turn[5] = {};
  for (int32_t j = 1; j <= 5; ++j) {
    double m = carried(j);
    for (int piece = 0; piece < 60 && var_part.indp(j, 1) == 1; ++piece) {
      for (const double kept : shares) m *= kept;
    }
    in_turn[j - 1] = m;
  }
  const double column = carried(3);
  {
    afloat_scaling gathering(1);
    for (int piece = 0; piece < 60; ++piece) {
      for (const double kept : shares) EXPECT_TRUE(defer_afloat_share(1, kept));
    }
    EXPECT_NEAR(pending_afloat_share(1), std::pow(0.999 * 0.9995 * 0.99999, 60), 1e-13);
    // Nothing is scaled until the gathering settles.
    EXPECT_EQ(var_hns_extra.equiv_part(1, 1), 1000.0f);
  }
  for (int32_t j : {1, 2, 4}) EXPECT_NEAR(carried(j), in_turn[j - 1], 1e-14 * in_turn[j - 1]) << j;
  // The particle in the column keeps its mass to the bit.
  EXPECT_EQ(carried(3), column);
  // The one of droplets of no mass has its number scaled.
  EXPECT_NEAR(var_hns_extra.equiv_part(5, 1), 80.0f * std::pow(0.999 * 0.9995 * 0.99999, 60), 1e-4);
  // Once the gathering ends nothing is deferred: the caller scales.
  EXPECT_FALSE(defer_afloat_share(1, 0.5));
  EXPECT_EQ(pending_afloat_share(1), 1.0);
}

TEST(HnsAfloatScale, AllTakenLeavesNoDropletAfloat) {
  five_particles();
  {
    afloat_scaling gathering(1);
    defer_afloat_share(1, 0.5);
    defer_afloat_share(1, 0.0);  // the slick's rest goes at once
    defer_afloat_share(1, 0.5);
  }
  for (int32_t j : {1, 2, 4, 5}) EXPECT_EQ(var_hns_extra.equiv_part(j, 1), 0.0f) << j;
  EXPECT_EQ(var_hns_extra.equiv_part(3, 1), 500.0f);
}

TEST(HnsAfloatScale, TheLightestBoundStaysBelowTheLightestAfloat) {
  five_particles();
  afloat_scaling gathering(1);
  bool known = true;
  afloat_lightest_bound(1, known);
  EXPECT_FALSE(known);
  // The lightest afloat that carries anything: particle 2 (37 x 3e-4 kg),
  // not the lighter one in the column nor the one of droplets of no mass.
  EXPECT_EQ(afloat_lightest_unscaled(1), carried(2));
  defer_afloat_share(1, 0.25);
  EXPECT_EQ(afloat_lightest_unscaled(1) * pending_afloat_share(1), carried(2) * 0.25);
  settle_afloat_share(1);
  const double kept[] = {0.9, 0.999999, 0.5, 1.0 - 1e-15};
  for (const double k : kept) {
    defer_afloat_share(1, k);
    const double bound = afloat_lightest_bound(1, known);
    EXPECT_TRUE(known);
    settle_afloat_share(1);
    double least = std::numeric_limits<double>::infinity();
    for (int32_t j = 1; j <= 5; ++j) {
      if (var_part.indp(j, 1) == 1 && carried(j) > 0.0) least = std::min(least, carried(j));
    }
    EXPECT_LE(bound, least) << k;
    EXPECT_GT(bound, least * (1.0 - 1e-9)) << k;
    // Settled, the bound is of the particles as they stand.
    EXPECT_LE(afloat_lightest_bound(1, known), least);
  }
  forget_afloat_lightest(1);
  afloat_lightest_bound(1, known);
  EXPECT_FALSE(known);
}

}  // namespace
}  // namespace orvel
