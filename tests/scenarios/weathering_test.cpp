// Oil weathering end to end: the property file of 1000 t of crude against
// conservation of mass, an independent integration of the evaporation law
// and the Fay spreading law.
//
// The scenario (tests/scenarios/weathering/): the coast scenario's grid and
// straight coast at 8.7 W, twenty particles of 1000 t of a crude of 900 kg/m3
// (API 25.56) and 300 cSt released over a 1 km square at 9 W, 43 N in water
// of 15 C; a current of 1 m/s from the west carries them to the coast in
// about seven hours while a wind of 8 m/s and waves of 1.5 m weather them.
// The wind and the waves do not move the particles.  Spreading (Fay) for at
// most 3 h, then drift; evaporation (at most 25 %), emulsification (at most
// 70 % water) and natural dispersion; hourly property rows over a day.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>
#include <algorithm>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

constexpr double released_kg = 1.0e6;
constexpr double volume_m3 = 1.0e6 / 900.0;

// The compartments printed in kilograms.
double printed_total(const property_row& r) {
  return r.at("surface (kg)") + r.at("beached (kg)") + r.at("evaporated (kg)") + r.at("dispersed (kg)") +
         r.at("column (kg)") + r.at("floor (kg)") + r.at("outside (kg)");
}

TEST(ScenarioWeathering, EveryProcessOnToTheCoastConservesTheReleasedMass) {
  temp_dir dir;
  copy_scenario("weathering");
  run_ok("WTHR");
  const auto rows = read_property_rows("WTHR_properties_001.txt");
  ASSERT_EQ(rows.size(), 25u);
  double evaporated = 0.0, water = 0.0;
  int ashore = 0;
  for (const auto& r : rows) {
    const double t = r.at("time");
    EXPECT_NEAR(printed_total(r), released_kg, 1e-9 * released_kg) << t;
    EXPECT_EQ(r.at("balance"), 100.0) << t;
    EXPECT_GE(r.at("evaporated (kg)"), evaporated) << t;
    evaporated = r.at("evaporated (kg)");
    EXPECT_LE(r.at("evaporated (%)"), 25.0) << t;
    if (r.at("surface (kg)") == 0.0) {
      // Nothing floats: no slick, no emulsion afloat.
      EXPECT_EQ(r.at("emulsified (%)"), 0.0) << t;
      EXPECT_EQ(r.at("area"), 0.0) << t;
      ++ashore;
      continue;
    }
    EXPECT_GE(r.at("emulsified (%)"), water) << t;
    water = r.at("emulsified (%)");
    EXPECT_LT(water, 70.0) << t;
  }
  EXPECT_GT(ashore, 0);
  // Every process left its mark, and by the end the oil is ashore.
  const auto& first_hour = rows[1];
  EXPECT_GT(first_hour.at("evaporated (kg)"), 0.0);
  EXPECT_GT(first_hour.at("dispersed (kg)"), 0.0);
  EXPECT_GT(first_hour.at("emulsified (%)"), 0.0);
  EXPECT_GT(first_hour.at("area"), rows[0].at("area"));
  EXPECT_GT(first_hour.at("density"), 900.0);
  EXPECT_GT(first_hour.at("kinematic_viscosity"), 300.0);
  const auto& last = rows.back();
  EXPECT_EQ(last.at("surface (kg)"), 0.0);
  EXPECT_GT(last.at("beached (kg)"), 0.5 * released_kg);
}

