#include "engines/hns_frame.hpp"

#include <algorithm>
#include <cstdint>
#include <iostream>

#include "control/state/all.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_slick_loss.hpp"
#include "fate/oil_weathering.hpp"
#include "output/grid_work.hpp"
#include "transport/placement.hpp"
#include "transport/states.hpp"

namespace orvel {

void hns_frame::allocate_engine_arrays() {
  const int32_t ns = var_cfg.spills_number;
  auto& sp = var_spill;
  ensure(sp.area_hns, ns);
  ensure(sp.areahnsa, ns, series_records());
  ensure(sp.thickhnst, ns, series_records());
  ensure(sp.hnsbehaviourclass, ns);
  auto& m = var4;
  ensure(m.spreadingdiffcoef, ns);
  for (auto* a : {&m.mass_air_ini, &m.mass_columndisol_ini, &m.areaparticlesurf, &m.volumeparticle,
                  &m.areaparticlesurftotal}) {
    ensure(*a, ns);
  }
  for (auto* a : {&m.mass_diss_cumul, &m.mass_diss_surf_cumul, &m.mass_diss_column_cumul, &m.mass_diss_layer_cumul,
                  &m.mass_vol_cumul, &m.mass_sed_cumul, &m.mass_degr_cumul, &m.mass_diss_dt, &m.slick_diss_share,
                  &m.mdissolved_layer}) {
    ensure(*a, ns);
  }
  ensure(m.mdissolved_surf, ns);
  ensure(m.mdissolved_col, ns);
  ensure(var_hns_extra.dissolved_col_end, ns);
  // The seconds of each step over which a spill weathers: a spill that
  // starts within a step weathers from its own start.
  ensure(m.weathering_dt, ns);
  // The area each spill's slick has reached within a step spread in the
  // wind of each piece.
  piece_law_area_.assign(static_cast<std::size_t>(std::max(ns, 0)), 0.0);
  for (auto* a : chemical_series()) ensure(*a, ns, series_records());
  // One value per cell of the concentration grid (none without one).
  ensure(m.conc_diss_tot, conc_cells_number());
}

void hns_frame::start_simulation() {
  var4.conc_diss_tot.fill(0.0f);
  var4.slick_diss_share.fill(0.0);
}

bool hns_frame::property_files_written() { return weathering_recorded() && var_run.outputpropierties__y_n == 1; }

void hns_frame::record_hns_cumulatives(int32_t spill, int32_t r, bool current) {
  auto& m = var4;
  m.mass_diss_cumul_c(spill, r) = current ? static_cast<double>(m.mass_diss_cumul(spill)) : 0.0;
  m.mass_vol_cumul_c(spill, r) = current ? static_cast<double>(m.mass_vol_cumul(spill)) : 0.0;
  m.mass_sed_cumul_c(spill, r) = current ? static_cast<double>(m.mass_sed_cumul(spill)) : 0.0;
  m.mass_degr_cumul_c(spill, r) = current ? static_cast<double>(m.mass_degr_cumul(spill)) : 0.0;
}

namespace {

// True when every particle of the spill starts on land (beached, or over
// land waiting for the coast).
bool all_on_land(int32_t spill) {
  const auto& indp = var_part.indp;
  const int32_t np = std::min(var_run.particle_number, indp.size(1));
  if (np < 1 || spill > indp.size(2)) return false;
  for (int32_t i = 1; i <= np; ++i) {
    const int32_t state = indp(i, spill);
    if (state != indp_beached && state != indp_land) return false;
  }
  return true;
}

// Chemical spills whose every particle starts on land: one warning names
// the first and counts the rest (a continuous release has a spill per
// pulse).
void warn_spills_on_land() {
  const auto& c = var_cfg;
  int32_t first = 0;
  int32_t count = 0;
  for (int32_t s = 1; s <= c.spills_number; ++s) {
    if (!all_on_land(s)) continue;
    if (count++ == 0) first = s;
  }
  // Spills waiting on a flat the tide covers later are said to wait.
  int32_t dry_first = 0;
  int32_t dry_count = 0;
  const auto& indp = var_part.indp;
  for (int32_t s = 1; s <= c.spills_number && s <= indp.size(2); ++s) {
    const int32_t np = std::min(var_run.particle_number, indp.size(1));
    bool dry = np >= 1;
    for (int32_t i = 1; i <= np && dry; ++i) dry = indp(i, s) == indp_dry;
    if (dry && dry_count++ == 0) dry_first = s;
  }
  if (dry_count > 0) warn_waiting_on_a_flat(dry_first, dry_count);
  if (count == 0) return;
  std::cerr << "orvel: warning: every particle of spill " << first;
  if (count > 1) std::cerr << " (and of " << count - 1 << " more spills or pulses)";
  std::cerr << " starts on land (release point at longitude " << c.spillposition_x(first) - 360.0 << ", latitude "
            << c.spillposition_y(first)
            << "): it is beached from the start and nothing of it floats; check the release position, and that the "
               "depths are positive downward\n";
}

}  // namespace

bool hns_frame::nothing_afloat(int32_t s) {
  // The slick's area is where its chemical floats: once nothing floats (or
  // before anything has) the rows print no area, whatever the area kept
  // for the slick's laws (the set-up area of a release at a depth or a
  // blowout, the initial disc of a gas that has gone to the air).
  const auto& m = var4;
  const double afloat = weathered_now(s) != 0 ? m.mass_surf(s) : m.mass_surf_ini(s);
  return !(afloat > 0.0);
}

void hns_frame::series_first_record(int32_t s) {
  auto& sp = var_spill;
  if (s == 1 && var_part.indp.allocated()) warn_spills_on_land();
  var_part.xxc(s, 1) = var_part.x_cg(s);
  var_part.yyc(s, 1) = var_part.y_cg(s);
  // A release wholly on land has no slick from the start.
  const bool gone = weathering_recorded() && (nothing_can_float(s) || nothing_afloat(s));
  sp.areahnsa(s, 1) = gone ? 0.0f : sp.area_hns(s);
  sp.thickhnst(s, 1) = gone ? 0.0f : static_cast<float>(var_cfg.thick(s));
  if (weathering_recorded()) {
    record_properties(s, 1);
    record_compartments(s, 1, false);
    var4.mass_disp_cumul_c(s, 1) = 0.0;
    record_hns_cumulatives(s, 1, false);
  }
}

void hns_frame::record_slick(int32_t s, int32_t r) {
  auto& sp = var_spill;
  auto& p = var_part;
  const bool gone = slick_gone(s) || (weathering_recorded() && nothing_afloat(s));
  sp.thickhnst(s, r) = gone ? 0.0f : static_cast<float>(var_cfg.thick(s));
  p.yyc(s, r) = p.y_cg(s);
  p.xxc(s, r) = p.x_cg(s);
  // The current slick area once there is one, otherwise the set-up area;
  // the share-back of the next sub-step reads it.
  if (slick_area(s) != 0.0) sp.area_hns(s) = static_cast<float>(slick_area(s));
  sp.areahnsa(s, r) = gone ? 0.0f : sp.area_hns(s);
}

double hns_frame::slick_piece_area(int32_t s, double a0, double a1, double t_end, double whole, int32_t i, int32_t n,
                                   bool spreading, bool at_start, double share, bool own_law) const {
  const auto& m = var4;
  const double hmin = var_cfg.minspillthickness(s);
  double volume = m.dens(s) > 0.0 ? m.mass_surf(s) / m.dens(s) : 0.0;
  if (share > 0.0 && share < 1.0) volume /= share;
  double area = a1;
  if (spreading) {
    const double n_d = static_cast<double>(n);
    const double end = t_end - var_cfg.spillstarttime(s);
    auto law = [&](double share) {
      return hns_spread_area(s, var_cfg.spillvolume(s), var_cfg.vol0(s), std::max(end - whole * (1.0 - share), 0.0));
    };
    const double l0 = law(0.0), l1 = law(1.0);
    // The spill's own slick, wider at the step's start than the law's slick
    // of that age (its set-up area, while the law's slick of its first
    // minutes is smaller), keeps its area until the law's slick is as wide
    // and follows the law from there, as it does step by step (a step's
    // area is never below the last).  Grown from the law's own start, a
    // long first step added the set-up area to the law's: 17 % more area a
    // minute into n-butanol's first step of 900 s.  The one slick of a
    // continuous release has a law of its own, of which the pulse's law
    // gives only the shape.
    const double from_law = own_law && a0 > l0 && a0 < l1 ? a0 : l0;
    auto at = [&](double share) {
      if (!(l1 > from_law)) return a0 + (a1 - a0) * share;
      return a0 + (a1 - a0) * std::clamp((law(share) - from_law) / (l1 - from_law), 0.0, 1.0);
    };
    const double x0 = static_cast<double>(i) / n_d, x1 = static_cast<double>(i + 1) / n_d;
    double from = at(x0), to = at(x1);
    // Lehr's law (any algorithm but 1 and 3) grows with the wind: where the
    // wind over the slick in this piece (that of the piece's time and place
    // along the step) is not the wind of the step's pass, the piece's growth
    // takes the law's slick in its own wind in place of the law's slick in
    // the pass's wind, never falling below the area reached so far (with
    // the same wind, the same area).
    const int32_t algorithm = var_cfg.spreadalgorithm__adios2_leher_hns;
    const bool by_wind = algorithm != 1 && algorithm != 3;
    const bool kept = s >= 1 && static_cast<std::size_t>(s) <= piece_law_area_.size();
    if (by_wind && kept) {
      double& reached = piece_law_area_[static_cast<std::size_t>(s - 1)];
      if (i == 0) reached = a0;
      auto& uwind = var_currwindwave.uwind(s);
      const double pass_wind = uwind;
      const float wind = mean_wind_of_particles(var_run.particle_number);
      if (wind != static_cast<float>(pass_wind)) {
        const double p0 = law(x0), p1 = law(x1);
        uwind = static_cast<double>(wind);
        const double w0 = law(x0), w1 = law(x1);
        uwind = pass_wind;
        from = std::max(reached, from + (w0 - p0));
        to = std::max(from, to + (w1 - p1));
      }
      reached = std::max(reached, to);
    }
    area = at_start ? from : slick_step_area(from, to, volume, hmin);
  }
  if (hmin > 0.0 && volume / hmin < area) area = volume / hmin;
  return area;
}

}  // namespace orvel
