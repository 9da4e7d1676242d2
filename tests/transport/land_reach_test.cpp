// The quick look in front of the walk along a move's path over a fixed
// current grid: the blocks of model cells free of land and the open
// rectangle, found once per run, must never let a move that reaches land
// go without the walk.  Held against hand values of the tables, against
// moves that end just inside or just short of land (on a grid whose cells
// are not square), and against the walk alone over many random moves.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/transport/transport_setup.hpp"
#include "transport/land_path.hpp"

namespace orvel {
namespace {

using testing::fresh_state;
using testing::set_grid;

constexpr double x0 = 300.0, y0 = 40.0;
constexpr double dx = 0.02, dy = 0.0125;  // cells 1.6 times as wide as high
constexpr int32_t nx = 12, ny = 9;

// Land in columns 10 to 12 (a coast from x0 + 9 dx east), in the one cell
// (4, 7) (an island) and in the cell (7, 8) of depth exactly 0 (land for the
// state update), all counted from 1; the rest sea 30 m deep.  (The cells of
// the last row and column lie outside the domain box, where nothing is
// land.)
constexpr double coast_x = x0 + 9 * dx;
constexpr double island_x0 = x0 + 3 * dx, island_x1 = x0 + 4 * dx;
constexpr double island_y0 = y0 + 6 * dy, island_y1 = y0 + 7 * dy;
constexpr double flat_x0 = x0 + 6 * dx, flat_x1 = x0 + 7 * dx, flat_y0 = y0 + 7 * dy, flat_y1 = y0 + 8 * dy;

void reach_grid() {
  set_grid(x0, y0, dx, dy, nx, ny, 30.0f);
  auto& d = var_mallas.d;
  for (int32_t i = 10; i <= nx; ++i) {
    for (int32_t j = 1; j <= ny; ++j) d(i, j) = -4.0f;
  }
  d(4, 7) = -1.0f;
  d(7, 8) = 0.0f;
  var_cfg.currentgrid_variable__y_n = 0;
}

TEST(LandReach, TheTablesOfAGridAgainstHandValues) {
  fresh_state fs;
  reach_grid();
  EXPECT_EQ(land_reach_of_grid(), nullptr);  // none before the run builds it
  {
    const land_reach_scope scope;
    const land_reach* n = land_reach_of_grid();
    ASSERT_NE(n, nullptr);
    EXPECT_TRUE(n->any_land);
    // The largest free rectangle: columns 1 to 9, rows 1 to 6 (54 cells;
    // columns 5 to 9 over every row make 45, rows 8 and 9 make 18).
    EXPECT_EQ(n->open_i0, 0);
    EXPECT_EQ(n->open_i1, 8);
    EXPECT_EQ(n->open_j0, 0);
    EXPECT_EQ(n->open_j1, 5);
    struct block_case {
      int64_t i, j;  // lower-left cell of the block, from 0
      bool clear;
    };
    const block_case blocks[] = {
        {0, 0, true},   {7, 0, true},  {8, 0, false},  // the coast's first column is in block 8
        {2, 5, false},  {3, 6, false}, {2, 4, true},   // the island (3, 6) from 0
        {4, 5, true},   {1, 7, true},  {3, 7, true},   // beside it
        {8, 8, false},  {11, 8, false},                 // the coast; the last column and row
        {0, 8, true},                                   // the top row: its block is the row alone
        {6, 7, false},  {5, 6, false}, {7, 7, true},    // the cell of depth 0, (6, 7) from 0
        {4, 7, true},
    };
    for (const auto& b : blocks) {
      EXPECT_EQ(n->clear[static_cast<std::size_t>(b.i + nx * b.j)] != 0, b.clear) << b.i << " " << b.j;
    }
    const land_rule land = land_rule::of_run();
    ASSERT_TRUE(land.active());
    EXPECT_NEAR(land.open_x0, x0, 2e-6 * dx);
    EXPECT_NEAR(land.open_x1, coast_x, 2e-6 * dx);
    EXPECT_NEAR(land.open_y0, y0, 2e-6 * dy);
    EXPECT_NEAR(land.open_y1, island_y0, 2e-6 * dy);
    EXPECT_GT(land.open_x0, x0);
    EXPECT_LT(land.open_x1, coast_x);  // drawn in, never out
    EXPECT_LT(land.open_y1, island_y0);
  }
  EXPECT_EQ(land_reach_of_grid(), nullptr);  // dropped with the scope
  {
    // A table is read only for the grid it was built for: not after the
    // depths are allocated anew, nor after the grid's origin or spacing
    // change over the same depths.
    const land_reach_scope scope;
    set_grid(x0, y0, dx, dy, nx, ny + 1, 30.0f);
    EXPECT_EQ(land_reach_of_grid(), nullptr);
    EXPECT_EQ(land_rule::of_run().clear, nullptr);
  }
  double* const geometry[] = {&var_mallas.grid0_x, &var_mallas.grid0_y, &var_mallas.deltax, &var_mallas.deltay};
  for (double* value : geometry) {
    reach_grid();
    const land_reach_scope scope;
    ASSERT_NE(land_reach_of_grid(), nullptr);
    *value *= 1.5;
    EXPECT_EQ(land_reach_of_grid(), nullptr);
  }
  {
    // A grid without land: nothing is land, no move is looked at.
    set_grid(x0, y0, dx, dy, nx, ny, 30.0f);
    const land_reach_scope scope;
    EXPECT_FALSE(land_reach_of_grid()->any_land);
    EXPECT_FALSE(land_rule::of_run().active());
  }
}

// Moves that end just inside or just short of land, each side of the
// island and the coast, along the axes and across: with the tables the
// answer and the first point on land are those of the walk alone, and
// the hand ones.
TEST(LandReach, AMoveEndingJustInsideOrShortOfLandIsNeverSkipped) {
  fresh_state fs;
  reach_grid();
  const land_rule walk_only = land_rule::of_run();
  ASSERT_EQ(walk_only.clear, nullptr);
  const land_reach_scope scope;
  const land_rule quick = land_rule::of_run();
  ASSERT_NE(quick.clear, nullptr);
  struct move_case {
    std::string what;
    double xa, ya, xb, yb;
    bool meets;
    double xm, ym;  // the hand first point on land
  };
  std::vector<move_case> cases;
  // Shares of a cell past the edge (positive: on land) and short of it.
  const double shares[] = {1e-3, 1e-6, 1e-9, -1e-9, -1e-6, -1e-3};
  const double ix = 0.5 * (island_x0 + island_x1), iy = 0.5 * (island_y0 + island_y1);
  for (const double f : shares) {
    const bool in = f > 0.0;
    const std::string s = " " + std::to_string(f);
    // Onto the island from each side, 0.6 of a cell away.
    cases.push_back({"island from the south" + s, ix, island_y0 - 0.6 * dy, ix, island_y0 + f * dy, in, ix, island_y0});
    cases.push_back({"island from the north" + s, ix, island_y1 + 0.6 * dy, ix, island_y1 - f * dy, in, ix, island_y1});
    cases.push_back({"island from the west" + s, island_x0 - 0.6 * dx, iy, island_x0 + f * dx, iy, in, island_x0, iy});
    cases.push_back({"island from the east" + s, island_x1 + 0.6 * dx, iy, island_x1 - f * dx, iy, in, island_x1, iy});
    // Onto the coast, from inside the open rectangle and from above it.
    cases.push_back({"coast from the open sea" + s, coast_x - 0.7 * dx, y0 + 2.5 * dy, coast_x + f * dx,
                     y0 + 2.5 * dy, in, coast_x, y0 + 2.5 * dy});
    const double fx = 0.5 * (flat_x0 + flat_x1);
    cases.push_back({"the cell of depth 0 from the south" + s, fx, flat_y0 - 0.6 * dy, fx, flat_y0 + f * dy, in, fx,
                     flat_y0});
    cases.push_back({"the cell of depth 0 from the west" + s, flat_x0 - 0.5 * dx, flat_y0 + 0.5 * dy,
                     flat_x0 + f * dx, flat_y0 + 0.5 * dy, in, flat_x0, flat_y0 + 0.5 * dy});
    cases.push_back({"coast above the rectangle" + s, coast_x - 0.4 * dx, y0 + 7.5 * dy, coast_x + f * dx,
                     y0 + 7.5 * dy, in, coast_x, y0 + 7.5 * dy});
    // Across: up and right onto the island's south-west corner region,
    // ending in its cell or short of its south edge.
    // The path reaches the island's south edge at the share 0.5 / (0.5 + f)
    // of its length, east of the island's west edge.
    const double t = 0.5 / (0.5 + f);
    cases.push_back({"island across from the south-west" + s, island_x0 - 0.3 * dx, island_y0 - 0.5 * dy,
                     island_x0 + 0.2 * dx, island_y0 + f * dy, in, island_x0 + (t * 0.5 - 0.3) * dx, island_y0});
  }
  // Moves in one land-free block next to land, which the quick look ends.
  cases.push_back({"beside the island, in a free block", island_x1 + 0.1 * dx, iy, island_x1 + 1.9 * dx, iy + 0.9 * dy,
                   false, 0.0, 0.0});
  cases.push_back({"along the coast on the sea side", coast_x - 1e-6 * dx, y0 + 0.2 * dy, coast_x - 1e-6 * dx,
                   y0 + 8.8 * dy, false, 0.0, 0.0});
  for (const auto& c : cases) {
    double xq = 0.0, yq = 0.0, xw = 0.0, yw = 0.0;
    const bool mq = quick.meets(c.xa, c.ya, c.xb, c.yb, xq, yq);
    const bool mw = walk_only.meets(c.xa, c.ya, c.xb, c.yb, xw, yw);
    EXPECT_EQ(mq, c.meets) << c.what;
    EXPECT_EQ(mq, mw) << c.what;
    // The quick look never answers "no land" for a move the walk finds
    // land on.
    if (mw) {
      EXPECT_FALSE(quick.clear_of_land(c.xa, c.ya, c.xb, c.yb)) << c.what;
    }
    if (!mq || !mw) continue;
    EXPECT_EQ(std::bit_cast<uint64_t>(xq), std::bit_cast<uint64_t>(xw)) << c.what;
    EXPECT_EQ(std::bit_cast<uint64_t>(yq), std::bit_cast<uint64_t>(yw)) << c.what;
    EXPECT_NEAR(xq, c.xm, 1e-11) << c.what;
    EXPECT_NEAR(yq, c.ym, 1e-11) << c.what;
  }
}

// Random moves of up to one and a half cells all over the grid, and moves
// that end a few last places either side of the open rectangle's edges and
// of the cell lines next to land: the tables give the walk's answer and
// first point, bit for bit, and they spare the walk to most moves away from
// land.
TEST(LandReach, RandomMovesAgreeWithTheWalkAlone) {
  fresh_state fs;
  reach_grid();
  const land_rule walk_only = land_rule::of_run();
  const land_reach_scope scope;
  const land_rule quick = land_rule::of_run();
  uint64_t seed = 20261213u;
  auto uniform = [&seed]() {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(seed >> 11) * (1.0 / 9007199254740992.0);
  };
  int32_t met = 0, skipped = 0, far = 0;
  auto check = [&](double xa, double ya, double xb, double yb) {
    double xq = 0.0, yq = 0.0, xw = 0.0, yw = 0.0;
    const bool mq = quick.meets(xa, ya, xb, yb, xq, yq);
    const bool mw = walk_only.meets(xa, ya, xb, yb, xw, yw);
    ASSERT_EQ(mq, mw) << xa << " " << ya << " -> " << xb << " " << yb;
    if (mw) {
      ++met;
      ASSERT_FALSE(quick.clear_of_land(xa, ya, xb, yb));
      ASSERT_EQ(std::bit_cast<uint64_t>(xq), std::bit_cast<uint64_t>(xw));
      ASSERT_EQ(std::bit_cast<uint64_t>(yq), std::bit_cast<uint64_t>(yw));
    }
  };
  for (int32_t k = 0; k < 40000; ++k) {
    // Starts at sea (as every moving particle's is), anywhere up to the
    // coast, the ends anywhere within a cell and a half.
    double xa = 0.0, ya = 0.0;
    do {
      xa = x0 + uniform() * 9.0 * dx;
      ya = y0 + uniform() * (ny - 1) * dy;
    } while ((xa >= island_x0 && xa < island_x1 && ya >= island_y0 && ya < island_y1) ||
             (xa >= flat_x0 && xa < flat_x1 && ya >= flat_y0 && ya < flat_y1));
    const double xb = xa + (uniform() - 0.5) * 3.0 * dx, yb = ya + (uniform() - 0.5) * 3.0 * dy;
    check(xa, ya, xb, yb);
    if (quick.in_open(xa, ya) && quick.in_open(xb, yb)) ++far;
    if (quick.clear_of_land(xa, ya, xb, yb) && !walk_only.clear_of_land(xa, ya, xb, yb)) ++skipped;
  }
  // Ends a few last places either side of each edge of the open rectangle
  // and of the island's cell, from a start a third of a cell away.
  const double edges_x[] = {quick.open_x1, coast_x, island_x0, island_x1};
  const double edges_y[] = {quick.open_y1, island_y0, island_y1};
  for (const double e : edges_x) {
    for (const double y : {y0 + 2.5 * dy, y0 + 6.5 * dy, y0 + 7.5 * dy}) {
      double b = e;
      for (int32_t k = 0; k < 8; ++k) b = std::nextafter(b, 0.0);
      for (int32_t k = 0; k < 16; ++k, b = std::nextafter(b, 1e9)) {
        check(e - dx / 3.0, y, b, y);
        check(e + dx / 3.0, y, b, y);
      }
    }
  }
  for (const double e : edges_y) {
    for (const double x : {x0 + 3.5 * dx, x0 + 6.5 * dx}) {
      double b = e;
      for (int32_t k = 0; k < 8; ++k) b = std::nextafter(b, 0.0);
      for (int32_t k = 0; k < 16; ++k, b = std::nextafter(b, 1e9)) {
        check(x, e - dy / 3.0, x, b);
        check(x, e + dy / 3.0, x, b);
      }
    }
  }
  // Both sides were tried: moves met land, and the tables spared the walk
  // to moves that leave their cells far from land.
  EXPECT_GT(met, 1000);
  EXPECT_GT(far, 10000);
  EXPECT_GT(skipped, 5000);
}

}  // namespace
}  // namespace orvel
