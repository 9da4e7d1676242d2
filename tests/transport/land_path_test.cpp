// Where a move meets land: the land test against the state update's, the
// first point of a path on land against hand values, and the position
// updates that stop a particle there in every land-search mode, whatever
// the step, the same on every thread count.
#include "transport/land_path.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "common/parallel.hpp"
#include "tests/transport/transport_setup.hpp"
#include "transport/diffusion.hpp"
#include "transport/position.hpp"
#include "transport/random.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

using testing::fresh_state;
using testing::set_coast;
using testing::set_diffusivities;
using testing::set_grid;
using testing::set_spills;

constexpr double cell = 1.0 / 64.0;  // model grid spacing, degrees
constexpr double coast_x = 301.0;    // land from here east (column 65 on)
constexpr double bank_y = 40.0 + 5.0 * cell;   // land south of here (rows 1 to 5)
constexpr double west_x = 300.0 + 10.0 * cell; // land west of here (columns 1 to 10)
// A one-cell island: column 40, row 30.
constexpr double island_x = 300.0 + 39.0 * cell, island_y = 40.0 + 29.0 * cell;

// A 2 x 1 degree grid of 1/64-degree cells from (300, 40), water 50 m deep,
// with land east of coast_x, south of bank_y, west of west_x and the island.
void coast_grid() {
  set_grid(300.0, 40.0, cell, cell, 129, 65);
  auto& d = var_mallas.d;
  for (int32_t i = 1; i <= 129; ++i) {
    for (int32_t j = 1; j <= 65; ++j) {
      if (i >= 65 || j <= 5 || i <= 10 || (i == 40 && j == 30)) d(i, j) = -5.0f;
    }
  }
  var_cfg.currentgrid_variable__y_n = 0;
}

TEST(LandPath, APathStopsOnItsFirstPointOnLand) {
  fresh_state fs;
  coast_grid();
  const land_rule land = land_rule::of_run();
  ASSERT_TRUE(land.active());
  struct path_case {
    const char* what;
    double x0, y0, x1, y1;
    bool meets;
    double xm, ym;  // the hand value of the first point on land
  };
  const path_case cases[] = {
      {"east over the coast and inland", 300.9, 40.5, 301.2, 40.5, true, coast_x, 40.5},
      {"diagonal, meeting the coast half way", 300.96875, 40.5, 301.03125, 40.5625, true, coast_x, 40.53125},
      {"over the island and back to sea", 300.5, 40.46, 300.8, 40.46, true, island_x, 40.46},
      {"south over the bank and out of the grid", 300.5, 40.1, 300.5, 39.9, true, 300.5, bank_y},
      {"west onto the western land", 300.2, 40.5, 300.1, 40.5, true, west_x, 40.5},
      {"across many cells of sea only", 300.3, 40.3, 300.8, 40.7, false, 0.0, 0.0},
      {"within one cell", 300.3, 40.3, 300.301, 40.301, false, 0.0, 0.0},
      {"along the coast, on the sea side", 300.99, 40.2, 300.99, 40.9, false, 0.0, 0.0},
  };
  for (const auto& c : cases) {
    double xm = 0.0, ym = 0.0;
    ASSERT_EQ(land.meets(c.x0, c.y0, c.x1, c.y1, xm, ym), c.meets) << c.what;
    if (!c.meets) continue;
    // On land, and within rounding of the hand point (a few last places
    // of a degree: well under a millimetre).
    EXPECT_TRUE(land.at(xm, ym)) << c.what;
    EXPECT_NEAR(xm, c.xm, 1e-11) << c.what;
    EXPECT_NEAR(ym, c.ym, 1e-11) << c.what;
    // No point of the path before it is on land.
    for (int k = 0; k < 1000; ++k) {
      const double t = k / 1000.0;
      const double x = c.x0 + t * (c.x1 - c.x0), y = c.y0 + t * (c.y1 - c.y0);
      if (std::hypot(x - xm, y - ym) < 1e-9) break;
      if (std::fabs(x - c.x0) > std::fabs(xm - c.x0) + 1e-12 || std::fabs(y - c.y0) > std::fabs(ym - c.y0) + 1e-12) {
        break;
      }
      ASSERT_FALSE(land.at(x, y)) << c.what << " at t = " << t;
    }
  }
  double xm = 0.0, ym = 0.0;
  EXPECT_FALSE(land.meets(300.5, 40.5, std::numeric_limits<double>::quiet_NaN(), 40.5, xm, ym));
}

