// Restart files, on the shipped costa_da_morte example (a floating object
// in 2-D, 200 particles; a regular grid from 9.6 W to 8.7 W and from 42.7 N
// to 43.4 N): positions outside the grid refused or, a few strays among
// many, lost and warned of; a particle file given as the restart file; a
// restart asked of a run that would not read it; and a run continued in two
// legs from its own particle file, which gives the particles of the run in
// one leg.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string degrees(double x) {
  char t[32];
  std::snprintf(t, sizeof t, "%.7f", x);
  return t;
}

// Particle p (from 0) of the 200: a 20 by 10 block 0.0002 degrees apart
// around the example's release (9.36 W, 42.97 N), afloat.
double lon_of(int p) { return -9.362 + 0.0002 * (p % 20); }
double lat_of(int p) { return 42.969 + 0.0002 * (p / 20); }

// A restart file of the 200 particles, `place` giving each one's longitude
// and latitude as written.
std::string restart_file(const std::function<std::pair<double, double>(int)>& place) {
  std::string s = "restart positions\n";
  for (int p = 0; p < 200; ++p) {
    const auto [x, y] = place(p);
    s += "0 " + degrees(x) + " " + degrees(y) + " 0.0 1\n";
  }
  return s;
}

// The example as a restart run of `hours` h.
void restart_run(int hours, const std::string& restart) {
  copy_example("costa_da_morte");
  set_record("GALI.cfg", "* 21 ", {std::to_string(hours)});
  set_record("GALI.run", "* 9 ", {"200 1"});
  write_file("Particle_positions_restart.txt", restart);
}

const std::string extent = "(longitudes -9.6 to -8.7, latitudes 42.7 to 43.4)";

