// The last processes of a chemical's step in the sea: sorption of dissolved
// mass to suspended sediment, volatilisation of dissolved mass to the air
// and first-order degradation; the running totals are kept in double
// precision.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>

#include "common/parallel.hpp"
#include "control/state/all.hpp"
#include "fate/hns_afloat_scale.hpp"
#include "fate/hns_below.hpp"
#include "fate/hns_particle_mass.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/grid_cell.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// x less its fraction f, in double precision: a step's loss can be far below
// the resolution of single precision (a rate of 0.01 per day over 1 s steps
// takes 1.2e-7 of the mass per step), and millions of such steps must add up
// to the decay over the whole run.
double decayed(double x, double f) { return x - x * f; }

// Decays a compartment; returns its value before the decay.
double decay(double& x, double f) {
  const double before = x;
  x = decayed(before, f);
  return before;
}

}  // namespace

double volatilised_over_step(double start, double input, double x) {
  if (!(x > 0.0)) return 0.0;
  // 1 - e^-x, and the mean of it over the step, 1 - (1 - e^-x) / x (its
  // series below 1e-4, where the quotient would lose its digits).
  const double whole = -std::expm1(-x);
  const double mean = x < 1e-4 ? x * (0.5 - x / 6.0) : 1.0 - whole / x;
  return start * whole + input * mean;
}

double volatilised_over_step_early(double start, double input, double x, double within) {
  if (!(x > 0.0)) return 0.0;
  const double share = std::clamp(within, 0.0, 1.0);
  if (share == 1.0) return volatilised_over_step(start, input, x);
  const double coming = volatilised_over_step(0.0, 1.0, x * share);
  const double held = -std::expm1(-(x - x * share));
  return start * -std::expm1(-x) + input * (coming + (1.0 - coming) * held);
}

void settling(int32_t spill) {
  auto& mb = var4;
  // Partition coefficient 10^(0.983 log Kow + 0.00028) in L/kg times the
  // sediment load in kg/L (mg/L times 1e-6).
  const float kp = std::pow(10.0f, 0.983f * var_spill.logkow(spill) + 0.00028f);
  const float k = kp * (var_spill.sedimentsconcentration(spill) * 1e-6f);
  const float step = mb.mass_diss_dt(spill);
  const float ms = k * (step / (1.0f + k));
  mb.mass_diss_cumul(spill) -= ms;
  // The sorbed mass leaves the slick-borne and column-borne parts in
  // proportion to the step's dissolution.
  if (step != 0.0f) {
    mb.mass_diss_surf_cumul(spill) -= mb.mdissolved_surf(spill) * ms / step;
    mb.mass_diss_column_cumul(spill) -= mb.mdissolved_col(spill) * ms / step;
    if (var_run.sim__2d_3d == 2 && mb.mass_diss_layer_cumul.allocated() &&
        spill <= mb.mass_diss_layer_cumul.ubound(1) && mb.mdissolved_layer.allocated() &&
        spill <= mb.mdissolved_layer.ubound(1)) {
      mb.mass_diss_layer_cumul(spill) -= mb.mdissolved_layer(spill) * static_cast<double>(ms) / static_cast<double>(step);
    }
  }
  mb.mass_sed_cumul(spill) += ms;
}

