// Mass balance of an oil spill over its compartments, and the slick
// properties that follow from its water content and evaporated fraction.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "common/parallel.hpp"
#include "control/run_rules.hpp"
#include "control/state/all.hpp"
#include "fate/oil_particle_counts.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/states.hpp"

namespace orvel {

void balance_vertido_tierra(int32_t spill) {
  auto& m = var4;
  const int32_t np = var_run.particle_number;
  const int32_t* indp = var_part.indp.ptr(1, spill);
  const double* mass = m.massparticle.ptr(1, spill);
  const double* prod = m.massparticle_prod.ptr(1, spill);
  const bool emulsifies = var_cfg.emulsiono(spill) == 1;
  double surf = 0.0, beached = 0.0, beached_emulsion = 0.0, column = 0.0, floor = 0.0, outside = 0.0;
  // Each sum adds its particles' masses in particle order and 0 for the
  // others: the same sums (x + 0 is x, the sums start at +0), without a
  // branch on the state that particles of mixed states would mispredict.
  for (int32_t j = 0; j < np; ++j) {
    const int32_t st = indp[j];
    const double mj = mass[j];
    beached += st == 0 ? mj : 0.0;
    beached_emulsion += st == 0 ? (emulsifies ? prod[j] : mj) : 0.0;
    surf += st == 1 ? mj : 0.0;
    column += st == 5 ? mj : 0.0;
    floor += st == -1 ? mj : 0.0;
    outside += st == -2 ? mj : 0.0;
  }
  m.massprodemuls_surf(spill) = 0.0;
  m.mass_beached(spill) = beached;
  m.massprodemuls_beach(spill) = beached_emulsion;
  m.mass_surf(spill) = surf;
  m.mass_column(spill) = column;
  m.mass_radar(spill) = outside;
  m.mass_floor(spill) = floor;
}

namespace {

// Evaporation and dispersion of a piece worked together, for a slick that
// the breaking waves thin fast: over the piece the slick evaporates by the
// law of oil_step_laws.hpp from the evaporated fraction it has reached,
// which falls steeply as the light ends go, while the waves take the mass
// flux of the piece, which does not depend on how thick the slick is.  The
// piece is followed in parts that each lose at most a two-hundredth of the
// floating oil (none shorter than a millionth of the piece); within a part,
// with the two rates held, the floating share m over the part's share of
// time s follows dm/ds = -lambda m - q from 1 (lambda = -ln(1 - e), e the
// share the law evaporates over the part, q the share the waves take):
//   m(s) = (1 + q / lambda) exp(-lambda s) - q / lambda,
// the part evaporating e - q (1 - e / lambda) and dispersing q; a slick
// that the waves finish within the part goes at s* = ln(1 + lambda / q) /
// lambda, having dispersed q s*.  Evaporating a whole piece first and then
// dispersing what is left (the order of an ordinary piece) would evaporate
// the oil the waves took within it as if it had floated to the piece's
// end: for a slick micrometres thick, gone within seconds, some points of
// the release too much.  Gives the masses evaporated and dispersed and
// whether the maximum evaporated fraction was reached, and whether the
// slick is gone (nothing of it left afloat by the law).
struct piece_losses {
  double evaporated = 0.0;
  double dispersed = 0.0;
  bool at_most = false;
  bool gone = false;
};

piece_losses losses_together(int32_t spill, double surf, double ref, double fmax) {
  const auto& m = var4;
  const evaporation_law law = evaporation_law_of(spill);
  const double h = m.evp_exposure(spill);   // the piece's exposure
  const double flux = m.massdisp(spill);    // kg over the piece
  double evaporated_before = m.masaevp(spill);
  double afloat = surf;
  piece_losses out;
  double done = 0.0;  // share of the piece worked
  for (int32_t part = 0; part < 1000000 && done < 1.0 && afloat > 0.0; ++part) {
    const double f = evaporated_before / ref;
    const double evap_rate = out.at_most ? 0.0 : law.rate(f) * h;  // relative loss per piece
    const double disp_rate = flux / afloat;
    const double ds = std::min(1.0 - done, std::max(0.005 / (evap_rate + disp_rate), 1.0e-6));
    double e = 0.0;
    if (!out.at_most && h > 0.0 && f < 1.0) {
      const double f1 = law.advance(f, h * ds, 1);
      e = f1 < std::numeric_limits<double>::infinity() ? std::min((f1 - f) / (1.0 - f), 1.0) : 1.0;
    }
    const double q = flux * ds / afloat;
    double ev = 0.0, dis = 0.0;
    if (!(e > 0.0)) {
      dis = std::min(q, 1.0);
    } else if (!(e < 1.0)) {
      ev = 1.0;
    } else {
      const double lambda = -std::log1p(-e);
      const double rest = (1.0 - e) - q * (e / lambda);
      if (rest > 0.0) {
        ev = e - q * (1.0 - e / lambda);
        dis = q;
      } else {
        dis = std::min(q * (std::log1p(lambda / q) / lambda), 1.0);
        ev = 1.0 - dis;
      }
    }
    double ev_kg = ev * afloat;
    // Up to the maximum fraction of the oil that has come up.
    if (evaporated_before + ev_kg >= ref * fmax) {
      ev_kg = std::max(ref * fmax - evaporated_before, 0.0);
      out.at_most = true;
    }
    const double dis_kg = std::min(dis * afloat, afloat - ev_kg);
    out.evaporated += ev_kg;
    out.dispersed += dis_kg;
    evaporated_before += ev_kg;
    afloat = std::max(afloat - ev_kg - dis_kg, 0.0);
    done += ds;
  }
  out.gone = !(afloat > 0.0);
  return out;
}

}  // namespace

void balance_masa(int32_t spill, bool share_particles) {
  auto& m = var4;
  auto& c = var_cfg;
  double surf = m.mass_surf(spill);

  // A piece in which the waves take more than a hundredth of the floating
  // oil evaporates and disperses as the two go on together, by the law over
  // the exposure its evaporation has just found; any other piece (or one
  // whose exposure is not known) evaporates first and then disperses what
  // is left, which differs from that by less than half a hundredth of its
  // evaporation.
  bool done = false;
  {
    const double below = m.mass_column(spill) + m.mass_floor(spill);
    const double ref = reference_mass(spill) - below;
    const float fmax = var_spill.maxevaporation(spill) / 100.0f;
    if (c.evaporo(spill) == 1 && c.verticaldispersion__y_n == 1 && ref > 0.0 && surf > 0.0 &&
        m.massdisp(spill) > 0.01 * surf && m.diff_evp(spill) > 0.0 && m.evp_exposure.allocated() &&
        m.evp_exposure(spill) > 0.0) {
      const piece_losses l = losses_together(spill, surf, ref, static_cast<double>(fmax));
      // A slick that the law takes whole leaves nothing afloat: the sums of
      // its parts' losses miss the floating mass by rounding (some 1e-15 of
      // it, over or under), and a rest of that kind kept afloat would hold
      // the slick's particles at the surface with nothing in them.  The
      // waves take what evaporation did not, so that the two add up to the
      // mass that floated.
      const double dispersed = l.gone ? std::max(surf - l.evaporated, 0.0) : l.dispersed;
      m.masaevp(spill) = m.masaevp(spill) + l.evaporated;
      if (l.at_most) {
        m.per_evp(spill) = static_cast<double>(fmax);
        if (!(below > 0.0)) c.evaporo(spill) = 0;
        m.diff_evp(spill) = 0.0;
      } else {
        m.per_evp(spill) = m.masaevp(spill) / ref;
      }
      m.massdisp(spill) = dispersed;
      m.mass_disp_cumul(spill) = m.mass_disp_cumul(spill) + dispersed;
      surf = l.gone ? 0.0 : std::max(surf - l.evaporated - l.dispersed, 0.0);
      m.mass_surf(spill) = surf;
      done = true;
    }
  }

  // Evaporation: the step's fraction of the floating mass, up to the
  // maximum fraction of the oil that has come to the surface: the reference
  // mass (the release, or this pulse of a continuous release) less the oil
  // still below it (3-D droplets rising or on the floor, which keep their
  // mass until they come up).  Oil that comes up thus joins the slick's
  // evaporated fraction as oil that has lost nothing.
  const double below = m.mass_column(spill) + m.mass_floor(spill);
  const double ref = reference_mass(spill) - below;
  if (!done && c.evaporo(spill) == 1 && ref > 0.0) {
    const double d = m.diff_evp(spill) * surf;
    const double g = m.masaevp(spill) + d;
    const float fmax = var_spill.maxevaporation(spill) / 100.0f;
    if (g / ref >= static_cast<double>(fmax)) {
      // The maximum is reached: only the remaining allowance leaves the
      // surface, and evaporation stops for the rest of the simulation once
      // no oil is left below to come up and lower the fraction again.
      m.per_evp(spill) = static_cast<double>(fmax);
      if (!(below > 0.0)) c.evaporo(spill) = 0;
      m.diff_evp(spill) = 0.0;
      const double allowance = std::max(ref * static_cast<double>(fmax) - m.masaevp(spill), 0.0);
      const double x = surf == 0.0 ? allowance : (allowance / surf) * surf;
      m.masaevp(spill) = m.masaevp(spill) + x;
      surf = surf - x;
    } else {
      m.per_evp(spill) = g / ref;
      m.masaevp(spill) = g;
      surf = surf - d;
    }
    m.mass_surf(spill) = surf;
  }

  // Dispersion: at most what floats.
  if (!done && c.verticaldispersion__y_n == 1) {
    surf = surf - m.massdisp(spill);
    if (surf < 0.0) {
      m.massdisp(spill) = m.massdisp(spill) + surf;
      surf = 0.0;
    }
    m.mass_disp_cumul(spill) = m.mass_disp_cumul(spill) + m.massdisp(spill);
    m.mass_surf(spill) = surf;
  }

  // Water and emulsion masses.  A water fraction of 1 or more (only with a
  // configured maximum of 100 % or more) keeps the stored water mass.
  const double y = m.agua(spill);
  if (c.emulsiono(spill) == 1 && y < 1.0) m.mass_waterinemulsion(spill) = surf * y / (1.0 - y);
  m.massprodemuls_surf(spill) = m.mass_waterinemulsion(spill) + surf;
  m.mass_emulsion_surf_beach(spill) = m.massprodemuls_beach(spill) + m.massprodemuls_surf(spill);

  // The floating oil and emulsion shared out equally among the surface
  // particles; the others keep their masses.
  if (!share_particles) return;
  const int32_t np = var_run.particle_number;
  const int32_t* indp = var_part.indp.ptr(1, spill);
  // On the threads: a count, and each particle's own masses.
  const int64_t held = afloat_count_held(spill);
  const auto ns = static_cast<int32_t>(held >= 0 ? held : count_in_state_on_threads(indp, np, indp_surf));
#ifdef ORVEL_BOUNDS_CHECK
  if (held >= 0 && held != count_in_state_on_threads(indp, np, indp_surf)) {
    throw std::logic_error("balance_masa: the count of particles afloat is stale");
  }
#endif
  if (ns == 0) return;
  double* mass = m.massparticle.ptr(1, spill);
  double* prod = m.massparticle_prod.ptr(1, spill);
  const double share = surf / static_cast<double>(ns);
  const bool emulsifies = c.emulsiono(spill) == 1;
  const double emulsion_share = m.massprodemuls_surf(spill) / static_cast<double>(ns);
  parallel_blocks(np, [=](int64_t, int64_t first, int64_t last) {
    for (int64_t j = first; j < last; ++j) {
      if (indp[j] != 1) continue;
      mass[j] = share;
      if (emulsifies) prod[j] = emulsion_share;
    }
  });
}

void oil_slick_gone(int32_t spill) {
  auto& m = var4;
  const int32_t np = var_run.particle_number;
  auto holds = [np, spill](const auto& a) {
    return a.allocated() && a.size(1) >= np && spill >= a.lbound(2) && spill <= a.ubound(2);
  };
  if (np < 1 || !m.mass_surf.allocated() || spill > m.mass_surf.ubound(1) || !holds(var_part.indp) ||
      !holds(m.massparticle)) {
    return;
  }
  if (m.mass_surf(spill) > 0.0) return;
  int32_t* state = var_part.indp.ptr(1, spill);
  const auto n = static_cast<int32_t>(count_in_state(state, np, indp_surf));
  if (n == 0) return;
  const double air = std::max(m.masaevp(spill), 0.0);
  const double water = std::max(m.mass_disp_cumul(spill), 0.0);
  const double gone = air + water;
  const auto to_air = gone > 0.0 ? static_cast<int32_t>(std::lround(static_cast<double>(n) * (air / gone))) : 0;
  double* mass = m.massparticle.ptr(1, spill);
  double* prod = holds(m.massparticle_prod) ? m.massparticle_prod.ptr(1, spill) : nullptr;
  // A 3-D particle in the water keeps no droplet: it neither rises nor
  // settles, and the move holds it in the water.
  const bool three_d = var_run.sim__2d_3d == 2;
  auto column_of = [np, spill](farray<double, 2>& a) {
    return a.allocated() && a.size(1) >= np && spill >= a.lbound(2) && spill <= a.ubound(2) ? a.ptr(a.lbound(1), spill)
                                                                                              : nullptr;
  };
  double* diameter = three_d ? column_of(var_part.diam_part) : nullptr;
  double* rise = three_d ? column_of(var_part.w_float) : nullptr;
  int32_t k = 0;
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] != indp_surf) continue;
    const bool to_the_air = k++ < to_air;
    state[j] = to_the_air ? indp_air : indp_column;
    mass[j] = 0.0;
    if (prod) prod[j] = 0.0;
    if (!to_the_air && diameter) diameter[j] = 0.0;
    if (!to_the_air && rise) rise[j] = 0.0;
  }
}

