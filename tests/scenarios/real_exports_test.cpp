// Real exports of ocean and weather models turned into the model's files,
// and the slips of one-value records, on copies of the shipped examples.
// Each case stands beside its correct input: fill values at land give the
// result files that 0 (or a land depth) there gives, byte for byte; a fill
// at sea is warned about once per file; a slip is refused naming the file,
// the line and the slip, with nothing written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;

std::string fixed(double x, int decimals) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", decimals, x);
  return b;
}

// The forcing grid of the oil example's current field: 19 by 15 nodes every
// 0.05 degrees from 9.6 W, 42.7 N; node (i, j) from 0.
constexpr int fx = 19, fy = 15;
double node_lon(int i) { return -9.6 + 0.05 * i; }
double node_lat(int j) { return 42.7 + 0.05 * j; }

// The example's model depths (91 by 71 nodes every 0.01 degrees from the
// same corner, rows from the north) at forcing node (i, j).
class depths {
 public:
  depths() {
    for (const auto& l : split_lines(read_file(fs::path(ORVEL_SOURCE_DIR) / "examples" / "costa_da_morte_oil" /
                                               "depths.txt"))) {
      std::istringstream in(l);
      std::vector<double> row;
      double d = 0.0;
      while (in >> d) row.push_back(d);
      if (!row.empty()) rows_.push_back(row);
    }
  }
  double at(int i, int j) const { return rows_[rows_.size() - 1 - 5 * j][5 * i]; }
  bool land(int i, int j) const { return at(i, j) <= 0.0; }
  const std::vector<std::vector<double>>& rows() const { return rows_; }

 private:
  std::vector<std::vector<double>> rows_;
};

const depths& model_depths() {
  static const depths d;
  return d;
}

// Where fill values go: nowhere, the one coastal land node that sea
// particles of the oil example use (9.3 W, 43.05 N: the slick moves when
// its current is 0), every land node, or every node under the sea floor of
// a layer 50 m down (land and the sea less than 50 m deep).
// And the sea floor of an export shallower than the model's: at the node
// 80 m deep in the oil example's release cell (9.35 W, 43.0 N), or at
// every node of the model 80 or 160 m deep or less.
enum class at { none, coastal, land, under_50m, release_node, under_80m, under_160m };

bool chosen(at where, int i, int j) {
  if (where == at::coastal) return i == 6 && j == 7;
  if (where == at::under_50m) return model_depths().at(i, j) <= 50.0;
  if (where == at::release_node) return i == 5 && j == 6;
  if (where == at::under_80m) return model_depths().at(i, j) <= 80.0;
  if (where == at::under_160m) return model_depths().at(i, j) <= 160.0;
  return where == at::land && model_depths().land(i, j);
}

// Grid rows (northernmost first) of `value(i, j)`, with `fill` at the nodes
// chosen by `where`.
std::string grid_rows(const std::function<std::string(int, int)>& value, at where, const std::string& fill) {
  std::string s;
  for (int j = fy - 1; j >= 0; --j) {
    for (int i = 0; i < fx; ++i) s += (i ? " " : "") + (chosen(where, i, j) ? fill : value(i, j));
    s += "\n";
  }
  return s;
}

// A node list of the same nodes: longitude, latitude, then `values(i, j)`
// (or `columns` copies of `fill` at the chosen nodes).
std::string node_list(const std::function<std::string(int, int)>& values, int columns, at where,
                      const std::string& fill) {
  std::string s;
  for (int i = 0; i < fx; ++i) {
    for (int j = 0; j < fy; ++j) {
      s += fixed(node_lon(i), 2) + " " + fixed(node_lat(j), 2);
      for (int c = 0; c < columns && chosen(where, i, j); ++c) s += " " + fill;
      if (!chosen(where, i, j)) s += " " + values(i, j);
      s += "\n";
    }
  }
  return s;
}

// The example's current field: u and v of node (i, j).
std::map<std::pair<int, int>, std::pair<std::string, std::string>> example_currents() {
  std::map<std::pair<int, int>, std::pair<std::string, std::string>> m;
  for (const auto& l : split_lines(read_file("currents_poleward.txt"))) {
    std::istringstream in(l);
    double lon = 0.0, lat = 0.0;
    std::string u, v;
    if (in >> lon >> lat >> u >> v) {
      m[{static_cast<int>(std::lround((lon + 9.6) / 0.05)), static_cast<int>(std::lround((lat - 42.7) / 0.05))}] = {u,
                                                                                                                  v};
    }
  }
  return m;
}

const char* const grid_record = "-9.60 42.70 0.05 0.05 19 15";

// The oil example's currents as U and V grid files (format 2).
void currents_as_grids(at where, const std::string& fill, bool packed = false) {
  const auto c = example_currents();
  auto value = [&](bool u) {
    return [&c, u, packed](int i, int j) {
      const std::string& s = u ? c.at({i, j}).first : c.at({i, j}).second;
      if (!packed) return s;
      // Packed as integers without their scale: the current times 1000,
      // 32767 on land.
      return model_depths().land(i, j) ? std::string("32767")
                                       : std::to_string(std::lround(std::stod(s) * 1000.0));
    };
  };
  write_file("U.txt", grid_rows(value(true), where, fill));
  write_file("V.txt", grid_rows(value(false), where, fill));
  write_file("U_lstcurr.pre", lines(9, "U.txt"));
  write_file("V_lstcurr.pre", lines(9, "V.txt"));
  set_record("MORT.cfg", "* 22 ", {"1 1 0 0 0 0"});
  set_record("MORT.cfg", "* 24 ", {"2 1"});
  set_record("MORT.cfg", "* 27 ", {grid_record});
  set_record("MORT.cfg", "* 28 ", {grid_record});
}

// The example's current node list with `fill` in u and v at the chosen nodes.
void currents_as_node_list(at where, const std::string& fill) {
  const auto c = example_currents();
  write_file("currents_poleward.txt",
             node_list([&c](int i, int j) { return c.at({i, j}).first + " " + c.at({i, j}).second; }, 2, where, fill));
}

