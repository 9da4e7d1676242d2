#include "transport/velocities.hpp"

#include <cmath>
#include <cstdint>

#include "common/parallel.hpp"
#include "common/value_memo.hpp"
#include "common/repeated_sum.hpp"
#include "control/run_rules.hpp"
#include "control/state/var4.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_mallasforz.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "control/state/var_spill.hpp"
#include "forcing/series.hpp"
#include "transport/droplet_speed.hpp"
#include "transport/grid_cell.hpp"
#include "transport/together.hpp"

namespace orvel {

namespace {

// Column `spill` of a (particle, spill) array over np particles.
template <typename T>
T* spill_column(farray<T, 2>& a, int32_t spill, int32_t np) {
  (void)a(np, spill);
  return a.ptr(1, spill);
}

// A forcing value at the particles: an array read particle by particle, or
// one value for all (`one`, stride 0).
struct at_particles {
  const double* p;
  int64_t stride;
  double one;
  bool uniform() const { return stride == 0; }
  double operator[](int64_t j) const { return stride != 0 ? p[j] : one; }
};

template <typename A>
at_particles forcing_at(const A& a, bool series) {
  double v = 0.0;
  if (series && uniform_value(a, v)) return {nullptr, 0, v};
  return {a.data(), 1, 0.0};
}

// Surface drift of one particle from its forcing.
struct drift_constants {
  double a, b, waves, current, mx, factor;
  bool two_d;
};

struct drift {
  double u, v;
};

inline drift surface_drift(const drift_constants& k, double wx, double wy, double speed, double t, double hx,
                           double hy, double uc, double vc) {
  const double f = k.a + k.b * speed;
  // Stokes drift of the waves; a period of 0 (no waves at the particle)
  // gives none.
  const double period = t * static_cast<double>(12.48f);
  double east = 0.0, north = 0.0;
  if (period != 0.0) {
    east = hx * static_cast<double>(9.81f) / period * k.waves;
    north = hy * static_cast<double>(9.81f) / period * k.waves;
  }
  double u, v;
  if (k.two_d) {
    u = east + (wx * f + uc * k.current);
    v = north + (wy * f + vc * k.current);
  } else {
    u = wx * f + east;
    v = wy * f + north;
  }
  return {u / k.mx, v / k.factor};
}

}  // namespace

void vel_adv_2d(int32_t spill, int32_t /*step*/) {
  reset_domain_box();
  auto& w = var_currwindwave;
  const auto& c = var_cfg;
  const int32_t np = var_run.particle_number;
  const double factor = var_mallas.factor;
  const drift_constants k{c.dragcoeff_a(spill), c.dragcoeff_b(spill), c.wavescoeff(spill), c.currentcoeff(spill),
                          cos_latmean() * factor, factor, var_run.sim__2d_3d == 1};
  if (np < 1) return;
  // The spill's columns, and the arrays at the particles, over particles 1
  // and np (index checks of the checked builds once per call).
  const double* z = spill_column(var_part.z_part, spill, np);
  double* uadv = spill_column(w.uadv, spill, np);
  double* vadv = spill_column(w.vadv, spill, np);
  // The wind-and-waves part of the drift, apart from the current's, is read
  // by the three-dimensional pass only: a 2-D pass does not write it.
  const bool parts = !k.two_d;
  double* uvo = parts ? spill_column(w.uadv_viento_oleaje, spill, np) : nullptr;
  double* vvo = parts ? spill_column(w.vadv_viento_oleaje, spill, np) : nullptr;
  for (const int32_t p : {1, np}) {
    (void)w.wintx(p), (void)w.winty(p), (void)w.tint(p, 1), (void)w.hintx(p, 1), (void)w.hinty(p, 1);
    if (k.two_d) (void)w.u_curr_int(p), (void)w.v_curr_int(p);
  }
  // Forcing from a uniform series is one value for every particle.
  const bool wind_series = c.windtype__file_constant == 2;
  const bool waves_series = c.wavestype__file_constant == 2;
  const bool current_series = c.currenttype__file_constant == 2;
  const at_particles wx = forcing_at(w.wintx, wind_series), wy = forcing_at(w.winty, wind_series);
  const at_particles t = forcing_at(w.tint, waves_series), hx = forcing_at(w.hintx, waves_series),
                     hy = forcing_at(w.hinty, waves_series);
  at_particles uc{nullptr, 0, 0.0}, vc{nullptr, 0, 0.0};
  if (k.two_d) {
    uc = forcing_at(w.u_curr_int, current_series);
    vc = forcing_at(w.v_curr_int, current_series);
  }
  const bool wind_uniform = wx.uniform() && wy.uniform();
  const bool all_uniform = wind_uniform && t.uniform() && hx.uniform() && hy.uniform() && uc.uniform() && vc.uniform();
  // The mean wind speed: the sum runs in particle order.
  double wind_sum = 0.0;
  if (all_uniform) {
    wind_sum = repeated_sum(std::sqrt(wx.one * wx.one + wy.one * wy.one), np);
    const double speed = std::sqrt(wx.one * wx.one + wy.one * wy.one);
    const drift d = surface_drift(k, wx.one, wy.one, speed, t.one, hx.one, hy.one, uc.one, vc.one);
    parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
      if (!parts) {
        for (int64_t j = first; j < last; ++j) {
          if (z[j] != 0.0) continue;
          uadv[j] = d.u;
          vadv[j] = d.v;
        }
        return;
      }
      for (int64_t j = first; j < last; ++j) {
        if (z[j] != 0.0) {
          uvo[j] = 0.0;
          vvo[j] = 0.0;
          continue;
        }
        uadv[j] = uvo[j] = d.u;
        vadv[j] = vvo[j] = d.v;
      }
    });
  } else {
    // Each particle's wind speed, found on the threads with its drift, is
    // added in particle order.
    auto speed_and_drift = [&](int64_t j) {
      const double x = wx[j], y = wy[j];
      const double speed = std::sqrt(x * x + y * y);
      if (z[j] != 0.0) {
        if (parts) {
          uvo[j] = 0.0;
          vvo[j] = 0.0;
        }
      } else {
        const drift d = surface_drift(k, x, y, speed, t[j], hx[j], hy[j], uc[j], vc[j]);
        uadv[j] = d.u;
        vadv[j] = d.v;
        if (parts) {
          uvo[j] = d.u;
          vvo[j] = d.v;
        }
      }
      return speed;
    };
    if (wind_uniform) {
      wind_sum = repeated_sum(std::sqrt(wx.one * wx.one + wy.one * wy.one), np);
      parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
        for (int64_t j = first; j < last; ++j) speed_and_drift(j);
      });
    } else {
      in_item_order<double>(np, speed_and_drift, [&](int64_t, double speed) { wind_sum += speed; });
    }
  }
  w.uwind(spill) = wind_sum / np;
}

