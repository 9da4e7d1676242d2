// The engine frame's forcing: the records of currents, waves and wind
// that each step reads or blends, and their values at the particles of a
// pass.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>

#include "control/run_rules.hpp"
#include "control/state/all.hpp"
#include "engines/frame.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/wave_entrainment.hpp"
#include "forcing/series.hpp"
#include "transport/grid_cell.hpp"
#include "transport/states.hpp"

namespace orvel {

void engine_frame::first_wave_and_wind_records() {
  if (var_run.temporalinterpwaves__y_n == 1) {
    calls.lee_forcings_interp(2);
  } else {
    calls.lee_forcings(2);
  }
  if (var_run.temporalinterpwind__y_n == 1) {
    calls.lee_forcings_interp(3);
  } else {
    calls.lee_forcings(3);
  }
}

void engine_frame::advance_current_record() {
  const int32_t n = var_cfg.currentfilesorlines_number;
  const bool files = var_cfg.currenttype__file_constant == 1;
  auto& i_vel = var1.i_vel;
  switch (var_run.temporalinterpcurr__y_n) {
    case 1:
      // The next record becomes the end of the interval; the last one stays.
      i_vel = std::min(i_vel + 1, n);
      if (files) {
        calls.lee_velocidad(i_vel);
      } else {
        calls.vel_partinterp(i_vel);
      }
      break;
    case 0:
      if (var1.i_lista == 1) {
        ++i_vel;  // record 1 was read at the start of the simulation
      } else {
        i_vel = std::min(var1.i_lista, n);
        if (files) {
          calls.lee_velocidad(i_vel);
        } else {
          calls.vel_part(i_vel);
        }
      }
      break;
    default:
      // The currents of record 1 stay in use for the whole run.
      ++i_vel;
      break;
  }
}

template <typename KeepEnd>
void engine_frame::advance_record(const record_advance& r, float th, KeepEnd keep_end) {
  int32_t& i = r.index;
  int32_t& flag = r.flag;
  const float d = r.interval;
  if (!r.blended) {
    // Record i holds for the step times in ((i - 1) * D, i * D].
    if (th > (d * static_cast<float>(i)) / 3600.0f) {
      if (i != r.records) ++i;
      (calls.*(r.from_files ? r.read_record : r.series_value))(i);
    }
    return;
  }
  if (th > (static_cast<float>(i - 1) * d) / 3600.0f && flag == 0) {
    // The time has passed the record held as end of interval: it becomes the
    // start of the next interval.
    if (d <= static_cast<float>(r.since) * var_run.deltat) keep_end();
    if (i == r.records) {
      flag = 1;
    } else {
      ++i;
    }
    r.since = 0;
    (calls.*(r.from_files ? r.read_record : r.series_blend))(i);
  } else if (th > (static_cast<float>(i + flag - 1) * d) / 3600.0f) {
    // Past the end of the list: a new interval begins without a record.
    r.since = 0;
    ++flag;
  }
}

void engine_frame::advance_waves(float th) {
  auto& cw = var_currwindwave;
  const int32_t type = var_cfg.wavestype__file_constant;
  const record_advance r{var1.i_ola,
                         var1.i_ola_flag,
                         kw,
                         var_cfg.wavesfilesorlines_number,
                         var_cfg.deltat_waves,
                         type == 1,
                         var_run.temporalinterpwaves__y_n == 1,
                         &engine_calls::lee_ola,
                         &engine_calls::ola_part,
                         &engine_calls::ola_partinterp};
  advance_record(r, th, [&cw, type] {
    if (type == 1) {
      for (int32_t i = 1; i <= var_cfg.xyzwavesnodes_number; ++i) {
        cw.hwavex0(i) = cw.hwavex(i);
        cw.hwavey0(i) = cw.hwavey(i);
        cw.twave0(i) = cw.twave(i);
      }
    } else if (type == 2) {
      keep_end_values(cw.hintx0, cw.hintx_t1);
      keep_end_values(cw.hinty0, cw.hinty_t1);
      keep_end_values(cw.tint0, cw.tint_t1);
    }
  });
}

void engine_frame::advance_wind(float th) {
  auto& cw = var_currwindwave;
  const int32_t type = var_cfg.windtype__file_constant;
  const record_advance r{var1.i_viento,
                         var1.i_viento_flag,
                         kwind,
                         var_cfg.windfilesorlines_number,
                         var_cfg.deltat_wind,
                         type == 1,
                         var_run.temporalinterpwind__y_n == 1,
                         &engine_calls::lee_viento,
                         &engine_calls::viento_part,
                         &engine_calls::viento_partinterp};
  advance_record(r, th, [&cw, type] {
    if (type == 1) {
      for (int32_t i = 1; i <= var_cfg.xyzwindnodes_number; ++i) {
        cw.windx0(i) = cw.windx(i);
        cw.windy0(i) = cw.windy(i);
      }
    } else if (type == 2) {
      keep_end_values(cw.wintx0, cw.wintx_t1);
      keep_end_values(cw.winty0, cw.winty_t1);
    }
  });
}

float engine_frame::pass_current_weight() const {
  if (piece_current_weight_ >= 0.0f) return piece_current_weight_;
  if (stage != 1) return var_rk.k_vtmed;
  return late_spill() ? late_current_weight_ : current_weight_;
}

void engine_frame::blend_currents() {
  if (var_run.temporalinterpcurr__y_n != 1) return;
  current_weight_ = (static_cast<float>(k) * var_run.deltat) / var_cfg.deltat_currents;
  if (var_cfg.currenttype__file_constant == 1) {
    calls.interp_corr(current_weight_, all(u_blend), all(v_blend));
  } else {
    calls.interp_vel_part(current_weight_);
  }
  blend_moved_ = false;
}

void engine_frame::blend_wind() {
  wind_changes_ = false;
  if (var_run.temporalinterpwind__y_n != 1) return;
  const float elapsed = static_cast<float>(kwind) * var_run.deltat;
  const float f = elapsed / var_cfg.deltat_wind;
  if (!(var_cfg.deltat_wind > elapsed)) return;  // the last blend stays
  wind_weight_ = f;
  wind_moved_ = false;
  if (var_cfg.windtype__file_constant == 1) {
    calls.interp_viento(f, all(windx_blend), all(windy_blend));
  } else {
    calls.interp_viento_part(f);
  }
  // Only the Runge-Kutta stages blend again within the step.
  wind_changes_ = var_run.numericalmethod__euler_rungekut == 2 && wind_records_differ();
}

void engine_frame::blend_waves() {
  waves_change_ = false;
  step_waves_change_ = false;
  if (var_run.temporalinterpwaves__y_n != 1) return;
  const float elapsed = static_cast<float>(kw) * var_run.deltat;
  const float f = elapsed / var_cfg.deltat_waves;
  if (!(var_cfg.deltat_waves > elapsed)) return;
  waves_weight_ = f;
  waves_moved_ = false;
  if (var_cfg.wavestype__file_constant == 1) {
    calls.interp_ola(f, all(hwavex_blend), all(hwavey_blend), all(twave_blend));
  } else {
    calls.interp_ola_part(f);
  }
  step_waves_change_ = waves_records_differ();
  waves_change_ = var_run.numericalmethod__euler_rungekut == 2 && step_waves_change_;
}

namespace {

// Whether node fields a and b differ at any of their first n nodes (a NaN
// differs from everything); arrays without those nodes count as equal.
bool fields_differ(const farray<double, 1>& a, const farray<double, 1>& b, int32_t n) {
  if (n < 1 || !a.allocated() || !b.allocated() || a.size(1) < n || b.size(1) < n) return false;
  const double* pa = a.data();
  const double* pb = b.data();
  for (int32_t i = 0; i < n; ++i) {
    if (!(pa[i] == pb[i])) return true;
  }
  return false;
}

// Whether the start and end of a uniform series at the particles differ.
// The series routines note one value for every particle; arrays written
// particle by particle count as differing (the stages then blend them).
template <typename A>
bool series_differ(const A& start, const A& end) {
  if (!start.allocated() || !end.allocated()) return false;
  double s = 0.0, e = 0.0;
  if (uniform_value(start, s) && uniform_value(end, e)) return !(s == e);
  return true;
}

// As fields_differ over every layer of (node, layer) fields.
bool layers_differ(const farray<double, 2>& a, const farray<double, 2>& b, int32_t n) {
  if (n < 1 || !a.allocated() || !b.allocated() || a.size(1) < n || b.size(1) < n) return false;
  const int32_t layers = std::min(a.size(2), b.size(2));
  for (int32_t l = 1; l <= layers; ++l) {
    const double* pa = a.ptr(1, l);
    const double* pb = b.ptr(1, l);
    for (int32_t i = 0; i < n; ++i) {
      if (!(pa[i] == pb[i])) return true;
    }
  }
  return false;
}

}  // namespace

float engine_frame::piece_current_weight(int32_t spill, double share) const {
  if (var_run.temporalinterpcurr__y_n != 1) return -1.0f;
  const double dt = static_cast<double>(var_run.deltat);
  // The step began k sub-steps into the records' interval; a spill that
  // started within it moves over its last `span` seconds only.
  const double since = static_cast<double>(step_time()) - var_cfg.spillstarttime(spill);
  const double span = std::min(std::max(since, 0.0), dt);
  const double at = static_cast<double>(k) * dt + (dt - span) + share * span;
  return static_cast<float>(std::min(at / static_cast<double>(var_cfg.deltat_currents), 1.0));
}

bool engine_frame::current_changes_in_step(int32_t spill) const {
  const float f0 = piece_current_weight(spill, 0.0);
  if (!(f0 >= 0.0f) || piece_current_weight(spill, 1.0) == f0) return false;
  const auto& cw = var_currwindwave;
  switch (var_cfg.currenttype__file_constant) {
    case 1: {
      const auto& n = var_cfg.xyzcurrentnodes_number;
      return layers_differ(var2.u0, var2.u_curr_read, n[0]) || layers_differ(var2.v0, var2.v_curr_read, n[1]);
    }
    case 2:
      // A 3-D series' surface and column values hold over the step.
      return var_run.sim__2d_3d != 2 && (series_differ(cw.vuint0, cw.vuint_t1) || series_differ(cw.vvint0, cw.vvint_t1));
    default:
      return false;
  }
}

void engine_frame::current_after_fate() {
  set_step_current(nullptr);
  set_step_floor_current(nullptr, 0, 0.0);
  set_step_current_pieces(nullptr, nullptr, 0, 0.0);
}

void engine_frame::current_along_step(int32_t spill) {
  current_after_fate();
  const int32_t type = var_cfg.currenttype__file_constant;
  const int32_t np = var_run.particle_number;
  if ((type != 1 && type != 2) || np < 1) return;
  // A uniform series the same over the step is the same along any path.
  const bool in_time = current_changes_in_step(spill);
  if (!in_time && type != 1) return;
  const int32_t* state = var_part.indp.ptr(1, spill);
  // Only the droplets resting on the floor are passed by the current.
  bool resting = false;
  for (int32_t j = 0; j < np && !resting; ++j) resting = state[j] == indp_floor;
  if (!resting) return;
  // Along the paths: a current from files, at particles on the floor that
  // the step moved (the pass positions of the first stage are its start).
  const double* x1 = var_part.x_part.ptr(1, spill);
  const double* y1 = var_part.y_part.ptr(1, spill);
  const bool runge_kutta = var_run.numericalmethod__euler_rungekut == 2;
  bool along = false;
  if (type == 1) {
    ensure(current_path_x, np);
    ensure(current_path_y, np);
    std::copy_n(runge_kutta ? x_rk0.data() : x_pass.data(), np, current_path_x.data());
    std::copy_n(runge_kutta ? y_rk0.data() : y_pass.data(), np, current_path_y.data());
    const double* x0 = current_path_x.data();
    const double* y0 = current_path_y.data();
    for (int32_t j = 0; j < np && !along; ++j) {
      along = state[j] == indp_floor && (x0[j] != x1[j] || y0[j] != y1[j]);
    }
  }
  if (!in_time && !along) return;
  ensure(current_roots, np);
  ensure(current_of_step, np);
  double* roots = current_roots.data();
  double* speed = current_of_step.data();
  // Whether a particle met one current all along (kept as it is, not
  // through its square root).
  ensure(current_one, np);
  int32_t* one = current_one.data();
  auto& cw = var_currwindwave;
  // The speed of the current at the particles as the pass left it, or as
  // a piece's pass leaves it.
  auto speeds = [&](bool floor_only) {
    if (!cw.u_curr_int.allocated() || !cw.v_curr_int.allocated() || cw.u_curr_int.size(1) < 1 ||
        cw.v_curr_int.size(1) < 1) {
      for (int32_t j = 0; j < np; ++j) roots[j] = 0.0;
      return;
    }
    double u0 = 0.0, v0 = 0.0;
    const bool u_one = uniform_value(cw.u_curr_int, u0) || cw.u_curr_int.size(1) < np;
    const bool v_one = uniform_value(cw.v_curr_int, v0) || cw.v_curr_int.size(1) < np;
    if (u_one && cw.u_curr_int.size(1) < np) u0 = cw.u_curr_int(1);
    if (v_one && cw.v_curr_int.size(1) < np) v0 = cw.v_curr_int(1);
    const double* u = cw.u_curr_int.data();
    const double* v = cw.v_curr_int.data();
    for (int32_t j = 0; j < np; ++j) {
      if (floor_only && state[j] != indp_floor) continue;
      const double a = u_one ? u0 : u[j];
      const double b = v_one ? v0 : v[j];
      roots[j] = std::sqrt(a * a + b * b);
    }
  };
  // Particles off the floor keep the current of the pass (one that lands
  // on the floor within the fate is passed by it there).
  speeds(false);
  for (int32_t j = 0; j < np; ++j) {
    speed[j] = roots[j];
    one[j] = 1;
  }
  const double since = static_cast<double>(step_time()) - var_cfg.spillstarttime(spill);
  const double span = std::min(std::max(since, 0.0), static_cast<double>(var_run.deltat));
  const int32_t n = pieces_of_step(span, current_piece_s);
  // The depths the droplets rest at (the floor).
  if (var_run.sim__2d_3d == 2 && var_part.z_part.allocated() && z_pass.size(1) >= np) {
    std::copy_n(var_part.z_part.ptr(1, spill), np, z_pass.data());
  }
  // Per piece: the speed in current_roots, then its square root summed in
  // current_of_step (the first piece's speed kept apart in current_first).
  ensure(current_first, np);
  double* first = current_first.data();
  // In 2-D the floor's droplets dissolve as one: the mean of each piece's
  // speeds over the particles on the floor, in particle order.
  const bool pieces_2d = var_run.sim__2d_3d != 2;
  if (pieces_2d && (!current_floor_means.allocated() || current_floor_means.size(1) < n)) {
    if (current_floor_means.allocated()) current_floor_means.deallocate();
    current_floor_means.allocate(n);
  }
  double* means = pieces_2d ? current_floor_means.data() : nullptr;
  bool means_differ = false;
  // In 3-D each droplet on the floor keeps the square roots of its pieces'
  // speeds, a row for each (index: its row, -1 off the floor).
  int32_t* index = nullptr;
  double* rows = nullptr;
  if (!pieces_2d) {
    ensure(current_floor_index, np);
    index = current_floor_index.data();
    int32_t resting_count = 0;
    for (int32_t j = 0; j < np; ++j) index[j] = state[j] == indp_floor ? resting_count++ : -1;
    const int64_t cells = static_cast<int64_t>(resting_count) * n;
    // (Beyond an array's reach, the current over the whole step alone.)
    if (cells > int64_t{2147483647}) index = nullptr;
    if (index != nullptr && (!current_floor_roots.allocated() || current_floor_roots.size(1) < cells)) {
      if (current_floor_roots.allocated()) current_floor_roots.deallocate();
      current_floor_roots.allocate(static_cast<int32_t>(cells));
    }
    rows = index != nullptr ? current_floor_roots.data() : nullptr;
  }
  for (int32_t i = 0; i < n; ++i) {
    const double share = piece_middle(i, n);
    if (type == 1) {
      const double* x0 = current_path_x.data();
      const double* y0 = current_path_y.data();
      double* px = x_pass.data();
      double* py = y_pass.data();
      for (int32_t j = 0; j < np; ++j) {
        const bool moving = state[j] == indp_floor;
        px[j] = moving ? x0[j] + (x1[j] - x0[j]) * share : x1[j];
        py[j] = moving ? y0[j] + (y1[j] - y0[j]) * share : y1[j];
      }
    }
    if (in_time) {
      const float f = piece_current_weight(spill, share);
      piece_current_weight_ = f;
      if (type == 1) {
        calls.interp_corr(f, all(u_blend), all(v_blend));
      } else {
        calls.interp_vel_part(f);
      }
    }
    pass_currents(spill);
    speeds(true);
    for (int32_t j = 0; j < np; ++j) {
      if (state[j] != indp_floor) continue;
      const double s = roots[j];
      if (i == 0) {
        first[j] = s;
        speed[j] = 0.0;
      } else if (s != first[j]) {
        one[j] = 0;
      }
      speed[j] += std::sqrt(s);
      if (rows != nullptr) rows[static_cast<int64_t>(index[j]) * n + i] = std::sqrt(s);
    }
    if (means != nullptr) {
      double sum = 0.0;
      int64_t count = 0;
      for (int32_t j = 0; j < np; ++j) {
        if (state[j] != indp_floor) continue;
        sum += roots[j];
        ++count;
      }
      means[i] = count == 0 ? 0.0 : sum / static_cast<double>(count);
      means_differ = means_differ || means[i] != means[0];
    }
  }
  piece_current_weight_ = -1.0f;
  if (in_time) {
    // The next spill's pass reads the sub-step's blend.
    if (type == 1) {
      calls.interp_corr(current_weight_, all(u_blend), all(v_blend));
    } else {
      calls.interp_vel_part(current_weight_);
    }
    blend_moved_ = false;
  }
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] != indp_floor) continue;
    const double mean = speed[j] / static_cast<double>(n);
    speed[j] = one[j] != 0 ? first[j] : mean * mean;
  }
  set_step_current(speed);
  if (means_differ) set_step_floor_current(means, n, span);
  if (rows != nullptr) set_step_current_pieces(index, rows, n, span);
}

