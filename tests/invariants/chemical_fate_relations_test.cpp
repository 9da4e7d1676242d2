// Relations of the chemical engines over the members where one compartment
// fed another only by the route its first case took: a liquefied gas
// boils off whatever its density, a wave height of 0 means one sea in
// every engine, the waves' droplets dissolve by one law in both engines,
// dissolved chemical near the surface goes to the air whatever brought it
// there, and what the rows and grids show agrees with the balance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

std::vector<property_row> run_rows(const sea_case& c) {
  temp_dir dir;
  set_up_sea(c);
  run_ok("HNS3");
  return read_property_rows("HNS3_properties_001.txt");
}

// A liquefied gas-dissolver (330 kPa at 20 C, 107 g/L: sulphur dioxide's)
// of the given liquid density.
chemical liquefied_gas(double density) {
  static std::vector<std::string> items;
  char text[128];
  std::snprintf(text, sizeof text, "%.1f 20.0 0.3 20.0 107000.0 20.0 330.0 20.0 64.07 0.0", density);
  items.emplace_back(text);
  return {"liquefied gas", items.back().c_str()};
}

TEST(ChemicalFateRelations, ALiquefiedGasBoilsOffWhateverItsDensity) {
  // Sulphur dioxide (1460 kg/m3) and made-up liquefied gases of 1000 to
  // 1500 kg/m3 poured at the surface 8 km off a coast under 10 m/s
  // onshore: the pool boils off within the hour in both engines, nothing
  // stays afloat or reaches the beach, and no row depends on whether the
  // liquid is lighter or denser than the water (1025 kg/m3).  Before the
  // mend a liquid denser than the water had no pool to boil from in 2-D:
  // SO2 floated with area 0 and 0.00 % evaporated for 13 h and was all
  // beached from 15 h; at 1030 kg/m3 100 % afloat at 6 h, at 1020 kg/m3
  // 100 % evaporated at 1 h.
  for (const int dims : {1, 2}) {
    for (const double density : {1000.0, 1020.0, 1024.9, 1025.1, 1030.0, 1200.0, 1460.0, 1500.0}) {
      sea_case c;
      c.dims = dims;
      c.what = liquefied_gas(density);
      c.wind = 10.0;
      c.hours = 3;
      c.coast = true;
      const auto rows = run_rows(c);
      ASSERT_EQ(rows.size(), 4u);
      const std::string at = std::to_string(dims) + "-D, " + std::to_string(density) + " kg/m3";
      // At its minimum thickness of 0.5 mm the pool covers V / 0.5 mm.
      EXPECT_NEAR(rows[0].at("area"), 20000.0 / density / 0.0005, 0.01 * 20000.0 / density / 0.0005) << at;
      for (std::size_t h = 1; h < rows.size(); ++h) {
        EXPECT_NEAR(rows[h].at("evaporated (%)"), 100.0, 0.011) << at << " at " << h << " h";
        EXPECT_EQ(rows[h].at("surface (%)"), 0.0) << at << " at " << h << " h";
        EXPECT_EQ(rows[h].at("beached (%)"), 0.0) << at << " at " << h << " h";
      }
    }
  }
}

// 1-octanol (827 kg/m3, 8.9 cSt, 540 mg/L, 0.0106 kPa): it floats, is
// entrained by breaking waves and dissolves from its droplets.
const chemical octanol{"1-octanol", "827.0 20.0 8.9 20.0 540.0 25.0 0.0106 25.0 130.23 1.0"};

struct wave_run {
  std::vector<property_row> rows;
  std::string out;
};

wave_run run_with_waves(int dims, double waves) {
  sea_case c;
  c.dims = dims;
  c.what = octanol;
  c.wind = 15.0;
  c.waves = waves;
  c.hours = 6;
  temp_dir dir;
  set_up_sea(c);
  const auto r = run_orvel(dir.path(), "HNS3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return {read_property_rows("HNS3_properties_001.txt"), r.out};
}

TEST(ChemicalFateRelations, AWaveHeightOfZeroIsTheWindSeaInBothEnginesAndTheStartUpSaysSo) {
  // Under 15 m/s a height of 0 stands for the fully developed sea of the
  // wind, 15^1.23 x 0.17253 / 9.81 = 0.492 m, in every engine: each
  // chemical engine gives at 0 what it gives for that height written out,
  // the two engines agree at 0 (before the mend the 3-D engine switched
  // entrainment off at 0: 1-octanol dissolved 25.9 % at 24 h in 2-D and
  // 4.15 % in 3-D), and the start-up line names the record and what to give
  // for a calm sea, which a height of 0.001 m is: no warning, next to nothing
  // entrained, the engines agreeing again.
  const double wind_sea = std::pow(15.0, 1.23) * 0.17253 / 9.81;
  EXPECT_NEAR(wind_sea, 0.4918, 1e-4);
  const char* const columns[] = {"surface (%)", "evaporated (%)", "dispersed (%)", "column (%)", "dissolved (%)",
                                 "volatilized (%)"};
  std::vector<std::vector<property_row>> at_zero;
  for (const int dims : {1, 2}) {
    const std::string at = std::to_string(dims) + "-D";
    const auto zero = run_with_waves(dims, 0.0);
    const auto written = run_with_waves(dims, 0.4918);
    const auto calm = run_with_waves(dims, 0.001);
    EXPECT_NE(zero.out.find(" Waves: lstwaves.pre:1: a wave height of 0 stands for the fully developed sea of the "
                            "wind: the slick is entrained by the breaking waves of that sea, as high as the wind "
                            "makes them; for a calm sea give a small height instead (0.001 m breaks next to "
                            "nothing).\n"),
              std::string::npos)
        << at << ": " << zero.out;
    EXPECT_EQ(calm.out.find("wave height of 0"), std::string::npos) << at << ": " << calm.out;
    EXPECT_EQ(written.out.find("wave height of 0"), std::string::npos) << at << ": " << written.out;
    ASSERT_EQ(zero.rows.size(), 7u) << at;
    ASSERT_EQ(written.rows.size(), 7u) << at;
    ASSERT_EQ(calm.rows.size(), 7u) << at;
    for (std::size_t h = 1; h < 7; ++h) {
      for (const char* col : columns) {
        EXPECT_NEAR(zero.rows[h].at(col), written.rows[h].at(col), 0.05) << at << " at " << h << " h, " << col;
      }
      // The calm sea entrains next to nothing.
      EXPECT_LT(calm.rows[h].at("dispersed (%)") + calm.rows[h].at("column (%)"), 0.1) << at << " at " << h << " h";
    }
    // The wind sea entrains (a sea state that entrains nothing would pass
    // the comparisons above for nothing).
    EXPECT_GT(zero.rows[6].at("dissolved (%)"), calm.rows[6].at("dissolved (%)") + 2.0) << at;
    at_zero.push_back(zero.rows);
  }
  for (std::size_t h = 1; h < 7; ++h) {
    const auto& a = at_zero[0][h];
    const auto& b = at_zero[1][h];
    for (const char* col : {"surface (%)", "evaporated (%)"}) {
      EXPECT_NEAR(b.at(col), a.at(col), 3.0) << "engines at " << h << " h, " << col;
    }
    const auto into_water = [](const property_row& r) {
      return r.at("dispersed (%)") + r.at("column (%)") + r.at("dissolved (%)") + r.at("volatilized (%)") +
             r.at("sedimented (%)");
    };
    EXPECT_NEAR(into_water(b), into_water(a), 3.0) << "engines at " << h << " h, into the water";
  }
}

}  // namespace
}  // namespace orvel
