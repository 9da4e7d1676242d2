// A chemical slick in two dimensions whatever the model step: the dissolver
// example (examples/costa_da_morte_dissolver: 0.01-degree grid off the Costa
// da Morte) turned into a 20 t release at the surface in 2-D, twenty
// particles, a uniform wind of 8 m/s and no waves, hourly rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

constexpr const char* release =
    "1 0.0 20000.0 -9.36 42.97 95.0 50.0 50.0 0.01 0.0005 24.691 0 810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 "
    "74.12 1.0";

// The example's run in 2-D with the release at the surface, the chemical's
// properties (density to molar mass of the spill line) and steps of `step`
// seconds: its property rows.
std::vector<property_row> surface_release(const std::string& properties, const std::string& step) {
  copy_example("costa_da_morte_dissolver");
  replace_text("DISS.cfg", release,
               "1 0.0 20000.0 -9.36 42.97 0.0 0.0 0.0 0.01 0.0005 24.691 0 " + properties + " 1.0");
  replace_text("DISS.run", "three-dimensional\n2\n", "three-dimensional\n1\n");
  replace_line("DISS.run", "200 0", "20 0");
  replace_line("DISS.run", "300.", step);
  write_file("lstwinds.pre", lines(9, "8.0 240.0"));
  write_file("lstwaves.pre", lines(9, "0.0 240.0 7.0"));
  run_ok("DISS");
  return read_property_rows("DISS_properties_001.txt");
}

TEST(ScenarioChemicalStep, EvaporationAndDissolutionShareTheSlickWhateverTheStep) {
  // n-butanol (0.9 kPa, 73,000 mg/L) and acrylonitrile (11 kPa, 74,500
  // mg/L) spreading (Lehr) from their release: the evaporated and the
  // dissolved shares at 1 h with steps of 60, 300 and 600 s lie within 1
  // point of those with 10 s steps, and the compartments add up to the
  // release.  Evaporation and dissolution take their rates' shares of one
  // loss of the slick, exponential once it is at its minimum thickness,
  // over its area of the step.  (Before, each took its step's mass from the
  // slick of the start of the step, evaporation first, over the area of
  // two steps earlier: n-butanol 85.47 / 13.95 % evaporated / dissolved
  // with 600 s steps against 75.55 / 21.96 % with 10 s steps, acrylonitrile
  // 3.16 % dissolved against 2.37 %.)
  struct chemical {
    const char* name;
    const char* properties;
    double evaporated_at_least, dissolved_at_least;  // with 10 s steps, %
  } chemicals[] = {
      {"n-butanol", "810.0 20.0 3.6 20.0 73000.0 20.0 0.9 20.0 74.12", 70.0, 15.0},
      {"acrylonitrile", "806.0 20.0 0.42 20.0 74500.0 20.0 11.0 20.0 53.06", 90.0, 1.0},
  };
  for (const auto& c : chemicals) {
    std::vector<property_row> reference;
    for (const char* step : {"10.", "60.", "300.", "600."}) {
      temp_dir dir;
      const auto rows = surface_release(c.properties, step);
      ASSERT_GE(rows.size(), 2u) << c.name << ", " << step << " s";
      const auto& hour = rows[1];
      EXPECT_EQ(hour.at("time"), 1.0);
      if (reference.empty()) {
        reference = rows;
        EXPECT_GT(hour.at("evaporated (%)"), c.evaporated_at_least) << c.name;
        EXPECT_GT(hour.at("dissolved (%)"), c.dissolved_at_least) << c.name;
      }
      for (const char* column : {"evaporated (%)", "dissolved (%)"}) {
        EXPECT_NEAR(hour.at(column), reference[1].at(column), 1.0) << c.name << ", " << column << ", " << step << " s";
      }
      double kg = 0.0;
      for (const auto& [k, v] : hour) {
        if (k.find("(kg)") != std::string::npos) kg += v;
      }
      EXPECT_NEAR(kg, 2.0e4, 1e-3) << c.name << ", " << step << " s";
    }
  }
}

// Standard-table properties (density, viscosity, solubility, vapour pressure
// and molar mass with their temperatures) of the chemicals measured below.
constexpr const char* mibk = "801.0 20.0 0.73 20.0 19000.0 20.0 2.1 20.0 100.16";
constexpr const char* p_xylene = "861.0 20.0 0.70 20.0 200.0 25.0 0.87 20.0 106.17";
constexpr const char* methanol = "792.0 20.0 0.74 20.0 1000000.0 20.0 12.9 20.0 32.04";

// A run of the dissolver example with the release at the surface: `dims`
// dimensions, 20 t of the chemical started at `start` (h), steps of `step`
// seconds, a uniform wind of 8 m/s and waves of `waves` m, `hours` hours
// (at most the example's 24),
// property rows every `rows` seconds and no particle or grid files.
struct release_run {
  int dims;
  const char* properties;
  std::string start;
  int step;
  std::string waves;
  int hours;
  int rows;
};

