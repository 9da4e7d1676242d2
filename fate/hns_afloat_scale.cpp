#include "fate/hns_afloat_scale.hpp"

#include <cmath>
#include <mutex>

#include "common/indexed_store.hpp"
#include "common/parallel.hpp"
#include "control/state/var4.hpp"
#include "control/state/var_hns_extra.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "fate/hns_particle_mass.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

struct gathered {
  bool open = false;
  double share = 1.0;
  bool lightest_known = false;
  double lightest = 0.0;  // of the particles as they stood at share 1
};

// One entry a spill: the chains of several spills may run at once, each on
// its own entry.
indexed_store<gathered> entries;

gathered& entry_of(int32_t spill) { return entries.at(spill); }

// What the rounding of a particle's mass once scaled (a part in 1e16) may
// take from a bound of its mass.
constexpr double rounding_margin = 1.0 - 1e-12;

}  // namespace

afloat_scaling::afloat_scaling(int32_t spill) : spill_(spill) {
  gathered& g = entry_of(spill);
  g = gathered{};
  g.open = true;
}

afloat_scaling::~afloat_scaling() {
  settle_afloat_share(spill_);
  entry_of(spill_) = gathered{};
}

bool defer_afloat_share(int32_t spill, double kept) {
  gathered& g = entry_of(spill);
  if (!g.open) return false;
  g.share = kept > 0.0 ? g.share * kept : 0.0;
  return true;
}

double pending_afloat_share(int32_t spill) {
  const gathered& g = entry_of(spill);
  return g.open ? g.share : 1.0;
}

namespace {

// Scales the particles afloat by `kept` (when Scale) and, when Find, gives
// the least mass that one of them carries then (of those that carry any),
// the least of the blocks' least: the same whatever the threads.
template <bool Scale, bool Find>
double scale_afloat(int32_t spill, double kept) {
  const int32_t np = var_run.particle_number;
  double lightest = HUGE_VAL;
  if (np < 1) return lightest;
  const int32_t* indp = var_part.indp.ptr(1, spill);
  float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
  double* droplet = var4.massparticle.ptr(1, spill);
  std::mutex least_lock;
  parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
    double least = HUGE_VAL;
    for (int64_t j = first; j < last; ++j) {
      if (indp[j] != indp_surf) continue;
      if constexpr (Scale) {
        const double e = static_cast<double>(equiv[j]);
        // The particle keeps its share to double precision; one of
        // droplets of no mass carries nothing and only its number is
        // scaled.
        if (droplet[j] > 0.0) {
          set_particle_mass(equiv[j], droplet[j], e * droplet[j] * kept);
        } else {
          equiv[j] = static_cast<float>(e * kept);
        }
      }
      if constexpr (Find) {
        const double carried = static_cast<double>(equiv[j]) * droplet[j];
        if (carried > 0.0 && carried < least) least = carried;
      }
    }
    if constexpr (Find) {
      std::lock_guard<std::mutex> lock(least_lock);
      if (least < lightest) lightest = least;
    }
  });
  return lightest;
}

}  // namespace

void settle_afloat_share(int32_t spill) {
  gathered& g = entry_of(spill);
  if (!g.open || g.share == 1.0) return;
  const double kept = g.share;
  g.share = 1.0;
  // The pass that scales them finds the lightest of them as well.
  g.lightest = scale_afloat<true, true>(spill, kept);
  g.lightest_known = true;
}

double afloat_lightest_unscaled(int32_t spill) {
  gathered& g = entry_of(spill);
  const double lightest = scale_afloat<false, true>(spill, 1.0);
  if (g.open) {
    g.lightest_known = true;
    g.lightest = lightest;
  }
  return lightest;
}

void settle_afloat_particle(int32_t spill, int32_t j) {
  const gathered& g = entry_of(spill);
  if (!g.open || g.share == 1.0) return;
  float& equiv = var_hns_extra.equiv_part(j + 1, spill);
  double& droplet = var4.massparticle(j + 1, spill);
  const double e = static_cast<double>(equiv);
  if (droplet > 0.0) {
    set_particle_mass(equiv, droplet, e * droplet * g.share);
  } else {
    equiv = static_cast<float>(e * g.share);
  }
}

double afloat_lightest_bound(int32_t spill, bool& known) {
  const gathered& g = entry_of(spill);
  known = g.open && g.lightest_known;
  return known ? g.lightest * g.share * rounding_margin : 0.0;
}

void set_afloat_lightest(int32_t spill, double lightest) {
  gathered& g = entry_of(spill);
  if (!g.open) return;
  g.lightest_known = true;
  g.lightest = lightest;
}

void forget_afloat_lightest(int32_t spill) { entry_of(spill).lightest_known = false; }

}  // namespace orvel