// dF/dt = (K A / V0) exp(6.3 - 10.3 (T0 + TG F) / Tw) (1 - F): the fraction
// of the released oil evaporated after each hour, by fourth-order Runge-Kutta
// steps of one second, without the cap.
std::vector<double> evaporation_law(double wind, double area, int hours) {
  const double api = 141.5 / (900.0 / 999.0) - 131.5;  // crude of 900 kg/m3
  const double t0 = 532.98 - 3.1295 * api;
  const double tg = 985.62 - 13.597 * api;
  const double tw = 288.0;
  const double k = 0.0015 * std::pow(wind, 0.78);
  auto rate = [&](double f) { return k * area / volume_m3 * std::exp(6.3 - 10.3 * (t0 + tg * f) / tw) * (1.0 - f); };
  std::vector<double> out{0.0};
  double f = 0.0;
  for (int h = 0; h < hours; ++h) {
    for (int i = 0; i < 3600; ++i) {
      const double k1 = rate(f), k2 = rate(f + 0.5 * k1), k3 = rate(f + 0.5 * k2), k4 = rate(f + k3);
      f += (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    }
    out.push_back(f);
  }
  return out;
}

TEST(ScenarioWeathering, EvaporationAloneFollowsTheEvaporationLawUpToItsMaximum) {
  // No spreading, no other process, no current, steps of 60 s: the slick
  // keeps its 1 km square and evaporates from it.
  temp_dir dir;
  copy_scenario("weathering");
  replace_text("WTHR.cfg", "2\n1 1 3\n1\n1\n1\n", "2\n0 1 3\n1\n0\n0\n");
  write_file("lstcurr.pre", lines(25, "0.0 270.0"));
  replace_line("WTHR.run", "600.", "60.");
  run_ok("WTHR");
  const auto rows = read_property_rows("WTHR_properties_001.txt");
  ASSERT_EQ(rows.size(), 25u);
  const auto law = evaporation_law(8.0, 1.0e6, 24);
  int capped = 0;
  for (std::size_t h = 1; h < rows.size(); ++h) {
    const double f = rows[h].at("evaporated (kg)") / released_kg;
    EXPECT_NEAR(printed_total(rows[h]), released_kg, 1e-9 * released_kg) << h;
    if (law[h] < 0.25) {
      EXPECT_NEAR(f, law[h], 0.01 * law[h]) << h;
    } else {
      // Stopped at the maximum, exactly.
      EXPECT_EQ(rows[h].at("evaporated (%)"), 25.0) << h;
      EXPECT_NEAR(f, 0.25, 1e-9) << h;
      ++capped;
    }
  }
  EXPECT_GT(capped, 5);  // the law passes 25 % after about 13.4 h
}

// The scenario's slick on a still sea in a steady wind of `wind` m/s for a
// day, with model steps of `step` seconds, after `edit` has changed the
// scenario: its hourly property rows.
template <typename Edit>
std::vector<property_row> still_sea_day(const char* step, const char* wind, Edit edit) {
  copy_scenario("weathering");
  edit();
  write_file("lstcurr.pre", lines(25, "0.0 270.0"));
  write_file("lstwinds.pre", lines(25, std::string(wind) + " 270.0"));
  replace_line("WTHR.run", "600.", step);
  run_ok("WTHR");
  return read_property_rows("WTHR_properties_001.txt");
}

TEST(ScenarioWeathering, EvaporationAndEmulsionDoNotDependOnTheStep) {
  // The 1 km square slick without spreading, current or dispersion, in a
  // 5 m/s wind, evaporating without a cap and taking up water: with steps
  // of 60, 600, 1800 and 3600 s the evaporated share at 1, 3, 6 and 24 h
  // follows the evaporation law within 1 % (absolute), and the water
  // content Ymax (1 - exp(-k t / Ymax)), k = 1.085e-6 (1 + U)^2 per second
  // (the step-by-step recurrence went past the maximum with long steps).
  // (Applying each step's starting rate to the whole step gave 12.9, 16.2,
  // 42.8 and 85.6 % in the first hour; the law gives 12.84 %.)
  const auto law = evaporation_law(5.0, 1.0e6, 24);
  EXPECT_NEAR(law[1], 0.1284, 1e-4);
  for (const char* step : {"60.", "600.", "1800.", "3600."}) {
    temp_dir dir;
    const auto rows = still_sea_day(step, "5.0", [] {
      replace_text("WTHR.cfg", "2\n1 1 3\n1\n1\n1\n", "2\n0 1 3\n1\n1\n0\n");
      replace_text("WTHR.cfg", " 0 0 25.0 5.0 70.0 ", " 0 0 100.0 5.0 70.0 ");
    });
    ASSERT_EQ(rows.size(), 25u) << step;
    for (std::size_t h : {1, 3, 6, 24}) {
      const double f = rows[h].at("evaporated (kg)") / released_kg;
      EXPECT_NEAR(f, law[h], 0.01) << step << " s, " << h << " h";
      // The water content follows the law from the first step on (the
      // first step's uptake was lost: the law one step late).
      const double t = 3600.0 * static_cast<double>(h);
      const double water = 0.7 * (1.0 - std::exp(-1.085e-6 * 36.0 * t / 0.7));
      EXPECT_NEAR(rows[h].at("emulsified (%)"), 100.0 * water, 0.01) << step << " s, " << h << " h";
      EXPECT_NEAR(printed_total(rows[h]), released_kg, 1e-9 * released_kg) << step << " s, " << h << " h";
    }
  }
}

TEST(ScenarioWeathering, EveryShareHardlyDependsOnTheStep) {
  // A light crude of 850 kg/m3 and 5 cSt spreading (Fay) all day on a still
  // sea, in a 10 m/s wind and 1.5 m waves, with every process on: the
  // evaporated, water and dispersed shares at 1, 6 and 24 h with steps of
  // 600, 1800 and 3600 s against those with 60 s steps (near the continuous
  // solution).  The water share follows its law Ymax (1 - exp(-k t / Ymax)),
  // k = 1.085e-6 (1 + U)^2 per second, whatever the step.  (Before: with
  // 3600 s steps 0 % water at 1 h against 34 %, 18.0 % evaporated at 1 h
  // against 15.1 %, 10.3 % dispersed at 24 h against 7.4 %; then, with the
  // evaporation of the whole oil's share and the dispersion at the
  // viscosity of the start of each step, 0.69 points more evaporated at
  // 1 h and 0.95 points (13 %) more dispersed at 24 h.)
  struct share {
    const char* column;
    double within[3];  // at 1, 6 and 24 h, percentage points
  } shares[] = {
      {"evaporated (%)", {0.3, 0.1, 0.1}},
      {"emulsified (%)", {0.01, 0.01, 0.01}},
      {"dispersed (%)", {0.05, 0.05, 0.1}},
  };
  const std::size_t hours[] = {1, 6, 24};
  std::vector<property_row> reference;
  for (const char* step : {"60.", "600.", "1800.", "3600."}) {
    temp_dir dir;
    const auto rows = still_sea_day(step, "10.0", [] {
      replace_text("WTHR.cfg", "2\n1 1 3\n", "2\n1 1 48\n");
      replace_text("WTHR.cfg", " 0.01 0.0001 1111.1111111 0 900.0 15.0 300.0 ",
                   " 0.01 0.0001 1176.4705882 0 850.0 15.0 5.0 ");
      replace_text("WTHR.cfg", " 0 0 25.0 5.0 70.0 ", " 0 0 40.0 5.0 70.0 ");
    });
    ASSERT_EQ(rows.size(), 25u) << step;
    if (reference.empty()) reference = rows;
    for (std::size_t i = 0; i < 3; ++i) {
      const std::size_t h = hours[i];
      const double t = 3600.0 * static_cast<double>(h);
      const double water = 0.7 * (1.0 - std::exp(-1.085e-6 * 121.0 * t / 0.7));
      EXPECT_NEAR(rows[h].at("emulsified (%)"), 100.0 * water, 0.01) << step << " s, " << h << " h";
      for (const auto& s : shares) {
        EXPECT_NEAR(rows[h].at(s.column), reference[h].at(s.column), s.within[i]) << s.column << ", " << step
                                                                                   << " s, " << h << " h";
      }
      EXPECT_EQ(rows[h].at("balance"), 100.0) << step << " s, " << h << " h";
    }
    EXPECT_GT(rows[24].at("dispersed (%)"), 5.0) << step;
  }
}

TEST(ScenarioWeathering, ThreeCrudesInTwoSeasHardlyDependOnTheStep) {
  // Crudes of 830 kg/m3 and 5 cSt, of 850 kg/m3 and 10 cSt and the oil
  // example's 900 kg/m3 and 200 cSt, each spreading (Fay) all day on a
  // still sea in a 10 m/s wind, in waves of 1 m and of 3 m, every process
  // on (at most 40 % evaporated, 70 % water), five particles: the
  // evaporated, water and dispersed shares at 1, 6 and 24 h with steps of
  // 600, 1800 and 3600 s against those with 60 s steps lie within 0.4,
  // 0.01 and 0.2 points, so within the larger of 1 point and 5 % of the
  // 60 s share.  The evaporation of a step follows the floating share of
  // the oil and the dispersion the viscosity the slick reaches within the
  // step.  (Before, with the rate and the viscosity of the start of each
  // step, 3600 s steps gave the 830 kg/m3 crude in 3 m waves 1.19 points
  // more evaporated at 1 h and 2.45 points (19 %) more dispersed at 24 h,
  // the 850 kg/m3 crude 0.72 and 1.43 points (31 %).)
  struct crude {
    const char* line;  // volume, density and viscosity of the spill line
    const char* name;
  } crudes[] = {
      {" 0.01 0.0001 1204.8192771 0 830.0 15.0 5.0 ", "830 kg/m3, 5 cSt"},
      {" 0.01 0.0001 1176.4705882 0 850.0 15.0 10.0 ", "850 kg/m3, 10 cSt"},
      {" 0.01 0.0001 1111.1111111 0 900.0 15.0 200.0 ", "900 kg/m3, 200 cSt"},
  };
  struct share {
    const char* column;
    double within;  // percentage points
  } shares[] = {
      {"evaporated (%)", 0.4},
      {"emulsified (%)", 0.01},
      {"dispersed (%)", 0.2},
  };
  for (const auto& c : crudes) {
    for (const char* waves : {"1.0", "3.0"}) {
      const std::string what = std::string(c.name) + ", waves of " + waves + " m";
      std::vector<property_row> reference;
      for (const char* step : {"60.", "600.", "1800.", "3600."}) {
        temp_dir dir;
        const auto rows = still_sea_day(step, "10.0", [&] {
          replace_text("WTHR.cfg", "2\n1 1 3\n", "2\n1 1 48\n");
          replace_text("WTHR.cfg", " 0.01 0.0001 1111.1111111 0 900.0 15.0 300.0 ", c.line);
          replace_text("WTHR.cfg", " 0 0 25.0 5.0 70.0 ", " 0 0 40.0 5.0 70.0 ");
          write_file("lstwaves.pre", lines(25, std::string(waves) + " 270.0 6.0"));
          replace_line("WTHR.run", "20 0", "5 0");
        });
        ASSERT_EQ(rows.size(), 25u) << what << ", " << step << " s";
        if (reference.empty()) reference = rows;
        for (std::size_t h : {1, 6, 24}) {
          for (const auto& s : shares) {
            const double ref = reference[h].at(s.column);
            const double v = rows[h].at(s.column);
            EXPECT_NEAR(v, ref, s.within) << what << ", " << s.column << ", " << step << " s, " << h << " h";
            EXPECT_NEAR(v, ref, std::max(1.0, 0.05 * ref)) << what << ", " << s.column << ", " << step << " s";
          }
          EXPECT_EQ(rows[h].at("balance"), 100.0) << what << ", " << step << " s, " << h << " h";
        }
      }
      // Breaking waves do disperse the light crudes.
      if (std::string(c.name) != "900 kg/m3, 200 cSt") {
        EXPECT_GT(reference[24].at("dispersed (%)"), 1.0) << what;
      }
    }
  }
}

// Fay area 4.5996027 (V^2 g drho tau^1.5 / sqrt(nu))^(1/3) of the scenario's
// slick, tau in seconds.
double fay_area(double tau) {
  const double drho = (1025.0 - 900.0) / 1025.0;
  const double x = volume_m3 * volume_m3 * 9.81 * drho / std::sqrt(1.0e-6);
  return 4.5996027 * std::cbrt(std::pow(tau, 1.5) * x);
}

TEST(ScenarioWeathering, SpreadingAloneFollowsFayUntilItsStopHourOrMinimumThickness) {
  // Weathering on (degradation, which does nothing to oil), every oil
  // process off, no current, steps of 600 s.
  struct row {
    std::string what;
    std::string min_thickness;
  } cases[] = {
      // The sub-step ending at 10800 s (3.0 h) is the last that spreads.
      {"stop hour 3", "0.0001"},
      // V / A falls to 0.0032 m within the second hour.
      {"minimum thickness 0.0032 m", "0.0032"},
  };
  for (const auto& c : cases) {
    temp_dir dir;
    copy_scenario("weathering");
    replace_text("WTHR.cfg", "2\n1 1 3\n1\n1\n1\n0 0 0 0\n", "2\n1 1 3\n0\n0\n0\n0 0 0 1\n");
    replace_text("WTHR.cfg", " 0.01 0.0001 1111.1111111 ", " 0.01 " + c.min_thickness + " 1111.1111111 ");
    write_file("lstcurr.pre", lines(25, "0.0 270.0"));
    run_ok("WTHR");
    const auto rows = read_property_rows("WTHR_properties_001.txt");
    ASSERT_EQ(rows.size(), 25u) << c.what;
    // The end of the spreading: the first 10 s (the steps are worked in
    // pieces of 10 s while the slick spreads) that leave the slick at its
    // minimum thickness or thinner, at the latest the stop hour.
    const double min_thickness = std::stod(c.min_thickness);
    double last_spreading_s = 10.0;
    while (last_spreading_s < 10800.0 && volume_m3 / fay_area(last_spreading_s) > min_thickness) {
      last_spreading_s += 10.0;
    }
    for (std::size_t h = 1; h < rows.size(); ++h) {
      const double t = 3600.0 * static_cast<double>(h);
      const double area = fay_area(std::min(t, last_spreading_s));
      EXPECT_NEAR(rows[h].at("area"), area, 1e-5 * area) << c.what << " " << h;
      EXPECT_NEAR(rows[h].at("thickness"), volume_m3 / area, 1.5e-6) << c.what << " " << h;
      EXPECT_EQ(rows[h].at("surface (kg)"), released_kg) << c.what << " " << h;
    }
    // The area grows as tau^(1/2) while the slick spreads.
    if (last_spreading_s > 7200.0) {
      EXPECT_NEAR(rows[2].at("area") / rows[1].at("area"), std::sqrt(2.0), 1e-5) << c.what;
    }
    // The minimum thickness ends the spreading before the stop hour.
    EXPECT_EQ(last_spreading_s < 10800.0, min_thickness > 0.001) << c.what;
  }
}

}  // namespace
}  // namespace orvel