namespace {

// Share of the dissolved chemical that came from below the slick (from
// droplets in the column and from the floor) that lies within the surface
// mixing layer of h metres.  In 3-D that chemical is where the spill's
// particles in the water are, each holding an even share of it (as the
// grid files show it): the share of those particles (in the column or on
// the floor) no deeper than the layer.  0 without such a particle.
double share_in_layer_3d(int32_t spill, double h) {
  const int32_t np = var_run.particle_number;
  if (np < 1 || !var_part.z_part.allocated()) return 0.0;
  const int32_t* state = var_part.indp.ptr(1, spill);
  const double* z = var_part.z_part.ptr(1, spill);
  const double factor = var_mallas.factor;
  const float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
  // Both counts in one pass, in whole numbers (the same for any thread
  // count).
  std::atomic<int64_t> in_water{0}, in_layer{0};
  for_below_blocks(spill, np, [&](int64_t first, int64_t last, auto at) {
    int64_t water = 0, layer = 0;
    for (int64_t k = first; k < last; ++k) {
      const int64_t j = at(k);
      if ((state[j] != indp_column && state[j] != indp_floor) || equiv[j] > 0.0f) continue;
      ++water;
      if (z[j] * factor <= h) ++layer;
    }
    in_water.fetch_add(water, std::memory_order_relaxed);
    in_layer.fetch_add(layer, std::memory_order_relaxed);
  });
  if (in_water.load() == 0) return 0.0;
  return static_cast<double>(in_layer.load()) / static_cast<double>(in_water.load());
}

// Share of the floor-borne dissolved chemical of a 2-D spill within the
// surface mixing layer of h metres: the 2-D water column is mixed over its
// depth, so the chemical that dissolved at the floor fills it evenly, and
// the layer holds h / depth of it (all of it where the water is no deeper
// than the layer), the depth the mean at the spill's particles in the
// water (in the column or on the floor).  0 without such a particle.
double share_in_layer_2d(int32_t spill, double h) {
  const int32_t np = var_run.particle_number;
  if (np < 1 || !(h > 0.0)) return 0.0;
  const int32_t* state = var_part.indp.ptr(1, spill);
  const double* x = var_part.x_part.ptr(1, spill);
  const double* y = var_part.y_part.ptr(1, spill);
  double sum = 0.0;
  int64_t n = 0;
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] != indp_column && state[j] != indp_floor) continue;
    float depth = 0.0f;
    const double d = water_depth(x[j], y[j], depth) ? static_cast<double>(depth) : 0.0;
    sum += d > h ? h / d : 1.0;
    ++n;
  }
  return n == 0 ? 0.0 : sum / static_cast<double>(n);
}

}  // namespace

double volatilisation_layer_depth() {
  // Mixing depth: half the wave height or half the wind-sea height,
  // whichever is deeper (so that the depth is continuous as either falls to
  // 0).  The wind is that over the sea of all the spill's particles (the
  // dissolved chemical is not under the slick alone), not the slick's
  // breaking-wave wind, which the particles no longer afloat thin out.
  // Below the calm-wind speed (1 m/s) the wind no longer sets the layer, as
  // it no longer sets the evaporation (in still air the surface is stirred
  // by the air's own convection at about the rate of a light breeze,
  // Fingas 1998): the layer is that of the wind sea of 1 m/s, 8.8 mm.  The
  // film coefficients of the two-film law (Liss and Slater 1974) do not
  // take the wind, so the exchange goes on in a calm as in a light breeze.
  // A layer that follows the wind down to 0 vanished with it (70
  // micrometres at 0.02 m/s, where the slick's dissolved share went to the
  // air within seconds) while an exact calm took the vertical diffusion
  // length of the step (0.8 m with 300 s steps): a jump at the calm.
  const float h_wave = static_cast<float>(wave_height_in_use());
  const double wind = std::max(static_cast<double>(calm_wind_speed),
                               static_cast<double>(mean_wind_of_particles(var_run.particle_number)));
  return static_cast<double>(std::max(0.5f * h_wave, 0.5f * wind_sea_height(wind)));
}

