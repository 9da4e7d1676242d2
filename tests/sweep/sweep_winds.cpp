// Wind and waves that vary in time and in space for the sweep
// (sweep_winds.hpp).
//
// The wind of a record is the drawn wind (its speed and the direction it
// comes from) changed in time by a ramp of its speed (the drawn speed up to
// record `vw_at`, another from the next on, so that the blend ramps between
// the two within that hour) or a turn of its direction (`vw_turn` degrees
// every record); from files, a front across the grid adds `vw_jump` m/s to
// the speed past node `vw_node` along one axis (the model interpolates
// linearly between the nodes, so the wind changes across one cell).  The
// wave height ramps the same way.  Every record is blended linearly in time
// (record 11 of `KEY.run`), so that between records and nodes the field is
// exactly the one wind_change() gives.
#include "tests/sweep/sweep_winds.hpp"

#include "tests/sweep/sweep.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace orvel::sweep {

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int nodes = 21;

// East and north parts of a speed coming from `from` degrees.
void parts_from(double speed, double from, double& e, double& n) {
  e = -speed * std::sin(from * pi / 180.0);
  n = -speed * std::cos(from * pi / 180.0);
}

bool front_on(const scenario& s) { return s.vw_front != 0 && (s.files & 1); }

// The wind of record j at node (i, k) without the linear shear.
void plain_node(const scenario& s, int j, int i, int k, double& e, double& n) {
  double speed, from;
  wind_record(s, j, speed, from);
  if (front_on(s) && (s.vw_axis == 1 ? i : k) > s.vw_node) speed = std::max(0.0, speed + s.vw_jump);
  parts_from(speed, from, e, n);
}

}  // namespace

void draw_winds(scenario& s, rng& w) {
  // A wind that changes in time: its speed ramping within one hour to
  // another of 1 to 25 m/s, or its direction turning 30 to 120 degrees an
  // hour (a calm and the hair above it stay as they are: the continuity
  // pair takes them).
  const bool windy = s.wind > 0.5;
  if (windy && w.chance(0.45)) {
    s.vw = 1 + w.below(2);
    s.vw_at = w.below(s.hours);
    s.vw_to = w.uniform(1.0, 25.0);
    s.vw_turn = w.uniform(30.0, 120.0) * (w.chance(0.5) ? 1.0 : -1.0);
  }
  // A front across the grid, where the wind comes from files: the speed
  // past one node column or row changed by up to 20 m/s, the release in
  // the cell over which it changes or beside it.
  if (windy && (s.files & 1) && w.chance(0.4)) {
    s.vw_front = 1;
    s.vw_axis = 1 + w.below(2);
    s.vw_node = 9 + w.below(2);
    s.vw_jump = w.uniform(-20.0, 20.0);
  }
  // Waves whose height ramps within one hour to another of 0.1 to 4 m (a
  // height of 0 stands for the wind's sea, and is left to the continuity
  // pair).
  if (s.waves > 0.05 && w.chance(0.4)) {
    s.vh = 1;
    s.vh_at = w.below(s.hours);
    s.vh_to = w.uniform(0.1, 4.0);
  }
}

bool wind_varies(const scenario& s) { return s.vw != 0 || front_on(s); }

bool waves_vary(const scenario& s) { return s.vh != 0; }

void steady_winds(scenario& s) {
  s.vw = 0;
  s.vw_front = 0;
  s.vh = 0;
}

void wind_record(const scenario& s, int j, double& speed, double& from) {
  speed = s.wind;
  from = s.wind_from;
  if (s.vw == 1 && j > s.vw_at) speed = s.vw_to;
  if (s.vw == 2) from = std::fmod(s.wind_from + s.vw_turn * j + 720.0, 360.0);
}

void wind_node(const scenario& s, int j, int i, int k, double& east, double& north) {
  plain_node(s, j, i, k, east, north);
  east += s.wind_shear_east * (i - 10) * s.dx;
  north += s.wind_shear_north * (k - 10) * s.dy;
}

double wave_height(const scenario& s, int j) { return s.vh == 1 && j > s.vh_at ? s.vh_to : s.waves; }

void wind_change(const scenario& s, double hours, double x, double y, double& east, double& north) {
  east = north = 0.0;
  if (!wind_varies(s)) return;
  const double t = std::max(hours, 0.0);
  const int j = static_cast<int>(std::floor(t));
  const double fr = t - j;
  // The nodes about (x, y) and the weights of the bilinear interpolation
  // (a series: one node for the whole grid).
  const double cx = std::clamp(x, 0.0, nodes - 1.0), cy = std::clamp(y, 0.0, nodes - 1.0);
  const int i0 = std::min(static_cast<int>(std::floor(cx)), nodes - 2), k0 = std::min(static_cast<int>(std::floor(cy)), nodes - 2);
  const double fx = cx - i0, fy = cy - k0;
  for (int r = 0; r < 2; ++r) {
    const double wt = r == 0 ? 1.0 - fr : fr;
    for (int a = 0; a < 2; ++a) {
      for (int b = 0; b < 2; ++b) {
        const double ws = (a ? fx : 1.0 - fx) * (b ? fy : 1.0 - fy);
        double e, n;
        plain_node(s, j + r, i0 + a, k0 + b, e, n);
        east += wt * ws * e;
        north += wt * ws * n;
      }
    }
  }
  double e0, n0;
  parts_from(s.wind, s.wind_from, e0, n0);
  east -= e0;
  north -= n0;
}

std::string winds_text(const scenario& s) {
  std::string t;
  char b[160];
  if (s.vw == 1) {
    std::snprintf(b, sizeof b, ", the wind ramping to %.2f m/s after %d h", s.vw_to, s.vw_at);
    t += b;
  }
  if (s.vw == 2) {
    std::snprintf(b, sizeof b, ", the wind turning %.1f degrees an hour", s.vw_turn);
    t += b;
  }
  if (front_on(s)) {
    std::snprintf(b, sizeof b, ", a wind front of %+.2f m/s %s of node %d", s.vw_jump, s.vw_axis == 1 ? "east" : "north",
                  s.vw_node);
    t += b;
  }
  if (s.vh) {
    std::snprintf(b, sizeof b, ", waves ramping to %.2f m after %d h", s.vh_to, s.vh_at);
    t += b;
  }
  return t;
}

bool winds_simpler(scenario& s) {
  if (s.vw_front != 0) {
    s.vw_front = 0;
    return true;
  }
  if (s.vh != 0) {
    s.vh = 0;
    return true;
  }
  if (s.vw != 0) {
    s.vw = 0;
    return true;
  }
  return false;
}

}  // namespace orvel::sweep
