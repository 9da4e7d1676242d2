// Where a chemical is in the sea, end to end on the orvel binary, on the
// chemical scenario (tests/scenarios/chemical/: a 0.1-degree grid with land
// east of 8.75 W, uniform series): a liquid denser than the water never
// floats and its droplets settle by Stokes' law to the floor; the water
// column keeps its own vertical motion; the parcels of water that hold a
// dissolved chemical go with the current, never with the wind nor ashore,
// in two and three dimensions alike.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

// Replaces record n (the n-th line that is not a comment) of `file`.
void set_record(const std::string& file, int n, const std::string& text) {
  std::istringstream in(read_file(file));
  std::string out, line;
  int k = 0;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] != '*' && ++k == n) line = text;
    out += line + "\n";
  }
  ASSERT_GE(k, n) << file;
  write_file(file, out);
}

struct setting {
  bool three_d;
  std::string spill;  // record 19
  int hours;
  double depth;       // m, every sea cell
  std::string wind;   // speed (m/s), direction it comes from
  std::string current;
  int walk;           // horizontal random walk on (1) or off
  double kz;          // m2/s
  std::string spreading = "0 2 6";
};

// The chemical scenario set as `s`: 200 particles, 300 s steps, hourly
// particle files and property rows, 1 m waves.
void chemical_case(const setting& s) {
  copy_scenario("chemical");
  const std::string runs = "CHEM.run", cfg = "CHEM.cfg";
  set_record(runs, 2, s.three_d ? "2" : "1");
  set_record(runs, 9, "200 0");
  set_record(runs, 10, "300.");
  set_record(runs, 13, "0. 3600. 3600. 3600");
  set_record(runs, 14, "1 0 1");
  if (s.three_d) write_file("CHEM_HNS.calib", read_file(std::filesystem::path(ORVEL_SOURCE_DIR) / "tests" /
                                                        "scenarios" / "hns3d" / "HNS3_HNS.calib"));
  set_record(cfg, 10, s.spreading);
  set_record(cfg, 11, "1");
  set_record(cfg, 13, "1");
  set_record(cfg, 14, "1 1 1 1");
  set_record(cfg, 19, s.spill);
  set_record(cfg, 21, std::to_string(s.hours));
  const int records = s.hours + 2;
  set_record(cfg, 25, "1 " + std::to_string(records) + " 0");
  set_record(cfg, 31, "1 " + std::to_string(records));
  set_record(cfg, 36, "1 " + std::to_string(records));
  char drift[96];
  std::snprintf(drift, sizeof drift, "1.0 0.03 0.0 0.0 %d 1.0 %g 0.0", s.walk, s.kz);
  set_record(cfg, 39, drift);
  // Every sea cell `depth` deep; the land stays.
  std::istringstream grid(read_file("grid.dat"));
  std::string out, line;
  char depth[32];
  std::snprintf(depth, sizeof depth, "%.1f", s.depth);
  while (std::getline(grid, line)) {
    std::istringstream values(line);
    std::string v, row;
    while (values >> v) row += (row.empty() ? "" : " ") + (std::stod(v) > 0.0 ? std::string(depth) : v);
    out += row + "\n";
  }
  write_file("grid.dat", out);
  write_file("lstwinds.pre", lines(records, s.wind));
  write_file("lstwaves.pre", lines(records, "1.0 270.0 6.0"));
  if (s.three_d) {
    write_file("lstcurr3D.pre", "surface current, column current\n(m/s, from)\n" +
                                    lines(records, s.current + " " + s.current));
  } else {
    write_file("lstcurr.pre", lines(records, s.current));
  }
}

std::vector<particle_row> at_hour(int h) {
  char name[40];
  std::snprintf(name, sizeof name, "CHEM_particles_%06d.txt", h * 60);
  return read_particles(name);
}

// The diameters of diameter_distribution.txt, particle by particle.
std::vector<double> diameters() {
  std::istringstream in(read_file("diameter_distribution.txt"));
  std::string line;
  std::getline(in, line);
  std::vector<double> d;
  while (std::getline(in, line)) d.push_back(std::stod(line.substr(line.find(',') + 1)));
  return d;
}

// Stokes' settling speed (m/s) of a droplet of diameter d of density rho in
// sea water of 1025 kg/m3 (18 nu = 2.07e-5 m2/s): small droplets only.
double stokes(double d, double rho) { return (rho / 1025.0 - 1.0) * 9.81 * d * d / 2.07e-5; }

// Carbon tetrachloride (1594 kg/m3, 0.61 cSt, 800 mg/L, 12.2 kPa: class 12),
// 20 t at depth z (m), at 9 W 43 N.
std::string tetrachloride(const std::string& z) {
  return "1 0.0 20000.0 -9.0 43.0 " + z +
         " 0.0 0.0 0.01 0.0005 12.55 0 1594.0 20.0 0.61 20.0 800.0 20.0 12.2 20.0 153.8 1.0 100.0 0.0 0.0 "
         "1025.0 15.0 15.0";
}

