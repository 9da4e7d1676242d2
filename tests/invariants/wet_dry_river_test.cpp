// Data source over a wet/dry (time-varying) current grid: a small tidal
// river whose dry nodes hold the export's fill.  Whatever the dry nodes
// hold (0, -999, 1e20, 9.97e36, NaN) the mask decides there: the result
// files are byte for byte those of 0.  A cell dry in every record of the
// list is land, where particles beach, in 2-D and 3-D; a flat that dries
// and wets again pauses them, and so does a cell that the list wets only
// after the run's end (a run's first hours do not depend on its horizon).
// Scattered node lists cannot carry a mask: refused, naming the record.
//
// The river (tests/scenarios/weathering/ with its current made a wet/dry
// grid on the model grid's 21 x 21 nodes from 10 W, 42 N every 0.1
// degrees, land-search mode 1): the channel, node row 11 (43.0 N), is
// always wet; row 12 (43.1 N) is a flat, wet in the hourly records 1-2 and
// 7-14 and dry in 3-6 (from 2 h to 6 h) and 15 (the last, when the oil has
// gone); every other row is never wet (the banks).  Wet nodes carry a
// current of 0.1 m/s east, 0.5 m/s north; a wind of 10 m/s from the south
// drifts the oil 0.3 m/s north (3 %).  Twenty particles start at 9.5 W,
// 43.05 N; Euler steps of 600 s over 14 h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel::testing {
namespace {

// How the river's current files are given.
enum class files { grids, node_lists, scattered_lists };

struct river {
  std::string fill = "-999";  // at every dry node
  files layout = files::grids;
  bool three_d = false;
  int hours = 14;     // the horizon
  int records = 15;   // hourly records in the lists
  int bank_wet = 0;   // a record in which the bank row 13 is wet (0: none)
  // A fill (-999) at wet node (ix, iy) of record 1 of the U or V file.
  char wet_fill = 0;  // 'u', 'v' or none
  int fill_ix = 0, fill_iy = 0;
};

// The river's mask of node row iy in hourly record r.
int wet(const river& c, int iy, int r) {
  if (iy == 11) return 1;
  if (iy == 12) return r <= 2 || (r >= 7 && r <= 14) ? 1 : 0;
  if (iy == 13) return r == c.bank_wet ? 1 : 0;
  return 0;
}

// Sets up the river: grid files with their mask files, or node lists row by
// row from the north (the U file with its wet/dry column, the V file
// without), on their grid or as scattered nodes.
void tidal_river(const river& c) {
  copy_scenario("weathering");
  const bool node_lists = c.layout != files::grids;
  if (c.three_d) {
    // One surface layer of currents.
    replace_text("WTHR.run", "1\n1\n0\n1\n", "1\n2\n0\n1\n");
    write_file("currents_layerDepths.pre", "layer depth (m)\n1 0.0\n");
  }
  replace_text("WTHR.cfg", "2\n1 1 3\n1\n1\n1\n", "2\n0 1 3\n0\n1\n0\n");
  replace_text("WTHR.cfg", "\n24\n", "\n" + std::to_string(c.hours) + "\n");
  replace_text("WTHR.cfg", "-9.0 43.0 0.0 1000.0 1000.0", "-9.5 43.05 0.0 1000.0 1000.0");
  const std::string records = std::to_string(c.records);
  replace_text("WTHR.cfg", "2 0 0 0 0 0\n1\n1 1\n1 25 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
               std::string(c.layout == files::scattered_lists ? "1 0 1 1 0 0\n1\n" : "1 1 1 1 0 0\n1\n") +
                   (node_lists ? "1 1\n1 " + records + " 0\n441 441 0\n" : "2 1\n1 " + records + " 0\n0 0 0\n") +
                   "-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n");
  replace_text("WTHR.cfg", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0", "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0");
  replace_text("WTHR.run", "1\n2\n1\n0\n", "1\n1\n1\n0\n");
  write_file("lstwinds.pre", lines(25, "10.0 180.0"));
  std::string u_list, v_list, mask_list;
  for (int r = 1; r <= c.records; ++r) {
    std::string u, v, m;
    for (int iy = 21; iy >= 1; --iy) {
      for (int ix = 1; ix <= 21; ++ix) {
        const bool w = wet(c, iy, r) == 1;
        const bool filled = r == 1 && ix == c.fill_ix && iy == c.fill_iy;
        const std::string u_value = w ? (filled && c.wet_fill == 'u' ? "-999" : "0.1") : c.fill;
        const std::string v_value = w ? (filled && c.wet_fill == 'v' ? "-999" : "0.5") : c.fill;
        if (node_lists) {
          char at[40];
          std::snprintf(at, sizeof at, "%.1f %.1f ", -10.0 + 0.1 * (ix - 1), 42.0 + 0.1 * (iy - 1));
          u += at + u_value + " " + std::to_string(wet(c, iy, r)) + "\n";
          v += at + v_value + "\n";
          continue;
        }
        const char* sep = ix > 1 ? " " : "";
        u += sep + u_value;
        v += sep + v_value;
        m += sep + std::to_string(wet(c, iy, r));
      }
      if (node_lists) continue;
      u += "\n";
      v += "\n";
      m += "\n";
    }
    const std::string k = std::to_string(r);
    write_file("u" + k + ".grd", u);
    write_file("v" + k + ".grd", v);
    if (!node_lists) write_file("m" + k + ".grd", m);
    u_list += "u" + k + ".grd\n";
    v_list += "v" + k + ".grd\n";
    mask_list += "m" + k + ".grd\n";
  }
  write_file("U_lstcurr.pre", u_list);
  write_file("V_lstcurr.pre", v_list);
  if (!node_lists) write_file("Mask_lstcurr.pre", mask_list);
}

// Every result file of the run, by name.
std::map<std::string, std::string> results() {
  std::map<std::string, std::string> r;
  for (const auto& e : std::filesystem::directory_iterator(std::filesystem::current_path())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("WTHR_", 0) == 0) r[name] = read_file(e.path());
  }
  return r;
}

// The particle file of hour h.
std::string particles_at(int h) {
  char name[40];
  std::snprintf(name, sizeof name, "WTHR_particles_%06d.txt", h * 60);
  return name;
}

// The same river as grid files and as node lists, against the run of the
// grid files with 0 at the dry nodes: every fill, in either layout, gives
// the result files byte for byte.
TEST(DataSourceWetDry, FillAtDryNodesGivesTheResultsOfZero) {
  std::map<std::string, std::string> zero;
  {
    temp_dir dir;
    tidal_river({.fill = "0.0"});
    run_ok("WTHR");
    zero = results();
  }
  ASSERT_GT(zero.size(), 10u);
  for (const files layout : {files::grids, files::node_lists}) {
    for (const char* fill : {"0.0", "-999", "1e20", "9.97e36", "NaN"}) {
      if (layout == files::grids && fill == std::string("0.0")) continue;
      SCOPED_TRACE(std::string(fill) + (layout == files::node_lists ? " in node lists" : " in grid files"));
      temp_dir dir;
      tidal_river({.fill = fill, .layout = layout});
      run_ok("WTHR");
      const auto got = results();
      ASSERT_EQ(got.size(), zero.size());
      for (const auto& [name, text] : zero) EXPECT_TRUE(got.at(name) == text) << name << " differs from the run with 0";
    }
  }
}

// The particles pause on the flat while it is dry and beach on the bank
// that is never wet, each where it stood: one step (at most 0.8 m/s x 600 s
// = 0.0043 degrees) into the bank's first cell, north of 43.2 N, the whole
// release booked beached.  In 2-D and 3-D alike.
TEST(DataSourceWetDry, NeverWetCellsAreACoastAndDryingFlatsAPause) {
  struct row {
    const char* what;
    files layout;
    bool three_d;
  };
  for (const row& k : {row{"2-D, grid files", files::grids, false}, row{"2-D, node lists", files::node_lists, false},
                       row{"3-D, grid files", files::grids, true}}) {
    SCOPED_TRACE(k.what);
    temp_dir dir;
    tidal_river({.layout = k.layout, .three_d = k.three_d});
    run_ok("WTHR");
    int paused_rows = 0;
    for (int h = 0; h <= 14; ++h) {
      const auto p = read_particles(particles_at(h));
      ASSERT_EQ(p.size(), 20u) << h << " h";
      const auto paused = std::count_if(p.begin(), p.end(), [](const particle_row& r) { return r.state == 3; });
      if (paused > 0) {
        ++paused_rows;
        // Only while the flat is dry (records 3-6: 2 h to 6 h).
        EXPECT_GE(h, 2);
        EXPECT_LE(h, 6);
      }
    }
    EXPECT_GT(paused_rows, 0);
    for (const auto& r : read_particles(particles_at(14))) {
      EXPECT_EQ(r.state, 0);
      EXPECT_GE(r.lat, 43.2);
      EXPECT_LE(r.lat, 43.2 + 0.8 * 600.0 / metres_per_degree);
    }
    const auto rows = read_property_rows("WTHR_properties_001.txt");
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows.back().at("beached (kg)"), 1.0e6);
    EXPECT_EQ(rows.back().at("balance"), 100.0);
  }
}

