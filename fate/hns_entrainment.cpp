// Wave entrainment of a chemical slick: the mass breaking waves drive under
// the surface in a step and, in three dimensions, the surface particles that
// carry it into the water column.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "control/state/all.hpp"
#include "fate/hns_afloat_scale.hpp"
#include "fate/hns_below.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/random.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// A fixed shuffled order of the particle indices 0..n-1: by a mix of the
// index's bits, the same for every run, step and thread count.  Kept from
// call to call; built again only when the particle count changes.
const std::vector<int32_t>& shuffled_order(int32_t n) {
  static std::vector<int32_t> order;
  if (static_cast<int32_t>(order.size()) != n) {
    auto mix = [](uint64_t x) {
      x += 0x9E3779B97F4A7C15ull;
      x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
      x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
      return x ^ (x >> 31);
    };
    // Each particle's key mixed once, not at every comparison.
    std::vector<std::pair<uint64_t, int32_t>> keyed(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) keyed[static_cast<std::size_t>(j)] = {mix(static_cast<uint64_t>(j)), j};
    std::sort(keyed.begin(), keyed.end());
    order.resize(static_cast<std::size_t>(n));
    for (int32_t j = 0; j < n; ++j) order[static_cast<std::size_t>(j)] = keyed[static_cast<std::size_t>(j)].second;
  }
  return order;
}

// Sends the mass `due` into the water column in whole surface particles and
// returns the weight of the particles moved.  The particles afloat go down
// in one fixed shuffled order, each while the mass it carries brings what
// has gone nearer to what is due (no more than twice what is still due);
// one that does not stays afloat and lighter ones behind it may go (a
// blowout's: the first that does not waits at the head of the order for
// the mass owed to reach half its own).  What goes down then differs from
// what is due by at most half a particle's mass, the caller carries the
// difference to the next step, and both the mass sent and the particles
// that carry it follow the rate of the law whatever the step.  Counted in particles, as if they
// were equal, a particle carrying half the spill would go down whole at a
// time that hangs on the order of the draws, and shares of a few particles
// rounded class by class would go down in bursts; drawn afresh each step,
// which particles go (light or heavy droplets, that dissolve apart) would
// hang on how much is due at once.
double send_down(int32_t spill, double due, double hb) {
  const float depth_scale = static_cast<float>(1.5 * hb);
  const double factor = var_mallas.factor;

  const int32_t np = var_run.particle_number;
  int32_t* state = var_part.indp.ptr(1, spill);
  double* z = var_part.z_part.ptr(1, spill);
  const double* x = var_part.x_part.ptr(1, spill);
  const double* y = var_part.y_part.ptr(1, spill);
  const double* mass = var4.massparticle.ptr(1, spill);
  const float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
  auto& held_of = var_hns_extra.entrained_part;
  int32_t* held = held_of.allocated() && held_of.size(1) >= np && spill <= held_of.ubound(2) ? held_of.ptr(1, spill)
                                                                                              : nullptr;
  // The droplets a moved particle carries from then on: those of the
  // entrainment law, its mass split over the law's ten classes (a
  // blowout's keep the droplets of its droplet file, whose speeds its
  // particles keep).
  const bool law_droplets = var_run.blowout__y_n != 1;
  const entrained_split split = law_droplets ? entrained_split_of(spill) : entrained_split{};
  const entrained_classes classes = entrainment_classes(var4.visc(spill));
  double* diam = var_part.diam_part.allocated() && var_part.diam_part.size(1) >= np &&
                         spill <= var_part.diam_part.ubound(2)
                     ? var_part.diam_part.ptr(1, spill)
                     : nullptr;
  // A particle goes down only while it carries no more than twice what is
  // still due: when even the lightest afloat carries more, none goes, and
  // the walk through them in shuffled order ends once what is still due is
  // less than half of it.  A bound of the lightest kept along the step's
  // pieces spares the look while it says none can go.  The particles afloat
  // carry their masses less the shares that the step's pieces have taken
  // of them so far (`kept`), which one takes as it goes down.
  bool known = false;
  const double bound = afloat_lightest_bound(spill, known);
  if (known && !(bound <= 2.0 * due)) return 0.0;
  const double kept = pending_afloat_share(spill);
  if (!(kept > 0.0)) return 0.0;
  const double lightest = afloat_lightest_unscaled(spill) * kept;
  if (!(lightest <= 2.0 * due)) return 0.0;
  const std::vector<int32_t>& order = shuffled_order(np);
  double moved = 0.0;
  for (const int32_t p : order) {
    // Once what is still due is less than half the lightest afloat (as the
    // walk began: those taken down since were afloat then), none of the
    // rest can go.
    if (lightest > 2.0 * (due - moved)) break;
    if (state[p] != indp_surf) continue;
    const double carried = static_cast<double>(equiv[p]) * mass[p] * kept;
    // A particle that carries nothing brings nothing down: it stays afloat.
    if (!(carried > 0.0)) continue;
    // One that would take what has gone further from what is due stays
    // afloat for now.  Particles that take the law's droplets go down alike
    // whatever their release class, so a lighter one behind it may go in
    // its place: what has gone then stays within half the lightest particle
    // afloat of what is due, not half the heaviest (one particle of a
    // surface release can carry 40 % of it, and holding the light ones back
    // behind it kept a fifth of the release owed and then sent it at once).
    // A blowout's particles keep their own droplets, whose rise and
    // dissolution differ: which of them go down stays the order's, not the
    // step's, and the first that does not fit waits at the head of it.
    if (carried > 2.0 * (due - moved)) {
      if (law_droplets) continue;
      break;
    }
    // It leaves the slick with the shares taken of it so far.
    settle_afloat_particle(spill, p);
    const double taken_down = static_cast<double>(equiv[p]) * mass[p];
    state[p] = indp_column;
    note_gone_below(spill, p);
    z[p] = static_cast<double>(rand(0) * entrainment_depth(depth_scale, x[p], y[p])) / factor;
    // The law counts only droplets small enough for the waves'
    // turbulence to hold in the water: they do not come up again.
    if (held) held[p] = 1;
    if (split.d2 != nullptr) {
      double* d2 = split.d2 + entrained_class_count * static_cast<int64_t>(p);
      double* w = split.share + entrained_class_count * static_cast<int64_t>(p);
      for (std::size_t k = 0; k < classes.d.size(); ++k) {
        const double d = static_cast<double>(classes.d[k]);
        w[k] = classes.share[k];
        d2[k] = classes.share[k] > 0.0 ? d * d : 0.0;
      }
      if (diam != nullptr && split.of(p)) diam[p] = entrained_rise_diameter(d2, w);
    }
    moved += taken_down;
  }
  return moved;
}

}  // namespace

