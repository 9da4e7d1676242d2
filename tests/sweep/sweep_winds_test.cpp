// The sweep's wind and waves that vary: the wind the hand path takes is the
// blend of its records and the interpolation between its nodes, worked by
// hand; the scenario files hold every record in every form and blend them;
// the path law tells a stage's wind taken at the step's start from the
// wind of its own time; the draws reach every kind and form.
#include <gtest/gtest.h>

#include <cmath>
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
#include "tests/sweep/sweep_winds.hpp"

namespace orvel {
namespace {

using namespace sweep;
namespace fs = std::filesystem;

// The plain case with a wind of 2 m/s from the west blowing 3 % into its
// drift, and waves of 1 m.
scenario windy() {
  scenario s = plain();
  s.wind = 2.0;
  s.wind_from = 270.0;
  s.drag = 0.03;
  s.waves = 1.0;
  return s;
}

TEST(SweepWinds, TheWindChangeIsTheBlendOfItsRecordsAndNodesWorkedByHand) {
  struct change_case {
    const char* name;
    int vw, front, files;
    double hours, x;
    double east, north;  // the change, m/s, by hand
  };
  // A ramp from 2 to 15 m/s after record 0 (from the west: toward the
  // east); a turn of 90 degrees an hour of 2 m/s from the west (record 1
  // from the north: 0 east, -2 north, the blend half of each); a front of
  // +10 m/s east of node 10 (over the cell from node 10 to 11), from files
  // only.
  const change_case cases[] = {
      {"ramp at its start", 1, 0, 0, 0.0, 10.0, 0.0, 0.0},
      {"ramp a quarter in", 1, 0, 0, 0.25, 10.0, 3.25, 0.0},
      {"ramp half-way", 1, 0, 0, 0.5, 10.0, 6.5, 0.0},
      {"ramp done", 1, 0, 0, 1.5, 10.0, 13.0, 0.0},
      {"turn half-way", 2, 0, 0, 0.5, 10.0, -1.0, -1.0},
      {"turn done", 2, 0, 0, 1.0, 10.0, -2.0, -2.0},
      {"front's near side", 0, 1, 1, 0.5, 9.5, 0.0, 0.0},
      {"front's middle", 0, 1, 1, 0.5, 10.5, 5.0, 0.0},
      {"front's far side", 0, 1, 1, 0.5, 12.0, 10.0, 0.0},
      {"front without files", 0, 1, 0, 0.5, 12.0, 0.0, 0.0},
      {"ramp and front", 1, 1, 1, 0.5, 10.25, 6.5 + 2.5, 0.0},
  };
  for (const auto& c : cases) {
    scenario s = windy();
    s.vw = c.vw;
    s.vw_at = 0;
    s.vw_to = 15.0;
    s.vw_turn = 90.0;
    s.vw_front = c.front;
    s.vw_axis = 1;
    s.vw_node = 10;
    s.vw_jump = 10.0;
    s.files = c.files;
    double e, n;
    wind_change(s, c.hours, c.x, 7.3, e, n);
    EXPECT_NEAR(e, c.east, 1e-9) << c.name;
    EXPECT_NEAR(n, c.north, 1e-9) << c.name;
  }
}

// The lines of a file.
std::vector<std::string> file_lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// The wind of a node list file, by node (i, k) of the model grid.
std::map<std::pair<int, int>, std::pair<double, double>> wind_nodes(const fs::path& p, const scenario& s) {
  std::map<std::pair<int, int>, std::pair<double, double>> out;
  for (const auto& l : file_lines(p)) {
    std::istringstream in(l);
    double lon, lat, u, v;
    in >> lon >> lat >> u >> v;
    const int i = static_cast<int>(std::lround((lon - (-9.0 - 10 * s.dx)) / s.dx));
    const int k = static_cast<int>(std::lround((lat - (43.0 - 10 * s.dy)) / s.dy));
    out[{i, k}] = {u, v};
  }
  return out;
}

TEST(SweepWinds, TheFilesHoldEveryRecordInEveryFormAndTheRunBlendsThem) {
  // The wind ramping from 2 to 15 m/s from the west after record 0, a
  // front of -1.5 m/s north of node 9 where the wind comes from files, the
  // waves from 1 m to 2.5 m after record 1.
  scenario s = windy();
  s.vw = 1;
  s.vw_at = 0;
  s.vw_to = 15.0;
  s.vw_front = 1;
  s.vw_axis = 2;
  s.vw_node = 9;
  s.vw_jump = -1.5;
  s.vh = 1;
  s.vh_at = 1;
  s.vh_to = 2.5;
  for (const int files : {0, 1, 3}) {
    for (const int layout : {0, 1}) {
      SCOPED_TRACE("files " + std::to_string(files) + ", layout " + std::to_string(layout));
      s.files = files;
      s.file_layout = layout;
      testing::temp_dir dir;
      write_scenario(s, dir.path());
      const auto run = testing::read_file(dir.path() / "SWEP.run");
      EXPECT_NE(run.find("* wind and waves blended in time; scheme\n1 1 0\n"), std::string::npos) << run;
      // The waves: 1 m in records 1 and 2, 2.5 m from record 3 on.
      const auto waves = file_lines(dir.path() / "lstwaves.pre");
      ASSERT_EQ(waves.size(), 4u);
      const std::vector<std::string> heights = {"1.0000", "1.0000", "2.5000", "2.5000"};
      for (std::size_t r = 0; r < waves.size(); ++r) {
        std::string height = waves[r].substr(0, 6);
        if (files & 2) {
          // Every node of the record's node list: longitude, latitude, height.
          const auto nodes = file_lines(dir.path() / waves[r]);
          ASSERT_EQ(nodes.size(), 441u);
          std::set<std::string> seen;
          for (const auto& l : nodes) {
            std::istringstream in(l);
            std::string lon, lat, h;
            in >> lon >> lat >> h;
            seen.insert(h);
          }
          ASSERT_EQ(seen.size(), 1u);
          height = *seen.begin();
        }
        EXPECT_EQ(height, heights[r]) << r;
      }
      if (!(files & 1)) {
        EXPECT_EQ(file_lines(dir.path() / "lstwinds.pre"),
                  (std::vector<std::string>{"2.0000 270.0000", "15.0000 270.0000", "15.0000 270.0000",
                                            "15.0000 270.0000"}));
        continue;
      }
      // Record 2 (1 h): 15 m/s toward the east, 13.5 m/s past node row 9.
      std::map<std::pair<int, int>, std::pair<double, double>> w;
      if (layout == 0) {
        w = wind_nodes(dir.path() / "wind_2.txt", s);
      } else {
        const auto u = file_lines(dir.path() / "wu_2.txt"), v = file_lines(dir.path() / "wv_2.txt");
        ASSERT_EQ(u.size(), 21u);
        for (int k = 0; k < 21; ++k) {
          std::istringstream iu(u[20 - k]), iv(v[20 - k]);
          for (int i = 0; i < 21; ++i) iu >> w[{i, k}].first, iv >> w[{i, k}].second;
        }
      }
      ASSERT_EQ(w.size(), 441u);
      for (const auto& [node, uv] : w) {
        EXPECT_NEAR(uv.first, node.second > 9 ? 13.5 : 15.0, 1e-6) << node.first << " " << node.second;
        EXPECT_NEAR(uv.second, 0.0, 1e-6);
      }
    }
  }
  // A varying current as well: record 11 blends all three.
  s.vf = 1;
  s.vf_time = 1;
  s.vf_amp = 0.3;
  s.vf_turn = 60.0;
  s.vf_form = 2;
  testing::temp_dir dir;
  write_scenario(s, dir.path());
  EXPECT_NE(testing::read_file(dir.path() / "SWEP.run").find("* forcing blended in time; scheme\n1 1 1\n"),
            std::string::npos);
  // And without a varying wind or waves the record stays as it was.
  scenario plain = windy();
  testing::temp_dir still;
  write_scenario(plain, still.path());
  EXPECT_NE(testing::read_file(still.path() / "SWEP.run").find("* no time interpolation; scheme\n0 0 0\n"),
            std::string::npos);
}

// A run that the checks take, made here: one particle afloat moved by the
// path worked by hand with `step` s steps of `runge_kutta` (or not), the
// wind drift of the wind as drawn included.
field_run made_run(const scenario& s, int step, bool runge_kutta) {
  scenario m = s;
  m.step = step;
  m.runge_kutta = runge_kutta;
  double we = -m.wind * std::sin(m.wind_from * 3.14159265358979323846 / 180.0) * m.drag;
  double wn = -m.wind * std::cos(m.wind_from * 3.14159265358979323846 / 180.0) * m.drag;
  field_run r;
  r.ok = true;
  r.status = 0;
  double lon = s.lon, lat = s.lat;
  for (int h = 0; h <= s.hours; ++h) {
    if (h > 0) field_path(m, h - 1, h, we, wn, lon, lat);
    r.parts.push_back({{static_cast<double>(h), 1, 1, lon, lat, 0.0, 1}});
  }
  return r;
}

TEST(SweepWinds, ThePathLawTellsAStagesWindTakenAtTheStepsStartFromItsOwnTime) {
  // The ramp from 2 to 15 m/s over the first hour, hourly steps: the
  // classical Runge-Kutta step is exact for a wind linear in time, 3 % of
  // the mean 8.5 m/s for an hour, 918 m east; Euler's takes the start's
  // 2 m/s, 216 m.
  const bounds b = bounds::load(fs::path(ORVEL_SOURCE_DIR) / "docs" / "physics.md");
  scenario s = windy();
  s.vw = 1;
  s.vw_at = 0;
  s.vw_to = 15.0;
  s.step = 3600;
  s.hours = 1;
  for (const bool rk : {true, false}) {
    scenario m = s;
    m.runge_kutta = rk;
    double lon = -9.0, lat = 43.0;
    field_path(m, 0.0, 1.0, 0.06, 0.0, lon, lat);
    EXPECT_NEAR((lon + 9.0) * m_lon, rk ? 918.0 : 216.0, 1e-6);
    EXPECT_NEAR((lat - 43.0) * m_lat, 0.0, 1e-9);
  }
  // A model whose stages took the step start's wind moves as Euler's steps
  // do: the law fails it for the Runge-Kutta case, and holds the run that
  // takes each stage's own wind.  With 10 s steps as well the two paths
  // part by dt drag (v1 - v0) / 2, 1.95 m, over the bound: the fine partner
  // tells them too.
  s.runge_kutta = true;
  s.hours = 2;
  for (const bool stages_at_start : {false, true}) {
    std::set<std::string> found;
    std::vector<std::string> marked;
    field_env env;
    env.b = &b;
    env.run = [&](const scenario& c, const std::string&) {
      return made_run(c, c.step, stages_at_start ? false : c.runge_kutta);
    };
    env.fail = [&](const std::string& check, const std::string&) { found.insert(check); };
    env.mark = [&](const std::string& m) { marked.push_back(m); };
    check_fields(s, env);
    EXPECT_EQ(found.count("fields.path") > 0, stages_at_start);
    EXPECT_EQ(found.count("fields.step") > 0, stages_at_start);
    EXPECT_FALSE(marked.empty());
  }
}

TEST(SweepWinds, TheDrawsReachEveryKindAndFormAndLeaveACalmAlone) {
  std::set<int> kinds, fronts, axes, wave_forms, at;
  int varying = 0;
  for (int k = 0; k < 400; ++k) {
    const scenario s = draw(20261213, k);
    if (s.vw != 0 || s.vw_front != 0) {
      EXPECT_GT(s.wind, 0.5) << k;
      ++varying;
    }
    if (s.vw != 0) {
      kinds.insert(s.vw * 10 + (s.files & 1 ? 1 + s.file_layout : 0));
      at.insert(s.vw_at);
      EXPECT_LT(s.vw_at, s.hours) << k;
      EXPECT_GE(s.vw_to, 1.0);
      EXPECT_LE(s.vw_to, 25.0);
    }
    if (s.vw_front != 0) {
      EXPECT_TRUE(s.files & 1) << k;
      EXPECT_TRUE(s.vw_node == 9 || s.vw_node == 10) << k;
      fronts.insert(s.file_layout);
      axes.insert(s.vw_axis);
    }
    if (s.vh != 0) {
      EXPECT_GT(s.waves, 0.05) << k;
      EXPECT_GE(s.vh_to, 0.1);
      wave_forms.insert(s.files & 2 ? 1 : 0);
    }
    // The description names what varies.
    if (s.vw == 2) {
      EXPECT_NE(s.describe().find("the wind turning"), std::string::npos);
    }
    if (s.vh) {
      EXPECT_NE(s.describe().find("waves ramping"), std::string::npos);
    }
  }
  // Ramps and turns from a series, node lists and grid files.
  EXPECT_EQ(kinds, (std::set<int>{10, 11, 12, 20, 21, 22}));
  EXPECT_EQ(fronts, (std::set<int>{0, 1}));
  EXPECT_EQ(axes, (std::set<int>{1, 2}));
  EXPECT_EQ(wave_forms, (std::set<int>{0, 1}));
  EXPECT_EQ(at, (std::set<int>{0, 1, 2, 3}));
  EXPECT_GT(varying, 100);
}

TEST(SweepWinds, ShrinkingTakesTheFrontThenTheWavesThenTheWindsChange) {
  scenario s = windy();
  s.vw = 2;
  s.vw_front = 1;
  s.files = 1;
  s.vh = 1;
  ASSERT_TRUE(wind_varies(s));
  ASSERT_TRUE(winds_simpler(s));
  EXPECT_EQ(s.vw_front, 0);
  ASSERT_TRUE(winds_simpler(s));
  EXPECT_EQ(s.vh, 0);
  ASSERT_TRUE(winds_simpler(s));
  EXPECT_EQ(s.vw, 0);
  EXPECT_FALSE(winds_simpler(s));
  EXPECT_FALSE(wind_varies(s));
  EXPECT_FALSE(waves_vary(s));
}

}  // namespace
}  // namespace orvel
