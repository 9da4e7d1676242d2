// The sweep's world that is not uniform: the channel's and the island's
// bathymetry as written, the draws' shapes (no island or bow over the
// release), and the world's checks on runs made up by hand: each finds
// the fault it is there for and passes the sound run.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/test_support.hpp"
#include "tests/sweep/sweep.hpp"
#include "tests/sweep/sweep_world.hpp"

namespace orvel {
namespace {

using namespace sweep;
namespace fs = std::filesystem;

// The depths of grid.dat by node, [j][i] with j = 0 the southern row.
std::vector<std::vector<double>> read_grid(const fs::path& file) {
  std::istringstream in(testing::read_file(file));
  std::vector<std::vector<double>> rows;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::vector<double> row;
    double d;
    while (l >> d) row.push_back(d);
    if (!row.empty()) rows.insert(rows.begin(), row);
  }
  return rows;
}

scenario open_river() {
  scenario s = draw(7, 1);
  s.river = true;
  s.coast = false;
  s.island_r = 0.0;
  s.sea_depth = 10.0;
  s.channel_shallow = 0.2;
  return s;
}

// A step of 2 m to 10 m at the grid's middle node line, or a ramp from node
// 6 to node 14, across either axis, deep on either side: depths by hand.
TEST(SweepWorld, TheChannelsDepthStepsOrRampsAcrossTheDrawnAxis) {
  struct channel_case {
    int kind, axis;
    bool mirror;
    int at;         // a node index along the axis
    double depth;   // its depth, m
  };
  const channel_case cases[] = {
      {1, 0, false, 9, 2.0},  {1, 0, false, 10, 10.0}, {1, 0, true, 9, 10.0}, {1, 0, true, 10, 2.0},
      {1, 1, false, 0, 2.0},  {1, 1, false, 20, 10.0}, {2, 0, false, 6, 2.0}, {2, 0, false, 10, 6.0},
      {2, 0, false, 12, 8.0}, {2, 0, false, 14, 10.0}, {2, 1, true, 8, 8.0},  {2, 1, true, 20, 2.0},
      {3, 0, false, 3, 10.0}, {3, 1, true, 17, 10.0},
  };
  for (const auto& k : cases) {
    testing::temp_dir dir;
    scenario s = open_river();
    s.channel = k.kind;
    s.channel_axis = k.axis;
    s.channel_mirror = k.mirror;
    write_scenario(s, dir.path());
    const auto g = read_grid(dir.path() / "grid.dat");
    ASSERT_EQ(g.size(), 21u);
    for (int other = 0; other < 21; other += 5) {
      const double d = k.axis == 0 ? g[other][k.at] : g[k.at][other];
      EXPECT_NEAR(d, k.depth, 1e-9) << "kind " << k.kind << " axis " << k.axis << " mirror " << k.mirror
                                    << " node " << k.at;
    }
  }
  // At sea the bed is even whatever the channel drawn (its run is a river
  // of its own).
  testing::temp_dir dir;
  scenario s = open_river();
  s.river = false;
  s.channel = 1;
  write_scenario(s, dir.path());
  for (const auto& row : read_grid(dir.path() / "grid.dat")) {
    for (const double d : row) EXPECT_EQ(d, 10.0);
  }
}

// An island's nodes are land at the land's depth and its shore stands in
// the coastline file: every node within its radius, none beyond, and shore
// points on the edges of its cells.
TEST(SweepWorld, AnIslandIsLandInTheBathymetryAndHasItsShoreInTheCoastline) {
  testing::temp_dir dir;
  scenario s = draw(7, 2);
  s.river = false;
  s.coast = true;
  s.strip = false;
  s.coastline = true;
  s.coast_lon = -9.0 + 3 * s.dx;
  s.coast_tilt = s.coast_bend = 0.0;
  s.land = -2.0;
  s.sea_depth = 30.0;
  s.island_i = -4.0;
  s.island_j = 3.0;
  s.island_r = 1.5;
  write_scenario(s, dir.path());
  const auto g = read_grid(dir.path() / "grid.dat");
  // Centre node (6, 13): nodes within 1.5 cells, by hand.
  for (int j = 9; j <= 17; ++j) {
    for (int i = 2; i <= 10; ++i) {
      const bool island = (i - 6) * (i - 6) + (j - 13) * (j - 13) <= 2;
      EXPECT_EQ(g[j][i], island ? -2.0 : 30.0) << i << " " << j;
    }
  }
  // Shore points: some on the island's west edge (node 5's longitude, from
  // node 12's latitude to 14's) and none inside its central cell.
  std::istringstream c(testing::read_file(dir.path() / "costa.dat"));
  const double west = -9.0 - 5 * s.dx, centre_lon = -9.0 - 4 * s.dx + 0.5 * s.dx, centre_lat = 43.0 + 3.5 * s.dy;
  int on_west = 0, in_centre = 0;
  double lon, lat;
  while (c >> lon >> lat) {
    if (std::fabs(lon - west) < 1e-5 && lat > 43.0 + 1.9 * s.dy && lat < 43.0 + 4.1 * s.dy) ++on_west;
    if (std::fabs(lon - centre_lon) < 0.4 * s.dx && std::fabs(lat - centre_lat) < 0.4 * s.dy) ++in_centre;
  }
  EXPECT_GT(on_west, 10);
  EXPECT_EQ(in_centre, 0);
}

// Over many draws: every shape occurs, no island covers the release's
// cells (the cells whose south-west node is one of the four around it),
// and a bowed coast leaves the release in the water.
TEST(SweepWorld, TheDrawsKeepTheReleaseOffTheIslandAndTheBowedShore) {
  int kinds[4] = {0, 0, 0, 0}, edges[4] = {0, 0, 0, 0}, islands = 0, bays = 0, capes = 0, small = 0;
  for (int k = 0; k < 3000; ++k) {
    const scenario s = draw(99, k);
    ++kinds[s.channel];
    if (s.edge >= 0) ++edges[s.edge];
    if (s.beach_scale < 1.0) {
      ++small;
      EXPECT_TRUE(s.coast);
    }
    if (!s.coast) {
      EXPECT_EQ(s.island_r, 0.0);
      EXPECT_EQ(s.coast_bend, 0.0);
      continue;
    }
    bays += s.coast_bend > 0.0;
    capes += s.coast_bend < 0.0;
    if (s.island_r > 0.0) {
      ++islands;
      for (const double di : {0.0, 1.0}) {
        for (const double dj : {0.0, 1.0}) {
          const double lon = -9.0 + (std::floor((s.lon + 9.0) / s.dx) + di) * s.dx;
          const double lat = 43.0 + (std::floor((s.lat - 43.0) / s.dy) + dj) * s.dy;
          EXPECT_FALSE(island_node(s, lon, lat)) << k;
        }
      }
    }
    if (!s.on_land) {
      EXPECT_GT(s.coast_at(s.lat), s.lon + 0.5 * s.dx) << k;
    }
  }
  for (const int n : kinds) EXPECT_GT(n, 30);
  for (const int n : edges) EXPECT_GT(n, 200);
  EXPECT_GT(islands, 100);
  EXPECT_GT(bays, 50);
  EXPECT_GT(capes, 20);
  EXPECT_GT(small, 200);
}

// The world's checks through hooks whose runs are made up: what they find.
struct made_up {
  std::map<std::string, world_run> runs;  // by label
  std::vector<std::pair<std::string, std::string>> found;
  std::vector<std::string> marked;
  bounds b = bounds::parse(
      "## Bounds\n| `walk.even_chi2` | 26.1 | x | x |\n| `walk.even_step_along` | 0.4 | x | x |\n"
      "| `coast.place` | 1 | m | x |\n| `particles.empty` | 0.005 | x | x |\n| `balance.sum` | 0.06 | x | x |\n");
  world_hooks hooks(const std::string& only) {
    world_hooks h;
    h.run = [this](const scenario&, const std::string& label) {
      const auto it = runs.find(label);
      return it == runs.end() ? world_run{} : it->second;
    };
    h.fail = [this](const std::string& c, const std::string& w) { found.emplace_back(c, w); };
    h.mark = [this](const std::string& r) { marked.push_back(r); };
    h.wanted = [only](const std::string& c) { return c == only; };
    h.b = &b;
    return h;
  }
};

world_particle at(double lon, double lat, int state, double depth = 0.0) {
  return {0.0, 1, 1, lon, lat, depth, state};
}

// The grid's edge: a particle held on the floor or in the column outside
// the grid, one lost inside it, one left in the sea at the end and mass
// left afloat are each found; every particle lost outside with what they
// carried booked is not.
TEST(SweepWorld, TheEdgeCheckFindsParticlesHeldOutsideOrLostInside) {
  scenario s = draw(3, 4);
  s.object = 3;
  s.dims = 2;
  s.edge = 0;
  const double east = -9.0 + 10 * std::round(s.dx * 1e6) / 1e6;
  auto run_of = [&](std::vector<world_particle> last, double surface, double outside) {
    world_run r;
    r.status = 0;
    r.parts = {{at(east - 0.3 * s.dx, 43.0, 1)}, last, last, last, last};
    r.rows = {{{"time (h)", 4.0}, {"surface (%)", surface}, {"outside (%)", outside}, {"evaporated (%)", 10.0},
               {"balance (%)", 100.0}}};
    return r;
  };
  struct edge_case {
    const char* name;
    std::vector<world_particle> last;
    double surface, outside;
    const char* finding;  // "" none
  };
  const edge_case cases[] = {
      {"all lost outside, booked", {at(east + 0.01, 43.0, -2), at(east + 0.02, 43.0, 4)}, 0.0, 90.0, ""},
      {"a drop on the floor outside", {at(east + 0.01, 43.0, -1, 40.0)}, 0.0, 90.0, "edge.held"},
      {"a parcel in the column outside", {at(east + 0.01, 43.0, 5, 10.0)}, 0.0, 90.0, "edge.held"},
      {"lost inside", {at(east - 0.01, 43.0, -2)}, 0.0, 90.0, "edge.lost"},
      {"a particle afloat at the end", {at(east - 0.01, 43.0, 1)}, 0.0, 90.0, "edge.left"},
      {"lost, its mass left afloat", {at(east + 0.01, 43.0, -2)}, 90.0, 0.0, "edge.booked"},
      {"lost, its mass booked nowhere", {at(east + 0.01, 43.0, -2)}, 0.0, 40.0, "edge.booked"},
      {"a sinker lying still inside", {at(east - 0.2, 43.0, -1, 40.0)}, 0.0, 90.0, ""},
  };
  for (const auto& k : cases) {
    made_up m;
    m.runs["edge"] = run_of(k.last, k.surface, k.outside);
    check_world(s, world_run{}, m.hooks("edge"));
    const std::string want = k.finding;
    if (want.empty()) {
      EXPECT_TRUE(m.found.empty()) << k.name << ": " << (m.found.empty() ? "" : m.found[0].second);
    } else {
      ASSERT_EQ(m.found.size(), 1u) << k.name;
      EXPECT_EQ(m.found[0].first, want) << k.name;
    }
    EXPECT_EQ(m.marked, std::vector<std::string>{"edge"}) << k.name;
  }
}

// Where a particle beaches: the same place with both steps passes, 2 m
// apart (over the 1 m bound) is found, as is an oil's particle ashore in
// one run and afloat in the other; a chemical's counts may differ.
TEST(SweepWorld, TheBeachingCheckFindsAPlaceThatMovesWithTheStep) {
  scenario s = draw(3, 5);
  s.coast = true;
  s.on_land = false;
  s.step = 1800;
  const double metre = 1.0 / 111317.359375;
  struct beach_case {
    const char* name;
    int object;
    double apart_m;
    int second_state;
    const char* finding;
  };
  const beach_case cases[] = {
      {"the same place", 2, 0.0, 0, ""},
      {"half a metre", 2, 0.5, 0, ""},
      {"two metres apart", 2, 2.0, 0, "beaching.place"},
      {"an oil's particle afloat in one", 2, 0.0, 1, "beaching.count"},
      {"a chemical's particle afloat in one", 3, 0.0, 1, ""},
  };
  for (const auto& k : cases) {
    s.object = k.object;
    made_up m;
    world_run a, b;
    a.status = b.status = 0;
    a.parts = {{at(-8.9, 43.0, 1), at(-8.9, 43.0, 1)}, {at(-8.8, 43.01, 0), at(-8.8, 43.02, 0)}};
    b.parts = {{at(-8.9, 43.0, 1), at(-8.9, 43.0, 1)},
               {at(-8.8, 43.01 + k.apart_m * metre, 0), at(-8.8, 43.02, k.second_state)}};
    m.runs["beaching_coarse"] = a;
    m.runs["beaching_fine"] = b;
    check_world(s, world_run{}, m.hooks("beaching"));
    const std::string want = k.finding;
    if (want.empty()) {
      EXPECT_TRUE(m.found.empty()) << k.name << ": " << (m.found.empty() ? "" : m.found[0].second);
    } else {
      ASSERT_EQ(m.found.size(), 1u) << k.name;
      EXPECT_EQ(m.found[0].first, want) << k.name;
    }
  }
}

}  // namespace
}  // namespace orvel