// A 3-D run on layered joint current files: the example's field at the
// surface and 50 m down, with `fill` under the sea floor of the deep layer.
void layered_currents(at where, const std::string& fill) {
  const auto c = example_currents();
  write_file("deep.txt",
             node_list([&c](int i, int j) { return c.at({i, j}).first + " " + c.at({i, j}).second; }, 2, where, fill));
  write_file("currents_layerDepths.pre", "layer depth (m)\n1 0.0\n2 50.0\n");
  std::string list;
  for (int k = 0; k < 9; ++k) list += "currents_poleward.txt\ndeep.txt\n";
  write_file("lstcurr_UVW.pre", list);
  set_record("MORT.run", "* 2 ", {"2"});
  set_record("MORT.cfg", "* 23 ", {"1"});
}

// The uniform series of the example (speed and the direction it comes
// from, or height, direction and period) as one field per record.
std::vector<std::vector<double>> series(const std::string& file) {
  std::vector<std::vector<double>> s;
  for (const auto& l : split_lines(read_file(file))) {
    std::istringstream in(l);
    std::vector<double> v;
    double x = 0.0;
    while (in >> x) v.push_back(x);
    if (!v.empty()) s.push_back(v);
  }
  return s;
}

constexpr double degree = 3.14159265358979 / 180.0;

// The wind series as U and V grid files (format 2) or as node lists.
void wind_as_fields(bool grids, at where, const std::string& fill) {
  std::string lu, lv, ln;
  int k = 0;
  for (const auto& r : series("lstwinds.pre")) {
    const std::string u = fixed(-r[0] * std::sin(r[1] * degree), 3);
    const std::string v = fixed(-r[0] * std::cos(r[1] * degree), 3);
    const std::string n = std::to_string(k++);
    if (grids) {
      write_file("wu" + n + ".txt", grid_rows([&](int, int) { return u; }, where, fill));
      write_file("wv" + n + ".txt", grid_rows([&](int, int) { return v; }, at::none, fill));
      lu += "wu" + n + ".txt\n";
      lv += "wv" + n + ".txt\n";
    } else {
      write_file("w" + n + ".txt", node_list([&](int, int) { return u + " " + v; }, 2, where, fill));
      ln += "w" + n + ".txt\n";
    }
  }
  if (grids) {
    write_file("U_lstwinds.pre", lu);
    write_file("V_lstwinds.pre", lv);
  } else {
    write_file("lstwinds.pre", ln);
  }
  set_record("MORT.cfg", "* 34 ", {"1 1"});
  set_record("MORT.cfg", "* 35 ", {grids ? "2" : "1"});
  set_record("MORT.cfg", "* 37 ", {"285"});
  set_record("MORT.cfg", "* 38 ", {grid_record});
}

// The wave series as Hs, T and Dir grid files (the fill in the Hs files
// only, or in all three) or as node lists, with wave drift on.
void waves_as_fields(bool grids, at where, const std::string& fill, bool heights_only = false) {
  std::string lh, lt, ld, ln;
  int k = 0;
  for (const auto& r : series("lstwaves.pre")) {
    const std::string h = fixed(r[0], 2), t = fixed(r[2], 2);
    const std::string toward = fixed(std::fmod(r[1] + 180.0, 360.0), 1);
    const std::string n = std::to_string(k++);
    if (grids) {
      const at others = heights_only ? at::none : where;
      write_file("hs" + n + ".txt", grid_rows([&](int, int) { return h; }, where, fill));
      write_file("t" + n + ".txt", grid_rows([&](int, int) { return t; }, others, fill));
      write_file("dir" + n + ".txt", grid_rows([&](int, int) { return toward; }, others, fill));
      lh += "hs" + n + ".txt\n";
      lt += "t" + n + ".txt\n";
      ld += "dir" + n + ".txt\n";
    } else {
      write_file("v" + n + ".txt", node_list([&](int, int) { return h + " " + toward + " " + t; }, 3, where, fill));
      ln += "v" + n + ".txt\n";
    }
  }
  if (grids) {
    write_file("Hs_lstwaves.pre", lh);
    write_file("T_lstwaves.pre", lt);
    write_file("Dir_lstwaves.pre", ld);
  } else {
    write_file("lstwaves.pre", ln);
  }
  set_record("MORT.cfg", "* 29 ", {"1 1"});
  set_record("MORT.cfg", "* 30 ", {grids ? "2" : "1"});
  set_record("MORT.cfg", "* 32 ", {"285"});
  set_record("MORT.cfg", "* 33 ", {grid_record});
  set_record("MORT.cfg", "* 39 ", {"1.0 0.03 0.0 1.0 1 2.0 0.0 0.0"});
}

// A run of key `key` in a fresh folder prepared by `prepare`: its status,
// standard error and result files.
struct outcome {
  int status = -1;
  std::string err;
  std::map<std::string, std::string> results;
};

outcome run_prepared(const std::string& key, const std::function<void()>& prepare) {
  temp_dir dir;
  prepare();
  const auto inputs = dir.files();
  const auto r = run_orvel(dir.path(), key);
  outcome o{r.status, r.err, {}};
  for (const auto& name : dir.files()) {
    if (name.rfind(key + "_", 0) == 0 && name.find("_HNS.calib") == std::string::npos) {
      o.results[name] = read_file(name);
    }
  }
  if (r.status == 2) {
    EXPECT_EQ(dir.files(), inputs) << "a refused run writes nothing";
  }
  return o;
}

// The last property row of a run.
property_row last_row(const outcome& o, const std::string& key) {
  const auto it = o.results.find(key + "_properties_001.txt");
  if (it == o.results.end()) return {};
  temp_dir dir;
  write_file("p.txt", it->second);
  const auto rows = read_property_rows("p.txt");
  return rows.empty() ? property_row{} : rows.back();
}

property_row first_row(const outcome& o, const std::string& key) {
  const auto it = o.results.find(key + "_properties_001.txt");
  if (it == o.results.end()) return {};
  temp_dir dir;
  write_file("p.txt", it->second);
  const auto rows = read_property_rows("p.txt");
  return rows.empty() ? property_row{} : rows.front();
}

double km_between(const property_row& a, const property_row& b) {
  const double dx = (a.at("centre_of_mass_lon") - b.at("centre_of_mass_lon")) * std::cos(43.0 * degree);
  const double dy = a.at("centre_of_mass_lat") - b.at("centre_of_mass_lat");
  return std::hypot(dx, dy) * metres_per_degree / 1000.0;
}