// One particle afloat at (x, y): is it over land for the state update?
bool state_update_land(double x, double y) {
  var_part.x_part(1, 1) = x;
  var_part.y_part(1, 1) = y;
  var_part.z_part(1, 1) = 0.0;
  var_part.indp(1, 1) = 1;
  update_indp(1, 2);
  return var_part.indp(1, 1) == indp_land;
}

// The land of the path test is the state update's, over a fixed grid and
// over wet/dry and radar grids in both land-search modes: a model grid and
// a current grid of other spacing and origin, with depths of land, sea and
// exactly 0, masks 0, 1 and 2, cells wet in some record or never, looked at
// in random points, on the cell lines and at the box's limits; and the first
// point on land of random paths against a dense look along each.
TEST(LandPath, TheLandTestIsTheStateUpdates) {
  struct grid_kind {
    int32_t variable, kind, mode;
  };
  const grid_kind kinds[] = {{0, 0, 1}, {0, 0, 2}, {1, 1, 1}, {1, 1, 2}, {1, 2, 1}, {1, 2, 2}};
  for (const auto& g : kinds) {
    fresh_state fs;
    set_spills(1, 1);
    set_grid(300.0, 40.03, 0.1, 0.1, 9, 7);
    var_cfg.currentgrid_variable__y_n = g.variable;
    var_cfg.variablecurrgrid__wetdry_radar = g.kind;
    var_run.search_land__mask_maskandcoast = g.mode;
    auto& f = var_mallasforz;
    f.gridformatcurru_0x = 300.05;
    f.gridformatcurru_0y = 40.05;
    f.gridformatcurru_deltax = 0.15;
    f.gridformatcurru_deltay = 0.125;
    f.gridformatcurru_xcells = 5;
    f.gridformatcurru_ycells = 5;
    var2.mask.allocate(5, 5);
    var2.mask0.allocate(5, 5);
    var2.mask_ever_wet.allocate(5, 5);
    uint32_t seed = 12345u;
    auto next = [&seed]() {
      seed = seed * 1664525u + 1013904223u;
      return seed >> 8;
    };
    const float depths[] = {-3.0f, 0.0f, 20.0f, 20.0f, 20.0f, 20.0f};
    for (int32_t i = 1; i <= 9; ++i) {
      for (int32_t j = 1; j <= 7; ++j) var_mallas.d(i, j) = depths[next() % 6];
    }
    for (int32_t i = 1; i <= 5; ++i) {
      for (int32_t j = 1; j <= 5; ++j) {
        var2.mask(i, j) = static_cast<int32_t>(next() % 5 == 0 ? 2 : next() % 2);
        var2.mask_ever_wet(i, j) = static_cast<int32_t>(next() % 2);
      }
    }
    if (g.variable == 1) {
      // The box that the position updates and the state update use.
      var_mallas.loni = 300.05;
      var_mallas.lons = 300.05 + 4 * 0.15;
      var_mallas.lati = 40.05;
      var_mallas.lats = 40.05 + 4 * 0.125;
    }
    const land_rule land = land_rule::of_run();
    int32_t on_land = 0, at_sea = 0;
    const std::string what = "grid " + std::to_string(g.variable) + " kind " + std::to_string(g.kind) + " mode " +
                             std::to_string(g.mode);
    for (int k = 0; k < 3000; ++k) {
      double x = 299.95 + 1.0 * (next() % 100000) / 100000.0;
      double y = 39.95 + 0.8 * (next() % 100000) / 100000.0;
      if (k % 3 == 1) x = 300.0 + 0.1 * (next() % 10);     // on a model cell line
      if (k % 3 == 2) y = 40.05 + 0.125 * (next() % 6);    // on a current cell line
      if (k % 5 == 3) y = 40.03 + 0.1 * (next() % 7);      // on a model cell line
      const bool want = state_update_land(x, y);
      ASSERT_EQ(land.at(x, y), want) << what << " at (" << x << ", " << y << ")";
      (want ? on_land : at_sea) += 1;
    }
    EXPECT_GT(on_land, 100) << what;
    EXPECT_GT(at_sea, 100) << what;
    // Paths from the sea: the first point on land against a look at 20000
    // points along each.
    int32_t met = 0, missed_clip = 0;
    for (int k = 0; k < 400; ++k) {
      const double x0 = 299.95 + 1.0 * (next() % 100000) / 100000.0;
      const double y0 = 39.95 + 0.8 * (next() % 100000) / 100000.0;
      if (land.at(x0, y0)) continue;
      const double x1 = x0 + 0.4 * ((next() % 20001) / 10000.0 - 1.0);
      const double y1 = y0 + 0.4 * ((next() % 20001) / 10000.0 - 1.0);
      constexpr int looks = 20000;
      int first = -1;
      for (int q = 1; q <= looks && first < 0; ++q) {
        const double t = static_cast<double>(q) / looks;
        if (land.at(x0 + t * (x1 - x0), y0 + t * (y1 - y0))) first = q;
      }
      double xm = 0.0, ym = 0.0;
      const bool meets = land.meets(x0, y0, x1, y1, xm, ym);
      const std::string path = what + ", path (" + std::to_string(x0) + ", " + std::to_string(y0) + ") -> (" +
                               std::to_string(x1) + ", " + std::to_string(y1) + ")";
      if (first < 0) {
        // Land that no look found: only a corner clipped by less than a
        // look's length.
        if (meets) ++missed_clip;
        continue;
      }
      ASSERT_TRUE(meets) << path;
      ++met;
      EXPECT_TRUE(land.at(xm, ym)) << path;
      const double len = std::hypot(x1 - x0, y1 - y0);
      const double tm = std::hypot(xm - x0, ym - y0) / len;
      EXPECT_LE(tm, static_cast<double>(first) / looks + 1e-12) << path;
      EXPECT_GE(tm, static_cast<double>(first - 1) / looks - 1e-12) << path;
      // On the path.
      EXPECT_NEAR((xm - x0) * (y1 - y0) - (ym - y0) * (x1 - x0), 0.0, 1e-12) << path;
    }
    EXPECT_GT(met, 40) << what;
    EXPECT_LT(missed_clip, 5) << what;
  }
}

