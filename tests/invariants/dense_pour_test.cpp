// The engines relation for a bulk pour of a liquid denser than the water at
// the surface: the 2-D engine books it on the sea floor from the release as
// drops of 1 mm, the 3-D engine lets the same drops fall there at their
// terminal speed; both dissolve them on the way, passed by their own fall,
// and on the floor.  Once the drops are down (within the first hour at
// 162 m) the two engines put the chemical in the same place (all of it on
// the floor or dissolved, nothing afloat or in the column) and agree on the
// share dissolved and on the floor within 1 point of the release at every
// hourly row, with steps of 60 s, and of 600 s where the fall spans
// several steps' worth of the dissolution (40 m).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"
#include "tests/support/drag_law.hpp"

namespace orvel {
namespace {

using namespace testing;

// Trichloroethylene (1464 kg/m3, 0.37 cSt, 1280 mg/L, 7.8 kPa) and
// dichloromethane, both dense liquids that dissolve (class 11).
const chemical trichloroethylene{"trichloroethylene", "1464.0 20.0 0.37 20.0 1280.0 25.0 7.8 20.0 131.39 1.0"};

// The property rows of the pour in 2-D (dims 1) or 3-D (dims 2), the sea
// `depth` m deep everywhere.
// With `column_current` and `surface_current` (m/s, from the west) in the
// water column and at the surface.
// 40 t of trichloroethylene poured in a gale over breaking waves of 5 m,
// two hours of 60 s steps: the pour of the step relation's members.
sea_case tce_pour() {
  sea_case c;
  c.what = trichloroethylene;
  c.kg = 40000.0;
  c.wind = 20.0;
  c.waves = 5.0;
  c.hours = 2;
  c.step = 60;
  return c;
}

std::vector<property_row> pour_rows(sea_case c, int dims, double depth, double column_current = 0.0,
                                    double surface_current = 0.0) {
  temp_dir dir;
  c.dims = dims;
  set_up_sea(c);
  if (column_current > 0.0) {
    char record[48];
    std::snprintf(record, sizeof record, "%.2f 270.0 %.2f 270.0", surface_current, column_current);
    write_file("lstcurr3D.pre", "surface current speed and direction, column current speed and direction\n"
                                "(m/s, degrees from north, the direction it comes from)\n" +
                                    lines(c.hours + 1, record));
  }
  char d[16];
  std::snprintf(d, sizeof d, "%.1f", depth);
  std::string row;
  for (int i = 0; i < 21; ++i) row += std::string(i == 0 ? "" : " ") + d;
  write_file("grid.dat", lines(21, row));
  run_ok("HNS3");
  return read_property_rows("HNS3_properties_001.txt");
}

constexpr double bound = 1.0;  // points of the release

TEST(InvariantEngines, ADensePourFallsAndDissolvesAlikeInBothChemicalEngines) {
  struct row {
    const char* what;
    chemical substance;
    double depth;  // m
    int step;      // s
  };
  const row rows[] = {
      {"trichloroethylene, 40 m, 60 s steps", trichloroethylene, 40.0, 60},
      {"trichloroethylene, 162 m, 60 s steps", trichloroethylene, 162.0, 60},
      {"trichloroethylene, 40 m, 600 s steps", trichloroethylene, 40.0, 600},
      {"dichloromethane, 40 m, 60 s steps", dichloromethane, 40.0, 60},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // 40 t poured in a gale (20 m/s, waves of 5 m): a pour has no slick,
    // so neither reaches it.
    sea_case c;
    c.what = r.substance;
    c.kg = 40000.0;
    c.wind = 20.0;
    c.waves = 5.0;
    c.hours = 6;
    c.step = r.step;
    const auto two = pour_rows(c, 1, r.depth);
    const auto three = pour_rows(c, 2, r.depth);
    ASSERT_EQ(two.size(), three.size());
    ASSERT_EQ(two.size(), 7u);
    // At the release the 3-D drops are all in the column, the 2-D ones on
    // the floor; never afloat in either.
    EXPECT_EQ(three[0].at("column (%)"), 100.0);
    EXPECT_EQ(two[0].at("floor (%)"), 100.0);
    for (std::size_t i = 0; i < two.size(); ++i) {
      EXPECT_EQ(two[i].at("surface (%)"), 0.0);
      EXPECT_EQ(three[i].at("surface (%)"), 0.0);
      if (i == 0) continue;
      const double t = two[i].at("time");
      EXPECT_EQ(three[i].at("column (%)"), 0.0) << t << " h: every drop is down";
      EXPECT_GT(two[i].at("dissolved (%)"), 0.5) << t;
      // What left the drops: dissolved, or gone on from the dissolved
      // chemical to the air.  The engines differ in the water above the
      // floor (the 2-D column is mixed over its depth, so a share of the
      // chemical dissolved at the floor is in the surface layer and goes to
      // the air; in 3-D it stays where the drops dissolved, below the layer
      // with this Kz), not in the drops.
      const auto left_drops = [](const property_row& p) { return p.at("dissolved (%)") + p.at("volatilized (%)"); };
      EXPECT_NEAR(left_drops(two[i]), left_drops(three[i]), bound) << t << " h";
      EXPECT_NEAR(two[i].at("floor (%)"), three[i].at("floor (%)"), bound) << t << " h";
    }
  }
}

TEST(InvariantEngines, A3dDensePourDissolvesAlikeWhateverTheStep) {
  // The 3-D pour's drops that land on the floor within a step are passed by
  // their own fall for the part of the step before they land and by the
  // current at the floor after, so that the share dissolved and on the
  // floor do not hang on the step: within the chemical step bound (0.5
  // points) of the 60 s run at every hourly row, with steps of 600 s and of
  // an hour.  Dissolved at 1 h before the mend (40 m; 162 m): 14.6 and
  // 48.2 % with 60 s steps, 14.0 and 42.0 % with 600 s, 3.0 and 3.0 % with
  // 3600 s (a drop that landed within the step dissolved as resting there
  // for all of it).  At 162 m the drops fall for most of the hour (some
  // 49 min), and a move at the speed of a drop's size at the step's start
  // put it on the floor early by some 25 s over 600 s steps (0.8 points).
  struct row {
    const char* what;
    double depth;  // m
    int step;      // s
  };
  const row rows[] = {
      {"40 m, 600 s steps", 40.0, 600},
      {"40 m, 3600 s steps", 40.0, 3600},
      {"162 m, 600 s steps", 162.0, 600},
      {"162 m, 3600 s steps", 162.0, 3600},
  };
  const double step_bound = 0.5;  // points of the release
  const sea_case c = tce_pour();
  const auto at_40 = pour_rows(c, 2, 40.0);
  const auto at_162 = pour_rows(c, 2, 162.0);
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    sea_case k = c;
    k.step = r.step;
    const auto fine = r.depth == 40.0 ? at_40 : at_162;
    const auto coarse = pour_rows(k, 2, r.depth);
    ASSERT_EQ(coarse.size(), 3u);
    ASSERT_EQ(fine.size(), 3u);
    for (std::size_t i = 1; i < coarse.size(); ++i) {
      EXPECT_GT(fine[i].at("dissolved (%)"), r.depth == 40.0 ? 10.0 : 40.0) << i << " h";
      EXPECT_NEAR(fine[i].at("dissolved (%)"), coarse[i].at("dissolved (%)"), step_bound) << i << " h";
      EXPECT_NEAR(fine[i].at("floor (%)"), coarse[i].at("floor (%)"), step_bound) << i << " h";
    }
  }
}

TEST(InvariantEngines, A3dDensePourLandingWithinAStepUnderAColumnCurrentDissolvesAlikeWhateverTheStep) {
  // A uniform series gives the column's current to the particles in the
  // water column and the surface's to every other state, the floor's
  // included: a drop that lands within a step is passed on the floor by
  // that current for the rest of the step, as from the next step on.  With
  // 0.4 m/s in the column and 0.1 m/s at the surface, trichloroethylene
  // poured over 40 m (its drops land after some 8 minutes) keeps the
  // chemical's step bound of 0.5 points against 60 s steps with steps of
  // 1200 and 3600 s.  (Before, the drop that landed within the step was
  // passed on the floor by the column's 0.4 m/s until the step's end, and
  // dissolved the faster the longer the step: at 1 h on the floor 30.64 %
  // with 60 s steps, 24.00 % with 1200 s and 3.68 % with 3600 s; now 31.03,
  // 31.02 and 31.02 %; a floor passed by no current at all, 31.43, 38.93
  // and 84.86 %.  A pour of 190 kg of a drawn dense chemical over 37 m, no
  // current at the surface: 0.00 against 19.39 % with 1200 and 10 s
  // steps, now 20.77 and 20.63 %.)
  const sea_case c = tce_pour();
  const double step_bound = 0.5;  // points of the release
  const auto fine = pour_rows(c, 2, 40.0, 0.4, 0.1);
  ASSERT_EQ(fine.size(), 3u);
  EXPECT_GT(fine[1].at("floor (%)"), 10.0) << "drops lie on the floor at 1 h";
  for (const int step : {1200, 3600}) {
    sea_case k = c;
    k.step = step;
    const auto coarse = pour_rows(k, 2, 40.0, 0.4, 0.1);
    ASSERT_EQ(coarse.size(), 3u);
    for (std::size_t i = 1; i < coarse.size(); ++i) {
      EXPECT_NEAR(fine[i].at("dissolved (%)"), coarse[i].at("dissolved (%)"), step_bound) << step << " s, " << i << " h";
      EXPECT_NEAR(fine[i].at("floor (%)"), coarse[i].at("floor (%)"), step_bound) << step << " s, " << i << " h";
    }
  }
}

}  // namespace
}  // namespace orvel