bool engine_frame::wind_records_differ() const {
  const auto& cw = var_currwindwave;
  switch (var_cfg.windtype__file_constant) {
    case 1: {
      const int32_t n = var_cfg.xyzwindnodes_number;
      return fields_differ(cw.windx0, cw.windx, n) || fields_differ(cw.windy0, cw.windy, n);
    }
    case 2:
      return series_differ(cw.wintx0, cw.wintx_t1) || series_differ(cw.winty0, cw.winty_t1);
    default:
      return false;
  }
}

bool engine_frame::waves_records_differ() const {
  const auto& cw = var_currwindwave;
  switch (var_cfg.wavestype__file_constant) {
    case 1: {
      const int32_t n = var_cfg.xyzwavesnodes_number;
      return fields_differ(cw.hwavex0, cw.hwavex, n) || fields_differ(cw.hwavey0, cw.hwavey, n) ||
             fields_differ(cw.twave0, cw.twave, n);
    }
    case 2:
      return series_differ(cw.hintx0, cw.hintx_t1) || series_differ(cw.hinty0, cw.hinty_t1) ||
             series_differ(cw.tint0, cw.tint_t1);
    default:
      return false;
  }
}

float engine_frame::stage_weight(bool changes, int32_t since, float interval) const {
  if (!changes || (stage == 1 && !late_spill())) return -1.0f;
  const float elapsed = static_cast<float>(since) * var_run.deltat;
  if (!(interval > elapsed)) return -1.0f;
  double at;
  if (late_spill() && stage != 4) {
    // The start (stage 1) or the middle (stages 2, 3) of the part of the
    // sub-step after the spill's start.
    const double moved = static_cast<double>(var_run.deltat) - spill_lead_;
    at = static_cast<double>(elapsed) + spill_lead_ + (stage == 1 ? 0.0 : 0.5 * moved);
  } else {
    const double share = stage == 4 ? 1.0 : 0.5;
    at = static_cast<double>(elapsed) + share * static_cast<double>(var_run.deltat);
  }
  return static_cast<float>(std::min(at / static_cast<double>(interval), 1.0));
}

