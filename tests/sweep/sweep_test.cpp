// The sweep of generated cases: its draws are the same everywhere for a
// seed, cover the input space, replay from their one-line form; the bounds
// table is read from docs/physics.md; and a fixed seed's cases hold every
// relation and hand law (the test command's share of the sweep; scripts/sweep
// runs any budget and seed).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/test_support.hpp"
#include "tests/sweep/sweep.hpp"
#include "tests/sweep/sweep_winds.hpp"

namespace orvel {
namespace {

using namespace sweep;
namespace fs = std::filesystem;

// The cases that earlier runs found are drawn as they were found
// (draw(seed, case, false)): the varying currents and the cells' shape
// drawn since change a case that has them.

TEST(SweepDraws, SplitMixAndXoshiroGiveTheirPublishedSequences) {
  // splitmix64 from a state of 0 (Vigna's reference code).
  uint64_t state = 0;
  EXPECT_EQ(splitmix64(state), 0xe220a8397b1dcdafULL);
  EXPECT_EQ(splitmix64(state), 0x6e789e6aa1b965f4ULL);
  EXPECT_EQ(splitmix64(state), 0x06c45d188009454fULL);
  // xoshiro256** from the state {1, 2, 3, 4} (Blackman and Vigna's
  // reference code, worked by hand for the first three).
  rng x = rng::from_state(1, 2, 3, 4);
  EXPECT_EQ(x.next(), 11520u);
  EXPECT_EQ(x.next(), 0u);
  EXPECT_EQ(x.next(), 1509978240u);
  // The same seed, the same draws; unit() in [0, 1), below(n) in [0, n).
  rng a(42), b(42), c(43);
  bool differ = false;
  for (int i = 0; i < 1000; ++i) {
    const uint64_t x = a.next();
    EXPECT_EQ(x, b.next());
    differ = differ || x != c.next();
  }
  EXPECT_TRUE(differ);
  rng r(7);
  double mean = 0.0;
  std::set<int> seen;
  for (int i = 0; i < 20000; ++i) {
    const double u = r.unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
    mean += u / 20000.0;
    const int k = r.below(13);
    ASSERT_GE(k, 0);
    ASSERT_LT(k, 13);
    seen.insert(k);
    const double l = r.log_uniform(1e-3, 1e6);
    ASSERT_GE(l, 1e-3 * (1 - 1e-12));
    ASSERT_LE(l, 1e6 * (1 + 1e-12));
  }
  EXPECT_NEAR(mean, 0.5, 0.01);  // 4 standard errors of 20,000 uniform draws
  EXPECT_EQ(seen.size(), 13u);
}

TEST(SweepDraws, ACaseIsTheSameForItsSeedAndReplaysFromItsText) {
  for (int k = 0; k < 50; ++k) {
    const scenario s = draw(20261212, k);
    EXPECT_EQ(s.text(), draw(20261212, k).text());
    EXPECT_NE(s.text(), draw(20261213, k).text());
    EXPECT_EQ(scenario::parse(s.text()).text(), s.text()) << k;
  }
  EXPECT_THROW(scenario::parse("particles=4;nonsense=1"), std::runtime_error);
  EXPECT_THROW(scenario::parse("particles"), std::runtime_error);
}

// A binary that stops every run fails every case, whatever family the
// sweep is asked for: before, a run of one family (`--only flat`) dropped
// the case's own failure with the checks not asked for, and a build that
// stopped every chemical run with an internal error held every case.
TEST(SweepDraws, ACaseWhoseOwnRunFailsFailsWhateverChecksAreAsked) {
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  struct broken {
    const char* script;
    const char* check;
  };
  const broken binaries[] = {
      {"#!/bin/sh\necho 'orvel: internal error: a fault of the model' >&2\nexit 70\n", "run.status"},
      {"#!/bin/sh\necho 'orvel: error: SWEP.cfg:3: not a number' >&2\nexit 2\n", "run.refused"},
  };
  for (const auto& bin : binaries) {
    const fs::path binary = work.path() / "broken_orvel";
    {
      std::ofstream out(binary);
      out << bin.script;
    }
    fs::permissions(binary, fs::perms::owner_all);
    for (const std::vector<std::string>& only : {std::vector<std::string>{}, {"flat"}, {"edge", "step"}}) {
      const sweep_options o{binary, work.path(), false, only};
      const case_result r = run_case(draw(20261212, 3, false), b, o);
      const bool found = std::any_of(r.findings.begin(), r.findings.end(),
                                     [&](const finding& f) { return f.check == bin.check; });
      EXPECT_TRUE(found) << bin.check << " with " << only.size() << " checks asked";
    }
  }
}

// Every corner of the input space the model accepts is drawn within a
// few hundred cases of any seed.
TEST(SweepDraws, TheCasesCoverTheInputSpace) {
  std::map<std::string, int> seen;
  for (int k = 0; k < 600; ++k) {
    const scenario s = draw(99, k);
    const char* objects[] = {"", "object", "oil", "chemical"};
    seen[std::string(objects[s.object]) + (s.dims == 1 ? " 2-D" : " 3-D")]++;
    seen[std::string("where ") + std::to_string(static_cast<int>(s.where))]++;
    if (s.river) seen["river"]++;
    if (s.pulses) seen["pulses"]++;
    if (s.start_h > 0.0) seen["late start"]++;
    if (s.runge_kutta) seen["runge-kutta"]++;
    if (s.step == 10) seen["step 10"]++;
    if (s.step == 3600) seen["step 3600"]++;
    if (s.coast && s.land == 0.0) seen["land of depth 0"]++;
    if (s.coast && s.land < 0.0) seen["land below 0"]++;
    if (s.coast && s.coastline) seen["coastline file"]++;
    if (s.coast && s.on_land) seen["released on land"]++;
    if (s.coast && s.strip) seen["a strip of land"]++;
    if (s.waves == 0.0) seen["waves 0"]++;
    if (s.waves == 0.01) seen["waves a hair"]++;
    if (s.waves > 1.0) seen["waves given"]++;
    if (s.wind == 0.0) seen["wind 0"]++;
    if (s.wind > 20.0) seen["wind over 20"]++;
    if (s.current > 0.8) seen["current over 0.8"]++;
    if (s.walk) seen["random walk"]++;
    if (s.kz == 0.0) seen["Kz 0"]++;
    if (s.dx != s.dy) seen["cells not square"]++;
    if (s.files & 1) seen[s.file_layout ? "wind grid files" : "wind node lists"]++;
    if (s.files & 2) seen["wave node lists"]++;
    if ((s.files & 4) && s.dims == 1) seen["current node lists"]++;
    if ((s.files & 1) && s.wind_shear_east != 0.0) seen["varying wind from files"]++;
    if (s.object == 2 && s.what.source != "drawn") seen["real oil"]++;
    if (s.object == 2 && s.what.source == "drawn") seen["drawn oil"]++;
    if (s.object == 3 && s.what.source != "drawn") seen["real chemical"]++;
    // A gas (class 1): over an atmosphere of vapour pressure, up to 100 g/L.
    if (s.object == 3 && s.what.vapour > 101.3 && s.what.solubility <= 1e5) {
      seen[s.dims == 1 ? "class-1 gas 2-D" : "class-1 gas 3-D"]++;
    }
    if (s.object == 3 && s.what.source == "drawn") {
      seen["drawn chemical"]++;
      if (s.what.density > 1025.0) seen["denser than water"]++;
      if (s.what.vapour > 100.0) seen["liquefied gas"]++;
      if (s.what.solubility < 1e-2) seen["solubility under 0.01 mg/L"]++;
      if (s.what.solubility > 1e5) seen["solubility over 1e5 mg/L"]++;
      if (s.what.cst > 1000.0) seen["viscosity over 1000 cSt"]++;
    }
  }
  for (const char* want :
       {"object 2-D", "object 3-D", "oil 2-D", "oil 3-D", "chemical 2-D", "chemical 3-D", "where 0", "where 1",
        "where 2", "where 3", "river", "pulses", "late start", "runge-kutta", "step 10", "step 3600",
        "land of depth 0", "land below 0", "coastline file", "released on land", "a strip of land", "waves 0", "waves a hair", "waves given", "wind 0",
        "wind over 20", "current over 0.8", "random walk", "Kz 0", "cells not square", "wind grid files",
        "wind node lists", "wave node lists", "current node lists", "varying wind from files", "real oil", "drawn oil",
        "real chemical", "drawn chemical", "denser than water", "liquefied gas", "solubility under 0.01 mg/L",
        "solubility over 1e5 mg/L", "viscosity over 1000 cSt", "class-1 gas 2-D", "class-1 gas 3-D"}) {
    EXPECT_GE(seen[want], 3) << want;
  }
}

TEST(SweepDraws, TheScenarioFilesHoldTheCase) {
  testing::temp_dir dir;
  scenario s = draw(5, 3);
  s.object = 3;
  s.what = chemicals()[1];
  s.pulses = false;
  s.coast = true;
  s.coastline = true;
  s.coast_lon = -9.0 + 2 * s.dx;
  s.land = -5.0;
  write_scenario(s, dir.path());
  // The spill line: 28 values, the mass and the density as drawn.
  const std::string cfg = testing::read_file(dir.path() / "SWEP.cfg");
  std::istringstream in(cfg);
  std::string line;
  bool found = false;
  while (std::getline(in, line)) {
    if (line.rfind("1 ", 0) != 0) continue;
    std::istringstream v(line);
    std::vector<double> items;
    double x;
    while (v >> x) items.push_back(x);
    if (items.size() != 28) continue;
    found = true;
    EXPECT_NEAR(items[2], s.mass, 1e-3);
    EXPECT_NEAR(items[12], 861.0, 1e-9);
    EXPECT_NEAR(items[10], s.mass / 861.0, 1e-5);
  }
  EXPECT_TRUE(found) << cfg;
  // Land from the coast's node eastward, at its depth; a coastline along it.
  const std::string grid = testing::read_file(dir.path() / "grid.dat");
  std::istringstream g(grid);
  std::getline(g, line);
  std::istringstream row(line);
  std::vector<double> depths;
  double d;
  while (row >> d) depths.push_back(d);
  ASSERT_EQ(depths.size(), 21u);
  EXPECT_NEAR(depths[11], s.sea_depth, 1e-3);
  EXPECT_EQ(depths[12], -5.0);
  EXPECT_EQ(depths[20], -5.0);
  EXPECT_NE(testing::read_file(dir.path() / "costa.dat").find(std::to_string(s.coast_lon).substr(0, 6)),
            std::string::npos);
}

TEST(SweepBounds, TheTableIsReadFromItsSectionAndAMissingKeyIsNamed) {
  const std::string md =
      "# Physics\n\n## Other\n\n| Key | Bound | Unit | What |\n|---|---|---|---|\n| `step.oil2d` | 9 | points | not "
      "this section |\n\n## Bounds\n\n| Key | Bound | Unit | What it bounds |\n|---|---|---|---|\n"
      "| `step.oil2d` | 0.1 | points | oil |\n| `frame.position` | 0.5 | m | frame |\n";
  const bounds b = bounds::parse(md);
  EXPECT_EQ(b.at("step.oil2d"), 0.1);
  EXPECT_EQ(b.at("frame.position"), 0.5);
  EXPECT_EQ(b.values().size(), 2u);
  try {
    b.at("engines.share");
    ADD_FAILURE() << "no throw";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("`engines.share`"), std::string::npos) << e.what();
  }
  EXPECT_THROW(bounds::parse("## Bounds\n| `a.b` | lots | m | x |\n"), std::runtime_error);
  EXPECT_THROW(bounds::parse("## Bounds\n| `a.b` | 1 | m | x |\n| `a.b` | 2 | m | x |\n"), std::runtime_error);
}

TEST(SweepBounds, ThePhysicsDocStatesEveryBoundTheSweepReads) {
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  for (const auto& k : required_bounds()) {
    EXPECT_TRUE(b.has(k)) << k;
    if (b.has(k)) {
      EXPECT_GT(b.at(k), 0.0) << k;
    }
  }
}

// Cases of the fixed seed that show faults still open on this branch
// (tests/sweep/open_cases.txt): case index and check, with the fault's
// family.  They run and are reported; the test says when one starts to hold
// so that it can leave the list.
std::map<std::pair<int, std::string>, std::string> open_cases() {
  std::map<std::pair<int, std::string>, std::string> out;
  std::istringstream in(testing::read_file(fs::path(ORVEL_SOURCE_DIR) / "tests" / "sweep" / "open_cases.txt"));
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream l(line);
    int index = -1;
    std::string check, family;
    l >> index >> check;
    std::getline(l, family);
    out[{index, check}] = family;
  }
  return out;
}

// The hourly rows of a property file, by the labels of its header.
std::vector<std::map<std::string, double>> property_rows(const fs::path& file) {
  std::istringstream in(testing::read_file(file));
  std::string line;
  std::getline(in, line);
  std::vector<std::string> keys;
  std::istringstream head(line);
  for (std::string k; std::getline(head, k, ',');) {
    const auto b = k.find_first_not_of(' '), e = k.find_last_not_of(' ');
    keys.push_back(b == std::string::npos ? "" : k.substr(b, e - b + 1));
  }
  std::vector<std::map<std::string, double>> rows;
  while (std::getline(in, line)) {
    std::istringstream v(line);
    std::map<std::string, double> r;
    std::size_t i = 0;
    for (std::string f; std::getline(v, f, ',') && i < keys.size(); ++i) r[keys[i]] = std::strtod(f.c_str(), nullptr);
    rows.push_back(r);
  }
  return rows;
}

