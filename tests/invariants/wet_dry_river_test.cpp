// Data source over a wet/dry (time-varying) current grid: a small tidal
// river whose dry nodes hold the export's fill.  Whatever the dry nodes
// hold (0, -999, 1e20, 9.97e36, NaN) the mask decides there: the result
// files are byte for byte those of 0.  A cell dry in every record is land,
// where particles beach; a flat that dries and wets again pauses them.
//
// The river (tests/scenarios/weathering/ with its current made a wet/dry
// grid on the model grid's 21 x 21 nodes from 10 W, 42 N every 0.1
// degrees, land-search mode 1): the channel, node row 11 (43.0 N), is
// always wet; row 12 (43.1 N) is a flat, wet in the hourly records 1-2 and
// 7-14 and dry in 3-6 (from 2 h to 6 h) and 15 (the last, when the oil has
// gone); every other row is never wet (the banks).  Wet nodes carry a current of 0.1 m/s east, 0.5 m/s north; a wind
// of 10 m/s from the south drifts the oil 0.3 m/s north (3 %).  Twenty
// particles start at 9.5 W, 43.05 N; Euler steps of 600 s over 14 h.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel::testing {
namespace {

// The river's mask of node (ix, iy) in hourly record r.
int wet(int iy, int r) {
  if (iy == 11) return 1;
  if (iy == 12) return r <= 2 || (r >= 7 && r <= 14) ? 1 : 0;
  return 0;
}

// Sets up the river with `fill` at every dry node of the current files:
// grid files with their mask files, or node lists row by row from the
// north (the U file with its wet/dry column, the V file without).
void tidal_river(const std::string& fill, bool node_lists = false) {
  copy_scenario("weathering");
  replace_text("WTHR.cfg", "2\n1 1 3\n1\n1\n1\n", "2\n0 1 3\n0\n1\n0\n");
  replace_text("WTHR.cfg", "\n24\n", "\n14\n");
  replace_text("WTHR.cfg", "-9.0 43.0 0.0 1000.0 1000.0", "-9.5 43.05 0.0 1000.0 1000.0");
  replace_text("WTHR.cfg", "2 0 0 0 0 0\n1\n1 1\n1 25 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
               std::string("1 1 1 1 0 0\n1\n") + (node_lists ? "1 1\n1 15 0\n441 441 0\n" : "2 1\n1 15 0\n0 0 0\n") +
                   "-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n");
  replace_text("WTHR.cfg", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0", "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0");
  replace_text("WTHR.run", "1\n2\n1\n0\n", "1\n1\n1\n0\n");
  write_file("lstwinds.pre", lines(25, "10.0 180.0"));
  std::string u_list, v_list, mask_list;
  for (int r = 1; r <= 15; ++r) {
    std::string u, v, m;
    for (int iy = 21; iy >= 1; --iy) {
      for (int ix = 1; ix <= 21; ++ix) {
        const bool w = wet(iy, r) == 1;
        if (node_lists) {
          char at[40];
          std::snprintf(at, sizeof at, "%.1f %.1f ", -10.0 + 0.1 * (ix - 1), 42.0 + 0.1 * (iy - 1));
          u += at + (w ? std::string("0.1") : fill) + " " + std::to_string(wet(iy, r)) + "\n";
          v += at + (w ? std::string("0.5") : fill) + "\n";
          continue;
        }
        const char* sep = ix > 1 ? " " : "";
        u += sep + (w ? std::string("0.1") : fill);
        v += sep + (w ? std::string("0.5") : fill);
        m += sep + std::to_string(wet(iy, r));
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

// The same river as grid files and as node lists, against the run of the
// grid files with 0 at the dry nodes: every fill, in either layout, gives
// the result files byte for byte.
TEST(DataSourceWetDry, FillAtDryNodesGivesTheResultsOfZero) {
  std::map<std::string, std::string> zero;
  {
    temp_dir dir;
    tidal_river("0.0");
    run_ok("WTHR");
    zero = results();
  }
  ASSERT_GT(zero.size(), 10u);
  for (const bool node_lists : {false, true}) {
    for (const char* fill : {"0.0", "-999", "1e20", "9.97e36", "NaN"}) {
      if (!node_lists && fill == std::string("0.0")) continue;
      SCOPED_TRACE(std::string(fill) + (node_lists ? " in node lists" : " in grid files"));
      temp_dir dir;
      tidal_river(fill, node_lists);
      run_ok("WTHR");
      const auto got = results();
      ASSERT_EQ(got.size(), zero.size());
      for (const auto& [name, text] : zero) EXPECT_TRUE(got.at(name) == text) << name << " differs from the run with 0";
    }
  }
}

// The particles pause on the flat while it is dry and beach on the bank
// that is never wet, each where it stood: one step (at most 0.8 m/s x 600 s
// = 0.0043 degrees) into the bank's first cell, north of 43.2 N.
TEST(DataSourceWetDry, NeverWetCellsAreACoastAndDryingFlatsAPause) {
  for (const bool node_lists : {false, true}) {
  SCOPED_TRACE(node_lists ? "node lists" : "grid files");
  temp_dir dir;
  tidal_river("-999", node_lists);
  run_ok("WTHR");
  int paused_rows = 0;
  for (int h = 0; h <= 14; ++h) {
    char name[40];
    std::snprintf(name, sizeof name, "WTHR_particles_%06d.txt", h * 60);
    const auto p = read_particles(name);
    ASSERT_EQ(p.size(), 20u) << name;
    const auto paused = std::count_if(p.begin(), p.end(), [](const particle_row& r) { return r.state == 3; });
    if (paused > 0) {
      ++paused_rows;
      // Only while the flat is dry (records 3-6: 2 h to 6 h).
      EXPECT_GE(h, 2) << name;
      EXPECT_LE(h, 6) << name;
    }
    if (h == 14) {
      for (const auto& r : p) {
        EXPECT_EQ(r.state, 0) << name;
        EXPECT_GE(r.lat, 43.2) << name;
        EXPECT_LE(r.lat, 43.2 + 0.8 * 600.0 / metres_per_degree) << name;
      }
    }
  }
  EXPECT_GT(paused_rows, 0);
  }
}

}  // namespace
}  // namespace orvel::testing
