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

  // The particles that join at boundary k float again.
  void surface(int32_t spill, std::size_t k) const;

  double joins(std::size_t k) const { return joins_[k]; }
  std::size_t boundaries() const { return joins_.size(); }
  // The boundary at which particle j (from 0) joins, -1 for none.
  int32_t join_of(std::size_t j) const { return join_of_[j]; }

 private:
  // The crossing of particle j (from 0) as a boundary 0 .. pieces, -1 for a
  // particle that did not come up in the step.
  static int32_t boundary_of(int32_t spill, int32_t j, int32_t pieces, double window);

  // Kept from step to step: no allocation per step.
  std::vector<double> joins_;     // (boundary) share of the mass come up that joins there
  std::vector<int32_t> join_of_;  // (particle) boundary at which it joins, -1 none
};

template <typename Weight>
void surfacing::plan(int32_t spill, int32_t pieces, double window, Weight weight) {
  const int32_t np = var_run.particle_number;
  joins_.assign(static_cast<std::size_t>(pieces) + 1, 0.0);
  join_of_.assign(static_cast<std::size_t>(np > 0 ? np : 0), -1);
  double total = 0.0;
  for (int32_t j = 0; j < np; ++j) {
    const int32_t k = boundary_of(spill, j, pieces, window);
    if (k < 0) continue;
    const double w = weight(j);
    joins_[static_cast<std::size_t>(k)] += w;
    join_of_[static_cast<std::size_t>(j)] = k;
    if (k > 0) var_part.indp(j + 1, spill) = indp_column;
    total += w;
  }
  if (!(total > 0.0)) {
    joins_[static_cast<std::size_t>(pieces / 2)] = 1.0;
    return;
  }
  for (auto& w : joins_) w /= total;
}

}  // namespace orvel
