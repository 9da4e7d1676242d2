#include "transport/velocities.hpp"

#include <cmath>
#include <cstdint>
#include <vector>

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

// The surface drift of one spill's particles (vel_adv_2d), set up once and
// then written block by block.
class drift_pass {
 public:
  explicit drift_pass(int32_t spill) : spill_(spill) {
    reset_domain_box();
    auto& w = var_currwindwave;
    const auto& c = var_cfg;
    np_ = var_run.particle_number;
    const double factor = var_mallas.factor;
    k_ = drift_constants{c.dragcoeff_a(spill), c.dragcoeff_b(spill), c.wavescoeff(spill), c.currentcoeff(spill),
                         cos_latmean() * factor, factor, var_run.sim__2d_3d == 1};
    if (np_ < 1) return;
    // The spill's columns, and the arrays at the particles, over particles
    // 1 and np (index checks of the checked builds once per call).
    z_ = spill_column(var_part.z_part, spill, np_);
    uadv_ = spill_column(w.uadv, spill, np_);
    vadv_ = spill_column(w.vadv, spill, np_);
    // The wind-and-waves part of the drift, apart from the current's, is
    // read by the three-dimensional pass only: a 2-D pass does not write it.
    parts_ = !k_.two_d;
    uvo_ = parts_ ? spill_column(w.uadv_viento_oleaje, spill, np_) : nullptr;
    vvo_ = parts_ ? spill_column(w.vadv_viento_oleaje, spill, np_) : nullptr;
    for (const int32_t p : {1, np_}) {
      (void)w.wintx(p), (void)w.winty(p), (void)w.tint(p, 1), (void)w.hintx(p, 1), (void)w.hinty(p, 1);
      if (k_.two_d) (void)w.u_curr_int(p), (void)w.v_curr_int(p);
    }
    // Forcing from a uniform series is one value for every particle.
    const bool wind_series = c.windtype__file_constant == 2;
    const bool waves_series = c.wavestype__file_constant == 2;
    const bool current_series = c.currenttype__file_constant == 2;
    wx_ = forcing_at(w.wintx, wind_series);
    wy_ = forcing_at(w.winty, wind_series);
    t_ = forcing_at(w.tint, waves_series);
    hx_ = forcing_at(w.hintx, waves_series);
    hy_ = forcing_at(w.hinty, waves_series);
    if (k_.two_d) {
      uc_ = forcing_at(w.u_curr_int, current_series);
      vc_ = forcing_at(w.v_curr_int, current_series);
    }
    wind_uniform_ = wx_.uniform() && wy_.uniform();
    all_uniform_ = wind_uniform_ && t_.uniform() && hx_.uniform() && hy_.uniform() && uc_.uniform() && vc_.uniform();
    if (all_uniform_) {
      const double speed = std::sqrt(wx_.one * wx_.one + wy_.one * wy_.one);
      one_ = surface_drift(k_, wx_.one, wy_.one, speed, t_.one, hx_.one, hy_.one, uc_.one, vc_.one);
    }
  }
  int64_t particles() const { return np_; }
  // Whether the particles' wind speeds are added one by one in particle
  // order (a wind that is not one value for all).
  bool summed_by_particle() const { return !wind_uniform_; }
  // The drift of particles first .. last - 1; with summed_by_particle, each
  // one's wind speed into speed[j].
  void block(int64_t first, int64_t last, double* speed) const {
    const double* const z = z_;
    double* const uadv = uadv_;
    double* const vadv = vadv_;
    double* const uvo = uvo_;
    double* const vvo = vvo_;
    if (all_uniform_) {
      const drift d = one_;
      if (!parts_) {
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
      return;
    }
    for (int64_t j = first; j < last; ++j) {
      const double x = wx_[j], y = wy_[j];
      const double s = std::sqrt(x * x + y * y);
      if (z[j] != 0.0) {
        if (parts_) {
          uvo[j] = 0.0;
          vvo[j] = 0.0;
        }
      } else {
        const drift d = surface_drift(k_, x, y, s, t_[j], hx_[j], hy_[j], uc_[j], vc_[j]);
        uadv[j] = d.u;
        vadv[j] = d.v;
        if (parts_) {
          uvo[j] = d.u;
          vvo[j] = d.v;
        }
      }
      if (speed) speed[j] = s;
    }
  }
  // The mean wind speed of one wind for every particle: the sum in particle
  // order of np equal speeds.
  double uniform_wind_sum() const { return repeated_sum(std::sqrt(wx_.one * wx_.one + wy_.one * wy_.one), np_); }
  void finish(double wind_sum) const { var_currwindwave.uwind(spill_) = wind_sum / np_; }

 private:
  int32_t spill_;
  int32_t np_ = 0;
  drift_constants k_{};
  const double* z_ = nullptr;
  double* uadv_ = nullptr;
  double* vadv_ = nullptr;
  double* uvo_ = nullptr;
  double* vvo_ = nullptr;
  bool parts_ = false;
  at_particles wx_{}, wy_{}, t_{}, hx_{}, hy_{};
  at_particles uc_{nullptr, 0, 0.0}, vc_{nullptr, 0, 0.0};
  bool wind_uniform_ = false;
  bool all_uniform_ = false;
  drift one_{};
};

// The wind speeds of a drift pass waiting for their sum in particle order,
// a buffer of the calling thread kept from call to call.
double* wind_speeds(int64_t n) {
  static thread_local std::vector<double> speeds;
  if (static_cast<int64_t>(speeds.size()) < n) speeds.resize(static_cast<std::size_t>(n));
  return speeds.data();
}

// f(first, last, speed) for every block of the drift pass's particles on the
// threads, and the pass's mean wind: each particle's wind speed, written by
// f into speed[j], is added in particle order as the blocks finish (speed is
// null for one wind for all).
template <typename F>
void drift_blocks(const drift_pass& drift, F&& f) {
  const int64_t np = drift.particles();
  if (!drift.summed_by_particle()) {
    parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) { f(first, last, nullptr); });
    drift.finish(drift.uniform_wind_sum());
    return;
  }
  double* speed = wind_speeds(np);
  double sum = 0.0;
  parallel_blocks_ordered(
      np, [&](int64_t, int64_t first, int64_t last) { f(first, last, speed); },
      [&](int64_t, int64_t first, int64_t last) {
        for (int64_t j = first; j < last; ++j) sum += speed[j];
      });
  drift.finish(sum);
}

}  // namespace

