// A continuous 3-D chemical release weathers as one slick, however many
// pulses it is cut into: the pulses afloat share the slick's area in
// proportion to their floating mass, with the transfer coefficients of the
// whole slick.  (Each pulse spreading, evaporating and dissolving as a slick
// of its own made the release's slick the thinner and the smaller in size
// the more pulses it was cut into.)
//
// The dissolver example (examples/costa_da_morte_dissolver: 0.01-degree
// grid off the Costa da Morte, 3-D, 300 s steps, Lehr spreading, minimum
// thickness 0.5 mm, 8 m/s of wind and 1.5 m waves, 24 hours, hourly rows)
// with 4 t released at the surface over 4 h.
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

TEST(ScenarioChemicalPulses3d, TheReleaseWeathersAlikeWhateverThePulseInterval) {
  // n-butanol (0.9 kPa, 73,000 mg/L) evaporates and dissolves within the
  // hour; a slower evaporator (0.05 kPa, 50 mg/L, 142 g/mol) floats for
  // about ten hours.  Before the pulses shared one slick, n-butanol in
  // 5-minute pulses evaporated 53.98 % and dissolved 44.34 % by 6 h against
  // 62.30 % and 36.26 % in 30-minute ones; in 12-minute pulses 58.11 % and
  // 40.33 % against 65.35 % and 33.24 % in hourly ones.  Now 61.54 / 37.05
  // against 63.28 / 35.31 and 61.93 / 36.65 against 65.35 / 33.24.  What
  // remains between hourly and 12-minute pulses comes from the release's
  // timing, not the slick: an hourly pulse puts an hour's tonne afloat at
  // once, and n-butanol is gone before the next one (so each hourly pulse
  // is a slick alone, as before).  The slow evaporator evaporated 91.27 %
  // (12-minute) against 89.28 % (hourly) by 12 h; now 87.82 % and 87.77 %.
  // Its shares at 4 h still differ by the release's timing (hourly pulses
  // float their mass half an hour earlier on average).
  struct comparison {
    const char* what;
    const char* properties;
    int fine, coarse;  // pulse intervals, s
    std::vector<double> hours;
    double points;  // largest difference allowed, % of the release
  };
  const comparison cases[] = {
      {"n-butanol, 5- and 30-minute pulses", "810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 74.12", 300, 1800,
       {2.0, 6.0, 24.0}, 3.0},
      {"n-butanol, 12-minute and hourly pulses", "810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 74.12", 720, 3600,
       {6.0, 24.0}, 5.0},
      {"slow evaporator, 12-minute and hourly pulses", "860.0 20.0 5.0 20.0 50.0 20.0 0.05 20.0 142.0", 720, 3600,
       {12.0, 24.0}, 1.0},
  };
  for (const auto& c : cases) {
    const auto fine = release_rows(c.properties, c.fine);
    const auto coarse = release_rows(c.properties, c.coarse);
    for (const double t : c.hours) {
      const property_row& a = row_at(fine, t);
      const property_row& b = row_at(coarse, t);
      // Once all is released (from 4 h) both keep the whole release; before,
      // the share of it released by then, the pulse that starts at the row's
      // time included: it floats whole, so that the floating shares of the
      // two layouts may differ by their fresh pulses too.
      auto released = [t](int interval) {
        if (t >= 4.0) return 100.0;
        const double pulses = std::floor(t * 3600.0 / interval + 1e-9) + 1.0;
        return 100.0 * pulses * interval / (4.0 * 3600.0);
      };
      const double fresh = t < 4.0 ? 100.0 * (c.coarse - c.fine) / (4.0 * 3600.0) : 0.0;
      for (const char* column : {"surface (%)", "evaporated (%)", "dissolved (%)"}) {
        const double allowed = c.points + (std::string(column) == "surface (%)" ? fresh : 0.0);
        EXPECT_NEAR(a.at(column), b.at(column), allowed) << c.what << ": " << column << " at " << t << " h";
      }
      EXPECT_NEAR(a.at("balance"), released(c.fine), 0.011) << c.what << " at " << t << " h";
      EXPECT_NEAR(b.at("balance"), released(c.coarse), 0.011) << c.what << " at " << t << " h";
    }
    // Both did weather: most of it went to the air.
    EXPECT_GT(row_at(fine, 24.0).at("evaporated (%)"), 50.0) << c.what;
    EXPECT_GT(row_at(coarse, 24.0).at("evaporated (%)"), 50.0) << c.what;
  }
}

TEST(ScenarioChemicalPulses3d, AReleaseOfOnePulseWeathersAsTheSameMassSpilledAtOnce) {
  // The one slick of a release of a single pulse is that pulse's slick: 4 t
  // of the slow evaporator released over one hour in one pulse give, hour
  // by hour, the shares of 4 t spilled at once (20.79 % evaporated at 1 h,
  // 20.74 % with 10 s steps, 20.63 % while the slick's first minute, as it
  // spread fast, was worked whole over its area of the minute's start;
  // 78.04 % at 12 h; 20.82 and 78.87 % while a few particles due in a step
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
  EXPECT_NEAR(row_at(at_once, 12.0).at("evaporated (%)"), 78.04, 0.011);
}

}  // namespace
}  // namespace orvel