// Fill values at land nodes of every kind of forcing file: the run is
// silent and its result files are those of the same field with 0 there.
TEST(RealExports, FillValuesAtLandReadAsZero) {
  struct row {
    const char* what;
    std::function<void(at, const std::string&)> field;
    at where;
    const char* fill;
    bool identical;  // else within 2 km and 3 points of every share
  };
  auto currents = [](at w, const std::string& f) { currents_as_grids(w, f); };
  auto current_list = [](at w, const std::string& f) { currents_as_node_list(w, f); };
  auto layers = [](at w, const std::string& f) { layered_currents(w, f); };
  auto wind = [](at w, const std::string& f) { wind_as_fields(true, w, f); };
  auto wind_list = [](at w, const std::string& f) { wind_as_fields(false, w, f); };
  auto waves = [](at w, const std::string& f) { waves_as_fields(true, w, f); };
  auto heights = [](at w, const std::string& f) { waves_as_fields(true, w, f, true); };
  auto wave_list = [](at w, const std::string& f) { waves_as_fields(false, w, f); };
  const row rows[] = {
      {"current grids, 1e20 at one coastal land node", currents, at::coastal, "1e20", true},
      {"current grids, 9.96921e36 at one coastal land node", currents, at::coastal, "9.96921e36", true},
      {"current grids, -999 at one coastal land node", currents, at::coastal, "-999", true},
      {"current grids, -999 at every land node", currents, at::land, "-999", true},
      {"current grids, NaN at every land node", currents, at::land, "NaN", true},
      {"current grids, 32767 at every land node", currents, at::land, "32767", true},
      {"current node list, NaN at every land node", current_list, at::land, "nan", true},
      {"current node list, -999 at every land node", current_list, at::land, "-999", true},
      // 29 of the 169 sea nodes are less than 50 m deep.
      {"3-D layered currents, -999 under the sea floor of the 50 m layer", layers, at::under_50m, "-999", true},
      {"wind grids, -999 at one coastal land node", wind, at::coastal, "-999", true},
      {"wind grids, -1e34 at every land node", wind, at::land, "-1e34", true},
      {"wind node lists, NaN at every land node", wind_list, at::land, "NaN", true},
      {"wind node lists, -999 at every land node", wind_list, at::land, "-999", true},
      {"wave grids, -999 at one coastal land node", waves, at::coastal, "-999", true},
      {"wave grids, -999 at every land node", waves, at::land, "-999", true},
      {"wave node lists, NaN at every land node", wave_list, at::land, "NaN", true},
      {"wave node lists, -999 at every land node", wave_list, at::land, "-999", true},
      // The node with no height is given no period and no direction either.
      {"wave heights only, -999 at one coastal land node", heights, at::coastal, "-999", false},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const auto zero = run_prepared("MORT", [&] {
      copy_example("costa_da_morte_oil");
      r.field(r.where, "0");
    });
    const auto filled = run_prepared("MORT", [&] {
      copy_example("costa_da_morte_oil");
      r.field(r.where, r.fill);
    });
    ASSERT_EQ(zero.status, 0) << zero.err;
    ASSERT_GT(zero.results.size(), 40u);  // hourly particle and grid files, the property file
    EXPECT_EQ(filled.status, 0) << filled.err;
    EXPECT_EQ(filled.err, "");
    if (r.identical) {
      EXPECT_TRUE(filled.results == zero.results) << "the result files differ from those of 0 at the same nodes";
    } else {
      const auto a = last_row(filled, "MORT"), b = last_row(zero, "MORT");
      ASSERT_FALSE(a.empty());
      EXPECT_LT(km_between(a, b), 2.0);
      for (const char* share : {"surface (%)", "beached (%)", "evaporated (%)", "dispersed (%)", "outside (%)"}) {
        EXPECT_NEAR(a.at(share), b.at(share), 3.0) << share;
      }
    }
  }
  // The coastal node is one the slick uses: 0 there moves it.
  const auto shipped = run_prepared("MORT", [] {
    copy_example("costa_da_morte_oil");
    currents_as_grids(at::none, "");
  });
  const auto zero = run_prepared("MORT", [] {
    copy_example("costa_da_morte_oil");
    currents_as_grids(at::coastal, "0");
  });
  EXPECT_GT(km_between(last_row(shipped, "MORT"), last_row(zero, "MORT")), 0.3);
}

// No data at sea: at one node far from the release it is warned about
// once per file and read as 0; in the release's cell, or over much of the
// field (values packed as integers without their scale), it is refused.
// A 3-D release 60 m down under a layer 50 m down that holds the export's
// fill value below the export's own sea floor, which lies above the
// model's: at the one node of the release's cell 80 m deep, at every node
// of the model 80 m deep or less (15 of the layer's 140 sea nodes lie
// between 50 and 80 m), or 160 m (47 of them, all four of the release's
// cell).  Under the model's floor (50 m or less) that is land for the
// layer; deeper, the node reads as the layer above.  The results are those of the deep layer holding the
// surface's values there, silently, whatever the fill.
TEST(RealExports, ALayerBelowTheExportsFloorReadsAsTheLayerAbove) {
  auto at_60m = [] {
    replace_text("MORT.cfg", " -9.36 42.97 0.0 ", " -9.36 42.97 60.0 ");
  };
  const auto shallow = run_prepared("MORT", [&] {
    copy_example("costa_da_morte_oil");
    layered_currents(at::under_50m, "-999");
    at_60m();
  });
  ASSERT_EQ(shallow.status, 0) << shallow.err;
  struct row {
    at where;
    const char* fill;
  };
  for (const auto& r : {row{at::release_node, "-999"}, row{at::under_80m, "-999"}, row{at::under_160m, "-999"},
                        row{at::under_160m, "nan"}, row{at::under_160m, "1e20"}}) {
    SCOPED_TRACE(std::string(r.where == at::release_node ? "the release's node"
                             : r.where == at::under_80m  ? "80 m"
                                                         : "160 m") +
                 ", " + r.fill);
    const auto deeper = run_prepared("MORT", [&] {
      copy_example("costa_da_morte_oil");
      layered_currents(r.where, r.fill);
      at_60m();
    });
    EXPECT_EQ(deeper.status, 0) << deeper.err;
    EXPECT_EQ(deeper.err, "");
    EXPECT_TRUE(deeper.results == shallow.results) << "the result files differ from those of the surface's values";
  }
}

