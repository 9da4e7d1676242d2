#include "transport/diffusion.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "common/errors.hpp"
#include "common/parallel.hpp"
#include "control/input_places.hpp"
#include "control/run_rules.hpp"
#include "control/state/var2.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_disp.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "transport/grid_cell.hpp"
#include "transport/position.hpp"
#include "transport/together.hpp"

namespace orvel {

namespace {

[[noreturn]] void invalid_option() { throw run_stop(diffusion_stop_text, run_stop::stream::out, 1); }

using diffusion_detail::along_across;
using diffusion_detail::along_scales;
using diffusion_detail::directional;
using diffusion_detail::scales_of;

// The settings of a fill of the horizontal diffusivities.
struct horizontal_setup {
  float orden_t = 0.1f;
  double cos_lat = cos_latmean();
  double factor = var_mallas.factor;
  double scale = 1.0 / (cos_lat * factor);
};

// A river's coefficients at a particle: along and across its motion (m2/s).
struct river_k {
  double along, across;
};

// disp_l, disp_t at particle i from what `coefficient(i)` gives: one
// coefficient (m2/s) along the motion with orden_t of it across, or a
// river's pair.
template <typename Coefficient>
along_scales scales_at(const horizontal_setup& h, Coefficient& coefficient, int32_t i) {
  const auto k = coefficient(i);
  if constexpr (std::is_same_v<decltype(k), const river_k>) {
    return {static_cast<float>(k.along * h.scale * h.scale), static_cast<float>(k.across * h.scale * h.scale)};
  } else {
    return scales_of(k, h.scale, h.orden_t);
  }
}

// dxx, dyy of particles first .. last - 1 (from 0) of the spill, into dxx[j],
// dyy[j] (the diffusivities of the walk's two draws along the axes of the
// along/across ellipse nearest east and north: see axes_of), from the
// coefficient that `coefficient(particle)` gives (m2/s) for
// each moving particle (`fixed`: that of a constant coefficient).  Returns
// the last moving particle, -1 for none.
template <typename Coefficient>
int64_t fill_horizontal(int32_t spill, const horizontal_setup& h, Coefficient coefficient, bool k_constant,
                        const along_scales& fixed, int64_t first, int64_t last, double* dxx, double* dyy) {
  const auto& w = var_currwindwave;
  const double* u = w.uadv.ptr(1, spill);
  const double* v = w.vadv.ptr(1, spill);
  // With one coefficient the result depends on (u, v) alone: a particle
  // moving exactly as the one before it (a uniform forcing) takes its
  // result.
  uint64_t last_u = 0, last_v = 0;
  diffusion_detail::walk_axes last_d{0.0f, 0.0f, {1.0, 0.0}};
  bool known = false;
  bool rest = false;
  int64_t last_mover = -1;
  for (int64_t j = first; j < last; ++j) {
    const uint64_t bu = std::bit_cast<uint64_t>(u[j]), bv = std::bit_cast<uint64_t>(v[j]);
    if (!(known && bu == last_u && bv == last_v)) {
      rest = diffusion_detail::at_slack(u[j], v[j], h.cos_lat, h.factor);
      last_u = bu;
      last_v = bv;
      known = k_constant || rest;  // a coefficient that varies is found again
      if (!rest) {
        const along_scales a = k_constant ? fixed : scales_at(h, coefficient, static_cast<int32_t>(j + 1));
        last_d = diffusion_detail::axes_of(u[j], v[j], h.cos_lat, h.factor, a.l, a.t);
      }
    }
    if (rest) {
      dxx[j] = 0.0;
      dyy[j] = 0.0;
      continue;
    }
    dxx[j] = last_d.dx;
    dyy[j] = last_d.dy;
    last_mover = j;
  }
  return last_mover;
}

// var_disp as the moving particle j (from 0) of the spill leaves it.
template <typename Coefficient>
void keep_last_mover(int32_t spill, const horizontal_setup& h, Coefficient coefficient, int64_t j) {
  auto& s = var_disp;
  const auto& w = var_currwindwave;
  const along_scales a = scales_at(h, coefficient, static_cast<int32_t>(j + 1));
  const along_across d = directional(w.uadv.ptr(1, spill)[j], w.vadv.ptr(1, spill)[j], h.cos_lat, h.factor, a.l, a.t);
  s.disp_l = a.l;
  s.disp_t = a.t;
  s.dx = d.dx;
  s.dy = d.dy;
}

// Allocates dxx, dyy of the step and fills them from the coefficient that
// `coefficient(particle)` gives (m2/s) for each moving particle; a constant
// coefficient (`k_constant`) is turned into disp_l, disp_t once.  var_disp
// is left as the last moving particle leaves it.
template <typename Coefficient>
void horizontal(int32_t spill, Coefficient coefficient, bool k_constant, float orden_t = 0.1f) {
  auto& v2 = var2;
  const int32_t np = var_run.particle_number;
  v2.dxx.allocate_for_overwrite(np);  // every particle gets its value below
  v2.dyy.allocate_for_overwrite(np);
  var_disp.orden_t = orden_t;
  if (np < 1) return;
  horizontal_setup h;
  h.orden_t = orden_t;
  double* dxx = v2.dxx.data();
  double* dyy = v2.dyy.data();
  const along_scales fixed = k_constant ? scales_at(h, coefficient, 1) : along_scales{0.0f, 0.0f};
  std::vector<int64_t> last_moving(static_cast<std::size_t>(block_count(np)), -1);
  parallel_blocks(np, [&](int64_t b, int64_t first, int64_t last) {
    // Stored once per block: the slots of the blocks share cache lines.
    last_moving[static_cast<std::size_t>(b)] =
        fill_horizontal(spill, h, coefficient, k_constant, fixed, first, last, dxx, dyy);
  });
  int64_t j = -1;
  for (const int64_t m : last_moving) j = m >= 0 ? m : j;
  if (j >= 0) keep_last_mover(spill, h, coefficient, j);
}

// dxx, dyy of a slick's own spreading walk of coefficient k (m2/s): the
// same k in metres whichever way the particles drift, and for particles at
// rest too (the spreading is the slick's, not the current's).  var_disp is
// left as a particle of the spill leaves it.
along_across spreading_walk(const horizontal_setup& h, double k) {
  const float l = static_cast<float>(k * h.scale * h.scale);
  auto& s = var_disp;
  s.disp_l = l;
  s.disp_t = l;
  s.dx = l;
  s.dy = static_cast<float>(h.cos_lat * h.cos_lat * static_cast<double>(l));
  return {s.dx, s.dy};
}

}  // namespace

float disp_x(double u, double v) {
  auto& s = var_disp;
  const along_across d = directional(u, v, cos_latmean(), var_mallas.factor, s.disp_l, s.disp_t);
  s.dx = d.dx;
  s.dy = d.dy;
  return s.dx;
}

float disp_y(double u, double v) {
  disp_x(u, v);
  return var_disp.dy;
}

namespace {

// h u* of the particle's cell (m2/s), u* = sqrt(g h S); 0 over land or
// outside the grid of the water's depths.
float depth_times_friction(int32_t spill, int32_t particle) {
  float h = 0.0f;
  if (!water_depth(var_part.x_part(particle, spill), var_part.y_part(particle, spill), h)) return 0.0f;
  const float friction = h > 0.0f ? std::sqrt(9.81f * h * var_cfg.riverfreesurfaceslope(spill)) : 0.0f;
  return h * friction;
}

}  // namespace

namespace {

// h u* (m2/s) of cell (i, j) of the depths d: u* = sqrt(g h S); 0 over land.
float cell_depth_times_friction(const farray<float, 2>& d, int32_t i, int32_t j, float slope) {
  const float h = d(i, j);
  const float friction = h > 0.0f ? std::sqrt(9.81f * h * slope) : 0.0f;
  return h * friction;
}

// h u* at a position taken bilinear between the centres of the model cells,
// and its gradient in m2/s per metre east and north (each axis's difference
// over its own spacing).  Where the four cells around the position hold the
// same value it is that value and the gradient 0 (as the cell's own value
// gives it); beyond the outer cell centres the edge cells' values hold.
// Value and gradient 0 outside the grid of the water's depths and over a
// land cell, as the cell's lookup gives them.
struct river_point {
  float hu = 0.0f;
  double gx = 0.0, gy = 0.0;
  bool varies = false;
};

river_point river_field_at(double x, double y, float slope, double cos_lat, double factor) {
  river_point r;
  const depth_grid_view g = water_depth_grid();
  if (g.d == nullptr) return r;
  const auto& d = *g.d;
  const int32_t nx = d.size(1), ny = d.size(2);
  // The particle's cell as model_cell finds it, and the nearer neighbour on
  // each axis (the cell centres around the position are those two).
  const double qx = (x - g.grid0_x) / g.deltax, qy = (y - g.grid0_y) / g.deltay;
  if (!(qx > -1.0 && qx < static_cast<double>(nx) && qy > -1.0 && qy < static_cast<double>(ny))) return r;
  const int32_t ci = static_cast<int32_t>(qx) + 1, cj = static_cast<int32_t>(qy) + 1;
  const double rx = qx - static_cast<double>(ci - 1), ry = qy - static_cast<double>(cj - 1);
  const int32_t ni = std::clamp(rx < 0.5 ? ci - 1 : ci + 1, 1, nx), nj = std::clamp(ry < 0.5 ? cj - 1 : cj + 1, 1, ny);
  const float h = d(ci, cj);
  // Over land the cell gives no walk (nor a drift): the walk is the water's.
  if (!(h > 0.0f)) return r;
  if (h == d(ni, cj) && h == d(ci, nj) && h == d(ni, nj)) {
    r.hu = cell_depth_times_friction(d, ci, cj, slope);
    return r;
  }
  // The lower-left of the four cell centres around the position, and the
  // position's share of the way to the next centre on each axis.
  const double fx = std::floor(qx - 0.5), fy = std::floor(qy - 0.5);
  const double a = (qx - 0.5) - fx, b = (qy - 0.5) - fy;
  const int32_t i0 = std::clamp(static_cast<int32_t>(fx) + 1, 1, nx), i1 = std::clamp(static_cast<int32_t>(fx) + 2, 1, nx);
  const int32_t j0 = std::clamp(static_cast<int32_t>(fy) + 1, 1, ny), j1 = std::clamp(static_cast<int32_t>(fy) + 2, 1, ny);
  const float c00 = cell_depth_times_friction(d, i0, j0, slope), c10 = cell_depth_times_friction(d, i1, j0, slope);
  const float c01 = cell_depth_times_friction(d, i0, j1, slope), c11 = cell_depth_times_friction(d, i1, j1, slope);
  if (c00 == c10 && c00 == c01 && c00 == c11) {
    r.hu = c00;  // land of different heights: 0 all round
    return r;
  }
  const double d00 = c00, d10 = c10, d01 = c01, d11 = c11;
  r.hu = static_cast<float>((d00 * (1.0 - a) + d10 * a) * (1.0 - b) + (d01 * (1.0 - a) + d11 * a) * b);
  // Per degree, then per metre: a degree of longitude is factor cos_lat
  // metres, one of latitude factor metres.  A clamped axis has no gradient.
  const double per_x = i1 != i0 ? ((d10 - d00) * (1.0 - b) + (d11 - d01) * b) / g.deltax : 0.0;
  const double per_y = j1 != j0 ? ((d01 - d00) * (1.0 - a) + (d11 - d10) * a) / g.deltay : 0.0;
  r.gx = per_x / (factor * cos_lat);
  r.gy = per_y / factor;
  r.varies = true;
  return r;
}

// The drift of the walk of the step (degrees per second, east and north),
// kept from dispersion_2d to the position update of the same spill.
struct step_drift {
  std::vector<double> x, y;
  int32_t spill = 0;  // 0: none
};
step_drift& drift_store() {
  static step_drift d;
  return d;
}

// dxx, dyy of a river spill with the walk's drift where h u* varies
// (see dispersion_2d); var_disp as the last moving particle leaves it.
void river_horizontal(int32_t spill) {
  auto& v2 = var2;
  const int32_t np = var_run.particle_number;
  v2.dxx.allocate_for_overwrite(np);  // every particle gets its value below
  v2.dyy.allocate_for_overwrite(np);
  const float orden_t = river_transverse_mixing / river_longitudinal_dispersion;
  var_disp.orden_t = orden_t;
  if (np < 1) return;
  horizontal_setup h;
  h.orden_t = orden_t;
  const float slope = var_cfg.riverfreesurfaceslope(spill);
  const double dt = spill_step_seconds(spill);
  auto& store = drift_store();
  store.spill = 0;
  store.x.resize(static_cast<std::size_t>(np));  // capacity kept from step to step
  store.y.resize(static_cast<std::size_t>(np));
  double* kx = store.x.data();
  double* ky = store.y.data();
  double* dxx = v2.dxx.data();
  double* dyy = v2.dyy.data();
  const double* u = var_currwindwave.uadv.ptr(1, spill);
  const double* v = var_currwindwave.vadv.ptr(1, spill);
  const double* xs = var_part.x_part.ptr(1, spill);
  const double* ys = var_part.y_part.ptr(1, spill);
  const double along = river_longitudinal_dispersion, across = river_transverse_mixing;
  std::vector<int64_t> last_moving(static_cast<std::size_t>(block_count(np)), -1);
  std::vector<uint8_t> drifts(static_cast<std::size_t>(block_count(np)), 0);
  parallel_blocks(np, [&](int64_t blk, int64_t first, int64_t last) {
    int64_t mover = -1;
    uint8_t any = 0;
    for (int64_t j = first; j < last; ++j) {
      kx[j] = 0.0;
      ky[j] = 0.0;
      if (diffusion_detail::at_slack(u[j], v[j], h.cos_lat, h.factor)) {
        dxx[j] = 0.0;
        dyy[j] = 0.0;
        continue;
      }
      mover = j;
      river_point p = river_field_at(xs[j], ys[j], slope, h.cos_lat, h.factor);
      if (p.varies) {
        // K grad(h u*) with K = along e e^T + across n n^T, e the direction
        // of the motion in metres and n across it; in degrees per second.
        const double theta = std::atan2(v[j] * h.factor, u[j] * h.factor * h.cos_lat);
        const double c = std::cos(theta), sn = std::sin(theta);
        const double ga = p.gx * c + p.gy * sn, gn = -p.gx * sn + p.gy * c;
        const double east = along * ga * c - across * gn * sn;
        const double north = along * ga * sn + across * gn * c;
        kx[j] = east / (h.factor * h.cos_lat);
        ky[j] = north / h.factor;
        any = 1;
        // The coefficients half the drift's way on.
        p = river_field_at(xs[j] + 0.5 * kx[j] * dt, ys[j] + 0.5 * ky[j] * dt, slope, h.cos_lat, h.factor);
      }
      const float hu = p.hu;
      const along_scales a{static_cast<float>(static_cast<double>(river_longitudinal_dispersion * hu) * h.scale * h.scale),
                           static_cast<float>(static_cast<double>(river_transverse_mixing * hu) * h.scale * h.scale)};
      const diffusion_detail::walk_axes w = diffusion_detail::axes_of(u[j], v[j], h.cos_lat, h.factor, a.l, a.t);
      dxx[j] = w.dx;
      dyy[j] = w.dy;
    }
    last_moving[static_cast<std::size_t>(blk)] = mover;
    drifts[static_cast<std::size_t>(blk)] = any;
  });
  for (const uint8_t d : drifts) {
    if (d) store.spill = spill;
  }
  int64_t j = -1;
  for (const int64_t m : last_moving) j = m >= 0 ? m : j;
  if (j >= 0) {
    keep_last_mover(spill, h,
                    [&](int32_t i) {
                      const float hu = river_field_at(var_part.x_part(i, spill), var_part.y_part(i, spill), slope,
                                                      h.cos_lat, h.factor)
                                           .hu;
                      return river_k{static_cast<double>(river_longitudinal_dispersion * hu),
                                     static_cast<double>(river_transverse_mixing * hu)};
                    },
                    j);
  }
}

}  // namespace

const double* walk_drift(int32_t spill, int axis) {
  const step_drift& d = drift_store();
  if (d.spill == 0 || d.spill != spill || static_cast<int64_t>(d.x.size()) < var_run.particle_number) return nullptr;
  return axis == 0 ? d.x.data() : d.y.data();
}

void release_walk_drift() { drift_store().spill = 0; }

void calc_coefdisprios(int32_t spill, int32_t particle, float& coefficient) {
  coefficient = river_transverse_mixing * depth_times_friction(spill, particle);
}

void dispersion_2d(int32_t spill) {
  const int32_t option = var_cfg.turbdiffusion__y_n(spill);
  if (option != 0 && option != 1) {
    // Reported at the first particle, before any diffusivity is used.
    if (var_run.particle_number >= 1) invalid_option();
  }
  if (option != 1) {
    const int32_t np = var_run.particle_number;
    var2.dxx.allocate(np);
    var2.dyy.allocate(np);
    var_disp.orden_t = 0.1f;
    return;  // allocated zero: no random walk
  }
  if (var_run.simenvironment__sea_river == 2) {
    // The river coefficient at each particle; the spill's own coefficient is
    // left as the scenario gave it.
    // var_disp.e_t is left as the last moving particle's.
    river_horizontal(spill);
    float e = var_disp.e_t;
    const auto& w = var_currwindwave;
    for (int32_t i = var_run.particle_number; i >= 1; --i) {
      if (w.uadv(i, spill) != 0.0 || w.vadv(i, spill) != 0.0) {
        calc_coefdisprios(spill, i, e);
        break;
      }
    }
    var_disp.e_t = e;
  } else {
    const double k = var_cfg.diffusioncoeff_kh(spill);
    horizontal(spill, [k](int32_t) { return k; }, true);
  }
}

bool walk_from_drift(int32_t spill, drift_walk& walk) {
  if (var_cfg.turbdiffusion__y_n(spill) != 1 || var_run.simenvironment__sea_river == 2) return false;
  var_disp.orden_t = 0.1f;
  const horizontal_setup h;
  walk.cos_lat = h.cos_lat;
  walk.factor = h.factor;
  walk.scales = scales_of(var_cfg.diffusioncoeff_kh(spill), h.scale, h.orden_t);
  return true;
}

void keep_walk_of(int32_t spill, const drift_walk& walk, int64_t last_with_drift) {
  if (last_with_drift < 0) return;
  (void)walk;  // the same setup as it was found with
  const double k = var_cfg.diffusioncoeff_kh(spill);
  keep_last_mover(spill, horizontal_setup{}, [k](int32_t) { return k; }, last_with_drift);
}

void dispersion_2d_spread(int32_t /*spill*/, double k) {
  auto& v2 = var2;
  const int32_t np = var_run.particle_number;
  v2.dxx.allocate_for_overwrite(np);  // every particle gets its value below
  v2.dyy.allocate_for_overwrite(np);
  var_disp.orden_t = 0.1f;
  if (np < 1) return;
  const along_across d = spreading_walk(horizontal_setup{}, k);
  std::fill(v2.dxx.data(), v2.dxx.data() + np, static_cast<double>(d.dx));
  std::fill(v2.dyy.data(), v2.dyy.data() + np, static_cast<double>(d.dy));
}

void diffusivities_2d_together(std::span<const int32_t> spills, std::span<const spill_move> moves) {
  const int32_t np = var_run.particle_number;
  const int64_t n = static_cast<int64_t>(spills.size());
  if (n < 1) return;
  // The spills that take a diffusivity; a switch other than 0 and 1 stops
  // the run at the first of them, as dispersion_2d would.
  bool any = false;
  for (int64_t i = 0; i < n; ++i) {
    const auto& m = moves[static_cast<std::size_t>(i)];
    if (m.spreading && !m.diffusivity) continue;
    any = true;
    const int32_t option = var_cfg.turbdiffusion__y_n(spills[static_cast<std::size_t>(i)]);
    if (!m.spreading && option != 0 && option != 1 && np >= 1) invalid_option();
  }
  if (!any) return;
  auto& v2 = var2;
  const int64_t total = int64_t{np} * var_cfg.spills_number;
  v2.dxx.allocate_for_overwrite(static_cast<int32_t>(total));  // every moving spill's values are set below
  v2.dyy.allocate_for_overwrite(static_cast<int32_t>(total));
  var_disp.orden_t = 0.1f;
  if (np < 1) return;
  const horizontal_setup h;
  std::vector<int64_t> last_moving(static_cast<std::size_t>(n), -1);
  auto coefficient_of = [&](int64_t i) {
    const auto& m = moves[static_cast<std::size_t>(i)];
    return m.spreading ? m.coef_r : var_cfg.diffusioncoeff_kh(spills[static_cast<std::size_t>(i)]);
  };
  parallel_units(n, np, [&](int64_t i) {
    const auto& m = moves[static_cast<std::size_t>(i)];
    if (m.spreading && !m.diffusivity) return;
    const int32_t s = spills[static_cast<std::size_t>(i)];
    double* dxx = v2.dxx.data() + int64_t{s - 1} * np;
    double* dyy = v2.dyy.data() + int64_t{s - 1} * np;
    if (!m.spreading && var_cfg.turbdiffusion__y_n(s) != 1) {
      std::fill(dxx, dxx + np, 0.0);  // no random walk
      std::fill(dyy, dyy + np, 0.0);
      return;
    }
    const double k = coefficient_of(i);
    if (m.spreading) {
      // The slick's own spreading: the same in every direction, whatever the
      // drift (var_disp is set after the loop).
      const float l = static_cast<float>(k * h.scale * h.scale);
      std::fill(dxx, dxx + np, static_cast<double>(l));
      std::fill(dyy, dyy + np, static_cast<double>(static_cast<float>(h.cos_lat * h.cos_lat * static_cast<double>(l))));
      last_moving[static_cast<std::size_t>(i)] = np - 1;
      return;
    }
    const auto constant = [k](int32_t) { return k; };
    last_moving[static_cast<std::size_t>(i)] =
        fill_horizontal(s, h, constant, true, scales_of(k, h.scale, h.orden_t), 0, np, dxx, dyy);
  });
  for (int64_t i = n - 1; i >= 0; --i) {
    const int64_t j = last_moving[static_cast<std::size_t>(i)];
    if (j < 0) continue;
    const double k = coefficient_of(i);
    if (moves[static_cast<std::size_t>(i)].spreading) {
      spreading_walk(h, k);
    } else {
      keep_last_mover(spills[static_cast<std::size_t>(i)], h, [k](int32_t) { return k; }, j);
    }
    break;
  }
}

vertical_layers vertical_layers_of(int32_t spill) {
  const double factor = var_mallas.factor;
  const double f2 = factor * factor;
  const float kz = var_cfg.diffusioncoeff_kz(spill);
  vertical_layers l;
  l.upper = static_cast<double>(kz) / f2;
  l.lower = static_cast<double>(kz / 100.0f) / f2;
  l.interface = 30.0 / factor;
  return l;
}

void verticaldiffusionvelocity(int32_t spill, int32_t /*step*/) {
  auto& v2 = var2;
  const int32_t np = var_run.particle_number;
  const vertical_layers layers = vertical_layers_of(spill);
  const double upper = layers.upper;
  const double lower = layers.lower;
  const double limit = layers.interface;
  v2.dzz.allocate_for_overwrite(np);  // every particle gets its value below
  if (np < 1) return;
  (void)var_part.z_part(np, spill), (void)v2.dzz(np);
  const double* zs = var_part.z_part.ptr(1, spill);
  // A particle at the very top of the water column (state 5 at depth 0: one
  // that stays in the water, reflected there) takes the column's
  // diffusivity; a floating one has none.
  const auto& indp = var_part.indp;
  const int32_t* states =
      indp.allocated() && indp.size(1) >= np && spill <= indp.ubound(2) ? indp.ptr(1, spill) : nullptr;
  double* dzz = v2.dzz.data();
  parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
    for (int64_t j = first; j < last; ++j) {
      const double z = zs[j];
      const bool in_column = states != nullptr && states[j] == 5;
      dzz[j] = z == 0.0 && !in_column ? 0.0 : z > limit ? lower : upper;
    }
  });
}

void check_diffusion_option(const std::string& scenario_file) {
  const auto& option = var_cfg.turbdiffusion__y_n;
  if (!option.allocated()) return;
  // Pulses copy the switch of the one spill line of a continuous release.
  const int32_t lines = var_cfg.spill__instant_contin == 2 ? 1 : option.ubound(1);
  for (int32_t s = option.lbound(1); s <= lines; ++s) {
    if (option(s) != 0 && option(s) != 1) {
      throw refusal_at("turbdiffusion__y_n", scenario_file,
                       "turbdiffusion__y_n of spill line " + std::to_string(s) + " = " + std::to_string(option(s)) +
                           ": must be 0 (no random walk) or 1 (random walk)",
                       s)
          .with_stop_text(diffusion_stop_text);
    }
  }
}

}  // namespace orvel
