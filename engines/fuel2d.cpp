#include "engines/fuel2d.hpp"

#include <cmath>
#include <cstdint>
#include <span>

#include "control/run_rules.hpp"
#include "control/state/all.hpp"
#include "engines/engines.hpp"
#include "fate/initial_slick.hpp"
#include "fate/oil_particle_counts.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/states.hpp"

namespace orvel {

fuel2d_engine::fuel2d_engine(engine_calls& calls, const std::string& clave, const farray<coast_polygon>& coord_str)
    : oil_frame(calls, clave,
                   std::span<const coast_polygon>(coord_str.data(), static_cast<std::size_t>(coord_str.size()))),
      polygons_(coord_str) {}

void fuel2d_engine::allocate_engine_arrays() {
  oil_frame::allocate_engine_arrays();
  const int32_t np = var_run.particle_number;
  for (auto* a : {&vertex_, &iwk_}) {
    if (a->allocated()) a->deallocate();
    a->allocate(np);
  }
  for (auto* a : {&x_hull_, &y_hull_}) {
    if (a->allocated()) a->deallocate();
    a->allocate(np);
  }
  ensure(step_area_, var_cfg.spills_number);
  ensure(start_area_, var_cfg.spills_number);
}

void fuel2d_engine::set_up() {
  auto& c = var_cfg;
  const int32_t ns = c.spills_number;
  const bool floating = c.obj__floating_fuel == 1;
  const bool oil = c.obj__floating_fuel == 2;
  const bool spreading_set_up = c.spreading__y_n == 1 && oil;

  if (floating && var_run.particle_inipositions__y_n == 1) {
    calls.lee_particle_positions(sim);
  } else if (spreading_set_up) {
    for (int32_t s = 1; s <= ns; ++s) {
      calls.initialarea(s, spill_tstart, sim);
      c.thick(s) = slick_thickness(c.vol0(s), var_spill.area_oil(s));
      // Every slick floats over its initial area from its start, whether it
      // then spreads or not: evaporation and dispersion act on it.
      slick_area(s) = static_cast<double>(var_spill.area_oil(s));
    }
    calls.part_ini_2d_circle(sim);
  } else {
    calls.part_ini_2d(sim);
  }
  if (!spreading_set_up) {
    for (int32_t s = 1; s <= ns; ++s) hull_area(s);
    // No initial slick: no thickness, so the spreading test never holds,
    // and the start time is the spill's own (seconds since the placement).
    for (int32_t s = 1; s <= ns; ++s) {
      c.thick(s) = 0.0;
      spill_tstart(s) = c.spillstarttime(s);
    }
  }

  if (c.degrado == 1 && var_run.simtype__operat_probabil == 1 && oil) calls.part_pro();
  var4.aguatot.fill(0.0f);
  if (c.degrado == 1 && oil) zero_weathering_masses();
  forget_dispersion_rates();
}

void fuel2d_engine::hull_area(int32_t s) {
  const int32_t np = var_run.particle_number;
  auto& p = var_part;
  const auto n = static_cast<std::size_t>(np > 0 ? np : 0);
  int32_t nvert = 0;
  calls.envelope(std::span<const double>(p.x_part.ptr(1, s), n), std::span<const double>(p.y_part.ptr(1, s), n), np,
                 std::span<int32_t>(vertex_.data(), n), nvert, std::span<int32_t>(iwk_.data(), n));
  for (int32_t v = 1; v <= nvert; ++v) {
    x_hull_(v) = p.x_part(vertex_(v), s);
    y_hull_(v) = p.y_part(vertex_(v), s);
  }
  float a = 0.0f;
  const auto nv = static_cast<std::size_t>(nvert);
  calls.polyarea(std::span<const double>(x_hull_.data(), nv), std::span<const double>(y_hull_.data(), nv), nvert, a);
  // Square degrees to square metres at the grid's mean latitude.
  const double f = var_mallas.factor;
  var_spill.area_oil(s) =
      static_cast<float>(((cos_latmean() * a) * f) * f);
}

bool fuel2d_engine::spreads(int32_t s, float t) const {
  const auto& c = var_cfg;
  if (c.spreading__y_n != 1) return false;
  // The stop hour counts from the spill's own start (each pulse's, for a
  // continuous release), not from the start of the run.
  // A step that begins before the stop hour spreads (up to the stop hour).
  const double begun = static_cast<double>(t) - static_cast<double>(weathering_seconds(s)) - spill_tstart(s);
  const float age_h = static_cast<float>(begun) / 3600.0f;
  return spill_tstart(s) <= static_cast<double>(t) && c.thick(s) > c.minspillthickness(s) &&
         var_part.par_beached(s) == 0 && var_part.par_pause(s) == 0 && static_cast<float>(c.stoptimespreading) > age_h;
}

spill_move fuel2d_engine::plan_move(int32_t s, float t) {
  auto& c2 = var2;
  release_when_afloat(s, t);
  weathering_time(s, t);
  step_end_ = t;
  if (spreads(s, t)) {
    const double start_area = slick_area(s);
    start_area_(s) = start_area;
    calls.spreading(s, step, slick_area, c2.coef_r, c2.coef_q);
    // Evaporation and dispersion act over the step on the mean of the
    // slick's areas at its start and end (the trapezoidal rule over the
    // step), so that a long step does not weather its whole length at the
    // area the slick reaches only at its end.
    step_area_(s) = 0.5 * (start_area + slick_area(s));
    return {true, var_cfg.spreadalgorithm__adios2_leher_hns == 1, c2.coef_r, c2.coef_q};
  }
  step_area_(s) = slick_area(s);
  // The particles that a slick gone into the water left there (state 5)
  // are carried by the water, with the current and the walk, between the
  // diffusivities and the position update.
  spill_move move;
  move.carry = any_in_state_on_threads(var_part.indp.ptr(1, s), var_run.particle_number, indp_column);
  return move;
}

void fuel2d_engine::finish_move(int32_t s, const spill_move& move) {
  // Waiting on a flat at low water: nothing floats yet to weather.
  if (waiting_on_flat(s) == 1) return;
  weathering(s, move.spreading);
}

void fuel2d_engine::spill_chain(int32_t s, float t) { chain_in_phases(s, t, polygons_); }

void fuel2d_engine::weathering(int32_t s, bool spreading_chain) {
  const auto& c = var_cfg;
  if (c.degrado != 1 || var_run.simtype__operat_probabil != 1) return;
  weathered_now(s) = 1;
  int64_t afloat_count = -1;
  const float whole = weathering_seconds(s);
  const int32_t n = pieces_of_step(static_cast<double>(whole), spreading_chain ? spreading_piece_s : 60.0);
  if (spreading_chain && n == 1) {
    const double afloat = var4.mass_surf(s);
    weather_piece(s, true, true, true, afloat_count);
    note_dispersion(s, afloat);
    oil_slick_gone(s);
    return;
  }
  if (!spreading_chain) {
    // A slick that keeps its area: evaporation and dispersion draw on the
    // same floating mass, each at its rate of the piece's start, so a step
    // longer than a minute is worked in pieces of at most a minute (as the
    // 3-D engine's slick is), lest the one worked first over a whole long
    // step take the share of the other; a minute in which the slick may
    // lose more than a hundredth of itself to the waves, in pieces of 10 s
    // (oil_frame::fast_pieces).  Once nothing floats nothing disperses, and
    // the minute stays whole.  Each piece takes the wind and
    // waves of its middle.
    const float piece = whole / static_cast<float>(n);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t subs = surface_exhausted(s) == 0 ? fast_pieces(s, static_cast<double>(piece)) : 1;
      var4.weathering_dt(s) = piece / static_cast<float>(subs);
      for (int32_t k = 0; k < subs; ++k) {
        const double afloat = var4.mass_surf(s);
        forcing_at_share(s, (static_cast<double>(i) + piece_middle(k, subs)) / static_cast<double>(n));
        weather_piece(s, false, i == 0 && k == 0, i == n - 1 && k == subs - 1, afloat_count);
        note_dispersion(s, afloat);
      }
    }
    var4.weathering_dt(s) = whole;
    oil_slick_gone(s);
    return;
  }
  // A spreading slick's area follows its volume, which evaporation and
  // dispersion shrink and water uptake swells along the step: a step
  // longer than spreading_piece_s is worked in pieces of at most that, each
  // spreading by the law from the slick's area at its start to that of its
  // end with the slick's volume of its start, and weathering over the mean
  // of the two (as a step that short does), so that a long step does not
  // spread the whole of it with the volume of its start.  A slick that
  // reaches its minimum thickness or the stop hour keeps its area for the
  // rest of the step; one whose law's area falls keeps its own.
  const double end_age = static_cast<double>(step_end_) - spill_tstart(s);
  const double stop_age = spreading_stop_age();
  double from = start_area_(s);
  var4.weathering_dt(s) = whole / static_cast<float>(n);
  for (int32_t i = 0; i < n; ++i) {
    double to = from;
    if (i == 0 || c.thick(s) > c.minspillthickness(s)) {
      const double age = end_age - static_cast<double>(whole) * static_cast<double>(n - 1 - i) / n;
      // A slick does not contract: where its volume falls faster than the
      // law's area grows with its age, it keeps the area it has reached, as
      // a run of short steps holds it at the area of the step before.
      to = std::max(from, calls.oil_spread_area(s, std::min(age, stop_age)));
    }
    slick_area(s) = to;
    step_area_(s) = 0.5 * (from + to);
    const double afloat = var4.mass_surf(s);
    forcing_at_share(s, piece_middle(i, n));
    weather_piece(s, true, i == 0, i == n - 1, afloat_count);
    note_dispersion(s, afloat);
    from = to;
  }
  var4.weathering_dt(s) = whole;
  // A slick gone to nothing leaves its particles afloat where its oil went.
  oil_slick_gone(s);
}

