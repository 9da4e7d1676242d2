// Current node lists with the wet/dry column: a mask wet everywhere moves
// nothing against the same lists without it, from a spill's first step on,
// and a spill on a tidal flat drifts with the current once covered as the
// same spill released then.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

// The uniform-series current block of the scenarios' control files, with
// `records` hourly records.
std::string series_block(int records) {
  return "2 0 0 0 0 0\n1\n1 1\n1 " + std::to_string(records) + " 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
}

// In place of the uniform series of `series_records` records: a steady
// current of v m/s northward on the scenarios' 21 x 21 grid of 0.1 degrees
// (from 10 W, 42 N) as U and V node lists, `records` hourly records; with
// the wet/dry column when `masked`, its cells west of 9 W dry in the first
// `dry_records`.
void node_list_currents(const std::string& cfg, int series_records, int records, double v, bool masked,
                        int dry_records) {
  const std::string grid = "-10.0 42.0 0.1 0.1 21 21\n";
  replace_text(cfg, series_block(series_records),
               std::string(masked ? "1 1 1 1 0 0" : "1 1 0 0 0 0") + "\n1\n1 1\n1 " + std::to_string(records) +
                   " 0\n441 441 0\n" + grid + grid);
  for (const bool dry : {true, false}) {
    std::string u, vs;
    for (int i = 0; i < 21; ++i) {
      for (int j = 0; j < 21; ++j) {
        char at[64];
        std::snprintf(at, sizeof at, "%.1f %.1f ", -10.0 + 0.1 * i, 42.0 + 0.1 * j);
        u += std::string(at) + "0.0" + (masked ? (dry && i < 10 ? " 0" : " 1") : "") + "\n";
        char vn[32];
        std::snprintf(vn, sizeof vn, "%.3f\n", v);
        vs += std::string(at) + vn;
      }
    }
    write_file(dry ? "u_dry.txt" : "u.txt", u);
    write_file(dry ? "v_dry.txt" : "v.txt", vs);
  }
  write_file("U_lstcurr.pre", lines(dry_records, "u_dry.txt") + lines(records - dry_records, "u.txt"));
  write_file("V_lstcurr.pre", lines(dry_records, "v_dry.txt") + lines(records - dry_records, "v.txt"));
}

enum class engine { object_2d, oil_2d, oil_3d, chemical_2d };

struct grid_case {
  const char* what;
  engine e;
  bool runge_kutta;
  double start_h;      // the (first) spill's release
  bool blended = false;  // currents blended in time between records
  bool mask_mode = false;  // the oil or the chemical finds land by the mask alone (land-search mode 1)
  bool river = false;      // the floating object in a river of 100 m, its walk on
  bool sinks = false;      // the chemical denser than the water (1595 kg/m3): on the floor, it dissolves there
};

const char* key_of(engine e) {
  return e == engine::object_2d ? "DRFT" : e == engine::chemical_2d ? "AUH2" : "WTHR";
}