TEST(RealExports, FillValuesAtSeaWarnedOrRefused) {
  auto one_sea_node = [](int i, int j, const char* value) {
    return [=] {
      copy_example("costa_da_morte_oil");
      currents_as_grids(at::none, "");
      for (const char* file : {"U.txt", "V.txt"}) {
        auto rows = split_lines(read_file(file));
        std::istringstream in(rows[static_cast<std::size_t>(fy - 1 - j)]);
        std::vector<std::string> v;
        std::string x;
        while (in >> x) v.push_back(x);
        v[static_cast<std::size_t>(i)] = value;
        std::string line;
        for (const auto& s : v) line += (line.empty() ? "" : " ") + s;
        rows[static_cast<std::size_t>(fy - 1 - j)] = line;
        write_file(file, join_lines(rows));
      }
    };
  };
  // The north-western node (row 1, column 1) is sea, far from the release.
  const auto zero = run_prepared("MORT", one_sea_node(0, fy - 1, "0"));
  const auto filled = run_prepared("MORT", one_sea_node(0, fy - 1, "-999"));
  ASSERT_EQ(zero.status, 0) << zero.err;
  EXPECT_EQ(zero.err, "");
  EXPECT_EQ(filled.status, 0) << filled.err;
  EXPECT_TRUE(filled.results == zero.results);
  // One warning for the current field, at its first file, and the count
  // of its files at the end; every file warned of when asked.
  EXPECT_EQ(filled.err,
            "orvel: warning: U.txt:1: 1 of the 169 sea nodes of the current field (sea for the model grid) hold a "
            "fill value, not a current (the first at row 1, column 1 (rows from the north), u = -999): they are "
            "read as no data, with a current of 0 (said for the first such file of the field; the field's land "
            "mask differs from the model's coast)\n"
            "orvel: warning: 2 current files held fill values at sea nodes, read as no data (the first U.txt:1, "
            "warned of above); ORVEL_NO_DATA_WARNINGS=every warns of each as it is read\n");
  ::setenv("ORVEL_NO_DATA_WARNINGS", "every", 1);
  const auto every = run_prepared("MORT", one_sea_node(0, fy - 1, "-999"));
  ::unsetenv("ORVEL_NO_DATA_WARNINGS");
  EXPECT_TRUE(every.results == zero.results);
  EXPECT_EQ(every.err,
            "orvel: warning: U.txt:1: 1 of the 169 sea nodes of the current field (sea for the model grid) hold a "
            "fill value, not a current (the first at row 1, column 1 (rows from the north), u = -999): they are "
            "read as no data, with a current of 0 (said once for this file; the field's land mask differs from the "
            "model's coast)\n"
            "orvel: warning: V.txt:1: 1 of the 169 sea nodes of the current field (sea for the model grid) hold a "
            "fill value, not a current (the first at row 1, column 1 (rows from the north), v = -999): they are "
            "read as no data, with a current of 0 (said once for this file; the field's land mask differs from the "
            "model's coast)\n");

  struct row {
    const char* what;
    std::function<void()> prepare;
    const char* refusal;
  };
  const row rows[] = {
      // The release at 9.36 W, 42.97 N lies in the cell of the node at
      // 9.35 W, 42.95 N (row 10, column 6).
      {"-999 at the sea node beside the release", one_sea_node(5, 5, "-999"),
       "orvel: error: U.txt:10: the current at row 10, column 6 (rows from the north) is -999, no value of a "
       "current (u must be a finite number from -15 to 15 m/s): a fill value that marks no data, at a sea node of "
       "the model grid in the cell of the release at longitude -9.36, latitude 42.97"},
      {"currents packed as integers (times 1000, 32767 on land)",
       [] {
         copy_example("costa_da_morte_oil");
         currents_as_grids(at::none, "", true);
       },
       "orvel: error: V.txt:1: 169 of the 169 sea nodes of the current field (sea for the model grid) hold no value "
       "of a current (the first at row 1, column 1 (rows from the north), v = 147; a value must be a finite number "
       "from -15 to 15 m/s): more than a tenth of the field is no data; check the units (values packed as integers "
       "need their scale)"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const auto o = run_prepared("MORT", r.prepare);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind(r.refusal, 0), 0u) << o.err;
  }
}

// The example's depths as rows (northernmost first), changed by `edit`.
void edit_depths(const std::function<void(std::vector<std::vector<std::string>>&)>& edit) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& l : split_lines(read_file("depths.txt"))) {
    std::istringstream in(l);
    std::vector<std::string> row;
    std::string x;
    while (in >> x) row.push_back(x);
    if (!row.empty()) rows.push_back(row);
  }
  edit(rows);
  std::string s;
  for (const auto& r : rows) {
    for (std::size_t i = 0; i < r.size(); ++i) s += (i ? " " : "") + r[i];
    s += "\n";
  }
  write_file("depths.txt", s);
}

// True when node (r, c) of the depth rows is land with land beside it.
bool land_beside_land(const std::vector<std::vector<double>>& d, std::size_t r, std::size_t c) {
  if (d[r][c] > 0.0) return false;
  for (std::size_t a = r == 0 ? 0 : r - 1; a <= r + 1 && a < d.size(); ++a) {
    for (std::size_t b = c == 0 ? 0 : c - 1; b <= c + 1 && b < d[a].size(); ++b) {
      if ((a != r || b != c) && d[a][b] <= 0.0) return true;
    }
  }
  return false;
}

