// The sweep's varying currents: the path worked by hand is the closed form
// where there is one, the files hold the field at every node whatever their
// layout, the cells drawn far from square are so, the hand law fails a path
// off by more than its bound, and drawn cases of each kind hold every check
// of the family against the model.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"
#include "tests/sweep/sweep.hpp"
#include "tests/sweep/sweep_fields.hpp"
#include "tests/sweep/sweep_test_cases.hpp"

namespace orvel {
namespace {

using namespace sweep;
namespace fs = std::filesystem;


// East and north metres of a path from the grid's centre over [from, to] h.
std::pair<double, double> moved(const scenario& s, double from, double to, double we = 0.0, double wn = 0.0) {
  double lon = -9.0, lat = 43.0;
  field_path(s, from, to, we, wn, lon, lat);
  return {(lon + 9.0) * m_lon, (lat - 43.0) * m_lat};
}

TEST(SweepFields, ThePathWorkedByHandIsTheClosedFormInACurrentLinearInTime) {
  // A ramp from rest to 0.3 m/s eastward over the first hour: the integral
  // is 1800 s x 0.3 = 540 m; Euler's left sum at 600 s steps 0.3 x 600 x
  // (0 + 1 + ... + 5) / 6 = 450 m, with one hourly step 0; after the ramp
  // every scheme moves 1080 m an hour.
  scenario s = plain();
  s.vf = 1;
  s.vf_time = 4;
  s.vf_amp = 0.3;
  s.vf_dir = 90.0;
  s.current = 0.3;
  s.current_from = 270.0;
  struct row {
    bool rk;
    int step;
    double first, second;
  };
  for (const row& r : {row{true, 600, 540.0, 1080.0}, row{true, 3600, 540.0, 1080.0}, row{false, 600, 450.0, 1080.0},
                       row{false, 3600, 0.0, 1080.0}, row{false, 10, 538.5, 1080.0}}) {
    SCOPED_TRACE(std::string(r.rk ? "Runge-Kutta " : "Euler ") + std::to_string(r.step));
    s.runge_kutta = r.rk;
    s.step = r.step;
    const auto a = moved(s, 0.0, 1.0), b = moved(s, 1.0, 2.0);
    EXPECT_NEAR(a.first, r.first, 1e-6);
    EXPECT_NEAR(a.second, 0.0, 1e-6);
    EXPECT_NEAR(b.first, r.second, 1e-6);
  }
  // Reversing records through slack: +0.4 m/s north at 0 h, -0.4 at 1 h;
  // the blend's integral over the hour is 0, Euler's hourly step 1440 m;
  // the wind's drift adds its own 0.1 m/s east throughout.
  s.vf_time = 2;
  s.vf_amp = 0.4;
  s.vf_dir = 0.0;
  s.current = 0.0;
  s.runge_kutta = true;
  s.step = 1800;
  auto c = moved(s, 0.0, 1.0, 0.1, 0.0);
  EXPECT_NEAR(c.first, 360.0, 1e-6);
  EXPECT_NEAR(c.second, 0.0, 1e-6);
  s.runge_kutta = false;
  s.step = 3600;
  c = moved(s, 0.0, 1.0);
  EXPECT_NEAR(c.second, 1440.0, 1e-6);
}

TEST(SweepFields, TheFieldIsItsNodeValuesLinearBetweenThemAlongTheDrawnAxis) {
  scenario s = plain();
  s.vf = 1;
  s.vf_time = 0;
  double e = 0.0, n = 0.0;
  // A gradient of 0.05 m/s per node along the north axis, flowing east (a
  // shear): 0.1 m/s east two nodes north of the centre, the same at any
  // longitude.
  s.vf_space = 1;
  s.vf_axis = 2;
  s.vf_g = 0.05;
  s.vf_sdir = 90.0;
  for (const double x : {0.0, 7.3, 20.0}) {
    field_current(s, 0.5, x, 12.0, e, n);
    EXPECT_NEAR(e, 0.1, 1e-12);
    EXPECT_NEAR(n, 0.0, 1e-12);
  }
  // A front of 0.6 m/s flowing north between nodes 9 and 10 of the east
  // axis: -0.3 at and west of node 9, +0.3 at and east of node 10, 0 half-way.
  s.vf_space = 2;
  s.vf_axis = 1;
  s.vf_g = 0.6;
  s.vf_front = 9;
  s.vf_sdir = 0.0;
  for (const auto& [x, want] : std::vector<std::pair<double, double>>{{3.0, -0.3}, {9.0, -0.3}, {9.5, 0.0},
                                                                     {9.75, 0.15}, {10.0, 0.3}, {18.0, 0.3}}) {
    field_current(s, 1.0, x, 4.0, e, n);
    EXPECT_NEAR(n, want, 1e-12) << x;
    EXPECT_NEAR(e, 0.0, 1e-12) << x;
  }
}

// The values of a written U file of record `record` and layer `layer`, by
// node (i, k), read by its layout: a grid file's rows north first, a node
// list by its coordinates.
std::map<std::pair<int, int>, double> u_file(const fs::path& dir, const scenario& s, int record, int layer) {
  std::map<std::pair<int, int>, double> out;
  std::ifstream in(dir / ("vu_" + std::to_string(record) + "_L" + std::to_string(layer) + ".txt"));
  std::string line;
  int row = 0;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::vector<double> v;
    for (double x; l >> x;) v.push_back(x);
    if (v.size() == 3) {
      const int i = static_cast<int>(std::lround((v[0] - (-9.0 - 10 * s.dx)) / s.dx));
      const int k = static_cast<int>(std::lround((v[1] - (43.0 - 10 * s.dy)) / s.dy));
      out[{i, k}] = v[2];
    } else {
      for (std::size_t i = 0; i < v.size(); ++i) out[{static_cast<int>(i), 20 - row}] = v[i];
      ++row;
    }
  }
  return out;
}

TEST(SweepFields, EveryLayoutHoldsTheFieldAtEveryNodeAndTheRunBlendsIt) {
  // A turning current with a gradient along the east axis on cells three
  // times as long north as east, uniform current 0.2 m/s from the west.
  scenario s = plain();
  s.vf = 1;
  s.vf_time = 1;
  s.vf_amp = 0.5;
  s.vf_dir = 0.0;
  s.vf_turn = 90.0;
  s.vf_space = 1;
  s.vf_axis = 1;
  s.vf_g = 0.03;
  s.vf_sdir = 90.0;
  s.current = 0.2;
  s.current_from = 270.0;
  s.dx = 0.05;
  s.dy = 3.0 * 0.05 * m_lon / m_lat;
  for (const int axis : {1, 2}) {
  for (const int dims : {1, 2}) {
    for (const int form : {1, 2}) {
      SCOPED_TRACE(std::to_string(dims) + "-D, form " + std::to_string(form) + ", axis " + std::to_string(axis));
      s.vf_axis = axis;
      s.dims = dims;
      s.vf_form = form;
      s.column_current = 0.1;
      s.column_from = 270.0;
      s.sea_depth = 40.0;
      s.vf_shear = 0.5;
      testing::temp_dir dir;
      write_scenario(s, dir.path());
      // Record 2 (1 h): the turning part has turned 90 degrees, 0.5 m/s
      // east; the gradient adds 0.03 m/s east a node along its axis.
      const auto u = u_file(dir.path(), s, 2, 1);
      ASSERT_EQ(u.size(), 441u);
      for (const auto& [node, value] : u) {
        const int along = axis == 1 ? node.first : node.second;
        EXPECT_NEAR(value, 0.2 + 0.5 + 0.03 * (along - 10), 1e-6) << node.first << " " << node.second;
      }
      const std::string cfg = testing::read_file(dir.path() / "SWEP.cfg");
      EXPECT_NE(cfg.find(std::string("* forcing, hourly\n1 1 0 0 0 0\n1\n") + (form == 1 ? "2 1" : "1 1") + "\n1 4 0\n"),
                std::string::npos);
      EXPECT_NE(testing::read_file(dir.path() / "SWEP.run").find("\n0 0 1\n"), std::string::npos);
      if (dims == 2) {
        // The layer at mid-depth: the column's 0.1 m/s plus three quarters
        // of the varying part (half of it lost from the surface to the floor).
        const auto mid = u_file(dir.path(), s, 2, 2);
        EXPECT_NEAR(mid.at({14, 3}), 0.1 + 0.75 * (0.5 + 0.03 * (axis == 1 ? 4 : -7)), 1e-6);
        EXPECT_EQ(testing::read_file(dir.path() / "currents_layerDepths.pre"),
                  "layer, depth (m)\n1 0.000\n2 20.000\n3 40.000\n");
        // Three layers of each of the four records, layer by layer.
        const std::string list = testing::read_file(dir.path() / "U_lstcurr.pre");
        EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 12);
        EXPECT_EQ(list.substr(0, 39), "vu_1_L1.txt\nvu_1_L2.txt\nvu_1_L3.txt\nvu_");
      }
    }
  }
  }
}