std::vector<property_row> run_release(const release_run& r) {
  temp_dir dir;
  copy_example("costa_da_morte_dissolver");
  replace_text("DISS.cfg", release,
               "1 " + r.start + " 20000.0 -9.36 42.97 0.0 0.0 0.0 0.01 0.0005 24.691 0 " + r.properties + " 1.0");
  replace_text("DISS.cfg", "\n24\n", "\n" + std::to_string(r.hours) + "\n");
  replace_text("DISS.run", "three-dimensional\n2\n", "three-dimensional\n" + std::to_string(r.dims) + "\n");
  replace_line("DISS.run", "200 0", "20 0");
  replace_line("DISS.run", "300.", std::to_string(r.step) + ".");
  replace_line("DISS.run", "0. 3600. 3600. 3600", "0. 3600. 3600. " + std::to_string(r.rows));
  replace_line("DISS.run", "1 1 1", "0 0 1");
  write_file("lstwinds.pre", lines(9, "8.0 240.0"));
  write_file("lstwaves.pre", lines(9, r.waves + " 240.0 7.0"));
  run_ok("DISS");
  return read_property_rows("DISS_properties_001.txt");
}

// The row of `rows` at `hours`, or none.
const property_row* row_at(const std::vector<property_row>& rows, double hours) {
  for (const auto& r : rows) {
    if (std::fabs(r.at("time") - hours) < 0.004) return &r;
  }
  return nullptr;
}

// For every row of `coarse` from `from` hours on, the largest difference of
// `column` from the row of `fine` at the same time.
double largest_difference(const std::vector<property_row>& coarse, const std::vector<property_row>& fine,
                          const char* column, double from = 0.0) {
  double largest = 0.0;
  for (const auto& r : coarse) {
    if (r.at("time") < from) continue;
    const property_row* f = row_at(fine, r.at("time"));
    EXPECT_NE(f, nullptr) << "no row at " << r.at("time") << " h";
    if (f != nullptr) largest = std::max(largest, std::fabs(r.at(column) - f->at(column)));
  }
  return largest;
}

TEST(ScenarioChemicalStep, AReleaseWeathersFromItsOwnStartWhateverTheStep) {
  // 20 t of MIBK at the surface under 8 m/s, in 2-D and in 3-D, started at
  // 0 h or at 0.15 h (one minute before the end of a 600 s step): with
  // steps of 600, 1800 and 3600 s the shares afloat, evaporated, dissolved
  // and volatilised at every row lie within the bound of those of 60 s
  // steps at the same time (largest differences measured: 2-D 0.31, 3-D
  // 0.29 points, both at 600 s).  A step longer than a minute is worked in
  // pieces of a minute over the slick's area along the step.  (Before, a
  // release that started within a step weathered for the whole step: MIBK
  // started one minute before a 600 s step ended was 51.58 % evaporated at
  // an age of one minute in 2-D against 5.16 %; and a 3-D slick weathered a
  // whole step over its area of the step's start: 13.09 % evaporated at
  // 10 min with 600 s steps against 70.62 %, and 78.52 % at 1 h with
  // 3600 s steps against 97.46 %, 57.5 and 18.9 points off.)
  struct case_ {
    int dims;
    const char* start;
    int step;
    double within;  // points
  } cases[] = {
      {1, "0.0", 600, 2.0},  {1, "0.0", 1800, 2.0},  {1, "0.0", 3600, 2.0},
      {1, "0.15", 600, 2.0}, {1, "0.15", 1800, 2.0}, {1, "0.15", 3600, 2.0},
      {2, "0.0", 600, 2.0},  {2, "0.0", 1800, 2.0},  {2, "0.0", 3600, 2.0},
      {2, "0.15", 600, 2.0}, {2, "0.15", 1800, 2.0}, {2, "0.15", 3600, 2.0},
  };
  std::vector<property_row> fine;
  std::string fine_of;
  for (const auto& c : cases) {
    const std::string what = std::string(c.dims == 1 ? "2-D" : "3-D") + ", start " + c.start + " h";
    if (fine_of != what) {
      fine = run_release({c.dims, mibk, c.start, 60, "0.0", 6, 600});
      fine_of = what;
      ASSERT_EQ(fine.size(), 37u) << what;  // every 600 s from the release to 6 h
      // The rows start at the release; a minute after the late start (the
      // end of the first 600 s step) the slick has lost a small share.
      if (std::string(c.start) == "0.15") {
        const property_row* first = row_at(fine, 0.15);
        const property_row* minute = row_at(fine, 600.0 / 3600.0);
        ASSERT_NE(first, nullptr) << what;
        ASSERT_NE(minute, nullptr) << what;
        EXPECT_EQ(first->at("evaporated (%)"), 0.0) << what;
        EXPECT_LT(minute->at("evaporated (%)"), 10.0) << what;
      }
    }
    const auto coarse = run_release({c.dims, mibk, c.start, c.step, "0.0", 6, c.step});
    SCOPED_TRACE(what + ", " + std::to_string(c.step) + " s");
    ASSERT_FALSE(coarse.empty());
    for (const char* column : {"surface (%)", "evaporated (%)", "dissolved (%)", "volatilized (%)"}) {
      EXPECT_LE(largest_difference(coarse, fine, column), c.within) << column;
    }
  }
}