// The depth grid as bathymetry exports write it.
TEST(RealExports, DepthGridsOfRealExports) {
  const auto shipped = run_prepared("MORT", [] { copy_example("costa_da_morte_oil"); });
  ASSERT_EQ(shipped.status, 0) << shipped.err;
  // NaN at every land node that has land beside it (the one-node islets
  // keep their -1): land as before, to the byte.
  const auto nan_land = run_prepared("MORT", [] {
    copy_example("costa_da_morte_oil");
    const auto& d = model_depths().rows();
    edit_depths([&](auto& rows) {
      for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t c = 0; c < rows[r].size(); ++c)
          if (land_beside_land(d, r, c)) rows[r][c] = "NaN";
    });
  });
  EXPECT_EQ(nan_land.status, 0) << nan_land.err;
  EXPECT_EQ(nan_land.err, "");
  EXPECT_TRUE(nan_land.results == shipped.results);
  // The example's land mask given by rows of depths in a node list of
  // "longitude latitude depth" lines: the same run.
  auto node_list_depths = [](bool commas) {
    return [commas] {
      copy_example("costa_da_morte_oil");
      const auto& d = model_depths().rows();
      std::string s;
      for (std::size_t c = 0; c < d[0].size(); ++c) {
        for (std::size_t r = d.size(); r-- > 0;) {
          std::string line = fixed(-9.6 + 0.01 * static_cast<double>(c), 2) + " " +
                             fixed(42.7 + 0.01 * static_cast<double>(d.size() - 1 - r), 2) + " " + fixed(d[r][c], 1);
          if (commas)
            for (auto& ch : line)
              if (ch == '.') ch = ',';
          s += line + "\n";
        }
      }
      write_file("depths.txt", s);
      set_record("MORT.cfg", "* 2 ", {"1"});
    };
  };
  const auto listed = run_prepared("MORT", node_list_depths(false));
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_TRUE(listed.results == shipped.results);

  struct row {
    const char* what;
    std::function<void()> prepare;
    const char* refusal;
  };
  const row rows[] = {
      {"NaN at every land node, a one-node islet among them",
       [] {
         copy_example("costa_da_morte_oil");
         edit_depths([](auto& rows) {
           for (auto& r : rows)
             for (auto& x : r)
               if (std::stod(x) <= 0.0) x = "NaN";
         });
       },
       "orvel: error: depths.txt:5: the depth at row 5 (from the north), column 77 is not a number, with sea all "
       "round it: NaN is read as land only beside other land; give land a depth of 0 or less"},
      {"NaN in the open sea",
       [] {
         copy_example("costa_da_morte_oil");
         edit_depths([](auto& rows) { rows[10][10] = "NaN"; });
       },
       "orvel: error: depths.txt:11: the depth at row 11 (from the north), column 11 is not a number, with sea all "
       "round it"},
      {"the fill value 1e20 at land",
       [] {
         copy_example("costa_da_morte_oil");
         edit_depths([](auto& rows) {
           for (auto& r : rows)
             for (auto& x : r)
               if (std::stod(x) <= 0.0) x = "1e20";
         });
       },
       "orvel: error: depths.txt:49: the depth at row 49 (from the north), column 31 is 1e+20 m, deeper than any "
       "sea (11000 m): most likely a fill value that marks land (or no data); give land a depth of 0 or less"},
      {"rows written south-first",
       [] {
         copy_example("costa_da_morte_oil");
         edit_depths([](auto& rows) { std::reverse(rows.begin(), rows.end()); });
       },
       "orvel: error: depths.txt:0: the land-sea edge of the depth grid meets the coastline (./costa.dat) at 27.4 % "
       "of its points, and at 96.4 % with the rows turned over: the rows of depths run from north to south"},
      {"a node list with decimal commas", node_list_depths(true),
       "orvel: error: depths.txt:1: the line holds 6 values, but its record takes 3: is the comma the decimal "
       "mark?"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const auto o = run_prepared("MORT", r.prepare);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind(r.refusal, 0), 0u) << o.err;
  }
}

// The rotation scenario as a floating object restarted from three
// particles' positions.
void restart_scenario() {
  copy_scenario("rotation");
  std::string field;
  for (int i = 0; i <= 20; ++i)
    for (int j = 0; j <= 20; ++j) field += fixed(-10.0 + 0.1 * i, 4) + " " + fixed(42.0 + 0.1 * j, 4) + " 0.1 0.0\n";
  write_file("c.txt", field);
  write_file("lstcurr_UVW.pre", lines(24, "c.txt"));
  write_file("Particle_positions_restart.txt",
             "particle longitude latitude depth state\n1 -9.0 42.9700 0.0 1\n2 -9.0 43.1 0.0 1\n3 -9.0 42.9 0.0 1\n");
}

// A 3-D run on layered separate U, V and W node lists: the example's field
// at the surface and at the depths of `layer_depths` (below the first), the
// layer `slipped` (from 1, 0 for none) with every u and v and w turned by
// `slip` (the current's text to that of the slip), and W files of `w`.
void layered_separate_currents(const std::vector<double>& layer_depths, int slipped,
                               const std::function<std::string(const std::string&)>& slip,
                               const std::string& w = "0.0001") {
  const auto c = example_currents();
  std::string depths_file = "layer depth (m)\n", lu, lv, lw;
  const int layers = static_cast<int>(layer_depths.size());
  for (int l = 1; l <= layers; ++l) {
    depths_file += std::to_string(l) + " " + fixed(layer_depths[static_cast<std::size_t>(l - 1)], 1) + "\n";
    auto cell = [&](const std::string& text) { return l == slipped ? slip(text) : text; };
    const std::string n = std::to_string(l);
    write_file("u_L" + n + ".txt", node_list([&](int i, int j) { return cell(c.at({i, j}).first); }, 1, at::none, ""));
    write_file("v_L" + n + ".txt", node_list([&](int i, int j) { return cell(c.at({i, j}).second); }, 1, at::none, ""));
    write_file("w_L" + n + ".txt", node_list([&](int, int) { return cell(w); }, 1, at::none, ""));
  }
  for (int k = 0; k < 9; ++k) {
    for (int l = 1; l <= layers; ++l) {
      lu += "u_L" + std::to_string(l) + ".txt\n";
      lv += "v_L" + std::to_string(l) + ".txt\n";
      lw += "w_L" + std::to_string(l) + ".txt\n";
    }
  }
  write_file("currents_layerDepths.pre", depths_file);
  write_file("U_lstcurr.pre", lu);
  write_file("V_lstcurr.pre", lv);
  write_file("W_lstcurr.pre", lw);
  std::remove("lstcurr_UVW.pre");
  set_record("MORT.run", "* 2 ", {"2"});
  set_record("MORT.cfg", "* 22 ", {"1 1 0 0 0 0"});
  set_record("MORT.cfg", "* 23 ", {"1"});
}