void fuel2d_engine::weather_piece(int32_t s, bool spreading_chain, bool first, bool last, int64_t& afloat) {
  const auto& c = var_cfg;
  if (c.evaporo(s) == 1) {
    if (spreading_chain) {
      calls.evaporacion_spread(s, step_area_);
    } else {
      calls.evaporacion(s, step_area_);
    }
  }
  if (c.verticaldispersion__y_n == 1) {
    if (surface_exhausted(s) == 0) {
      if (afloat < 0) afloat = count_in_state(var_part.indp.ptr(1, s), var_run.particle_number, indp_surf);
      const afloat_count_known known(s, afloat);
      calls.verticaldispersion(s, step_area_);
    } else if (surface_exhausted(s) == 1) {
      var4.massdisp(s) = 0.0;
    }
  }
  // The step's floating mass is summed before the water uptake, which only
  // acts on a slick that floats (the first step's included); later pieces
  // of a step go on from the balance of the one before.
  if (first) calls.balance_vertido_tierra(s);
  // A maximum water content that is not a number counts as not 0.
  if (c.emulsiono(s) == 1 && var_spill.maxemulsification(s) != 0.0f) calls.emulsion(s);
  // The particles take their shares of the floating mass after the last
  // piece; the pieces before need the totals only.
  if (last) {
    // The count of particles afloat of the step's dispersion, where it
    // took one, shares the floating mass.
    if (afloat >= 0) {
      const afloat_count_known known(s, afloat);
      calls.balance_masa(s);
    } else {
      calls.balance_masa(s);
    }
  } else {
    calls.balance_masa_totals(s);
  }
  if (!spreading_chain && var4.mass_surf(s) == 0.0) surface_exhausted(s) = 1;
  // A spill placed wholly on land keeps its initial properties.
  if (c.flag_tierra(s) != 1) {
    if (spreading_chain) {
      calls.evaluo_spread(s, slick_area);
    } else {
      calls.evaluo(s);
    }
  }
}

void fuel2d(const std::string& clave, const farray<coast_polygon>& coord_str) {
  const auto calls = real_engine_calls();
  fuel2d_engine engine(*calls, clave, coord_str);
  engine.run();
}

}  // namespace orvel
