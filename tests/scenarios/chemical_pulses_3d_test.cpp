// A continuous 3-D chemical release at the surface: each pulse spreads and
// weathers as a slick of its own, as in 2-D, so that a release of one
// pulse is the same mass spilled at once.  (The release's result hangs on
// the pulse interval as in 2-D, docs/input-files.md "Pulse interval of a
// 2-D release"; the engines relation holds a release in pulses in both
// engines alike, tests/invariants/engines_test.cpp.)
//
// The dissolver example (examples/costa_da_morte_dissolver: 0.01-degree
// grid off the Costa da Morte, 3-D, 300 s steps, Lehr spreading, minimum
// thickness 0.5 mm, 8 m/s of wind and 1.5 m waves, 24 hours, hourly rows)
// with 4 t released at the surface.
#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

constexpr const char* example_release =
    "\n1\n* 17 one spill\n1\n* 18 continuous release (not used)\n0 0\n"
    "* 19 spill line: id 1 at 0 h, 20 t of n-butanol leaking from a wreck on\n";
constexpr const char* example_spill =
    "1 0.0 20000.0 -9.36 42.97 95.0 50.0 50.0 0.01 0.0005 24.691 0 810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 74.12 "
    "1.0";

// The rows of the whole release: 4 t of a chemical with `properties`
// (density, viscosity, solubility, vapour pressure and molar mass with their
// temperatures) released at the surface over `hours` in pulses `interval`
// seconds apart.
std::vector<property_row> release_rows(const std::string& properties, int interval, double hours = 4.0) {
  temp_dir dir;
  copy_example("costa_da_morte_dissolver");
  replace_text("DISS.cfg", example_release,
               "\n2\n* 17 one spill\n1\n* 18 continuous release\n" + std::to_string(hours) + " " +
                   std::to_string(interval) +
                   "\n* 19 spill line: id 1 at 0 h, 20 t of n-butanol leaking from a wreck on\n");
  replace_text("DISS.cfg", example_spill,
               "1 0.0 4000.0 -9.36 42.97 0.0 50.0 50.0 0.01 0.0005 4.9 0 " + properties + " 1.0");
  run_ok("DISS");
  return read_property_rows("DISS_properties_001.txt");
}

const property_row& row_at(const std::vector<property_row>& rows, double t) {
  for (const auto& r : rows) {
    if (r.at("time") == t) return r;
  }
  ADD_FAILURE() << "no row at " << t << " h";
  return rows.front();
}

TEST(ScenarioChemicalPulses3d, AReleaseOfOnePulseWeathersAsTheSameMassSpilledAtOnce) {
  // The slick of a release of a single pulse is that pulse's slick: 4 t
  // of the slow evaporator released over one hour in one pulse give, hour
  // by hour, the shares of 4 t spilled at once (20.79 % evaporated at 1 h,
  // 20.74 % with 10 s steps, 20.63 % while the slick's first minute, as it
  // spread fast, was worked whole over its area of the minute's start;
  // 78.10 % at 12 h; 78.04 % while a particle too heavy for what was due
  // held the lighter ones behind it; 20.82 and 78.87 % while a few particles due in a step
  // were rounded to none class by class; 79.05 % while particles that crossed the coast within
  // a step floated over land until the next: the droplets the waves take stay in the water, and
  // dissolve at their own rise speed; when they came up again to evaporate,
  // and dissolved at the speed of the current, 20.84 % and 81.28 %).  Which
  // whole particles go down, and when, differs a hair between the two runs,
  // and the shares afloat, ashore and dissolved by up to 0.12 points (a
  // quarter of a particle's share).  (Spreading the
  // one slick from the pulse's initial area as if that were the law's, it
  // evaporated 1.4 points more in the first hour.  Each 300 s step worked
  // whole over the slick's area of its start, and the waves' share of each
  // step rounded down to no particle, gave 20.00 % and 87.34 %.)
  const char* slow = "860.0 20.0 5.0 20.0 50.0 20.0 0.05 20.0 142.0";
  std::vector<property_row> at_once;
  {
    temp_dir dir;
    copy_example("costa_da_morte_dissolver");
    replace_text("DISS.cfg", example_spill,
                 std::string("1 0.0 4000.0 -9.36 42.97 0.0 50.0 50.0 0.01 0.0005 4.9 0 ") + slow + " 1.0");
    run_ok("DISS");
    at_once = read_property_rows("DISS_properties_001.txt");
  }
  const auto pulse = release_rows(slow, 3600, 1.0);
  ASSERT_EQ(pulse.size(), at_once.size());
  for (std::size_t r = 0; r < pulse.size(); ++r) {
    for (const char* column : {"evaporated (%)", "balance"}) {
      EXPECT_NEAR(pulse[r].at(column), at_once[r].at(column), 0.011) << column << " at " << r << " h";
    }
    for (const char* column : {"surface (%)", "dissolved (%)", "beached (%)"}) {
      EXPECT_NEAR(pulse[r].at(column), at_once[r].at(column), 0.15) << column << " at " << r << " h";
    }
  }
  // The waves' share goes down as the law has it step by step (20.82 % and
  // 78.87 % while the particles due in a step were rounded class by class,
  // so that a few due sent none down and the slick kept them to evaporate).
  EXPECT_NEAR(row_at(at_once, 1.0).at("evaporated (%)"), 20.79, 0.011);
  EXPECT_NEAR(row_at(at_once, 12.0).at("evaporated (%)"), 78.10, 0.011);
}

}  // namespace
}  // namespace orvel
