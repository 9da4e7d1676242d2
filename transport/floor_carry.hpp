// The particles of a spill that lie on the sea floor (or are parcels of the
// water column) carried by the current at the particle over one step, with
// the transport random walk: in 2-D these particles carry the chemical's
// dissolved share and its entrained droplets.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "control/run_rules.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "forcing/series.hpp"
#include "transport/diffusion.hpp"
#include "transport/grid_cell.hpp"
#include "transport/position.hpp"
#include "transport/states.hpp"

namespace orvel {

// A particle that the water carries in 2-D: a parcel of the water column
// (state 5, which a 2-D run gives to the particles of a chemical once its
// slick is spent: they hold what dissolved and the entrained droplets, which
// drift with the water whether or not they dissolve), and with `floor` (a
// dissolving chemical) one on the sea floor, which carries its dissolved
// share; undissolving droplets rest on the floor.
inline bool carried_by_water(int32_t state, bool floor = true) {
  return (floor && state == indp_floor) || state == indp_column;
}

// Whether the water carries the particles of the spill on the sea floor:
// those of a dissolving chemical.
inline bool carries_floor(int32_t spill) {
  const auto& d = var_cfg.dissolution;
  return d.allocated() && spill >= d.lbound(1) && spill <= d.ubound(1) && d(spill) == 1;
}

// The particles of the spill that the carry moves (and draws for).
inline int64_t floor_particles(int32_t spill) {
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, spill);
  const bool floor = carries_floor(spill);
  int64_t n = 0;
  for (int32_t j = 0; j < np; ++j) n += carried_by_water(state[j], floor) ? 1 : 0;
  return n;
}

// Moves each particle of the spill that the water carries (carried_by_water)
// with the current at the particle
// (times currentcoeff) and, with diffusivities dxx, dyy (particle j at
// index j - 1; null for none), a velocity uniform in +-sqrt(C D / dt) along
// each axis of the walk (the along/across ellipse axes nearest east and
// north, turned onto east and north by the particle's drift as the
// transport walk is), drawn from `draw` (x first, particle by particle in
// order).  A
// move that would end on land leaves the particle where it is; one that
// ends outside the model's box loses it there (state -2).
template <typename Draw>
void carry_floor_particles(int32_t spill, const double* dxx, const double* dyy, Draw&& draw) {
  const int32_t np = var_run.particle_number;
  if (np < 1) return;
  auto& p = var_part;
  const auto& w = var_currwindwave;
  int32_t* state = p.indp.ptr(1, spill);
  double* x = p.x_part.ptr(1, spill);
  double* y = p.y_part.ptr(1, spill);
  // A spill that started within the step is carried for the time since its
  // start only, as its moving particles are.
  const double dt = spill_step_seconds(spill);
  const double factor = var_mallas.factor;
  const double mx = cos_latmean() * factor;
  const double current = var_cfg.currentcoeff(spill);
  const double walk_c = 6.0;  // a variance of 2 D dt per step, sea and river alike
  // The current at the particles of the last pass: one value for all when
  // the pass kept a single one (a uniform series), none without currents.
  const bool currents = w.u_curr_int.allocated() && w.v_curr_int.allocated() && w.u_curr_int.size(1) >= 1 &&
                        w.v_curr_int.size(1) >= 1;
  const bool uniform = currents && (w.u_curr_int.size(1) < np || w.v_curr_int.size(1) < np);
  if (currents && !uniform) {
    materialise_uniform(var_currwindwave.u_curr_int);
    materialise_uniform(var_currwindwave.v_curr_int);
  }
  const bool walk = dxx != nullptr && dyy != nullptr;
  // The drift the walk's diffusivities were found from, for their turn.
  const bool drifts = w.uadv.allocated() && w.vadv.allocated() && w.uadv.size(1) >= np &&
                      w.vadv.size(1) >= np && spill >= w.uadv.lbound(2) && spill <= w.uadv.ubound(2) &&
                      spill >= w.vadv.lbound(2) && spill <= w.vadv.ubound(2);
  const double cos_lat = cos_latmean();
  const bool depths = model_grid_read();
  const domain_box box = current_domain_box();
  const bool floor = carries_floor(spill);
  diffusion_detail::turn_memo turn;
  for (int32_t j = 1; j <= np; ++j) {
    if (!carried_by_water(state[j - 1], floor)) continue;
    const double u = !currents ? 0.0 : uniform ? w.u_curr_int(1) : w.u_curr_int(j);
    const double v = !currents ? 0.0 : uniform ? w.v_curr_int(1) : w.v_curr_int(j);
    double ex = 0.0, ey = 0.0;
    if (walk) {
      // The transport walk of the surface particles: a velocity uniform in
      // +-sqrt(C D / dt) along each axis, x drawn first.
      const double w0 = 2.0 * static_cast<double>(draw() - 0.5f) * std::sqrt(walk_c * dxx[j - 1] / dt);
      const double w1 = 2.0 * static_cast<double>(draw() - 0.5f) * std::sqrt(walk_c * dyy[j - 1] / dt);
      ex = w0;
      ey = w1;
      if (drifts && (dxx[j - 1] != 0.0 || dyy[j - 1] != 0.0)) {
        const diffusion_detail::walk_turn& t = turn.of(w.uadv(j, spill), w.vadv(j, spill), cos_lat, factor);
        if (t.sn != 0.0) {
          ex = w0 * t.cs - (w1 / cos_lat) * t.sn;
          ey = (w0 * cos_lat) * t.sn + w1 * t.cs;
        }
      }
    }
    const double xn = x[j - 1] + (u * current / mx + ex) * dt;
    const double yn = y[j - 1] + (v * current / factor + ey) * dt;
    // The water carries it only over water: a step that would end on land
    // leaves it where it is; one that ends outside the model's box carries
    // it out of the model, where it is lost (state -2, the outside
    // compartment, at the pole for a step past it) as any particle that
    // leaves the box.
    if (!(box.loni <= xn && xn <= box.lons && box.lati <= yn && yn <= box.lats)) {
      x[j - 1] = xn;
      y[j - 1] = std::clamp(yn, -90.0, 90.0);
      state[j - 1] = indp_radar;
      continue;
    }
    float depth = 0.0f;
    if (depths && model_depth(xn, yn, depth) && !(depth > 0.0f)) continue;
    x[j - 1] = xn;
    y[j - 1] = yn;
  }
}

}  // namespace orvel
