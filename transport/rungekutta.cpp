#include "transport/rungekutta.hpp"

#include <algorithm>
#include <cstdint>

#include "common/farray.hpp"
#include "common/parallel.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_rk.hpp"
#include "control/state/var_run.hpp"
#include "transport/position.hpp"
#include "transport/together.hpp"

namespace orvel {

namespace {

// The time of the next stage as a fraction of the record interval: the
// middle of the part of the step the spill moves in after stages 1 and 2
// (of the whole step, or of the `moved` seconds at its end for a spill that
// started within it), the step's end after stage 3.
float stage_time(int32_t stage, int32_t k, double moved) {
  const float dt = var_run.deltat;
  const float interval = var_cfg.deltat_currents;
  if (stage == 3) return (static_cast<float>(k) * dt + dt) / interval;
  if (moved < static_cast<double>(dt)) {
    const double step_end = static_cast<double>(static_cast<float>(k) * dt) + static_cast<double>(dt);
    const double at = step_end - 0.5 * moved;
    return static_cast<float>(std::min(at / static_cast<double>(interval), 1.0));
  }
  return (static_cast<float>(2 * k) * dt + dt) / (interval + interval);
}

}  // namespace

rk_stage_blocks::rk_stage_blocks(int32_t spill, int32_t stage, int32_t np, const double* x0, const double* y0,
                                 double* xs, double* ys)
    : x0_(x0), y0_(y0), xs_(xs), ys_(ys), stage_(stage) {
  if (np < 1 || stage < 1 || stage > 4) {
    stage_ = 0;
    return;
  }
  auto& rk = var_rk;
  auto& w = var_currwindwave;
  // A spill that started within the step moves for the time since its
  // start only.
  ddt_ = spill_step_seconds(spill);
  ua_ = &w.uadv(1, spill);
  va_ = &w.vadv(1, spill);
  farray<double, 2>* keep_x[] = {&rk.fx1, &rk.fx2, &rk.fx3, &rk.fx4};
  farray<double, 2>* keep_y[] = {&rk.fy1, &rk.fy2, &rk.fy3, &rk.fy4};
  (void)w.uadv(np, spill), (void)w.vadv(np, spill);
  (void)(*keep_x[stage - 1])(np, spill), (void)(*keep_y[stage - 1])(np, spill);
  kx_ = keep_x[stage - 1]->ptr(1, spill);
  ky_ = keep_y[stage - 1]->ptr(1, spill);
}

void rk_stage_blocks::block(int64_t first, int64_t last) const {
  if (stage_ == 0) return;
  const double* const ua = ua_;
  const double* const va = va_;
  double* const kx = kx_;
  double* const ky = ky_;
  const double ddt = ddt_;
  if (stage_ == 4) {
    for (int64_t j = first; j < last; ++j) {
      kx[j] = ua[j] * ddt;
      ky[j] = va[j] * ddt;
    }
    return;
  }
  // x0 + 0.5 * f at stages 1 and 2, x0 + f at stage 3 (1.0 * f = f).
  const double h = stage_ <= 2 ? 0.5 : 1.0;
  const double* const x0 = x0_;
  const double* const y0 = y0_;
  double* const xs = xs_;
  double* const ys = ys_;
  for (int64_t j = first; j < last; ++j) {
    const double dx = ua[j] * ddt;
    const double dy = va[j] * ddt;
    kx[j] = dx;
    ky[j] = dy;
    xs[j] = x0[j] + h * dx;
    ys[j] = y0[j] + h * dy;
  }
}

namespace {

// The stage arithmetic of the spill's np particles: the stage's
// displacements, kept in the stage's own arrays (only the spill's own column
// changes, the other spills' columns are rewritten by their own stages
// before use), and the next stage's positions.
void stage_of(int32_t spill, int32_t stage, int32_t np, const double* x0, const double* y0, double* xs, double* ys) {
  const rk_stage_blocks arithmetic(spill, stage, np, x0, y0, xs, ys);
  parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) { arithmetic.block(first, last); });
}

}  // namespace

void rungek_blend(int32_t spill, int32_t stage, int32_t k, double* u, double* v, current_blend blend) {
  // The blend of the next stage's time: the stage arithmetic does not read
  // the node fields (nor a series's currents at the particles).
  if (stage == 1 || stage == 2 || stage == 3) {
    var_rk.k_vtmed = stage_time(stage, k, spill_step_seconds(spill));
    if (blend) blend(var_rk.k_vtmed, u, v);
  }
}

void rungek(int32_t spill, int32_t stage, int32_t k, const double* x0, const double* y0,
            double* xs, double* ys, double* u, double* v, current_blend blend) {
  const int32_t np = var_run.particle_number;
  rungek_blend(spill, stage, k, u, v, blend);
  if (np < 1 || stage < 1 || stage > 4) return;
  stage_of(spill, stage, np, x0, y0, xs, ys);
}

void rungek_together(std::span<const int32_t> spills, int32_t stage, int32_t k, const double* x0, const double* y0,
                     double* xs, double* ys, current_blend blend) {
  const int32_t np = var_run.particle_number;
  if (stage == 1 || stage == 2 || stage == 3) {
    // Spills move together only where none started within the step.
    var_rk.k_vtmed = stage_time(stage, k, static_cast<double>(var_run.deltat));
    if (blend) blend(var_rk.k_vtmed, nullptr, nullptr);
  }
  if (np < 1 || stage < 1 || stage > 4) return;
  parallel_units(static_cast<int64_t>(spills.size()), np, [&](int64_t i) {
    const int32_t s = spills[static_cast<std::size_t>(i)];
    const int64_t from = int64_t{s - 1} * np;
    stage_of(s, stage, np, x0 + from, y0 + from, xs + from, ys + from);
  });
}

}  // namespace orvel
