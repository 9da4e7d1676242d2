// Where a chemical's particles may rest in the sea: a chemical that does not
// sink never lies on the sea floor, a gas that comes up goes into the air,
// and in two dimensions the particles on the floor of a chemical that
// dissolves move with the water that carries its dissolved share.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "common/parallel.hpp"
#include "control/run_rules.hpp"
#include "control/state/all.hpp"
#include "fate/hns_afloat_scale.hpp"
#include "fate/hns_setup.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_water.hpp"
#include "transport/floor_carry.hpp"
#include "transport/grid_cell.hpp"
#include "transport/random.hpp"
#include "transport/states.hpp"
#include "transport/velocities.hpp"

namespace orvel {

double above_floor(float depth) {
  const double d = static_cast<double>(depth);
  return d - std::min(static_cast<double>(floor_clearance), 0.5 * d);
}

bool rises_off_floor(int32_t spill) {
  const int32_t hnsclass = var_spill.hnsbehaviourclass(spill);
  return is_gas(hnsclass) || !(var4.dens(spill) > static_cast<double>(var_spill.waterdensity(spill)));
}

void column_states_hns3d(int32_t spill) {
  const int32_t np = var_run.particle_number;
  if (np < 1) return;
  const bool lift = rises_off_floor(spill);
  const bool to_air = var_spill.hnsbehaviourclass(spill) == hnsclass_gas;
  auto& p = var_part;
  const float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
  int32_t* state = p.indp.ptr(1, spill);
  const double* x = p.x_part.ptr(1, spill);
  const double* y = p.y_part.ptr(1, spill);
  double* z = p.z_part.ptr(1, spill);
  const double factor = var_mallas.factor;
  // Each particle's own change, on the threads; the count into the air is
  // a whole number, the same in any order.
  std::atomic<int32_t> into_air{0};
  parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
    int32_t in_air = 0;
    for (int64_t j = first; j < last; ++j) {
      // A particle whose droplets have all dissolved on the floor is a parcel
      // of the water above it, which the current carries.
      if (state[j] == indp_floor && (lift || !(equiv[j] > 0.0f))) {
        // Its droplets rise from just above the floor of the cell where it
        // stands (the floor's depth is where the state update left it).
        float depth = 0.0f;
        const double floor_depth = water_depth(x[j], y[j], depth) && depth > 0.0f ? depth : z[j] * factor;
        z[j] = above_floor(static_cast<float>(floor_depth)) / factor;
        state[j] = indp_column;
      } else if (state[j] == indp_surf && !(equiv[j] > 0.0f)) {
        // Nothing of it floats any more: what it carried dissolved is in the
        // water, at the top of the column.
        state[j] = indp_column;
      } else if (to_air && state[j] == indp_surf) {
        // A gas that comes up boils off, as one released at the surface.
        state[j] = indp_air;
        z[j] = 0.0;
        ++in_air;
      }
    }
    into_air.fetch_add(in_air, std::memory_order_relaxed);
  });
  p.par_air(spill) += into_air.load();
}

namespace {

// The floating particles of the spill for which `spent(j)` holds (j from
// 0) leave the surface where the slick's mass went: of the n of them, in
// index order, the share of the mass in the air (`air` kg) in the mass in
// the air and the mass that went into the water (`water` kg) take the
// air's state, the others the water's, as parcels that hold what
// dissolved.
template <typename Spent>
void leave_surface(int32_t spill, double air, double water, Spent spent, bool hold_water = false) {
  const int32_t np = var_run.particle_number;
  int32_t* state = var_part.indp.ptr(1, spill);
  // Counted on the threads (most steps none leaves).
  const auto n = static_cast<int32_t>(
      parallel_count(np, [&](int64_t j) { return state[j] == indp_surf && spent(static_cast<int32_t>(j)); }));
  if (n == 0) return;
  air = std::max(air, 0.0);
  const double gone = air + std::max(water, 0.0);
  auto to_air = gone > 0.0 ? static_cast<int32_t>(std::lround(static_cast<double>(n) * (air / gone))) : 0;
  // With `hold_water`, the dissolved chemical is held by a particle in the
  // water, however small its share: were every particle to go to the air,
  // it would be in no grid row.
  if (hold_water && to_air >= n) {
    bool held = false;
    for (int32_t j = 0; j < np && !held; ++j) held = state[j] == indp_column || state[j] == indp_floor;
    if (!held) to_air = n - 1;
  }
  int32_t k = 0;
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] != indp_surf || !spent(j)) continue;
    state[j] = k++ < to_air ? indp_air : indp_column;
  }
  auto& in_air = var_part.par_air;
  if (in_air.allocated() && spill >= in_air.lbound(1) && spill <= in_air.ubound(1)) in_air(spill) += std::min(to_air, n);
}

}  // namespace