TEST(SweepFamilies, AReleaseOnLandIsBeachedWholeWhateverTheLandsDepthAndTheEngine) {
  // Released two cells inside land of depth 0 (the grid's land mask: depth
  // 0 or less) or below it: in every engine each particle is beached from
  // the start and, where the property file books the shore, it books all
  // of the release (100 %) at every hourly row.  A depth of exactly 0 left
  // the particles afloat, and a 2-D chemical booked 0 % beached with every
  // particle beached.
  struct member {
    int object;
    int dims;
    const char* what;
  };
  const member members[] = {{2, 1, "Alaska North Slope crude"}, {2, 2, "Alaska North Slope crude"},
                            {3, 1, "MIBK"}, {3, 2, "MIBK"}};
  for (const auto& m : members) {
    for (const double land : {0.0, -0.5}) {
      scenario s = draw(11, 22, false);
      s.object = m.object;
      s.dims = m.dims;
      for (const auto& w : m.object == 2 ? oils() : chemicals()) {
        if (w.name == m.what) s.what = w;
      }
      ASSERT_EQ(s.what.name, m.what);
      s.where = release_point::surface;
      s.release_depth = 0.0;
      s.pulses = false;
      s.start_h = 0.0;
      s.hours = 2;
      s.particles = 6;
      s.coast = true;
      s.on_land = true;
      s.strip = false;
      s.land = land;
      testing::temp_dir dir;
      write_scenario(s, dir.path());
      const std::string name = std::string(m.what) + (m.dims == 1 ? " 2-D" : " 3-D") + ", land at " +
                               std::to_string(land) + " m";
      const run_output out = run_model(ORVEL_BINARY, dir.path());
      ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
      int files = 0;
      for (const auto& e : fs::directory_iterator(dir.path())) {
        const std::string f = e.path().filename().string();
        if (f.rfind("SWEP_particles_", 0) != 0) continue;
        ++files;
        const auto parts = testing::read_particles(e.path().string());
        ASSERT_EQ(parts.size(), 6u) << name << ", " << f;
        for (const auto& p : parts) EXPECT_EQ(p.state, 0) << name << ", " << f;
      }
      EXPECT_EQ(files, s.hours + 1) << name;
      const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(s.hours + 1)) << name;
      for (std::size_t h = 0; h < rows.size(); ++h) {
        if (rows[h].count("beached (%)") == 0) continue;
        EXPECT_NEAR(rows[h].at("beached (%)"), 100.0, 0.01) << name << " at " << h << " h";
      }
    }
  }
}

TEST(SweepFamilies, ACalmDissolvesAFloatingChemicalAsTheCalmWindSpeedDoes) {
  // Evaporation off, so that the dissolution takes the wind over the slick
  // itself (and the spreading, the waves' entrainment and the
  // volatilisation, which take the wind too, off): a calm takes the calm-wind speed (wind_min, 1 m/s in these
  // cases), as the evaporation does.  At 0 m/s every dissolved share is the
  // one at 1 m/s, and a breath of air (0.02 m/s) moves it by little; the
  // dissolution at 0 stopped (methanol 0.00 % against 29.69 % at 0.02 m/s).
  for (const char* what : {"methanol", "MIBK", "p-xylene"}) {
    for (const int dims : {1, 2}) {
      std::map<double, std::vector<std::map<std::string, double>>> rows;
      for (const double wind : {0.0, 0.02, 1.0}) {
        scenario s = draw(1797104287, 31, false);
        for (const auto& w : chemicals()) {
          if (w.name == what) s.what = w;
        }
        ASSERT_EQ(s.what.name, what);
        s.dims = dims;
        s.pulses = false;
        s.start_h = 0.0;
        s.hours = 2;
        s.step = 600;
        s.particles = 6;
        s.walk = false;
        s.kh = 0.0;
        s.coast = false;
        s.evaporation = false;
        s.dispersion = false;
        s.volatilisation = false;
        s.spreading = false;
        s.files = 0;
        s.wind_shear_east = s.wind_shear_north = 0.0;
        s.wind = wind;
        s.waves = 0.0;
        testing::temp_dir dir;
        write_scenario(s, dir.path());
        const run_output out = run_model(ORVEL_BINARY, dir.path());
        ASSERT_EQ(out.status, 0) << what << " " << dims << "-D, wind " << wind << "\n" << out.err;
        rows[wind] = property_rows(dir.path() / "SWEP_properties_001.txt");
      }
      const std::string name = std::string(what) + (dims == 1 ? " 2-D" : " 3-D");
      ASSERT_EQ(rows[0.0].size(), 3u) << name;
      for (std::size_t h = 1; h < rows[0.0].size(); ++h) {
        const double calm = rows[0.0][h].at("dissolved (%)");
        EXPECT_GT(calm, 0.0) << name << " at " << h << " h";
        EXPECT_EQ(calm, rows[1.0][h].at("dissolved (%)")) << name << " at " << h << " h";
        EXPECT_NEAR(calm, rows[0.02][h].at("dissolved (%)"), 0.2) << name << " at " << h << " h";
      }
    }
  }
}

TEST(SweepFamilies, NoParticleLiesBelowTheFloor) {
  // Members that put particles under the floor of a uniform sea:
  // - breaking waves of 4 m push droplets down over 1.5 x 2.8 m = 4.2 m in
  //   water 3.04 m deep (seed 1797200001 case 1579: a floating chemical's
  //   droplet at 4.05 m at 3 h); the waves mix the whole column and no
  //   deeper;
  // - a strip of land across the column's current (seed 81 case 88: styrene
  //   dissolved on the floor of 9.45 m): a parcel whose move took it over the
  //   strip was put back beside it with the depth it took where no floor
  //   held it, 10.35 m;
  // - the same strip met by a droplet of a light chemical from 10.8 m in
  //   16.4 m (seed 1797134561 case 2074, 1800 s steps): beached where its
  //   path met the land, at the depth its move gave it there, 18.24 m.
  struct member {
    uint64_t seed;
    int index;
    const char* what;  // "" keeps the drawn substance
  };
  const member members[] = {{1797200001, 1579, ""}, {1797200001, 1579, "p-xylene"},
                            {1797200001, 1579, "n-butanol"}, {81, 88, ""}, {1797134561, 2074, ""}};
  for (const auto& m : members) {
    scenario s = draw(m.seed, m.index, false);
    for (const auto& w : chemicals()) {
      if (w.name == m.what) s.what = w;
    }
    s.dims = 2;
    if (m.seed == 1797200001) s.particles = 100;
    s.walk = false;
    s.kh = 0.0;
    const std::string name = std::to_string(m.seed) + "/" + std::to_string(m.index) + " " + s.what.name;
    testing::temp_dir dir;
    write_scenario(s, dir.path());
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    int below = 0, files = 0, down = 0;
    double deepest = 0.0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
      const std::string f = e.path().filename().string();
      if (f.rfind("SWEP_particles_", 0) != 0) continue;
      ++files;
      for (const auto& p : testing::read_particles(e.path().string())) {
        deepest = std::max(deepest, p.depth);
        down += p.depth > 0.0 ? 1 : 0;
        // The grid file gives the depth to the millimetre.
        if (p.depth > s.sea_depth + 5e-4) ++below;
      }
    }
    EXPECT_EQ(files, s.hours + 1) << name;
    EXPECT_EQ(below, 0) << name << ": deepest " << deepest << " m in " << s.sea_depth << " m of water";
    EXPECT_GT(down, 0) << name << ": nothing went down";
  }
}

TEST(SweepFamilies, AChemicalsDropsThatLieOnTheFloorLeaveTheFrameOnlyOnceTheyCouldLand) {
  // A dense chemical's drop that lands lies still on the floor while the
  // water and a current added to it pass; its parcel, once dissolved, is
  // behind the water by the current times its time there (261 m at 1 h in
  // case 32 of seed 1797110452: 0.46 m/s added, the drop on the floor from
  // about 0.52 to 0.69 h; case 105 of seed 1797107678, 7.2 m deep, 139 m
  // and 0.28 m deeper, as the current past it dissolved it sooner).  The
  // frame relation compares the rows before the first drop could land: the
  // water below the release over the fastest speed the start-up gives.
  // The vertical walk of Kz, which acts in 3-D whatever the walk's switch,
  // takes a drop down faster by up to sqrt(6 Kz / dt): aniline drops
  // settling at 3 mm/s, Kz 0.033 m2/s and 60 s steps (seed 1797135674 case
  // 6812) reached the floor of 8.7 m within minutes, where the frame took
  // them to land after 45 minutes; at 1 h their depths with and without a
  // current added differed by up to 7 m.
  scenario s = draw(1797110452, 32, false);
  ASSERT_EQ(s.object, 3);
  ASSERT_EQ(s.dims, 2);
  const double walk = s.kz > 0.0 ? std::sqrt(6.0 * s.kz / s.step) : 0.0;
  const std::string pour =
      "Spill 1: poured at the surface, it falls as drops of 1 mm, ... which sink at 0.033 m/s in still water ...";
  EXPECT_NEAR(first_landing_s(s, "its droplets never float\n" + pour), s.sea_depth / (0.033 + walk), 1e-6);
  const std::string waves = "droplet classes from 8.9 to 63 micrometres, which settle at 0.06 to 3.6 m/h";
  EXPECT_NEAR(first_landing_s(s, "on the sea floor as droplets\n" + waves), s.sea_depth / (0.001 + walk), 1e-6);
  scenario still_water = s;
  still_water.kz = 0.0;
  EXPECT_NEAR(first_landing_s(still_water, "its droplets never float\n" + pour), s.sea_depth / 0.033, 1e-6);
  EXPECT_EQ(first_landing_s(s, "its droplets never float, and no speed is given"), 0.0);
  EXPECT_GT(first_landing_s(s, "it floats and evaporates"), 1e29);
  scenario oil = s;
  oil.object = 2;
  EXPECT_GT(first_landing_s(oil, "its droplets never float\n" + pour), 1e29);
  // The two cases hold the relation.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"frame"}};
  for (const auto& [seed, index] :
       {std::pair<uint64_t, int>{1797110452, 32}, {1797107678, 105}, {1797135674, 6812}}) {
    const case_result r = run_case(draw(seed, index, false), b, o);
    EXPECT_TRUE(r.findings.empty()) << seed << " " << index << ": "
                                    << (r.findings.empty() ? "" : r.findings.front().what);
  }
}

TEST(SweepFamilies, ABlowoutsDropletsGoneNearTheSurfaceLeaveTheirParcelsWhereTheyWent) {
  // MTBE (740 kg/m3, 42 g/L) from a blowout in 2.6 m of water, 24 m/s of
  // wind: its droplets rise and dissolve within about 20 s, their parcels
  // 0.42 m down, within the surface layer that volatilises.  A long step's
  // move takes them to the surface, where it stops them; traced back from
  // there by their speed over the rest of the step they were put on the
  // floor (2.63 m, below the layer): volatilised at 2 h 0.01 % with 600 s
  // steps against 32.24 % with 10 s (19.90 against 0.00 % at 1 h in the
  // shrunk case).  A parcel lies no farther along the droplet's way than its
  // speed took it from where the move began.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"step"}};
  const case_result r = run_case(draw(1797114444, 164, false), b, o);
  EXPECT_TRUE(std::find(r.checked.begin(), r.checked.end(), "step") != r.checked.end());
  EXPECT_TRUE(r.findings.empty()) << (r.findings.empty() ? "" : r.findings.front().what);
}

// Runs the scenario in a fresh folder: its property rows, droplet deal and
// particles at 1 h (where the run lasts that long).
struct run_rows {
  std::vector<std::map<std::string, double>> rows;
  std::vector<double> deal;
  std::vector<testing::particle_row> at_1h;
};
run_rows run_scenario(const scenario& s) {
  testing::temp_dir dir;
  write_scenario(s, dir.path());
  const run_output out = run_model(ORVEL_BINARY, dir.path());
  EXPECT_EQ(out.status, 0) << out.err;
  const fs::path hour = dir.path() / "SWEP_particles_000060.txt";
  return {property_rows(dir.path() / "SWEP_properties_001.txt"), droplet_deal(dir.path()),
          fs::exists(hour) ? testing::read_particles(hour.string()) : std::vector<testing::particle_row>{}};
}

// The scenario run with each of the steps (s): its runs by step.
std::map<int, run_rows> runs_at_steps(scenario s, std::initializer_list<int> steps) {
  std::map<int, run_rows> at;
  for (const int step : steps) {
    s.step = step;
    at[step] = run_scenario(s);
  }
  return at;
}

// The scenario as the sweep's step pair runs it: no random walk, and in 3-D
// no vertical one either.
scenario as_step_pair(scenario s) {
  s.walk = false;
  s.kh = 0.0;
  if (s.dims == 2) s.kz = 0.0;
  return s;
}

