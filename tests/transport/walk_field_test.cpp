// The horizontal walk where the world is not uniform: a drift that passes
// through slack (a tide between two opposite records, whose blend is zero
// but for rounding) and a river whose depth, and with it the walk's
// coefficients, varies in space.  Laws held: the variance 2 D t along and
// across the flow over a tide (the steps at slack being still water), and
// an even tracer staying even across a depth step or gradient (chi-square
// over bands), on a grid whose cells are not square.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/parallel.hpp"
#include "control/run_rules.hpp"
#include "tests/transport/transport_setup.hpp"
#include "transport/diffusion.hpp"
#include "transport/position.hpp"
#include "transport/random.hpp"

namespace orvel {
namespace {

using testing::set_grid;
using testing::set_spills;

constexpr double metres_per_degree = 111317.359375;

// Degrees per second of a drift of (east, north) m/s on the current grid.
double east_degrees(double east) { return east / (metres_per_degree * cos_latmean()); }
double north_degrees(double north) { return north / metres_per_degree; }

void spill_settings(bool river, float kh, float slope) {
  auto& c = var_cfg;
  c.turbdiffusion__y_n.allocate(1);
  c.diffusioncoeff_kh.allocate(1);
  c.diffusioncoeff_kz.allocate(1);
  c.riverfreesurfaceslope.allocate(1);
  c.turbdiffusion__y_n(1) = 1;
  c.diffusioncoeff_kh(1) = kh;
  c.riverfreesurfaceslope(1) = slope;
  var_run.simenvironment__sea_river = river ? 2 : 1;
  var_run.search_land__mask_maskandcoast = 1;
}

// One transport step of spill 1 as the engines make it.
void walk_step(int32_t step) {
  if (var_run.simenvironment__sea_river == 2) {
    dispersion_2d(1);
    posicion_2d(1, step);
  } else {
    walk_and_posicion_2d(1, step);
  }
}

void drift_all(int32_t np, double u, double v) {
  for (int32_t i = 1; i <= np; ++i) {
    var_currwindwave.uadv(i, 1) = u;
    var_currwindwave.vadv(i, 1) = v;
  }
}

}  // namespace

// A drift slower than the slack speed has no direction: the walk takes it
// as at rest (no turbulent walk), as a drift of exactly 0, at sea and in a
// river, whatever direction the rounding gives it; a drift above it takes
// the ellipse along it.  Speeds in m/s, the slack speed in metres along
// either axis: at 40 N a degree of longitude is 0.77 of one of latitude, so
// an east drift just under the slack speed, taken in degrees of latitude's
// length, would seem 1.3 times faster and walk.
TEST(WalkAtSlack, ADriftBelowTheSlackSpeedIsStillWater) {
  struct drift_case {
    double east, north;
    bool walks;
  };
  const drift_case cases[] = {
      {0.0, 0.0, false},        {0.0, 3e-17, false},    {-4e-8, 2e-8, false}, {6e-6, 6e-6, false},
      {0.0, 0.99e-5, false},    {1.01e-5, 0.0, true},   {0.0, 5e-4, true},    {-0.3, 0.2, true},
      {-0.9e-5, 0.0, false},    {7.5e-6, -6.5e-6, false}, {7.2e-6, 7.2e-6, true},
  };
  for (const bool river : {false, true}) {
    for (const auto& k : cases) {
      reset_state();
      set_grid(300.0, 40.0, 0.01, 0.005, 20, 20, 5.0f);
      set_spills(4, 1);
      spill_settings(river, 10.0f, 1e-4f);
      drift_all(4, east_degrees(k.east), north_degrees(k.north));
      for (int32_t i = 1; i <= 4; ++i) {
        var_part.x_part(i, 1) = 300.1;
        var_part.y_part(i, 1) = 40.05;
      }
      dispersion_2d(1);
      const std::string what = std::string(river ? "river " : "sea ") + std::to_string(k.east) + " " +
                               std::to_string(k.north);
      for (int32_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(var2.dxx(i) > 0.0 && var2.dyy(i) > 0.0, k.walks) << what;
        if (!k.walks) {
          EXPECT_EQ(var2.dxx(i) + var2.dyy(i), 0.0) << what;
        }
      }
      // The position update moves a particle at slack by its drift alone.
      srand(7);
      posicion_2d(1, 1);
      if (!k.walks) {
        const double dt = var_run.deltat;
        EXPECT_EQ(var_part.x_part(1, 1), (east_degrees(k.east) + 0.0) * dt + 300.1) << what;
        EXPECT_EQ(var_part.y_part(1, 1), (north_degrees(k.north) + 0.0) * dt + 40.05) << what;
      }
    }
  }
}

// A rectilinear tide (east-west, 12.42 h) through slack, the slack falling
// on a step time, where the blend of two opposite records leaves a residue
// of rounding in both components (before, the walk took the residue's
// direction: the along-flow coefficient across the flow, 1.78 times 2 D t
// across with 1800 s steps, 1.22 with 600 s).  Over 6 h the variance along
// and across is 2 D t over the steps that move (within the sampling of
// 4000 particles), and within 10 % of 2 D t over the whole 6 h for steps of
// 60, 600 and 1800 s: the step at slack is still water.
TEST(WalkAtSlack, TheVarianceOverATideIsTwoDTAlongAndAcross) {
  const int32_t np = 4000;
  const double period = 44712.0, horizon = 21600.0, slack = 10800.0, speed = 0.5;
  for (const bool river : {false, true}) {
    for (const float dt : {60.0f, 600.0f, 1800.0f}) {
      reset_state();
      set_grid(300.0, 40.0, 0.02, 0.02, 40, 40, 4.0f);
      set_spills(np, 1, dt);
      spill_settings(river, 10.0f, 1e-4f);
      for (int32_t i = 1; i <= np; ++i) {
        var_part.x_part(i, 1) = 300.4;
        var_part.y_part(i, 1) = 40.4;
      }
      srand(0);
      const double hu = 4.0 * std::sqrt(9.81 * 4.0 * 1e-4);
      const double along_k = river ? 5.93 * hu : 10.0, across_k = river ? 0.6 * hu : 1.0;
      const int32_t steps = static_cast<int32_t>(horizon / dt);
      int32_t moving = 0;
      for (int32_t n = 0; n < steps; ++n) {
        const double t = n * static_cast<double>(dt);
        double east = speed * std::cos(2.0 * 3.14159265358979 * (t - slack) / period + 1.5707963267949);
        double north = 0.0;
        // The blend's residue at slack: opposite records that do not cancel.
        if (t == slack) {
          east = 3.0e-8;
          north = -2.0e-8;
        }
        if (std::hypot(east, north) >= diffusion_detail::slack_speed) ++moving;
        drift_all(np, east_degrees(east), north_degrees(north));
        walk_step(n + 1);
      }
      double sx = 0, sy = 0, sxx = 0, syy = 0;
      const double mx = metres_per_degree * cos_latmean();
      for (int32_t i = 1; i <= np; ++i) {
        const double x = var_part.x_part(i, 1) * mx, y = var_part.y_part(i, 1) * metres_per_degree;
        sx += x;
        sy += y;
        sxx += x * x;
        syy += y * y;
      }
      const double vx = (sxx - sx * sx / np) / (np - 1), vy = (syy - sy * sy / np) / (np - 1);
      const double moved = moving * static_cast<double>(dt);
      const std::string what = std::string(river ? "river " : "sea ") + std::to_string(dt);
      EXPECT_NEAR(vx / (2.0 * along_k * moved), 1.0, 0.06) << what;
      EXPECT_NEAR(vy / (2.0 * across_k * moved), 1.0, 0.06) << what;
      // Over the whole 6 h: short by the step at slack at most.
      const double least = 1.0 - static_cast<double>(dt) / horizon - 0.06;
      EXPECT_GT(vx / (2.0 * along_k * horizon), least) << what;
      EXPECT_GT(vy / (2.0 * across_k * horizon), least) << what;
      EXPECT_LT(vx / (2.0 * along_k * horizon), 1.06) << what;
      EXPECT_LT(vy / (2.0 * across_k * horizon), 1.06) << what;
    }
  }
}

namespace {

// A river on a grid of 40 x 40 cells of 0.002 by 0.001 degrees (about 170 by
// 111 m at 40 N: the two axes' spacings apart), its depth varying along one
// axis (east: `on_x`, else north) about the grid's middle: a step from
// `shallow` to `deep` m, or a ramp between them over 8 cells; the other
// axis even.
struct depth_case {
  const char* name;
  bool on_x;     // the depth varies east-west, else north-south
  bool step;     // a step, else a ramp over 8 cells
  bool mirror;   // deep on the low side
  bool along;    // the flow runs along the gradient, else across it
  double band;   // the largest departure of a band from its even share (0: chi-square)
};

void river_grid(const depth_case& k) {
  set_grid(300.0, 40.0, 0.002, 0.001, 40, 40, 1.0f);
  auto& d = var_mallas.d;
  for (int32_t i = 1; i <= 40; ++i) {
    for (int32_t j = 1; j <= 40; ++j) {
      const int32_t c = k.on_x ? i : j;  // cells 1..20 the low side
      double s = k.step ? (c > 20 ? 1.0 : 0.0) : std::clamp((c - 16.5) / 8.0, 0.0, 1.0);
      if (k.mirror) s = 1.0 - s;
      d(i, j) = static_cast<float>(1.0 + 8.0 * s);
    }
  }
}

}  // namespace

// An even tracer stays even where the walk's coefficients vary with the
// river's depth (1 m to 9 m; before, the walk gathered it in the shallows:
// across a step 1256 against 285 particles in the 100 m bands either side
// of it, along one 1734 against 256): 20,000 particles spread evenly over
// the middle 3 km of the axis along which the depth varies, 6 h of 600 s
// steps, the counts in 8 bands of 100 m about the middle against their
// even share: chi-square below 26.1 (8 degrees of freedom, a chance of 1 in
// 1,000) for a ramp over 8 cells, along each axis, with the flow along and
// across the gradient, and for a step across the flow, each with its
// mirror case.  A step along the flow (the coefficient 27 times greater
// from one cell to the next, a step's walk reaching 77 m against 111 m
// between the cell centres) is resolved to within 40 % of the even share
// in every band (1.3 and 0.66 either side of the step).
TEST(RiverWalk, AnEvenTracerStaysEvenWhereTheDepthVaries) {
  const depth_case cases[] = {
      {"step east, flow across", true, true, false, false, 0.0},
      {"step east mirror, flow across", true, true, true, false, 0.0},
      {"step north, flow across", false, true, false, false, 0.0},
      {"step north mirror, flow across", false, true, true, false, 0.0},
      {"ramp east, flow along", true, false, false, true, 0.0},
      {"ramp east mirror, flow across", true, false, true, false, 0.0},
      {"ramp north, flow across", false, false, false, false, 0.0},
      {"ramp north mirror, flow along", false, false, true, true, 0.0},
      {"step north, flow along", false, true, false, true, 0.4},
      {"step north mirror, flow along", false, true, true, true, 0.4},
      {"step east, flow along", true, true, false, true, 0.4},
      {"step east mirror, flow along", true, true, true, true, 0.4},
  };
  const int32_t np = 20000;
  for (const auto& k : cases) {
    reset_state();
    river_grid(k);
    const float dt = 600.0f;
    set_spills(np, 1, dt);
    spill_settings(true, 0.0f, 1e-4f);
    // Metres per degree along the varying axis; the middle of that axis.
    const double per_degree = k.on_x ? metres_per_degree * cos_latmean() : metres_per_degree;
    const double middle = k.on_x ? 300.0 + 20 * 0.002 : 40.0 + 20 * 0.001;
    const double other_middle = k.on_x ? 40.0 + 20 * 0.001 : 300.0 + 20 * 0.002;
    const double other_span = k.on_x ? 0.01 : 0.02;
    const double width = 3000.0;
    srand(0);
    for (int32_t i = 1; i <= np; ++i) {
      const double a = middle + (static_cast<double>(rand(0)) - 0.5) * width / per_degree;
      const double b = other_middle + (static_cast<double>(rand(0)) - 0.5) * other_span;
      var_part.x_part(i, 1) = k.on_x ? a : b;
      var_part.y_part(i, 1) = k.on_x ? b : a;
    }
    // A slow flow (1e-4 m/s: 2 m in 6 h) gives the walk its axes.
    const bool flow_east = k.on_x == k.along;
    drift_all(np, flow_east ? east_degrees(1e-4) : 0.0, flow_east ? 0.0 : north_degrees(1e-4));
    for (int32_t n = 1; n <= static_cast<int32_t>(21600.0f / dt); ++n) walk_step(n);
    std::vector<int32_t> bands(8, 0);
    for (int32_t i = 1; i <= np; ++i) {
      if (var_part.indp(i, 1) != 1) continue;
      const double a = ((k.on_x ? var_part.x_part(i, 1) : var_part.y_part(i, 1)) - middle) * per_degree;
      const int32_t b = static_cast<int32_t>(std::floor(a / 100.0)) + 4;
      if (b >= 0 && b < 8) ++bands[static_cast<std::size_t>(b)];
    }
    const double expected = np * 100.0 / width;
    double chi2 = 0.0, apart = 0.0;
    std::string counts;
    for (const int32_t c : bands) {
      chi2 += (c - expected) * (c - expected) / expected;
      apart = std::max(apart, std::fabs(c / expected - 1.0));
      counts += std::to_string(c) + " ";
    }
    if (k.band > 0.0) {
      EXPECT_LT(apart, k.band) << k.name << ": " << counts << "(even: " << expected << ")";
    } else {
      EXPECT_LT(chi2, 26.1) << k.name << ": " << counts << "(even: " << expected << ")";
    }
  }
}

// The walk's drift over a varying depth gives the same particles bit for bit
// on one thread and on several.
TEST(RiverWalk, TheDriftOfAVaryingDepthIsTheSameOnAnyThreadCount) {
  const int32_t np = 20000;
  std::vector<double> first;
  for (const int threads : {1, 8}) {
    set_thread_count(threads);
    reset_state();
    river_grid({"ramp east", true, false, false, true, 0.0});
    set_spills(np, 1, 600.0f);
    spill_settings(true, 0.0f, 1e-4f);
    srand(0);
    for (int32_t i = 1; i <= np; ++i) {
      var_part.x_part(i, 1) = 300.03 + 0.02 * static_cast<double>(rand(0));
      var_part.y_part(i, 1) = 40.01 + 0.02 * static_cast<double>(rand(0));
    }
    drift_all(np, east_degrees(0.05), north_degrees(0.02));
    for (int32_t n = 1; n <= 3; ++n) walk_step(n);
    std::vector<double> now;
    for (int32_t i = 1; i <= np; ++i) {
      now.push_back(var_part.x_part(i, 1));
      now.push_back(var_part.y_part(i, 1));
    }
    if (first.empty()) {
      first = now;
    } else {
      EXPECT_TRUE(now == first) << threads << " threads";
    }
  }
  set_thread_count(0);
}

// Where the depth is even the river walk is the one of before: the cell's
// coefficients, no drift kept for the position update.
TEST(RiverWalk, AnEvenDepthKeepsTheCellsCoefficientsAndNoDrift) {
  reset_state();
  set_grid(300.0, 40.0, 0.002, 0.001, 40, 40, 4.0f);
  set_spills(3, 1);
  spill_settings(true, 0.0f, 1e-4f);
  drift_all(3, east_degrees(0.2), north_degrees(0.1));
  const double xs[] = {300.0005, 300.04, 300.0781};
  for (int32_t i = 1; i <= 3; ++i) {
    var_part.x_part(i, 1) = xs[i - 1];
    var_part.y_part(i, 1) = 40.0203;
  }
  dispersion_2d(1);
  EXPECT_EQ(walk_drift(1, 0), nullptr);
  float hu = 0.0f;
  calc_coefdisprios(1, 1, hu);
  const float cell = 4.0f * std::sqrt(9.81f * 4.0f * 1e-4f);
  EXPECT_EQ(hu, 0.6f * cell);
  for (int32_t i = 2; i <= 3; ++i) {
    EXPECT_EQ(var2.dxx(i), var2.dxx(1));
    EXPECT_EQ(var2.dyy(i), var2.dyy(1));
  }
  posicion_2d(1, 1);
  // A depth that varies keeps a drift, which the position update forgets.
  var_mallas.d(20, 20) = 9.0f;
  for (int32_t i = 1; i <= 3; ++i) {
    var_part.x_part(i, 1) = 300.0385;
    var_part.y_part(i, 1) = 40.0192;
  }
  dispersion_2d(1);
  ASSERT_NE(walk_drift(1, 0), nullptr);
  EXPECT_GT(walk_drift(1, 0)[0], 0.0);  // toward the deep cell to the north-east
  EXPECT_GT(walk_drift(1, 1)[0], 0.0);
  posicion_2d(1, 1);
  EXPECT_EQ(walk_drift(1, 0), nullptr);
}

}  // namespace orvel