float engine_frame::stage_wind_weight() const { return stage_weight(wind_changes_, kwind, var_cfg.deltat_wind); }

float engine_frame::stage_waves_weight() const { return stage_weight(waves_change_, kw, var_cfg.deltat_waves); }

void engine_frame::stage_series_forcing() {
  // The blends are one value for every particle: once per stage.
  const float fw = var_cfg.windtype__file_constant == 2 ? stage_wind_weight() : -1.0f;
  if (fw >= 0.0f) {
    calls.interp_viento_part(fw);
    wind_moved_ = true;
  } else {
    restore_pass_wind();
  }
  const float fh = var_cfg.wavestype__file_constant == 2 ? stage_waves_weight() : -1.0f;
  if (fh >= 0.0f) {
    calls.interp_ola_part(fh);
    waves_moved_ = true;
  } else {
    restore_pass_waves();
  }
}

void engine_frame::restore_pass_wind() {
  if (!wind_moved_) return;
  wind_moved_ = false;
  calls.interp_viento_part(wind_weight_);
}

void engine_frame::restore_pass_waves() {
  if (!waves_moved_) return;
  waves_moved_ = false;
  calls.interp_ola_part(waves_weight_);
}

void engine_frame::pass_wind() {
  stage_series_forcing();
  if (var_cfg.windtype__file_constant != 1) return;
  auto& cw = var_currwindwave;
  forget_uniform(cw.wintx);  // written particle by particle below
  forget_uniform(cw.winty);
  const float f = stage_wind_weight();
  if (f >= 0.0f) {
    // A stage after the first: the node fields of the stage's own time.
    calls.interp_viento(f, all(stage_windx), all(stage_windy));
    wind_of_fields(all(stage_windx), all(stage_windy), all(x_pass), all(y_pass), all(cw.wintx), all(cw.winty));
    return;
  }
  wind_at(all(x_pass), all(y_pass), all(cw.wintx), all(cw.winty));
}