TEST(SweepFamilies, AHairOfWaterTemperatureDealsAWholeParticleAnotherClassWhereAClassHoldsHalfOne) {
  // Jet fuel (810 kg/m3, 1.8 cSt at 15 C) released at 6.9 m in 3-D, 11
  // particles: at the water's temperature its viscosity is 4.67 cSt (at
  // 0 C) and the 30 classes' shares of the 11 particles, rounded to whole
  // particles, give one particle to each of 11 classes.  The share of the
  // 13th class (166 micrometres) is half a particle, 0.49986 at 0 C and
  // 0.50006 at 0.01 C (worked by hand from the law's weights): the change
  // of the oil's viscosity between the two (0.07 %) gives it one particle,
  // and each later particle one class smaller.  The smallest droplet rises 6.9 m in more than an hour, so that
  // 100 % floats at 1 h at 0 C and 90.91 % (10 of 11) at 0.01 C.  Nothing
  // takes a temperature of 0 apart: the step lies between 0.005 and 0.01 C,
  // the results are the same on either side of it, and the sweep allows
  // the share of the particle that changed class (100 / 11 points).
  scenario s = scenario::parse(
      "seed=1797110452;index=1383;object=2;dims=2;river=0;slope=0;where=1;release_depth=6.9239731768933774;"
      "sea_depth=26.892359434698093;pulses=0;duration_h=1;interval_s=3600;start_h=0;step=10;runge_kutta=0;"
      "what=Jet fuel (Jet A);what.crude=1;what.density=810;what.density_t=15;what.cst=1.8;what.cst_t=15;"
      "what.solubility=0;what.vapour=0;what.molar_mass=0;what.organic=0;what.max_evaporated=90;what.max_water=0;"
      "mass=159369.7894903117;side=0;dx=0.11125276970757235;dy=0.08949147464843929;lon=-8.9823577959573804;"
      "lat=43.008331308471952;current=0;current_from=180;column_current=0;column_from=180;wind=0;wind_from=135;"
      "waves=0;waves_from=290;period=9.3;drag=0.03;walk=0;kh=0;kz=0.00097940668746431415;water_t=0;air_t=30.8;"
      "degradation=1.78;sediment=0;coast=0;coast_lon=-8.7;land=0;coastline=0;on_land=0;strip=0;particles=11;"
      "hours=1;spreading=0;evaporation=1;emulsion=0;dispersion=0;dissolution=1;volatilisation=0;sorption=0;"
      "degrades=0;files=0;file_layout=0;wind_shear_east=0;wind_shear_north=0;continuity=3;frame_east=0;"
      "frame_north=0");
  std::map<double, run_rows> at;
  for (const double t : {0.0, 0.005, 0.01, 1.0}) {
    s.water_t = t;
    at[t] = run_scenario(s);
    ASSERT_EQ(at[t].rows.size(), 2u) << t;
    ASSERT_EQ(at[t].deal.size(), 11u) << t;
  }
  EXPECT_NEAR(at[0.0].deal.front(), 179.4e-6, 0.05e-6);
  EXPECT_NEAR(at[0.01].deal.front(), 166.1e-6, 0.05e-6);
  EXPECT_EQ(at[0.0].rows[1].at("surface (%)"), 100.0);
  EXPECT_EQ(at[0.005].rows[1], at[0.0].rows[1]);
  EXPECT_NEAR(at[0.01].rows[1].at("surface (%)"), 100.0 * 10.0 / 11.0, 0.006);
  EXPECT_NEAR(at[1.0].rows[1].at("surface (%)"), 100.0 * 10.0 / 11.0, 0.006);
  EXPECT_NEAR(deal_allowance(at[0.0].deal, at[0.01].deal, 11, false), 100.0 / 11.0, 1e-9);
  EXPECT_EQ(deal_allowance(at[0.0].deal, at[0.005].deal, 11, false), 0.0);
  // The sweep's continuity check allows that particle, and no more: with
  // the bound taken 0.01 points below 0 the same case fails (the printed
  // shares differ by 9.09 points, the particle's share is 9.0909).
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"continuity"}};
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  s.water_t = 15.0;
  const case_result held = run_case(s, b, o);
  EXPECT_TRUE(std::count(held.checked.begin(), held.checked.end(), "continuity") == 1);
  for (const auto& x : held.findings) ADD_FAILURE() << x.check << ": " << x.what;
  std::map<std::string, double> tighter = b.values();
  tighter["continuity.share"] = -0.01;
  std::string table = "## Bounds\n\n| Key | Bound | Unit | What |\n|---|---|---|---|\n";
  for (const auto& [key, value] : tighter) table += "| `" + key + "` | " + std::to_string(value) + " | - | - |\n";
  const case_result tight = run_case(s, bounds::parse(table), o);
  ASSERT_EQ(tight.findings.size(), 1u);
  EXPECT_EQ(tight.findings[0].check, "continuity.shares");
}

TEST(SweepFamilies, TheDealsAllowanceIsTheShareOfTheParticlesDealtAnotherClass) {
  struct row {
    const char* what;
    std::vector<double> a, b;
    std::size_t per_pulse;
    bool by_volume;
    double allowed;
  } rows[] = {
      {"the same deal", {1.0, 2.0, 3.0, 4.0}, {1.0, 2.0, 3.0, 4.0}, 4, false, 0.0},
      {"every class a hair larger", {1.0, 2.0, 3.0, 4.0}, {1.001, 2.002, 3.003, 4.004}, 4, false, 0.0},
      // 2, 3, 4 against 1, 2, 3 (every particle a class down, by index): one
      // particle of 4 went from the largest class to the smallest.
      {"shifted a class, oil", {2.0, 3.0, 4.0, 4.0}, {1.0, 2.0, 3.0, 4.0}, 4, false, 25.0},
      {"two pulses, one shifted", {2.0, 3.0, 1.0, 2.0}, {1.0, 2.0, 1.0, 2.0}, 2, false, 25.0},
      // A chemical's particles carry d^3: {1, 1} against {1, 2}: the second
      // carries 8/9 of the release in b, 1/2 in a; the first 1/2 against 1/9.
      {"a chemical, by volume", {1.0, 1.0}, {1.0, 2.0}, 2, true, 100.0 * 8.0 / 9.0 + 100.0 * (0.5 - 1.0 / 9.0)},
      {"a deal of another length", {1.0, 2.0}, {1.0, 2.0, 3.0}, 2, false, 0.0},
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(deal_allowance(r.a, r.b, r.per_pulse, r.by_volume), r.allowed, 1e-9) << r.what;
  }
}

TEST(SweepFamilies, TheHeaviestParticleIsTheLargestDealtShareAfloatOrInTheWater) {
  using listing = std::vector<std::pair<int, int>>;
  struct row {
    const char* what;
    std::vector<double> deal;
    listing listed;  // pulse and state of each particle, as the file lists them
    std::size_t per_pulse;
    int pulses;
    double heaviest;
  } rows[] = {
      // Diameters 1, 1, 2: shares 1/10, 1/10, 8/10 of the release.
      {"every particle afloat", {1.0, 1.0, 2.0}, {{1, 1}, {1, 1}, {1, 1}}, 3, 1, 80.0},
      {"the heaviest in the water", {1.0, 1.0, 2.0}, {{1, 1}, {1, 5}, {1, 5}}, 3, 1, 80.0},
      {"the heaviest in the air", {1.0, 1.0, 2.0}, {{1, 1}, {1, 5}, {1, 4}}, 3, 1, 10.0},
      {"the heaviest on the floor, the rest ashore", {1.0, 1.0, 2.0}, {{1, 0}, {1, 0}, {1, -1}}, 3, 1, 0.0},
      // Two pulses of half the release each: {1, 2} and {1, 1}.
      {"two pulses", {1.0, 2.0, 1.0, 1.0}, {{1, 1}, {1, 5}, {2, 1}, {2, 1}}, 2, 2, 50.0 * 8.0 / 9.0},
      {"two pulses, the first's heaviest on the floor", {1.0, 2.0, 1.0, 1.0}, {{1, 1}, {1, -1}, {2, 1}, {2, 1}}, 2, 2,
       25.0},
      {"the second pulse not yet released", {1.0, 2.0, 3.0, 3.0}, {{1, 1}, {1, 1}}, 2, 2, 50.0 * 8.0 / 9.0},
      // A blowout writes no deal: equal shares.
      {"a blowout, 4 particles a pulse, 2 pulses", {}, {{1, 5}, {1, 1}, {2, 1}}, 4, 2, 12.5},
      {"a deal of another length", {1.0, 2.0}, {{1, 1}, {1, 1}, {1, 1}}, 3, 1, 100.0 / 3.0},
  };
  for (const auto& r : rows) {
    EXPECT_NEAR(heaviest_share(r.deal, r.listed, r.per_pulse, r.pulses), r.heaviest, 1e-9) << r.what;
  }
}

// The bounds of docs/physics.md with some of them changed.
bounds bounds_with(const bounds& b, const std::map<std::string, double>& changed) {
  std::map<std::string, double> v = b.values();
  for (const auto& [key, value] : changed) v[key] = value;
  std::string table = "## Bounds\n\n| Key | Bound | Unit | What |\n|---|---|---|---|\n";
  for (const auto& [key, value] : v) table += "| `" + key + "` | " + std::to_string(value) + " | - | - |\n";
  return bounds::parse(table);
}

std::string findings_text(const case_result& r) {
  std::string t;
  for (const auto& f : r.findings) t += f.check + ": " + f.what + "\n";
  return t;
}

// Each case of `seed` as drawn, run with the one check `check`: it is
// checked and holds.
// Scenario s holds `check` (and was checked by it); `label` names it in a failure.
void expect_scenario_holds(const bounds& b, const char* check, const scenario& s, const std::string& label) {
  testing::temp_dir work;
  const case_result r = run_case(s, b, sweep_options{ORVEL_BINARY, work.path(), false, {check}});
  EXPECT_FALSE(r.checked.empty()) << label;
  EXPECT_TRUE(r.findings.empty()) << label << ": " << findings_text(r);
}

void expect_cases_hold(const bounds& b, const char* check, uint64_t seed, std::initializer_list<int> indices,
                       bool varying = false) {
  for (const int index : indices) expect_scenario_holds(b, check, draw(seed, index, varying), std::to_string(index));
}

TEST(SweepFamilies, AGapThatShrinksWithTheHairIsNotASwitchAtZero) {
  // A 2-D floating chemical (1014 kg/m3) spreading by Lehr's law, whose
  // area grows with the wind by a term in U^(4/3) (seed 1797183722 case
  // 1252, the wind at 0 and above it in every record): the area at 1 h
  // grows from that of the calm by 0.44, 1.11, 2.79 and 7.03 m2 at 0.005,
  // 0.01, 0.02 and 0.04 m/s, each twice the wind 2^(4/3) = 2.52 times the
  // last, so the shares go with it: the surface at 2 h 37.49 % in the calm,
  // 37.03 % at 0.02 m/s (0.46 points, over the 0.2 of the continuity
  // bound), 37.48 % at 0.002 m/s.  Continuous at 0, steep there: the check
  // takes a gap that a tenth of the hair does not show as the hair's own.
  // So too case 1481: a drawn dense chemical whose 29 drops land on the
  // floor near 50 minutes; with the water at 0.01 C one lands a step apart,
  // the vertical walk's draws then fall to other drops and one of them is
  // still 1 m above the floor at 1 h (3.31 points in the column), while at
  // 0.001, 0.005 and 0.02 C all lie on the floor as at 0 C.
  scenario s = draw(1797183722, 1252);
  s.wind_shear_east = s.wind_shear_north = 0.0;
  steady_winds(s);
  std::map<double, run_rows> at;
  for (const double w : {0.0, 0.002, 0.005, 0.01, 0.02, 0.04}) {
    s.wind = w;
    at[w] = run_scenario(s);
    ASSERT_EQ(at[w].rows.size(), 3u) << w;
  }
  auto grown = [&](double w) { return at[w].rows[1].at("area (m2)") - at[0.0].rows[1].at("area (m2)"); };
  for (const double w : {0.005, 0.01, 0.02}) {
    EXPECT_NEAR(grown(2.0 * w) / grown(w), std::pow(2.0, 4.0 / 3.0), 0.03) << w;
  }
  auto surface_gap = [&](double w) {
    return std::fabs(at[w].rows[2].at("surface (%)") - at[0.0].rows[2].at("surface (%)"));
  };
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  EXPECT_GT(surface_gap(0.02), b.at("continuity.share"));
  EXPECT_LE(surface_gap(0.002), b.at("continuity.share"));
  expect_cases_hold(b, "continuity", 1797183722, {1252, 1481}, true);
}

TEST(SweepFamilies, AParcelLeavingTheFloorCarriedPastTheGridsEdgeIsLostThere) {
  // 3-D chemicals denser than the water whose drops lie on the floor near
  // an edge, with a current toward it: a drop gone within a step leaves a
  // parcel that the current carries for the rest of the step.  The carry
  // asked only whether a depth lay under its end, which the lookup finds up
  // to a cell past the western and southern edges, and the parcel was held
  // in the water outside the grid (seed 1797176792: case 1337, 12 m past
  // the western edge at 4 h; 1294, 1825; seed 1797180704 case 31, the
  // southern edge).  Now a carry that ends outside the grid's box loses the
  // parcel there, booked outside.  Case 822, carbon tetrachloride lying on
  // the floor until 2 h, dissolves too late for its parcels to reach the
  // edge within the run, which the check allows.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "edge", 1797176792, {1337, 1294, 1825, 822}, true);
  expect_cases_hold(b, "edge", 1797180704, {31}, true);
}

TEST(SweepFamilies, AChemicalGoneToTheAirPrintsNoAreaOnceItsEvaporationHasTakenTheWhole) {
  // Propylene oxide in 2-D, 1800 s Runge-Kutta steps (seed 1797176792
  // case 2735), and ammonia, hourly steps (seed 1797180704 case 36): the
  // slick is gone to the air within its first steps.  A later step's
  // evaporation found the total a rounding past the whole release and
  // moved that excess back afloat (7e-12 kg of propylene oxide), and the
  // row printed the slick's last area with 0.0000 kg afloat (3,490 m2 at
  // 1 h; 559,285 m2 of ammonia at 2 h).  Now the evaporation at its
  // allowance moves nothing back.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "particles", 1797176792, {2735}, true);
  expect_cases_hold(b, "particles", 1797180704, {36}, true);
}

TEST(SweepFamilies, ADropletThatDissolvesOnItsWayUpMeetsTheSurfaceWhenItsShrinkingRiseTakesIt) {
  // The move takes a droplet up at the speed of its size at the step's
  // start; one that dissolves slows as it shrinks and may be gone, or
  // still on its way, when the move has it cross the surface.  A light,
  // viscous drawn chemical from the floor of 2.8 m, hourly steps (seed
  // 1797118868 case 1963): afloat at 1 h 15.63 % with hourly steps, none
  // with 30 minutes or less; n-hexane from 3.9 m, late start, hourly steps
  // (seed 569302371 case 1328): column at 2 h 20.49 % against 35.59 % with
  // 10 s.  Both now hold the step relation: the droplet meets the surface
  // when its shrinking rise takes it there, or stays below.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "step", 1797118868, {1963});
  expect_cases_hold(b, "step", 569302371, {1328});
}