// A spill of `np` particles on the coast grid, every one moved by (u, v)
// degrees per second over a step of `dt` s, no walk.
void spill_of(int32_t np, double u, double v, float dt, bool three_d) {
  coast_grid();
  set_spills(np, 1, dt);
  var_run.sim__2d_3d = three_d ? 2 : 1;
  set_diffusivities(np, 0.0, 0.0, three_d, 0.0);
  var_currwindwave.uadv.fill(u);
  var_currwindwave.vadv.fill(v);
  var_currwindwave.wadv.fill(0.0);
  // Coastline points along the coast every half cell of latitude, along
  // the bank every half cell of longitude, and at the island's corners.
  std::vector<double> xs, ys;
  for (int k = 0; k <= 128; ++k) {
    xs.push_back(coast_x);
    ys.push_back(40.0 + k * cell / 2.0);
    xs.push_back(300.0 + k * cell / 2.0);
    ys.push_back(bank_y);
  }
  for (const double dx : {0.0, cell}) {
    for (const double dy : {0.0, cell}) {
      xs.push_back(island_x + dx);
      ys.push_back(island_y + dy);
    }
  }
  set_coast(xs, ys);
}

struct ashore_case {
  const char* what;
  int32_t mode;
  bool three_d;
  bool spreading;
  int32_t state;       // before the move (1 afloat, 5 in the column)
  int32_t stick;       // the coast point's stick index
  int32_t want_state;  // after it
  double want_x, want_y;
};