void engine_frame::wind_at(std::span<const double> x, std::span<const double> y, std::span<double> wx,
                           std::span<double> wy) {
  if (var_cfg.windtype__file_constant != 1) return;
  auto& cw = var_currwindwave;
  const bool blended = var_run.temporalinterpwind__y_n == 1;
  wind_of_fields(blended ? all(windx_blend) : all(cw.windx), blended ? all(windy_blend) : all(cw.windy), x, y, wx,
                 wy);
}

void engine_frame::wind_of_fields(std::span<const double> fx, std::span<const double> fy, std::span<const double> x,
                                  std::span<const double> y, std::span<double> wx, std::span<double> wy) {
  auto& cw = var_currwindwave;
  auto& g = var_mallasforz;
  const int32_t n = var_cfg.xyzwindnodes_number;
  switch (var_mallas.windgrid_regular__y_n) {
    case 1:
      if (!wind_grid_located) {
        if (var_cfg.windgridformat__xyz_grid == 1) {
          calls.mallas_forzamientos(all(cw.xv), all(cw.yv), n, g.gridformatwind_0x, g.gridformatwind_0y,
                                    g.gridformatwind_deltax, g.gridformatwind_deltay, g.gridformatwind_xcells,
                                    g.gridformatwind_ycells);
        }
        wind_grid_located = true;
      }
      calls.interp_lineal_mr(all(cw.xv), all(cw.yv), x, y, n, fx, wx, g.gridformatwind_0x, g.gridformatwind_0y,
                             g.gridformatwind_deltax, g.gridformatwind_deltay, g.gridformatwind_xcells,
                             g.gridformatwind_ycells);
      calls.interp_lineal_mr(all(cw.xv), all(cw.yv), x, y, n, fy, wy, g.gridformatwind_0x, g.gridformatwind_0y,
                             g.gridformatwind_deltax, g.gridformatwind_deltay, g.gridformatwind_xcells,
                             g.gridformatwind_ycells);
      break;
    case 0:
      calls.interp_lineal(all(cw.xv), all(cw.yv), x, y, n, fx, wx);
      calls.interp_lineal(all(cw.xv), all(cw.yv), x, y, n, fy, wy);
      break;
    default:
      break;
  }
}

