// Wave entrainment of a chemical slick: the mass breaking waves drive under
// the surface in a step and, in three dimensions, the surface particles that
// carry it into the water column.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "common/parallel.hpp"
#include "control/state/all.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/random.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// The particles of a spill still at the surface, in index order, as a
// binary indexed tree of 0/1 flags: the k-th of them is found and taken
// out in log(n) steps, so a draw among the particles left costs no more than
// a few lookups however many have gone before.  The storage is kept from call
// to call and grows at most to the particle count.
class surface_set {
 public:
  // Fills the set with the particles j (0-based) whose state is 1, on the
  // threads: node i of the tree counts the particles of (i - low(i), i],
  // low(i) the lowest set bit of i, that is P(i) - P(i - low(i)) for the
  // running count P.  The particles are counted block by block first; a
  // node whose range reaches back past its own block starts at a block
  // boundary (the blocks are a power of two long), where P is that count.
  void assign(const int32_t* indp, int32_t n) {
    static_assert((parallel_block & (parallel_block - 1)) == 0, "blocks a power of two long");
    n_ = n;
    tree_.resize(static_cast<std::size_t>(n) + 1);
    tree_[0] = 0;
    const int64_t blocks = block_count(n);
    before_.assign(static_cast<std::size_t>(blocks) + 1, 0);
    int32_t* before = before_.data();
    parallel_blocks(n, [=](int64_t b, int64_t first, int64_t last) {
      int32_t c = 0;
      for (int64_t j = first; j < last; ++j) c += indp[j] == indp_surf ? 1 : 0;
      before[b + 1] = c;
    });
    for (int64_t b = 0; b < blocks; ++b) before[b + 1] += before[b];
    count_ = before[blocks];
    int32_t* tree = tree_.data();
    parallel_blocks(n, [=](int64_t b, int64_t first, int64_t last) {
      // running[r]: P(first + r)
      std::array<int32_t, parallel_block + 1> running;
      running[0] = before[b];
      for (int64_t i = first + 1; i <= last; ++i) {
        const int64_t r = i - first;
        running[static_cast<std::size_t>(r)] =
            running[static_cast<std::size_t>(r - 1)] + (indp[i - 1] == indp_surf ? 1 : 0);
        const int64_t k = i - (i & -i);
        const int32_t at_k = k >= first ? running[static_cast<std::size_t>(k - first)] : before[k / parallel_block];
        tree[i] = running[static_cast<std::size_t>(r)] - at_k;
      }
    });
    top_ = 1;
    while (top_ * 2 <= n) top_ *= 2;
  }

  int32_t size() const { return count_; }

  // Takes the k-th particle of the set (1 <= k <= size()) out of it and
  // returns its index (0-based).
  int32_t take(int32_t k) {
    int32_t pos = 0;
    for (int32_t step = top_; step > 0; step /= 2) {
      const int32_t next = pos + step;
      if (next <= n_ && tree_[static_cast<std::size_t>(next)] < k) {
        pos = next;
        k -= tree_[static_cast<std::size_t>(next)];
      }
    }
    for (int32_t i = pos + 1; i <= n_; i += i & -i) tree_[static_cast<std::size_t>(i)] -= 1;
    --count_;
    return pos;
  }

 private:
  std::vector<int32_t> tree_;
  std::vector<int32_t> before_;  // (block) particles of the set before it, then the total
  int32_t n_ = 0;
  int32_t top_ = 0;
  int32_t count_ = 0;
};

surface_set& surface_particles() {
  static surface_set set;
  return set;
}

// Whole number nearest to x, halves away from zero, in single precision.
float nint(float x) { return std::round(x); }

// Sends the mass `due` (of the floating mass `floating`) into the water
// column in particles, class by class in the shares of the classes in the
// step's entrained mass `entrained`, and returns the weight of the
// particles moved.
double send_down(int32_t spill, double entrained, double due, double floating, double hb) {
  const auto& vd = varverticaldispersion;
  const float total = nint(static_cast<float>(due / floating) * static_cast<float>(var_part.par_surf(spill)));
  const float depth_scale = static_cast<float>(1.5 * hb);
  const double area = var4.areaparticlesurftotal(spill) * slick_share(spill);
  const double dt = static_cast<double>(weathering_seconds(spill));
  const double factor = var_mallas.factor;

  const int32_t np = var_run.particle_number;
  int32_t* state = var_part.indp.ptr(1, spill);
  double* z = var_part.z_part.ptr(1, spill);
  const double* mass = var4.massparticle.ptr(1, spill);
  const float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
  auto& held_of = var_hns_extra.entrained_part;
  int32_t* held = held_of.allocated() && held_of.size(1) >= np && spill <= held_of.ubound(2) ? held_of.ptr(1, spill)
                                                                                              : nullptr;
  auto& left = surface_particles();
  bool gathered = false;
  double moved = 0.0;

  for (std::size_t k = 0; k < vd.qd.size(); ++k) {
    const float proportion = static_cast<float>(dt * static_cast<double>(vd.qd[k]) * area / entrained);
    const float count = nint(proportion * total);
    // No draw for a count of 0 or less, or one that is not a number.
    if (!(count >= 1.0f)) continue;
    if (!gathered) {
      left.assign(state, np);
      gathered = true;
    }
    // A class may ask for more particles than are left at the surface: the
    // drawing stops when none is left.
    const auto draws = static_cast<int64_t>(std::min(static_cast<double>(count), static_cast<double>(left.size())));
    for (int64_t m = 0; m < draws; ++m) {
      const double ns = static_cast<double>(left.size());
      const auto pick = static_cast<int32_t>(std::floor(static_cast<double>(rand(0)) * ns));
      const int32_t p = left.take(pick + 1);
      state[p] = indp_column;
      z[p] = static_cast<double>(rand(0) * depth_scale) / factor;
      // The law counts only droplets small enough for the waves'
      // turbulence to hold in the water: they do not come up again.
      if (held) held[p] = 1;
      moved += static_cast<double>(equiv[p]) * mass[p];
    }
    if (left.size() == 0) break;
  }
  return moved;
}

}  // namespace