// A slip or a file of no data in a lower current layer is judged as in the
// surface layer, at the nodes where the model has water at the layer's
// depth: values packed as integers without their scale (x1000, x200) or
// NaN everywhere, in the 10 m or the 40 m layer, in U and V or in W, are
// refused naming the file, as at the surface; the clean layers run.
TEST(RealExports, ASlipInALowerCurrentLayerRefusedAsAtTheSurface) {
  const std::vector<double> depths = {0.0, 10.0, 40.0, 150.0};
  const auto clean = run_prepared("MORT", [&] {
    copy_example("costa_da_morte_oil");
    layered_separate_currents(depths, 0, nullptr);
    set_record("MORT.cfg", "* 21 ", {"12"});
  });
  ASSERT_EQ(clean.status, 0) << clean.err;
  EXPECT_EQ(clean.err, "");
  auto times = [](double f) {
    return [f](const std::string& t) { return std::to_string(std::lround(std::stod(t) * f)); };
  };
  auto nan = [](const std::string&) { return std::string("NaN"); };
  struct row {
    const char* what;
    int layer;
    std::function<std::string(const std::string&)> slip;
    const char* file;  // the layer's U or V file
  };
  const row rows[] = {
      {"x1000 at 10 m", 2, times(1000.0), "_L2.txt"},
      {"x200 at 10 m", 2, times(200.0), "_L2.txt"},
      {"NaN at 10 m", 2, nan, "_L2.txt"},
      {"x1000 at 40 m", 3, times(1000.0), "_L3.txt"},
      {"NaN at 40 m", 3, nan, "_L3.txt"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    // The lower layers are read by the engine before the first results
    // stand: the refusal leaves the earlier run as it was.
    temp_dir dir;
    copy_example("costa_da_morte_oil");
    layered_separate_currents(depths, 0, nullptr);
    set_record("MORT.cfg", "* 21 ", {"12"});
    ASSERT_EQ(run_orvel(dir.path(), "MORT").status, 0);
    const std::string earlier = read_file("MORT_properties_001.txt");
    layered_separate_currents(depths, r.layer, r.slip);
    const auto o = run_orvel(dir.path(), "MORT");
    EXPECT_EQ(o.status, 2) << o.err;
    // U or V, whichever the slip takes out of range first (u is small here:
    // 0.01 m/s x1000 is still a current).
    EXPECT_TRUE(o.err.rfind(std::string("orvel: error: u") + r.file, 0) == 0 ||
                o.err.rfind(std::string("orvel: error: v") + r.file, 0) == 0)
        << o.err;
    EXPECT_EQ(read_file("MORT_properties_001.txt"), earlier);
    EXPECT_NE(o.err.find("more than a tenth of the field is no data"), std::string::npos) << o.err;
  }
  // A W file of NaN in the 10 m layer: the vertical current is judged so too.
  temp_dir dir;
  copy_example("costa_da_morte_oil");
  layered_separate_currents(depths, 0, nullptr);
  write_file("w_L2.txt", node_list([](int, int) { return std::string("NaN"); }, 1, at::none, ""));
  set_record("MORT.cfg", "* 21 ", {"12"});
  const auto w = run_orvel(dir.path(), "MORT");
  EXPECT_EQ(w.status, 2) << w.err;
  EXPECT_EQ(w.err.rfind("orvel: error: w_L2.txt:", 0), 0u) << w.err;
  EXPECT_NE(w.err.find("more than a tenth of the field is no data"), std::string::npos) << w.err;
}

// A row of empty cells in a node list (the empty row of a spreadsheet
// export): refused with status 2 at its own line, in every kind of node
// list, at the first record (nothing written, the earlier run whole) or at
// a later one read in the middle of the run (the rows and files finished
// before it kept); never an internal message.
TEST(RealExports, ARowOfEmptyCellsRefusedAtItsLineAtAnyRecord) {
  struct row {
    const char* what;
    std::function<void()> forcing;
    const char* file;
    bool mid_run;
  };
  const row rows[] = {
      {"current node list", [] {}, "currents_poleward.txt", false},
      {"wind node list, first record", [] { wind_as_fields(false, at::none, ""); }, "w0.txt", false},
      {"wave node list, first record", [] { waves_as_fields(false, at::none, ""); }, "v0.txt", false},
      {"lower layer of a layered list", [] { layered_currents(at::none, ""); }, "deep.txt", false},
      {"W file of a lower layer",
       [] { layered_separate_currents({0.0, 10.0}, 0, nullptr); }, "w_L2.txt", false},
      {"wind node list, the record of 12 h", [] { wind_as_fields(false, at::none, ""); }, "w4.txt", true},
  };
  for (const auto& r : rows) {
    for (const char* cells : {",", ",,,", "\t,"}) {
      SCOPED_TRACE(std::string(r.what) + ", \"" + cells + "\"");
      temp_dir dir;
      copy_example("costa_da_morte_oil");
      set_record("MORT.cfg", "* 21 ", {"18"});
      r.forcing();
      ASSERT_EQ(run_orvel(dir.path(), "MORT").status, 0);
      const std::string earlier = read_file("MORT_properties_001.txt");
      const auto before = dir.files();
      auto l = split_lines(read_file(r.file));
      l.insert(l.begin() + 4, cells);
      write_file(r.file, join_lines(l));
      const auto o = run_orvel(dir.path(), "MORT");
      EXPECT_EQ(o.status, 2) << o.err;
      EXPECT_EQ(o.err.rfind(std::string("orvel: error: ") + r.file + ":5: the line holds only separators", 0), 0u)
          << o.err;
      EXPECT_NE(o.err.find("remove the line"), std::string::npos) << o.err;
      if (r.mid_run) {
        EXPECT_NE(o.err.find("the property files keep their rows up to"), std::string::npos) << o.err;
        const std::string kept = read_file("MORT_properties_001.txt");
        EXPECT_FALSE(kept.empty());
        EXPECT_EQ(earlier.rfind(kept, 0), 0u) << "the rows kept are those of the same run up to the stop";
      } else {
        EXPECT_EQ(dir.files(), before) << "the earlier run stays whole";
        EXPECT_EQ(read_file("MORT_properties_001.txt"), earlier);
      }
    }
  }
}

// Every file of every list the run reads is looked for at start-up: a
// missing vertical-current file of a later record and lower layer is
// refused before anything is written, the earlier run whole.
TEST(RealExports, AMissingWFileRefusedAtStartUpWithTheEarlierRunWhole) {
  temp_dir dir;
  copy_example("costa_da_morte_oil");
  layered_separate_currents({0.0, 10.0}, 0, nullptr);
  set_record("MORT.cfg", "* 21 ", {"6"});
  ASSERT_EQ(run_orvel(dir.path(), "MORT").status, 0);
  const auto before = dir.files();
  const std::string earlier = read_file("MORT_properties_001.txt");
  auto l = split_lines(read_file("W_lstcurr.pre"));
  l[13] = "w_07_L2.txt";
  write_file("W_lstcurr.pre", join_lines(l));
  const auto o = run_orvel(dir.path(), "MORT");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "orvel: error: W_lstcurr.pre:14: names the file \"w_07_L2.txt\", which does not exist\n");
  auto after = dir.files();
  EXPECT_EQ(after, before);
  EXPECT_EQ(read_file("MORT_properties_001.txt"), earlier);
}