bool engine_frame::wind_varies_across_nodes() {
  if (var_cfg.windtype__file_constant != 1) return false;
  if (var_mallas.windgrid_regular__y_n != 0 && var_mallas.windgrid_regular__y_n != 1) return false;
  auto& cw = var_currwindwave;
  const bool blended = var_run.temporalinterpwind__y_n == 1;
  const std::span<const double> fx = blended ? all(windx_blend) : all(cw.windx);
  const std::span<const double> fy = blended ? all(windy_blend) : all(cw.windy);
  const auto n = static_cast<std::size_t>(std::max(var_cfg.xyzwindnodes_number, 0));
  if (n < 2 || fx.size() < n || fy.size() < n) return false;
  // A NaN equals nothing: a field with one counts as varying.
  for (std::size_t i = 0; i < n; ++i) {
    if (!(fx[i] == fx[0]) || !(fy[i] == fy[0])) return true;
  }
  return false;
}

float engine_frame::piece_weight(int32_t spill, double share, int32_t since_record, float interval) const {
  const float dt = var_run.deltat;
  const float elapsed = static_cast<float>(since_record) * dt;
  if (!(interval > elapsed)) return -1.0f;  // the last blend stays over the step
  // The step began `elapsed` into the records' interval; a spill that
  // started within it moves over its last `span` seconds only.
  const double since = static_cast<double>(step_time()) - var_cfg.spillstarttime(spill);
  const double span = std::min(std::max(since, 0.0), static_cast<double>(dt));
  const double at = static_cast<double>(elapsed) + (static_cast<double>(dt) - span) + share * span;
  return static_cast<float>(std::min(at / static_cast<double>(interval), 1.0));
}

