// Continuity: no input switches a process off (or on) by a jump at a legal
// value.  Each input that scales a process (wind, waves, temperatures,
// vertical mixing, a rate, a load) gives results continuous in it down to
// 0, or the start-up warns that the process does nothing.  The bound,
// stated once in the README's physics table: every printed compartment of
// every row at the input's zero lies within 0.2 % of the release of its
// value a hair above zero, in every engine.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/invariants/invariant_cases.hpp"
#include "tests/support/property_table.hpp"

namespace orvel {
namespace {

using namespace testing;

struct input_case {
  const char* what;
  std::function<void(forcing&, double)> set;
  double hair;  // the value a hair above 0
};

// Runs the case with forcing f; the property table, and whether the
// start-up warned.
property_table run_case(const engine_case& c, const forcing& f, bool& warned) {
  // One hour, rows every 20 minutes: the jumps show from the first row.
  run_settings hour;
  hour.hours = 1;
  hour.every = 1200;
  write_case(c, f, hour);
  const auto r = run_orvel(std::filesystem::current_path(), "HNS3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("The simulation completed succesfully!"), std::string::npos) << r.out;
  warned = r.err.find("warning") != std::string::npos;
  return property_table("HNS3_properties_001.txt");
}

TEST(InvariantContinuity, EveryProcessIsContinuousInItsInputsDownToZero) {
  const engine_case engines[] = {
      {"oil 2-D", 1, false, 0.0},
      {"oil 3-D", 2, false, 0.0},
      {"chemical 2-D", 1, true, 0.0},
      {"chemical 3-D", 2, true, 0.0},
  };
  // Each input from a sea of 5 m/s wind and waves of 1 m, also with the
  // other of the two at 0 (a calm without waves, waves without wind).
  const input_case inputs[] = {
      {"wind", [](forcing& f, double v) { f.wind = v; }, 0.02},
      {"wind, no waves",
       [](forcing& f, double v) {
         f.wind = v;
         f.waves = 0.0;
       },
       0.02},
      {"waves", [](forcing& f, double v) { f.waves = v; }, 0.002},
      {"waves, no wind",
       [](forcing& f, double v) {
         f.waves = v;
         f.wind = 0.0;
       },
       0.002},
      {"calm: no wind, no waves, vertical diffusivity",
       [](forcing& f, double v) {
         f.wind = 0.0;
         f.waves = 0.0;
         f.kz = v;
       },
       1e-12},
      {"water temperature", [](forcing& f, double v) { f.water_c = v; }, 0.01},
      {"air temperature", [](forcing& f, double v) { f.air_c = v; }, 0.01},
      {"degradation rate", [](forcing& f, double v) { f.degradation = v; }, 1e-5},
      {"suspended sediment", [](forcing& f, double v) { f.sediment = v; }, 1e-4},
  };
  // The last two act on a chemical alone.
  const auto chemical_only = [](const input_case& in) {
    return in.what == std::string("degradation rate") || in.what == std::string("suspended sediment");
  };
  const double released = 20000.0;
  for (const auto& c : engines) {
    for (const auto& in : inputs) {
      if (!c.chemical && chemical_only(in)) continue;
      SCOPED_TRACE(std::string(c.what) + ", " + in.what);
      forcing f;
      f.wind = 5.0;
      f.waves = 1.0;
      forcing at_zero = f, above = f;
      in.set(at_zero, 0.0);
      in.set(above, in.hair);
      bool warned_zero = false, warned_above = false;
      temp_dir zero_dir;
      const property_table zero = run_case(c, at_zero, warned_zero);
      temp_dir above_dir;
      const property_table hair = run_case(c, above, warned_above);
      // A warning of the zero alone says that the process does nothing.
      if (warned_zero && !warned_above) continue;
      ASSERT_EQ(zero.size(), hair.size());
      ASSERT_GE(zero.size(), 3u);
      for (std::size_t r = 0; r < zero.size(); ++r) {
        for (const auto& label : zero.labels()) {
          if (label.find("(kg)") == std::string::npos) continue;
          EXPECT_NEAR(zero.at(r, label), hair.at(r, label), 0.002 * released)
              << label << " at " << zero.at(r, "time (h)") << " h";
        }
      }
    }
  }
}

// Droplets released below the surface come up and form a slick at its
// minimum thickness, which nothing but degradation takes from: with a rate
// of 0 the slick keeps every kilogram it gathered, with a hair above 0 it
// loses a hair.  Both are slicks at their minimum, which do not spread, and
// take the same moves (with the same draws of the walks) step after step:
// the droplets that are still in the water come up alike.  Long steps let
// many droplets join in one step, short ones few; the depths set when they
// arrive.
TEST(InvariantContinuity, ASlickAtItsMinimumThatLosesNothingMovesAsOneThatLosesAHair) {
  struct row {
    double depth;  // release depth, m
    double step;   // s
  };
  const row rows[] = {{2.2, 1800.0}, {2.2, 600.0}, {5.0, 1800.0}, {5.0, 900.0}, {1.0, 1200.0}};
  const double released = 20000.0;
  for (const row& r : rows) {
    SCOPED_TRACE("from " + std::to_string(r.depth) + " m, steps of " + std::to_string(r.step) + " s");
    const engine_case c{"chemical 3-D from the column", 2, true, r.depth};
    run_settings settings;
    settings.step = r.step;
    settings.hours = 3;
    settings.every = 3600;
    auto run = [&](double rate) {
      forcing f;
      f.degradation = rate;
      write_case(c, f, settings);
      // Spreading (Lehr), and of the processes degradation alone.
      replace_text("HNS3.cfg", "\n3\n1 2 6\n1\n0\n1\n1 1 1 1\n", "\n3\n1 2 6\n0\n0\n0\n0 0 0 1\n");
      const auto out = run_orvel(std::filesystem::current_path(), "HNS3");
      EXPECT_EQ(out.status, 0) << out.err;
      return property_table("HNS3_properties_001.txt");
    };
    temp_dir zero_dir;
    const property_table zero = run(0.0);
    temp_dir hair_dir;
    const property_table hair = run(1e-5);
    ASSERT_EQ(zero.size(), hair.size());
    ASSERT_GE(zero.size(), 4u);
    for (std::size_t k = 0; k < zero.size(); ++k) {
      for (const auto& label : zero.labels()) {
        if (label.find("(kg)") == std::string::npos) continue;
        EXPECT_NEAR(zero.at(k, label), hair.at(k, label), 0.002 * released)
            << label << " at " << zero.at(k, "time (h)") << " h";
      }
    }
    // The slick gathers what comes up: some floats by the end.
    EXPECT_GT(zero.at(zero.size() - 1, "surface (kg)"), 0.0);
  }
}

}  // namespace
}  // namespace orvel
