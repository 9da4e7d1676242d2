// The particle motions shared by the position updates: the transport random
// walk, the random spreading walk, the Lehr growth, the Runge-Kutta
// combination, and the beaching rules after a coast search.
//
// The motions work on a view of one spill's columns (pointers loaded once
// per call) and draw from a local copy of the generator, so that blocks of
// particles can move on several threads: each block starts its copy where
// the draws of the particles before it end.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "common/ordered_sum.hpp"
#include "common/precision.hpp"
#include "control/state/var2.hpp"
#include "control/state/var4.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_costa.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_hns_extra.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_rk.hpp"
#include "control/state/var_run.hpp"
#include "transport/coast.hpp"
#include "transport/diffusion.hpp"
#include "transport/grid_cell.hpp"
#include "transport/position.hpp"
#include "transport/random.hpp"
#include "transport/states.hpp"

namespace orvel::position_detail {

// Settings of one call, read once.
struct step_settings {
  double dt;          // the spill's time of the step, s, widened to double precision
  double walk_c;      // factor of the transport walk: 6, a variance of 2 D dt per step
  bool euler;         // Euler step, else the Runge-Kutta combination
  int32_t algorithm;  // spreading algorithm
  bool lehr;          // spreading by Lehr growth (algorithms other than 1 and 3)
  bool lehr_first;    // Lehr growth measured from the release point this step
  bool floor;         // the sea floor ends a vertical step (over a fixed current grid, as in the state update)
  bool submerged;     // droplets that cannot float (a 3-D chemical denser than the water)
  double factor;      // metres per model depth unit
  double cos_lat;     // cos(latmean): degrees of latitude to degrees of longitude of the same length
  // The interface of the vertical walk's two layers (3-D; 0 for none), in
  // model depth units, and the ratio of the walk's spread below it to that
  // above it, sqrt(K below / K above).
  double interface = 0.0;
  double spread_ratio = 1.0;

  step_settings(int32_t spill, int32_t step) {
    // A spill that started within the step moves for the time since its
    // start only, as it weathers (the engines that keep that time).
    dt = spill_step_seconds(spill);
    walk_c = 6.0;  // sea and river alike
    euler = var_run.numericalmethod__euler_rungekut == 1;
    algorithm = var_cfg.spreadalgorithm__adios2_leher_hns;
    lehr = algorithm != 1 && algorithm != 3;
    // A spill whose references were never written takes its first growth
    // from the release point, whatever the step at which it starts spreading.
    lehr_first = lehr_from_release(spill, step);
    floor = var_cfg.currentgrid_variable__y_n == 0;
    submerged = never_afloat(spill);
    factor = var_mallas.factor;
    cos_lat = cos_latmean();
    const auto& kz = var_cfg.diffusioncoeff_kz;
    if (var_run.sim__2d_3d == 2 && kz.allocated() && spill >= kz.lbound(1) && spill <= kz.ubound(1)) {
      const vertical_layers l = vertical_layers_of(spill);
      if (l.upper > 0.0 && l.lower > 0.0 && l.lower != l.upper) {
        interface = l.interface;
        spread_ratio = std::sqrt(l.lower / l.upper);
      }
    }
  }
};

// Column s of a (particle, spill) array over np particles, or null when the
// array does not exist.
template <typename T>
T* spill_column(farray<T, 2>& a, int32_t s, int32_t np) {
  if (!a.allocated()) return nullptr;
  if (a.size(1) < np || s < a.lbound(2) || s > a.ubound(2)) {
    throw std::out_of_range(std::string("array ") + a.name() + " has no column " + std::to_string(s) + " of " +
                            std::to_string(np) + " particles");
  }
  return a.ptr(a.lbound(1), s);
}

// Particles `from` .. `from` + np - 1 (from 0) of a particle array, or null
// when the array does not exist.
template <typename T>
T* particle_array(farray<T, 1>& a, int32_t np, int64_t from = 0) {
  if (!a.allocated()) return nullptr;
  if (a.size(1) < from + np) {
    throw std::out_of_range(std::string("array ") + a.name() + " holds fewer than " + std::to_string(from + np) +
                            " particles");
  }
  return a.ptr(a.lbound(1)) + from;
}

// An array that a motion reads and the step has not set up.
[[noreturn]] inline void missing(const char* name) {
  throw std::out_of_range(std::string("array ") + name + " is used while not allocated");
}

// The arrays of spill s that the motions read and write, index i - 1 for
// particle i.  The diffusivities of the step are those from particle
// `scratch` on (a spill moved with others has its own stretch of them).
struct spill_view {
  int32_t s;
  double* x;
  double* y;
  double* z;
  int32_t* indp;
  const double* uadv;
  const double* vadv;
  const double* wadv;
  const double* dxx;
  const double* dyy;
  const double* dzz;
  const double* fx[4];
  const double* fy[4];
  double* x_old;
  double* y_old;
  double* xp1;
  double* yp1;
  int32_t* part_inter;
  // Droplets each particle stands for (a 3-D chemical only, else null): a
  // particle with none left is a parcel of the water that holds the
  // chemical dissolved from it.
  const float* equiv;
  // 1 for a particle whose droplets the waves entrained (a 3-D chemical
  // only, else null): they stay in the water column.
  const int32_t* entrained;
  // The share of the step after each particle came up to the surface in it
  // (oil in 3-D only, else null).
  double* surfaced;
  // Each particle's droplet diameter (oil in 3-D only, else null): a
  // particle in the water with none (0) is a parcel of the water that a
  // vanished slick left there.
  const double* oil_diameter = nullptr;
  // The walk's drift of the step where its coefficient varies in space
  // (degrees per second east and north; null where it has none).
  const double* drift_x = nullptr;
  const double* drift_y = nullptr;