void volatilize(int32_t spill) {
  auto& mb = var4;
  const auto& sp = var_spill;
  const float h = static_cast<float>(volatilisation_layer_depth());

  // Henry constant, Pa m3/mol.
  const float mw = sp.hnsmolweight(spill);
  const float hc = (1000.0f * sp.vaporpressure(spill)) / ((sp.watersolubility(spill) * 0.001f) / mw);
  const bool three_d = var_run.sim__2d_3d == 2;
  // The dissolved chemical by where it came from: the slick's share, the
  // share from the floor (2-D) or from below the slick (3-D, the droplets
  // in the column and the floor), and the share from the droplets the
  // waves took: in 2-D all of it, which stays in the breaking layer (2-D
  // has no vertical mixing to take it below it, as the slick's share); in
  // 3-D what droplets in the water released within the layer, which stays
  // there as the slick's share does.
  const double ms = mb.mass_diss_surf_cumul(spill);
  const double mc = mb.mass_diss_column_cumul(spill);
  const bool layer_pool = three_d && mb.mass_diss_layer_cumul.allocated() &&
                          spill <= mb.mass_diss_layer_cumul.ubound(1) && mb.mdissolved_layer.allocated() &&
                          spill <= mb.mdissolved_layer.ubound(1);
  const double md = three_d ? (layer_pool ? std::max(mb.mass_diss_layer_cumul(spill), 0.0) : 0.0)
                            : std::max(static_cast<double>(mb.mass_diss_cumul(spill)) - ms - mc, 0.0);
  double v = 0.0, vc = 0.0, vd = 0.0;
  if (hc > 30.3975f) {
    // Liquid- and gas-film coefficients of 20 and 3000 cm/h scaled by the
    // molar mass, in m/s; the dimensionless Henry constant.
    const float kl = std::sqrt(44.0f / mw) * 20.0f * 2.7777778e-6f;
    const float kg = std::sqrt(18.0f / mw) * 3000.0f * 2.7777778e-6f;
    const float hd = hc / (8314.0f * sp.airtemperature(spill));
    const float kv = kl * hd * kg / (kl + hd * kg);
    // dMs/dt = I - (Kv / h) Ms, integrated exactly over the step so that
    // the result does not depend on the step: the part that was there at
    // the start of the step loses 1 - e^-x of itself (x = Kv dt / h), the
    // step's own input, which comes in along the step, loses
    // 1 - (1 - e^-x) / x.  Whatever its source, dissolved chemical within
    // the layer goes to the air by this one law; none from below it.
    const double x = static_cast<double>(kv / h * weathering_seconds(spill));
    const double input = std::min(std::max(static_cast<double>(mb.mdissolved_surf(spill)), 0.0), std::max(ms, 0.0));
    v = std::min(ms, volatilised_over_step(ms - input, input, x));
    if (mc > 0.0) {
      const double share = three_d ? share_in_layer_3d(spill, static_cast<double>(h))
                                   : share_in_layer_2d(spill, static_cast<double>(h));
      const double in = std::min(std::max(static_cast<double>(mb.mdissolved_col(spill)), 0.0), mc);
      // In 3-D the parcels hold their depths over the step: those in the
      // layer lose what they hold there.  The 2-D column is mixed over its
      // depth all along the step, so the layer keeps its share of what the
      // column holds while it loses it to the air: the column loses at the
      // rate share Kv / h, Kv over the water's depth (a well-mixed water
      // body), exactly over the step.  Taking the layer's content of the
      // step's start alone to the air would hang on the step (the layer
      // emptied within a long step, never refilled).
      // In 2-D the floor's drops may be gone within the step (a dense
      // pour dissolves within minutes): what they gave came in over that
      // part of the step only, and the rest of the step works on all of
      // it; taken as coming in along the whole step, a step of an hour
      // would take half what steps of seconds take from it in that step.
      const auto& end = var_hns_extra.dissolved_col_end;
      const double within =
          end.allocated() && spill >= end.lbound(1) && spill <= end.ubound(1) ? end(spill) : 1.0;
      vc = three_d ? share * volatilised_over_step(mc - in, in, x)
                   : volatilised_over_step_early(mc - in, in, share * x, within);
      vc = std::min(mc, vc);
    }
    if (md > 0.0) {
      const double step_in = three_d ? mb.mdissolved_layer(spill)
                                     : static_cast<double>(mb.mass_diss_dt(spill)) -
                                           static_cast<double>(mb.mdissolved_surf(spill)) -
                                           static_cast<double>(mb.mdissolved_col(spill));
      const double in = std::min(std::max(step_in, 0.0), md);
      vd = std::min(md, volatilised_over_step(md - in, in, x));
    }
  }
  mb.mass_diss_surf_cumul(spill) = ms - v;
  mb.mass_diss_column_cumul(spill) = mc - vc;
  if (!three_d) {
    mb.mass_diss_cumul(spill) -= v + vc + vd;
  } else {
    double held = mb.mass_diss_surf_cumul(spill) + mb.mass_diss_column_cumul(spill);
    if (layer_pool) {
      mb.mass_diss_layer_cumul(spill) -= vd;
      held += mb.mass_diss_layer_cumul(spill);
    }
    mb.mass_diss_cumul(spill) = held;
  }
  mb.mass_vol_cumul(spill) += v + vc + vd;
}

