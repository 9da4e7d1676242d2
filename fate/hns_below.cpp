/*
 * Keeps, per spill, an ascending list of the particle indices that lie in the water column or on
 * the floor. A below_scope builds the list when it is constructed and releases it when it is
 * destroyed. While the scope lives, below_particles hands the list to the weathering passes,
 * note_gone_below adds particles the waves take down, and book_degradation_seconds adds up
 * seconds. settle then applies all the booked seconds at once to the beached particles. Outside a
 * scope, callers get an empty list and nothing is booked.
 */
#include "fate/hns_below.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/indexed_store.hpp"
#include "control/state/var4.hpp"
#include "control/state/var_hns_extra.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "control/state/var_spill.hpp"
#include "fate/hns_particle_mass.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// `taken` marks a live scope for the spill, and `degradation_s` sums the seconds booked during
// that scope.
struct spill_below {
  std::vector<int32_t> at;
  std::vector<int64_t> block_start;  // where each block's particles go in `at`
  bool taken = false;
  double degradation_s = 0.0;
};

// One entry a spill: the chains of several spills may run at once, each on
// its own entry.
indexed_store<spill_below> entries;

spill_below& entry_of(int32_t spill) { return entries.at(spill); }

}  // namespace

below_list below_particles(int32_t spill) {
  const spill_below& e = entry_of(spill);
  if (!e.taken) return {};
  return below_list{e.at.data(), static_cast<int64_t>(e.at.size())};
}

void note_gone_below(int32_t spill, int32_t j) {
  spill_below& e = entry_of(spill);
  if (!e.taken) return;
  const auto where = std::lower_bound(e.at.begin(), e.at.end(), j);
  // lower_bound keeps `at` ascending, and an index already on the list is not added twice: with
  // {2,7} and j=5 the list becomes {2,5,7}.
  if (where == e.at.end() || *where != j) e.at.insert(where, j);
}

bool book_degradation_seconds(int32_t spill, double seconds) {
  spill_below& e = entry_of(spill);
  if (!e.taken) return false;
  e.degradation_s += seconds;
  return true;
}

below_scope::below_scope(int32_t spill) : spill_(spill) {
  spill_below& e = entry_of(spill);
  e.at.clear();
  e.degradation_s = 0.0;
  const int32_t np = var_run.particle_number;
  if (np > 0 && var_part.indp.allocated()) {
    const int32_t* state = var_part.indp.ptr(1, spill);
    auto below = [state](int64_t j) { return state[j] == indp_column || state[j] == indp_floor; };
    if (on_threads(np)) {
      // Counted block by block, then each block's particles written at its
      // place: the list in particle order.
      const int64_t blocks = block_count(np);
      // There is one more slot than there are blocks. Slot b+1 first holds block b's count, and
      // the prefix sum below turns slot b into that block's first write position: counts 3,0,2
      // give 0,3,3,5, where 5 is the list's size.
      e.block_start.assign(static_cast<std::size_t>(blocks) + 1, 0);
      int64_t* start = e.block_start.data();
      parallel_blocks(np, [&](int64_t b, int64_t first, int64_t last) {
        int64_t n = 0;
        for (int64_t j = first; j < last; ++j) n += below(j) ? 1 : 0;
        start[b + 1] = n;
      });
      for (int64_t b = 0; b < blocks; ++b) start[b + 1] += start[b];
      e.at.resize(static_cast<std::size_t>(start[blocks]));
      int32_t* at = e.at.data();
      parallel_blocks(np, [&](int64_t b, int64_t first, int64_t last) {
        int64_t k = start[b];
        for (int64_t j = first; j < last; ++j) {
          if (below(j)) at[k++] = static_cast<int32_t>(j);
        }
      });
    } else {
      for (int32_t j = 0; j < np; ++j) {
        if (below(j)) e.at.push_back(j);
      }
    }
  }
  // The flag is set only after the list is complete, so the passes never read a partial list.
  e.taken = true;
}

below_scope::~below_scope() {
  spill_below& e = entry_of(spill_);
  // The flag is cleared while the vector's capacity is kept for the next step.
  e.taken = false;
  e.degradation_s = 0.0;
}

void below_scope::settle() {
  spill_below& e = entry_of(spill_);
  const double seconds = e.degradation_s;
  e.degradation_s = 0.0;
  // The negated test also returns for NaN.
  if (!(seconds > 0.0)) return;
  // The share that decays over the seconds, 1 - e^(-k t), as degradation
  // takes it.
  const double f = -std::expm1(-(static_cast<double>(var_spill.degradation_rate(spill_)) / 86400.0 * seconds));
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, spill_);
  float* equiv = var_hns_extra.equiv_part.ptr(1, spill_);
  double* mass = var4.massparticle.ptr(1, spill_);
  parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
    for (int64_t j = first; j < last; ++j) {
      if (state[j] != indp_beached) continue;
      // `x` is the mass the particle carries. A rate of 0.1 per day over 86400 s gives f ≈ 0.095,
      // so about 9.5% is removed.
      const double x = static_cast<double>(equiv[j]) * mass[j];
      set_particle_mass(equiv[j], mass[j], x - x * f);
    }
  });
}

}  // namespace orvel