void slick_rest_to_air(int32_t spill) {
  auto& m = var4;
  const double rest = m.mass_surf(spill);
  const auto& c = var_cfg;
  const auto& released = c.spill__instant_contin == 1 ? c.masa0 : c.spilledmass;
  if (!(rest > 0.0) || !released.allocated() || spill > released.ubound(1)) return;
  if (!(rest < slick_spent_mass(spill))) return;
  take_from_surface(spill, rest, rest);
  m.masaevp(spill) += rest;
  m.mass_surf(spill) = 0.0;
  evaporated_share_follows(spill);
}

void evaporated_share_follows(int32_t spill) {
  auto& m = var4;
  const double m0 = reference_mass(spill);
  if (m0 > 0.0 && m.per_evp.allocated() && spill >= m.per_evp.lbound(1) && spill <= m.per_evp.ubound(1)) {
    m.per_evp(spill) = m.masaevp(spill) / m0;
  }
}

double slick_spent_mass(int32_t spill) {
  const auto& whole = var_cfg.masa0;
  if (!whole.allocated() || spill < whole.lbound(1) || spill > whole.ubound(1)) {
    return slick_spent_share * reference_mass(spill);
  }
  return slick_spent_share * whole(spill);
}

void particle_rests_to_air(int32_t spill) {
  const int32_t np = var_run.particle_number;
  auto& e = var_hns_extra.equiv_part;
  const auto& of = var4.massparticle;
  if (np < 1 || !e.allocated() || e.size(1) < np || spill > e.ubound(2) || !of.allocated() || of.size(1) < np ||
      spill > of.ubound(2)) {
    return;
  }
  const auto& c = var_cfg;
  const auto& released = c.spill__instant_contin == 1 ? c.masa0 : c.spilledmass;
  if (!released.allocated() || spill < released.lbound(1) || spill > released.ubound(1)) return;
  // Nothing afloat: no particle afloat carries anything to spend.
  if (!var4.mass_surf.allocated() || !(var4.mass_surf(spill) > 0.0)) return;
  const double spent = slick_spent_share * reference_mass(spill) / static_cast<double>(np);
  if (!(spent > 0.0)) return;
  // Where the gathering of the slick's shares knows that none afloat
  // carries less, none is read.
  bool known = false;
  const double lightest = afloat_lightest_bound(spill, known);
  if (known && !(lightest < spent)) return;
  const int32_t* state = var_part.indp.ptr(1, spill);
  float* equiv = e.ptr(1, spill);
  const double* mass = of.ptr(1, spill);
  double rest = 0.0;
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] != indp_surf || !(equiv[j] > 0.0f)) continue;
    const double carried = static_cast<double>(equiv[j]) * mass[j];
    if (!(carried < spent)) continue;
    rest += carried;
    equiv[j] = 0.0f;
  }
  if (!(rest > 0.0)) return;
  auto& m = var4;
  m.masaevp(spill) += rest;
  m.mass_surf(spill) = std::max(m.mass_surf(spill) - rest, 0.0);
  evaporated_share_follows(spill);
}

void parcels_leave_surface(int32_t spill) {
  const int32_t np = var_run.particle_number;
  const auto& e = var_hns_extra.equiv_part;
  if (np < 1 || !e.allocated() || e.size(1) < np || spill > e.ubound(2)) return;
  auto& m = var4;
  particle_rests_to_air(spill);
  slick_rest_to_air(spill);
  // The rest sent to the air takes its share of every particle afloat:
  // while the step's shares are still gathered it is only noted, and a
  // particle read before it is applied would look as if it still carried
  // droplets, stay afloat carrying none and take the water's state a step
  // later, where nothing of it went.
  settle_afloat_share(spill);
  const float* equiv = e.ptr(1, spill);
  leave_surface(spill, m.masaevp(spill), static_cast<double>(m.mass_diss_surf_cumul(spill)),
                [equiv](int32_t j) { return !(equiv[j] > 0.0f); });
}