void verticaldispersion_hns(int32_t spill, farray<double, 1>& slick_area) {
  const float qtot = entrainment_rates(spill, largest_droplet::seventy_micrometres);
  const bool three_d = var_run.sim__2d_3d == 2;
  // In 3-D the waves work on the slick of the surface particles (a pulse of
  // a continuous release on its share of the one slick).
  const float a = static_cast<float>(three_d && var_part.numpartsurfevap > 0
                                         ? var4.areaparticlesurftotal(spill) * slick_share(spill)
                                         : slick_area(spill));
  const float m = std::max(0.0f, weathering_seconds(spill) * qtot * a);
  auto& mb = var4;
  // The waves take what floats, less the slick's dissolution of the step
  // that its evaporation has shared the slick's loss with: that mass leaves
  // the slick for the sea in the step whatever the step, and taken by the
  // waves it would dissolve from droplets instead, never to volatilise.
  const double floating = mb.mass_surf(spill);
  const double reserved = std::min(std::max(mb.slick_diss_share(spill), 0.0), std::max(floating, 0.0));
  if (static_cast<double>(m) <= floating - reserved) {
    mb.massdisp(spill) = static_cast<double>(m);
    mb.mass_surf(spill) -= static_cast<double>(m);
  } else {
    mb.massdisp(spill) = std::max(floating - reserved, 0.0);
    mb.mass_surf(spill) = floating - mb.massdisp(spill);
  }
  // In 3-D the entrained mass stays with the particles that carry it into
  // the column (booked by the redistribution), not in the dispersed total:
  // counted in both it would be counted twice.
  if (!three_d) {
    mb.mass_disp_cumul(spill) += mb.massdisp(spill);
    entrained_droplets_2d(spill, mb.massdisp(spill));
  }
}

void entrainedparticlesredistribution_hns3d(int32_t spill, farray<double, 1>& /*slick_area*/) {
  // The breaking height of the step's entrainment rates: of the waves in
  // use, or of the wind sea where the height is 0.
  const double h = wave_height_in_use();
  const double hb = h != 0.0 ? static_cast<double>(0.70710677f) * h
                             : static_cast<double>(wind_breaking_height(var_currwindwave.wind10(spill)));
  var_currwindwave.hbreak = hb;
  auto& mb = var4;
  const double entrained = mb.massdisp(spill);
  const double floating = mb.mass_surf(spill);
  // The particles go down whole: the share of a particle that a step's
  // whole particles leave over (or take ahead) is owed to the next step, so
  // that what goes down does not hang on the step (short steps would
  // otherwise each round their share down to no particle).  It is owed as
  // a share of the floating mass: the slick loses mass to the air and the
  // sea meanwhile, its particles alike, and a mass owed from a heavier slick
  // would send a lighter one down whole.
  auto& owed_of = var_hns_extra.entrained_owed;
  const bool owing = owed_of.allocated() && spill >= owed_of.lbound(1) && spill <= owed_of.ubound(1);
  const double owed = owing ? owed_of(spill) * (floating + entrained) : 0.0;
  const double due = entrained != 0.0 ? entrained + owed : 0.0;
  const double moved = due > 0.0 && floating != 0.0 ? send_down(spill, entrained, due, floating, hb) : 0.0;
  // verticaldispersion_hns took the entrained mass from the surface; what
  // the moved particles do not carry floats on.
  mb.mass_surf(spill) += entrained - moved;
  mb.mass_column(spill) += moved;
  const double left = mb.mass_surf(spill);
  if (owing) owed_of(spill) = entrained != 0.0 && left > 0.0 ? (due - moved) / left : 0.0;
}

}  // namespace orvel