float engine_frame::piece_wind_weight(int32_t spill, double share) const {
  if (var_run.temporalinterpwind__y_n != 1) return -1.0f;
  return piece_weight(spill, share, kwind, var_cfg.deltat_wind);
}

float engine_frame::piece_waves_weight(int32_t spill, double share) const {
  if (!step_waves_change_) return -1.0f;
  return piece_weight(spill, share, kw, var_cfg.deltat_waves);
}

bool engine_frame::wind_path_needed(int32_t spill) const {
  return var_cfg.windtype__file_constant == 1 && (pass_wind_varies_ || piece_wind_weight(spill, 1.0) >= 0.0f);
}

bool engine_frame::waves_path_needed() const {
  return var_cfg.wavestype__file_constant == 1 && step_waves_change_;
}

void engine_frame::keep_path_start(int32_t spill) {
  const int32_t col = wind_column(spill);
  if (col < 1 || static_cast<std::size_t>(col) > path_wind_.size()) return;
  char& known = path_wind_[static_cast<std::size_t>(col - 1)];
  known = 0;
  if (!wind_path_needed(spill) && !waves_path_needed()) return;
  const int32_t np = var_run.particle_number;
  if (np < 1 || path_start_x.size(1) < np || path_start_x.size(2) < col) return;
  std::copy_n(x_pass.data(), np, path_start_x.ptr(1, col));
  std::copy_n(y_pass.data(), np, path_start_y.ptr(1, col));
  known = 1;
}

void engine_frame::wind_along_step(int32_t spill) {
  const int32_t col = wind_column(spill);
  if (col >= 1 && static_cast<std::size_t>(col) <= path_wind_.size()) {
    char& known = path_wind_[static_cast<std::size_t>(col - 1)];
    if (known == 1) {
      const auto n = static_cast<std::size_t>(var_run.particle_number);
      std::copy_n(var_part.x_part.ptr(1, spill), n, path_end_x.ptr(1, col));
      std::copy_n(var_part.y_part.ptr(1, spill), n, path_end_y.ptr(1, col));
      known = 2;
    } else {
      known = 0;
    }
  }
  forcing_at_share(spill, 0.5);
}

void engine_frame::forcing_at_share(int32_t spill, double share) {
  wind_at_share(spill, share);
  waves_at_share(spill, share);
}

bool engine_frame::path_at_share(int32_t spill, double share) {
  const int32_t col = wind_column(spill);
  const auto known = static_cast<std::size_t>(col - 1);
  if (col < 1 || known >= path_wind_.size() || path_wind_[known] != 2) return false;
  const auto n = static_cast<std::size_t>(var_run.particle_number);
  const double* x0 = path_start_x.ptr(1, col);
  const double* y0 = path_start_y.ptr(1, col);
  const double* x1 = path_end_x.ptr(1, col);
  const double* y1 = path_end_y.ptr(1, col);
  double* px = piece_x.data();
  double* py = piece_y.data();
  for (std::size_t j = 0; j < n; ++j) {
    px[j] = x0[j] + (x1[j] - x0[j]) * share;
    py[j] = y0[j] + (y1[j] - y0[j]) * share;
  }
  return true;
}

void engine_frame::wind_at_share(int32_t spill, double share) {
  const float f = piece_wind_weight(spill, share);
  if (wind_path_needed(spill) && path_at_share(spill, share)) {
    // A wind from files: the node fields of the piece's time at the
    // piece's place along each particle's path.
    const auto n = static_cast<std::size_t>(var_run.particle_number);
    auto& cw = var_currwindwave;
    const double* px = piece_x.data();
    const double* py = piece_y.data();
    const bool blended = var_run.temporalinterpwind__y_n == 1;
    std::span<double> fx = blended ? all(windx_blend) : all(cw.windx);
    std::span<double> fy = blended ? all(windy_blend) : all(cw.windy);
    if (f >= 0.0f) {
      calls.interp_viento(f, all(piece_windx), all(piece_windy));
      fx = all(piece_windx);
      fy = all(piece_windy);
    }
    forget_uniform(cw.wintx);  // written particle by particle below
    forget_uniform(cw.winty);
    wind_of_fields(fx, fy, std::span<const double>(px, n), std::span<const double>(py, n),
                   std::span<double>(cw.wintx.data(), n), std::span<double>(cw.winty.data(), n));
    return;
  }
  // A uniform series blended in time: the blend of the piece's time.
  if (f >= 0.0f && var_cfg.windtype__file_constant == 2) {
    calls.interp_viento_part(f);
    wind_moved_ = true;
  }
}

