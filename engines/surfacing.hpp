// Droplets that come up to the surface within a step, in the 3-D engines.
// The move records for each particle that crossed the surface the share of
// the step after its crossing (surfaced_share, -1 for none).  An engine
// that works the step in pieces lets each such particle join what floats at
// the piece boundary nearest the time it crossed: until then it counts as
// below the surface (state 5), so that it weathers afloat only for the time
// it floats, whatever the step, and meets below the surface what a droplet
// in the water meets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "transport/states.hpp"

namespace orvel {

class surfacing {
 public:
  // No particle of `spill` has come up in the step yet (before its move).
  static void forget(int32_t spill);
  // The shares that forget sets to -1, for a loop of the engine's that does
  // it along with its own work (no shares: nullptr and 0).
  static double* shares_to_forget(int32_t spill, int64_t& count);

  // Whether a particle of `spill` afloat after the move crossed the surface
  // in it.
  static bool any_came_up(int32_t spill);

  // Each particle of `spill` afloat after the move that crossed the surface
  // in it takes the boundary 0 .. pieces of the step's pieces nearest the
  // time it crossed (k / pieces of the step ends the piece k - 1); those of
  // a boundary above 0 are put back below the surface.  `weight(j)` (j from
  // 0) is the mass particle j carries: joins(k) is the share of the mass
  // come up that joins at boundary k.  When no particle has a time of its
  // own (mass come up otherwise), it all joins at the middle of the step.
  // `window` is the spill's time of the step (s).
  template <typename Weight>
  void plan(int32_t spill, int32_t pieces, double window, Weight weight);

  // The particles that join at boundary k float again; gives how many of
  // them were not afloat before.
  int32_t surface(int32_t spill, std::size_t k) const;

  double joins(std::size_t k) const { return joins_[k]; }
  std::size_t boundaries() const { return joins_.size(); }
  // The boundary at which particle j (from 0) joins, -1 for none.
  int32_t join_of(std::size_t j) const { return join_of_[j]; }

 private:
  // The boundary 0 .. pieces nearest the crossing of a particle that came
  // up with `share` (0 or more) of its move left.
  static int32_t boundary_at(double share, int32_t pieces, double window);

  // Kept from step to step: no allocation per step.
  std::vector<double> joins_;     // (boundary) share of the mass come up that joins there
  std::vector<int32_t> join_of_;  // (particle) boundary at which it joins, -1 none
  // The particles that come up, by boundary: those of boundary k are
  // by_boundary_[first_[k] .. first_[k + 1]), in index order, so that a
  // boundary's join reads its own particles only.
  std::vector<int32_t> by_boundary_;
  std::vector<int32_t> first_;
  std::vector<int32_t> up_;    // the particles come up, in index order
  std::vector<int32_t> next_;  // the sort's next place by boundary
};

template <typename Weight>
void surfacing::plan(int32_t spill, int32_t pieces, double window, Weight weight) {
  const int32_t np = var_run.particle_number;
  joins_.assign(static_cast<std::size_t>(pieces) + 1, 0.0);
  join_of_.assign(static_cast<std::size_t>(np > 0 ? np : 0), -1);
  first_.assign(static_cast<std::size_t>(pieces) + 2, 0);
  up_.clear();
  up_.reserve(static_cast<std::size_t>(np > 0 ? np : 0));
  double total = 0.0;
  const auto& sh = var_part.surfaced_share;
  // Without a time of its own no particle comes up.
  const bool timed = np > 0 && sh.allocated() && sh.size(1) >= np && spill >= sh.lbound(2) && spill <= sh.ubound(2);
  if (timed) {
    int32_t* state = var_part.indp.ptr(1, spill);
    const double* share = sh.ptr(sh.lbound(1), spill);
    for (int32_t j = 0; j < np; ++j) {
      // Afloat since the step's start, or not afloat.
      if (state[j] != indp_surf || share[j] < 0.0) continue;
      const int32_t k = boundary_at(share[j], pieces, window);
      const double w = weight(j);
      joins_[static_cast<std::size_t>(k)] += w;
      join_of_[static_cast<std::size_t>(j)] = k;
      ++first_[static_cast<std::size_t>(k) + 1];
      up_.push_back(j);
      if (k > 0) state[j] = indp_column;
      total += w;
    }
  }
  // The particles come up grouped by boundary (a counting sort, index order
  // kept within a boundary).
  for (std::size_t k = 1; k < first_.size(); ++k) first_[k] += first_[k - 1];
  by_boundary_.resize(up_.size());
  next_.assign(first_.begin(), first_.end() - 1);
  for (const int32_t j : up_) {
    const auto k = static_cast<std::size_t>(join_of_[static_cast<std::size_t>(j)]);
    by_boundary_[static_cast<std::size_t>(next_[k]++)] = j;
  }
  if (!(total > 0.0)) {
    joins_[static_cast<std::size_t>(pieces / 2)] = 1.0;
    return;
  }
  for (auto& w : joins_) w /= total;
}

}  // namespace orvel