void slick_spent_2d(int32_t spill) {
  const int32_t np = var_run.particle_number;
  if (np < 1) return;
  auto& m = var4;
  // The floor's droplets all dissolved: the particles there are parcels of
  // the water that holds them.
  if (!(m.mass_floor(spill) > 0.0)) {
    int32_t* state = var_part.indp.ptr(1, spill);
    for (int32_t j = 0; j < np; ++j) {
      if (state[j] == indp_floor) state[j] = indp_column;
    }
  }
  if (m.mass_surf(spill) > 0.0) return;
  // What the air holds (evaporated and volatilised) and what the water
  // holds that its parcels stand for (dissolved, dispersed, sorbed).
  const double air = std::max(m.masaevp(spill), 0.0) + std::max(m.mass_vol_cumul(spill), 0.0);
  const double water = std::max(static_cast<double>(m.mass_diss_cumul(spill)), 0.0) +
                       std::max(m.mass_disp_cumul(spill), 0.0) + std::max(m.mass_sed_cumul(spill), 0.0);
  // Dissolved chemical that the rows show (0.005 % of the release or more:
  // of every pulse together, which the rows print per cent of, as for the
  // slick's rest) keeps a particle in the water, so that the grid files
  // hold it.
  const bool shown = static_cast<double>(m.mass_diss_cumul(spill)) >= slick_spent_mass(spill);
  leave_surface(spill, air, water, [](int32_t) { return true; }, shown);
  parcels_follow_the_water(spill, air, water, shown);
}

void parcels_follow_the_water(int32_t spill, double air, double water, bool hold_water) {
  const int32_t np = var_run.particle_number;
  const auto& mass_of = var4.massparticle;
  if (np < 1 || !mass_of.allocated() || mass_of.size(1) < np || spill > mass_of.ubound(2)) return;
  int32_t* state = var_part.indp.ptr(1, spill);
  const double* mass = mass_of.ptr(1, spill);
  // A parcel carries no mass of its own: it stands for its share of what
  // the water holds.  A particle in the water that carries mass is booked
  // in the column compartment and stays.
  auto parcel = [state, mass](int32_t j) { return state[j] == indp_column && !(mass[j] > 0.0); };
  int32_t in_water = 0, in_air = 0;
  for (int32_t j = 0; j < np; ++j) {
    in_water += parcel(j) ? 1 : 0;
    in_air += state[j] == indp_air ? 1 : 0;
  }
  air = std::max(air, 0.0);
  water = std::max(water, 0.0);
  if (in_water == 0 || !(air + water > 0.0)) return;
  auto keep = static_cast<int32_t>(std::lround(static_cast<double>(in_water + in_air) * (water / (air + water))));
  if (hold_water) keep = std::max(keep, 1);
  if (keep >= in_water) return;
  // The water's chemical goes to the air, not back: the first parcels in
  // index order follow it there, and none comes back.
  const int32_t to_air = in_water - keep;
  int32_t k = 0;
  for (int32_t j = 0; j < np && k < to_air; ++j) {
    if (!parcel(j)) continue;
    state[j] = indp_air;
    ++k;
  }
  auto& counted = var_part.par_air;
  if (counted.allocated() && spill >= counted.lbound(1) && spill <= counted.ubound(1)) counted(spill) += k;
}

void carry_with_current_2d(int32_t spill) {
  const int32_t np = var_run.particle_number;
  if (np < 1) return;
  const bool walk = var2.dxx.allocated() && var2.dxx.size(1) >= np && var2.dyy.allocated() && var2.dyy.size(1) >= np;
  carry_floor_particles(spill, walk ? var2.dxx.data() : nullptr, walk ? var2.dyy.data() : nullptr,
                        [] { return rand(0); });
}

}  // namespace orvel
