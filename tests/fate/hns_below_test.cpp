// The list of a spill's particles below the surface, taken as a step's
// weathering begins: those in the water column and on the floor, in
// particle order, for a spill of many particles on any thread count (the
// list is counted and written block by block), with the particles the
// waves take down added in their place.
#include "fate/hns_below.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/parallel.hpp"
#include "common/thread_count.hpp"
#include "control/state/all.hpp"
#include "tests/fate/hns_slick_state.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

TEST(HnsBelow, TheListHoldsTheParticlesInTheWaterAndOnTheFloorInOrder) {
  const int32_t np = static_cast<int32_t>(9 * items_per_thread + 5);
  const int32_t codes[] = {indp_surf, indp_column, indp_beached, indp_floor, indp_air, indp_radar, indp_land};
  // A stretch of whole blocks with none below, one of whole blocks all below.
  auto state_of = [&](int32_t j) {
    if (j >= 20000 && j < 40000) return indp_surf;
    if (j >= 50000 && j < 70000) return indp_floor;
    return codes[(j * 5 + j / 7) % 7];
  };
  std::vector<int32_t> want;
  for (int32_t j = 0; j < np; ++j) {
    if (state_of(j) == indp_column || state_of(j) == indp_floor) want.push_back(j);
  }
  for (const int threads : {1, 2, 3, 8}) {
    set_thread_count(threads);
    testing::hns_slick(np, 2);
    for (int32_t j = 0; j < np; ++j) var_part.indp(j + 1, 1) = state_of(j);
    {
      below_scope below(1);
      const below_list list = below_particles(1);
      ASSERT_NE(list.at, nullptr);
      EXPECT_EQ(std::vector<int32_t>(list.at, list.at + list.n), want) << threads << " threads";
      // Taken down by the waves: in its place, once.
      note_gone_below(1, 30000);
      note_gone_below(1, 30000);
      const below_list grown = below_particles(1);
      EXPECT_EQ(grown.n, static_cast<int64_t>(want.size()) + 1);
      for (int64_t k = 1; k < grown.n; ++k) ASSERT_LT(grown.at[k - 1], grown.at[k]) << k;
    }
    EXPECT_EQ(below_particles(1).at, nullptr);
  }
  set_thread_count(0);
}

}  // namespace
}  // namespace orvel