// A step that carries a particle 0.3 degree east from 300.9 (0.1 degree off
// the coast): it stops on the coast at 301.0, where its path meets it, in
// the same step; in land-search mode 1 beached there, in mode 2 on the
// coast point nearest to where it met land (a point every half cell of
// latitude), afloat there under the stick rule of the 2-D transport.
TEST(LandPath, AMoveOverTheCoastStopsWhereItsPathMeetsIt) {
  const double y0 = 40.5 + cell / 8.0;       // between two coast points, nearer the lower
  const double y_point = 40.5;               // the nearest coast point
  const ashore_case cases[] = {
      {"mode 1, 2-D", 1, false, false, 1, 0, 0, coast_x, y0},
      {"mode 1, 2-D spreading", 1, false, true, 1, 0, 0, coast_x, y0},
      {"mode 1, 3-D afloat", 1, true, false, 1, 0, 0, coast_x, y0},
      {"mode 1, 3-D in the column", 1, true, false, 5, 0, 0, coast_x, y0},
      {"mode 2, 2-D", 2, false, false, 1, 0, 0, coast_x, y_point},
      {"mode 2, 2-D spreading", 2, false, true, 1, 0, 0, coast_x, y_point},
      {"mode 2, 2-D, a sticking point", 2, false, false, 1, 1, 1, coast_x, y_point},
      {"mode 2, 3-D afloat", 2, true, false, 1, 0, 0, coast_x, y_point},
      {"mode 2, 3-D in the column", 2, true, false, 5, 0, 0, coast_x, y_point},
  };
  for (const float dt : {600.0f, 3600.0f}) {
    for (const auto& c : cases) {
      fresh_state fs;
      spill_of(1, 0.3 / dt, 0.0, dt, c.three_d);
      var_run.search_land__mask_maskandcoast = c.mode;
      var_cfg.coastline_sticknostick_option__y_n = c.stick;
      var_costa.ind_coast.fill(c.stick);
      var_cfg.spreadalgorithm__adios2_leher_hns = 1;
      var_part.x_part(1, 1) = 300.9;
      var_part.y_part(1, 1) = y0;
      var_part.z_part(1, 1) = c.state == 5 ? 10.0 / var_mallas.factor : 0.0;
      var_part.indp(1, 1) = c.state;
      srand(3);
      if (c.spreading) {
        posicion_2d_spread(1, 2, 0.0, 0.0);
      } else if (c.three_d) {
        posicion_3d(1, 2);
      } else {
        posicion_2d(1, 2);
      }
      const std::string what = std::string(c.what) + ", step " + std::to_string(static_cast<int>(dt)) + " s";
      EXPECT_EQ(var_part.indp(1, 1), c.want_state) << what;
      EXPECT_NEAR(var_part.x_part(1, 1), c.want_x, 1e-11) << what;
      EXPECT_NEAR(var_part.y_part(1, 1), c.want_y, 1e-11) << what;
      // Never left afloat over land: the state update finds nothing to do.
      if (var_part.indp(1, 1) == 1) {
        update_indp(1, 3);
        EXPECT_EQ(var_part.indp(1, 1), 2) << what << ": afloat on a sticking coast point, which lies on land";
      }
    }
  }
}