void vel_adv_2d_together(std::span<const int32_t> spills, int32_t step) {
  parallel_units(static_cast<int64_t>(spills.size()), var_run.particle_number,
                 [&](int64_t i) { vel_adv_2d(spills[static_cast<std::size_t>(i)], step); });
}

void vel_adv_3d(int32_t spill, int32_t /*step*/) {
  reset_domain_box();
  auto& w = var_currwindwave;
  auto& p = var_part;
  const auto& c = var_cfg;
  const int32_t np = var_run.particle_number;
  const double factor = var_mallas.factor;
  const double mx = cos_latmean() * factor;
  const double current = c.currentcoeff(spill);
  const bool blowout = var_run.blowout__y_n == 1;

  // The droplets' buoyancy (none for a blowout, whose droplets take their
  // speeds from its droplet file).
  droplet_buoyancy b;
  if (!blowout) b = spill_buoyancy(spill, var4.dens(spill));
  if (np < 1) return;
  const double* diam = blowout ? nullptr : spill_column(p.diam_part, spill, np);
  double* w_float = spill_column(p.w_float, spill, np);
  double* uc = spill_column(w.uadv_corrientes, spill, np);
  double* vc = spill_column(w.vadv_corrientes, spill, np);
  double* wc = spill_column(w.wadv_corrientes_y_float, spill, np);
  for (auto* a : {&w.u_curr_int, &w.v_curr_int, &w.w_curr_int}) materialise_uniform(*a);
  (void)w.u_curr_int(np), (void)w.v_curr_int(np), (void)w.w_curr_int(np);
  const double* u = w.u_curr_int.data();
  const double* v = w.v_curr_int.data();
  const double* wz = w.w_curr_int.data();
  parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
    // The speed law takes a few steps of iteration: neighbouring particles
    // mostly share a diameter (the size classes are dealt out along the
    // index), so the last diameter's speed is kept, and the particles of a
    // spill share few diameters (the droplets of a class shrink alike), so
    // each thread remembers the speeds of the diameters it has seen for
    // these droplets.  Each is the law's own value, the same whatever the
    // blocks.
    if (!blowout) {
      struct remembered {
        droplet_buoyancy b;
        bool set = false;
        value_memo<double> speeds;
      };
      thread_local remembered memo;
      if (!memo.set || memo.b.gp != b.gp || memo.b.g_abs != b.g_abs || memo.b.sign != b.sign || memo.b.ar != b.ar) {
        memo.speeds.clear();
        memo.b = b;
        memo.set = true;
      }
      const auto speed = [&b](double d) { return droplet_velocity(b, d); };
      double last_d = -1.0, last_w = 0.0;
      for (int64_t j = first; j < last; ++j) {
        if (diam[j] != last_d) {
          last_d = diam[j];
          last_w = memo.speeds.get(last_d, speed);
        }
        w_float[j] = last_w;
      }
    }
    // The arrays are apart: the loop runs over several particles at once.
    const double* __restrict uj = u;
    const double* __restrict vj = v;
    const double* __restrict wj = wz;
    const double* __restrict fj = w_float;
    double* __restrict ucj = uc;
    double* __restrict vcj = vc;
    double* __restrict wcj = wc;
    for (int64_t j = first; j < last; ++j) {
      ucj[j] = uj[j] * current / mx;
      vcj[j] = vj[j] * current / factor;
      wcj[j] = (wj[j] + fj[j]) / factor;
    }
  });
}

}  // namespace orvel
