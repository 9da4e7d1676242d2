/*
 * Handles the per-particle surfacing shares of a spill's step. forget clears them to -1 before the
 * move, and any_came_up tests for a particle that is afloat and has a share. boundary_at maps a
 * share to the nearest piece boundary for plan, and surface lifts back to the surface the
 * particles that plan sorted under one boundary.
 */
#include "engines/surfacing.hpp"

#include <algorithm>
#include <cmath>

#include "common/parallel.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "transport/states.hpp"

namespace orvel {

double* surfacing::shares_to_forget(int32_t spill, int64_t& count) {
  auto& surfaced = var_part.surfaced_share;
  count = 0;
  if (!surfaced.allocated() || spill < surfaced.lbound(2) || spill > surfaced.ubound(2)) return nullptr;
  // Only the rows that both the particles use and the array holds are reset.
  count = std::min<int64_t>(var_run.particle_number, surfaced.size(1));
  return surfaced.ptr(surfaced.lbound(1), spill);
}

void surfacing::forget(int32_t spill) {
  int64_t n = 0;
  double* share = shares_to_forget(spill, n);
  if (share == nullptr) return;
  parallel_blocks(n, [share](int64_t, int64_t first, int64_t last) { std::fill(share + first, share + last, -1.0); });
}

bool surfacing::any_came_up(int32_t spill) {
  const auto& sh = var_part.surfaced_share;
  const int32_t np = var_run.particle_number;
  if (!sh.allocated() || sh.size(1) < np || spill < sh.lbound(2) || spill > sh.ubound(2)) return false;
  const int32_t* state = var_part.indp.ptr(1, spill);
  const double* share = sh.ptr(1, spill);
  return !parallel_all(np, [state, share](int64_t j) { return !(state[j] == indp_surf && share[j] >= 0.0); });
}

int32_t surfacing::boundary_at(double share, int32_t pieces, double window) {
  // The share is of the particle's move, which lasts the window (a spill
  // that started within the step moves for its time since the start only).
  const double afloat = std::min(share, 1.0) * window;
  // Example: a share of 0.25 of a 60 s window over 6 pieces floats 15 s, so at = 45 / 60 * 6 =
  // 4.5, rounded to boundary 5; a share of 1 or more gives 0.
  const double at = (window - afloat) / window * static_cast<double>(pieces);
  return static_cast<int32_t>(std::clamp(std::lround(at), 0L, static_cast<long>(pieces)));
}

int32_t surfacing::surface(int32_t spill, std::size_t k) const {
  if (k + 1 >= first_.size()) return 0;
  int32_t* state = var_part.indp.ptr(1, spill);
  int32_t risen = 0;
  for (int32_t i = first_[k]; i < first_[k + 1]; ++i) {
    int32_t& st = state[by_boundary_[static_cast<std::size_t>(i)]];
    // Particles of boundary 0 were left afloat by plan, so they add nothing to the count.
    risen += st != indp_surf ? 1 : 0;
    st = indp_surf;
  }
  return risen;
}

}  // namespace orvel
