#include "engines/frame_3d.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdint>
#include <optional>

#include "common/errors.hpp"
#include "common/parallel.hpp"
#include "control/state/all.hpp"
#include "forcing/interp.hpp"
#include "forcing/series.hpp"

namespace orvel {
namespace {

std::span<double> all(farray<double, 1>& a) { return {a.data(), static_cast<std::size_t>(a.size())}; }

std::span<double> column(farray<double, 2>& a, int32_t j) {
  return {a.ptr(1, j), static_cast<std::size_t>(a.size(1))};
}

// The first layer whose depth is exactly d (layers of equal depth are
// represented by the first of them).
int32_t first_layer_at(const double* depth, int32_t nl, double d) {
  for (int32_t k = 0; k < nl; ++k) {
    if (depth[k] == d) return k;
  }
  return 0;  // not reached: d is always one of the layer depths
}

}  // namespace

depth_currents::depth_currents(int32_t spill, std::span<const double> z_pass, std::span<double> depth_above,
                               std::span<double> depth_below)
    : z_(z_pass.data()), above_(depth_above.data()), below_(depth_below.data()) {
  auto& cw = var_currwindwave;
  state_ = var_part.indp.ptr(1, spill);
  // Written particle by particle below.
  for (auto* a : {&cw.u_curr_int, &cw.v_curr_int, &cw.w_curr_int}) forget_uniform(*a);
  u_ = cw.u_curr_int.data();
  v_ = cw.v_curr_int.data();
  w_ = cw.w_curr_int.data();
  switch (var_cfg.currenttype__file_constant) {
    case 1:
      if (var_cfg.current3dinputformat_layers_average == 1) {
        form_ = form::layered;
        nl_ = var_capas.numcapascorr;
        depth_ = var_capas.depth.data();
        factor_ = var_mallas.factor;
        vertical_ = cw.wcurrentsflag != 0;
        dmin_ = *std::min_element(depth_, depth_ + nl_);
        dmax_ = *std::max_element(depth_, depth_ + nl_);
        stride_ = cw.u_int_xypart.size(1);
        uxy_ = cw.u_int_xypart.data();
        vxy_ = cw.v_int_xypart.data();
        wxy_ = cw.w_int_xypart.data();
      } else if (var_cfg.current3dinputformat_layers_average == 2) {
        // Surface field at the surface, the record's depth mean in the column.
        form_ = form::depth_mean;
        one_[0] = var2.u_curr_read_colprom(1);
        one_[1] = var2.v_curr_read_colprom(1);
        usup_ = cw.u_int_xypart.data();
        vsup_ = cw.v_int_xypart.data();
      }
      break;
    case 2: {
      // The uniform series: the column value in the column, the surface
      // value in every other state.
      farray<double, 1>* series[] = {&cw.u_curr_intsup, &cw.v_curr_intsup, &cw.u_curr_intcol, &cw.v_curr_intcol};
      bool uniform = true;
      for (int c = 0; c < 4; ++c) uniform = uniform && uniform_value(*series[c], one_[c]);
      if (uniform) {
        // The series' values themselves, not read particle by particle.
        form_ = form::one_series;
        break;
      }
      for (auto* a : series) materialise_uniform(*a);
      form_ = form::series;
      usup_ = cw.u_curr_intsup.data();
      vsup_ = cw.v_curr_intsup.data();
      ucol_ = cw.u_curr_intcol.data();
      vcol_ = cw.v_curr_intcol.data();
      break;
    }
    default:
      break;
  }
}

void depth_currents::block(int64_t first, int64_t last) const {
  const int32_t* const state = state_;
  double* const u = u_;
  double* const v = v_;
  double* const w = w_;
  switch (form_) {
    case form::layered:
      // The layer, or the pair of layers, around each particle's depth.
      for (int64_t p = first; p < last; ++p) {
        const double d = z_[p] * factor_;
        double a = 0.0;
        double b = 0.0;
        if (dmin_ >= d) {
          a = b = dmin_;
        } else if (dmax_ <= d) {
          a = b = dmax_;
        } else {
          // The largest layer depth at or above the particle and the
          // smallest one below it: a particle exactly at a layer takes it
          // as its upper.
          a = dmin_;
          b = dmax_;
          for (int32_t k = 0; k < nl_; ++k) {
            const double dk = depth_[k];
            if (dk <= d) {
              a = std::max(a, dk);
            } else {
              b = std::min(b, dk);
            }
          }
        }
        above_[p] = a;
        below_[p] = b;
        const int64_t la = first_layer_at(depth_, nl_, a) * stride_ + p;
        const int64_t lb = first_layer_at(depth_, nl_, b) * stride_ + p;
        if (la == lb) {
          u[p] = uxy_[lb];
          v[p] = vxy_[lb];
          w[p] = vertical_ ? wxy_[lb] : 0.0;
        } else {
          interp_lin_1d(d, u[p], b, a, uxy_[lb], uxy_[la]);
          interp_lin_1d(d, v[p], b, a, vxy_[lb], vxy_[la]);
          if (vertical_) {
            interp_lin_1d(d, w[p], b, a, wxy_[lb], wxy_[la]);
          } else {
            w[p] = 0.0;
          }
        }
      }
      break;
    case form::depth_mean:
      for (int64_t p = first; p < last; ++p) {
        const int32_t s = state[p];
        u[p] = s == 5 ? one_[0] : s == 1 ? usup_[p] : 0.0;
        v[p] = s == 5 ? one_[1] : s == 1 ? vsup_[p] : 0.0;
        w[p] = 0.0;
      }
      break;
    case form::one_series:
      for (int64_t p = first; p < last; ++p) {
        const bool in_column = state[p] == 5;
        u[p] = in_column ? one_[2] : one_[0];
        v[p] = in_column ? one_[3] : one_[1];
        w[p] = 0.0;
      }
      break;
    case form::series:
      for (int64_t p = first; p < last; ++p) {
        const bool in_column = state[p] == 5;
        u[p] = in_column ? ucol_[p] : usup_[p];
        v[p] = in_column ? vcol_[p] : vsup_[p];
        w[p] = 0.0;
      }
      break;
    case form::none:
      break;
  }
}

void currents_at_depth(int32_t spill, std::span<const double> z_pass, std::span<double> depth_above,
                       std::span<double> depth_below) {
  const depth_currents depth(spill, z_pass, depth_above, depth_below);
  if (!depth.writes()) return;
  parallel_blocks(var_run.particle_number,
                  [&depth](int64_t, int64_t first, int64_t last) { depth.block(first, last); });
}

pass_3d::pass_3d() {
  depth_above.allocate(var_run.particle_number);
  depth_below.allocate(var_run.particle_number);
}

void pass_3d::locate_w_grid(engine_calls& calls) {
  auto& g = var_mallasforz;
  if (var_cfg.currentgridformat__xyz_grid == 1 && var_cfg.currentfilesjointuvw__y_n != 1) {
    if (var_currwindwave.wcurrentsflag != 0) {
      calls.mallas_forzamientos(all(var2.xcorr_w), all(var2.ycorr_w), var_cfg.xyzcurrentnodes_number[2], g.orix_cw,
                                g.oriy_cw, g.deltax_cw, g.deltay_cw, g.celdax_cw, g.celday_cw);
    }
    return;
  }
  // Joint files give u, v and w at the same nodes; grid-format files give no
  // W grid of their own, so the vertical current lies on the U grid too.
  g.orix_cw = g.gridformatcurru_0x;
  g.oriy_cw = g.gridformatcurru_0y;
  g.deltax_cw = g.gridformatcurru_deltax;
  g.deltay_cw = g.gridformatcurru_deltay;
  g.celdax_cw = g.gridformatcurru_xcells;
  g.celday_cw = g.gridformatcurru_ycells;
}

void pass_3d::blend_layers(engine_calls& calls, const engine_frame& f) {
  const float weight = f.pass_current_weight();
  if (blend_kept_ && blend_sim_ == f.sim && blend_step_ == f.step &&
      std::bit_cast<uint32_t>(blend_weight_) == std::bit_cast<uint32_t>(weight)) {
    return;
  }
  const auto& n = var_cfg.xyzcurrentnodes_number;
  const int32_t layers = var_capas.numcapascorr;
  auto shape = [layers](farray<double, 2>& a, int32_t nodes) {
    if (a.allocated() && a.size(1) == nodes && a.size(2) == layers) return;
    if (a.allocated()) a.deallocate();
    a.allocate(nodes, layers);
  };
  shape(u_layers_blend, n[0]);
  shape(v_layers_blend, n[1]);
  shape(w_layers_blend, var_currwindwave.wcurrentsflag != 0 ? n[2] : 0);
  calls.interp_corr_capas(weight, u_layers_blend, v_layers_blend, w_layers_blend);
  blend_sim_ = f.sim;
  blend_step_ = f.step;
  blend_weight_ = weight;
  blend_kept_ = true;
}

void pass_3d::currents(engine_calls& calls, engine_frame& f, int32_t spill, bool with_velocities) {
  auto& cw = var_currwindwave;
  auto& c2 = var2;
  auto& g = var_mallasforz;
  const auto& n = var_cfg.xyzcurrentnodes_number;
  const bool vertical = cw.wcurrentsflag != 0;
  const bool blended = var_run.temporalinterpcurr__y_n == 1;
  auto xp = all(f.x_pass);
  auto yp = all(f.y_pass);
  if (var_cfg.currenttype__file_constant == 1) {
    switch (var_mallas.currentgrid_regular__y_n) {
      case 1:
        // Every layer of the record; with time blending every layer (and the
        // vertical current) blended between the same two records as the
        // surface, at the same weight.
        if (blended) blend_layers(calls, f);
        calls.interp_lineal_mr_capas(all(c2.xcorr_u), all(c2.ycorr_u), xp, yp, n[0],
                                     blended ? u_layers_blend : c2.u_curr_read, cw.u_int_xypart,
                                     g.gridformatcurru_0x, g.gridformatcurru_0y, g.gridformatcurru_deltax,
                                     g.gridformatcurru_deltay, g.gridformatcurru_xcells, g.gridformatcurru_ycells);
        calls.interp_lineal_mr_capas(all(c2.xcorr_v), all(c2.ycorr_v), xp, yp, n[1],
                                     blended ? v_layers_blend : c2.v_curr_read, cw.v_int_xypart,
                                     g.gridformatcurrv_0x, g.gridformatcurrv_0y, g.gridformatcurrv_deltax,
                                     g.gridformatcurrv_deltay, g.gridformatcurrv_xcells, g.gridformatcurrv_ycells);
        if (vertical) {
          calls.interp_lineal_mr_capas(all(c2.xcorr_w), all(c2.ycorr_w), xp, yp, n[2],
                                       blended ? w_layers_blend : c2.w_curr_read, cw.w_int_xypart, g.orix_cw,
                                       g.oriy_cw, g.deltax_cw, g.deltay_cw, g.celdax_cw, g.celday_cw);
        }
        if (blended) {
          // The surface layer as the two-dimensional pass interpolates it
          // (the same blend, with the domain-box test of that interpolation).
          calls.interp_lineal_mr(all(c2.xcorr_u), all(c2.ycorr_u), xp, yp, n[0], all(f.u_blend),
                                 column(cw.u_int_xypart, 1), g.gridformatcurru_0x, g.gridformatcurru_0y,
                                 g.gridformatcurru_deltax, g.gridformatcurru_deltay, g.gridformatcurru_xcells,
                                 g.gridformatcurru_ycells);
          calls.interp_lineal_mr(all(c2.xcorr_v), all(c2.ycorr_v), xp, yp, n[1], all(f.v_blend),
                                 column(cw.v_int_xypart, 1), g.gridformatcurrv_0x, g.gridformatcurrv_0y,
                                 g.gridformatcurrv_deltax, g.gridformatcurrv_deltay, g.gridformatcurrv_xcells,
                                 g.gridformatcurrv_ycells);
        }
        break;
      case 0: {
        // Currents regridded onto the model grid have one layer: it stands
        // for every layer, and there is no vertical current.
        calls.interp_lineal(all(c2.xcorr_u), all(c2.ycorr_u), xp, yp, n[0],
                            blended ? all(f.u_blend) : column(c2.u_curr_read, 1), column(cw.u_int_xypart, 1));
        calls.interp_lineal(all(c2.xcorr_v), all(c2.ycorr_v), xp, yp, n[1],
                            blended ? all(f.v_blend) : column(c2.v_curr_read, 1), column(cw.v_int_xypart, 1));
        const int32_t np = var_run.particle_number;
        for (int32_t l = 2; l <= var_capas.numcapascorr; ++l) {
          std::copy_n(cw.u_int_xypart.ptr(1, 1), np, cw.u_int_xypart.ptr(1, l));
          std::copy_n(cw.v_int_xypart.ptr(1, 1), np, cw.v_int_xypart.ptr(1, l));
        }
        if (vertical) cw.w_int_xypart.fill(0.0);
        break;
      }
      default:
        break;
    }
  }
  if (with_velocities) {
    depth_left_spill_ = spill;
    depth_left_z_ = all(f.z_pass);
    return;
  }
  depth_left_spill_ = 0;
  currents_at_depth(spill, all(f.z_pass), all(depth_above), all(depth_below));
}

void pass_3d::velocities(engine_calls& calls, int32_t spill, int32_t step, int32_t& surface_exhausted,
                         engine_frame* stage_of) {
  // The vertical stage that currents left to the velocities: set up here,
  // written block by block just before the velocities read it.
  std::optional<depth_currents> depth;
  if (depth_left_spill_ != 0) {
    const int32_t left = depth_left_spill_;
    depth_left_spill_ = 0;
    if (left != spill) {
      currents_at_depth(left, depth_left_z_, all(depth_above), all(depth_below));
    } else {
      depth.emplace(spill, depth_left_z_, all(depth_above), all(depth_below));
      if (!depth->writes()) depth.reset();
    }
  }
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, spill);
  auto& cw = var_currwindwave;
  const double* uc = cw.uadv_corrientes.ptr(1, spill);
  const double* vc = cw.vadv_corrientes.ptr(1, spill);
  const double* wc = cw.wadv_corrientes_y_float.ptr(1, spill);
  const double* uw = cw.uadv_viento_oleaje.ptr(1, spill);
  const double* vw = cw.vadv_viento_oleaje.ptr(1, spill);
  double* u = cw.uadv.ptr(1, spill);
  double* v = cw.vadv.ptr(1, spill);
  double* w = cw.wadv.ptr(1, spill);
  // A slick does not sink: the model does not follow the sinking of an
  // emulsion denser than the water, so what floats takes the vertical
  // current but not the settling speed that such a density would give its
  // droplets (it would be pushed under within the step and lose the wind's
  // drift there, and still be shown afloat).  Depths and speeds are
  // positive downward: a settling speed is positive.
  const auto& wf_all = var_part.w_float;
  const double* wf = wf_all.allocated() && wf_all.size(1) >= np && spill >= wf_all.lbound(2) &&
                             spill <= wf_all.ubound(2)
                         ? wf_all.ptr(1, spill)
                         : nullptr;
  const double factor = var_mallas.factor;
  const bool unsink = wf != nullptr && factor > 0.0;
  // The surface is exhausted when no particle floats (seen on the way).
  std::atomic<bool> afloat{false};
  // The loop's inputs copied into the block's own locals: a store through
  // a velocity array cannot then be taken to change them, and none is read
  // again per particle.  Each block right after the current's and the
  // wind's parts of its particles are written, while they are still in
  // the thread's cache.
  auto sum_block = [=, &afloat](int64_t first, int64_t last) {
    const int32_t* const st = state;
    const double *const cur_u = uc, *const cur_v = vc, *const cur_w = wc, *const wind_u = uw, *const wind_v = vw;
    const double* const settling = wf;
    double *const out_u = u, *const out_v = v, *const out_w = w;
    const bool lift = unsink;
    const double per_unit = factor;
    bool any = false;
    for (int64_t p = first; p < last; ++p) {
      // Only surface and column particles move with the water; the wind's
      // and the waves' drift moves what floats, never the column (a
      // particle kept in the water at depth 0 included).
      const int32_t sp = st[p];
      if (sp == 1) {
        any = true;
        out_u[p] = cur_u[p] + wind_u[p];
        out_v[p] = cur_v[p] + wind_v[p];
        out_w[p] = lift && settling[p] > 0.0 ? cur_w[p] - settling[p] / per_unit : cur_w[p];
      } else if (sp == 5) {
        out_u[p] = cur_u[p];
        out_v[p] = cur_v[p];
        out_w[p] = cur_w[p];
      } else {
        out_u[p] = 0.0;
        out_v[p] = 0.0;
        out_w[p] = 0.0;
      }
    }
    if (any) afloat.store(true, std::memory_order_relaxed);
  };
  // At the first Runge-Kutta stage the pass positions are kept as the
  // step's start, block by block, before the stage moves them.
  double* keep_x = nullptr;
  double* keep_y = nullptr;
  if (stage_of != nullptr && stage_of->stage == 1) {
    keep_x = stage_of->x_rk0.data();
    keep_y = stage_of->y_rk0.data();
  }
  struct hooks {
    const depth_currents* depth;
    decltype(sum_block)* sums;
    const double* x_pass;
    const double* y_pass;
    double* keep_x;
    double* keep_y;
  } both{depth ? &*depth : nullptr,
         &sum_block,
         stage_of ? stage_of->x_pass.data() : nullptr,
         stage_of ? stage_of->y_pass.data() : nullptr,
         keep_x,
         keep_y};
  auto* before =
      depth ? +[](void* h, int64_t first, int64_t last) { static_cast<hooks*>(h)->depth->block(first, last); } : nullptr;
  auto* then = +[](void* h, int64_t first, int64_t last) {
    const auto& b = *static_cast<hooks*>(h);
    (*b.sums)(first, last);
    if (b.keep_x != nullptr) {
      std::copy(b.x_pass + first, b.x_pass + last, b.keep_x + first);
      std::copy(b.y_pass + first, b.y_pass + last, b.keep_y + first);
    }
  };
  if (stage_of == nullptr) {
    calls.vel_adv_3d_2d(spill, step, np, before, then, &both);
  } else {
    engine_frame& f = *stage_of;
    calls.vel_adv_3d_2d_rungek(spill, step, np, before, then, &both, f.stage, f.k, all(f.x_rk0), all(f.y_rk0),
                               all(f.x_pass), all(f.y_pass), all(f.u_blend), all(f.v_blend));
  }
  surface_exhausted = afloat.load() ? 0 : 1;
}

}  // namespace orvel
