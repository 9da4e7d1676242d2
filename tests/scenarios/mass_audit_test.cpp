// The mass budget audited end to end: every row of every property file of
// a run accounts for its reference mass.  The printed compartment masses
// (afloat, beached, evaporated, dispersed, in the column, on the floor,
// outside) are summed here from the printed figures; the balance column is
// read only to see that it says what the sum says.
//
// The oil scenarios (tests/scenarios/audit_oil2d/ and audit_oil3d/): the
// 0.1-degree grid from 10 W, 42 N with a straight coast at 8.7 W; current,
// wind (3 % drift) and waves (Stokes drift) all from the north-west, a
// random walk, Runge-Kutta steps of 600 s, hourly rows over 48 h.
//   AUD2, AUD3: 1000 t released at 0 h and headed for the corner where the
//     coast meets the south edge of the grid (so some oil beaches and some
//     leaves the grid), and 2000 t released at 3 h farther west, which
//     leaves through the south edge.  2-D: spreading, evaporation,
//     emulsification, natural dispersion; 3-D: releases at 10 and 19 m in
//     20 m of water whose droplets rise, then the same weathering.
//   AUC2, AUC3: a continuous release of 4000 t from the first release
//     point in four pulses an hour apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/property_table.hpp"

namespace orvel {
namespace {

using namespace testing;

// Every row: the printed compartments sum to `reference` kg within
// `tolerance` kg, and the balance column reads `balance`.
void expect_budget(const property_table& t, double reference, double tolerance, double balance = 100.0) {
  ASSERT_GT(t.size(), 0u) << t.file();
  for (std::size_t r = 0; r < t.size(); ++r) {
    const double time = t.at(r, "time (h)");
    EXPECT_NEAR(t.printed_mass(r), reference, tolerance) << t.file() << " at " << time << " h";
    EXPECT_EQ(t.at(r, "balance (%)"), balance) << t.file() << " at " << time << " h";
  }
}

// The largest value of a column over the rows.
double largest(const property_table& t, const std::string& label) {
  double m = 0.0;
  for (std::size_t r = 0; r < t.size(); ++r) m = std::max(m, t.at(r, label));
  return m;
}

// Per-spill files print in double precision: 1e-9 of a reference mass of
// 1000 t or more is 1 g, above the 7 x 0.05 g that rounding the printed
// masses to four decimals can add up to.
constexpr double oil_relative = 1e-9;

// Rows hourly over 48 h from each file's start.
void expect_hourly_rows(const property_table& t, int from_h) {
  ASSERT_EQ(t.size(), static_cast<std::size_t>(49 - from_h)) << t.file();
  for (std::size_t r = 0; r < t.size(); ++r) EXPECT_EQ(t.at(r, "time (h)"), from_h + static_cast<double>(r));
}

// The all-sub-spill file of four pulses of `pulse_kg`, started at 0, 1, 2
// and 3 h, rows every `deltat` x K: each row sums the pulses started by its
// time, a pulse that starts at it too, whatever the step: the file holds
// the time in single precision, which can fall a hair short of a whole hour
// (with 600 s steps the row of 1 h is 7 x 600 / 3600 - 600 / 3600 =
// 0.99999994 h) or not.  Every compartment is a single-precision sum of n terms: each
// of the n roundings is within 2^-24 of the column, so the printed masses of
// n pulses lie within n 2^-24 n pulse_kg, plus the 0.05 g of rounding each
// of the seven printed masses, of n pulse_kg.  The balance reads 25 n.
void expect_release_budget(const property_table& t, double pulse_kg, float deltat, int stride) {
  ASSERT_GT(t.size(), 0u) << t.file();
  for (std::size_t r = 0; r < t.size(); ++r) {
    const int32_t fe = 1 + static_cast<int32_t>(r) * stride;
    const float time = static_cast<float>(fe) * deltat / 3600.0f - deltat / 3600.0f;
    int n = 0;
    for (int p = 0; p < 4; ++p) n += static_cast<double>(time) - p > -1e-5 ? 1 : 0;
    const double reference = n * pulse_kg;
    const double tolerance = n * std::ldexp(reference, -24) + 7 * 0.5e-4;
    EXPECT_NEAR(t.printed_mass(r), reference, tolerance) << t.file() << " at " << time << " h, " << n << " pulses";
    EXPECT_EQ(t.at(r, "balance (%)"), 25.0 * n) << t.file() << " at " << time << " h";
  }
}

struct oil_mode {
  const char* folder;
  const char* instant_key;
  const char* continuous_key;
};
const oil_mode oil_modes[] = {{"audit_oil2d", "AUD2", "AUC2"}, {"audit_oil3d", "AUD3", "AUC3"}};

TEST(ScenarioMassAudit, OilTwoSpillsToTheCoastAndOutOfTheGrid) {
  for (const auto& mode : oil_modes) {
    SCOPED_TRACE(mode.folder);
    temp_dir dir;
    copy_scenario(mode.folder);
    run_ok(mode.instant_key);
    const std::string key = mode.instant_key;
    const property_table first(key + "_properties_001.txt");
    const property_table second(key + "_properties_002.txt");
    expect_hourly_rows(first, 0);
    expect_hourly_rows(second, 3);
    expect_budget(first, 1.0e6, oil_relative * 1.0e6);
    expect_budget(second, 2.0e6, oil_relative * 2.0e6);
    // The runs reach what they are built to reach: the first spill both the
    // coast and the edge, the second the edge; every weathering process
    // takes its share; in 3-D the droplets start in the column.
    const std::size_t last = first.size() - 1;
    EXPECT_GT(first.at(last, "beached (kg)"), 1.0e5);
    EXPECT_GT(first.at(last, "outside (kg)"), 1.0e5);
    EXPECT_EQ(first.at(last, "surface (kg)"), 0.0);
    // Once nothing of the first spill floats there is no slick and no
    // floating emulsion: area and water content read 0.
    EXPECT_EQ(first.at(last, "area (m2)"), 0.0);
    EXPECT_EQ(first.at(last, "emulsified (%)"), 0.0);
    EXPECT_GT(second.at(second.size() - 1, "outside (kg)"), 1.0e6);
    for (const auto* t : {&first, &second}) {
      EXPECT_GT(largest(*t, "evaporated (kg)"), 0.0) << t->file();
      EXPECT_GT(largest(*t, "dispersed (kg)"), 0.0) << t->file();
      EXPECT_GT(largest(*t, "emulsified (%)"), 0.0) << t->file();
    }
    if (key == "AUD3") {
      EXPECT_EQ(first.at(0, "column (kg)"), 1.0e6);
      EXPECT_EQ(second.at(0, "column (kg)"), 2.0e6);
    }
  }
}

TEST(ScenarioMassAudit, OilContinuousReleaseOfFourPulses) {
  for (const auto& mode : oil_modes) {
    SCOPED_TRACE(mode.folder);
    temp_dir dir;
    copy_scenario(mode.folder);
    run_ok(mode.continuous_key);
    const std::string key = mode.continuous_key;
    // Each pulse's file refers to its own 1000 t.
    for (int p = 1; p <= 4; ++p) {
      const property_table t(key + "_properties_subspill_00" + std::to_string(p) + ".txt");
      expect_hourly_rows(t, p - 1);
      expect_budget(t, 1.0e6, oil_relative * 1.0e6);
      EXPECT_GT(largest(t, "evaporated (kg)"), 0.0) << t.file();
    }
    const property_table all(key + "_properties_001.txt");
    ASSERT_EQ(all.size(), 49u);
    expect_release_budget(all, 1.0e6, 600.0f, 6);
    EXPECT_GT(all.at(48, "beached (kg)"), 1.0e5);
    EXPECT_GT(all.at(48, "outside (kg)"), 1.0e5);
  }
}

// By design the all-sub-spill file refers to the whole release, so that its
// balance climbs with the pulses: four pulses an hour apart of 1000 kg in
// all, weathered by emulsification alone (which takes up water and leaves
// the oil's mass afloat), steps of 60 s so that the rows fall on the whole
// hours: afloat and balance 25, 50, 75 and 100 % at 0, 1, 2 and 3 h, 100 %
// from then on, 250 kg afloat in every pulse's file.
TEST(ScenarioMassAudit, TheWholeReleaseBalanceClimbsWithThePulses) {
  temp_dir dir;
  copy_scenario("audit_oil2d");
  replace_text("AUC2.cfg", "2\n1 1 8\n1\n1\n1\n", "2\n0 1 8\n0\n1\n0\n");
  replace_text("AUC2.cfg", "1 0.0 4000000.0 -8.974 42.2 0.0 1000.0 1000.0 0.01 0.0001 4444.4444444",
               "1 0.0 1000.0 -8.974 42.2 0.0 1000.0 1000.0 0.01 0.0001 1.1111111");
  replace_text("AUC2.cfg", "\n48\n", "\n6\n");
  replace_text("AUC2.run", "\n600.\n", "\n60.\n");
  run_ok("AUC2");
  const property_table all("AUC2_properties_001.txt");
  ASSERT_EQ(all.size(), 7u);
  const double share[] = {25, 50, 75, 100, 100, 100, 100};
  for (std::size_t r = 0; r < all.size(); ++r) {
    EXPECT_EQ(all.at(r, "time (h)"), static_cast<double>(r));
    EXPECT_EQ(all.at(r, "surface (%)"), share[r]) << r;
    EXPECT_EQ(all.at(r, "balance (%)"), share[r]) << r;
    EXPECT_EQ(all.at(r, "surface (kg)"), 10.0 * share[r]) << r;
    EXPECT_GT(all.at(r, "emulsified (%)"), r == 0 ? -1.0 : 0.0) << r;
  }
  expect_release_budget(all, 250.0, 60.0f, 60);
  for (int p = 1; p <= 4; ++p) {
    const property_table t("AUC2_properties_subspill_00" + std::to_string(p) + ".txt");
    for (std::size_t r = 0; r < t.size(); ++r) EXPECT_EQ(t.at(r, "surface (kg)"), 250.0) << t.file() << " " << r;
    expect_budget(t, 250.0, 7 * 0.5e-4);
  }
}

// By design a paused particle, here one in a dry cell of a wet/dry current
// grid (state 3), is in no compartment until it moves again.  Twenty
// particles of 50 t (1000 t over a 1 km square astride the node at 9 W), no
// current, weathered by emulsification alone (which leaves the oil's mass
// afloat), rows and particle files every step of 600 s; the current grid's
// mask is dry west of 9 W for the first two hourly records and wet after.
// At each row with k particles in a dry cell the balance reads
// 100 (1 - k 50 t / 1000 t) = 100 - 5 k and the printed masses sum to
// 1000 t - k 50 t; from 2 h on, 100.00 with every particle afloat again.
TEST(ScenarioMassAudit, ParticlesInDryCellsLeaveTheBalanceWhilePaused) {
  temp_dir dir;
  copy_scenario("weathering");
  replace_text("WTHR.cfg", "2\n1 1 3\n1\n1\n1\n", "2\n0 1 3\n0\n1\n0\n");
  replace_text("WTHR.cfg", "\n24\n", "\n6\n");
  replace_text("WTHR.cfg", "2 0 0 0 0 0\n1\n1 1\n1 25 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
               "1 1 1 1 0 0\n1\n2 1\n1 7 0\n0 0 0\n-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n");
  replace_text("WTHR.run", "0. 3600. 3600. 3600\n", "0. 600. 3600. 600\n");
  write_half_dry_still_currents(2);
  run_ok("WTHR");
  const property_table t("WTHR_properties_001.txt");
  ASSERT_EQ(t.size(), 37u);
  int rows_paused = 0;
  for (std::size_t r = 0; r < t.size(); ++r) {
    char name[40];
    std::snprintf(name, sizeof name, "WTHR_particles_%06d.txt", static_cast<int>(r) * 10);
    int paused = 0, afloat = 0;
    const auto particles = read_particles(name);
    ASSERT_EQ(particles.size(), 20u) << name;
    for (const auto& p : particles) {
      paused += p.state == 3 ? 1 : 0;
      afloat += p.state == 1 ? 1 : 0;
    }
    EXPECT_EQ(paused + afloat, 20) << name;
    rows_paused += paused > 0 ? 1 : 0;
    if (r > 12) {
      EXPECT_EQ(paused, 0) << name;
    }
    EXPECT_EQ(t.at(r, "balance (%)"), 100.0 - 5.0 * paused) << name;
    EXPECT_NEAR(t.printed_mass(r), 1.0e6 - 5.0e4 * paused, 1e-9 * 1.0e6) << name;
  }
  // Some particles, not all, paused in the first two hours.
  EXPECT_EQ(rows_paused, 12);
  const auto first = read_particles("WTHR_particles_000010.txt");
  EXPECT_LT(std::count_if(first.begin(), first.end(), [](const particle_row& p) { return p.state == 3; }), 20);
}


// The chemical scenarios (tests/scenarios/audit_hns2d/ and audit_hns3d/):
// the same grid and straight coast at 8.7 W (2-D: the coastline and the
// bathymetry; 3-D: 100 m of water west of it, land east), a current from
// the south-west (0.5 m/s in 2-D, 1 m/s at every depth in 3-D), a random
// walk, Runge-Kutta steps (600 s in 2-D over 24 h, 720 s in 3-D over 16 h),
// hourly rows; spreading, evaporation, entrainment, dissolution, sorption,
// volatilisation and degradation on.
//   AUH2, AUH3: a spill released at 0 h 0.1 degrees west of the coast,
//     which comes ashore, and one of twice its mass at 2 h 0.1 degrees south
//     of the north edge, which leaves the grid (2-D: 10 and 20 t of a
//     benzene-like evaporator; 3-D: 1 and 2 t of a floating chemical).
//   AUP2, AUP3: a continuous release of four times the first spill's mass
//     from the first release point, in four pulses an hour apart.
struct hns_mode {
  const char* folder;
  const char* instant_key;
  const char* continuous_key;
  double first_kg;  // the first spill's mass, and each pulse's
  float deltat;     // s
  int hours;
};
const hns_mode hns_modes[] = {{"audit_hns2d", "AUH2", "AUP2", 1.0e4, 600.0f, 24},
                              {"audit_hns3d", "AUH3", "AUP3", 1.0e3, 720.0f, 16}};

// The chemical's budget is held partly in single precision: each step
// rounds the compartments it moves mass between (at most eight a step) to
// within 2^-24 of the mass, so after `steps` steps the printed compartments
// lie within steps 8 2^-24 of the reference mass of it, plus half the last
// printed digit (0.05 g) of each of the eleven printed masses.
double hns_tolerance(double steps, double reference_kg) {
  return steps * 8.0 * std::ldexp(reference_kg, -24) + 11 * 0.5e-4;
}

// Every row of a per-spill or per-pulse file released at `from_h`: the
// printed compartments (evaporated mass among them) sum to `reference` kg
// within the single-precision bound of the steps run by the row's time.
void expect_hns_budget(const property_table& t, int from_h, int hours, double reference, float deltat) {
  ASSERT_EQ(t.size(), static_cast<std::size_t>(hours + 1 - from_h)) << t.file();
  for (std::size_t r = 0; r < t.size(); ++r) {
    const double time = t.at(r, "time (h)");
    EXPECT_EQ(time, from_h + static_cast<double>(r)) << t.file();
    const double steps = (time - from_h) * 3600.0 / deltat + 1.0;
    EXPECT_NEAR(t.printed_mass(r), reference, hns_tolerance(steps, reference)) << t.file() << " at " << time << " h";
  }
}
void expect_balance(const property_table& t, double balance) {
  for (std::size_t r = 0; r < t.size(); ++r) {
    EXPECT_EQ(t.at(r, "balance (%)"), balance) << t.file() << " at " << t.at(r, "time (h)") << " h";
  }
}

// The whole-release file of four pulses of `pulse_kg` (rows every
// `deltat` x `stride`, timed in single precision as for the oil): each row
// sums the n pulses started by its time, within the bound of n pulses, plus
// the n 2^-24 of summing n pulses in single precision.
void expect_hns_release_budget(const property_table& t, double pulse_kg, float deltat, int stride) {
  ASSERT_GT(t.size(), 0u) << t.file();
  for (std::size_t r = 0; r < t.size(); ++r) {
    const int32_t fe = 1 + static_cast<int32_t>(r) * stride;
    const float time = static_cast<float>(fe) * deltat / 3600.0f - deltat / 3600.0f;
    int n = 0;
    for (int p = 0; p < 4; ++p) n += static_cast<double>(time) - p > -1e-5 ? 1 : 0;
    const double reference = n * pulse_kg;
    const double tolerance = hns_tolerance(static_cast<double>(fe), reference) + n * std::ldexp(reference, -24);
    EXPECT_NEAR(t.printed_mass(r), reference, tolerance) << t.file() << " at " << time << " h, " << n << " pulses";
  }
}

TEST(ScenarioMassAudit, ChemicalTwoSpillsToTheCoastAndOutOfTheGrid) {
  for (const auto& mode : hns_modes) {
    SCOPED_TRACE(mode.folder);
    temp_dir dir;
    copy_scenario(mode.folder);
    run_ok(mode.instant_key);
    const std::string key = mode.instant_key;
    const property_table first(key + "_properties_001.txt");
    const property_table second(key + "_properties_002.txt");
    expect_hns_budget(first, 0, mode.hours, mode.first_kg, mode.deltat);
    expect_hns_budget(second, 2, mode.hours, 2.0 * mode.first_kg, mode.deltat);
    expect_balance(first, 100.0);
    expect_balance(second, 100.0);
    // The first spill comes ashore, the second leaves the grid; the
    // processes take their shares.
    EXPECT_GT(first.at(first.size() - 1, "beached (kg)"), 0.05 * mode.first_kg);
    EXPECT_GT(second.at(second.size() - 1, "outside (kg)"), 0.05 * mode.first_kg);
    for (const auto* t : {&first, &second}) {
      for (const char* c : {"evaporated (kg)", "dissolved (kg)", "volatilized (kg)", "sedimented (kg)",
                            "degraded (kg)"}) {
        EXPECT_GT(largest(*t, c), 0.0) << t->file() << " " << c;
      }
    }
  }
}

TEST(ScenarioMassAudit, ChemicalContinuousReleaseOfFourPulses) {
  for (const auto& mode : hns_modes) {
    SCOPED_TRACE(mode.folder);
    temp_dir dir;
    copy_scenario(mode.folder);
    run_ok(mode.continuous_key);
    const std::string key = mode.continuous_key;
    for (int p = 1; p <= 4; ++p) {
      const property_table t(key + "_properties_subspill_00" + std::to_string(p) + ".txt");
      expect_hns_budget(t, p - 1, mode.hours, mode.first_kg, mode.deltat);
      EXPECT_GT(largest(t, "evaporated (kg)"), 0.0) << t.file();
      // The 3-D pulses come ashore; the 2-D evaporator is gone to the air
      // before it reaches the coast.
      if (key == "AUP3") {
        EXPECT_GT(t.at(t.size() - 1, "beached (kg)"), 0.5 * mode.first_kg) << t.file();
      }
      EXPECT_EQ(t.at(0, "balance (%)"), 100.0) << t.file();
    }
    const property_table all(key + "_properties_001.txt");
    ASSERT_EQ(all.size(), static_cast<std::size_t>(mode.hours + 1));
    expect_hns_release_budget(all, mode.first_kg, mode.deltat, static_cast<int>(3600.0f / mode.deltat));
  }
}

// In a continuous chemical release each pulse's evaporated share refers to
// the pulse's own mass, so the balance column of its file and of the
// whole-release file reads 100 like the printed masses.  (Measured before
// the mend: AUP2, pulse 1, 1 h: 9589.0564 kg of the pulse's 10 t printed as
// 23.97 %, balance 28.08; whole-release file 7.02 at 1 h, 28.24 from 4 h.)
TEST(ScenarioMassAudit, ChemicalContinuousReleaseBalanceColumn) {
  for (const auto& mode : hns_modes) {
    SCOPED_TRACE(mode.folder);
    temp_dir dir;
    copy_scenario(mode.folder);
    run_ok(mode.continuous_key);
    const std::string key = mode.continuous_key;
    for (int p = 1; p <= 4; ++p) {
      expect_balance(property_table(key + "_properties_subspill_00" + std::to_string(p) + ".txt"), 100.0);
    }
    const property_table all(key + "_properties_001.txt");
    const int stride = static_cast<int>(3600.0f / mode.deltat);
    for (std::size_t r = 0; r < all.size(); ++r) {
      const float time = static_cast<float>(1 + static_cast<int32_t>(r) * stride) * mode.deltat / 3600.0f -
                         mode.deltat / 3600.0f;
      int n = 0;
      for (int p = 0; p < 4; ++p) n += static_cast<double>(time) - p > -1e-5 ? 1 : 0;
      EXPECT_EQ(all.at(r, "balance (%)"), 25.0 * n) << all.file() << " at " << time << " h";
    }
  }
}

}  // namespace
}  // namespace orvel