// The same with the sea's walk found from each particle's drift as the
// update moves it (a random walk of 0.01 m2/s: well under a metre in the
// hour): the particle beaches on the coast in the step that crosses it.
TEST(LandPath, AMoveOverTheCoastWithTheWalkFromTheDrift) {
  for (const int32_t mode : {1, 2}) {
    fresh_state fs;
    const float dt = 3600.0f;
    spill_of(1, 0.3 / dt, 0.0, dt, false);
    var2.dxx.deallocate();
    var2.dyy.deallocate();
    var_run.search_land__mask_maskandcoast = mode;
    auto& c = var_cfg;
    c.turbdiffusion__y_n.allocate(1);
    c.turbdiffusion__y_n(1) = 1;
    c.diffusioncoeff_kh.allocate(1);
    c.diffusioncoeff_kh(1) = 0.01f;
    var_part.x_part(1, 1) = 300.9;
    var_part.y_part(1, 1) = 40.5 + cell / 8.0;
    var_disp = {};
    srand(9);
    walk_and_posicion_2d(1, 2);
    EXPECT_EQ(var_part.indp(1, 1), 0) << "mode " << mode;
    EXPECT_NEAR(var_part.x_part(1, 1), coast_x, 1e-11) << "mode " << mode;
    EXPECT_NEAR(var_part.y_part(1, 1), mode == 1 ? 40.5 + cell / 8.0 : 40.5, 1e-5) << "mode " << mode;
  }
}

// The coast-polygon algorithm: a path that crosses no polygon (here there
// is none) but meets the grid's land stops there and is searched from
// there, in the step that takes it there.
TEST(LandPath, APathThatCrossesNoPolygonButMeetsLand) {
  for (const bool spreading : {false, true}) {
    fresh_state fs;
    const float dt = 3600.0f;
    spill_of(1, 0.3 / dt, 0.0, dt, false);
    var_run.search_land__mask_maskandcoast = 2;
    var_run.searchcoastalgorithm__lr_hr = 2;
    var_cfg.spreadalgorithm__adios2_leher_hns = 1;
    farray<coast_polygon, 1> polys{"coord_str"};
    var_part.x_part(1, 1) = 300.9;
    var_part.y_part(1, 1) = 40.5 + cell / 8.0;
    srand(5);
    if (spreading) {
      busca_parts_inter_spread(1, 2, 0.0, 0.0);
      posicion_2d_local_spread(1, 2, polys);
    } else {
      busca_parts_intersect(1, 2);
      posicion_2d_local(1, 2, polys);
    }
    EXPECT_EQ(var_part.indp(1, 1), 0) << "spreading " << spreading;
    EXPECT_EQ(var_part.x_part(1, 1), coast_x) << "spreading " << spreading;
    EXPECT_EQ(var_part.y_part(1, 1), 40.5) << "spreading " << spreading;
  }
}