// A fill at a wet node follows the fill rule, in grid files and node
// lists alike, and is judged at start-up (before the banner, nothing
// written) as the readers judge it: refused in the release's cell (node
// (6, 11) at 9.5 W, 43.0 N, in the U file or in the V file, which has no
// wet/dry column and takes the U file's mask), warned of at a sea node away
// from the oil (node (11, 11) at 9.0 W), whose results are then those of
// the river without it.  A fill at a dry node is no fill at all (the first
// test).
TEST(DataSourceWetDry, AFillAtAWetNodeIsJudgedAtStartUpInGridFilesAndNodeLists) {
  std::map<std::string, std::string> plain;
  {
    temp_dir dir;
    tidal_river({});
    run_ok("WTHR");
    plain = results();
  }
  struct row {
    char file;
    int ix, iy;
    bool refused;
  };
  for (const files layout : {files::grids, files::node_lists}) {
    for (const row& k : {row{'u', 6, 11, true}, row{'v', 6, 11, true}, row{'u', 11, 11, false}}) {
      // The file line of the node: grid rows from the north, node lists
      // row by row from the north, 21 nodes a row.
      const int line = layout == files::grids ? 22 - k.iy : (21 - k.iy) * 21 + k.ix;
      const std::string where = std::string(1, k.file) + "1.grd:" + std::to_string(line) + ": ";
      SCOPED_TRACE(where + (layout == files::grids ? "grid files" : "node lists"));
      temp_dir dir;
      tidal_river({.layout = layout, .wet_fill = k.file, .fill_ix = k.ix, .fill_iy = k.iy});
      const auto r = run_orvel(dir.path(), "WTHR");
      if (k.refused) {
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("orvel: error: " + where, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(" is -999, no value of a current"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("in the cell of the release"), std::string::npos) << r.err;
        EXPECT_TRUE(results().empty());
        continue;
      }
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.err.rfind("orvel: warning: " + where, 0), 0u) << r.err;
      EXPECT_NE(r.err.find("1 of the "), std::string::npos) << r.err;
      const auto got = results();
      ASSERT_EQ(got.size(), plain.size());
      for (const auto& [name, text] : plain) EXPECT_TRUE(got.at(name) == text) << name;
    }
  }
}

