// The engine frame's outputs at the step times, and the rows of the
// property series that each step records.
#include <algorithm>
#include <cstdint>

#include "common/result_file.hpp"
#include "control/state/all.hpp"
#include "engines/frame.hpp"
#include "transport/states.hpp"

namespace orvel {

void engine_frame::outputs(float t) {
  // The files of one output time appear together or not at all: a result
  // value refused part way takes back those of that time already written.
  commit_journal journal;
  try {
    write_outputs(t);
  } catch (...) {
    journal.undo();
    throw;
  }
}

void engine_frame::write_outputs(float t) {
  const float first = var_run.firstoutput_time;
  const float dtc = var_run.deltatoutput_concs;
  const float dtp = var_run.deltatoutput_parts;
  const bool parts = var_run.outputparts__y_n == 1;
  const bool concs = var_run.outputconcs__y_n == 1;
  const int32_t ns = var_cfg.spills_number;
  auto& v1 = var1;

  if (first != 0.0f && t == first) {
    if (parts) calls.esc_particulas(clave, step, sim);
    if (concs) {
      count_started(t);
      for (int32_t s = 1; s <= ns; ++s) presence_statistics(s);
      count_started(t);
      for (int32_t s = 1; s <= ns; ++s) grid_statistics(s, step);
    }
  }
  const float presence_at = static_cast<float>(v1.c_escd) * dtc + first;
  if (t == presence_at && concs) {
    count_started(t);
    for (int32_t s = 1; s <= ns; ++s) presence_statistics(s);
    ++v1.c_escd;
  }
  const float grids_at = static_cast<float>(v1.c_escc) * dtc + first;
  if (t == grids_at && concs) {
    count_started(t);
    for (int32_t s = 1; s <= ns; ++s) grid_statistics(s, step);
    ++v1.c_escc;
  }
  const float particles_at = static_cast<float>(v1.c_esc) * dtp + first;
  if (t == particles_at) {
    if (parts) calls.esc_particulas(clave, step, sim);
    ++v1.c_esc;  // also when the files are switched off
  }
}

bool engine_frame::weathering_recorded() {
  return var_cfg.degrado == 1 && var_run.simtype__operat_probabil == 1;
}

bool engine_frame::slick_gone(int32_t spill) {
  if (!weathering_recorded() || weathered_now(spill) == 0) return false;
  if (var4.mass_surf(spill) != 0.0) {
    afloat_seen(spill) = 1;
    return false;
  }
  return afloat_seen(spill) != 0 || var4.mass_surf_ini(spill) != 0.0 || nothing_can_float(spill);
}

bool engine_frame::nothing_can_float(int32_t spill) {
  const auto& indp = var_part.indp;
  if (!indp.allocated() || spill < 1 || spill > indp.size(2)) return false;
  const int32_t np = std::min(var_run.particle_number, indp.size(1));
  for (int32_t i = 1; i <= np; ++i) {
    // Over land or in a dry cell a particle may still be put back in the
    // water, and a gas may come down: only these three states are final.
    const int32_t state = indp(i, spill);
    if (state != indp_beached && state != indp_floor && state != indp_radar) return false;
  }
  return np >= 1;
}

void engine_frame::record_properties(int32_t spill, int32_t r) {
  auto& m = var4;
  m.per_evpc(spill, r) = m.per_evp(spill);
  m.aguac(spill, r) = m.agua(spill);
  m.densc(spill, r) = m.dens(spill);
  m.viscc(spill, r) = m.visc(spill);
  m.masaevpc(spill, r) = m.masaevp(spill);
}

void engine_frame::record_compartments(int32_t spill, int32_t r, bool current) {
  auto& m = var4;
  if (current) {
    m.mass_surf_c(spill, r) = m.mass_surf(spill);
    m.mass_beachedc(spill, r) = m.mass_beached(spill);
    m.mass_columnc(spill, r) = m.mass_column(spill);
    m.mass_floorc(spill, r) = m.mass_floor(spill);
    m.massprodemuls_surf_c(spill, r) = m.massprodemuls_surf(spill);
    m.massprodemuls_beach_c(spill, r) = m.massprodemuls_beach(spill);
    m.mass_radarc(spill, r) = m.mass_radar(spill);
  } else {
    m.mass_surf_c(spill, r) = m.mass_surf_ini(spill);
    m.mass_beachedc(spill, r) = m.mass_beached_ini(spill);
    m.mass_columnc(spill, r) = m.mass_column_ini(spill);
    m.mass_floorc(spill, r) = m.mass_floor_ini(spill);
    m.massprodemuls_surf_c(spill, r) = m.mass_surf_ini(spill);
    m.massprodemuls_beach_c(spill, r) = m.mass_beached_ini(spill);
    m.mass_radarc(spill, r) = m.mass_radar_ini(spill);
  }
}

}  // namespace orvel
