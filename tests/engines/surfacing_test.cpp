// Droplets that come up within a step: the boundary at which each joins
// what floats, the share of the mass come up by boundary, and each
// boundary's join, against values worked by hand.
#include "engines/surfacing.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "control/state/all.hpp"
#include "common/parallel.hpp"
#include "common/thread_count.hpp"
#include "control/state/reset_state.hpp"

namespace orvel {
namespace {

TEST(Surfacing, EachDropletJoinsAtTheBoundaryNearestItsCrossingAndEachJoinRaisesItsOwn) {
  // A step of 100 s in 4 pieces (boundaries 0 .. 4, 25 s apart).  The
  // particles: 1 afloat since the step's start (no crossing); 2 crossed at
  // the start (afloat the whole step, boundary 0); 3 afloat for 50 s
  // (crossed at 50 s, boundary 2); 4 for 30 s (70 s, boundary 3 of 2.8);
  // 5 below the surface; 6 crossed at the very end (boundary 4); 7 afloat
  // for 49 s (51 s, boundary 2 of 2.04).  Particle j carries j kg: 22 kg
  // came up, 2 at boundary 0, 10 at 2, 4 at 3, 6 at 4.  Those of a
  // boundary above 0 go back below the surface until they join.
  reset_state();
  constexpr int32_t np = 7;
  var_run.particle_number = np;
  var_part.indp.allocate(np, 1);
  var_part.surfaced_share.allocate(np, 1);
  const std::vector<int32_t> state = {1, 1, 1, 1, 5, 1, 1};
  const std::vector<double> share = {-1.0, 1.0, 0.5, 0.3, 0.5, 0.0, 0.49};
  for (int32_t j = 1; j <= np; ++j) {
    var_part.indp(j, 1) = state[static_cast<std::size_t>(j - 1)];
    var_part.surfaced_share(j, 1) = share[static_cast<std::size_t>(j - 1)];
  }
  surfacing arrivals;
  arrivals.plan(1, 4, 100.0, [](int32_t j) { return static_cast<double>(j + 1); });
  ASSERT_EQ(arrivals.boundaries(), 5u);
  const std::vector<double> joins = {2.0 / 22.0, 0.0, 10.0 / 22.0, 4.0 / 22.0, 6.0 / 22.0};
  for (std::size_t k = 0; k < joins.size(); ++k) EXPECT_DOUBLE_EQ(arrivals.joins(k), joins[k]) << k;
  const std::vector<int32_t> join_of = {-1, 0, 2, 3, -1, 4, 2};
  for (std::size_t j = 0; j < join_of.size(); ++j) EXPECT_EQ(arrivals.join_of(j), join_of[j]) << j;
  auto states = [] {
    std::vector<int32_t> s;
    for (int32_t j = 1; j <= np; ++j) s.push_back(var_part.indp(j, 1));
    return s;
  };
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 5, 5, 5, 5, 5}));
  // Each join raises the particles of its boundary and tells how many
  // were not afloat: boundary 0's are afloat already, 1 has none, a
  // boundary joined twice raises nothing the second time, one past the
  // last has none.
  EXPECT_EQ(arrivals.surface(1, 0), 0);
  EXPECT_EQ(arrivals.surface(1, 1), 0);
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 5, 5, 5, 5, 5}));
  EXPECT_EQ(arrivals.surface(1, 2), 2);
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 1, 5, 5, 5, 1}));
  EXPECT_EQ(arrivals.surface(1, 2), 0);
  EXPECT_EQ(arrivals.surface(1, 3), 1);
  EXPECT_EQ(arrivals.surface(1, 4), 1);
  EXPECT_EQ(arrivals.surface(1, 5), 0);
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 1, 1, 5, 1, 1}));

  // Planned again for a step in which nothing crossed: nothing joins
  // anywhere but the middle's share of mass come up otherwise.
  var_part.surfaced_share.fill(-1.0);
  arrivals.plan(1, 4, 100.0, [](int32_t) { return 1.0; });
  EXPECT_EQ(arrivals.joins(2), 1.0);
  for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(arrivals.surface(1, k), 0) << k;
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 1, 1, 1, 5, 1, 1}));
}

// Whether any particle came up in the step, and forgetting the crossings,
// over a spill of many particles on any thread count: the one particle
// that counts may be anywhere, the last of all included; a particle below
// the surface with a crossing, or one afloat since the step's start, does
// not count; after forgetting none does.
TEST(Surfacing, AnyCameUpLooksAtEveryParticleAndForgettingClearsThemAll) {
  const int32_t np = static_cast<int32_t>(9 * items_per_thread + 5);
  for (const int threads : {1, 3, 8}) {
    set_thread_count(threads);
    reset_state();
    var_run.particle_number = np;
    var_part.indp.allocate(np, 2);
    var_part.surfaced_share.allocate(np, 2);
    var_part.indp.fill(1);
    var_part.surfaced_share.fill(-1.0);
    // Below the surface with a crossing share, in spill 1: not come up.
    var_part.indp(7, 1) = 5;
    var_part.surfaced_share(7, 1) = 0.5;
    EXPECT_FALSE(surfacing::any_came_up(1)) << threads;
    for (const int32_t j : {1, 4097, np / 2, np}) {
      var_part.surfaced_share(j, 1) = 0.0;
      EXPECT_TRUE(surfacing::any_came_up(1)) << "particle " << j << ", " << threads << " threads";
      var_part.surfaced_share(j, 1) = -1.0;
    }
    for (int32_t j = 1; j <= np; j += 3) var_part.surfaced_share(j, 1) = 0.25;
    var_part.surfaced_share(np, 2) = 0.75;
    surfacing::forget(1);
    EXPECT_FALSE(surfacing::any_came_up(1)) << threads;
    int32_t forgotten = 0;
    for (int32_t j = 1; j <= np; ++j) forgotten += var_part.surfaced_share(j, 1) == -1.0 ? 1 : 0;
    EXPECT_EQ(forgotten, np) << threads;
    // The other spill's are its own.
    EXPECT_EQ(var_part.surfaced_share(np, 2), 0.75);
    EXPECT_TRUE(surfacing::any_came_up(2));
  }
  set_thread_count(0);
}

}  // namespace
}  // namespace orvel
