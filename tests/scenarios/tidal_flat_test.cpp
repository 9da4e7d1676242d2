// A spill released on a tidal flat at low water: the cell of its release
// is dry in the first record of a wet/dry current grid and covered from the
// second on.  It waits, says so at start-up, and once afloat spreads and
// weathers as a spill released then.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/property_table.hpp"

namespace orvel {
namespace {

using namespace testing;

// The weathering scenario (1000 t of crude over a 1 km square, spreading,
// evaporation, emulsification and dispersion) on a still wet/dry current
// grid of 21 x 21 nodes every 0.1 degrees whose cells west of 9 W are dry
// for the first `dry_records` hourly records (0: wet everywhere), the spill
// released at 9.3 W, 43 N at `start_h` h; 600 s steps, hourly rows, 6 h.
void flat_scenario(int dry_records, double start_h, bool node_lists = false) {
  copy_scenario("weathering");
  replace_text("WTHR.cfg", "\n24\n", "\n6\n");
  replace_text("WTHR.cfg", "1 0.0 1000000.0 -9.0 43.0 ", "1 " + std::to_string(start_h) + " 1000000.0 -9.3 43.0 ");
  replace_text("WTHR.cfg", "2 0 0 0 0 0\n1\n1 1\n1 25 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
               "1 1 1 1 0 0\n1\n2 1\n1 7 0\n0 0 0\n-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n");
  write_half_dry_still_currents(dry_records);
  if (!node_lists) return;
  // The same grid as node lists, the wet/dry indicator after u.
  replace_text("WTHR.cfg", "1 1 1 1 0 0\n1\n2 1\n1 7 0\n0 0 0\n", "1 1 1 1 0 0\n1\n1 1\n1 7 0\n441 441 0\n");
  for (const bool is_dry : {true, false}) {
    std::string u, v;
    for (int i = 0; i < 21; ++i) {
      for (int j = 0; j < 21; ++j) {
        char at[48];
        std::snprintf(at, sizeof at, "%.1f %.1f 0.0", -10.0 + 0.1 * i, 42.0 + 0.1 * j);
        u += std::string(at) + (is_dry && i < 10 ? " 0\n" : " 1\n");
        v += std::string(at) + "\n";
      }
    }
    write_file(is_dry ? "u_dry.txt" : "u_wet.txt", u);
    write_file(is_dry ? "v_dry.txt" : "v_wet.txt", v);
  }
  write_file("U_lstcurr.pre", lines(dry_records, "u_dry.txt") + lines(7 - dry_records, "u_wet.txt"));
  write_file("V_lstcurr.pre", lines(dry_records, "v_dry.txt") + lines(7 - dry_records, "v_wet.txt"));
}

// The same for the 2-D chemical scenario (10 t of a benzene-like evaporator,
// spreading, evaporation and the rest): its first spill released on the
// flat, its second spill (at 2 h) north of it.
void chemical_flat_scenario(int dry_records, double start_h) {
  flat_scenario(dry_records, start_h);
  copy_scenario("audit_hns2d");
  replace_text("AUH2.cfg", "\n24\n", "\n6\n");
  replace_text("AUH2.cfg", "1 0.0 10000.0 -8.8 43.0 ", "1 " + std::to_string(start_h) + " 10000.0 -9.3 43.0 ");
  replace_text("AUH2.cfg", "2 0 0 0 0 0\n1\n1 1\n1 25 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
               "1 1 1 1 0 0\n1\n2 1\n1 7 0\n0 0 0\n-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n");
  replace_text("AUH2.cfg", "2 2.0 20000.0 -9.5 43.9 ", "2 2.0 20000.0 -8.8 43.9 ");
}

enum class engine { oil_2d, oil_3d, chemical_2d };

struct flat_case {
  const char* what;
  engine e;
  bool continuous;
  bool tested_at_placement;  // the placement tests the mask (else the first step finds the cell dry)
  bool node_lists = false;   // the current grid as node lists with the wet/dry column (else grid files)
  bool sinks = false;        // the chemical denser than the water (1595 kg/m3): it starts on the floor
  bool mask_mode = false;    // the chemical finds land by the mask alone (land-search mode 1)
  bool gas = false;          // an ammonia-like liquefied gas that dissolves (class 2)
};

const char* key_of(engine e) { return e == engine::chemical_2d ? "AUH2" : "WTHR"; }

// A run of the case on the flat (dry in the first record) or wet
// everywhere, the spill released at `start_h`: standard error and the rows
// of the first spill's (or pulse's) property file, by file.
struct flat_run {
  int status = -1;
  std::string err;
  std::map<std::string, std::vector<property_row>> rows;
};

flat_run run_flat(const flat_case& c, int dry_records, double start_h) {
  temp_dir dir;
  if (c.e == engine::chemical_2d) {
    chemical_flat_scenario(dry_records, start_h);
    if (c.sinks) {
      replace_text("AUH2.cfg", " 10000.0 -9.3 43.0 0.0 1000.0 1000.0 0.01 0.0001 0.0 0 876.0 ",
                   " 10000.0 -9.3 43.0 0.0 1000.0 1000.0 0.01 0.0001 0.0 0 1595.0 ");
    }
    if (c.mask_mode) replace_text("AUH2.run", "coastline\n1\n2\n", "coastline\n1\n1\n");
    if (c.gas) {
      replace_text("AUH2.cfg", " 10000.0 -9.3 43.0 0.0 1000.0 1000.0 0.01 0.0001 0.0 0 876.0 15.0 0.7 15.0 1780.0 25.0 12.7 ",
                   " 10000.0 -9.3 43.0 0.0 1000.0 1000.0 0.01 0.0001 0.0 0 682.0 15.0 0.25 15.0 482000.0 25.0 857.0 ");
    }
  } else {
    flat_scenario(dry_records, start_h, c.node_lists);
    if (c.e == engine::oil_3d) {
      replace_text("WTHR.run", "forward\n1\n1\n", "forward\n1\n2\n");
      write_file("currents_layerDepths.pre", "layer depth (m)\n1 0.0\n");
    }
    if (c.continuous) replace_text("WTHR.cfg", "\n1\n1\n0 0\n1 ", "\n2\n1\n4.0 3600\n1 ");
  }
  const auto r = run_orvel(dir.path(), key_of(c.e));
  flat_run out{r.status, r.err, {}};
  for (const auto& name : dir.files()) {
    if (name.find("_properties_") != std::string::npos) out.rows[name] = read_property_rows(name);
  }
  return out;
}

double last(const flat_run& r, const std::string& file, const char* column) {
  const auto it = r.rows.find(file);
  if (it == r.rows.end() || it->second.empty() || !it->second.back().count(column)) return -1.0;
  return it->second.back().at(column);
}

// A spill released on a tidal flat at low water waits while its cell is
// dry, says so at start-up (not that it is beached), and once the tide
// covers the cell spreads and weathers as a spill released then: from the
// first row after it floats its rows are those of the same spill released
// at 1 h, when the cell is covered, on a grid wet everywhere.  In the oil
// 2-D and 3-D engines and the 2-D chemical engine, instantaneous and
// continuous (each pulse waits and weathers), a chemical that sinks,
// which waits on the flat's floor and takes to the floor as the tide covers
// it, and a liquefied gas, which boils off from the cover without dissolving.
TEST(TidalFlat, ASpillReleasedOnAFlatWaitsThenWeathersAsOneReleasedThen) {
  const flat_case cases[] = {
      {"oil 2-D", engine::oil_2d, false, true},
      {"oil 3-D", engine::oil_3d, false, false},
      {"chemical 2-D", engine::chemical_2d, false, true},
      {"oil 2-D continuous", engine::oil_2d, true, true},
      {"oil 2-D, node lists with the wet/dry column", engine::oil_2d, false, true, true},
      {"oil 3-D, node lists with the wet/dry column", engine::oil_3d, false, true, true},
      {"chemical 2-D that sinks", engine::chemical_2d, false, true, false, true},
      {"chemical 2-D that sinks, land by the mask", engine::chemical_2d, false, true, false, true, true},
      {"chemical 2-D, a liquefied gas that dissolves", engine::chemical_2d, false, true, false, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto flat = run_flat(c, 1, 0.0);
    ASSERT_EQ(flat.status, 0) << flat.err;
    if (c.tested_at_placement) {
      EXPECT_NE(flat.err.find("starts in a cell of the current grid that is dry at the start but covered later"),
                std::string::npos)
          << flat.err;
      EXPECT_NE(flat.err.find("it waits there"), std::string::npos) << flat.err;
    }
    EXPECT_EQ(flat.err.find("starts on land"), std::string::npos) << flat.err;
    const std::string key = key_of(c.e);
    const std::string file = key + (c.continuous ? "_properties_subspill_001.txt" : "_properties_001.txt");
    if (c.sinks) {
      // On the floor of the flat nothing of it dissolves while the flat is
      // dry: at 1 h every compartment is empty (its particles wait, in no
      // compartment); once covered it dissolves on the floor.
      const auto& a = flat.rows.at(file);
      ASSERT_EQ(a.size(), 7u);
      for (const char* column : {"dissolved (kg)", "floor (kg)", "column (kg)", "volatilized (kg)", "degraded (kg)"}) {
        EXPECT_EQ(a[1].at(column), 0.0) << column << " at 1 h";
      }
      EXPECT_GT(last(flat, file, "dissolved (kg)"), 0.0) << file;
    } else {
      // It weathers once afloat.
      const double evaporated = last(flat, file, "evaporated (kg)");
      EXPECT_GT(evaporated, 0.0) << file;
    }
    if (c.gas) {
      // Released afloat, it boils off without dissolving, also when it
      // first floats as the tide covers it.
      for (const auto& row : flat.rows.at(file)) {
        EXPECT_EQ(row.at("dissolved (kg)"), 0.0) << "at " << row.at("time") << " h";
      }
    }
    if (c.continuous) {
      for (const char* pulse : {"_properties_subspill_002.txt", "_properties_subspill_004.txt"}) {
        EXPECT_GT(last(flat, key + pulse, "evaporated (kg)"), 0.0) << pulse;
      }
      continue;
    }
    // As the spill released at 1 h on a grid wet everywhere, row for row
    // from 2 h on (the first row after the step in which it floats).
    const auto then = run_flat(c, 0, 1.0);
    ASSERT_EQ(then.status, 0) << then.err;
    const auto& a = flat.rows.at(file);
    const auto& b = then.rows.at(file);
    ASSERT_EQ(a.size(), 7u);
    ASSERT_EQ(b.size(), 6u);
    for (std::size_t r = 2; r < a.size(); ++r) {
      for (const char* column : {"area", "evaporated (kg)", "surface (kg)", "dissolved (kg)", "floor (kg)",
                                 "column (kg)", "volatilized (kg)", "sedimented (kg)", "degraded (kg)"}) {
        if (!a[r].count(column)) continue;
        EXPECT_EQ(a[r].at(column), b[r - 1].at(column)) << column << " at " << a[r].at("time") << " h";
      }
    }
  }
}

// Spill 1's particles, hour by hour, of a run of the 2-D chemical (`chemical`)
// or oil case on the flat (dry for the first `dry_records` records) with
// the spill released at `start_h`; Lehr's spreading for the oil too.
struct placed_run {
  int status = -1;
  std::string err;
  std::map<int, std::vector<particle_row>> at;  // by hour
};

placed_run run_placed(bool chemical, int dry_records, double start_h) {
  temp_dir dir;
  if (chemical) {
    chemical_flat_scenario(dry_records, start_h);
    replace_text("AUH2.run", "0. 43200. 3600. 3600", "0. 3600. 3600. 3600");
  } else {
    flat_scenario(dry_records, start_h);
    replace_text("WTHR.cfg", "\n1 1 3\n", "\n1 2 3\n");
  }
  const std::string key = chemical ? "AUH2" : "WTHR";
  const auto r = run_orvel(dir.path(), key);
  placed_run out{r.status, r.err, {}};
  for (int h = 0; h <= 6; ++h) {
    char name[64];
    std::snprintf(name, sizeof name, "%s_particles_%06d.txt", key.c_str(), 60 * h);
    if (!std::filesystem::exists(name)) continue;
    for (const auto& p : read_particles(name)) {
      if (p.spill_id == 1) out.at[h].push_back(p);
    }
  }
  return out;
}

// Mean distance (m) of particles from the point (x, y) in degrees.
double mean_distance(const std::vector<particle_row>& ps, double x, double y) {
  double sum = 0.0;
  for (const auto& p : ps) {
    sum += std::hypot((p.lon - x) * metres_per_degree_lon(43.0), (p.lat - y) * metres_per_degree);
  }
  return ps.empty() ? 0.0 : sum / static_cast<double>(ps.size());
}

// Lehr's slick grows each particle by its last growth, its first growth
// measured from the release point.  A spill that waited on a flat has moved
// without spreading; it still takes that first growth from the release
// point when the tide covers it, so its particles lie, place for place and
// to the last printed digit, where those of the spill released at the cover
// lie, from the first output after it.  Independently of the second run,
// the slick spreads after the cover: in still water with no wind drift its
// particles draw away from the release point, which they would not do if
// their growth were measured from where they waited.
TEST(TidalFlat, ASpillReleasedOnAFlatSpreadsAsOneReleasedThen) {
  for (const bool chemical : {true, false}) {
    SCOPED_TRACE(chemical ? "chemical 2-D" : "oil 2-D, Lehr's spreading");
    const auto flat = run_placed(chemical, 1, 0.0);
    ASSERT_EQ(flat.status, 0) << flat.err;
    const auto then = run_placed(chemical, 0, 1.0);
    ASSERT_EQ(then.status, 0) << then.err;
    const double x0 = -9.3, y0 = 43.0;  // the release point
    ASSERT_TRUE(flat.at.count(1) && flat.at.count(2));
    const double waited = mean_distance(flat.at.at(1), x0, y0);
    const double spread = mean_distance(flat.at.at(2), x0, y0);
    EXPECT_GT(spread, 1.1 * waited) << "mean distance from the release point " << waited << " m at 1 h, "
                                     << spread << " m at 2 h";
    for (int h = 2; h <= 6; ++h) {
      SCOPED_TRACE(std::to_string(h) + " h");
      ASSERT_TRUE(flat.at.count(h) && then.at.count(h));
      const auto& a = flat.at.at(h);
      const auto& b = then.at.at(h);
      ASSERT_EQ(a.size(), b.size());
      for (std::size_t k = 0; k < a.size(); ++k) {
        if (a[k].lon == b[k].lon && a[k].lat == b[k].lat && a[k].state == b[k].state) continue;
        ADD_FAILURE() << "particle " << k + 1 << " at " << a[k].lon << ", " << a[k].lat << " state " << a[k].state
                      << " against " << b[k].lon << ", " << b[k].lat << " state " << b[k].state;
        break;
      }
    }
  }
}

}  // namespace
}  // namespace orvel