void vel_adv_2d(int32_t spill, int32_t /*step*/) {
  const drift_pass drift(spill);
  if (drift.particles() < 1) return;
  drift_blocks(drift, [&](int64_t first, int64_t last, double* speed) { drift.block(first, last, speed); });
}

void vel_adv_2d_together(std::span<const int32_t> spills, int32_t step) {
  parallel_units(static_cast<int64_t>(spills.size()), var_run.particle_number,
                 [&](int64_t i) { vel_adv_2d(spills[static_cast<std::size_t>(i)], step); });
}

namespace {

// The current's part of the velocity and the vertical velocity of one
// spill's particles (vel_adv_3d), set up once and then written block by
// block.
class current_pass {
 public:
  explicit current_pass(int32_t spill) {
    reset_domain_box();
    auto& w = var_currwindwave;
    auto& p = var_part;
    const auto& c = var_cfg;
    np_ = var_run.particle_number;
    factor_ = var_mallas.factor;
    mx_ = cos_latmean() * factor_;
    current_ = c.currentcoeff(spill);
    blowout_ = var_run.blowout__y_n == 1;
    // The droplets' buoyancy (none for a blowout, whose droplets take their
    // speeds from its droplet file).
    if (!blowout_) b_ = spill_buoyancy(spill, var4.dens(spill));
    if (np_ < 1) return;
    diam_ = blowout_ ? nullptr : spill_column(p.diam_part, spill, np_);
    w_float_ = spill_column(p.w_float, spill, np_);
    uc_ = spill_column(w.uadv_corrientes, spill, np_);
    vc_ = spill_column(w.vadv_corrientes, spill, np_);
    wc_ = spill_column(w.wadv_corrientes_y_float, spill, np_);
    for (auto* a : {&w.u_curr_int, &w.v_curr_int, &w.w_curr_int}) materialise_uniform(*a);
    (void)w.u_curr_int(np_), (void)w.v_curr_int(np_), (void)w.w_curr_int(np_);
    u_ = w.u_curr_int.data();
    v_ = w.v_curr_int.data();
    w_ = w.w_curr_int.data();
  }
  int64_t particles() const { return np_; }
  void block(int64_t first, int64_t last) const {
    // The speed law takes a few steps of iteration: neighbouring particles
    // mostly share a diameter (the size classes are dealt out along the
    // index), so the last diameter's speed is kept, and the particles of a
    // spill share few diameters (the droplets of a class shrink alike), so
    // each thread remembers the speeds of the diameters it has seen for
    // these droplets.  Each is the law's own value, the same whatever the
    // blocks.
    if (!blowout_) {
      struct remembered {
        droplet_buoyancy b;
        bool set = false;
        value_memo<double> speeds;
      };
      thread_local remembered memo;
      const droplet_buoyancy& b = b_;
      if (!memo.set || memo.b.gp != b.gp || memo.b.g_abs != b.g_abs || memo.b.sign != b.sign || memo.b.ar != b.ar) {
        memo.speeds.clear();
        memo.b = b;
        memo.set = true;
      }
      const auto speed = [&b](double d) { return droplet_velocity(b, d); };
      const double* const diam = diam_;
      double* const w_float = w_float_;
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
    const double* __restrict uj = u_;
    const double* __restrict vj = v_;
    const double* __restrict wj = w_;
    const double* __restrict fj = w_float_;
    double* __restrict ucj = uc_;
    double* __restrict vcj = vc_;
    double* __restrict wcj = wc_;
    const double current = current_, mx = mx_, factor = factor_;
    for (int64_t j = first; j < last; ++j) {
      ucj[j] = uj[j] * current / mx;
      vcj[j] = vj[j] * current / factor;
      wcj[j] = (wj[j] + fj[j]) / factor;
    }
  }

 private:
  int32_t np_ = 0;
  double factor_ = 0.0, mx_ = 0.0, current_ = 0.0;
  bool blowout_ = false;
  droplet_buoyancy b_{};
  const double* diam_ = nullptr;
  double* w_float_ = nullptr;
  double* uc_ = nullptr;
  double* vc_ = nullptr;
  double* wc_ = nullptr;
  const double* u_ = nullptr;
  const double* v_ = nullptr;
  const double* w_ = nullptr;
};

}  // namespace

void vel_adv_3d(int32_t spill, int32_t /*step*/) {
  const current_pass currents(spill);
  if (currents.particles() < 1) return;
  parallel_blocks(currents.particles(), [&](int64_t, int64_t first, int64_t last) { currents.block(first, last); });
}

void vel_adv_3d_2d(int32_t spill, int32_t /*step*/, void (*before)(void*, int64_t, int64_t),
                   void (*then)(void*, int64_t, int64_t), void* context, const rk_stage_blocks* stage) {
  // The set-up of both in the order of the two calls; neither pass reads
  // what the other writes.
  const current_pass currents(spill);
  const drift_pass drift(spill);
  if (currents.particles() < 1) return;
  drift_blocks(drift, [&](int64_t first, int64_t last, double* speed) {
    if (before != nullptr) before(context, first, last);
    currents.block(first, last);
    drift.block(first, last, speed);
    then(context, first, last);
    if (stage != nullptr) stage->block(first, last);
  });
}

}  // namespace orvel
