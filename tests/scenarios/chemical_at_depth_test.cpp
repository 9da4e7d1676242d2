// A chemical released at a depth has no slick while nothing of it floats:
// the property rows of the shipped costa_da_morte_dissolver example
// (n-butanol leaking 95 m down, its droplets dissolving in the column) read
// an area and a thickness of 0 at every row, not the release rectangle's.
// The same release at the surface floats at first, over that rectangle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;

TEST(ScenarioChemicalAtDepth, NoSlickAreaWhileNothingFloats) {
  struct release {
    const char* what;
    const char* depth;  // as written on the spill line
  };
  const release releases[] = {{"95 m down", "95.0"}, {"at the surface", "0.0"}};
  for (const auto& c : releases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    copy_example("costa_da_morte_dissolver");
    replace_line("DISS.cfg", "24", "6");
    replace_text("DISS.cfg", " -9.36 42.97 95.0 ", std::string(" -9.36 42.97 ") + c.depth + " ");
    run_ok("DISS");
    const auto rows = read_property_rows("DISS_properties_001.txt");
    ASSERT_GE(rows.size(), 4u);
    int afloat = 0;
    for (const auto& r : rows) {
      if (r.at("surface (kg)") > 0.0) {
        ++afloat;
        EXPECT_GT(r.at("area"), 0.0) << "at " << r.at("time") << " h";
      } else {
        EXPECT_EQ(r.at("area"), 0.0) << "at " << r.at("time") << " h";
        EXPECT_EQ(r.at("thickness"), 0.0) << "at " << r.at("time") << " h";
      }
    }
    if (std::string(c.depth) == "95.0") {
      EXPECT_EQ(afloat, 0);
    } else {
      EXPECT_GT(afloat, 0);
    }
  }
}

}  // namespace
}  // namespace orvel