TEST(SweepFamilies, AParticleAfloatWithASpentShareDoesNotBeachCarryingNothing) {
  // MIBK from 11.3 m towards a coast, 720 s steps (seed 20199 case 827):
  // a particle afloat since 0.4 h beside droplets that came up later was
  // left with under 0.0001 kg of 700 t, and the coast stopped 6 of 24 such
  // particles at 3 h while the beach printed 0.0000 kg.  A particle left
  // with less than the spent share of its share of the release now goes to
  // the air with its rest: the particles and the balance agree.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "particles", 20199, {827});
}

TEST(SweepFamilies, WholeParticlesTakenByTheWavesAreAllowedTheirResolutionOnlyWhereItGoesWithTheParticles) {
  // Case 49 of seed 20261212: a drawn floater (3-D, 22.9 m/s, 30 s steps,
  // 4 h).  Its 100 particles of the engines pair are dealt by the rounded
  // share of each droplet class, one of them 17.46 % of the release; the
  // waves take whole particles, so the 3-D share in the water stands from
  // the 2-D engine's (the law's mass) by up to 0.29 points (at 2 h), within
  // half that particle (8.73); with 500 particles by at most 0.07.  (4.56
  // points at 3 h while the heaviest particle, too heavy for what was due,
  // held the lighter ones behind it; 0.79 with 500 particles, 0.17 with
  // 2,000.)  Over an engines bound of 0.1 points it holds by the
  // resolution, and not over one of 0.05, which the 500 particles exceed.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const scenario s = draw(20261212, 49, false);
  {
    const sweep_options o{ORVEL_BINARY, work.path(), false, {"engines"}};
    // Within the stated bound with 100 particles: no resolution is needed.
    const case_result within = run_case(s, b, o);
    EXPECT_TRUE(within.findings.empty()) << findings_text(within);
    EXPECT_EQ(within.runs, 3);
    const bounds tight = bounds_with(b, {{"engines.share", 0.1}});
    const case_result held = run_case(s, tight, o);
    EXPECT_EQ(std::count(held.checked.begin(), held.checked.end(), "engines"), 1);
    EXPECT_TRUE(held.findings.empty()) << findings_text(held);
    // Five times the particles were run to see the difference go with them.
    EXPECT_EQ(held.runs, 4);
    // Without the resolution the same case fails.
    const case_result plain = run_case(s, bounds_with(b, {{"engines.share", 0.1}, {"particles.whole", 0.0}}), o);
    ASSERT_EQ(plain.findings.size(), 1u) << findings_text(plain);
    EXPECT_EQ(plain.findings[0].check, "engines.shares");
    // A difference within the resolution that does not go with the
    // particles fails: here a bound of 0.05 points, which the 500
    // particles' 0.07 points at 4 h exceed.
    const case_result stays = run_case(s, bounds_with(b, {{"engines.share", 0.05}}), o);
    ASSERT_EQ(stays.findings.size(), 1u) << findings_text(stays);
    EXPECT_NE(stays.findings[0].what.find("500 particles"), std::string::npos) << stays.findings[0].what;
    EXPECT_NE(stays.findings[0].what.find("not the particles' resolution"), std::string::npos);
  }
  {
    // Case 656 of seed 1797118868: a drawn floater in the wind's sea (3-D,
    // 16.5 m/s), 180 s steps against 10 s, 20 particles: 0.30 points at 4
    // h (dissolved 6.13 against 5.83 %), within half the heaviest particle
    // of each run; 0.12 with 100 particles (0.13 while a droplet worked in
    // pieces was left where the speed of its size at the step's start took
    // it).  (5.45 points at 2 h while the
    // heaviest particle held the lighter ones behind it, surface 67.04
    // against 61.59 %; 1.05 with 100 particles.)  Over a step bound of 0.15
    // points it holds by the resolution, and not over one of 0.01.
    const sweep_options o{ORVEL_BINARY, work.path(), false, {"step"}};
    const scenario c = draw(1797118868, 656, false);
    const case_result within = run_case(c, b, o);
    EXPECT_TRUE(within.findings.empty()) << findings_text(within);
    EXPECT_EQ(within.runs, 3);
    const case_result held = run_case(c, bounds_with(b, {{"step.chemical3d_waves", 0.15}}), o);
    EXPECT_TRUE(held.findings.empty()) << findings_text(held);
    EXPECT_EQ(held.runs, 5);
    const case_result plain =
        run_case(c, bounds_with(b, {{"step.chemical3d_waves", 0.15}, {"particles.whole", 0.0}}), o);
    ASSERT_EQ(plain.findings.size(), 1u) << findings_text(plain);
    EXPECT_EQ(plain.findings[0].check, "step.shares");
    const case_result stays = run_case(c, bounds_with(b, {{"step.chemical3d_waves", 0.01}}), o);
    ASSERT_EQ(stays.findings.size(), 1u) << findings_text(stays);
    EXPECT_NE(stays.findings[0].what.find("100 particles: 0.120 points"), std::string::npos) << stays.findings[0].what;
    EXPECT_NE(stays.findings[0].what.find("not the particles' resolution"), std::string::npos);
  }
}

TEST(SweepFamilies, ACountOfFewerThanTwentyParticlesAllowsOneShowingAnEmptyCompartment) {
  // The particles check bounds the share of the particles that show a state
  // whose compartment is empty (5 %); a count resolves no share finer than
  // one particle.  MIBK in 3-D, 10 particles (case 4879 of seed
  // 1797118868): at 1 h one particle is a parcel of the water while the
  // water holds under 0.005 % of the release (a nearly spent particle that
  // the waves took down); with 50 and 200 particles the case holds as drawn.
  // MTBE in 2-D, 17 particles (case 35): a spent slick keeps one particle to
  // hold its dissolved chemical.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"particles"}};
  for (const int index : {4879, 35}) {
    const case_result r = run_case(draw(1797118868, index, false), b, o);
    EXPECT_EQ(std::count(r.checked.begin(), r.checked.end(), "particles"), 1) << index;
    EXPECT_TRUE(r.findings.empty()) << index << ": " << findings_text(r);
  }
}

TEST(SweepFamilies, ParticlesCarryingAShareUnderWhatTheSharesPrintAreBookedWhereTheKilogramsShowIt) {
  // A particle carries the share it held where it went.  2-D styrene in two
  // pulses, coast downwind, 720 s steps (case 1069 of seed 569302371): the
  // first pulse's slick held 0.1433 kg at 1.6 h, just over the share under
  // which a slick is spent, when the coast stopped 6 of its 13 particles
  // with 0.0110 kg each; the rest went to the air.  At 2 h 6 of 26
  // particles are beached and the beached compartment holds their
  // 0.0661 kg, 0.0023 % of the release: under what the shares print
  // (0.00), not booked in no compartment.  3-D propylene oxide in pulses
  // (case 1498 of seed 1797135674): at 2 h 8 of 112 particles in the water,
  // which holds 3.2268 kg, 0.00 % of the release.  The particles check
  // takes the compartment's kilograms for that.
  struct member {
    uint64_t seed;
    int index;
    int dims;
    int state;
    const char* percent;
    const char* kilograms;
    double kg;
    int particles;
  };
  const member members[] = {
      {569302371, 1069, 1, 0, "beached (%)", "beached (kg)", 0.0661, 6},
      {1797135674, 1498, 2, 5, "column (%)", "column (kg)", 3.2268, 8},
  };
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  for (const member& m : members) {
    const std::string name = "seed " + std::to_string(m.seed) + " case " + std::to_string(m.index);
    const scenario s = draw(m.seed, m.index, false);
    ASSERT_EQ(s.object, 3) << name;
    ASSERT_EQ(s.dims, m.dims) << name;
    testing::temp_dir dir;
    write_scenario(s, dir.path());
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
    ASSERT_FALSE(rows.empty()) << name;
    const auto& last = rows.back();
    EXPECT_NEAR(last.at("time (h)"), 2.0, 1e-6) << name;
    EXPECT_EQ(last.at(m.percent), 0.0) << name;
    EXPECT_NEAR(last.at(m.kilograms), m.kg, 0.00005) << name;
    int showing = 0;
    for (const auto& p : testing::read_particles((dir.path() / "SWEP_particles_000120.txt").string())) {
      showing += p.state == m.state ? 1 : 0;
    }
    EXPECT_EQ(showing, m.particles) << name;
    testing::temp_dir work;
    const sweep_options o{ORVEL_BINARY, work.path(), false, {"particles"}};
    const case_result r = run_case(s, b, o);
    EXPECT_EQ(std::count(r.checked.begin(), r.checked.end(), "particles"), 1) << name;
    EXPECT_TRUE(r.findings.empty()) << name << ": " << findings_text(r);
  }
}

TEST(SweepFamilies, ASlickSpentAtAStepsEndLeavesNoParticleAfloatNorInAnEmptyWater) {
  // Ammonia in 3-D at the surface, 69.4 t released at 15 min, 600 s steps,
  // 13 particles carrying unequal shares (by the cubes of their droplets'
  // diameters), almost no wind (case 1988 of seed 1797173133): its slick
  // boils off over about 2.7 h and nothing of it is ever in the water.  At
  // the end of the step to 2.67 h the particles afloat carrying less than
  // their share of what a slick is spent at went to the air and left the
  // slick spent, so its rest went to the air as well; the share that took
  // of the three particles still afloat was only noted, they floated on
  // carrying nothing and took the water's state a step later: 3 of 13
  // particles in the water at 3 and 4 h with 0.0000 kg there (2 to 4 of 10
  // to 20 particles as drawn otherwise).  Now every particle leaves the
  // surface where the slick's mass went, all to the air.  The family:
  // ammonia and the liquefied gases that go to the air at once (chlorine,
  // propane), in either engine, 10, 13 and 20 particles.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  const scenario drawn = draw(1797173133, 1988, false);
  ASSERT_EQ(drawn.what.name, "ammonia");
  ASSERT_EQ(drawn.dims, 2);
  ASSERT_EQ(drawn.particles, 13);
  for (const char* what : {"ammonia", "chlorine", "propane (liquefied)"}) {
    const auto of = std::find_if(chemicals().begin(), chemicals().end(),
                                 [what](const substance& c) { return c.name == what; });
    ASSERT_NE(of, chemicals().end()) << what;
    for (const int dims : {1, 2}) {
      for (const int particles : {10, 13, 20}) {
        scenario s = drawn;
        s.what = *of;
        s.dims = dims;
        s.particles = particles;
        const std::string name = std::string(what) + (dims == 2 ? ", 3-D, " : ", 2-D, ") +
                                 std::to_string(particles) + " particles";
        testing::temp_dir dir;
        write_scenario(s, dir.path());
        const run_output out = run_model(ORVEL_BINARY, dir.path());
        ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
        const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
        ASSERT_FALSE(rows.empty()) << name;
        bool all_in_air = false;
        for (const auto& r : rows) {
          const double time = r.at("time (h)");
          const int h = static_cast<int>(std::lround(time));
          if (h < 1 || std::fabs(time - h) > 1e-6) continue;
          char file[40];
          std::snprintf(file, sizeof file, "SWEP_particles_%06d.txt", h * 60);
          std::map<int, int> count;
          for (const auto& p : testing::read_particles((dir.path() / file).string())) ++count[p.state];
          const double water =
              r.at("column (kg)") + r.at("dispersed (kg)") + r.at("dissolved (kg)") + r.at("sedimented (kg)");
          // Nothing of it dissolves, nor do the waves take any down.
          EXPECT_EQ(water, 0.0) << name << " at " << h << " h";
          EXPECT_EQ(count[5], 0) << name << " at " << h << " h: particles in the water, 0 kg in the water";
          if (r.at("surface (kg)") == 0.0) {
            EXPECT_EQ(count[1], 0) << name << " at " << h << " h: particles afloat, 0 kg afloat";
          }
          all_in_air = count[4] == particles;
        }
        // The slick spent within the horizon: the member reaches the state.
        EXPECT_TRUE(all_in_air) << name << ": not every particle in the air at the last hour";
      }
    }
  }
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"particles"}};
  const case_result r = run_case(drawn, b, o);
  EXPECT_EQ(std::count(r.checked.begin(), r.checked.end(), "particles"), 1);
  EXPECT_TRUE(r.findings.empty()) << findings_text(r);
}

TEST(SweepFamilies, AGasGoneToTheAirAtOncePrintsNoSlickInEitherEngine) {
  // The first drawn class-1 gases (over an atmosphere of vapour pressure,
  // up to 100 g/L) released at once at the surface, one per engine: nothing
  // floats after the release and no row prints an area, which the
  // particles check holds too.  Before the mend such a gas printed the
  // area of its volume over 0.5 mm at every row with 0 kg afloat (propane
  // in 3-D, case 74: 334,968 m2; chlorine in 2-D, case 106: 74,408 m2).
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  for (const int dims : {1, 2}) {
    int index = -1;
    for (int k = 0; k < 2000 && index < 0; ++k) {
      const scenario c = draw(99, k);
      if (c.object == 3 && c.dims == dims && !c.pulses && c.where == release_point::surface && !c.on_land &&
          c.what.vapour > 101.3 && c.what.solubility <= 1e5) {
        index = k;
      }
    }
    ASSERT_GE(index, 0) << dims << "-D";
    const scenario s = draw(99, index);
    const std::string name = std::to_string(dims) + "-D, case " + std::to_string(index) + " of seed 99";
    testing::temp_dir dir;
    write_scenario(s, dir.path());
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
    ASSERT_FALSE(rows.empty()) << name;
    for (const auto& r : rows) {
      EXPECT_EQ(r.at("surface (kg)"), 0.0) << name << " at " << r.at("time (h)") << " h";
      EXPECT_EQ(r.at("area (m2)"), 0.0) << name << " at " << r.at("time (h)") << " h";
    }
    testing::temp_dir work;
    const sweep_options o{ORVEL_BINARY, work.path(), false, {"particles"}};
    const case_result r = run_case(s, b, o);
    EXPECT_TRUE(r.findings.empty()) << name << ": " << findings_text(r);
  }
}

