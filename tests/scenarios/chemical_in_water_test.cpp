// Where a chemical is in the sea, end to end on the orvel binary, on the
// chemical scenario (tests/scenarios/chemical/: a 0.1-degree grid with land
// east of 8.75 W, uniform series): a liquid denser than the water never
// floats and its droplets settle by the drag law to the floor; the water
// column keeps its own vertical motion; the parcels of water that hold a
// dissolved chemical go with the current, never with the wind nor ashore,
// in two and three dimensions alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/drag_law.hpp"

namespace orvel {
namespace {

using namespace testing;

// Replaces record n (the n-th line that is not a comment) of `file`.
void set_nth_record(const std::string& file, int n, const std::string& text) {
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
  set_nth_record(runs, 2, s.three_d ? "2" : "1");
  set_nth_record(runs, 9, "200 0");
  set_nth_record(runs, 10, "300.");
  set_nth_record(runs, 13, "0. 3600. 3600. 3600");
  set_nth_record(runs, 14, "1 1 1");
  if (s.three_d) write_file("CHEM_HNS.calib", read_file(std::filesystem::path(ORVEL_SOURCE_DIR) / "tests" /
                                                        "scenarios" / "hns3d" / "HNS3_HNS.calib"));
  set_nth_record(cfg, 10, s.spreading);
  set_nth_record(cfg, 11, "1");
  set_nth_record(cfg, 13, "1");
  set_nth_record(cfg, 14, "1 1 1 1");
  set_nth_record(cfg, 19, s.spill);
  set_nth_record(cfg, 21, std::to_string(s.hours));
  const int records = s.hours + 2;
  set_nth_record(cfg, 25, "1 " + std::to_string(records) + " 0");
  set_nth_record(cfg, 31, "1 " + std::to_string(records));
  set_nth_record(cfg, 36, "1 " + std::to_string(records));
  char drift[96];
  std::snprintf(drift, sizeof drift, "1.0 0.03 0.0 0.0 %d 1.0 %g 0.0", s.walk, s.kz);
  set_nth_record(cfg, 39, drift);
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

// Settling speed (m/s) of a droplet of diameter d of density rho in sea
// water of 1025 kg/m3 by the drag law (bisected by hand; Stokes' law for the
// micrometre droplets of the size law, within 2 %).
double settling(double d, double rho) { return drag_law_speed(d, rho); }

// Carbon tetrachloride (1594 kg/m3, 0.61 cSt, 800 mg/L, 12.2 kPa: class 12),
// 20 t at depth z (m), at 9 W 43 N.
std::string tetrachloride(const std::string& z) {
  return "1 0.0 20000.0 -9.0 43.0 " + z +
         " 0.0 0.0 0.01 0.0005 12.55 0 1594.0 20.0 0.61 20.0 800.0 20.0 12.2 20.0 153.8 1.0 100.0 0.0 0.0 "
         "1025.0 15.0 15.0";
}

// Diethylene glycol (1118 kg/m3, 32 cSt, miscible, 0.0027 kPa: class 10),
// 20 t at depth z (m), at 8.85 W 43 N (11 km off the coast).
std::string glycol(const std::string& z) {
  return "1 0.0 20000.0 -8.85 43.0 " + z +
         " 0.0 0.0 0.01 0.0005 17.9 0 1118.0 20.0 32.0 20.0 1000000.0 20.0 0.0027 20.0 106.12 1.0 100.0 0.0 0.0 "
         "1025.0 15.0 15.0";
}

// Caustic soda solution of 50 % (1525 kg/m3, 51 cSt, miscible, an
// inorganic of no vapour pressure to speak of: class 10), 20 t at depth z
// (m), at 8.85 W 43 N.
std::string caustic_soda(const std::string& z) {
  return "1 0.0 20000.0 -8.85 43.0 " + z +
         " 0.0 0.0 0.01 0.0005 13.1 0 1525.0 20.0 51.0 20.0 1000000.0 20.0 0.0001 20.0 40.0 0.0 100.0 0.0 0.0 "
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
      {"mercury leaking at the floor of a 5 m shoal (4.9 m down)",
       "1 0.0 10000.0 -9.0 43.0 4.9 0.0 0.0 0.01 0.0005 0.739 0 13534.0 20.0 0.11 20.0 0.06 20.0 0.00017 20.0 "
       "200.6 0.0 100.0 0.0 0.0 1025.0 15.0 15.0",
       5.0, 0.001},
      {"diethylene glycol poured at the surface", glycol("0.0"), 40.0, 0.001},
      {"diethylene glycol released at 10 m", glycol("10.0"), 40.0, 0.001},
      {"caustic soda 50 % poured at the surface", caustic_soda("0.0"), 40.0, 0.001},
      {"caustic soda 50 % released at 10 m", caustic_soda("10.0"), 40.0, 0.001},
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

TEST(ScenarioChemicalInWater, TetrachloridePouredAtTheSurfaceFallsAsDropsOfAMillimetre) {
  // 20 t of carbon tetrachloride poured at the surface of 40 m of water, a
  // 5 m/s wind and 1 m waves, a current of 0.1 m/s from the west, no
  // vertical or horizontal walk, 60 s steps, 2 h.  A bulk pour falls as
  // drops of 1 mm (every particle's diameter), at their terminal speed by
  // the drag law, 0.07309 m/s (Re 64; Stokes' law would give 0.29 m/s, the
  // former large-drop law 0.104): the 40 m take 547 s, so every particle
  // starts in the column, none afloat, and lies on the floor from the first
  // hour on (all 200), having gone east with the current 0.1 m/s times its
  // fall (54.7 m, to a step's drift) and no further, none with the wind.
  const double w = drag_law_speed(1e-3, 1594.0);
  EXPECT_NEAR(w, 0.07309, 1e-5);
  temp_dir dir;
  chemical_case({true, tetrachloride("0.0"), 2, 40.0, "5.0 270.0", "0.1 270.0", 0, 0.0, "1 2 6"});
  set_nth_record("CHEM.run", 10, "60.");
  run_ok("CHEM");
  for (const double d : diameters()) EXPECT_EQ(d, 1e-3);
  for (const auto& p : read_property_rows("CHEM_properties_001.txt")) {
    EXPECT_EQ(p.at("surface (kg)"), 0.0) << "at " << p.at("time") << " h";
    EXPECT_EQ(p.at("area"), 0.0) << "at " << p.at("time") << " h";
  }
  const auto start = at_hour(0);
  for (int h = 1; h <= 2; ++h) {
    const auto end = at_hour(h);
    ASSERT_EQ(end.size(), start.size());
    for (std::size_t i = 0; i < end.size(); ++i) {
      ASSERT_EQ(end[i].state, -1) << "particle " << i + 1 << " at " << h << " h";
      EXPECT_NEAR(end[i].depth, 40.0, 1e-3) << "particle " << i + 1;
      EXPECT_NEAR((end[i].lon - start[i].lon) * metres_per_degree_lon(43.0), 0.1 * 40.0 / w, 0.1 * 60.0 + 0.5)
          << "particle " << i + 1;
      EXPECT_NEAR((end[i].lat - start[i].lat) * metres_per_degree, 0.0, 1.0) << "particle " << i + 1;
    }
  }
}

TEST(ScenarioChemicalInWater, ASinkersStartUpLinesSayItSettlesAndDissolvesSlowly) {
  // Carbon tetrachloride is a sinker (class 12): it settles and dissolves
  // slowly at its 800 mg/L, as its start-up lines say, with the time a
  // drop takes to dissolve in still water, rho d^2 / (8 D S).  Released
  // at a depth they give the classes of diameter_distribution.txt and their
  // speeds by the drag law at the density brought from 20 to 15 C,
  // 1594 (1 + 5 x 8e-4) = 1600.4 kg/m3 (0.08 to 3.8 m/h, two figures;
  // Stokes' law gives 1.7 % more for the largest; the size law of entrained
  // droplets makes them 9.16 to 63.2 micrometres at 0.61 cSt) and the remedy
  // for larger drops; poured at the surface, the drops of 1 mm of a bulk
  // pour, why, their speed 0.074 m/s (Re 64) and 23 minutes through 100 m.
  const double rho = 1594.0 * (1.0 + 5.0 * 8e-4);
  EXPECT_NEAR(drag_law_speed(1e-3, rho), 0.0737, 1e-4);
  EXPECT_NEAR(100.0 / drag_law_speed(1e-3, rho) / 60.0, 22.6, 0.1);
  // By hand: the Hayduk-Laudie diffusivity 13.26e-5 / (mu^1.14 Vb^0.589)
  // cm2/s, Vb = 4.9807 MW^0.651, mu 1 cP: 7.5e-10 m2/s; a drop of 1 mm
  // lasts rho d^2 / (8 D S) = 3.9 days, the largest droplet of 63.2
  // micrometres 22 minutes (two figures).
  const double dm = 13.26e-5 / std::pow(4.9807 * std::pow(153.8, 0.651), 0.589) * 1e-4;
  char figure[32];
  std::snprintf(figure, sizeof figure, "%.2g days", rho * 1e-6 / (8.0 * dm * 0.8) / 86400.0);
  const std::string tetrachloride_days = figure;
  EXPECT_EQ(tetrachloride_days, "3.9 days");
  std::snprintf(figure, sizeof figure, "%.2g min", rho * 6.32403680e-5 * 6.32403680e-5 / (8.0 * dm * 0.8) / 60.0);
  const std::string largest_hours = figure;
  EXPECT_EQ(largest_hours, "22 min");
  for (const char* z : {"0.0", "10.0"}) {
    temp_dir dir;
    chemical_case({true, tetrachloride(z), 1, 40.0, "5.0 270.0", "0.1 270.0", 0, 0.001, "1 2 6"});
    const auto r = run_orvel(std::filesystem::current_path(), "CHEM");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto d = diameters();
    const double smallest = *std::min_element(d.begin(), d.end()), largest = *std::max_element(d.begin(), d.end());
    EXPECT_NE(r.out.find(" Spill 1: behaviour class 12, sinker: its droplets never float: they sink at their own "
                         "speed, dissolving on their way, and lie on the sea floor, where dissolution, sorption and "
                         "degradation act on them as switched on; it dissolves slowly, at its low solubility.\n"),
              std::string::npos)
        << r.out;
    if (std::string(z) == "0.0") {
      EXPECT_EQ(smallest, 1e-3);
      EXPECT_EQ(largest, 1e-3);
      EXPECT_NE(r.out.find(" Spill 1: poured at the surface, it falls as drops of 1 mm, as a bulk pour of a dense "
                           "liquid breaks into drops of millimetres (not the micrometre droplets of breaking waves, "
                           "which a pour does not become), which sink at 0.074 m/s in still water by the drag law "
                           "of a sphere (Re 64), 23 min through 100 m, never afloat, to the sea floor; a drop "
                           "dissolves in " + tetrachloride_days + " in still water (rho d^2 / (8 D S)).\n"),
                std::string::npos)
          << r.out;
      continue;
    }
    // The classes as the run prints them in full (the file rounds them),
    // which the file's agree with: the largest settles at 3.7513 m/h.
    EXPECT_NEAR(smallest, 9.16326735e-6, 1e-7);
    EXPECT_NEAR(largest, 6.32403680e-5, 1e-7);
    EXPECT_NE(r.out.find("9.16326735E-06"), std::string::npos);
    EXPECT_NE(r.out.find("6.32403680E-05"), std::string::npos);
    char figures[160];
    std::snprintf(figures, sizeof figures,
                  "5 classes from 9.16 to 63.2 micrometres, which settle at %.2g to %.2g m/h in still water",
                  drag_law_speed(9.16326735e-6, rho) * 3600.0, drag_law_speed(6.32403680e-5, rho) * 3600.0);
    EXPECT_EQ(std::string(figures),
              "5 classes from 9.16 to 63.2 micrometres, which settle at 0.08 to 3.8 m/h in still water");
    EXPECT_NE(r.out.find(" Spill 1: released at 10 m, its droplets take the sizes of droplets entrained by breaking "
                         "waves, " + std::string(figures) +
                         " (never afloat) to the sea floor; the largest dissolves in " + largest_hours +
                         " in still water (rho d^2 / (8 D S)).  A slow leak of larger drops (a wreck) is given as a "
                         "blowout release with its droplet file.\n"),
              std::string::npos)
        << r.out;
  }
}

TEST(ScenarioChemicalInWater, DenseDropletsSettleByTheDragLawToTheFloor) {
  // Carbon tetrachloride poured at the surface (drops of 1 mm), or released
  // at 1 m (droplets of the size law), not dissolving, of 40 m of water without a vertical
  // walk, in a current of 0.1 m/s from the west and no horizontal walk: each
  // droplet falls at its terminal speed by the drag law, so
  // at 24 h exactly the particles whose speed takes them down the 40 m (39
  // m) in 24 h lie on the floor; every one has gone 8640 m east with the
  // current, none with the wind (15 m/s).
  for (const char* z : {"0.0", "1.0"}) {
    temp_dir dir;
    chemical_case({true, tetrachloride(z), 24, 40.0, "15.0 270.0", "0.1 270.0", 0, 0.0});
    // Dissolution off: the settling alone (its droplets of micrometres would
    // dissolve within minutes at its 800 mg/L).
    set_nth_record("CHEM.cfg", 14, "0 1 1 1");
    run_ok("CHEM");
    const auto d = diameters();
    const auto start = at_hour(0);
    const auto end = at_hour(24);
    ASSERT_EQ(d.size(), end.size());
    const double fall = 40.0 - std::stod(z);
    int on_floor = 0, expected = 0;
    for (std::size_t i = 0; i < end.size(); ++i) {
      const double metres = settling(d[i], 1594.0) * 86400.0;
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
  // vertical walk, not dissolving: particles reach the surface (they are reflected there),
  // yet every particle in the column changes depth every hour, and at 48 h
  // at least those whose fall by the drag law in 48 h is twice the 30 m are
  // on the floor.
  temp_dir dir;
  chemical_case({true, tetrachloride("10.0"), 48, 40.0, "5.0 270.0", "0.0 270.0", 1, 0.001, "1 2 6"});
  // Dissolution off: the droplets of micrometres would dissolve within
  // minutes at its 800 mg/L, and their parcels move with the water alone.
  set_nth_record("CHEM.cfg", 14, "0 1 1 1");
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
    if (settling(d[i], 1594.0) * 48.0 * 3600.0 > 60.0) {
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
  // The cells of the model grid at 43 N: 0.1 degrees each way, the
  // longitude shortened by cos(43 degrees) (pi as 3.1416).
  const double cell_area =
      std::cos(static_cast<double>(3.1416f) * 43.0 / 180.0) * 0.1 * metres_per_degree * (0.1 * metres_per_degree);
  // The centre of the 0.1-degree cell that holds a coordinate (the grid's
  // nodes are on whole tenths).
  auto cell_centre = [](double v) { return std::floor(v * 10.0) / 10.0 + 0.05; };
  std::vector<std::pair<double, double>> cells_2d;
  for (const bool three_d : {false, true}) {
    const std::string what = three_d ? "3-D" : "2-D";
    temp_dir dir;
    chemical_case({three_d, methanol, 24, 40.0, "15.0 270.0", "0.2 180.0", 0, 0.001, "1 2 6"});
    run_ok("CHEM");
    const auto start = at_hour(1);
    // The spent slick's particles leave the surface where its mass went:
    // the evaporated share's into the air (state 4), the rest as parcels;
    // in 2-D the parcels follow their chemical as it volatilises, so that
    // the air's particles are the evaporated and volatilised share's.
    int in_air = 0;
    for (int h = 1; h <= 24; ++h) {
      for (const auto& p : at_hour(h)) {
        ASSERT_TRUE(p.state == 5 || p.state == 4) << what << " at " << h << " h: " << p.state;
        in_air += h == 24 && p.state == 4 ? 1 : 0;
      }
    }
    const auto end = at_hour(24);
    {
      const auto rows = read_property_rows("CHEM_properties_001.txt");
      const double in_the_air = rows.back().at("evaporated (%)") + (three_d ? 0.0 : rows.back().at("volatilized (%)"));
      const double air = in_the_air / 100.0 * static_cast<double>(end.size());
      if (!three_d) {
        EXPECT_NEAR(in_air, air, 1.0) << what;
      } else {
        // The 3-D particles carry unequal masses (by droplet class), and
        // the waves take a lighter one where a heavier does not fit what
        // is due: the water holds more particles than its mass share, and
        // the air, of the particles still afloat when the slick is spent,
        // fewer (109 of 200 against 128.6, with the slick's first minutes
        // in 10 s pieces; within 1 while the heavier particle held the
        // lighter ones back and the mass taken stood from the law by up to
        // half the heaviest particle).  None is shown in the air beyond
        // what evaporated.
        EXPECT_LE(in_air, air + 1.0) << what;
        EXPECT_GE(in_air, air - 0.15 * static_cast<double>(end.size())) << what;
      }
    }
    for (std::size_t i = 0; i < end.size(); ++i) {
      if (end[i].state != 5) continue;
      EXPECT_NEAR((end[i].lat - start[i].lat) * metres_per_degree, 16560.0, 1.0) << what << ", particle " << i + 1;
      EXPECT_NEAR((end[i].lon - start[i].lon) * metres_per_degree_lon(43.0), 0.0, 1.0) << what << ", particle " << i + 1;
    }
    const auto rows = read_property_rows("CHEM_properties_001.txt");
    EXPECT_EQ(rows.back().at("beached (kg)"), 0.0) << what;
    EXPECT_GT(rows.back().at("dissolved (kg)"), 0.0) << what;
    // The grid file of 24 h holds the dissolved methanol where its parcels
    // are: every particle counted in the cells of its parcels, and the
    // dissolved mass per area times the cell area, summed, is the dissolved
    // mass of the property row (to the file's 7 decimals over cells of
    // about 9e7 m2).
    const auto grid = result_rows("CHEM_grid_001_001440.txt");
    double gridded = 0.0;
    int counted = 0;
    std::vector<std::pair<double, double>> cells;
    for (const auto& r : grid) {
      gridded += r[4] * cell_area;
      counted += static_cast<int>(r[6]);
      EXPECT_EQ(r[3], 0.0) << what << ": nothing afloat";
      cells.emplace_back(r[1], r[2]);
    }
    EXPECT_EQ(counted, static_cast<int>(end.size())) << what;
    EXPECT_NEAR(gridded, rows.back().at("dissolved (kg)"), 0.5 * 1e-7 * cell_area * grid.size() + 0.01) << what;
    for (const auto& p : end) {
      EXPECT_NE(std::find(cells.begin(), cells.end(), std::make_pair(cell_centre(p.lon), cell_centre(p.lat))),
                cells.end())
          << what << ": no row at " << p.lon << ", " << p.lat;
    }
    if (three_d) {
      EXPECT_EQ(cells, cells_2d) << "3-D and 2-D put the dissolved methanol in different cells";
    } else {
      cells_2d = cells;
    }
  }
  {
    // 3-D without breaking waves (a sea of 0.001 m): no particle goes down
    // before the slick is spent, and the spent slick's particles go to the
    // air in the evaporated share, within one.
    temp_dir dir;
    chemical_case({true, methanol, 2, 40.0, "15.0 270.0", "0.2 180.0", 0, 0.001, "1 2 6"});
    write_file("lstwaves.pre", lines(4, "0.001 270.0 6.0"));
    run_ok("CHEM");
    int in_air = 0;
    const auto end = at_hour(2);
    for (const auto& p : end) in_air += p.state == 4 ? 1 : 0;
    const auto rows = read_property_rows("CHEM_properties_001.txt");
    EXPECT_EQ(rows.back().at("column (%)"), 0.0);
    EXPECT_GT(in_air, 0);
    EXPECT_NEAR(in_air, rows.back().at("evaporated (%)") / 100.0 * static_cast<double>(end.size()), 1.0)
        << "3-D, no breaking waves";
  }
}

TEST(ScenarioChemicalInWater, TheGridFilesShowNoDissolvedMassAshore) {
  // 20,000 t of styrene (906 kg/m3, 310 mg/L, 0.67 kPa), a slick that
  // lasts, spilt 3.3 km off the coast in a 10 m/s onshore wind, no current,
  // 2-D and 3-D: the slick comes ashore over some hours while it dissolves.
  // The dissolved mass is shared among the particles in the sea, none
  // ashore: in every row of an hour with particles both ashore and in the
  // sea, the dissolved mass is a whole number of shares (dissolved mass
  // over particles in the sea), and the rows leave out exactly one share
  // per beached particle.
  const std::string styrene =
      "1 0.0 2.0e7 -8.74 43.0 0.0 0.0 0.0 0.01 0.0005 22075.0 0 906.0 20.0 0.77 20.0 310.0 20.0 0.67 20.0 104.15 "
      "1.0 100.0 0.0 0.0 1025.0 15.0 15.0";
  const double cell_area =
      std::cos(static_cast<double>(3.1416f) * 43.0 / 180.0) * 0.1 * metres_per_degree * (0.1 * metres_per_degree);
  for (const bool three_d : {false, true}) {
    const std::string what = three_d ? "3-D" : "2-D";
    temp_dir dir;
    chemical_case({three_d, styrene, 8, 40.0, "10.0 270.0", "0.0 270.0", 1, 0.001, "1 2 6"});
    run_ok("CHEM");
    const auto rows = read_property_rows("CHEM_properties_001.txt");
    int shared_hours = 0;
    for (int h = 1; h <= 8; ++h) {
      // Afloat, in the column or on the floor; beached, or over land
      // waiting for its coast search.
      int in_sea = 0, ashore = 0;
      for (const auto& p : at_hour(h)) {
        const bool sea = p.state == 1 || p.state == 5 || p.state == -1;
        (sea ? in_sea : ashore) += 1;
      }
      if (in_sea == 0 || ashore == 0) continue;
      ++shared_hours;
      const double dissolved = rows[static_cast<std::size_t>(h)].at("dissolved (kg)");
      ASSERT_GT(dissolved, 0.0) << what << " at " << h << " h";
      const double share = dissolved / in_sea / cell_area;  // kg/m2 of one particle in the sea
      char name[40];
      std::snprintf(name, sizeof name, "CHEM_grid_001_%06d.txt", h * 60);
      // The file's 7 decimals: half a unit of the last one, in shares.
      const double printed = 0.5e-7 / share + 1e-6;
      ASSERT_LT(printed, 0.25) << what << " at " << h << " h: the shares cannot be told apart";
      double left_out = 0.0;
      for (const auto& r : result_rows(name)) {
        const double shares = r[4] / share;
        EXPECT_NEAR(shares, std::round(shares), printed) << what << " at " << h << " h, row " << r[1] << " " << r[2];
        EXPECT_LE(std::round(shares), r[6]) << what << " at " << h << " h";
        left_out += r[6] - std::round(shares);
      }
      EXPECT_EQ(left_out, ashore) << what << " at " << h << " h";
    }
    EXPECT_GT(shared_hours, 0) << what << ": no hour with particles both ashore and in the sea";
  }
}

TEST(ScenarioChemicalInWater, DissolvedMassLeavesTheWaterNoFasterThanTheTwoFilmBound) {
  // 10 t of dichloromethane (1330 kg/m3, 13 g/L, 47 kPa, 84.93 g/mol)
  // leaking at the floor of 1 m and of 2 m of still water, Kz 0.01 m2/s (the
  // column mixed within minutes), 5 and 10 m/s wind: the two-film law
  // (Liss and Slater: film coefficients of 20 and 3000 cm/h scaled by
  // sqrt(44 / mw) and sqrt(18 / mw), H' = p / (S / mw) / (R T) = 0.1282 at
  // 15 C, the film coefficients taking no wind) gives Kv = 13.31 cm/h, and
  // from a mixed column of depth z the air takes at most 1 - e^(-Kv t / z)
  // of the mass by t, all of it dissolved at once: 12.46 % at 1 h from 1 m.
  // The column mixes the chemical up to the layer, so the run comes within
  // a tenth of that bound by 3 h.  Nothing floats, so nothing evaporates
  // from a slick, and no particle drifts.
  const double h_air = 1000.0 * 47.0 / (13.0 / 84.93) / (8314.0 * 288.15);
  EXPECT_NEAR(h_air, 0.1282, 0.0001);
  const double kl = std::sqrt(44.0 / 84.93) * 20.0, kg = std::sqrt(18.0 / 84.93) * 3000.0;  // cm/h
  const double kv = kl * h_air * kg / (kl + h_air * kg) / 100.0;                              // m/h
  EXPECT_NEAR(kv, 0.1331, 0.0001);
  struct bound {
    double depth;
    const char* wind;
  };
  for (const bound b : {bound{1.0, "5.0 270.0"}, bound{2.0, "5.0 270.0"}, bound{1.0, "10.0 270.0"}}) {
    char depth[16];
    std::snprintf(depth, sizeof depth, "%.1f", b.depth);
    temp_dir dir;
    chemical_case({true,
                   std::string("1 0.0 10000.0 -9.0 43.0 ") + depth +
                       " 0.0 0.0 0.01 0.0005 7.52 0 1330.0 20.0 0.33 20.0 13000.0 20.0 47.0 20.0 84.93 1.0 100.0 "
                       "0.0 0.0 1025.0 15.0 15.0",
                   3, b.depth, b.wind, "0.0 270.0", 0, 0.01});
    const auto r = run_orvel(std::filesystem::current_path(), "CHEM");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto rows = read_property_rows("CHEM_properties_001.txt");
    ASSERT_GE(rows.size(), 4u);
    // Every hour, not only the first.
    for (std::size_t h = 1; h < rows.size(); ++h) {
      const double gone = rows[h].at("evaporated (kg)") + rows[h].at("volatilized (kg)");
      const double most = 10000.0 * -std::expm1(-kv * static_cast<double>(h) / b.depth);
      EXPECT_LE(gone, most) << depth << " m, " << b.wind << " at " << h;
      if (h == 3) {
        EXPECT_GT(gone, 0.9 * most) << depth << " m, " << b.wind << " at " << h;
      }
      EXPECT_EQ(rows[h].at("surface (kg)"), 0.0);
    }
    for (const auto& p : at_hour(3)) {
      EXPECT_NE(p.state, 1) << depth << " m";
      EXPECT_NEAR(p.lon, -9.0, 1e-6);
      EXPECT_NEAR(p.lat, 43.0, 1e-6);
    }
  }
}

}  // namespace
}  // namespace orvel