TEST(ScenarioChemicalInWater, ALiquidDenserThanTheWaterNeverFloats) {
  // Poured at the surface, carried to it by the walk, or spilt on a 5 m
  // shoal (mercury): no particle is ever in the floating state, nothing is
  // afloat in the property rows and none goes ashore.
  struct row {
    const char* what;
    std::string spill;
    double depth;
    double kz;
  };
  const std::vector<row> rows = {
      {"carbon tetrachloride poured at the surface", tetrachloride("0.0"), 40.0, 0.001},
      {"carbon tetrachloride leaking at 10 m", tetrachloride("10.0"), 40.0, 0.01},
      {"mercury on a 5 m shoal",
       "1 0.0 10000.0 -9.0 43.0 0.0 0.0 0.0 0.01 0.0005 0.739 0 13534.0 20.0 0.11 20.0 0.06 20.0 0.00017 20.0 "
       "200.6 0.0 100.0 0.0 0.0 1025.0 15.0 15.0",
       5.0, 0.001},
      {"diethylene glycol poured at the surface",
       "1 0.0 20000.0 -8.85 43.0 0.0 0.0 0.0 0.01 0.0005 17.9 0 1118.0 20.0 32.0 20.0 1000000.0 20.0 0.0027 "
       "20.0 106.12 1.0 100.0 0.0 0.0 1025.0 15.0 15.0",
       40.0, 0.001},
  };
  for (const auto& r : rows) {
    temp_dir dir;
    chemical_case({true, r.spill, 12, r.depth, "15.0 270.0", "0.1 270.0", 1, r.kz, "1 2 6"});
    run_ok("CHEM");
    for (int h = 0; h <= 12; ++h) {
      for (const auto& p : at_hour(h)) {
        ASSERT_NE(p.state, 1) << r.what << " afloat at " << h << " h";
        ASSERT_NE(p.state, 0) << r.what << " ashore at " << h << " h";
      }
    }
    for (const auto& p : read_property_rows("CHEM_properties_001.txt")) {
      EXPECT_EQ(p.at("surface (kg)"), 0.0) << r.what << " at " << p.at("time") << " h";
      EXPECT_EQ(p.at("area"), 0.0) << r.what;
      EXPECT_EQ(p.at("beached (kg)"), 0.0) << r.what;
    }
  }
}

TEST(ScenarioChemicalInWater, DenseDropletsSettleByStokesLawToTheFloor) {
  // Carbon tetrachloride poured at the surface, or released at 1 m, of 40 m
  // of water without a vertical walk, in a current of 0.1 m/s from the
  // west and no horizontal walk: each droplet falls at its Stokes speed, so
  // at 24 h exactly the particles whose speed takes them down the 40 m (39
  // m) in 24 h lie on the floor; every one has gone 8640 m east with the
  // current, none with the wind (15 m/s).
  for (const char* z : {"0.0", "1.0"}) {
    temp_dir dir;
    chemical_case({true, tetrachloride(z), 24, 40.0, "15.0 270.0", "0.1 270.0", 0, 0.0});
    run_ok("CHEM");
    const auto d = diameters();
    const auto start = at_hour(0);
    const auto end = at_hour(24);
    ASSERT_EQ(d.size(), end.size());
    const double fall = 40.0 - std::stod(z);
    int on_floor = 0, expected = 0;
    for (std::size_t i = 0; i < end.size(); ++i) {
      const double metres = stokes(d[i], 1594.0) * 86400.0;
      ASSERT_GT(std::fabs(metres - fall), 0.5) << "a droplet on the edge";
      const bool down = metres > fall;
      expected += down ? 1 : 0;
      on_floor += end[i].state == -1 ? 1 : 0;
      EXPECT_EQ(end[i].state, down ? -1 : 5) << "particle " << i + 1 << ", " << d[i] << " m, from " << z << " m";
      if (!down) {
        EXPECT_NEAR(end[i].depth, std::stod(z) + metres, 0.02 * metres + 0.01) << "particle " << i + 1;
      }
      // The current carries the column, not the floor.
      if (!down) {
        EXPECT_NEAR((end[i].lon - start[i].lon) * metres_per_degree_lon(43.0), 8640.0, 1.0) << "particle " << i + 1;
      }
      EXPECT_NEAR((end[i].lat - start[i].lat) * metres_per_degree, 0.0, 1.0);
    }
    // A tenth of the particles or more: the two largest classes.
    EXPECT_EQ(on_floor, expected) << "from " << z << " m";
    EXPECT_GE(on_floor * 10, static_cast<int>(end.size())) << "from " << z << " m";
  }
}