TEST(SweepFamilies, AVerticalDiffusivityOfNearlyNothingGivesTheResultsOfNone) {
  // A 3-D chemical from 1.1 m whose droplets rise at 0.3 to 1 m/h (22
  // particles, 120 s steps): with no vertical diffusivity each class rises
  // as one.  The results at Kz of 1e-12 and 1e-9 m2/s are those at 0 to the
  // printed digit: nothing switches at 0.  At 1e-6 the walk, 8.5 cm in an
  // hour, brings one droplet of the largest class to the surface minutes
  // before its class, and it evaporates there by 1 h: 7.73 points of the
  // column (one particle) in the air (7.71 while it met the surface at
  // z0 / (z0 + z1) of its step, not at the first meeting of the walk; 7.76
  // while its slick's first minute was worked whole over the area of the
  // minute's start, 7.69 while it joined the slick at the minute nearest
  // its crossing, not the 10 s).  That is the walk, not a switch; the
  // sweep's hair of Kz is 1e-12 m2/s (droplets settling at 1 cm an hour a
  // centimetre above the floor feel 1e-9).
  scenario s = draw(1797110452, 3024, false);
  s.wind_shear_east = s.wind_shear_north = 0.0;
  s.hours = 1;
  std::map<double, run_rows> at;
  for (const double kz : {0.0, 1e-12, 1e-9, 1e-6}) {
    s.kz = kz;
    at[kz] = run_scenario(s);
    ASSERT_EQ(at[kz].rows.size(), 2u) << kz;
  }
  for (const double kz : {1e-12, 1e-9}) {
    for (const auto& [label, v] : at[0.0].rows[1]) {
      if (label.find("(%)") == std::string::npos) continue;
      EXPECT_NEAR(at[kz].rows[1].at(label), v, 0.005) << label << " at Kz " << kz;
    }
  }
  EXPECT_NEAR(at[0.0].rows[1].at("column (%)"), 99.97, 0.006);
  EXPECT_NEAR(at[1e-6].rows[1].at("column (%)"), 92.21, 0.006);
  EXPECT_NEAR(at[1e-6].rows[1].at("evaporated (%)"), 7.73, 0.006);
}

TEST(SweepFamilies, AnOilSlickGoneToTheAirAndTheWaterLeavesNoParticleAfloatNorAshore) {
  // Slicks gone within the hour in a gale towards a coast: their particles
  // stayed afloat holding no oil and beached later, the beached compartment
  // printing 0.00 % (seed 1797110452: case 965, 3-D diesel, 20 of 20
  // particles at 2 h; case 2070, 2-D jet fuel, 5 of 5).  Now they leave the
  // surface where the oil went, by hand lround(n x evaporated / (evaporated
  // + dispersed)) into the air, the others into the water: diesel 48.53 %
  // evaporated and 51.47 % dispersed (a slick microns thick under breaking
  // waves, which the air and the waves share within seconds; steps of 0.25
  // s give 48.26 %), 10 and 10 of 20; the jet
  // fuel (evaporation off) all dispersed, 0 and 5.  None afloat, none
  // beached, and the balance still closes.  Those in the water drift with
  // it (in 3-D they stay in it, Kz 6e-4 m2/s); in 2-D they stood still,
  // which the frame relation caught (seed 1797114332, cases 143, 540, 559).
  struct member {
    int index, dims, air, water;
    double evaporated;
  };
  for (const member m : {member{965, 2, 10, 10, 48.53}, member{2070, 1, 0, 5, 0.0}}) {
    scenario s = draw(1797110452, m.index, false);
    s.coast_tilt = 0.0;  // the coast along the meridian, as the cases were found
    ASSERT_EQ(s.object, 2);
    s.dims = m.dims;
    ASSERT_EQ(s.particles, m.air + m.water);
    testing::temp_dir dir;
    write_scenario(s, dir.path());
    const std::string name = "case " + std::to_string(m.index) + ", " + s.what.name;
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    int checked = 0;
    std::vector<testing::particle_row> first, before;
    for (const auto& r : property_rows(dir.path() / "SWEP_properties_001.txt")) {
      const int h = static_cast<int>(std::lround(r.at("time (h)")));
      if (h < 1 || std::fabs(r.at("time (h)") - h) > 1e-6) continue;
      ++checked;
      const std::string at = name + " at " + std::to_string(h) + " h";
      ASSERT_EQ(r.at("surface (%)"), 0.0) << at;
      EXPECT_NEAR(r.at("evaporated (%)"), m.evaporated, 0.011) << at;
      EXPECT_NEAR(r.at("dispersed (%)"), 100.0 - m.evaporated, 0.011) << at;
      EXPECT_EQ(r.at("beached (%)"), 0.0) << at;
      EXPECT_NEAR(r.at("balance (%)"), 100.0, 0.011) << at;
      char file[64];
      std::snprintf(file, sizeof file, "SWEP_particles_%06d.txt", h * 60);
      const auto parts = testing::read_particles((dir.path() / file).string());
      ASSERT_EQ(parts.size(), static_cast<std::size_t>(s.particles)) << at;
      std::map<int, int> count;
      for (const auto& p : parts) ++count[p.state];
      EXPECT_EQ(count[4], m.air) << at;
      EXPECT_EQ(count[5], m.water) << at;
      for (std::size_t k = 0; k < parts.size(); ++k) {
        if (parts[k].state == 5) {
          EXPECT_GE(parts[k].depth, 0.0) << at << ", particle " << k + 1;
        }
      }
      if (before.empty()) first = parts;
      before = parts;
    }
    EXPECT_EQ(checked, s.hours) << name;
    // Carried by the water from 1 h on (up to the coast, which stops them).
    for (std::size_t k = 0; k < before.size(); ++k) {
      if (before[k].state != 5) continue;
      EXPECT_NE(before[k].lon, first[k].lon) << name << ", particle " << k + 1 << " not carried by the water";
    }
  }
}

TEST(SweepFamilies, ASlickThatKeepsItsAreaGoneWithinAStepLeavesNoParticleAfloat) {
  // 2-D oil slicks that keep their area (spreading off), weathered in pieces
  // of a minute and gone within the hour (seed 1797300001: case 1128,
  // Arabian Light, 4 particles, 720 s steps; case 282, a drawn oil, 900 s):
  // every particle stayed afloat while the surface printed 0.0000 %, the
  // pieces' path never asking whether the slick was gone.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "particles", 1797300001, {1128, 282});
}

TEST(SweepFamilies, ASlickThatTheWavesFinishWithinAPieceLeavesNoRoundingRestAfloat) {
  // 3-D oil slicks microns thick in a gale, which evaporation and the waves
  // take whole within a piece of 10 s: the sums of the piece's parts missed
  // the floating mass by some 1e-15 of it, and a rest of 4.4e-15 kg kept
  // the slick, its particles afloat holding nothing while the surface
  // printed 0.0000 kg (seed 1797183722: case 2649, Brent from a blowout at
  // 1.9 m in pulses, 3 of 14 particles at 1 h), or not, by how the rounding
  // fell: case 2756, Alaska North Slope from a blowout in a river, the wind
  // and waves from files or as series, 3 particles in the air and 14 in
  // the water with the one form, 9 afloat and 8 in the water with the
  // other, at the same places.  Now the slick is gone in both forms alike.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "particles", 1797183722, {2649}, true);
  expect_cases_hold(b, "source", 1797183722, {2756}, true);
}

TEST(SweepFamilies, DropsInTheWaterCarriedTowardACoastInLongStepsAreNotLostPastIt) {
  // 3-D dense chemicals poured near a coast, hourly steps (seed 1797183722:
  // case 2512, 1,2-dichloroethane, 0.84 m/s toward a coast at an angle;
  // case 1853, a drawn dense chemical, 1.42 m/s toward a strip of land one
  // node wide): the beaching pair's hourly run carried every drop across
  // the land and out of the grid, lost there (100 % outside at 1 h), 142.39
  // m down in water 106.36 m deep (57.27 m in 9.45 m), while 10 s steps held
  // them off the coast, where they dissolved.  Now the drops stay in the
  // water: every check of every run of the cases holds.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {}};
  for (const int index : {2512, 1853}) {
    const case_result r = run_case(draw(1797183722, index), b, o);
    EXPECT_NE(std::find(r.checked.begin(), r.checked.end(), "beaching"), r.checked.end()) << index;
    EXPECT_TRUE(r.findings.empty()) << index << ": " << findings_text(r);
  }
}

TEST(SweepFamilies, AThinSlickUnderBreakingWavesWeathersInLongStepsAsInStepsOf10s) {
  // 2-D oil slicks that keep their area, micrometres thick under breaking
  // waves and gone within a minute, were weathered in pieces of a minute,
  // evaporating first: each evaporated a minute's worth of what the waves
  // took within it (seed 1797118868: case 3, Jet A in pulses, 60 s steps,
  // dispersed at 1 h 21.56 % against 39.00 % with 10 s steps; case 6137,
  // Jet A in pulses in a wind sea, 900 s, evaporated at 2 h 79.58 against
  // 75.71 %; case 7346, a drawn oil at once, started late, hourly steps,
  // afloat at 2 h 53.00 against 53.20 %).  A minute in which such a slick
  // may lose more than a hundredth of itself to the waves is now worked in
  // pieces of 10 s: every share at every hourly row within the step bound.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"step"}};
  for (const int index : {3, 6137, 7346}) {
    scenario s = draw(1797118868, index, false);
    ASSERT_EQ(s.dims, 1) << index;
    s.hours = 2;
    const case_result r = run_case(s, b, o);
    EXPECT_NE(std::find(r.checked.begin(), r.checked.end(), "step"), r.checked.end()) << index;
    EXPECT_TRUE(r.findings.empty()) << index << ": " << (r.findings.empty() ? "" : r.findings.front().what);
  }
  // Case 3's own figures with 10 s and 60 s steps at 1 h: the limit of ever
  // shorter steps, 55.56 % evaporated and 44.44 % dispersed (steps of 1,
  // 0.5, 0.25 and 0.05 s, each piece evaporating first, give 56.11, 55.82,
  // 55.68 and 55.58 %, converging as the step).  Pieces of 10 s that each
  // evaporated first gave 61.00 %, and whole minutes 78.44 %.
  for (const int step : {10, 60}) {
    scenario s = draw(1797118868, 3, false);
    s.step = step;
    s.hours = 1;
    testing::temp_dir dir;
    write_scenario(s, dir.path());
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << out.err;
    const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
    ASSERT_FALSE(rows.empty());
    const auto& last = rows.back();
    ASSERT_EQ(last.at("time (h)"), 1.0);
    EXPECT_NEAR(last.at("evaporated (%)"), 55.56, 0.1) << step << " s";
    EXPECT_NEAR(last.at("dispersed (%)"), 44.44, 0.1) << step << " s";
  }
}

TEST(SweepFamilies, ADropletGoneWithinAStepLeavesItsParcelWhereTheWalkTookIt) {
  // 3-D chemicals at the surface with hourly steps and a vertical walk (seed
  // 1797117989: case 867, propylene oxide in pulses, Kz 1.5e-4 m2/s; case
  // 4554, n-butanol, Kz 1.9e-3): a droplet that dissolved within the step
  // left its parcel no deeper than its own rise took it from where the move
  // began, whatever the walk had added, so parcels were put back up toward
  // the surface (stayed at depth 0 for the hour after a slick was spent).
  // Only a move that the surface stopped is traced so; one that ended in
  // the water keeps the walk's part.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "column", 1797117989, {867, 4554});
}

TEST(SweepFamilies, OilComingUpOrAshoreWithinAStepDoesNotEmptyTheSlickBetweenItsPieces) {
  // 3-D oil from 64 m in two pulses towards a coast (seed 1797115023 case
  // 1084): droplets that the coast stops leave the water within a step, and
  // the step's weathering takes their oil for oil come up that joins the
  // slick in the middle of the step; until it joins, the slick reads empty.
  // Its one particle afloat must not leave the surface then: it did, with
  // its 4,606 kg, which no compartment held from then on (balance 96 % at 3
  // and 4 h).  Every kilogram stays booked, most of it ashore at 4 h (as
  // drawn now, with the column's current turned toward the coast too, 76 %
  // beached and the rest still in the water).
  scenario s = draw(1797115023, 1084, false);
  s.coast_tilt = 0.0;  // the coast along the meridian, straight, no island
  s.coast_bend = s.island_r = 0.0;
  ASSERT_EQ(s.object, 2);
  ASSERT_EQ(s.dims, 2);
  testing::temp_dir dir;
  write_scenario(s, dir.path());
  const run_output out = run_model(ORVEL_BINARY, dir.path());
  ASSERT_EQ(out.status, 0) << out.err;
  const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(s.hours + 1));
  for (std::size_t h = 1; h < rows.size(); ++h) {
    EXPECT_NEAR(rows[h].at("balance (%)"), 100.0, 0.011) << h << " h";
  }
  EXPECT_GT(rows.back().at("beached (%)"), 50.0);
  EXPECT_NEAR(rows.back().at("beached (%)") + rows.back().at("column (%)"), 100.0, 0.011);
}