void degrade(int32_t spill) {
  auto& mb = var4;
  // The share of the mass that decays over the step, 1 - e^(-k dt), in
  // double precision: exact for any step, so that a day of 1 s steps decays
  // as much as one step of a day.
  const double f = -std::expm1(-(static_cast<double>(var_spill.degradation_rate(spill)) / 86400.0 *
                                 static_cast<double>(weathering_seconds(spill))));
  const double surf = decay(mb.mass_surf(spill), f);
  const double beached = decay(mb.mass_beached(spill), f);
  const double column = decay(mb.mass_column(spill), f);
  const double floor = decay(mb.mass_floor(spill), f);
  const double dispersed = decay(mb.mass_disp_cumul(spill), f);
  const double dissolved = decay(mb.mass_diss_cumul(spill), f);
  const double sorbed = decay(mb.mass_sed_cumul(spill), f);
  mb.mass_degr_cumul(spill) += (surf + column + dispersed + dissolved + (beached + floor + sorbed)) * f;

  // The two parts of the dissolved mass decay with it: dissolution and
  // volatilisation rebuild the 3-D total from them.
  decay(mb.mass_diss_surf_cumul(spill), f);
  decay(mb.mass_diss_column_cumul(spill), f);
  if (mb.mass_diss_layer_cumul.allocated() && spill <= mb.mass_diss_layer_cumul.ubound(1)) {
    decay(mb.mass_diss_layer_cumul(spill), f);
  }

  // The particles carry the 3-D compartments from one step to the next: the
  // droplets of those in a decaying compartment decay too, or the next
  // re-sum would bring the lost mass back.
  if (var_run.sim__2d_3d == 2) {
    const int32_t np = var_run.particle_number;
    const int32_t* state = var_part.indp.ptr(1, spill);
    float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
    double* mass = mb.massparticle.ptr(1, spill);
    // The particles afloat keep their share with the slick's other losses
    // of the piece, where those are gathered.  (Nothing afloat: nothing of
    // theirs to take.)  Those ashore then decay as the weathering ends, over
    // all of its degradation, and the pass reads the particles below the
    // surface alone.
    const bool afloat_deferred = defer_afloat_share(spill, surf > 0.0 ? 1.0 - f : 1.0);
    const bool ashore_later =
        afloat_deferred && book_degradation_seconds(spill, static_cast<double>(weathering_seconds(spill)));
    auto decay_particle = [&](int64_t j) {
      set_particle_mass(equiv[j], mass[j], decayed(static_cast<double>(equiv[j]) * mass[j], f));
    };
    if (ashore_later) {
      for_below_blocks(spill, np, [&](int64_t first, int64_t last, auto at) {
        for (int64_t k = first; k < last; ++k) {
          const int64_t j = at(k);
          if (state[j] == indp_column || state[j] == indp_floor) decay_particle(j);
        }
      });
    } else {
      parallel_blocks(np, [&](int64_t, int64_t first, int64_t last) {
        for (int64_t j = first; j < last; ++j) {
          const int32_t st = state[j];
          if ((st == indp_surf && !afloat_deferred) || st == indp_beached || st == indp_column || st == indp_floor) {
            decay_particle(j);
          }
        }
      });
    }
  }
}

}  // namespace orvel