entrained_split entrained_split_of(int32_t spill) {
  auto& h = var_hns_extra;
  const int32_t np = var_run.particle_number;
  entrained_split split;
  const bool fits = h.entrained_d2.allocated() && h.entrained_share.allocated() &&
                    h.entrained_d2.size(1) == entrained_class_count &&
                    h.entrained_share.size(1) == entrained_class_count && h.entrained_d2.size(2) >= np &&
                    h.entrained_share.size(2) >= np && np >= 1 && spill >= 1 && spill <= h.entrained_d2.ubound(3) &&
                    spill <= h.entrained_share.ubound(3);
  if (!fits) return split;
  split.d2 = h.entrained_d2.ptr(1, 1, spill);
  split.share = h.entrained_share.ptr(1, 1, spill);
  return split;
}

double entrained_rise_diameter(const double* d2, const double* share) {
  double mean = 0.0;
  for (int32_t k = 0; k < entrained_class_count; ++k) mean += share[k] * d2[k];
  return mean > 0.0 ? std::sqrt(mean) : 0.0;
}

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
  // It is a share of the slick that owed it, as the waves left it: droplets
  // that have come up since (from a blowout or a release at a depth) add
  // mass that owes nothing, and would otherwise send a particle down as
  // soon as they join a slick nearly gone (a blowout's p-xylene, whose
  // slick evaporates between the arrivals of its droplet classes, took a
  // particle of 13 % of the release down at once).
  auto& owed_of = var_hns_extra.entrained_owed;
  auto& owed_base = var_hns_extra.entrained_owed_of;
  const bool owing = owed_of.allocated() && spill >= owed_of.lbound(1) && spill <= owed_of.ubound(1) &&
                     owed_base.allocated() && spill >= owed_base.lbound(1) && spill <= owed_base.ubound(1);
  const double slick = floating + entrained;
  const double owed = owing ? owed_of(spill) * std::min(slick, owed_base(spill)) : 0.0;
  const double due = entrained != 0.0 ? entrained + owed : 0.0;
  const double moved = due > 0.0 && floating != 0.0 ? send_down(spill, due, hb) : 0.0;
  // verticaldispersion_hns took the entrained mass from the surface; what
  // the moved particles do not carry floats on.
  mb.mass_surf(spill) += entrained - moved;
  mb.mass_column(spill) += moved;
  const double left = mb.mass_surf(spill);
  if (owing) {
    owed_of(spill) = entrained != 0.0 && left > 0.0 ? (due - moved) / left : 0.0;
    owed_base(spill) = owed_of(spill) != 0.0 ? left : 0.0;
  }
}

}  // namespace orvel