TEST(SweepFamilies, AShortLivedChemicalSlickWeathersAsTenSecondStepsDoWhateverTheStep) {
  // 16.6 t of methanol poured at once in 3-D (one particle, a wind of 13.4
  // m/s, water at 26 C; seed 1797118868 case 4816 shrunk): its film spreads
  // tenfold within its first minute and is gone, to the air and the sea,
  // within about six.  Worked over a minute with the area and mass of the
  // minute's start, the minute lost 10 % where 10 s steps lose 40 %, and
  // the slick went more to the air: evaporated at 1 h 64.30 % with 60 s
  // steps and 64.46 % with 600 s against 62.25 % with 10 s (62.08 % with
  // 1 s).  A piece over which the slick may lose more than a hundredth of
  // itself is now worked in pieces of 10 s, as the oil engines do: 62.31
  // and 62.39 %, within `step.chemical` of 10 s steps and of 1 s.
  scenario s = draw(1797118868, 4816, false);
  ASSERT_EQ(s.object, 3);
  ASSERT_EQ(s.dims, 2);
  s.particles = 1;
  s.hours = 1;
  s.start_h = 0.0;
  s.runge_kutta = false;
  s.side = 0.0;
  s.current = s.column_current = 0.0;
  s.waves = 0.0;
  s.walk = false;
  s.kh = s.kz = 0.0;
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  const double bound = b.at("step.chemical");
  auto at = runs_at_steps(s, {1, 10, 60, 600});
  for (const auto& [step, r] : at) {
    ASSERT_EQ(r.rows.size(), 2u) << step;
    EXPECT_EQ(r.rows[1].at("surface (%)"), 0.0) << step;
  }
  EXPECT_NEAR(at[10].rows[1].at("evaporated (%)"), 62.25, 0.006);
  for (const int step : {60, 600}) {
    for (const char* share : {"evaporated (%)", "dissolved (%)"}) {
      EXPECT_NEAR(at[step].rows[1].at(share), at[10].rows[1].at(share), bound) << share << ", " << step << " s";
      EXPECT_NEAR(at[step].rows[1].at(share), at[1].rows[1].at(share), bound) << share << ", " << step << " s";
    }
  }
  // The cases of the family as drawn: methanol with 60 and 300 s steps,
  // propylene oxide with 1200 s, a drawn floater in pulses with 180 s.
  expect_cases_hold(b, "step", 1797118868, {4816, 2323, 5036, 7467});
}

TEST(SweepFamilies, ADropGoneWithinAStepLeavesWhatItDissolvedNearTheSurfaceToTheAir) {
  // 53.7 t of a drawn chemical of 1218 kg/m3 and 494 g/L in 3-D (seed
  // 1797118868 case 3855, 21 particles, 120 s steps, 19.8 m/s of wind):
  // its drops settle and are gone within some 20 s, their parcels 0.37 m
  // down with 1 s and 10 s steps, below the surface layer of 0.35 m that
  // volatilises.  With a step longer than their life their parcels lay
  // 0.80 m down (traced back from the move's end at their first speed,
  // which they lose as they shrink: Stokes' speed, as d^2, halves on
  // average), and what they dissolved on their way through the layer was
  // not booked there: volatilised at 2 h 0.00 % with 30 s steps and longer
  // against 10.25 % with 10 s (a wind made uniform).  Now 10.07, 10.05 and
  // 9.67 % with 60, 120 and 600 s, the parcels 0.37 m down whatever the
  // step.  A settling drop of
  // 1895 kg/m3 in 54 m (case 4663, 900 s steps, drops that the move put
  // on the floor): 0.00 against 3.19 % at 4 h, now 2.87 %.  Dichloromethane
  // in 7.5 m (case 1164, 1800 s steps, drops that land within the step):
  // what they lost falling through the layer went to the column's share,
  // 0.00 against 1.23 % volatilised at 3 h; now the fall traced to the floor
  // books its part within the layer there, 1.19 %.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  auto at = runs_at_steps(draw(1797118868, 3855, false), {10, 120, 600});
  for (const auto& [step, r] : at) ASSERT_EQ(r.rows.size(), 3u) << step;
  // (As drawn, with the wind varying across the grid: 7.10, 7.44 and 6.53 %.)
  EXPECT_GT(at[10].rows[2].at("volatilized (%)"), 5.0);
  for (const int step : {120, 600}) {
    EXPECT_NEAR(at[step].rows[2].at("volatilized (%)"), at[10].rows[2].at("volatilized (%)"), 1.0) << step;
  }
  // The dichloromethane in waves of 4 m, its layer 2 m deep, five of the
  // 10 s pieces of a drop's fall within it: volatilised at 3 h 1.48 % with
  // 10 s steps and within 0.06 points of it at every hour with 1800 s (the
  // wind made uniform: 1.50 and 1.44 %; 3.74 % with 1800 s when a piece of
  // the fall booked all the drop had lost by its end).
  scenario fall = draw(1797118868, 1164, false);
  fall.waves = 4.0;
  std::map<int, run_rows> fell;
  for (const int step : {10, 1800}) {
    fall.step = step;
    fell[step] = run_scenario(fall);
    ASSERT_EQ(fell[step].rows.size(), 4u) << step;
  }
  EXPECT_NEAR(fell[10].rows[3].at("volatilized (%)"), 1.48, 0.006);
  for (std::size_t h = 1; h < 4; ++h) {
    EXPECT_NEAR(fell[1800].rows[h].at("volatilized (%)"), fell[10].rows[h].at("volatilized (%)"), 0.1) << h << " h";
  }
  expect_cases_hold(b, "step", 1797118868, {3855, 4663, 1164});
}

TEST(SweepFamilies, ADropThatTheMovePutOnTheFloorBeforeItCouldReachItFallsOnInTheColumn) {
  // 1,2-dichloroethane (1253 kg/m3) poured at 0.6 h into 44.4 m of water,
  // drops of 1 mm (seed 1797118868 case 3268, 1800 s steps): the move
  // takes a drop down at the speed of its size at the step's start, past
  // the floor; falling at its slowing speed as it dissolves it had come
  // 33.7 m down by 1 h (10 s steps: 33.69 m, in the column).  It was left on
  // the floor with the rest of its fall still ahead: at 1 h the floor held
  // 4.18 % and the column none, against 4.18 % in the column with 10 s and
  // 600 s steps.  It is now put in the column where it got to.
  auto at = runs_at_steps(draw(1797118868, 3268, false), {10, 1800});
  for (const auto& [step, r] : at) ASSERT_GE(r.rows.size(), 2u) << step;
  const auto& fine = at[10].rows[1];
  const auto& coarse = at[1800].rows[1];
  ASSERT_NEAR(fine.at("time (h)"), 1.0, 1e-9);
  EXPECT_NEAR(fine.at("column (%)"), 4.18, 0.006);
  EXPECT_NEAR(coarse.at("column (%)"), fine.at("column (%)"), 0.006);
  EXPECT_EQ(coarse.at("floor (%)"), 0.0);
  EXPECT_NEAR(coarse.at("balance (%)"), 100.0, 0.006);
}

TEST(SweepFamilies, DropletsTheWavesHoldUnderTheSurfaceDissolveThereWhateverTheStep) {
  // Benzene from a blowout 2.3 m down in 5.2 m of water, 1.68 m waves
  // (seed 1797129039 case 905): its droplets come up within a minute, the
  // waves take some of the slick back down, and those keep their file's
  // rise of 1.3-2 cm/s, held in the water.  The surface reflected their
  // whole move, rise included: they ended each step anywhere down to the
  // rise of a step (2.4 m with 120 s), below the 0.84 m layer that
  // volatilises, and a droplet used up within the step was traced back
  // from there.  Dissolved at 3 h 34.54 % with 2 s steps and 34.52 % with
  // 10 s, but 40.89, 44.70 and 44.23 % with 120, 300 and 3600 s
  // (volatilised 11.62 against 5.49, 1.69 and 2.16 %).  Held droplets now
  // stay within the layer Kz / w below the surface whatever the step, a
  // droplet used up there leaves its parcel no deeper than its rise took it,
  // and droplets that come up within a step of one piece join the slick at
  // the nearer end of it (a step in which droplets come up is worked in
  // pieces of 10 s): 34.46-35.39 % with every step from 60 s to an hour
  // (34.51 % with 10 s steps once a walk's meeting with the surface is
  // timed as a Brownian bridge's first).
  auto at = runs_at_steps(draw(1797129039, 905, false), {10, 120, 600, 3600});
  for (const auto& [step, r] : at) ASSERT_EQ(r.rows.size(), 4u) << step;
  const auto& fine = at[10].rows[3];
  ASSERT_NEAR(fine.at("time (h)"), 3.0, 1e-9);
  EXPECT_NEAR(fine.at("dissolved (%)"), 34.51, 0.006);
  for (const int step : {120, 600, 3600}) {
    for (const char* share : {"dissolved (%)", "volatilized (%)", "surface (%)"}) {
      EXPECT_NEAR(at[step].rows[3].at(share), fine.at(share), 1.0) << share << ", " << step << " s";
    }
  }
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "step", 1797129039, {905});
  // MTBE from a blowout 1.6 m down in 3.8 m (seed 1797135067 case 6102):
  // its droplets dissolve within some 20 s, on their way up.  With a step
  // of a minute or more one that the move took past the surface early in
  // the step joined the slick at its start, floated for the whole step and
  // escaped the water it would have dissolved in: evaporated at 1 h 2.90 %
  // with 60 to 720 s steps against 0.00 % with 2 s (0.58 with 10 s, while
  // 10 s steps were a piece of a minute).  A step in which droplets come
  // up is worked in pieces of 10 s, each joining at the boundary nearest
  // its crossing: 0.00 % with every step.
  expect_cases_hold(b, "step", 1797135067, {6102});
}

TEST(SweepFamilies, ADropletWorkedInPiecesSlowsAsItShrinksWhateverTheStep) {
  // A drawn chemical of 500 kg/m3 and 50 mg/L released 0.87 m down in
  // 3.1 m of water, 0.47 m waves, no walk (seed 1797132839 case 5419, as
  // its step pair runs it): its droplets rise and slow as they dissolve,
  // the largest gone 0.2351 m down with 1 s and 10 s steps, just below the
  // 0.2341 m layer that volatilises.  A step worked in pieces (a slick
  // afloat) left a droplet where the speed of its size at the step's start
  // took it: 0.2179, 0.1831 and 0.1011 m with 120, 300 and 600 s steps,
  // within the layer, and the column's share held there went to the air:
  // volatilised at 4 h 30.40, 31.34 and 31.88 % against 3.93 %.  It is now
  // put where the mean of its speeds took it, as a step worked whole does:
  // 0.2350, 0.2345 and 0.2329 m.  (With 600 s steps the parcels still lie
  // 1.2 mm inside the layer, which takes a parcel whole or not at all.)
  auto at = runs_at_steps(as_step_pair(draw(1797132839, 5419, false)), {10, 120, 300, 600});
  std::map<int, std::vector<double>> depths;
  for (const auto& [step, r] : at) {
    for (const auto& p : r.at_1h) {
      if (p.state == 5) depths[step].push_back(p.depth);
    }
    std::sort(depths[step].begin(), depths[step].end());
    ASSERT_FALSE(depths[step].empty()) << step;
  }
  EXPECT_NEAR(depths[10].front(), 0.2351, 0.00006);
  for (const int step : {120, 300, 600}) {
    EXPECT_NEAR(depths[step].front(), depths[10].front(), 0.0025) << step << " s";
    ASSERT_EQ(depths[step].size(), depths[10].size()) << step;
  }
  for (const int step : {120, 300}) {
    EXPECT_NEAR(at[step].rows.back().at("volatilized (%)"), at[10].rows.back().at("volatilized (%)"), 0.2) << step;
  }
  // A droplet that came up within the step waits at the surface, below it
  // in the count, for the piece boundary nearest its crossing: left at the
  // surface, not put back down by the slowing of its rise (seed 1797132839
  // case 3405, 300 s steps: the slick's centre drifted 5.52 m from the
  // current and wind by hand while it was).
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "drift", 1797132839, {3405});
}

TEST(SweepFamilies, A3DChemicalSlickDegradesAlongTheStepAsItEvaporates) {
  // n-butanol at the surface in a calm, in 3-D (seed 1797135067 case 7784,
  // 28 particles, the step pair's run): the slick evaporates within the
  // first hour while what floats degrades.  Degradation took the whole step
  // at its end, over the mass that still floated then, not over what went
  // to the air within the step: degraded at 4 h 4.25 / 3.79 % with 600 /
  // 1800 s steps against 4.51 % with 2 s and 10 s.  It now works piece by
  // piece along with the other losses, as the 2-D engine's does: 4.51 %
  // with every step.
  auto at = runs_at_steps(as_step_pair(draw(1797135067, 7784, false)), {10, 600, 1800});
  for (const auto& [step, r] : at) ASSERT_FALSE(r.rows.empty()) << step;
  EXPECT_NEAR(at[10].rows.back().at("degraded (%)"), 4.51, 0.006);
  for (const int step : {600, 1800}) {
    EXPECT_NEAR(at[step].rows.back().at("degraded (%)"), at[10].rows.back().at("degraded (%)"), 0.02) << step;
  }
}

TEST(SweepFamilies, TheWellMixedLookCountsParcelsOfDissolvedChemical) {
  // The well-mixed run of seed 1797136752 case 7696 took the case's
  // dissolution, off: its methanol stayed droplets, and those the waves
  // held in 5 m of water rose and kept the steady spread below the surface
  // that their rise and Kz give (617, 522, 451, 394 of 1984 per quarter),
  // which the look took for parcels that gather.  It now dissolves, and
  // counts parcels.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "wellmixed", 1797136752, {7696});
}

TEST(SweepFamilies, AnOilDenserThanARiversWaterIsRefusedByDesignInEitherEngine) {
  // A drawn oil of 1003 kg/m3 at a river's temperature released 2.7 m down
  // in 3-D (seed 1797137569 case 6465): the start-up refuses it, naming the
  // file, line and density, as it refuses the same oil afloat in 2-D.  A
  // refusal by design, not a fault of the case.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {}};
  const case_result r = run_case(draw(1797137569, 6465, false), b, o);
  EXPECT_TRUE(r.refused);
  EXPECT_NE(r.refusal.find("is not below the water density 1000 kg/m3"), std::string::npos) << r.refusal;
  EXPECT_TRUE(r.findings.empty()) << (r.findings.empty() ? "" : r.findings.front().what);
}