TEST(RestartPositions, OutsideTheGridRefusedOrAFewStraysLostAndWarned) {
  // Each layout of the same 200 positions, and strays moved 2.4 degrees
  // west of the grid, against what the run does; the positions as written
  // beside them run silently.  More than a tenth of the particles outside
  // (20 of 200 is a tenth) is refused at the first of them.
  auto stray = [](int strays) {
    return [strays](int p) {
      const bool out = p >= 5 && p < 5 + strays;
      return std::make_pair(lon_of(p) - (out ? 2.4 : 0.0), lat_of(p));
    };
  };
  struct row {
    const char* what;
    std::function<std::pair<double, double>(int)> place;
    int status;
    std::string says;  // the whole standard error
    int lost;          // particles lost at 0 h
  };
  const row rows[] = {
      {"as written", [](int p) { return std::make_pair(lon_of(p), lat_of(p)); }, 0, "", 0},
      // On the grid's western and southern edges (the edges of its first
      // nodes): inside.
      {"on the western and southern edges",
       [](int p) { return p % 2 == 0 ? std::make_pair(-9.6, lat_of(p)) : std::make_pair(lon_of(p), 42.7); }, 0, "", 0},
      {"2.4 degrees west of the grid", [](int p) { return std::make_pair(lon_of(p) - 2.4, lat_of(p)); }, 2,
       "orvel: error: Particle_positions_restart.txt:2: particle 1 of spill 1 at longitude -11.762, latitude 42.969 "
       "lies outside the model grid " + extent +
           ", as do 200 of the 200 particles of the file: check the positions (degrees, west and south negative)\n",
       0},
      {"latitude and longitude swapped", [](int p) { return std::make_pair(lat_of(p), lon_of(p)); }, 2,
       "orvel: error: Particle_positions_restart.txt:2: particle 1 of spill 1 at longitude 42.969, latitude -9.362 "
       "lies outside the model grid " + extent +
           ", as do 200 of the 200 particles of the file: longitude and latitude seem swapped; each record gives the "
           "longitude first\n",
       0},
      {"longitudes from 0 to 360", [](int p) { return std::make_pair(lon_of(p) + 360.0, lat_of(p)); }, 2,
       "orvel: error: Particle_positions_restart.txt:2: particle 1 of spill 1 at longitude 350.638, latitude 42.969 "
       "lies outside the model grid " + extent +
           ", as do 200 of the 200 particles of the file: the longitude is given from 0 to 360 degrees east; give "
           "one west of Greenwich as negative\n",
       0},
      // The eastern edge lies a hair inside -8.7 as the model sums the
      // spacings: a position given there is outside, said as such.
      {"on the eastern edge", [](int p) { return std::make_pair(-8.7, lat_of(p)); }, 2,
       "orvel: error: Particle_positions_restart.txt:2: particle 1 of spill 1 at longitude -8.7, latitude 42.969 "
       "lies outside the model grid " + extent +
           ", as do 200 of the 200 particles of the file: it lies on the grid's edge, which the sums of its spacings "
           "put a hair inside; give positions inside the grid\n",
       0},
      {"3 strays", stray(3), 0,
       "orvel: warning: Particle_positions_restart.txt:7: 3 of the 200 particles of the restart file lie outside the "
       "model grid " + extent +
           ", the first particle 6 of spill 1 at longitude -11.761, latitude 42.969: they are lost (state -2) from "
           "the start\n",
       3},
      {"20 strays, a tenth", stray(20), 0,
       "orvel: warning: Particle_positions_restart.txt:7: 20 of the 200 particles of the restart file lie outside "
       "the model grid " + extent +
           ", the first particle 6 of spill 1 at longitude -11.761, latitude 42.969: they are lost (state -2) from "
           "the start\n",
       20},
      {"21 strays", stray(21), 2,
       "orvel: error: Particle_positions_restart.txt:7: particle 6 of spill 1 at longitude -11.761, latitude 42.969 "
       "lies outside the model grid " + extent +
           ", as do 21 of the 200 particles of the file: check the positions (degrees, west and south negative)\n",
       0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    temp_dir dir;
    restart_run(6, restart_file(r.place));
    const std::vector<std::string> before = dir.files();
    const auto run = run_orvel(fs::current_path(), "GALI");
    EXPECT_EQ(run.status, r.status) << run.err;
    EXPECT_EQ(run.err, r.says);
    if (r.status != 0) {
      EXPECT_EQ(dir.files(), before);  // refused before anything is written
      continue;
    }
    // The lost particles are the strays, where the file put them, from the
    // first output on; every other one starts afloat where it was written.
    int lost = 0;
    const auto start = read_particles("GALI_particles_000000.txt");
    ASSERT_EQ(start.size(), 200u);
    for (int p = 0; p < 200; ++p) {
      const auto& row = start[static_cast<std::size_t>(p)];
      const auto [x, y] = r.place(p);
      EXPECT_NEAR(row.lon, x, 1e-7) << p;
      EXPECT_NEAR(row.lat, y, 1e-7) << p;
      const bool outside = x < -9.6;
      EXPECT_EQ(row.state, outside ? -2 : 1) << p;
      lost += row.state == -2;
    }
    EXPECT_EQ(lost, r.lost);
    const auto end = read_particles("GALI_particles_000360.txt");
    ASSERT_EQ(end.size(), 200u);
    for (int p = 0; p < 200; ++p) {
      if (r.place(p).first < -9.6) {
        EXPECT_EQ(end[static_cast<std::size_t>(p)].state, -2) << p;
      }
    }
  }
}

TEST(RestartPositions, AParticleFileGivenAsTheRestartIsRefusedAsSuch) {
  // Both layouts of a particle file (the seven columns under "time (h)",
  // and the five under "VERTIDO" of a run without a model grid), and seven
  // values a line under any heading.
  const std::string says =
      ": a particle file? The restart takes 5 values a line: any value (not read), longitude, latitude, depth (m) "
      "and state code; docs/input-files.md (continuing a run) turns a particle file into a restart file\n";
  struct row {
    const char* what;
    std::string heading;
    std::string line;
    std::string error;
  };
  const row rows[] = {
      {"a particle file", "time (h),  spill_id (-),  subspill_id (-),  longitude (\xBA),   latitude (\xBA),  depth (m),"
                          "  status_index (-)",
       "    0.00,             1,                1,   -9.3600000,    42.9700000,     0.0000,                1",
       "orvel: error: Particle_positions_restart.txt:2: 7 values a line under the heading of a particle file" + says},
      {"seven values under another heading", "positions", "0 1 1 -9.36 42.97 0.0 1",
       "orvel: error: Particle_positions_restart.txt:2: 7 values a line" + says},
      {"the layout without a model grid", "VERTIDO, LONGITUD,     LATITUD,    INDICE,   DIAMETRO PARTICULA",
       "      1,  -9.3600,   42.970000,         1,           0.00000000",
       "orvel: error: Particle_positions_restart.txt:2: 5 values a line under the heading of a particle file" + says},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    temp_dir dir;
    restart_run(6, r.heading + "\n" + lines(200, r.line));
    const auto run = run_orvel(fs::current_path(), "GALI");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, r.error);
  }
  // Beside them, a restart file with a sixth column (read as five values a
  // line, the rest of each line ignored) runs.
  temp_dir dir;
  restart_run(6, "positions\n" + lines(200, "0 -9.36 42.97 0.0 1 7"));
  const auto run = run_orvel(fs::current_path(), "GALI");
  EXPECT_EQ(run.status, 0) << run.err;
}

