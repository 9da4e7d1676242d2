// The particles of a 3-D chemical spill below the surface (in the water
// column or on the floor) while a step's weathering runs: the dissolution,
// the volatilisation's look at the water and the degradation of each of the
// step's pieces work on them alone, and a slick of many particles worked in
// tens of pieces would otherwise be read through in each of those passes.
// The list is taken as the weathering begins and kept in particle order;
// the waves add the particles they take down.  Within the weathering no
// other particle comes below the surface (those that come up join the
// slick; what leaves the slick for the water does so as the weathering
// ends), and one that leaves it (droplets joining the slick) stays on the
// list, which the passes read through the particle's state: a pass over it
// does what a pass over every particle does.
//
// The particles ashore decay with the step's degradation and nothing else:
// they decay once, over all of the step's degradation seconds, as the
// weathering ends (below_scope::settle).
#pragma once

#include <cstdint>

#include "common/parallel.hpp"

namespace orvel {

// The list of a spill (indices from 0, rising); `at` null while none is
// taken: the passes then run over every particle.
struct below_list {
  const int32_t* at = nullptr;
  int64_t n = 0;
};

below_list below_particles(int32_t spill);

// Particle j (from 0) of `spill` went below the surface (while a list is
// taken; else nothing).
void note_gone_below(int32_t spill, int32_t j);

// Whether a list of `spill` is taken: the particles ashore then wait for
// the weathering's end to decay, over the seconds booked here.
bool book_degradation_seconds(int32_t spill, double seconds);

// Takes the list of `spill` for the weathering that follows; forgets it
// when it ends.  The storage of each spill's list is kept from step to step.
class below_scope {
 public:
  explicit below_scope(int32_t spill);
  ~below_scope();
  below_scope(const below_scope&) = delete;
  below_scope& operator=(const below_scope&) = delete;
  // The particles ashore decay over the degradation seconds booked since
  // the list was taken.
  void settle();

 private:
  int32_t spill_;
};

// f(first, last, at) for each block of the particles below the surface of
// `spill` (all of its np particles when no list is taken), on the threads of
// the pool: the block's particles are at(k) for k from first to last.
template <typename F>
void for_below_blocks(int32_t spill, int64_t np, F&& f) {
  const below_list below = below_particles(spill);
  if (below.at == nullptr) {
    parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) { f(first, last, [](int64_t k) { return k; }); });
    return;
  }
  const int32_t* at = below.at;
  parallel_blocks(below.n, [&](int64_t, int64_t first, int64_t last) {
    f(first, last, [at](int64_t k) { return static_cast<int64_t>(at[k]); });
  });
}

// in_item_order_sparse over the particles below the surface: the same
// terms, added in the same order.  `grain`: the cut of the loop over the
// list (heavy_items where each term works through a droplet's law).
template <typename T, typename Term, typename Nothing, typename Add>
void below_in_item_order_sparse(int32_t spill, int64_t np, Term&& term, Nothing&& nothing, Add&& add,
                                const loop_grain& grain = {}) {
  const below_list below = below_particles(spill);
  if (below.at == nullptr) {
    in_item_order_sparse<T>(np, term, nothing, add);
    return;
  }
  const int32_t* at = below.at;
  in_item_order_sparse<T>(
      below.n, [&](int64_t k) { return term(static_cast<int64_t>(at[k])); }, nothing,
      [&](int64_t k, const T& t) { add(static_cast<int64_t>(at[k]), t); }, grain);
}

}  // namespace orvel
