#include "engines/hns2d.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "control/run_rules.hpp"
#include "control/state/all.hpp"
#include "engines/engines.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_slick_loss.hpp"
#include "fate/hns_water.hpp"
#include "fate/initial_slick.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/oil_weathering.hpp"

namespace orvel {

hns2d_engine::hns2d_engine(engine_calls& calls, const std::string& clave, const farray<coast_polygon>& coord_str)
    : hns_frame(calls, clave,
                std::span<const coast_polygon>(coord_str.data(), static_cast<std::size_t>(coord_str.size()))),
      polygons_(coord_str) {}

void hns2d_engine::set_up() {
  auto& c = var_cfg;
  auto& sp = var_spill;
  const int32_t ns = c.spills_number;
  for (int32_t s = 1; s <= ns; ++s) {
    calls.findhnsbehaviourclass(s, sp.vaporpressure(s), sp.watersolubility(s), sp.density(s), sp.waterdensity(s),
                                sp.hnsbehaviourclass(s));
  }
  for (int32_t s = 1; s <= ns; ++s) {
    // The slick spreads down to half a millimetre whatever the scenario
    // says (the single-precision constant, widened).
    c.minspillthickness(s) = static_cast<double>(0.0005f);
    calls.initialareahns(s, spill_tstart, sim);
    c.thick(s) = slick_thickness(c.vol0(s), sp.area_hns(s));
    slick_area(s) = static_cast<double>(sp.area_hns(s));
  }
  calls.getparthnsinitialstate(sim);
  calls.getparthnsproperties();
  calls.getdegradationprocesses();
  auto& m = var4;
  for (auto* a : {&m.mass_diss_cumul, &m.mass_diss_surf_cumul, &m.mass_vol_cumul, &m.mass_sed_cumul,
                  &m.mass_degr_cumul, &m.mass_diss_dt}) {
    a->fill(0.0f);
  }
  m.masaevp.fill(0.0);
  m.mass_disp_cumul.fill(0.0);
  // The pool of entrained droplets, class by class.
  auto& h = var_hns_extra;
  ensure(h.pool_mass, 10, ns);
  ensure(h.pool_number, 10, ns);
  h.pool_mass.fill(0.0);
  h.pool_number.fill(0.0);
}

bool hns2d_engine::spreads(int32_t s, float t) const {
  const auto& c = var_cfg;
  // No stop hour: a slick spreads while it is thicker than its minimum and
  // free of beached and paused particles.
  return c.spreading__y_n == 1 && spill_tstart(s) <= static_cast<double>(t) && c.thick(s) > c.minspillthickness(s) &&
         var_part.par_beached(s) == 0 && var_part.par_pause(s) == 0;
}

void hns2d_engine::allocate_engine_arrays() {
  hns_frame::allocate_engine_arrays();
  ensure(start_area_, var_cfg.spills_number);
  ensure(piece_area_, var_cfg.spills_number);
}

spill_move hns2d_engine::plan_move(int32_t s, float t) {
  // Released from a flat: its particles, in no compartment while they
  // waited, are booked as those of the spill released now.
  if (release_when_afloat(s, t)) calls.book_initial_budget(s);
  weathering_time(s, t);
  start_area_(s) = slick_area(s);
  if (spreads(s, t)) {
    auto& c2 = var2;
    calls.spreadinghns(s, step, slick_area, c2.coef_r, c2.coef_q);
    const int32_t algorithm = var_cfg.spreadalgorithm__adios2_leher_hns;
    return {true, algorithm == 1 || algorithm == 3, c2.coef_r, c2.coef_q, false};
  }
  // The transport move, with the particles on the floor of a dissolving
  // chemical carried by the water between the diffusivities and the
  // position update.
  spill_move move;
  move.carry = true;
  return move;
}

void hns2d_engine::spill_chain(int32_t s, float t) { chain_in_phases(s, t, polygons_); }

void hns2d_engine::finish_move(int32_t s, const spill_move& move) {
  // The compartments follow the particles on every move, weathering or not.
  calls.balance_vertido_tierra_hns(s);
  if (!weathering_recorded()) return;
  // Waiting on a flat at low water: nothing floats yet to weather, and the
  // slick is not spent.
  if (waiting_on_flat(s) == 1) return;
  // The slick evaporates, dissolves and is entrained over its area of this
  // step: while it spreads, its mean area over the step; else the area it
  // has, which follows its volume once it is at its minimum thickness; not
  // the share-back area of an earlier step, which would make the result
  // hang on the step.
  double area = slick_area(s);
  if (move.spreading) {
    area = slick_step_area(start_area_(s), area, var_cfg.spillvolume(s), var_cfg.minspillthickness(s));
  }
  var4.areaparticlesurftotal(s) = area;
  current_along_step(s);
  fate(s, !move.spreading, move.spreading);
  current_after_fate();
}

double hns2d_engine::piece_area(int32_t s, int32_t i, int32_t n, bool spreading) const {
  // The slick spreads over the step from its area at the start of the step
  // to the one it reaches at the end.
  const double t_end = static_cast<double>(static_cast<float>(step) * var_run.deltat);
  const double whole = static_cast<double>(weathering_seconds(s)) * static_cast<double>(n);
  return slick_piece_area(s, start_area_(s), slick_area(s), t_end, whole, i, n, spreading, false, 1.0, true);
}

void hns2d_engine::fate(int32_t s, bool dispersed_path, bool spreading) {
  const auto& c = var_cfg;
  auto& m = var4;
  weathered_now(s) = 1;
  // Evaporation, entrainment and dissolution draw on the same slick, whose
  // area and mass change along the step: a step longer than a minute is
  // worked in pieces of at most a minute, each over the slick's area and
  // with the mass of its own time, so that their split does not hang on
  // the step.  Without a slick afloat (or a density to give its volume)
  // there is no loss to share: the step is worked whole.
  const float whole = weathering_seconds(s);
  const bool afloat = m.mass_surf(s) > 0.0 && m.dens(s) > 0.0;
  const int32_t n = afloat ? pieces_of_step(static_cast<double>(whole), slick_piece_s) : 1;
  for (int32_t i = 0; i < n; ++i) {
    forcing_at_share(s, piece_middle(i, n));
    // A step of a minute or less is one piece: its processes work over the
    // same area as the pieces of a longer step (the slick's mean area over
    // the piece, no more than its floating volume covers), not over the
    // spreading law's area at the end of the step.
    if (afloat) {
      m.weathering_dt(s) = whole / static_cast<float>(n);
      m.areaparticlesurftotal(s) = piece_area(s, i, n, spreading);
      piece_area_(s) = m.areaparticlesurftotal(s);
    }
    if (c.evaporo(s) == 1) calls.evaporacionhns(s, slick_area);
    if (c.entrainment(s) == 1) {
      if (surface_exhausted(s) == 0) {
        // The waves work on the slick's area of the piece.
        calls.verticaldispersion_hns(s, afloat ? piece_area_ : slick_area);
      } else if (surface_exhausted(s) == 1) {
        m.massdisp(s) = 0.0;
      }
    } else {
      m.massdisp(s) = 0.0;
    }
    // Sorption takes its mass from what dissolved in the piece.
    if (c.dissolution(s) == 1) {
      set_floor_current_offset(static_cast<double>(whole) * static_cast<double>(i) / static_cast<double>(n));
      calls.dissolve_2d(s, slick_area);
      set_floor_current_offset(0.0);
      if (c.sedimentation(s) == 1) calls.settling(s);
    }
    if (c.volatilization(s) == 1 && m.mass_diss_cumul(s) > 0.0f) calls.volatilize(s);
    // Degradation works on the slick along with the other losses, piece by
    // piece: over the whole step at its end it would take its share of the
    // mass that still floats at the end of a long step only.
    if (afloat && c.degradation(s) == 1) calls.degrade(s);
  }
  if (afloat) m.weathering_dt(s) = whole;
  // The slick's loss at its minimum thickness decays without end: a slick
  // left with a share of the release that no printed figure shows is gone;
  // its rest goes to the air with the evaporated mass.
  const double rest = m.mass_surf(s);
  if (afloat && rest > 0.0 && rest < slick_spent_mass(s)) {
    m.masaevp(s) += rest;
    m.mass_surf(s) = 0.0;
    evaporated_share_follows(s);
  }
  // Otherwise degradation is exact over the whole step.
  if (!afloat && c.degradation(s) == 1) calls.degrade(s);
  calls.updateparthnsproperties(s);
  // Nothing floats any more: the particles that floated hold what dissolved
  // and move with the water from the next step on.
  slick_spent_2d(s);
  if (dispersed_path && m.mass_surf(s) == 0.0) surface_exhausted(s) = 1;
  // A spill placed wholly on land keeps its initial properties.
  if (c.flag_tierra(s) != 1) calls.evaluo_hns(s, slick_area);
}

void hns2d_engine::grid_statistics(int32_t spill, int32_t stamp) {
  calls.concentracion_hns2d(spill, step, clave, sim, stamp);
}

void hns2d_engine::series_record(int32_t s, int32_t r) {
  record_slick(s, r);
  if (!weathering_recorded()) return;
  auto& m = var4;
  m.per_evpc(s, r) = m.per_evp(s);
  m.densc(s, r) = m.dens(s);
  m.viscc(s, r) = m.visc(s);
  m.masaevpc(s, r) = m.masaevp(s);
  // The current compartments once the fate sequence has run for the spill,
  // the initial ones before.
  const bool current = weathered_now(s) != 0;
  m.mass_surf_c(s, r) = current ? m.mass_surf(s) : m.mass_surf_ini(s);
  m.mass_beachedc(s, r) = current ? m.mass_beached(s) : m.mass_beached_ini(s);
  m.mass_columnc(s, r) = current ? m.mass_column(s) : m.mass_column_ini(s);
  m.mass_floorc(s, r) = current ? m.mass_floor(s) : m.mass_floor_ini(s);
  m.mass_radarc(s, r) = current ? m.mass_radar(s) : m.mass_radar_ini(s);
  m.mass_disp_cumul_c(s, r) = m.mass_disp_cumul(s);
  record_hns_cumulatives(s, r, true);
}

void hns2d(const std::string& clave, const farray<coast_polygon>& coord_str) {
  const auto calls = real_engine_calls();
  hns2d_engine engine(*calls, clave, coord_str);
  engine.run();
}

}  // namespace orvel