  spill_view(int32_t spill, int32_t np, int64_t scratch = 0) : s(spill) {
    auto& p = var_part;
    auto& w = var_currwindwave;
    auto& rk = var_rk;
    x = spill_column(p.x_part, s, np);
    y = spill_column(p.y_part, s, np);
    z = spill_column(p.z_part, s, np);
    indp = spill_column(p.indp, s, np);
    if (!x || !y || !indp) missing(!x ? "x_part" : !y ? "y_part" : "indp");
    uadv = spill_column(w.uadv, s, np);
    vadv = spill_column(w.vadv, s, np);
    wadv = spill_column(w.wadv, s, np);
    dxx = particle_array(var2.dxx, np, scratch);
    dyy = particle_array(var2.dyy, np, scratch);
    dzz = particle_array(var2.dzz, np, scratch);
    farray<double, 2>* kx[] = {&rk.fx1, &rk.fx2, &rk.fx3, &rk.fx4};
    farray<double, 2>* ky[] = {&rk.fy1, &rk.fy2, &rk.fy3, &rk.fy4};
    for (int k = 0; k < 4; ++k) {
      fx[k] = spill_column(*kx[k], s, np);
      fy[k] = spill_column(*ky[k], s, np);
    }
    x_old = spill_column(p.x_oldpt, s, np);
    y_old = spill_column(p.y_oldpt, s, np);
    xp1 = spill_column(p.xp1, s, np);
    yp1 = spill_column(p.yp1, s, np);
    part_inter = spill_column(p.part_inter, s, np);
    const auto& e = var_hns_extra.equiv_part;
    const bool chemical_3d = var_cfg.obj__floating_fuel_hns == 3 && var_run.sim__2d_3d == 2;
    equiv = chemical_3d && e.allocated() && e.size(1) >= np && s >= e.lbound(2) && s <= e.ubound(2)
                ? e.ptr(e.lbound(1), s)
                : nullptr;
    const auto& held = var_hns_extra.entrained_part;
    entrained = equiv != nullptr && held.allocated() && held.size(1) >= np && s >= held.lbound(2) &&
                        s <= held.ubound(2)
                    ? held.ptr(held.lbound(1), s)
                    : nullptr;
    surfaced = spill_column(p.surfaced_share, s, np);
    const bool oil_3d = var_cfg.obj__floating_fuel_hns == 2 && var_run.sim__2d_3d == 2;
    const auto& d = p.diam_part;
    if (scratch == 0) {
      drift_x = walk_drift(s, 0);
      drift_y = walk_drift(s, 1);
    }
    oil_diameter = oil_3d && d.allocated() && d.size(1) >= np && s >= d.lbound(2) && s <= d.ubound(2)
                       ? d.ptr(d.lbound(1), s)
                       : nullptr;
  }

