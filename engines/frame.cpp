#include "engines/frame.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "common/errors.hpp"
#include "common/parallel.hpp"
#include "common/result_file.hpp"
#include "common/run_stops.hpp"
#include "control/state/all.hpp"
#include "engines/engine_settings.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "forcing/series.hpp"
#include "transport/land_path.hpp"
#include "transport/position.hpp"
#include "transport/states.hpp"
#include "control/run_rules.hpp"

namespace orvel {

std::array<farray<double, 2>*, 15> engine_series() {
  auto& m = var4;
  return {&var_part.xxc, &var_part.yyc, &m.per_evpc, &m.aguac, &m.densc, &m.viscc, &m.masaevpc,
          &m.mass_surf_c, &m.mass_beachedc, &m.mass_columnc, &m.mass_floorc, &m.mass_disp_cumul_c,
          &m.massprodemuls_surf_c, &m.massprodemuls_beach_c, &m.mass_radarc};
}

std::array<farray<double, 2>*, 4> chemical_series() {
  auto& m = var4;
  return {&m.mass_diss_cumul_c, &m.mass_vol_cumul_c, &m.mass_sed_cumul_c, &m.mass_degr_cumul_c};
}

namespace {

bool together_allowed = true;

template <typename T, int R>
void release(farray<T, R>& a) {
  if (a.allocated()) a.deallocate();
}

// Every memory page that starts within bytes [0, bytes) of `from` written
// once with the value it holds: its first touch, where the system gives the
// page (and clears it, for a fresh one).  The byte is or-ed with 0 in one
// instruction, which the system sees as a write: a read and then a write
// would take two faults a page, the first mapping the shared zero page.
void touch_pages(void* from, std::size_t bytes) {
  constexpr std::size_t page = 4096;
  auto* p = static_cast<unsigned char*>(from);
  const auto start = reinterpret_cast<std::uintptr_t>(from);
  for (std::size_t k = (page - start % page) % page; k < bytes; k += page) {
    std::atomic_ref<unsigned char>(p[k]).fetch_or(0, std::memory_order_relaxed);
  }
}

// The first touch of a (particle, spill) array made by the particle loops'
// blocks, on the threads of the pool: each block's pages are given (and
// cleared) on the thread that takes the block in the loops of the step,
// and on all threads at once rather than on one during the placement.  The
// values are left as they are.  Only an array of huge pages, each of which
// takes long to clear: the faults of small pages cost more than their
// clearing, and taken on all threads at once they queue on the lock of the
// page table they share (a tenth of a second of the threads' time for two
// spills of 10^5 particles, against 3 ms on one thread).
template <typename T, int R>
void touch_on_threads(farray<T, R>& a) {
  if (!a.allocated() || a.size() < 1) return;
  if (static_cast<std::size_t>(a.size()) * sizeof(T) < farray_detail::huge_array) return;
  const int64_t n = a.size(1);
  const int64_t columns = a.size() / n;
  T* d = a.data();
  parallel_blocks(n, [d, n, columns](int64_t, int64_t first, int64_t last) {
    for (int64_t c = 0; c < columns; ++c) touch_pages(d + c * n + first, static_cast<std::size_t>(last - first) * sizeof(T));
  });
}

// A copy of n particles' values: to[0 .. n - 1] = from[0 .. n - 1].
struct particle_copy {
  const double* from;
  double* to;
};

// The copies, by blocks on the threads: each block copies its particles of
// every array, so that the copies take one loop, not one each.
template <std::size_t N>
void copy_particles(int32_t n, const std::array<particle_copy, N>& copies) {
  parallel_blocks(n, [&copies](int64_t, int64_t first, int64_t last) {
    for (const particle_copy& c : copies) {
      if (c.from != nullptr) std::copy(c.from + first, c.from + last, c.to + first);
    }
  });
}

}  // namespace

void allow_spills_together(bool allowed) { together_allowed = allowed; }

bool spills_share_threads(int64_t spills, int64_t particles) {
  return spills >= 2 && unit_threads(spills, particles) > loop_threads(particles);
}

engine_frame::engine_frame(engine_calls& calls, const std::string& clave, std::span<const coast_polygon> coord_str)
    : calls(calls), clave(clave), coord_str(coord_str) {}

float engine_frame::step_time() const { return static_cast<float>(step) * var_run.deltat; }

std::span<double> engine_frame::all(farray<double, 1>& a) {
  return {a.data(), static_cast<std::size_t>(a.size())};
}

std::span<double> engine_frame::column(farray<double, 2>& a, int32_t j) {
  return {a.ptr(1, j), static_cast<std::size_t>(a.size(1))};
}

void engine_frame::run() {
  // The model depths stay as read for the whole run: the blocks of cells
  // free of land, which spare most moves the walk along their path, are
  // found once.
  const land_reach_scope reach;
  for (sim = 1; sim <= var_run.simnumber__1_n; ++sim) simulation();
  // The state counts of beached and floor particles belong to the whole run.
  release(var_part.par_beached);
  release(var_part.par_floor);
}

void engine_frame::simulation() {
  forcing_lists();
  // Record counts; the series length is the number of sub-steps the record
  // loop makes, so a record is never written past the end of the series.
  var1.n_lista = current_record_count(var_cfg.simulationtimehorizon, var_cfg.deltat_currents);
  nsteps = static_cast<int32_t>(int64_t{var1.n_lista} * substeps_per_record(var_cfg.deltat_currents, var_run.deltat) +
                                1);
  together_ = spills_may_move_together();
  if (sim == 1) {
    allocate_run_arrays();
    var_mallas.factor = 111317.359375;
  }
  start_simulation();
  reset_counters();
  if (var_run.temporalinterpcurr__y_n == 1) {
    calls.lee_forcings_interp(1);
  } else {
    calls.lee_forcings(1);
  }
  set_up();
  try {
    time_zero();
    first_wave_and_wind_records();
    for (var1.i_lista = 1; var1.i_lista <= var1.n_lista; ++var1.i_lista) {
      stage = 1;
      advance_current_record();
      substeps();
      record_end_copies();
    }
    property_files();
  } catch (...) {
    end_rows_and_rethrow([this](bool keep) {
      std::string words = calls.end_property_rows(keep);
      // Stopped before the rows of the first record (the files of 0 h):
      // the stop line still says what became of the property files.
      if (keep && words.empty() && property_files_written() && step <= 1) {
        words = "; no property row was due before it, so no property file is written";
      }
      return words;
    });
  }
  // The next simulation's placement allocates the states again.
  release(var_part.indp);
}

void engine_frame::forcing_lists() {
  auto& wflag = var_currwindwave.wcurrentsflag;
  if (var_cfg.currenttype__file_constant == 1) {
    calls.lee_listafich(1, sim, wflag);
  } else if (var_cfg.currenttype__file_constant == 2 && var_cfg.windtype__file_constant == 1) {
    var_cfg.deltat_currents = var_cfg.deltat_wind;
  }
  if (var_cfg.wavestype__file_constant == 1) calls.lee_listafich(2, sim, wflag);
  if (var_cfg.windtype__file_constant == 1) calls.lee_listafich(3, sim, wflag);
}

void engine_frame::allocate_run_arrays() {
  const int32_t ns = var_cfg.spills_number;
  const int32_t np = var_run.particle_number;
  ensure(slick_area, ns);
  ensure(spill_tstart, ns);
  ensure(weathered_now, ns);
  ensure(surface_exhausted, ns);
  ensure(afloat_seen, ns);
  ensure(waiting_on_flat, ns);
  // Spills moved together keep the stage positions of each spill apart.
  const int32_t passes = together_ ? np * ns : np;
  ensure(x_pass, passes);
  ensure(y_pass, passes);
  ensure(z_pass, np);
  ensure(x_rk0, np);
  ensure(y_rk0, np);
  // The particle positions, which the placement writes on one thread, are
  // first touched by the threads that use them.  Only these: an array that
  // a run never writes stays untouched, and takes no memory.
  auto& p = var_part;
  for (auto* a : {&p.x_part, &p.y_part, &p.z_part}) touch_on_threads(*a);
  ensure(u_blend, var_cfg.xyzcurrentnodes_number[0]);
  ensure(v_blend, var_cfg.xyzcurrentnodes_number[1]);
  ensure(windx_blend, var_cfg.xyzwindnodes_number);
  ensure(windy_blend, var_cfg.xyzwindnodes_number);
  ensure(hwavex_blend, var_cfg.xyzwavesnodes_number);
  ensure(hwavey_blend, var_cfg.xyzwavesnodes_number);
  ensure(twave_blend, var_cfg.xyzwavesnodes_number);
  if (var_run.numericalmethod__euler_rungekut == 2) {
    if (var_cfg.windtype__file_constant == 1 && var_run.temporalinterpwind__y_n == 1) {
      ensure(stage_windx, var_cfg.xyzwindnodes_number);
      ensure(stage_windy, var_cfg.xyzwindnodes_number);
    }
    if (var_cfg.wavestype__file_constant == 1 && var_run.temporalinterpwaves__y_n == 1) {
      ensure(stage_hwavex, var_cfg.xyzwavesnodes_number);
      ensure(stage_hwavey, var_cfg.xyzwavesnodes_number);
      ensure(stage_twave, var_cfg.xyzwavesnodes_number);
    }
  }
  const bool wave_fields_blended = var_cfg.wavestype__file_constant == 1 && var_run.temporalinterpwaves__y_n == 1;
  if (var_cfg.windtype__file_constant == 1 || wave_fields_blended) {
    const int32_t columns = winds_by_spill() ? ns : 1;
    for (auto* a : {&path_start_x, &path_start_y, &path_end_x, &path_end_y}) ensure(*a, np, columns);
    ensure(piece_x, np);
    ensure(piece_y, np);
    path_wind_.assign(static_cast<std::size_t>(std::max(columns, 1)), 0);
  }
  if (var_cfg.windtype__file_constant == 1) {
    ensure(piece_windx, var_cfg.xyzwindnodes_number);
    ensure(piece_windy, var_cfg.xyzwindnodes_number);
  }
  if (wave_fields_blended) {
    ensure(piece_hx, np);
    ensure(piece_hy, np);
    ensure(piece_hwavex, var_cfg.xyzwavesnodes_number);
    ensure(piece_hwavey, var_cfg.xyzwavesnodes_number);
    ensure(piece_twave, var_cfg.xyzwavesnodes_number);
  }

  ensure(var_cfg.thick, ns);
  auto& m = var4;
  for (auto* a : {&m.masaevp, &m.mass_surf, &m.mass_beached, &m.mass_column, &m.mass_floor, &m.mass_radar,
                  &m.mass_surf_ini, &m.mass_beached_ini, &m.mass_column_ini, &m.mass_floor_ini,
                  &m.mass_radar_ini, &m.mass_disp_cumul, &m.massdisp, &m.mass_waterinemulsion,
                  &m.mass_emulsion_surf_beach, &m.massprodemuls_surf, &m.massprodemuls_beach}) {
    ensure(*a, ns);
  }
  ensure(m.aguatot, ns);
  for (auto* a : engine_series()) ensure(*a, ns, series_records());
  if (var_run.numericalmethod__euler_rungekut == 2) {
    auto& r = var_rk;
    for (auto* a : {&r.fx1, &r.fx2, &r.fx3, &r.fx4, &r.fy1, &r.fy2, &r.fy3, &r.fy4}) {
      ensure(*a, np, ns);
    }
  }
  allocate_engine_arrays();
}

void engine_frame::reset_counters() {
  var1.i_ola_flag = 0;
  var1.i_viento_flag = 0;
  kw = 0;
  kwind = 0;
  current_grid_located = false;
  waves_grid_located = false;
  wind_grid_located = false;
  var1.i_vel = 1;
  var1.i_ola = 1;
  var1.i_viento = 1;
  var1.c_esc = 1;
  var1.c_escc = 1;
  var1.c_escd = 1;
  step = 1;
  stage = 1;
  blend_moved_ = false;
  wind_changes_ = false;
  waves_change_ = false;
  step_waves_change_ = false;
  waves_moved_ = false;
  weathered_now.fill(0);
  surface_exhausted.fill(0);
  afloat_seen.fill(0);
  waiting_on_flat.fill(-1);
  set_wave_height_at_slick(0.0);
}

void engine_frame::count_started(float t) {
  const double td = t;
  int32_t n = 0;
  for (int32_t s = 1; s <= var_cfg.spills_number; ++s) {
    if (var_cfg.spillstarttime(s) <= td) ++n;
  }
  var_mallas.cont_p = n;
}

void engine_frame::time_zero() {
  // A stop asked for before the first files are written leaves the earlier
  // run of the key whole.
  stop_if_asked(-1.0);
  const std::lock_guard<std::mutex> whole(output_guard());  // see substeps
  var_mallas.cont_p = 0;
  const bool at_zero = var_run.firstoutput_time == 0.0f;
  // The files of time 0 together or not at all, and only with the property
  // rows of time 0: a row that cannot be written takes them back.
  commit_journal journal;
  try {
    if (at_zero && var_run.outputparts__y_n == 1) calls.esc_particulas(clave, 0, sim);
    // The spills that start within the first step count as started.
    count_started(static_cast<float>(1) * var_run.deltat);
    if (at_zero && var_run.outputconcs__y_n == 1) {
      for (int32_t s = 1; s <= var_cfg.spills_number; ++s) presence_statistics(s);
      for (int32_t s = 1; s <= var_cfg.spills_number; ++s) grid_statistics(s, 0);
    }
    place_series(1);
    for (int32_t s = 1; s <= var_cfg.spills_number; ++s) series_first_record(s);
    series_made(1);
    // The files of time 0 stand: the earlier run's results give way.
    first_results_stand();
  } catch (...) {
    journal.undo();
    throw;
  }
}

int32_t engine_frame::series_records() const { return std::min(nsteps, series_window); }

void engine_frame::place_series(int32_t first) {
  for (auto* a : engine_series()) {
    if (a->allocated()) a->rebase(2, first);
  }
  for (auto* a : chemical_series()) {
    if (a->allocated()) a->rebase(2, first);
  }
  auto& sp = var_spill;
  for (auto* a : {&sp.areaoila, &sp.thickoilt, &sp.areahnsa, &sp.thickhnst}) {
    if (a->allocated()) a->rebase(2, first);
  }
}

void engine_frame::series_made(int32_t r) {
  if (property_files_written()) calls.property_rows(clave, r);
  // Every record up to r has its rows: the window starts again at r + 1.
  if (var_part.xxc.allocated() && r == var_part.xxc.ubound(2) && r < nsteps) place_series(r + 1);
}

void engine_frame::property_files() {
  // The last rows are written whole before a stop that does not wait.
  const std::lock_guard<std::mutex> whole(output_guard());
  if (property_files_written()) calls.esc_propiedades_fuel(clave, step, nsteps);
}

void engine_frame::substeps() {
  const float dt = var_run.deltat;
  k = 0;
  while (var_cfg.deltat_currents > static_cast<float>(k) * dt) {
    const float t = step_time();
    const float th = t / 3600.0f;
    advance_waves(th);
    advance_wind(th);
    blend_currents();
    blend_wind();
    blend_waves();
    pass_wind_varies_ = wind_varies_across_nodes();
    place_domain_box();
    before_spill_passes(t);
    spill_passes(t);
    after_spill_passes(t);
    {
      // The files and the property rows of the step are written whole
      // before a stop that does not wait for the end of the step.
      const std::lock_guard<std::mutex> whole(output_guard());
      // The particle and grid files of an output time stand only with its
      // property rows: a row that cannot be written takes them back.
      commit_journal journal;
      try {
        outputs(t);
        ++kwind;
        ++k;
        ++kw;
        ++step;
        for (int32_t s = 1; s <= var_cfg.spills_number; ++s) series_record(s, step);
        series_made(step);
        first_results_stand();
      } catch (...) {
        journal.undo();
        throw;
      }
    }
    stop_if_asked(static_cast<double>(t) / 3600.0);
  }
}

bool engine_frame::release_when_afloat(int32_t spill, float t) {
  int32_t& waiting = waiting_on_flat(spill);
  if (waiting == 0) return false;
  const int32_t np = var_run.particle_number;
  const int32_t* states = var_part.indp.ptr(1, spill);
  bool all_dry = np >= 1;
  for (int32_t j = 0; j < np && all_dry; ++j) all_dry = states[j] == indp_dry;
  if (waiting < 0) {
    // Known at the spill's first step, before any particle has moved.
    waiting = all_dry ? 1 : 0;
    return false;
  }
  if (all_dry) return false;
  waiting = 0;
  const double step_start = static_cast<double>(t) - static_cast<double>(var_run.deltat);
  if (spill_tstart(spill) < step_start) spill_tstart(spill) = step_start;
  // The chemical's spreading law reads the spill's age from its start time.
  // A probabilistic run's next simulation starts from the same start times
  // (and weathers nothing): they stay as read there.
  if (var_run.simtype__operat_probabil == 1 && var_cfg.spillstarttime(spill) < step_start) {
    var_cfg.spillstarttime(spill) = step_start;
  }
  // While it waited its particles moved without spreading, and the Lehr
  // references followed them: left so, its first growth would be measured
  // from where they stand, which is nothing, and the slick would never
  // spread.  It takes its first growth from the release point, as a spill
  // released now does.
  forget_lehr_references(spill);
  // Its slick floats from now: once it is gone the rows show no slick,
  // though none of them saw it afloat (one that evaporates and disperses
  // within the hour after the cover would keep printing the water content
  // and area of the waiting spill).
  afloat_seen(spill) = 1;
  return true;
}

bool engine_frame::spill_active(int32_t spill, float t) {
  return var_cfg.spillstarttime(spill) < static_cast<double>(t);
}

void engine_frame::spill_pass(int32_t spill, float t) {
  const int32_t np = var_run.particle_number;
  auto& vp = var_part;
  const bool runge_kutta = var_run.numericalmethod__euler_rungekut == 2;
  // The pass positions are read by the interpolation of forcing from files
  // and by the Runge-Kutta stages; an Euler step whose forcing is all
  // uniform series reads none of them, and is spared two copies of the
  // spill's positions (two of a step's largest streams through memory).
  const bool positions_read = runge_kutta || var_cfg.windtype__file_constant == 1 ||
                              var_cfg.wavestype__file_constant == 1 || var_cfg.currenttype__file_constant == 1;
  // The pass depths are read by the three-dimensional pass only.
  const bool depths_read = vp.z_part.allocated() && var_run.sim__2d_3d == 2;
  if (positions_read || depths_read) {
    copy_particles(np, std::array<particle_copy, 3>{
                           particle_copy{positions_read ? vp.x_part.ptr(1, spill) : nullptr, x_pass.data()},
                           particle_copy{positions_read ? vp.y_part.ptr(1, spill) : nullptr, y_pass.data()},
                           particle_copy{depths_read ? vp.z_part.ptr(1, spill) : nullptr, z_pass.data()}});
  }
  spill_lead_ = 0.0;
  if (!spill_active(spill, t)) return;
  // The Runge-Kutta stages move a spill that started within the step for
  // its time since the start only: that time is known before they run.
  if (runge_kutta) {
    weathering_time(spill, t);
    const double moved = spill_step_seconds(spill);
    if (moved < static_cast<double>(var_run.deltat)) spill_lead_ = static_cast<double>(var_run.deltat) - moved;
  }
  const bool blended = var_run.temporalinterpcurr__y_n == 1;

  for (;;) {
    if (stage == 1 && late_spill() && blended) {
      // Its stages start from the currents at its start, not the sub-step's.
      const double at = static_cast<double>(static_cast<float>(k) * var_run.deltat) + spill_lead_;
      late_current_weight_ =
          static_cast<float>(std::min(at / static_cast<double>(var_cfg.deltat_currents), 1.0));
      if (var_cfg.currenttype__file_constant == 1) {
        calls.interp_corr(late_current_weight_, all(u_blend), all(v_blend));
      } else if (var_cfg.currenttype__file_constant == 2) {
        calls.interp_vel_part(late_current_weight_);
      }
      blend_moved_ = true;
    } else if (runge_kutta && stage == 1 && blend_moved_ && blended) {
      // An earlier spill's stages left the blends of their stage times in
      // u_blend, v_blend (current files) or in the currents at the particles
      // (a uniform series): every spill starts from the sub-step's blend.
      if (var_cfg.currenttype__file_constant == 1) {
        calls.interp_corr(current_weight_, all(u_blend), all(v_blend));
      } else if (var_cfg.currenttype__file_constant == 2) {
        calls.interp_vel_part(current_weight_);
      }
      blend_moved_ = false;
    }
    pass_wind();
    if (stage == 1) keep_path_start(spill);
    pass_waves();
    velocities_follow_ = stage > 1;
    pass_currents(spill);
    velocities_follow_ = false;
    if (stage == 1) {
      // The states follow the particle positions of the step, which the
      // Runge-Kutta stages leave alone: later stages would find them again.
      calls.update_states(spill, step);
    }
    stage_follows_ = runge_kutta;
    stage_written_ = false;
    pass_velocities(spill);
    stage_follows_ = false;
    if (!runge_kutta) break;
    if (!stage_written_) {
      if (stage == 1) {
        copy_particles(np, std::array<particle_copy, 2>{particle_copy{x_pass.data(), x_rk0.data()},
                                                        particle_copy{y_pass.data(), y_rk0.data()}});
      }
      calls.rungek(spill, stage, k, all(x_rk0), all(y_rk0), all(x_pass), all(y_pass), all(u_blend), all(v_blend));
    }
    blend_moved_ = true;
    if (stage <= 3) {
      ++stage;  // the next pass interpolates at the stage positions
    } else {
      stage = 1;
      break;
    }
  }
  spill_lead_ = 0.0;
  // A series blended in time has its blend at the particles, as a field
  // has its height there (the record in use is the blend's later one).
  if (var_cfg.wavestype__file_constant == 1 || var_run.temporalinterpwaves__y_n == 1) {
    set_wave_height_at_slick(wave_height_at_slick(spill));
  }
  spill_chain(spill, t);
}

double engine_frame::wave_height_at_slick(int32_t spill) const {
  // The mean of the field's height at the spill's particles afloat (at all
  // of them when none floats), summed in particle order: a uniform field
  // gives its own height, as a series does.
  const auto& cw = var_currwindwave;
  const int32_t np = var_run.particle_number;
  if (np < 1 || !cw.hintx.allocated() || !cw.hinty.allocated() || cw.hintx.size(1) < np || cw.hinty.size(1) < np) {
    return 0.0;
  }
  // A series's blend is one height at every particle, noted once.
  double ux = 0.0, uy = 0.0;
  if (uniform_value(cw.hintx, ux) && uniform_value(cw.hinty, uy)) return std::sqrt(ux * ux + uy * uy);
  return mean_wave_height(spill, cw.hintx.ptr(1, 1), cw.hinty.ptr(1, 1));
}

double engine_frame::mean_wave_height(int32_t spill, const double* hx, const double* hy) const {
  const int32_t np = var_run.particle_number;
  if (np < 1) return 0.0;
  const int32_t* states = var_part.indp.ptr(1, spill);
  double afloat = 0.0, all = 0.0;
  int32_t n_afloat = 0;
  for (int32_t j = 0; j < np; ++j) {
    const double h = std::sqrt(hx[j] * hx[j] + hy[j] * hy[j]);
    all += h;
    if (states[j] == indp_surf) {
      afloat += h;
      ++n_afloat;
    }
  }
  return n_afloat > 0 ? afloat / n_afloat : all / np;
}

bool engine_frame::any_started_within(std::span<const int32_t> spills, float t) {
  // As the spill's own time in the step is found: out for less than a step.
  const double dt = static_cast<double>(var_run.deltat);
  for (const int32_t s : spills) {
    if (static_cast<double>(t) - var_cfg.spillstarttime(s) < dt) return true;
  }
  return false;
}

bool engine_frame::spills_may_move_together() const {
  const auto& c = var_cfg;
  const auto& r = var_run;
  return together_allowed && calls.moves_spills_together() && moves_in_phases() && c.spills_number >= 2 &&
         r.sim__2d_3d == 1 && r.searchcoastalgorithm__lr_hr != 2 && r.simenvironment__sea_river == 1 &&
         c.currenttype__file_constant != 1 && c.windtype__file_constant != 1 && c.wavestype__file_constant != 1 &&
         c.currentgrid_variable__y_n == 0 && !box_follows_current_grid() && var_part.x_part.allocated() &&
         var_part.x_part.size(1) == r.particle_number;
}

void engine_frame::spill_passes(float t) {
  const int32_t ns = var_cfg.spills_number;
  if (together_) {
    together_spills_.clear();
    for (int32_t s = 1; s <= ns; ++s) {
      if (spill_active(s, t)) together_spills_.push_back(s);
    }
    // A spill that started within a Runge-Kutta step takes the forcing of
    // its own stage times: the spills then go one after the other.
    const bool late = var_run.numericalmethod__euler_rungekut == 2 && any_started_within(together_spills_, t);
    if (!late && spills_share_threads(static_cast<int64_t>(together_spills_.size()), var_run.particle_number)) {
      spills_together(t);
      return;
    }
  }
  for (int32_t s = 1; s <= ns; ++s) spill_pass(s, t);
}

void engine_frame::spills_together(float t) {
  const std::span<const int32_t> spills(together_spills_);
  const std::size_t n = spills.size();
  restore_pass_wind();
  together_counts_.resize(n);
  together_moves_.resize(n);
  const bool runge_kutta = var_run.numericalmethod__euler_rungekut == 2;
  if (runge_kutta) {
    for (const int32_t s : spills) weathering_time(s, t);
  }
  // The forcing is the same at every particle: no pass reads the pass
  // positions but the Runge-Kutta stages, which start from the spills'
  // positions, kept apart spill by spill in x_part, y_part.
  for (;;) {
    if (stage == 1) calls.update_states_together(spills, step, together_counts_);
    // The wind and waves of the stage's own time, one value for all.
    stage_series_forcing();
    calls.vel_adv_2d_together(spills, step);
    if (!runge_kutta) break;
    calls.rungek_together(spills, stage, k, var_part.x_part.data(), var_part.y_part.data(), x_pass.data(),
                          y_pass.data());
    blend_moved_ = true;
    if (stage <= 3) {
      ++stage;
    } else {
      stage = 1;
      break;
    }
  }
  // A series blended in time: the height of its blend, one for all the
  // spills, as each spill's own pass gives it.
  if (var_run.temporalinterpwaves__y_n == 1) set_wave_height_at_slick(wave_height_at_slick(spills[0]));
  // Each spill's chain sees the state counts of its own pass, as when the
  // spills move one after the other.
  auto in_turn = [&](auto part_of_chain) {
    int32_t shown = 0;
    for (std::size_t i = 0; i < n; ++i) {
      show_state_counts(spills[i], together_counts_[i], shown);
      shown = spills[i];
      part_of_chain(i);
    }
  };
  in_turn([&](std::size_t i) { together_moves_[i] = plan_move(spills[i], t); });
  calls.moves_2d_together(spills, step, together_moves_);
  // A wind blended in time gives each piece of a chain's weathering the
  // wind (and waves) of its own time in the values shared by all, and a
  // current that changes within the step is taken at each piece's time
  // there: the chains then weather in turn.
  if (!finishes_apart() || piece_wind_weight(spills[0], 0.5) >= 0.0f || piece_waves_weight(spills[0], 0.5) >= 0.0f ||
      current_changes_in_step(spills[0])) {
    in_turn([&](std::size_t i) { finish_move(spills[i], together_moves_[i]); });
    return;
  }
  // The rest of each chain touches its own spill only: the spills share the
  // threads, the last on its own after the others, so that what the chains
  // leave in values shared by all is the last spill's.  Each chain reads
  // the state counts of its own spill's pass: every spill's are shown while
  // the chains share the threads, and then the last spill's alone, as its
  // pass leaves them.  A chain's weathering and fate cost far more per
  // particle than a pass of the transport: a thread for each block of
  // pulses, so that the threads come while few particles are out.
  for (std::size_t i = 0; i < n; ++i) show_state_counts(spills[i], together_counts_[i], i == 0 ? 0 : spills[i]);
  parallel_units(
      static_cast<int64_t>(n - 1), var_run.particle_number,
      [&](int64_t i) {
        const auto u = static_cast<std::size_t>(i);
        finish_move(spills[u], together_moves_[u]);
      },
      heavy_items_per_thread);
  show_state_counts(spills[n - 1], together_counts_[n - 1], 0);
  finish_move(spills[n - 1], together_moves_[n - 1]);
}

void engine_frame::pass_velocities(int32_t spill) { calls.vel_adv_2d(spill, step); }

void engine_frame::move_2d(int32_t spill, const spill_move& move, const farray<coast_polygon>& polygons) {
  const bool polygon_search = var_run.searchcoastalgorithm__lr_hr == 2;
  if (move.spreading) {
    auto& c2 = var2;
    if (move.diffusivity) calls.dispersion_2d_spread(spill, c2.coef_r);
    if (polygon_search) {
      calls.busca_parts_inter_spread(spill, step, c2.coef_r, c2.coef_q);
      calls.posicion_2d_local_spread(spill, step, polygons);
    } else {
      calls.posicion_2d_spread(spill, step, c2.coef_r, c2.coef_q);
    }
    return;
  }
  if (!move.carry && !polygon_search) {
    calls.walk_and_posicion_2d(spill, step);
    return;
  }
  calls.dispersion_2d(spill);
  if (move.carry) calls.carry_with_current_2d(spill);
  if (polygon_search) {
    calls.busca_parts_intersect(spill, step);
    calls.posicion_2d_local(spill, step, polygons);
  } else {
    calls.posicion_2d(spill, step);
  }
}

void engine_frame::chain_in_phases(int32_t spill, float t, const farray<coast_polygon>& polygons) {
  const spill_move move = plan_move(spill, t);
  move_2d(spill, move, polygons);
  wind_along_step(spill);
  finish_move(spill, move);
}

void engine_frame::presence_statistics(int32_t spill) { calls.probabilidad(spill, step); }

}  // namespace orvel