// One sea, two forms: the oil example's wave series and the same waves as
// a node-list field, wave drift on, 12 h.  The oil engines take the wave
// height at the slick from the field as from the series: the breaking
// waves disperse the same oil, row by row (before, with the field they took
// the wind's breaking height: 7.3 kg dispersed at 2 h against the series'
// 74.0 kg).  The positions differ by the rounding of the field's direction
// components only.
TEST(RealExports, AWaveFieldDispersesTheOilAsTheSameSeaAsASeries) {
  auto with_waves = [](bool field) {
    return [field] {
      copy_example("costa_da_morte_oil");
      set_record("MORT.cfg", "* 21 ", {"12"});
      if (field) {
        waves_as_fields(false, at::none, "");
      } else {
        set_record("MORT.cfg", "* 39 ", {"1.0 0.03 0.0 1.0 1 2.0 0.0 0.0"});
      }
    };
  };
  const auto series = run_prepared("MORT", with_waves(false));
  const auto field = run_prepared("MORT", with_waves(true));
  ASSERT_EQ(series.status, 0) << series.err;
  ASSERT_EQ(field.status, 0) << field.err;
  temp_dir dir;
  write_file("s.txt", series.results.at("MORT_properties_001.txt"));
  write_file("f.txt", field.results.at("MORT_properties_001.txt"));
  const auto a = read_property_rows("s.txt");
  const auto b = read_property_rows("f.txt");
  ASSERT_EQ(a.size(), b.size());
  ASSERT_GE(a.size(), 3u);
  EXPECT_GT(a[2].at("dispersed (kg)"), 10.0);
  for (std::size_t r = 0; r < a.size(); ++r) {
    for (const char* column : {"dispersed (kg)", "evaporated (kg)", "surface (kg)", "beached (kg)"}) {
      const double x = a[r].at(column), y = b[r].at(column);
      EXPECT_NEAR(y, x, 1e-3 * std::max(1.0, std::fabs(x))) << column << " at " << a[r].at("time") << " h";
    }
  }
}