  // The arrays that the motions of this call read, checked once before the
  // particle loop when a particle may move.
  void need_motion(const step_settings& c, bool walk, bool three_d) const {
    if (!uadv || !vadv) missing(!uadv ? "uadv" : "vadv");
    if (walk && (!dxx || !dyy)) missing(!dxx ? "dxx" : "dyy");
    if (three_d && (!z || !wadv)) missing(!z ? "z_part" : "wadv");
    if (three_d && walk && !dzz) missing("dzz");
    if (!c.euler) {
      for (int k = 0; k < 4; ++k) {
        if (!fx[k] || !fy[k]) missing("the Runge-Kutta stages");
      }
    }
  }
};

// A copy of the generator for one block of draws, with the last root of the
// walk along each axis: particles with the diffusivity of the one before
// them (a uniform forcing) take its root.
struct draws {
  int32_t state;
  uint64_t last_d[3] = {0, 0, 0};
  double last_root[3] = {0.0, 0.0, 0.0};
  bool known[3] = {false, false, false};
  float operator()() {
    state = random_detail::next(state);
    return random_detail::value(state);
  }
  // A second number in [0, 1) from the state of the last draw, mixed by a
  // fixed hash, without moving the generator: the draws of the model stay
  // in their order and number.
  float companion() const { return companion(0x9e3779b9u); }
  // Further numbers from the same state, one for each `salt`.
  float companion(uint32_t salt) const {
    uint32_t h = static_cast<uint32_t>(state) ^ salt;
    h ^= h >> 16;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
  }
};

// One component (axis 0, 1, 2: x, y, z) of the transport walk: a velocity
// uniform in +-sqrt(C D / dt), drawing one number.
inline double walk(const step_settings& c, double d, draws& r, int axis) {
  const float v = r();
  const uint64_t bits = std::bit_cast<uint64_t>(d);
  if (!r.known[axis] || bits != r.last_d[axis]) {
    r.last_root[axis] = std::sqrt(c.walk_c * d / c.dt);
    r.last_d[axis] = bits;
    r.known[axis] = true;
  }
  return 2.0 * static_cast<double>(v - 0.5f) * r.last_root[axis];
}

// Runge-Kutta displacement of particle index j over the step.
inline double rk_x(const spill_view& v, int64_t j) {
  return ((v.fx[0][j] / 6.0 + v.fx[1][j] / 3.0) + v.fx[2][j] / 3.0) + v.fx[3][j] / 6.0;
}
inline double rk_y(const spill_view& v, int64_t j) {
  return ((v.fy[0][j] / 6.0 + v.fy[1][j] / 3.0) + v.fy[2][j] / 3.0) + v.fy[3][j] / 6.0;
}

// Horizontal transport step of particle index j from (x, y): advection plus
// walk, the draw along the ellipse axis nearest east first, then the one
// nearest north, turned by `turn` onto east and north (no turn for motion
// along a grid axis).  The walk's diffusivities dxx, dyy of the particle
// given.
// Inlined into the particle loops: the call alone cost a fifth of the move.
// With `Drift` the walk's drift where its coefficient varies is added.
template <bool Drift = false>
[[gnu::always_inline]] inline void transport_move(const step_settings& c, spill_view& v, int64_t j, double x,
                                                  double y, draws& r, double dxx, double dyy,
                                                  const diffusion_detail::walk_turn& turn) {
  const double w0 = walk(c, dxx, r, 0);
  const double w1 = walk(c, dyy, r, 1);
  double wx = w0, wy = w1;
  if (turn.sn != 0.0) {
    // In metres east and north: w0 cos_lat and w1 (per degree of latitude).
    wx = w0 * turn.cs - (w1 / c.cos_lat) * turn.sn;
    wy = (w0 * c.cos_lat) * turn.sn + w1 * turn.cs;
  }
  if constexpr (Drift) {
    wx += v.drift_x[j];
    wy += v.drift_y[j];
  }
  if (c.euler) {
    v.x[j] = (v.uadv[j] + wx) * c.dt + x;
    v.y[j] = (v.vadv[j] + wy) * c.dt + y;
  } else {
    v.x[j] = (rk_x(v, j) + x) + wx * c.dt;
    v.y[j] = (rk_y(v, j) + y) + wy * c.dt;
  }
}

using diffusion_detail::turn_memo;

[[gnu::always_inline]] inline void transport_move(const step_settings& c, spill_view& v, int64_t j, double x,
                                                  double y, draws& r, turn_memo& memo) {
  const double dxx = v.dxx[j], dyy = v.dyy[j];
  // A particle without a walk needs no turn (nor its cost).
  if (dxx == 0.0 && dyy == 0.0) {
    transport_move(c, v, j, x, y, r, dxx, dyy, diffusion_detail::walk_turn{1.0, 0.0});
  } else if (v.drift_x != nullptr) {
    transport_move<true>(c, v, j, x, y, r, dxx, dyy, memo.of(v.uadv[j], v.vadv[j], c.cos_lat, c.factor));
  } else {
    transport_move(c, v, j, x, y, r, dxx, dyy, memo.of(v.uadv[j], v.vadv[j], c.cos_lat, c.factor));
  }
}

// A particle that a move took past a pole has left a grid that reaches it
// (no grid reaches beyond): it is lost (state -2, the outside compartment),
// whatever its state, at the pole, so that every position stays on the
// globe.  True when it was.
inline bool lose_past_pole(double& y, int32_t& state) {
  if (!(y > 90.0 || y < -90.0)) return false;
  y = y > 0.0 ? 90.0 : -90.0;
  state = -2;
  return true;
}

// A particle afloat, in the water column or on the floor that a move took
// out of the domain box is lost (state -2, the outside compartment) where it
// stands: nothing moves it again, and its mass would go on weathering, or a
// parcel of the water stand for chemical in the sea, as if it were still
// there.  The floor counts: a 3-D drop whose step carries it past the edge
// and down to the floor has left with the water before it landed, and a
// particle on the floor lies outside the box only if a move took it there.
inline bool leaves_with_the_water(int32_t state) { return state == 1 || state == 5 || state == -1; }
inline void lose_if_outside(int32_t i, int32_t s, double loni, double lons, double lati, double lats) {
  if (lose_past_pole(var_part.y_part(i, s), var_part.indp(i, s))) return;
  if (!leaves_with_the_water(var_part.indp(i, s))) return;
  const double x = var_part.x_part(i, s), y = var_part.y_part(i, s);
  if (!(loni <= x && x <= lons && lati <= y && y <= lats)) var_part.indp(i, s) = -2;
}
inline void lose_if_outside(spill_view& v, int64_t j, double loni, double lons, double lati, double lats) {
  if (lose_past_pole(v.y[j], v.indp[j])) return;
  if (!leaves_with_the_water(v.indp[j])) return;
  const double x = v.x[j], y = v.y[j];
  if (!(loni <= x && x <= lons && lati <= y && y <= lats)) v.indp[j] = -2;
}

// The sea floor ends a vertical step: particle index j, moved to depth z
// (below the surface) at its new position, stops on the floor of its
// model cell (state -1, at the cell's depth) when z reaches it.  The test
// and the depth are those of the state update; a cell of land or outside
// the model grid is left to it.
inline bool stop_on_floor(const step_settings& c, spill_view& v, int64_t j, double z) {
  if (!c.floor) return false;
  float depth = 0.0f;
  if (!model_depth(v.x[j], v.y[j], depth) || !(depth > 0.0f) || !(z * c.factor >= depth)) return false;
  v.z[j] = depth / c.factor;
  v.indp[j] = -1;
  return true;
}

// A parcel of the water: a 3-D chemical particle with no droplet left, which
// carries only dissolved chemical, or a 3-D oil particle that a vanished
// slick left in the water (no droplet, no oil of its own).
inline bool is_parcel(const spill_view& v, int64_t j) {
  return (v.equiv != nullptr && !(v.equiv[j] > 0.0f)) ||
         (v.oil_diameter != nullptr && v.indp[j] == 5 && v.oil_diameter[j] == 0.0);
}

// True when particle index j stays in the water: droplets that cannot float,
// a parcel of water (a 3-D chemical particle with no droplet left, which
// carries only dissolved chemical), or droplets that breaking waves
// entrained (the entrainment law counts only those that the waves'
// turbulence holds in the water; counted entrained, they do not come up to
// be entrained again).  Such a particle never takes the floating state: the
// current and the random walks move it, the surface reflects it, and it
// never goes ashore.
inline bool stays_in_water(const step_settings& c, const spill_view& v, int64_t j) {
  return c.submerged || is_parcel(v, j) ||
         (v.entrained != nullptr && v.entrained[j] != 0);
}

// The walk across the interface of its two layers, where the diffusivity
// steps from K1 above to K2 below.  A walk whose spread steps with no term
// for it gathers its particles on the side of the low diffusivity; here a
// particle whose walk (not its advection alone) takes it across the
// interface passes into the other layer with the probability
// sqrt(K other) / (sqrt(K1) + sqrt(K2)), its overshoot scaled by
// sqrt(K other / K own), and is reflected at the interface otherwise.  In
// the depth scaled by the root of each layer's diffusivity the walk is the
// same on both sides and the interface is that of a skew walk, under which
// a uniform concentration stays uniform whatever the step: the flux that
// crosses either way balances.  The choice and the overshoot both come from
// the move's one draw: given that the walk crosses, its overshoot is
// uniform over the range it can take, and its share of that range, split at
// the probability of passing, gives both.  zn is the depth the straight
// move gave; returns the depth at which the particle ends (the surface and
// the floor act after).
inline double across_interface(const step_settings& c, const spill_view& v, int64_t j, double zn) {
  const double interface = c.interface;
  const double z0 = v.z[j];
  const bool below = z0 > interface;
  if ((zn > interface) == below) return zn;
  const double za = z0 + v.wadv[j] * c.dt;
  if ((za > interface) != below) return zn;  // its advection alone takes it across
  // Only where the floor lies below the interface.
  float depth = 0.0f;
  if (c.floor && !(model_depth(v.x[j], v.y[j], depth) && static_cast<double>(depth) > interface * c.factor)) {
    return zn;
  }
  const double reach = std::sqrt(c.walk_c * v.dzz[j] / c.dt) * c.dt;
  const double range = reach - (below ? za - interface : interface - za);
  if (!(range > 0.0)) return zn;
  const double f = std::min(std::fabs(zn - interface) / range, 1.0);
  const double pass = below ? 1.0 / (1.0 + c.spread_ratio) : c.spread_ratio / (1.0 + c.spread_ratio);
  if (f < pass) {
    const double over = f / pass * range * (below ? 1.0 / c.spread_ratio : c.spread_ratio);
    return below ? interface - over : interface + over;
  }
  const double over = (f - pass) / (1.0 - pass) * range;
  return below ? interface + over : interface - over;
}

// Depth z (at or below the surface) folded back into the column of depth h
// by reflection at the floor, and at the surface as often as the move
// crosses it again: a walk reflected at both ends of an interval is the
// walk folded modulo 2 h, which keeps an even spread even for a step longer
// than the column.
inline double reflected_at_floor(double z, double h) {
  if (z <= h) return z;
  double m = std::fmod(z, 2.0 * h);
  if (m > h) m = 2.0 * h - m;
  return m;
}

// True when particle index j cannot rest on the sea floor, which reflects
// it: a parcel of the water (dissolved chemical does not settle), or
// droplets of a 3-D chemical that is not denser than the water (they rise
// off the floor; put on it they would be lifted back to just above it,
// which gathers them there when a step's walk reaches the floor).
inline bool off_the_floor(const step_settings& c, const spill_view& v, int64_t j) {
  return is_parcel(v, j) || (v.equiv != nullptr && !c.submerged);
}

// The depth at the end of a step of a particle held in the water that the
// surface reflects, from depth z0, whose free move (advection plus walk)
// ends at depth y, with vertical diffusivity k over dt; u in [0, 1) a
// second draw.  A mirror at the surface suits a walk without drift but not
// one that rises: the mirror turns the whole rise of the step into depth
// (a droplet rising at 2 cm/s ends up to 2.4 m down after a 120 s step,
// 0.2 m after a 10 s one), so that where it lies hangs on the step.  The
// walk reflected at the surface is the free walk pushed down by the
// deepest it would have gone above the surface: z = y - min(0, m), m the
// least depth of the free path from z0 to y (drawn from the law of the
// least of a Brownian bridge, P(m < a) = exp(-(z0 - a)(y - a) / (k dt)).
// Whatever the step, a particle rising at w under a diffusivity k then
// keeps within the layer of depth k / w below the surface, the steady
// spread exp(-w z / k) of a rising particle held in the water; with no
// walk it stays at the surface.
inline double held_below_surface(double z0, double y, double k, double dt, float u) {
  if (!(k > 0.0)) return std::max(y, 0.0);
  const double d = z0 - y;
  const double m = 0.5 * ((z0 + y) - std::sqrt(d * d - 4.0 * k * dt * std::log(1.0 - static_cast<double>(u))));
  return m < 0.0 ? y - m : y;
}

// The share of a step of dt seconds left after a particle that leaves
// depth z0 (> 0) and whose free path ends `beyond` above the
// surface (the end itself, or the mirror of an end in the water when the
// walk touched the surface) first meets the surface, under a walk of
// diffusivity k (depths and k in the same units): the time of the first meeting of a Brownian bridge from
// z0 to -beyond, t = dt s / (1 + s) with s inverse Gaussian of mean
// z0 / beyond and shape z0^2 / (2 k dt) (the bridge's density of that
// time, t^-3/2 (dt - t)^-1/2 exp(-z0^2 / (4 k t) - beyond^2 / (4 k (dt - t))),
// is that law's in s), drawn from three companions of the walk's draw.
// Without a walk the straight way's crossing, beyond / (z0 + beyond).  A
// long step thus meets the surface when a short step's walk would: early
// for most of those that meet it, which a droplet that dissolves within
// minutes lives to do.
inline double share_after_meeting(double z0, double beyond, double k, double dt, const draws& r) {
  if (!(beyond > 0.0)) return 0.0;
  const double mu = z0 / beyond;
  if (!(k > 0.0) || !(dt > 0.0)) return 1.0 / (1.0 + mu);
  const double lambda = z0 * z0 / (2.0 * k * dt);
  // A normal number (Box-Muller) and a uniform one (Michael, Schucany and
  // Haas' choice between the two roots).
  const double u1 = static_cast<double>(r.companion(0x85ebca6bu));
  const double u2 = static_cast<double>(r.companion(0xc2b2ae35u));
  const double u3 = static_cast<double>(r.companion(0x27d4eb2fu));
  const double nu = std::sqrt(-2.0 * std::log(1.0 - u1)) * std::cos(6.283185307179586 * u2);
  const double y = nu * nu;
  const double x = mu + mu * mu * y / (2.0 * lambda) -
                   mu / (2.0 * lambda) * std::sqrt(4.0 * mu * lambda * y + mu * mu * y * y);
  const double s = x > 0.0 ? (u3 <= mu / (mu + x) ? x : mu * mu / x) : mu;
  return 1.0 / (1.0 + s);
}

// Vertical transport step (3-D): advection plus walk (third draw), the depth
// never above the surface nor below the floor; state 1 at the surface, -1
// on the floor, 5 between.  A particle that stays in the water is reflected
// at the surface and keeps state 5 even at the very top: one that moves
// only with the walk and the water ends a step to a height h above it h
// below it (the mirror, exact for a walk without drift); a droplet that
// rises as held_below_surface reflects it.
// `held` is stays_in_water(c, v, j), as the caller found it before the move.
inline void transport_move_z(const step_settings& c, spill_view& v, int64_t j, draws& r, bool held) {
  const double wz = walk(c, v.dzz[j], r, 2);
  double zn = v.z[j] + (v.wadv[j] + wz) * c.dt;
  // Only a move that ends on the other side of the interface from its
  // start is looked at further.
  if (c.interface > 0.0 && (zn > c.interface) != (v.z[j] > c.interface)) zn = across_interface(c, v, j, zn);
  double z = held && v.wadv[j] < 0.0 && !is_parcel(v, j)
                 ? held_below_surface(v.z[j], zn, v.dzz[j], c.dt, r.companion())
                 : (zn < 0.0 ? (held ? -zn : 0.0) : zn);
  if (z > 0.0 && off_the_floor(c, v, j)) {
    // The floor reflects what cannot rest on it, as the surface does what
    // stays in the water: the move is folded into the column however often
    // it crosses the two.  A droplet free to float that the reflection
    // takes up past the surface stops there.
    float depth = 0.0f;
    if (c.floor && model_depth(v.x[j], v.y[j], depth) && depth > 0.0f) {
      const double h = static_cast<double>(depth) / c.factor;
      if (held) {
        z = reflected_at_floor(z, h);
      } else if (z > h) {
        z = std::max(2.0 * h - z, 0.0);
      }
    }
  } else if (z > 0.0 && stop_on_floor(c, v, j, z)) {
    return;
  }
  // A droplet that comes up crossed the surface at the share z / (z - zn)
  // of its straight move: it floats for the rest of the step.
  // Its walk took it there as a walk of its diffusivity would: it met the
  // surface at the time a Brownian bridge from its depth to that end meets
  // it (share_after_meeting).
  if (v.surfaced && z == 0.0 && !held && v.z[j] > 0.0 && zn <= 0.0) {
    v.surfaced[j] = share_after_meeting(v.z[j], -zn, v.dzz[j], c.dt, r);
  }
  // A droplet that can float and whose walk starts and ends in the water
  // may still have touched the surface within the step, where it would
  // have stayed: a walk of diffusivity K from depth z0 to depth z1 over dt
  // touches it with the probability exp(-z0 z1 / (K dt)) (a Brownian
  // bridge, whatever the drift), drawn from the companion of the walk's
  // draw.  Caught, it floats from the time that bridge first met the
  // surface (share_after_meeting, to the mirror end -z1), so that short and
  // long steps catch alike.
  if (z > 0.0 && !held && v.z[j] > 0.0 && v.dzz[j] > 0.0) {
    const double z0 = v.z[j];
    const double e = -z0 * z / (v.dzz[j] * c.dt);
    const float u = r.companion();
    // Below exp(-20) (2.1e-9) the chance is under the least draw above 0
    // (2^-24, 6.0e-8): only a draw of 0 can be caught, and the exponential
    // is not needed to say that any other is not.
    if ((e >= -20.0 || u == 0.0f) && static_cast<double>(u) < std::exp(e)) {
      if (v.surfaced) v.surfaced[j] = share_after_meeting(z0, z, v.dzz[j], c.dt, r);
      z = 0.0;
    }
  }
  v.z[j] = z;
  if (z == 0.0 && !held) {
    v.indp[j] = 1;
  } else if (z >= 0.0) {
    v.indp[j] = 5;
  }
}
inline void transport_move_z(const step_settings& c, spill_view& v, int64_t j, draws& r) {
  transport_move_z(c, v, j, r, stays_in_water(c, v, j));
}

// A particle that stays in the water and that a horizontal move took over
// land is put back where it was: the water does not carry it ashore.  Over
// a fixed current grid, as the state update tests it.  `crossed` says that
// the move's path met land on its way (a step long enough to carry it over
// a coast or a strip of land, to water beyond or out of the grid, where its
// end alone shows no land): it is put back too, as the water does not carry
// it across the land either.
inline void keep_off_land(const step_settings& c, spill_view& v, int64_t j, double x, double y, bool crossed) {
  if (!c.floor) return;
  float depth = 0.0f;
  if (crossed || (model_depth(v.x[j], v.y[j], depth) && !(depth > 0.0f))) {
    v.x[j] = x;
    v.y[j] = y;
    // Its vertical move was made over the land, where no floor held it: the
    // floor where it stays does (a parcel is reflected, a droplet stops).
    if (v.z != nullptr && model_depth(x, y, depth) && depth > 0.0f && v.z[j] * c.factor > depth) {
      if (is_parcel(v, j)) {
        v.z[j] = reflected_at_floor(v.z[j], static_cast<double>(depth) / c.factor);
      } else {
        stop_on_floor(c, v, j, v.z[j]);
      }
    }
  }
}

// The step of a 3-D particle in the water column while its spill's slick
// spreads: the slick's spreading motion is not its own, so it moves with the
// advection of the step (the current at its depth) and the vertical
// transport step (one draw), whatever the other particles do.
inline void column_move(const step_settings& c, spill_view& v, int64_t j, double x, double y, draws& r) {
  if (!v.dzz) missing("dzz");
  if (c.euler) {
    v.x[j] = x + v.uadv[j] * c.dt;
    v.y[j] = y + v.vadv[j] * c.dt;
  } else {
    v.x[j] = rk_x(v, j) + x;
    v.y[j] = rk_y(v, j) + y;
  }
  transport_move_z(c, v, j, r);
}

// Draws of one moving particle: two for the transport walk (three in 3-D),
// two for the random spreading walk, none for the Lehr growth; in a 3-D
// spreading step, one for a particle in the water column (or that stays in
// the water), which takes the column move.
inline int32_t draws_per_move(const step_settings& c, bool spreading, bool three_d) {
  if (spreading) return c.lehr ? 0 : 2;
  return three_d ? 3 : 2;
}
inline bool takes_column_move(const step_settings& c, const spill_view& v, int64_t j, bool spreading, bool three_d) {
  return spreading && three_d && (v.indp[j] == 5 || stays_in_water(c, v, j));
}

// Spreading step of particle index j from (x, y): the random spreading walk
// (two draws: radius R1, then angle from R2) or the Lehr growth, plus
// advection.  With `move_z` the walk also moves the depth (3-D), without
// changing state unless it reaches the floor.
inline void spread_move(const step_settings& c, spill_view& v, int64_t j, double x, double y, double coef_r,
                        double coef_q, bool move_z, draws& r) {
  if (!c.lehr) {
    const float r1 = r();
    const float r2 = r();
    const float theta = 6.28318f * r2;
    const float ct = std::cos(theta), st = std::sin(theta);
    const double ax = static_cast<double>(ct * r1);
    const double ay = static_cast<double>(r1 * st);
    const double wx = ax * std::sqrt(2.0 * v.dxx[j] / c.dt);
    const double wy = ay * std::sqrt(2.0 * v.dyy[j] / c.dt);
    if (c.euler) {
      v.x[j] = x + (v.uadv[j] + wx) * c.dt;
      v.y[j] = y + (v.vadv[j] + wy) * c.dt;
    } else {
      v.x[j] = (rk_x(v, j) + x) + wx * c.dt;
      v.y[j] = (rk_y(v, j) + y) + wy * c.dt;
    }
    if (move_z) {
      const double wz = ay * std::sqrt(2.0 * v.dzz[j] / c.dt);
      const double zn = v.z[j] + (v.wadv[j] + wz) * c.dt;
      const double z = zn < 0.0 ? 0.0 : zn;
      if (!(z > 0.0 && stop_on_floor(c, v, j, z))) v.z[j] = z;
    }
    return;
  }
  double gx, gy;
  if (c.lehr_first) {
    gx = (x - var_cfg.spillposition_x(v.s)) * coef_r;
    gy = (y - var_cfg.spillposition_y(v.s)) * coef_q;
  } else {
    gx = single_rounded(x - v.x_old[j]) * coef_r;
    gy = single_rounded(y - v.y_old[j]) * coef_q;
  }
  if (c.euler) {
    v.x[j] = (x + gx) + v.uadv[j] * c.dt;
    v.y[j] = (y + gy) + v.vadv[j] * c.dt;
  } else {
    v.x[j] = (rk_x(v, j) + x) + gx;
    v.y[j] = (rk_y(v, j) + y) + gy;
  }
}

// Lehr reference of particle index j: its entry position advanced by the
// step's advection, so that the next step's difference is this step's
// growth.
inline void lehr_reference(const step_settings& c, spill_view& v, int64_t j, double x, double y) {
  if (c.euler) {
    v.x_old[j] = x + v.uadv[j] * c.dt;
    v.y_old[j] = y + v.vadv[j] * c.dt;
  } else {
    v.x_old[j] = rk_x(v, j) + x;
    v.y_old[j] = rk_y(v, j) + y;
  }
}

// True when the Lehr references are kept (algorithm 2; its arrays exist).
inline bool keeps_lehr_reference(const step_settings& c) {
  return c.algorithm == 2 && var_part.x_oldpt.allocated() && var_part.y_oldpt.allocated();
}

// Nearest-coast search from (x, y) for particle i: onto the coast point and
// beached (afloat under the stick rule), or lost (-2) where it stands when no
// point lies within five cells.
inline void nearest_coast(int32_t i, int32_t s, double x, double y, bool stick) {
  double dist = 100000.0;
  int32_t k = 0;
  if (!buscacosta(x, y, var_part.x_part(i, s), var_part.y_part(i, s), k, dist)) {
    var_part.indp(i, s) = -2;
    return;
  }
  var_part.indp(i, s) =
      stick && var_cfg.coastline_sticknostick_option__y_n == 1 && var_costa.ind_coast(k) == 1 ? 1 : 0;
}

// Radar search from (x, y) for floor particle i: beached on the coast point
// found when it lies closer than one cell (deltax) but not exactly under the
// particle; otherwise the particle stays where it is, on the floor.
inline void radar_coast(int32_t i, int32_t s, double x, double y) {
  double xo = 0.0, yo = 0.0, dist = 0.0;
  if (buscacosta_radar(x, y, xo, yo, dist) && dist > 0.0 && dist < var_mallas.deltax) {
    var_part.x_part(i, s) = xo;
    var_part.y_part(i, s) = yo;
    var_part.indp(i, s) = 0;
  }
}

// Releases the diffusivities of the step that exist; their storage stays for
// the next step's.
inline void release_diffusivities() {
  if (var2.dxx.allocated()) var2.dxx.deallocate_keep_storage();
  if (var2.dyy.allocated()) var2.dyy.deallocate_keep_storage();
  if (var2.dzz.allocated()) var2.dzz.deallocate_keep_storage();
  release_walk_drift();
}

// Sums of the positions of spill s in particle order, taken over
// consecutive ranges of particles: the centre of mass and the mean depth.
struct position_sums {
  double x = 0.0, y = 0.0, z = 0.0;
  // The running sums in locals: through the members the compiler would
  // store and reload them at every particle (a position might be the sum).
  void add(const spill_view& v, int64_t first, int64_t last) {
    const double* px = v.x;
    const double* py = v.y;
    double sx = x, sy = y;
    for (int64_t j = first; j < last; ++j) {
      sx += px[j];
      sy += py[j];
    }
    x = sx;
    y = sy;
  }
  void add_depth(const spill_view& v, int64_t first, int64_t last) {
    if (!v.z) missing("z_part");
    const double* pz = v.z;
    double sz = z;
    for (int64_t j = first; j < last; ++j) sz += pz[j];
    z = sz;
  }
  void add(const position_sums& o) {
    x += o.x;
    y += o.y;
    z += o.z;
  }
};

// The position sums of particles first .. last - 1, in particle order (the
// entry positions' sums give the binades of the parts below).
inline position_sums entry_sums(const spill_view& v, int64_t first, int64_t last, bool three_d) {
  position_sums sum;
  sum.add(v, first, last);
  if (three_d) sum.add_depth(v, first, last);
  return sum;
}

// A block's share of the position sums in particle order: `entry` the
// expected sums before the block (from the entry positions), the block's
// parts for them (ordered_sum), and whether any particle of the block waits
// for a coast search in the tail, which moves it after the parts were
// worked out (the tail then adds the block one particle at a time).
struct block_sums {
  position_sums entry;
  ordered_sum::block_part x, y, z;
  bool to_coast = false;