TEST(SweepFamilies, PulsesOfAFloatingChemicalShowNothingAfloatOnceTheSurfacePrintsEmpty) {
  // A pulse's slick was spent below 5e-5 of the pulse's own mass while the
  // rows print per cent of the whole release: its rest floated with its
  // particles while the surface printed 0.00 % (seed 4242 case 905, 2-D
  // p-xylene in three pulses: 2.47 kg of 132 t afloat at 4 h, 21 of 63
  // particles; seed 1797110452 case 2510, 3-D styrene, 17 of 34 at 4 h).  A
  // slick is spent below 5e-5 of the whole release: once the surface prints
  // empty no particle floats, and the rest that goes to the air stays in
  // the balance, which closes at 100 % once every pulse has started.
  struct member {
    uint64_t seed;
    int index;
  };
  for (const member m : {member{4242, 905}, member{1797110452, 2510}}) {
    const scenario s = draw(m.seed, m.index, false);
    ASSERT_EQ(s.object, 3);
    ASSERT_TRUE(s.pulses);
    testing::temp_dir dir;
    write_scenario(s, dir.path());
    const std::string name = "seed " + std::to_string(m.seed) + " case " + std::to_string(m.index);
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
    ASSERT_FALSE(rows.empty()) << name;
    int empty = 0;
    for (const auto& r : rows) {
      const int h = static_cast<int>(std::lround(r.at("time (h)")));
      if (h < 1 || std::fabs(r.at("time (h)") - h) > 1e-6 || r.at("surface (%)") > 0.0) continue;
      ++empty;
      char file[64];
      std::snprintf(file, sizeof file, "SWEP_particles_%06d.txt", h * 60);
      int afloat = 0;
      for (const auto& p : testing::read_particles((dir.path() / file).string())) afloat += p.state == 1 ? 1 : 0;
      EXPECT_EQ(afloat, 0) << name << " at " << h << " h";
    }
    EXPECT_GE(empty, 1) << name << ": the surface never printed empty";
    EXPECT_NEAR(rows.back().at("balance (%)"), 100.0, 0.011) << name;
  }
}

TEST(SweepFamilies, ASlickCrossingAWindThatVariesAcrossTheGridWeathersAlikeWithLongAndShortSteps) {
  // A slick carried through a wind from files that varies across the grid
  // (seed 1797118868: case 4016, West Texas Intermediate in 2-D, 720 s
  // Runge-Kutta steps, emulsified at 3 h 3.15 against 3.02 % with 10 s
  // steps; case 2322, n-butanol in 2-D, hourly steps, afloat at 1 h 20.67
  // against 21.30 %; case 5783, a 3-D crude from 25 m, 1200 s steps,
  // dispersed at 3 h 26.70 against 28.43 %): a step weathered in the wind at
  // one end of the particles' path over it (its start with Euler steps, its
  // end with Runge-Kutta ones).  Each holds the step relation now.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "step", 1797118868, {4016, 2322, 5783});
}

TEST(SweepFamilies, AnOilsEvaporationAlongAWindThatVariesAcrossTheGridIsTheStiverMackayLawsAlongItsPath) {
  // West Texas Intermediate in 2-D keeping a rectangle of 300 m, evaporation
  // alone, carried east by a current of 1 m/s (no wind drift) through a wind
  // toward the east that grows by 16 m/s a degree of longitude (about 0.2
  // m/s a km): the wind over the slick rises from some 3 to 4.4 m/s in two
  // hours.  The share evaporated is the Stiver-Mackay exposure law
  // integrated along the slick's path, K = 0.0015 U(t)^0.78 with U(t) the
  // wind where the slick is at t (its centre moves evenly between the hourly
  // rows), whatever the step and the scheme: 22.66 % at 2 h with each
  // member.  Hourly Euler steps took the wind of each hour's start (22.26
  // %), Runge-Kutta ones that of about its end (23.03 %).
  const substance oil = oils()[3];
  ASSERT_EQ(oil.name, "West Texas Intermediate crude");
  scenario s = draw(1797118868, 4016, false);
  s.what = oil;
  s.dims = 1;
  s.river = false;
  s.where = release_point::surface;
  s.release_depth = 0.0;
  s.pulses = false;
  s.start_h = 0.0;
  s.coast = s.on_land = s.strip = false;
  s.walk = false;
  s.kh = 0.0;
  s.hours = 2;
  s.particles = 4;
  s.mass = 50000.0;
  s.side = 300.0;
  s.lon = -9.0;
  s.lat = 43.0;
  s.current = 1.0;
  s.current_from = 270.0;
  s.wind = 3.0;
  s.wind_from = 270.0;
  s.drag = 0.0;
  s.waves = 0.0;
  s.files = 1;
  s.wind_shear_east = 16.0;
  s.wind_shear_north = 0.0;
  s.spreading = s.emulsion = s.dispersion = s.dissolution = s.volatilisation = s.sorption = s.degrades = false;
  s.evaporation = true;
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  const double bound = b.at("evaporation.oil");
  // The law's constants, as the sweep's hand law of oil evaporation.
  const double api = 141.5 / (oil.density / 999.0) - 131.5;
  const double t0 = 532.98 - 3.1295 * api, tg = 985.62 - 13.597 * api;
  const double kelvin = s.water_t + 273.15;
  const double per_k = s.side * s.side / (s.mass / oil.density);
  const double fmax = oil.max_evaporated / 100.0;
  struct member {
    int step;
    bool runge_kutta;
    int layout;
  };
  for (const member m : {member{3600, false, 0}, member{3600, true, 1}, member{1200, false, 1}, member{60, false, 0}}) {
    scenario c = s;
    c.step = m.step;
    c.runge_kutta = m.runge_kutta;
    c.file_layout = m.layout;
    const std::string name = std::to_string(m.step) + " s " + (m.runge_kutta ? "Runge-Kutta" : "Euler") + " steps";
    testing::temp_dir dir;
    write_scenario(c, dir.path());
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
    ASSERT_EQ(rows.size(), 3u) << name;
    // The wind toward the east at the slick's centre, t seconds into hour h.
    auto centre_lon = [&](std::size_t h) {
      for (const auto& [key, value] : rows[h]) {
        if (key.rfind("centre_of_mass_lon", 0) == 0) return value;
      }
      ADD_FAILURE() << "no centre_of_mass_lon column";
      return 0.0;
    };
    auto wind_at = [&](std::size_t h, double t) {
      const double lon0 = centre_lon(h), lon1 = centre_lon(h + 1);
      const double lon = lon0 + (lon1 - lon0) * t / 3600.0;
      return std::max(c.wind + c.wind_shear_east * (lon + 9.0), 1.0);
    };
    EXPECT_GT(wind_at(1, 3600.0) - wind_at(0, 0.0), 1.0) << name << ": the slick crosses too little of the field";
    double frac = 0.0;
    constexpr double dt = 0.05;
    for (std::size_t h = 0; h < 2; ++h) {
      auto slope = [&](double t, double x) {
        const double k = 0.0015 * std::pow(wind_at(h, t), 0.78);
        return k * per_k * (1.0 - x) * std::exp(6.3 - 10.3 * (t0 + tg * x) / kelvin);
      };
      for (int i = 0; i < 72000 && frac < fmax; ++i) {
        const double t = i * dt;
        const double k1 = dt * slope(t, frac), k2 = dt * slope(t + 0.5 * dt, frac + 0.5 * k1),
                     k3 = dt * slope(t + 0.5 * dt, frac + 0.5 * k2), k4 = dt * slope(t + dt, frac + k3);
        frac += (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
      }
      const double hand = 100.0 * std::min(frac, fmax);
      const double model = rows[h + 1].at("evaporated (%)");
      EXPECT_NEAR(model, hand, bound * hand + 0.01) << name << ", at " << h + 1 << " h";
    }
  }
}

TEST(SweepFamilies, ASlickCrossingAWindThatVariesWeathersInTheWindOfEachPieceOfTheStep) {
  // Slicks carried east at about 1 m/s through a wind toward the east of 6
  // m/s that grows by 20 m/s a degree of longitude, each weathering fast in
  // its first hour: 30 kg of n-butanol in 2-D (case 2322 of seed 1797118868
  // made small), no spreading, whose evaporation, waves and dissolution
  // share a slick that lives some minutes; 100 kg of West Texas
  // Intermediate in 2-D (case 4016 made small), spreading in pieces of 10 s
  // in waves of the wind, or keeping its area (worked in pieces of a
  // minute); 300 kg of the n-butanol in 3-D.  Each piece of a long step
  // weathers in the wind where the slick is at the piece's middle: hourly
  // steps agree with 10 s ones at every row within 0.025 points in 2-D
  // (0.01, 0.01 and 0.00 found; with the wind of the middle of the whole
  // step for every piece 0.23, evaporated at 3 h 64.90 against 64.67 %;
  // 0.09, afloat at 1 h 74.22 against 74.13 %; 0.04, emulsified at 2 h
  // 35.09 against 35.13 %; with the wind of the step's start, 1.30 and
  // 3.14, emulsified at 3 h 45.52 against 48.66 %),
  // and within 0.08 in 3-D (0.04 found, where whole particles go down with
  // the waves; 0.12 with the middle of the whole step).  No walk, as the
  // sweep's pair of steps.
  const std::string common =
      "slope=0;where=0;release_depth=0;pulses=0;duration_h=1;interval_s=3600;start_h=0;step=3600;"
      "runge_kutta=0;wind=6;wind_from=270;waves=0;wind_shear_east=20;current_from=270;";
  const std::string chemical =
      common +
          "seed=1797118868;index=2322;object=3;dims=1;river=0;sea_depth=36.280879308500651;what=n-butanol;"
          "what.crude=0;what.density=810;what.density_t=20;what.cst=3.6000000000000001;what.cst_t=20;"
          "what.solubility=73000;what.vapour=0.90000000000000002;what.molar_mass=74.120000000000005;"
          "what.organic=1;what.max_evaporated=100;what.max_water=0;mass=30;side=0;dx=0.12669833140349501;"
          "dy=0.089546300120323413;lon=-9.0378501379068545;lat=43.014999530380884;current=0.97582767571038143;"
          "column_current=0.28095542054660522;column_from=309.23054656266743;waves_from=317.78816294199203;"
          "period=7.0533937998759395;drag=0.036964371574600759;walk=0;kh=0;kz=1.6558977931909009e-05;"
          "water_t=1.6519523220394816;air_t=10.59098070693824;degradation=0;sediment=1.0070597593362123;"
          "coast=0;coast_lon=-8.6999999999999993;coast_tilt=0;land=0;coastline=0;on_land=0;strip=0;"
          "particles=12;hours=3;spreading=0;evaporation=1;emulsion=1;dispersion=1;dissolution=1;"
          "volatilisation=0;sorption=0;degrades=1;files=3;file_layout=1;wind_shear_north=-0.7044882047244343;"
          "continuity=1;frame_east=-0.35583517609594639;frame_north=0.033417178813750351";
  const std::string oil =
      common +
          "seed=1797118868;index=4016;object=2;dims=1;river=0;sea_depth=32.163404295047563;"
          "what=West Texas Intermediate crude;what.crude=0;what.density=840;what.density_t=15;what.cst=8;"
          "what.cst_t=15;what.solubility=0;what.vapour=0;what.molar_mass=0;what.organic=0;"
          "what.max_evaporated=40;what.max_water=70;mass=100;side=0;dx=0.059421542009322328;"
          "dy=0.1137167357017954;lon=-9.005866344073544;lat=42.991979480519483;current=1.1275339687398551;"
          "column_current=1.1275339687398551;column_from=132.50847880676571;waves_from=86.73334586581845;"
          "period=5.7460710181875569;drag=0;walk=0;kh=0;kz=0;water_t=2.4226977230368663;"
          "air_t=8.3995376923978817;degradation=0.91025553528177749;sediment=0.43816493623146796;coast=0;"
          "coast_lon=-8.6999999999999993;coast_tilt=0;land=0;coastline=0;on_land=0;strip=0;particles=5;"
          "hours=3;spreading=1;evaporation=1;emulsion=1;dispersion=1;dissolution=0;volatilisation=1;"
          "sorption=1;degrades=1;files=3;file_layout=0;wind_shear_north=11.119439363185357;continuity=0;"
          "frame_east=0.038592915121311258;frame_north=0.45143440890244962";
  struct member {
    std::string text;
    double within;
  };
  const member members[] = {{chemical, 0.025},
                            {oil, 0.025},
                            {oil + ";spreading=0", 0.025},
                            {chemical + ";dims=2;mass=300;kz=0;particles=20", 0.08}};
  for (const member& m : members) {
    scenario s = scenario::parse(m.text);
    const std::string name = s.what.name + (s.dims == 2 ? " in 3-D" : "") + (s.spreading ? "" : ", no spreading");
    const run_rows hourly = run_scenario(s);
    s.step = 10;
    const run_rows fine = run_scenario(s);
    ASSERT_EQ(hourly.rows.size(), 4u) << name;
    ASSERT_EQ(fine.rows.size(), 4u) << name;
    const auto& first_hour = hourly.rows[1];
    const auto emulsified = first_hour.find("emulsified (%)");
    EXPECT_GT(std::max(first_hour.at("evaporated (%)"), emulsified == first_hour.end() ? 0.0 : emulsified->second),
              10.0)
        << name;
    for (std::size_t r = 1; r < hourly.rows.size(); ++r) {
      for (const auto& [key, value] : hourly.rows[r]) {
        if (key.find("(%)") == std::string::npos) continue;
        EXPECT_NEAR(value, fine.rows[r].at(key), m.within) << name << ", " << key << " at " << r << " h";
      }
    }
  }
}

TEST(SweepFamilies, EachPulseOfA3DOilTakesUpWaterInTheWindAlongItsOwnPath) {
  // A 3-D crude in two pulses an hour apart, water uptake alone, carried
  // east by a current of 1 m/s (no wind drift, no walk, a point release)
  // through a wind toward the east that grows by 16 m/s a degree of
  // longitude: the first pulse, an hour downstream of the second, floats in
  // some 0.7 m/s more wind.  The engine weathers every pulse once all have
  // moved, and each took the wind at the last pulse's particles.  Each
  // pulse's water fraction is the law's, dY/dt = 1.085e-6 (1 + U)^2 (1 -
  // Y / Ymax), along its own path (U the wind where it is at t), and the
  // release's is the mean of the two pulses' (equal masses afloat).
  const substance oil = oils()[3];
  ASSERT_EQ(oil.name, "West Texas Intermediate crude");
  scenario s = draw(1797118868, 5783, false);
  s.what = oil;
  s.object = 2;
  s.dims = 2;
  s.river = false;
  s.where = release_point::surface;
  s.release_depth = 0.0;
  s.start_h = 0.0;
  s.coast = s.on_land = s.strip = false;
  s.walk = false;
  s.kh = 0.0;
  s.kz = 0.0;
  s.hours = 3;
  s.particles = 4;
  s.mass = 20000.0;
  s.side = 0.0;
  s.lon = -9.0;
  s.lat = 43.0;
  s.current = s.column_current = 1.0;
  s.current_from = s.column_from = 270.0;
  s.wind = 3.0;
  s.wind_from = 270.0;
  s.drag = 0.0;
  s.waves = 0.0;
  s.files = 1;
  s.file_layout = 0;
  s.wind_shear_east = 16.0;
  s.wind_shear_north = 0.0;
  s.spreading = s.evaporation = s.dispersion = s.dissolution = s.volatilisation = s.sorption = s.degrades = false;
  s.emulsion = true;
  // The slick's speed in degrees of longitude a second, from the release
  // at once.
  scenario once = s;
  once.pulses = false;
  once.step = 600;
  once.runge_kutta = false;
  testing::temp_dir first;
  write_scenario(once, first.path());
  const run_output out1 = run_model(ORVEL_BINARY, first.path());
  ASSERT_EQ(out1.status, 0) << out1.err;
  const auto rows1 = property_rows(first.path() / "SWEP_properties_001.txt");
  ASSERT_EQ(rows1.size(), 4u);
  auto centre_lon = [](const std::map<std::string, double>& row) {
    for (const auto& [key, value] : row) {
      if (key.rfind("centre_of_mass_lon", 0) == 0) return value;
    }
    ADD_FAILURE() << "no centre_of_mass_lon column";
    return 0.0;
  };
  const double per_s = (centre_lon(rows1[3]) - centre_lon(rows1[0])) / (3.0 * 3600.0);
  ASSERT_GT(per_s * 3600.0 * s.wind_shear_east, 0.5) << "the slick crosses too little of the field";
  const double ymax = oil.max_water / 100.0;
  // The water fraction of a pulse released at `start` s, at `t` s.
  auto water = [&](double start, double t) {
    double integral = 0.0;
    constexpr int n = 20000;
    for (int i = 0; i < n; ++i) {
      const double age = (t - start) * (i + 0.5) / n;
      const double u = std::max(s.wind + s.wind_shear_east * (s.lon + 9.0 + per_s * age), 0.0);
      integral += (1.0 + u) * (1.0 + u) * (t - start) / n;
    }
    return ymax * -std::expm1(-1.085e-6 * integral / ymax);
  };
  for (int h = 1; h <= 3; ++h) {
    EXPECT_NEAR(rows1[static_cast<std::size_t>(h)].at("emulsified (%)"), 100.0 * water(0.0, h * 3600.0), 0.02)
        << "at once, " << h << " h";
  }
  struct member {
    int step;
    bool runge_kutta;
  };
  for (const member m : {member{3600, true}, member{1200, false}}) {
    scenario c = s;
    c.pulses = true;
    c.interval_s = 3600;
    c.duration_h = 2.0;
    c.step = m.step;
    c.runge_kutta = m.runge_kutta;
    const std::string name = std::to_string(m.step) + " s " + (m.runge_kutta ? "Runge-Kutta" : "Euler") + " steps";
    testing::temp_dir dir;
    write_scenario(c, dir.path());
    const run_output out = run_model(ORVEL_BINARY, dir.path());
    ASSERT_EQ(out.status, 0) << name << "\n" << out.err;
    const auto rows = property_rows(dir.path() / "SWEP_properties_001.txt");
    ASSERT_EQ(rows.size(), 4u) << name;
    for (int h = 2; h <= 3; ++h) {
      const double hand = 100.0 * 0.5 * (water(0.0, h * 3600.0) + water(3600.0, h * 3600.0));
      EXPECT_NEAR(rows[static_cast<std::size_t>(h)].at("emulsified (%)"), hand, 0.02) << name << ", at " << h << " h";
    }
  }
}

TEST(SweepFamilies, ADropsRestOnTheFloorUnderWhatTheKilogramsPrintIsGoneByTheNextOutput) {
  // A drawn dense chemical (1675 kg/m3) in a 3-D river, 7 particles, 1800 s
  // steps (seed 1797183722 case 9329): its drops of 1 mm lie on the floor
  // and dissolve there, the floor holding 94.56, 27.30 and then 0.0000 kg
  // of 180.57 at 1, 2 and 3 h.  At 3 h each drop is left 6 um across with
  // 6e-6 kg: the 7 particles lie on the floor carrying 4e-5 kg together,
  // which the floor's figure (to 0.0001 kg) does not show, and leave it as
  // parcels of the water in the next step.  The particles check takes such
  // a rest as gone by the next output.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "particles", 1797183722, {9329}, true);
  // A model that left them on the floor at 4 h, booked in no compartment,
  // fails the check: the model's run with its 4 h particle file changed.
  testing::temp_dir bin;
  const fs::path wrapper = bin.path() / "orvel";
  {
    std::ofstream w(wrapper);
    w << "#!/bin/sh\n\"" << ORVEL_BINARY << "\" \"$@\" || exit $?\n"
      << "sed -i 's/ 5$/-1/' SWEP_particles_000240.txt\n";
  }
  fs::permissions(wrapper, fs::perms::owner_all);
  testing::temp_dir work;
  const case_result r = run_case(draw(1797183722, 9329, true), b, sweep_options{wrapper, work.path(), false, {"particles"}});
  bool found = false;
  for (const auto& f : r.findings) found = found || (f.check == "particles.balance" && f.what.find("at 3.000 h 7 of 7") == 0);
  EXPECT_TRUE(found) << findings_text(r);
}

TEST(SweepFamilies, AnOilSlickGoneWithinTheHourAfterTheTideCoversItShowsNoSlick) {
  // 2-D oil on a flat dry for 2 h, a gale of 21.6 m/s, 1800 s steps (seed
  // 1797207939 case 743): released when the tide covers it, its slick
  // evaporates and disperses before the 3 h row.  The spill released at
  // the cover then shows no slick (emulsified 0 %, area 0 m2), but the spill
  // that waited printed 3.23 % and 29,887 m2 at 3 and 4 h: no row had seen
  // its slick afloat, so the rows took it for one that never floated and
  // kept its last water content and area.  A spill released from a flat
  // floats from its release.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "flat", 1797207939, {743}, true);
}

TEST(SweepFamilies, ASpillStartedAMomentBeforeAStepTimeWeathersItsFirstMinuteAsOneStartedOnIt) {
  // n-butanol poured at 0.733333 h, 60 s Euler steps (seed 1797231547
  // case 3750): the written start falls 1.2 ms before the step time, so
  // the first step lasted 1.2 ms, and the slick's pace taken from it (0.9 %
  // a minute over the starting disc of 375 m2) left the next minute uncut,
  // weathered over that disc while the slick spread to 2,578 m2: at 1 h
  // 41.16 % afloat against 39.65 % with 10 s steps (0.90 against 4.48 %
  // evaporated in the first minute).  A sliver of a step no longer sets the
  // pace.  So too the starts of 26, 38 and 56 minutes, whose written hours
  // fall a hair before a step time (evaporated at 1 h 86.04 against 86.58,
  // 71.13 against 72.20 and 16.92 against 19.93 % before).
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "step", 1797231547, {3750}, true);
  for (const double start_h : {26.0 / 60.0, 38.0 / 60.0, 56.0 / 60.0}) {
    scenario s = draw(1797231547, 3750, true);
    s.start_h = start_h;
    expect_scenario_holds(b, "step", s, "a start at " + std::to_string(start_h) + " h");
  }
}