// The case's scenario in the working directory: 6 h, 600 s steps, currents
// of 0.5 m/s southward from node lists (with the wet/dry column when
// `masked`).  The floating object finds land by the mask (land-search mode
// 1), the oil and the chemical by the mask and the coastline (mode 2).
void write_case(const grid_case& c, bool masked, int dry_records = 0) {
  const std::string key = key_of(c.e);
  const std::string cfg = key + ".cfg", run = key + ".run";
  int series_records = 25;
  if (c.e == engine::object_2d) {
    copy_scenario("drift");
    series_records = 6;
  } else if (c.e == engine::chemical_2d) {
    copy_scenario("audit_hns2d");
    replace_text(cfg, "\n24\n", "\n6\n");
    replace_text(run, "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
  } else {
    copy_scenario("weathering");
    replace_text(cfg, "\n24\n", "\n6\n");
    if (c.e == engine::oil_3d) {
      replace_text(run, "forward\n1\n1\n", "forward\n1\n2\n");
      write_file("currents_layerDepths.pre", "layer depth (m)\n1 0.0\n");
    }
  }
  if (c.mask_mode) replace_text(run, "coastline\n1\n2\n", "coastline\n1\n1\n");
  if (c.river) {
    // A river (surface slope 1e-4) of the grid's 100 m, 400 particles:
    // the walk's scale is the water's depth, whatever gives the land.
    replace_text(run, "forward\n1\n", "forward\n2\n");
    replace_text(run, "\n10 0\n", "\n400 0\n");
    replace_text(cfg, "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n", "\n1.0 0.0 0.0 0.0 1 0.0 0.0 1.0e-4\n");
  }
  const std::string start = c.start_h == 0.0 ? "0.0" : std::to_string(c.start_h);
  const std::string from = c.e == engine::chemical_2d ? "1 0.0 10000.0 " : c.e == engine::object_2d ? "1 0.0 1000.0 "
                                                                                                     : "1 0.0 1000000.0 ";
  replace_text(cfg, from, "1 " + start + from.substr(5));
  if (c.e == engine::chemical_2d) {
    // The first spill well off the coast, as the second.
    replace_text(cfg, " -8.8 43.0 ", " -9.3 43.0 ");
    if (c.sinks) {
      replace_text(cfg, " -9.3 43.0 0.0 1000.0 1000.0 0.01 0.0001 0.0 0 876.0 ",
                   " -9.3 43.0 0.0 1000.0 1000.0 0.01 0.0001 0.0 0 1595.0 ");
    }
  }
  replace_text(run, c.e == engine::chemical_2d ? "\n0 0 0\n2\n" : "\n0 0 0\n1\n",
               std::string(c.blended ? "\n0 0 1\n" : "\n0 0 0\n") + (c.runge_kutta ? "2\n" : "1\n"));
  node_list_currents(cfg, series_records, 8, -0.5, masked, dry_records);
}

// The result files of a run of the case: name and content.
std::vector<std::pair<std::string, std::string>> results(const grid_case& c, bool masked, int& status,
                                                         std::string& err) {
  temp_dir dir;
  write_case(c, masked);
  const auto r = run_orvel(dir.path(), key_of(c.e));
  status = r.status;
  err = r.err;
  std::vector<std::pair<std::string, std::string>> out;
  const std::string key = key_of(c.e);
  for (const auto& name : dir.files()) {
    if (name.rfind(key + "_", 0) == 0 && name.find("particles") != std::string::npos) out.emplace_back(name, read_file(name));
    if (name.rfind(key + "_", 0) == 0 && name.find("properties") != std::string::npos) out.emplace_back(name, read_file(name));
  }
  return out;
}

// A wet/dry column that is 1 at every node gives the run without it, file
// for file and byte for byte: the current reaches every particle from the
// first step after its release (at the start or within a step), in Euler
// and Runge-Kutta steps, in each engine.
TEST(WetDryGrid, AMaskWetEverywhereGivesTheRunWithoutIt) {
  const grid_case cases[] = {
      {"floating object, Euler, at 0 h", engine::object_2d, false, 0.0},
      {"floating object, Runge-Kutta, at 0.25 h (within a step)", engine::object_2d, true, 0.25},
      {"floating object, Euler, blended in time, at 0.25 h", engine::object_2d, false, 0.25, true},
      {"oil 2-D, Euler, at 0 h", engine::oil_2d, false, 0.0},
      {"oil 2-D, Runge-Kutta, at 1.25 h", engine::oil_2d, true, 1.25},
      {"oil 3-D, Euler, at 0 h", engine::oil_3d, false, 0.0},
      {"oil 3-D, Euler, blended in time, at 0.25 h", engine::oil_3d, false, 0.25, true},
      {"oil 2-D, land by the mask, Runge-Kutta, at 0 h", engine::oil_2d, true, 0.0, false, true},
      {"oil 3-D, land by the mask, Euler, blended in time, at 0.25 h", engine::oil_3d, false, 0.25, true, true},
      {"chemical 2-D (a second spill at 2 h), Runge-Kutta, at 0 h", engine::chemical_2d, true, 0.0},
      // Land by the mask alone: the mask's grid gives the land, the model
      // grid the water's depth, which the chemical mixes through (what
      // dissolves on the floor volatilises from the share of the column in
      // the surface layer) and rests on, and the river walk scales with.
      {"chemical 2-D, land by the mask, Runge-Kutta, at 0 h", engine::chemical_2d, true, 0.0, false, true},
      {"chemical 2-D, land by the mask, Euler, blended in time, at 0.25 h", engine::chemical_2d, false, 0.25, true,
       true},
      {"chemical 2-D that sinks, land by the mask, Runge-Kutta, at 0 h", engine::chemical_2d, true, 0.0, false, true,
       false, true},
      {"chemical 2-D that sinks, land by the mask and the coastline, Euler, at 0 h", engine::chemical_2d, false, 0.0,
       false, false, false, true},
      {"floating object in a river, Euler, at 0 h", engine::object_2d, false, 0.0, false, false, true},
      {"floating object in a river, Runge-Kutta, at 0.25 h", engine::object_2d, true, 0.25, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    int s_masked = -1, s_plain = -1;
    std::string e_masked, e_plain;
    const auto masked = results(c, true, s_masked, e_masked);
    const auto plain = results(c, false, s_plain, e_plain);
    ASSERT_EQ(s_masked, 0) << e_masked;
    ASSERT_EQ(s_plain, 0) << e_plain;
    ASSERT_EQ(masked.size(), plain.size());
    ASSERT_GE(masked.size(), 7u);  // particle files hourly and the property file
    for (std::size_t f = 0; f < masked.size(); ++f) {
      EXPECT_EQ(masked[f].first, plain[f].first);
      EXPECT_TRUE(masked[f].second == plain[f].second) << masked[f].first << " differs";
    }
  }
}

// The drift of the first hour by hand: a floating object carried by the
// current alone (no wind drag, no diffusion) moves 0.5 m/s x 3600 s south
// in its first six steps, the first included, mask or none.
TEST(WetDryGrid, TheFirstHourDriftIsTheCurrentTimesTheTime) {
  const double hand = -0.5 * 3600.0 / metres_per_degree;  // degrees of latitude
  for (const bool masked : {true, false}) {
    for (const bool runge_kutta : {false, true}) {
      SCOPED_TRACE(std::string(masked ? "masked" : "no mask") + (runge_kutta ? ", Runge-Kutta" : ", Euler"));
      temp_dir dir;
      write_case({"", engine::object_2d, runge_kutta, 0.0}, masked);
      const auto r = run_orvel(dir.path(), "DRFT");
      ASSERT_EQ(r.status, 0) << r.err;
      const auto at0 = read_particles("DRFT_particles_000000.txt");
      const auto at1 = read_particles("DRFT_particles_000060.txt");
      ASSERT_EQ(at0.size(), 10u);
      ASSERT_EQ(at1.size(), at0.size());
      for (std::size_t p = 0; p < at0.size(); ++p) {
        EXPECT_NEAR(at1[p].lat - at0[p].lat, hand, 2e-7) << "particle " << p + 1;
        EXPECT_NEAR(at1[p].lon, at0[p].lon, 2e-7) << "particle " << p + 1;
        EXPECT_EQ(at1[p].state, 1) << "particle " << p + 1;
      }
    }
  }
}

// A spill released on a tidal flat (its cells dry in the first record)
// waits, then drifts with the current as the same spill released at 1 h,
// when the flat is covered, on the grid wet everywhere: its particles are
// the same from the first output after it floats.
TEST(WetDryGrid, ASpillOnAFlatDriftsOnceCoveredAsOneReleasedThen) {
  const grid_case cases[] = {
      {"floating object, Euler", engine::object_2d, false, 0.0},
      {"floating object, Runge-Kutta", engine::object_2d, true, 0.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<particle_row>> flat, then;
    for (const bool on_flat : {true, false}) {
      temp_dir dir;
      grid_case g = c;
      g.start_h = on_flat ? 0.0 : 1.0;
      write_case(g, true, on_flat ? 1 : 0);
      replace_text("DRFT.cfg", " -9.0 43.0 ", " -9.3 43.0 ");
      const auto r = run_orvel(dir.path(), "DRFT");
      ASSERT_EQ(r.status, 0) << r.err;
      for (int h = 0; h <= 6; ++h) {
        char name[40];
        std::snprintf(name, sizeof name, "DRFT_particles_%06d.txt", h * 60);
        (on_flat ? flat : then).push_back(read_particles(name));
      }
    }
    // On the flat for the first hour, in state 3 where it was released.
    ASSERT_EQ(flat[1].size(), 10u);
    for (std::size_t p = 0; p < flat[1].size(); ++p) {
      EXPECT_EQ(flat[1][p].state, 3);
      EXPECT_EQ(flat[1][p].lat, flat[0][p].lat);
    }
    for (int h = 2; h <= 6; ++h) {
      ASSERT_EQ(flat[h].size(), then[h].size()) << h << " h";
      for (std::size_t p = 0; p < flat[h].size(); ++p) {
        EXPECT_EQ(flat[h][p].lon, then[h][p].lon) << "particle " << p + 1 << " at " << h << " h";
        EXPECT_EQ(flat[h][p].lat, then[h][p].lat) << "particle " << p + 1 << " at " << h << " h";
        EXPECT_EQ(flat[h][p].state, then[h][p].state) << "particle " << p + 1 << " at " << h << " h";
      }
    }
    // And it drifted: an hour of current from 1 h to 2 h.
    ASSERT_EQ(flat[2].size(), 10u);
    EXPECT_NEAR(flat[2][0].lat - flat[1][0].lat, -0.5 * 3600.0 / metres_per_degree, 2e-7);
  }
}

// The river walk over the wet/dry grid by hand: the depth that scales it is
// the model grid's 100 m, read for the water alone where the mask gives the
// land.  h u* = 100 sqrt(9.81 x 100 x 1e-4) = 31.32 m2/s; across the current
// (east-west) the walk mixes at 0.6 h u* = 18.79 m2/s, along it at 5.93 h u*
// = 185.7 m2/s, so that the variances grow by 2 D t in 6 h: 0.812 and 8.02
// km2 (400 particles: within 15 %).
TEST(WetDryGrid, TheRiverWalkOverAMaskTakesTheWatersDepth) {
  const double hu = 100.0 * std::sqrt(9.81 * 100.0 * 1e-4);
  const double t = 6.0 * 3600.0;
  temp_dir dir;
  grid_case c{"", engine::object_2d, false, 0.0};
  c.river = true;
  write_case(c, true);
  const auto r = run_orvel(dir.path(), "DRFT");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto at0 = read_particles("DRFT_particles_000000.txt");
  const auto at6 = read_particles("DRFT_particles_000360.txt");
  ASSERT_EQ(at0.size(), 400u);
  ASSERT_EQ(at6.size(), at0.size());
  auto variance = [](const std::vector<particle_row>& rows, bool north) {
    double s = 0.0, ss = 0.0;
    for (const auto& p : rows) {
      const double v = north ? p.lat * metres_per_degree : p.lon * metres_per_degree_lon(43.0);
      s += v;
      ss += v * v;
    }
    const auto n = static_cast<double>(rows.size());
    return (ss - s * s / n) / (n - 1.0);
  };
  const double across = variance(at6, false) - variance(at0, false);
  const double along = variance(at6, true) - variance(at0, true);
  EXPECT_NEAR(across / (2.0 * 0.6 * hu * t), 1.0, 0.15) << across << " m2";
  EXPECT_NEAR(along / (2.0 * 5.93 * hu * t), 1.0, 0.15) << along << " m2";
}

// Without the model grid file the land and the domain still come from the
// mask, and the start-up says what goes without the water's depths.
TEST(WetDryGrid, AMaskRunWithoutTheModelGridFileWarnsOfTheDepths) {
  struct missing_case {
    const char* what;
    grid_case c;
    const char* said;
  };
  grid_case river{"", engine::object_2d, false, 0.0};
  river.river = true;
  const missing_case cases[] = {
      {"chemical 2-D", {"", engine::chemical_2d, false, 0.0, false, true}, "a chemical mixes and rests"},
      {"floating object in a river", river, "the river walk does not spread the particles"},
  };
  for (const auto& m : cases) {
    SCOPED_TRACE(m.what);
    temp_dir dir;
    write_case(m.c, true);
    std::remove("grid.dat");
    const auto r = run_orvel(dir.path(), key_of(m.c.e));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("the model grid file grid.dat is not found"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(m.said), std::string::npos) << r.err;
  }
  // At sea the floating object reads no depth: nothing to warn of.
  temp_dir dir;
  write_case({"", engine::object_2d, false, 0.0}, true);
  std::remove("grid.dat");
  const auto r = run_orvel(dir.path(), "DRFT");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.find("grid.dat"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace orvel