namespace {

// Density, viscosity and volume of the slick (the part shared by both
// property updates); `after_density` runs between the density and the
// viscosity.
template <typename F>
void update_properties(int32_t s, F after_density) {
  auto& m = var4;
  const auto& sp = var_spill;
  const float tw = sp.watertemperature(s);
  const double y = m.agua(s);
  const double fe = m.per_evp(s);
  const float ft = 1.0f - (tw - sp.densityreferencetemperature(s)) * sp.ct;
  m.dens(s) = static_cast<double>(sp.waterdensity(s)) * y +
              (((1.0 - y) * static_cast<double>(sp.density(s))) * static_cast<double>(ft)) *
                  (1.0 + static_cast<double>(sp.ceva) * fe);
  after_density();
  const float temperature = std::exp((tw - sp.viscosityreferencetemperature(s)) * sp.c5);
  const double mooney = std::exp(static_cast<double>(sp.c3) * y / (1.0 - static_cast<double>(sp.c4) * y));
  const double evaporation = std::exp(static_cast<double>(sp.c6(s)) * fe);
  if (!among_units()) {
    m.visc_temp = static_cast<double>(temperature);
    m.visc_emul = mooney;
    m.visc_evap = evaporation;
  }
  m.visc(s) = ((static_cast<double>(sp.viscosity(s)) * static_cast<double>(temperature)) * mooney) * evaporation;
  var_cfg.spillvolume(s) = (var_cfg.emulsiono(s) == 1 ? m.massprodemuls_surf(s) : m.mass_surf(s)) / m.dens(s);
}

}  // namespace

void evaluo(int32_t spill) {
  update_properties(spill, [] {});
}

void evaluo_spread(int32_t spill, farray<double, 1>& slick_area) {
  update_properties(spill, [spill] {
    if (var_cfg.spreadalgorithm__adios2_leher_hns == 1) {
      const double wd = static_cast<double>(var_spill.waterdensity(spill));
      var_spill.deltarho(spill) = static_cast<float>((wd - var4.dens(spill)) / wd);
    }
  });
  var_cfg.thick(spill) = var_cfg.spillvolume(spill) / slick_area(spill);
}

}  // namespace orvel