// A whole spill, some particles carried over the island, over the bank
// and out of the grid, onto the coast, or kept at sea, on several threads:
// each stops where its path meets land (none is lost past the bank, none
// afloat over land), and positions, states and the centre of mass are the
// same bit for bit on every thread count.
TEST(LandPath, AWholeSpillOnEveryThreadCount) {
  const int32_t np = 3 * 16384 + 11;
  struct result {
    std::vector<double> x, y;
    std::vector<int32_t> indp;
    double xc, yc;
  };
  auto run = [&](int threads, int32_t mode) {
    fresh_state fs;
    set_thread_count(threads);
    const float dt = 3600.0f;
    spill_of(np, 0.0, 0.0, dt, false);
    var_run.search_land__mask_maskandcoast = mode;
    for (int32_t i = 1; i <= np; ++i) {
      const double a = 6.283185307179586 * static_cast<double>((int64_t{i} * 7919) % np) / np;
      var_part.x_part(i, 1) = 300.75 + 0.1 * std::sin(3.0 * a);
      var_part.y_part(i, 1) = 40.3 + 0.1 * std::cos(5.0 * a);
      // Steps of up to 0.3 degree in every direction.
      var_currwindwave.uadv(i, 1) = 0.3 * std::cos(a) / dt;
      var_currwindwave.vadv(i, 1) = 0.3 * std::sin(a) / dt;
    }
    srand(11);
    posicion_2d(1, 1);
    result r;
    for (int32_t i = 1; i <= np; ++i) {
      r.x.push_back(var_part.x_part(i, 1));
      r.y.push_back(var_part.y_part(i, 1));
      r.indp.push_back(var_part.indp(i, 1));
    }
    r.xc = var_part.x_cg(1);
    r.yc = var_part.y_cg(1);
    // No particle afloat over land, none lost, and some of both kinds.
    const land_rule land = land_rule::of_run();
    int32_t ashore = 0, afloat = 0;
    for (int32_t i = 1; i <= np; ++i) {
      const int32_t st = var_part.indp(i, 1);
      EXPECT_NE(st, -2) << "particle " << i << " lost";
      if (st == 1) {
        EXPECT_FALSE(land.at(var_part.x_part(i, 1), var_part.y_part(i, 1))) << "particle " << i;
        ++afloat;
      } else {
        EXPECT_EQ(st, 0) << "particle " << i;
        ++ashore;
      }
      if (HasFailure()) break;
    }
    EXPECT_GT(ashore, np / 10);
    EXPECT_GT(afloat, np / 10);
    set_thread_count(0);
    return r;
  };
  for (const int32_t mode : {1, 2}) {
    const result want = run(1, mode);
    for (const int threads : {3, 8}) {
      const result got = run(threads, mode);
      int32_t differ = 0;
      for (std::size_t j = 0; j < want.x.size(); ++j) {
        differ += std::bit_cast<uint64_t>(got.x[j]) != std::bit_cast<uint64_t>(want.x[j]) ||
                  std::bit_cast<uint64_t>(got.y[j]) != std::bit_cast<uint64_t>(want.y[j]) ||
                  got.indp[j] != want.indp[j];
      }
      EXPECT_EQ(differ, 0) << threads << " threads, mode " << mode;
      EXPECT_EQ(std::bit_cast<uint64_t>(got.xc), std::bit_cast<uint64_t>(want.xc)) << threads << " threads";
      EXPECT_EQ(std::bit_cast<uint64_t>(got.yc), std::bit_cast<uint64_t>(want.yc)) << threads << " threads";
    }
  }
}