TEST(RestartPositions, ARunThatWouldNotReadTheRestartFileRefusesIt) {
  // Only a 2-D floating object starts from the restart file: oil (2-D and
  // 3-D) and a 3-D floating object would place their particles over the
  // release and never read it.  Refused at record 9 of the run-control
  // file (its line), whether the file is there or not.
  struct row {
    const char* what;
    const char* example;
    const char* key;
    bool three_d;
    const char* line;
  };
  const row rows[] = {
      {"oil in 2-D", "costa_da_morte_oil", "MORT", false, "21"},
      {"oil in 3-D", "costa_da_morte_oil", "MORT", true, "21"},
      {"a floating object in 3-D", "costa_da_morte", "GALI", true, "20"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    temp_dir dir;
    copy_example(r.example);
    const std::string key = r.key;
    set_record(key + ".run", "* 9 ", {"200 1"});
    if (r.three_d) set_record(key + ".run", "* 2 ", {"2"});
    write_file("Particle_positions_restart.txt", "positions\n" + lines(200, "0 -9.36 42.97 0.0 1"));
    const std::vector<std::string> before = dir.files();
    const auto run = run_orvel(fs::current_path(), key);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("orvel: error: " + key + ".run:" + r.line + ": particle_inipositions__y_n = 1: only a "
                            "two-dimensional run of a floating object (obj__floating_fuel_hns = 1 and sim__2d_3d = 1) "
                            "starts its particles from the restart file; this run places them over the release of its "
                            "spill lines and would not read it: give 0 here",
                            0),
              0u)
        << run.err;
    EXPECT_EQ(dir.files(), before);
  }
}

TEST(RestartPositions, TwoLegsOfTwelveHoursGiveTheRunOfTwentyFour) {
  // The example without its random walk, 24 h in one run; then its
  // particle file of hour 12 turned into a restart file as the docs say,
  // and a second leg of 12 h whose forcing starts at hour 12 (the wind and
  // wave series every 3 h lose 4 records, the current list every 6 h 2).
  // Every particle of the second leg's hour 12 is the one run's hour 24,
  // to the 7 decimals of the particle files (a hair more for the rounding
  // of the restart positions), in the same state.
  temp_dir dir;
  const fs::path one = dir.path() / "one";
  const fs::path two = dir.path() / "two";
  fs::create_directories(one);
  fs::create_directories(two);
  fs::current_path(one);
  copy_example("costa_da_morte");
  set_record("GALI.cfg", "* 21 ", {"24"});
  set_record("GALI.cfg", "* 39 ", {"1.0 0.02 0.0 0.0 0 2.0 0.0 0.0"});
  run_ok("GALI");
  const auto whole = read_particles("GALI_particles_001440.txt");
  const std::string at_12 = read_file("GALI_particles_000720.txt");

  fs::current_path(two);
  copy_example("costa_da_morte");
  set_record("GALI.cfg", "* 21 ", {"12"});
  set_record("GALI.cfg", "* 39 ", {"1.0 0.02 0.0 0.0 0 2.0 0.0 0.0"});
  set_record("GALI.run", "* 9 ", {"200 1"});
  // The restart file, as the awk line of the docs writes it.
  std::string restart = "positions at 12 h\n";
  for (const auto& r : result_rows("../one/GALI_particles_000720.txt")) {
    char line[160];
    std::snprintf(line, sizeof line, "0 %.7f %.7f %.4f %d\n", r[3], r[4], r[5], static_cast<int>(r[6]));
    restart += line;
  }
  ASSERT_FALSE(at_12.empty());
  write_file("Particle_positions_restart.txt", restart);
  for (const char* series : {"lstwinds.pre", "lstwaves.pre"}) {
    auto all = split_lines(read_file(series));
    write_file(series, join_lines(std::vector<std::string>(all.begin() + 4, all.end())));
  }
  set_record("GALI.cfg", "* 36 ", {"3 9"});
  set_record("GALI.cfg", "* 31 ", {"3 9"});
  auto currents = split_lines(read_file("lstcurr_UVW.pre"));
  write_file("lstcurr_UVW.pre", join_lines(std::vector<std::string>(currents.begin() + 2, currents.end())));
  set_record("GALI.cfg", "* 25 ", {"6 5 0"});
  run_ok("GALI");
  const auto legs = read_particles("GALI_particles_000720.txt");
  ASSERT_EQ(legs.size(), whole.size());
  ASSERT_EQ(legs.size(), 200u);
  for (std::size_t p = 0; p < legs.size(); ++p) {
    EXPECT_NEAR(legs[p].lon, whole[p].lon, 2e-7) << p;
    EXPECT_NEAR(legs[p].lat, whole[p].lat, 2e-7) << p;
    EXPECT_EQ(legs[p].state, whole[p].state) << p;
  }
  // The second leg moves its particles.
  const auto start = read_particles("GALI_particles_000000.txt");
  double far = 0.0;
  for (std::size_t p = 0; p < legs.size(); ++p) far = std::fmax(far, std::fabs(legs[p].lat - start[p].lat));
  EXPECT_GT(far, 0.01);
}

}  // namespace
}  // namespace orvel