namespace orvel {

// The walk's drift K grad(h u*) against the hand value on a grid whose
// cells are not square (0.002 by 0.001 degree): the depth a ramp along one
// axis (1 m + 0.25 m a cell), the flow along or across it.  Between the
// centres of cells c and c + 1 of the ramp the gradient is (hu(c + 1) -
// hu(c)) over that axis's own spacing in metres, hu = h sqrt(9.81 h S);
// along the flow it takes Elder's 5.93, across it 0.6, and the other axis
// has none.  A spacing taken for the other's halves or doubles it.
TEST(RiverWalk, TheDriftIsTheGradientOverEachAxissOwnSpacing) {
  struct drift_case {
    const char* what;
    bool ramp_east;  // the depth varies east-west, else north-south
    bool flow_east;  // the flow runs east, else north
  };
  const drift_case cases[] = {
      {"ramp north, flow east (across)", false, true},
      {"ramp north, flow north (along)", false, false},
      {"ramp east, flow north (across)", true, false},
      {"ramp east, flow east (along)", true, true},
  };
  const float slope = 1e-4f;
  for (const auto& k : cases) {
    reset_state();
    const double dx = 0.002, dy = 0.001;
    set_grid(300.0, 40.0, dx, dy, 40, 40, 1.0f);
    for (int32_t i = 1; i <= 40; ++i) {
      for (int32_t j = 1; j <= 40; ++j) var_mallas.d(i, j) = 1.0f + 0.25f * static_cast<float>(k.ramp_east ? i : j);
    }
    set_spills(1, 1, 600.0f);
    spill_settings(true, 0.0f, slope);
    // 0.3 of the way into cell 21 of the ramp: between the centres of
    // cells 20 and 21.
    var_part.x_part(1, 1) = 300.0 + (k.ramp_east ? 20.3 : 10.5) * dx;
    var_part.y_part(1, 1) = 40.0 + (k.ramp_east ? 10.5 : 20.3) * dy;
    drift_all(1, k.flow_east ? east_degrees(0.1) : 0.0, k.flow_east ? 0.0 : north_degrees(0.1));
    dispersion_2d(1);
    ASSERT_NE(walk_drift(1, 0), nullptr) << k.what;
    auto hu = [&](int32_t c) {
      const float h = 1.0f + 0.25f * static_cast<float>(c);
      return static_cast<double>(h * std::sqrt(9.81f * h * slope));
    };
    const double metres = k.ramp_east ? dx * metres_per_degree * cos_latmean() : dy * metres_per_degree;
    const double gradient = (hu(21) - hu(20)) / metres;
    const bool along = k.ramp_east == k.flow_east;
    const double drift = (along ? static_cast<double>(5.93f) : static_cast<double>(0.6f)) * gradient;  // m/s
    const double want_east = k.ramp_east ? east_degrees(drift) : 0.0;
    const double want_north = k.ramp_east ? 0.0 : north_degrees(drift);
    EXPECT_NEAR(walk_drift(1, 0)[0], want_east, 1e-9 * std::fabs(east_degrees(drift))) << k.what;
    EXPECT_NEAR(walk_drift(1, 1)[0], want_north, 1e-9 * std::fabs(north_degrees(drift))) << k.what;
  }
}

}  // namespace orvel