void engine_frame::pass_waves() {
  if (var_cfg.wavestype__file_constant != 1) return;
  auto& cw = var_currwindwave;
  for (auto* a : {&cw.hintx, &cw.hinty, &cw.tint}) forget_uniform(*a);  // written particle by particle below
  const bool blended = var_run.temporalinterpwaves__y_n == 1;
  std::span<double> fields[] = {blended ? all(hwavex_blend) : all(cw.hwavex),
                                blended ? all(hwavey_blend) : all(cw.hwavey),
                                blended ? all(twave_blend) : all(cw.twave)};
  const float f = stage_waves_weight();
  if (f >= 0.0f) {
    // A stage after the first: the node fields of the stage's own time.
    calls.interp_ola(f, all(stage_hwavex), all(stage_hwavey), all(stage_twave));
    fields[0] = all(stage_hwavex);
    fields[1] = all(stage_hwavey);
    fields[2] = all(stage_twave);
  }
  std::span<double> outs[] = {column(cw.hintx, 1), column(cw.hinty, 1), column(cw.tint, 1)};
  for (int c = 0; c < 3; ++c) wave_field_at(fields[c], all(x_pass), all(y_pass), outs[c]);
}

void engine_frame::wave_field_at(std::span<const double> field, std::span<const double> x,
                                 std::span<const double> y, std::span<double> out) {
  auto& cw = var_currwindwave;
  auto& g = var_mallasforz;
  const int32_t n = var_cfg.xyzwavesnodes_number;
  switch (var_mallas.wavesgrid_regular__y_n) {
    case 1:
      if (!waves_grid_located) {
        if (var_cfg.wavesgridformat__xyz_grid == 1) {
          calls.mallas_forzamientos(all(cw.xh), all(cw.yh), n, g.gridformatwaves_0x, g.gridformatwaves_0y,
                                    g.gridformatwaves_deltax, g.gridformatwaves_deltay, g.gridformatwaves_xcells,
                                    g.gridformatwaves_ycells);
        }
        waves_grid_located = true;
      }
      calls.interp_lineal_mr(all(cw.xh), all(cw.yh), x, y, n, field, out, g.gridformatwaves_0x,
                             g.gridformatwaves_0y, g.gridformatwaves_deltax, g.gridformatwaves_deltay,
                             g.gridformatwaves_xcells, g.gridformatwaves_ycells);
      break;
    case 0:
      calls.interp_lineal(all(cw.xh), all(cw.yh), x, y, n, field, out);
      break;
    default:
      break;
  }
}

void engine_frame::waves_at_share(int32_t spill, double share) {
  const float f = piece_waves_weight(spill, share);
  if (f < 0.0f) return;
  if (var_cfg.wavestype__file_constant == 2) {
    // A uniform series: its blend of the piece's time, one height for all.
    calls.interp_ola_part(f);
    waves_moved_ = true;
    set_wave_height_at_slick(wave_height_at_slick(spill));
    return;
  }
  if (var_cfg.wavestype__file_constant != 1) return;
  // Wave fields from files: the node fields of the piece's time at the
  // piece's place along each particle's path (at the particles' places as
  // the step ends where no path was kept), into arrays of the pieces' own,
  // so that the heights of the pass stay for the next pass.
  const auto n = static_cast<std::size_t>(var_run.particle_number);
  std::span<const double> x, y;
  if (path_at_share(spill, share)) {
    x = std::span<const double>(piece_x.data(), n);
    y = std::span<const double>(piece_y.data(), n);
  } else {
    x = std::span<const double>(var_part.x_part.ptr(1, spill), n);
    y = std::span<const double>(var_part.y_part.ptr(1, spill), n);
  }
  calls.interp_ola(f, all(piece_hwavex), all(piece_hwavey), all(piece_twave));
  wave_field_at(all(piece_hwavex), x, y, all(piece_hx));
  wave_field_at(all(piece_hwavey), x, y, all(piece_hy));
  set_wave_height_at_slick(mean_wave_height(spill, piece_hx.data(), piece_hy.data()));
}

void engine_frame::locate_current_grid() {
  if (current_grid_located) return;
  auto& g = var_mallasforz;
  auto& c2 = var2;
  if (var_cfg.currentgridformat__xyz_grid == 1) {
    calls.mallas_forzamientos(all(c2.xcorr_u), all(c2.ycorr_u), var_cfg.xyzcurrentnodes_number[0],
                              g.gridformatcurru_0x, g.gridformatcurru_0y, g.gridformatcurru_deltax,
                              g.gridformatcurru_deltay, g.gridformatcurru_xcells, g.gridformatcurru_ycells);
    if (var_cfg.currentfilesjointuvw__y_n == 1) {
      g.gridformatcurrv_0x = g.gridformatcurru_0x;
      g.gridformatcurrv_0y = g.gridformatcurru_0y;
      g.gridformatcurrv_deltax = g.gridformatcurru_deltax;
      g.gridformatcurrv_deltay = g.gridformatcurru_deltay;
      g.gridformatcurrv_xcells = g.gridformatcurru_xcells;
      g.gridformatcurrv_ycells = g.gridformatcurru_ycells;
    } else {
      calls.mallas_forzamientos(all(c2.xcorr_v), all(c2.ycorr_v), var_cfg.xyzcurrentnodes_number[1],
                                g.gridformatcurrv_0x, g.gridformatcurrv_0y, g.gridformatcurrv_deltax,
                                g.gridformatcurrv_deltay, g.gridformatcurrv_xcells, g.gridformatcurrv_ycells);
    }
  }
  current_grid_located = true;
}

