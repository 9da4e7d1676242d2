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
std::vector<property_row> pour_rows(sea_case c, int dims, double depth) {
  temp_dir dir;
  c.dims = dims;
  set_up_sea(c);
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
      EXPECT_NEAR(two[i].at("dissolved (%)"), three[i].at("dissolved (%)"), bound) << t << " h";
      EXPECT_NEAR(two[i].at("floor (%)"), three[i].at("floor (%)"), bound) << t << " h";
    }
  }
}

}  // namespace
}  // namespace orvel