TEST(ScenarioChemicalInWater, TheColumnMovesWhateverAnotherParticleDoes) {
  // Carbon tetrachloride leaking at 10 m of 40 m of still water with a
  // vertical walk: particles reach the surface (they are reflected there),
  // yet every particle in the column changes depth every hour, and at 48 h
  // at least those whose Stokes fall in 48 h is twice the 30 m are on the
  // floor.
  temp_dir dir;
  chemical_case({true, tetrachloride("10.0"), 48, 40.0, "5.0 270.0", "0.0 270.0", 1, 0.001, "1 2 6"});
  run_ok("CHEM");
  auto before = at_hour(0);
  for (int h = 1; h <= 48; ++h) {
    const auto now = at_hour(h);
    ASSERT_EQ(now.size(), before.size());
    for (std::size_t i = 0; i < now.size(); ++i) {
      if (before[i].state == 5 && now[i].state == 5) {
        EXPECT_NE(now[i].depth, before[i].depth) << "particle " << i + 1 << " frozen at " << h << " h";
      }
    }
    before = now;
  }
  const auto d = diameters();
  int fast = 0, on_floor = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (stokes(d[i], 1594.0) * 48.0 * 3600.0 > 60.0) {
      ++fast;
      EXPECT_EQ(before[i].state, -1) << "particle " << i + 1;
    }
    on_floor += before[i].state == -1 ? 1 : 0;
  }
  EXPECT_GE(fast * 10, static_cast<int>(before.size()));
  EXPECT_GE(on_floor, fast);
}

TEST(ScenarioChemicalInWater, DissolvedChemicalGoesWithTheCurrentNeverAshore) {
  // 20 t of methanol (miscible) 12 km off the coast in a 15 m/s onshore
  // gale, a current of 0.2 m/s northward along the coast, no horizontal
  // walk: what floats spreads and dissolves within the first hour; from then
  // on its particles are parcels of water, so none is afloat or ashore and
  // from 1 h to 24 h every one goes 0.2 m/s x 23 h = 16560 m north and not
  // east, in two and in three dimensions.
  const std::string methanol =
      "1 0.0 20000.0 -8.85 43.0 0.0 0.0 0.0 0.01 0.0005 25.25 0 792.0 20.0 0.74 20.0 1000000.0 20.0 13.0 20.0 "
      "32.04 1.0 100.0 0.0 0.0 1025.0 15.0 15.0";
  for (const bool three_d : {false, true}) {
    const std::string what = three_d ? "3-D" : "2-D";
    temp_dir dir;
    chemical_case({three_d, methanol, 24, 40.0, "15.0 270.0", "0.2 180.0", 0, 0.001, "1 2 6"});
    run_ok("CHEM");
    const auto start = at_hour(1);
    for (int h = 1; h <= 24; ++h) {
      for (const auto& p : at_hour(h)) {
        ASSERT_EQ(p.state, 5) << what << " at " << h << " h";
      }
    }
    const auto end = at_hour(24);
    for (std::size_t i = 0; i < end.size(); ++i) {
      EXPECT_NEAR((end[i].lat - start[i].lat) * metres_per_degree, 16560.0, 1.0) << what << ", particle " << i + 1;
      EXPECT_NEAR((end[i].lon - start[i].lon) * metres_per_degree_lon(43.0), 0.0, 1.0) << what << ", particle " << i + 1;
    }
    const auto rows = read_property_rows("CHEM_properties_001.txt");
    EXPECT_EQ(rows.back().at("beached (kg)"), 0.0) << what;
    EXPECT_GT(rows.back().at("dissolved (kg)"), 0.0) << what;
  }
}

TEST(ScenarioChemicalInWater, DissolvedMassLeavesTheWaterNoFasterThanTheTwoFilmBound) {
  // 10 t of dichloromethane (1330 kg/m3, 13 g/L, 47 kPa) leaking at the
  // floor of 1 m and of 2 m of still water, Kz 0.01 m2/s, 5 m/s wind: by the
  // two-film law the air can take at most about 4 % an hour from 1 m of
  // water at 5 m/s (less from 2 m); nothing floats, so nothing evaporates
  // from a slick, and no particle drifts.
  for (const char* depth : {"1.0", "2.0"}) {
    temp_dir dir;
    chemical_case({true,
                   std::string("1 0.0 10000.0 -9.0 43.0 ") + depth +
                       " 0.0 0.0 0.01 0.0005 7.52 0 1330.0 20.0 0.33 20.0 13000.0 20.0 47.0 20.0 84.93 1.0 100.0 "
                       "0.0 0.0 1025.0 15.0 15.0",
                   3, std::stod(depth), "5.0 270.0", "0.0 270.0", 0, 0.01});
    const auto r = run_orvel(std::filesystem::current_path(), "CHEM");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = read_property_rows("CHEM_properties_001.txt");
    ASSERT_GE(rows.size(), 2u);
    const auto& one = rows[1];
    EXPECT_LE(one.at("evaporated (kg)") + one.at("volatilized (kg)"), 0.04 * 10000.0) << depth << " m";
    EXPECT_EQ(one.at("surface (kg)"), 0.0);
    for (const auto& p : at_hour(3)) {
      EXPECT_NE(p.state, 1) << depth << " m";
      EXPECT_NEAR(p.lon, -9.0, 1e-6);
      EXPECT_NEAR(p.lat, 43.0, 1e-6);
    }
  }
}

}  // namespace
}  // namespace orvel