TEST(SweepFamilies, ASlickThatHasGivenTheAirItsAllowanceGivesTheSeaItsWholeLoss) {
  // A drawn chemical of which at most 30 % may evaporate, in 2-D under a
  // wind of 19 m/s, 720 s steps worked in minutes (seed 1797231547 case
  // 5247): its first minute evaporates exactly the 30 %, which leaves
  // evaporation on, and the second minute shared the slick's loss between
  // an evaporation that moved nothing and the dissolution, which took 6.5 %
  // of what floated against 10.9 % with 10 s steps: afloat at 1 h 9.36
  // against 8.36 %.  A spent allowance now takes no share.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "step", 1797231547, {5247}, true);
}

TEST(SweepFamilies, AParcelTracedBackAboveTheSurfaceIsReflectedThere) {
  // Aniline (1022 kg/m3) in a 3-D river of 93 m, Kz 0.00515 m2/s, hourly
  // steps (seed 1797183722 case 9595): its drops sink and dissolve within
  // the first step, and each parcel is traced back from where the move put
  // the drop by the drop's own sinking, leaving the walk's part.  That part
  // is up as often as down, and a parcel taken above the surface was put at
  // depth 0: at 1 h 7 of 22 parcels lay at exactly 0 in the column.  With
  // 400 particles 192 lay within 1 m of the surface at 1 h with hourly
  // steps against 56 with 600 s steps (a mean depth of 3.48 against 5.11
  // m).  The surface now reflects such a parcel, as the move reflects every
  // particle that stays in the water: 30 within 1 m, a mean of 5.41 m.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  expect_cases_hold(b, "column", 1797183722, {9595}, true);
  scenario s = draw(1797183722, 9595, true);
  s.particles = 400;
  auto at = runs_at_steps(s, {600, 3600});
  struct spread {
    int n = 0, zero = 0, top = 0;
    double mean = 0.0;
  };
  std::map<int, spread> of;
  for (const auto& [step, r] : at) {
    ASSERT_EQ(r.at_1h.size(), 400u) << step;
    spread& d = of[step];
    for (const auto& p : r.at_1h) {
      if (p.state != 5) continue;
      ++d.n;
      d.zero += p.depth == 0.0 ? 1 : 0;
      d.top += p.depth < 1.0 ? 1 : 0;
      d.mean += p.depth;
    }
    ASSERT_GT(d.n, 300) << step;
    d.mean /= d.n;
  }
  EXPECT_EQ(of[3600].zero, 0);
  EXPECT_NEAR(of[3600].mean, of[600].mean, 0.1 * of[600].mean);
  EXPECT_LT(of[3600].top, 2 * of[600].top);
  EXPECT_GT(2 * of[3600].top, of[600].top);
}

constexpr uint64_t fixed_seed = 20261212;

TEST(Sweep, AFixedSeedsCasesHoldEveryRelationAndHandLaw) {
#ifdef ORVEL_SANITIZED_BUILD
  const int cases = 16;
#else
  const int cases = 200;
#endif
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {}};
  std::vector<case_result> results(cases);
  std::atomic<int> next{0};
  auto worker = [&] {
    for (int k = next++; k < cases; k = next++) results[k] = run_case(draw(fixed_seed, k), b, o);
  };
  // The cases run on two threads, each starting model runs by fork; under
  // the sanitizers on one, as the child of a fork may still meet a lock of
  // theirs (their interceptors wrap the calls it makes) that the other
  // thread held at that moment.
#ifdef ORVEL_SANITIZED_BUILD
  const int threads = 1;
#else
  const int threads = 2;
#endif
  std::vector<std::thread> pool;
  for (int j = 0; j < threads; ++j) pool.emplace_back(worker);
  for (auto& t : pool) t.join();
  std::map<std::string, int> applied;
  const auto open = open_cases();
  std::set<std::pair<int, std::string>> seen_open;
  int refused = 0;
  for (const auto& r : results) {
    refused += r.refused;
    for (const auto& c : r.checked) applied[c]++;
    for (const auto& f : r.findings) {
      const auto it = open.find({r.s.index, f.check});
      if (it != open.end()) {
        seen_open.insert(it->first);
        std::cout << "open case " << r.s.index << " (" << it->second << "): " << f.check << ": " << f.what << "\n";
        continue;
      }
      ADD_FAILURE() << "seed " << fixed_seed << " case " << r.s.index << ": " << r.s.describe() << "\n  " << f.check
                    << ": " << f.what << "\n  reproduce: scripts/sweep --seed " << fixed_seed << " --case "
                    << r.s.index;
    }
  }
  for (const auto& [key, family] : open) {
    if (key.first < cases && seen_open.count(key) == 0) {
      std::cout << "open case " << key.first << " " << key.second << " now holds: take it off the list\n";
    }
  }
  // The cases reach the model (few are refused) and every relation applies
  // to some of them.
  EXPECT_LE(refused, cases / 10);
#ifndef ORVEL_SANITIZED_BUILD
  for (const char* rel : {"balance", "particles", "drift", "startup", "settling", "frame", "step", "engines", "fields",
                          "continuity", "source", "wellmixed", "coast", "column", "evaporation", "spreading",
                          "channel", "edge", "beaching"}) {
    EXPECT_GE(applied[rel], 2) << rel;
  }
#endif
}

}  // namespace
}  // namespace orvel