  void prepare(const spill_view& v, int64_t first, int64_t last, bool three_d, const uint8_t* flags) {
    uint8_t any = 0;
    for (int64_t j = first; j < last; ++j) any |= flags[j];
    to_coast = any != 0;
    if (to_coast) {
      x = y = z = ordered_sum::block_part{};
      return;
    }
    x = ordered_sum::prepare(v.x, first, last, entry.x);
    y = ordered_sum::prepare(v.y, first, last, entry.y);
    if (three_d) z = ordered_sum::prepare(v.z, first, last, entry.z);
  }
  void add_to(position_sums& sum, const spill_view& v, int64_t first, int64_t last, bool three_d) const {
    sum.x = ordered_sum::add(sum.x, x, v.x, first, last);
    sum.y = ordered_sum::add(sum.y, y, v.y, first, last);
    if (!three_d) return;
    if (!v.z) missing("z_part");
    sum.z = ordered_sum::add(sum.z, z, v.z, first, last);
  }
};

// Centre of mass of spill s over all its np particles from their sums.
inline void centre_of_mass(const spill_view& v, const position_sums& sum, int32_t np) {
  var_part.x_cg(v.s) = sum.x / np;
  var_part.y_cg(v.s) = sum.y / np;
}

// Centre of mass of spill s over all its particles, summed in particle
// order.
inline void centre_of_mass(const spill_view& v, int32_t np) {
  position_sums sum;
  sum.add(v, 0, np);
  centre_of_mass(v, sum, np);
}

}  // namespace orvel::position_detail