void engine_frame::place_domain_box() {
  if (!box_follows_current_grid()) return;
  if (var_cfg.currenttype__file_constant == 1 && var_mallas.currentgrid_regular__y_n == 1) locate_current_grids();
  reset_domain_box();
}

void engine_frame::pass_currents(int32_t) {
  if (var_cfg.currenttype__file_constant != 1) return;
  auto& cw = var_currwindwave;
  auto& c2 = var2;
  auto& g = var_mallasforz;
  forget_uniform(cw.u_curr_int);  // written particle by particle below
  forget_uniform(cw.v_curr_int);
  const int32_t nu = var_cfg.xyzcurrentnodes_number[0];
  const int32_t nv = var_cfg.xyzcurrentnodes_number[1];
  const bool blended = var_run.temporalinterpcurr__y_n == 1;
  auto fu = blended ? all(u_blend) : column(c2.u_curr_read, 1);
  auto fv = blended ? all(v_blend) : column(c2.v_curr_read, 1);
  switch (var_mallas.currentgrid_regular__y_n) {
    case 1:
      locate_current_grid();
      calls.interp_lineal_mr(all(c2.xcorr_u), all(c2.ycorr_u), all(x_pass), all(y_pass), nu, fu,
                             all(cw.u_curr_int), g.gridformatcurru_0x, g.gridformatcurru_0y,
                             g.gridformatcurru_deltax, g.gridformatcurru_deltay, g.gridformatcurru_xcells,
                             g.gridformatcurru_ycells);
      calls.interp_lineal_mr(all(c2.xcorr_v), all(c2.ycorr_v), all(x_pass), all(y_pass), nv, fv,
                             all(cw.v_curr_int), g.gridformatcurrv_0x, g.gridformatcurrv_0y,
                             g.gridformatcurrv_deltax, g.gridformatcurrv_deltay, g.gridformatcurrv_xcells,
                             g.gridformatcurrv_ycells);
      break;
    case 0:
      calls.interp_lineal(all(c2.xcorr_u), all(c2.ycorr_u), all(x_pass), all(y_pass), nu, fu, all(cw.u_curr_int));
      calls.interp_lineal(all(c2.xcorr_v), all(c2.ycorr_v), all(x_pass), all(y_pass), nv, fv, all(cw.v_curr_int));
      break;
    default:
      break;
  }
}

void engine_frame::record_end_copies() {
  if (var_run.temporalinterpcurr__y_n != 1) return;
  auto& c2 = var2;
  auto& cw = var_currwindwave;
  if (var_cfg.currenttype__file_constant == 1) {
    // Every layer (and the vertical current) starts the next interval at the
    // record that ended this one.
    const auto& n = var_cfg.xyzcurrentnodes_number;
    auto keep = [](farray<double, 2>& start, const farray<double, 2>& end, int32_t nodes) {
      const int32_t layers = start.allocated() && end.allocated() ? std::min(start.size(2), end.size(2)) : 0;
      for (int32_t l = 1; l <= layers; ++l) {
        for (int32_t i = 1; i <= nodes; ++i) start(i, l) = end(i, l);
      }
    };
    keep(c2.u0, c2.u_curr_read, n[0]);
    keep(c2.v0, c2.v_curr_read, n[1]);
    if (cw.wcurrentsflag != 0) keep(c2.w0, c2.w_curr_read, n[2]);
    if (var_cfg.currentgrid_variable__y_n == 1) {
      // The end-of-interval mask and land flags become those of the start of
      // the next interval, so that the radar rule compares consecutive
      // records.  Copied over the extents both arrays have.
      if (c2.mask.allocated() && c2.mask0.allocated()) {
        const int32_t nx = std::min({var_mallasforz.gridformatcurru_xcells, c2.mask.size(1), c2.mask0.size(1)});
        const int32_t ny = std::min({var_mallasforz.gridformatcurru_ycells, c2.mask.size(2), c2.mask0.size(2)});
        for (int32_t j = 1; j <= ny; ++j) {
          for (int32_t i = 1; i <= nx; ++i) c2.mask0(i, j) = c2.mask(i, j);
        }
      }
      if (c2.indland.allocated() && c2.indland0.allocated()) {
        const int32_t n = std::min({var_cfg.xyzcurrentnodes_number[0], c2.indland.size(1), c2.indland0.size(1)});
        for (int32_t i = 1; i <= n; ++i) c2.indland0(i) = c2.indland(i);
      }
    }
  } else if (var_cfg.currenttype__file_constant == 2) {
    keep_end_values(cw.vuint0, cw.vuint_t1);
    keep_end_values(cw.vvint0, cw.vvint_t1);
  }
}

}  // namespace orvel