TEST(ScenarioChemicalStep, VolatilisationOfTheDissolvedChemicalWhateverTheStep) {
  // The share of the release volatilised from the dissolved chemical at
  // 24 h lies within 15 % of that of 60 s steps with steps of 600, 1800 and
  // 3600 s, in 2-D and in 3-D: methanol in waves of 1.5 m (which entrain
  // part of its slick) and in a calm sea, and MIBK in a calm sea (largest
  // differences measured: 0.5 % of the share, calm methanol in 3-D).  (Before,
  // with hourly steps the waves or the wind took the slick's dissolution of
  // the step into the water as droplets, whose dissolved mass does not
  // volatilise: 0.00 % volatilised in 2-D for either against 4.28 % and
  // 2.50 %; and in 3-D, where the slick weathered each step over its area
  // of the step's start, hourly steps gave calm methanol 24.03 % against
  // 20.61 % and MIBK 3.13 % against 2.50 %, 17 % and 25 % off.)
  struct chemical {
    const char* name;
    const char* properties;
    const char* waves;
    double at_least;  // % volatilised with 60 s steps
  } chemicals[] = {{"methanol", methanol, "1.5", 3.0}, {"methanol", methanol, "0.0", 15.0}, {"MIBK", mibk, "0.0", 1.5}};
  for (const int dims : {1, 2}) {
    for (const auto& c : chemicals) {
      SCOPED_TRACE(std::string(dims == 1 ? "2-D" : "3-D") + ", waves " + c.waves + " m");
      const auto fine = run_release({dims, c.properties, "0.0", 60, c.waves, 24, 3600});
      ASSERT_NE(row_at(fine, 24.0), nullptr) << c.name;
      const double reference = row_at(fine, 24.0)->at("volatilized (%)");
      EXPECT_GT(reference, c.at_least) << c.name;
      for (const int step : {600, 1800, 3600}) {
        const auto coarse = run_release({dims, c.properties, "0.0", step, c.waves, 24, 3600});
        ASSERT_NE(row_at(coarse, 24.0), nullptr) << c.name << ", " << step << " s";
        EXPECT_NEAR(row_at(coarse, 24.0)->at("volatilized (%)"), reference, 0.15 * reference)
            << c.name << ", " << step << " s";
      }
    }
  }
}

TEST(ScenarioChemicalStep, TheSplitOfMibkAndParaXyleneWhateverTheStep) {
  // MIBK (2.1 kPa, 19,000 mg/L) and p-xylene (0.87 kPa, 200 mg/L) at the
  // surface under 8 m/s, calm and in waves of 1.5 m, 2-D, spreading (Lehr):
  // the evaporated and the dissolved shares at every row to 6 h with steps
  // of 60 to 3600 s lie within 1 point of those of 10 s steps (largest
  // difference measured: 0.25 points, p-xylene's evaporated share at
  // 10 minutes with 600 s steps).  A step longer than a minute is worked in
  // pieces of a minute over the slick's area along the step.  (Before, the
  // waves took their whole step's mass from the slick that evaporation
  // left, over its area at the end of the step: MIBK 95.02 % evaporated and
  // 4.85 % dissolved at 1 h with 600 s steps against 96.83 % and 3.02 %;
  // p-xylene 93.79 % and 85.57 % evaporated with 600 and 1800 s steps
  // against 95.13 %.)
  struct case_ {
    const char* name;
    const char* properties;
    const char* waves;
  } cases[] = {
      {"MIBK", mibk, "0.0"},
      {"MIBK", mibk, "1.5"},
      {"p-xylene", p_xylene, "0.0"},
      {"p-xylene", p_xylene, "1.5"},
  };
  for (const auto& c : cases) {
    const std::string what = std::string(c.name) + ", waves " + c.waves + " m";
    const auto fine = run_release({1, c.properties, "0.0", 10, c.waves, 6, 600});
    ASSERT_EQ(fine.size(), 37u) << what;
    for (const int step : {60, 300, 600, 1800, 3600}) {
      const auto coarse = run_release({1, c.properties, "0.0", step, c.waves, 6, std::max(step, 600)});
      ASSERT_FALSE(coarse.empty()) << what;
      for (const char* column : {"evaporated (%)", "dissolved (%)"}) {
        EXPECT_LE(largest_difference(coarse, fine, column), 1.0) << what << ", " << column << ", " << step << " s";
      }
    }
  }
}

}  // namespace
}  // namespace orvel
