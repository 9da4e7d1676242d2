#include "engines/surfacing.hpp"

#include <algorithm>
#include <cmath>

#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "transport/states.hpp"

namespace orvel {

void surfacing::forget(int32_t spill) {
  auto& surfaced = var_part.surfaced_share;
  if (!surfaced.allocated() || spill < surfaced.lbound(2) || spill > surfaced.ubound(2)) return;
  std::fill_n(surfaced.ptr(surfaced.lbound(1), spill), std::min(var_run.particle_number, surfaced.size(1)), -1.0);
}

bool surfacing::any_came_up(int32_t spill) {
  const auto& sh = var_part.surfaced_share;
  const int32_t np = var_run.particle_number;
  if (!sh.allocated() || sh.size(1) < np || spill < sh.lbound(2) || spill > sh.ubound(2)) return false;
  const int32_t* state = var_part.indp.ptr(1, spill);
  const double* share = sh.ptr(1, spill);
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] == indp_surf && share[j] >= 0.0) return true;
  }
  return false;
}

int32_t surfacing::boundary_of(int32_t spill, int32_t j, int32_t pieces, double window) {
  const auto& sh = var_part.surfaced_share;
  const int32_t np = var_run.particle_number;
  const bool timed = sh.allocated() && sh.size(1) >= np && spill >= sh.lbound(2) && spill <= sh.ubound(2);
  // Afloat since the step's start, or not afloat.
  if (var_part.indp(j + 1, spill) != indp_surf || !timed || sh(j + 1, spill) < 0.0) return -1;
  // The share is of the particle's move, which lasts the window (a spill
  // that started within the step moves for its time since the start only).
  const double afloat = std::min(sh(j + 1, spill), 1.0) * window;
  const double at = (window - afloat) / window * static_cast<double>(pieces);
  return static_cast<int32_t>(std::clamp(std::lround(at), 0L, static_cast<long>(pieces)));
}

void surfacing::surface(int32_t spill, std::size_t k) const {
  const int32_t np = var_run.particle_number;
  int32_t* state = var_part.indp.ptr(1, spill);
  const auto kk = static_cast<int32_t>(k);
  for (int32_t j = 0; j < np; ++j) {
    if (join_of_[static_cast<std::size_t>(j)] == kk) state[j] = indp_surf;
  }
}

}  // namespace orvel
