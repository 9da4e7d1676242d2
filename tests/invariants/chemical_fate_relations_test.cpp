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

}  // namespace
}  // namespace orvel