TEST(SweepFields, CellsDrawnFarFromSquareAreThreeToOneInMetresAndKeepTheReleaseInItsCell) {
  std::set<int> cells, times, spaces, forms;
  int varying = 0;
  for (int k = 0; k < 400; ++k) {
    const scenario s = draw(4242, k);
    cells.insert(s.cells);
    const double ratio = s.dx * m_lon / (s.dy * m_lat);
    if (s.cells == 1) { EXPECT_NEAR(ratio, 3.0, 1e-9) << k; }
    if (s.cells == 2) { EXPECT_NEAR(ratio, 1.0 / 3.0, 1e-9) << k; }
    EXPECT_LE(std::fabs(s.lon + 9.0), 0.3 * s.dx + 1e-12) << k;
    EXPECT_LE(std::fabs(s.lat - 43.0), 0.3 * s.dy + 1e-12) << k;
    if (s.coast) {
      const double c = (s.coast_lon + 9.0) / s.dx;
      EXPECT_NEAR(c, std::round(c), 1e-9) << k;
    }
    if (!s.vf) continue;
    ++varying;
    times.insert(s.vf_time);
    spaces.insert(s.vf_space);
    forms.insert(s.vf_form);
    EXPECT_TRUE(s.vf_time != 0 || s.vf_space != 0) << k;
    // A series carries neither a field that varies in space nor a 3-D current.
    if (s.vf_form == 0) { EXPECT_TRUE(s.vf_space == 0 && s.dims == 1) << k; }
    // A tide or a reversing current goes through slack at the surface.
    if (s.vf_time == 2 || s.vf_time == 3) { EXPECT_EQ(s.current, 0.0) << k; }
    // The case replays from its text.
    EXPECT_EQ(scenario::parse(s.text()).text(), s.text()) << k;
  }
  EXPECT_EQ(cells, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(times, (std::set<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(spaces, (std::set<int>{0, 1, 2}));
  EXPECT_EQ(forms, (std::set<int>{0, 1, 2}));
  EXPECT_GT(varying, 120);
}

TEST(SweepFields, TheOtherFieldsKeepTheirDrawsAndOnlyTheGridAndTheCurrentAreReshaped) {
  // The varying currents and the cells come from a stream of their own: a
  // case without them is the case as drawn before, field for field; one
  // with them differs only in its grid (spacings, release, coast) and its
  // surface current (a tide's or a ramp's).
  const std::set<std::string> reshaped = {"dx", "dy", "lon", "lat", "coast_lon", "coast_tilt", "current",
                                          "current_from"};
  auto items = [](const std::string& text) {
    std::map<std::string, std::string> m;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ';');) m[item.substr(0, item.find('='))] = item.substr(item.find('=') + 1);
    return m;
  };
  // The varying wind and waves (tests/sweep/sweep_winds.cpp) come from a
  // stream of their own too: they change only their own fields.
  auto winds = [](const std::string& name) { return name.rfind("vw", 0) == 0 || name.rfind("vh", 0) == 0; };
  int plain_cases = 0;
  for (int k = 0; k < 300; ++k) {
    const scenario a = draw(1797168172, k), b = draw(1797168172, k, false);
    EXPECT_EQ(b.vf, 0);
    EXPECT_EQ(b.cells, 0);
    EXPECT_EQ(b.vw + b.vw_front + b.vh, 0);
    const auto x = items(a.text()), y = items(b.text());
    if (a.vf == 0 && a.cells == 0) {
      for (const auto& [name, value] : y) {
        if (!winds(name)) {
          EXPECT_EQ(x.at(name), value) << k << " " << name;
        }
      }
      ++plain_cases;
      continue;
    }
    for (const auto& [name, value] : y) {
      if (reshaped.count(name) || name.rfind("vf", 0) == 0 || name == "cells" || winds(name)) continue;
      EXPECT_EQ(x.at(name), value) << k << " " << name;
    }
  }
  EXPECT_GT(plain_cases, 50);
}

// A run that the checks take, made here: particles afloat that move by the
// path worked by hand, shifted east by `off` metres an hour.
field_run made_run(const scenario& s, double off) {
  field_run r;
  r.ok = true;
  r.status = 0;
  double lon = s.lon, lat = s.lat;
  for (int h = 0; h <= s.hours; ++h) {
    if (h > 0) {
      field_path(s, h - 1, h, 0.0, 0.0, lon, lat);
      lon += off / m_lon;
    }
    r.parts.push_back({{static_cast<double>(h), 1, 1, lon, lat, 0.0, 1}});
  }
  return r;
}

TEST(SweepFields, ThePathLawFailsAPathOffByMoreThanItsBoundAndHoldsOneWithin) {
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  scenario s = plain();
  s.vf = 1;
  s.vf_time = 1;
  s.vf_amp = 0.4;
  s.vf_turn = 60.0;
  s.vf_space = 1;
  s.vf_axis = 2;
  s.vf_g = 0.05;
  s.vf_sdir = 45.0;
  s.vf_form = 2;
  s.runge_kutta = true;
  s.step = 900;
  for (const auto& [off, fails] : std::vector<std::pair<double, bool>>{{0.0, false}, {0.4, false}, {0.7, true}}) {
    std::vector<std::string> found, marked;
    field_env env;
    env.b = &b;
    env.run = [&](const scenario& c, const std::string&) { return made_run(c, off); };
    env.fail = [&](const std::string& check, const std::string&) { found.push_back(check); };
    env.mark = [&](const std::string& m) { marked.push_back(m); };
    check_fields(s, env);
    EXPECT_EQ(std::count(found.begin(), found.end(), "fields.path") > 0, fails) << off;
    EXPECT_FALSE(marked.empty());
  }
}

TEST(SweepFields, AWindVaryingAcrossTheGridGivesTheSameRunFromNodeListsAndFromGridFiles) {
  // Cases found with the two layouts apart, as they were drawn: the node
  // lists put each node at its own rounding of the unrounded grid, up to
  // 1e-5 degrees from the grid files' node, so the wind differed along the
  // way: 103.03 m at 1 h (1797137569 case 5754, a 3-D oil), 19.62 m at 4 h
  // (1797118868 case 6106, a 3-D river), 0.55 m at 1 h (case 3684, a
  // floating object).  Both layouts now place every node alike.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"source"}};
  for (const auto& [seed, index] :
       std::vector<std::pair<uint64_t, int>>{{1797137569, 5754}, {1797118868, 6106}, {1797118868, 3684}}) {
    const scenario s = draw(seed, index, false);
    ASSERT_TRUE((s.files & 1) && (s.wind_shear_east != 0.0 || s.wind_shear_north != 0.0)) << index;
    const case_result r = run_case(s, b, o);
    EXPECT_FALSE(r.checked.empty()) << seed << " " << index;
    for (const auto& f : r.findings) ADD_FAILURE() << seed << " " << index << ": " << f.check << ": " << f.what;
  }
}

TEST(SweepFields, DrawnCasesOfEachKindHoldTheFieldsChecksAgainstTheModel) {
  // Seed 777: 8 a steady front in 3-D layers, 12 a gradient on cells three
  // times as long east as north, 33 a turning gradient in 3-D layers with
  // 10 s steps, 38 a turning current from node lists; seed 779: 68 a tide
  // through slack with the walk (its spread along and across the tide).
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  testing::temp_dir work;
  const sweep_options o{ORVEL_BINARY, work.path(), false, {"fields"}};
  for (const auto& [seed, index] : std::vector<std::pair<uint64_t, int>>{{777, 8}, {777, 12}, {777, 33}, {777, 38},
                                                                         {779, 68}}) {
    const case_result r = run_case(draw(seed, index), b, o);
    EXPECT_FALSE(r.checked.empty()) << seed << " " << index;
    for (const auto& f : r.findings) ADD_FAILURE() << seed << " " << index << ": " << f.check << ": " << f.what;
  }
}

}  // namespace
}  // namespace orvel