// A long step over a coast of a grid whose cells are not square (east and
// north spacings four times apart, either way round) beaches where its path
// first meets land: a strip of land one cell thin across the paths, and a
// block of land beyond it.  The hand point is the first entry of the
// straight path into a land cell's rectangle, worked out here cell by cell
// (Liang-Barsky): steep and shallow crossings of the strip, one starting
// just short of it, one passing beside its end onto the block, one ending
// short of all land.  A spacing taken for the other's puts the grid lines
// the path crosses four times too far apart or too close, and the strip
// one cell thin is missed or met at the wrong place.
TEST(LandPath, ALongStepBeachesWhereItsPathFirstMeetsLandOnCellsThatAreNotSquare) {
  struct path {
    const char* what;
    double x0, y0, x1, y1;  // on the grid of wide cells (below: turned for the tall ones)
  };
  // The wide cells' grid: 1/64 by 1/256 degree, 300 to 301 E, 40 to 40.5 N;
  // the strip is row 70 over columns 20 to 50, the block rows 100 on.
  const path paths[] = {
      {"steep over the strip", 300.40, 40.20, 300.45, 40.35},
      {"shallow over the strip", 300.35, 40.25, 300.60, 40.30},
      {"from just short of the strip", 300.50, 40.2690, 300.52, 40.40},
      {"beside the strip's end onto the block", 300.70, 40.10, 300.90, 40.45},
      {"west of the strip onto the block", 300.10, 40.20, 300.15, 40.45},
      {"short of all land", 300.20, 40.10, 300.80, 40.26},
  };
  const int32_t np = static_cast<int32_t>(std::size(paths));
  for (const bool tall : {false, true}) {
    fresh_state fs;
    const double wide = 1.0 / 64.0, thin = 1.0 / 256.0;
    // The tall cells' grid is the wide one turned about the line x - 300 =
    // y - 40: longitudes and latitudes swap roles.
    const double dx = tall ? thin : wide, dy = tall ? wide : thin;
    const int32_t nx = tall ? 129 : 65, ny = tall ? 65 : 129;
    set_grid(300.0, 40.0, dx, dy, nx, ny);
    auto land_cell = [&](int32_t i, int32_t j) {
      const int32_t along = tall ? j : i, across = tall ? i : j;
      return (across == 70 && along >= 20 && along <= 50) || across >= 100;
    };
    for (int32_t i = 1; i <= nx; ++i) {
      for (int32_t j = 1; j <= ny; ++j) {
        if (land_cell(i, j)) var_mallas.d(i, j) = -5.0f;
      }
    }
    var_cfg.currentgrid_variable__y_n = 0;
    const float dt = 3600.0f;
    set_spills(np, 1, dt);
    set_diffusivities(np, 0.0, 0.0);
    set_coast({300.0, 301.0}, {40.0, 40.0});
    var_run.search_land__mask_maskandcoast = 1;
    auto turn = [&](double x, double y, double& tx, double& ty) {
      tx = tall ? 300.0 + (y - 40.0) : x;
      ty = tall ? 40.0 + (x - 300.0) : y;
    };
    std::vector<double> want_x(np), want_y(np);
    std::vector<bool> meets(np, false);
    for (int32_t k = 0; k < np; ++k) {
      double x0, y0, x1, y1;
      turn(paths[k].x0, paths[k].y0, x0, y0);
      turn(paths[k].x1, paths[k].y1, x1, y1);
      var_part.x_part(k + 1, 1) = x0;
      var_part.y_part(k + 1, 1) = y0;
      var_currwindwave.uadv(k + 1, 1) = (x1 - x0) / dt;
      var_currwindwave.vadv(k + 1, 1) = (y1 - y0) / dt;
      // The first entry into a land cell along the path.
      double first = 2.0;
      for (int32_t i = 1; i <= nx; ++i) {
        for (int32_t j = 1; j <= ny; ++j) {
          if (!land_cell(i, j)) continue;
          double t0 = 0.0, t1 = 1.0;
          const double xl = 300.0 + (i - 1) * dx, xh = 300.0 + i * dx;
          const double yl = 40.0 + (j - 1) * dy, yh = 40.0 + j * dy;
          bool in = true;
          for (const auto& [p, q] : {std::pair{-(x1 - x0), x0 - xl}, std::pair{x1 - x0, xh - x0},
                                     std::pair{-(y1 - y0), y0 - yl}, std::pair{y1 - y0, yh - y0}}) {
            if (p == 0.0) {
              in = in && q >= 0.0;
            } else if (p < 0.0) {
              t0 = std::max(t0, q / p);
            } else {
              t1 = std::min(t1, q / p);
            }
          }
          if (in && t0 <= t1 && t0 < first) first = t0;
        }
      }
      meets[k] = first <= 1.0;
      want_x[k] = meets[k] ? x0 + first * (x1 - x0) : x1;
      want_y[k] = meets[k] ? y0 + first * (y1 - y0) : y1;
    }
    posicion_2d(1, 2);
    for (int32_t k = 0; k < np; ++k) {
      const std::string what = std::string(paths[k].what) + (tall ? ", tall cells" : ", wide cells");
      EXPECT_EQ(var_part.indp(k + 1, 1), meets[k] ? indp_beached : 1) << what;
      EXPECT_NEAR(var_part.x_part(k + 1, 1), want_x[k], 1e-11) << what;
      EXPECT_NEAR(var_part.y_part(k + 1, 1), want_y[k], 1e-11) << what;
    }
    // The cases reach what they are meant to: the strip, the block, nothing.
    int32_t on_strip = 0, on_block = 0;
    for (int32_t k = 0; k < np; ++k) {
      if (!meets[k]) continue;
      const double across = tall ? want_x[k] - 300.0 : want_y[k] - 40.0;
      (across < 90.0 * thin ? on_strip : on_block) += 1;
    }
    EXPECT_EQ(on_strip, 3);
    EXPECT_EQ(on_block, 2);
  }
}

}  // namespace
}  // namespace orvel