// A decimal comma in a one-value record, the restart and jet-end files, the
// droplet file, costa.dat, and empty cells in a node list: each refused at
// its own line, the shipped file beside it runs.
TEST(RealExports, DecimalCommasAndEmptyCellsRefusedAtTheirLine) {
  struct row {
    const char* what;
    const char* example;  // "" for the restart scenario
    const char* key;
    const char* file;
    const char* text;  // as shipped
    const char* slip;
    const char* refusal;
  };
  const char* const comma = ": is the comma the decimal mark?";
  const row rows[] = {
      {"HNS calibration a", "costa_da_morte_benzene", "BENZ", "BENZ_HNS.calib", "\n0.0048\n", "\n0,0048\n",
       "BENZ_HNS.calib:9: the line holds 2 values, but its record takes 1"},
      {"time step", "costa_da_morte_oil", "MORT", "MORT.run", "\n600.\n", "\n600,5\n",
       "MORT.run:23: the line holds 2 values, but its record takes 1"},
      {"simulated time", "costa_da_morte_oil", "MORT", "MORT.cfg", "\n48\n", "\n48,5\n",
       "MORT.cfg:51: the line holds 2 values, but its record takes 1"},
      {"sediment line", "costa_da_morte_benzene", "BENZ", "BENZ.cfg", "\n10.0 2.13 0.1\n", "\n10.0 2.13 0,1\n",
       "BENZ.cfg:53: the line holds 4 values, but its record takes 3"},
      {"restart latitudes", "", "ROTA", "Particle_positions_restart.txt", "1 -9.0 42.9700", "1 -9.0 42,9700",
       "Particle_positions_restart.txt:2: the line holds 6 values, but its record takes 5"},
      {"jet end", "costa_da_morte_blowout", "WELL", "FinalJetAxisPosition.txt", "-9.45 42.97 240.0 15.0",
       "-9,45 42,97 240,0 15,0", "FinalJetAxisPosition.txt:2: the line holds 8 values, but its record takes 4"},
      {"droplet file", "costa_da_morte_blowout", "WELL", "DropletDiametersAndFlotSpeed.txt", "0.000585 0.01563",
       "0,000585 0,01563", "DropletDiametersAndFlotSpeed.txt:3: the line holds 4 values, but its record takes 2"},
      {"coastline", "costa_da_morte_oil", "MORT", "costa.dat", "-9.3029221 43.0483406", "-9,3029221 43,0483406",
       "costa.dat:5: the line holds 4 values, but its record takes 2"},
      {"current node list with empty cells on land", "costa_da_morte_oil", "MORT", "currents_poleward.txt",
       "-9.30 43.05 0.0100 0.0852", "-9.30,43.05,,",
       "currents_poleward.txt:98: expected a real number (u), found the end of the line: each record of this file "
       "stands on one line; the line has empty cells"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    auto prepare = [&r](bool slip) {
      return [&r, slip] {
        if (*r.example) {
          copy_example(r.example);
        } else {
          restart_scenario();
        }
        if (slip) replace_text(r.file, r.text, r.slip);
      };
    };
    const auto shipped = run_prepared(r.key, prepare(false));
    EXPECT_EQ(shipped.status, 0) << shipped.err;
    const auto o = run_prepared(r.key, prepare(true));
    EXPECT_EQ(o.status, 2);
    EXPECT_NE(o.err.find(r.refusal), std::string::npos) << o.err;
    if (std::string(r.slip).find(",,") == std::string::npos) {
      EXPECT_NE(o.err.find(comma), std::string::npos) << o.err;
    }
  }
}

// Releases that cannot be where they are said to be: under or on land in
// 3-D (warned, beached from the start), a jet end or wind stations far from
// the grid (refused); and a calibration that switches evaporation off.
TEST(RealExports, ReleasesThatCannotBeWhereTheyAreSaid) {
  auto oil_3d = [](const char* lon, const char* lat, const char* depth) {
    return [=] {
      copy_example("costa_da_morte_blowout");
      set_record("WELL.run", "* 3 ", {"0"});
      replace_text("WELL.cfg", "1 0.0 440000.0 -9.45 42.97 240.0 ",
                   std::string("1 0.0 440000.0 ") + lon + " " + lat + " " + depth + " ");
    };
  };
  auto chemical_3d = [](const char* lon, const char* lat, const char* depth) {
    return [=] {
      copy_example("costa_da_morte_benzene");
      write_file("lstcurr_UVW_col.pre", read_file(fs::path(ORVEL_SOURCE_DIR) / "examples" /
                                                  "costa_da_morte_blowout" / "lstcurr_UVW_col.pre"));
      set_record("BENZ.run", "* 2 ", {"2"});
      set_record("BENZ.cfg", "* 23 ", {"2"});
      replace_text("BENZ.cfg", "1 0.0 10000.0 -9.30 42.97 0.0 ",
                   std::string("1 0.0 10000.0 ") + lon + " " + lat + " " + depth + " ");
    };
  };
  const char* const on_land =
      "orvel: warning: every particle of spill 1 starts on land (release point at longitude -8.9, latitude 43.1): "
      "it is beached from the start and nothing of it floats";
  struct placed {
    const char* what;
    const char* key;
    std::function<void()> at_sea, on_land;
  };
  // 8.9 W, 43.1 N is inland.
  const placed releases[] = {
      {"3-D oil 20 m down", "WELL", oil_3d("-9.45", "42.97", "20.0"), oil_3d("-8.9", "43.1", "20.0")},
      {"3-D oil at the surface", "WELL", oil_3d("-9.45", "42.97", "0.0"), oil_3d("-8.9", "43.1", "0.0")},
      {"3-D chemical at the surface", "BENZ", chemical_3d("-9.30", "42.97", "0.0"),
       chemical_3d("-8.9", "43.1", "0.0")},
      {"3-D chemical 20 m down", "BENZ", chemical_3d("-9.30", "42.97", "20.0"), chemical_3d("-8.9", "43.1", "20.0")},
  };
  for (const auto& r : releases) {
    SCOPED_TRACE(r.what);
    const auto sea = run_prepared(r.key, r.at_sea);
    EXPECT_EQ(sea.status, 0) << sea.err;
    EXPECT_EQ(sea.err, "");
    EXPECT_EQ(first_row(sea, r.key).at("beached (%)"), 0.0);
    const auto land = run_prepared(r.key, r.on_land);
    EXPECT_EQ(land.status, 0) << land.err;
    EXPECT_EQ(land.err.rfind(on_land, 0), 0u) << land.err;
    for (const auto& row : {first_row(land, r.key), last_row(land, r.key)}) {
      ASSERT_FALSE(row.empty());
      EXPECT_EQ(row.at("beached (%)"), 100.0);
      EXPECT_EQ(row.at("outside (%)"), 0.0);
      EXPECT_EQ(row.at("area"), 0.0);
      EXPECT_EQ(row.at("balance"), 100.0);
    }
  }

  auto jet_end = [](const char* line) {
    return [=] {
      copy_example("costa_da_morte_blowout");
      replace_text("FinalJetAxisPosition.txt", "-9.45 42.97 240.0 15.0", line);
    };
  };
  // Scattered wind stations around the grid, or 20 degrees east of it.
  auto stations = [](double shift) {
    return [=] {
      copy_example("costa_da_morte_oil");
      const double at[][2] = {{-9.5, 42.8}, {-8.8, 42.75}, {-9.1, 43.35}, {-8.75, 43.3}, {-9.3, 43.1}};
      std::string list;
      int k = 0;
      for (const auto& r : series("lstwinds.pre")) {
        std::string s;
        for (const auto& p : at) {
          s += fixed(p[0] + shift, 2) + " " + fixed(p[1], 2) + " " + fixed(-r[0] * std::sin(r[1] * degree), 3) + " " +
               fixed(-r[0] * std::cos(r[1] * degree), 3) + "\n";
        }
        const std::string name = "w" + std::to_string(k++) + ".txt";
        write_file(name, s);
        list += name + "\n";
      }
      write_file("lstwinds.pre", list);
      set_record("MORT.cfg", "* 34 ", {"1 0"});
      set_record("MORT.cfg", "* 35 ", {"1"});
      set_record("MORT.cfg", "* 37 ", {"5"});
    };
  };
  auto calibration = [](const char* a) {
    return [=] {
      copy_example("costa_da_morte_benzene");
      replace_text("BENZ_HNS.calib", "\n0.0048\n", std::string("\n") + a + "\n");
    };
  };
  struct slip {
    const char* what;
    const char* key;
    std::function<void()> sound, slipped;
    const char* sound_warning;  // "" for none
    int status;                 // of the slip
    const char* message;
  };
  const slip slips[] = {
      {"a jet end 10 degrees east of the grid", "WELL", jet_end("-9.45 42.97 240.0 15.0"),
       jet_end("0.55 42.97 240.0 15.0"), "", 2,
       "orvel: error: FinalJetAxisPosition.txt:2: the jet end at longitude 0.55, latitude 42.97 (radius 15 m) lies "
       "wholly outside the model grid (longitudes -9.6 to -8.7, latitudes 42.7 to 43.4)"},
      {"a jet-end disc that straddles the grid's western edge", "WELL", jet_end("-9.45 42.97 240.0 15.0"),
       jet_end("-9.65 42.97 240.0 6000.0"), "", 0,
       "orvel: warning: the release point of spill 1 lies outside the model grid; its particles placed outside it "
       "are counted outside (lost) from the start\n"},
      {"wind stations 1,600 km east of the grid", "MORT", stations(0.0), stations(20.0),
       "orvel: warning: 3414 of the 6461 model grid nodes lie outside the area of the scattered wind nodes", 2,
       "orvel: error: w0.txt:0: the scattered wind nodes of this file cover longitudes 10.5 to 11.25, latitudes "
       "42.75 to 43.35, the model grid longitudes -9.6 to -8.7, latitudes 42.7 to 43.4: every one of the 6461 "
       "model grid nodes lies beyond their area"},
      {"an evaporation factor a of 0", "BENZ", calibration("0.0048"), calibration("0"), "", 0,
       "orvel: warning: ./BENZ_HNS.calib:9: a = 0: the evaporation coefficient is 0, so the chemical does not "
       "evaporate although evaporation is on (evaporation__y_n = 1)\n"},
  };
  for (const auto& s : slips) {
    SCOPED_TRACE(s.what);
    const auto sound = run_prepared(s.key, s.sound);
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.err.rfind(s.sound_warning, 0), 0u) << sound.err;
    const auto o = run_prepared(s.key, s.slipped);
    EXPECT_EQ(o.status, s.status) << o.err;
    EXPECT_EQ(o.err.rfind(s.message, 0), 0u) << o.err;
  }
}

}  // namespace
}  // namespace orvel
