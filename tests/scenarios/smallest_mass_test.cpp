// The smallest spill the model takes: a milligram of the 3-D dissolver
// example (a chemical released 95 m down, 200 particles) closes its mass
// balance at every row, as the example's 20 t does; below it the particles'
// shares of a step's processes fall below single precision, and the mass is
// refused at its spill line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The dissolver example, 6 h, with `mass` kg (and its volume) on its spill
// line.
void dissolver(double mass) {
  copy_example("costa_da_morte_dissolver");
  char line[400];
  std::snprintf(line, sizeof line,
                "1 0.0 %.9g -9.36 42.97 95.0 50.0 50.0 0.01 0.0005 %.9g 0 810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 "
                "74.12 1.0 100.0 0.0 0.0 1025.0 15.0 15.0",
                mass, mass / 810.0);
  replace_line("DISS.cfg",
               "1 0.0 20000.0 -9.36 42.97 95.0 50.0 50.0 0.01 0.0005 24.691 0 810.0 20.0 3.6 20.0 73000.0 20.0 0.9 "
               "20.0 74.12 1.0 100.0 0.0 0.0 1025.0 15.0 15.0",
               line);
  replace_line("DISS.cfg", "24", "6");
}

TEST(SmallestMass, AMilligramClosesItsBalanceLessIsRefused) {
  for (const double mass : {20000.0, 1e-6}) {
    SCOPED_TRACE(mass);
    temp_dir dir;
    dissolver(mass);
    run_ok("DISS");
    const auto rows = read_property_rows("DISS_properties_001.txt");
    ASSERT_GE(rows.size(), 7u);
    for (const auto& r : rows) EXPECT_EQ(r.at("balance"), 100.0) << r.at("time");
  }
  for (const double mass : {9.9e-7, 1e-30}) {
    SCOPED_TRACE(mass);
    temp_dir dir;
    dissolver(mass);
    const auto r = run_orvel(fs::current_path(), "DISS");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("orvel: error: DISS.cfg:50: spilledmass of spill line 1 = ", 0), 0u) << r.err;
  }
}

}  // namespace
}  // namespace orvel