// Which cells are land is read from every record of the list, also those
// after the run's end: a bank that the list wets only in record 16 is a
// flat in a run of 14 h as in one of 16 h, where the particles pause on it
// until the tide comes; so the first 14 h of the two runs are the same
// files, byte for byte (the run that ends first does not beach what the
// longer one floats off).
TEST(DataSourceWetDry, ACellWetAfterTheRunsEndIsAFlatAndTheHorizonChangesNoEarlierResult) {
  std::map<std::string, std::string> short_run;
  {
    temp_dir dir;
    tidal_river({.hours = 14, .records = 17, .bank_wet = 16});
    run_ok("WTHR");
    short_run = results();
    for (int h = 0; h <= 14; ++h) {
      for (const auto& r : read_particles(particles_at(h))) EXPECT_NE(r.state, 0) << h << " h";
    }
    for (const auto& r : read_particles(particles_at(14))) {
      EXPECT_EQ(r.state, 3);
      EXPECT_GE(r.lat, 43.2);
      EXPECT_LE(r.lat, 43.2 + 0.8 * 600.0 / metres_per_degree);
    }
  }
  temp_dir dir;
  tidal_river({.hours = 16, .records = 17, .bank_wet = 16});
  run_ok("WTHR");
  for (int h = 0; h <= 14; ++h) {
    EXPECT_TRUE(read_file(particles_at(h)) == short_run.at(particles_at(h))) << h << " h";
  }
  const auto longer = split_lines(read_file("WTHR_properties_001.txt"));
  const auto shorter = split_lines(short_run.at("WTHR_properties_001.txt"));
  ASSERT_EQ(shorter.size(), 16u);
  ASSERT_GE(longer.size(), shorter.size());
  for (std::size_t i = 0; i < shorter.size(); ++i) EXPECT_EQ(longer[i], shorter[i]) << "property row " << i;
}

// Scattered node lists are regridded without their wet/dry column: a
// time-varying grid of them is refused at record 22, saying what to give,
// in either land-search mode, before any result is written.
TEST(DataSourceWetDry, ScatteredNodeListsAreRefusedAtRecord22) {
  for (const bool mode_2 : {false, true}) {
    SCOPED_TRACE(mode_2 ? "land-search mode 2" : "land-search mode 1");
    temp_dir dir;
    tidal_river({.layout = files::scattered_lists});
    if (mode_2) replace_text("WTHR.run", "1\n1\n1\n0\n", "1\n2\n1\n0\n");
    const auto r = run_orvel(dir.path(), "WTHR");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("orvel: error: WTHR.cfg:28: currentgrid_variable__y_n = 1, currentgrid_regular__y_n = 0: ",
                          0),
              0u)
        << r.err;
    EXPECT_NE(r.err.find("give the U and V node lists on their regular grid (currentgrid_regular__y_n = 1)"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(results().empty());
  }
}

}  // namespace
}  // namespace orvel::testing
