// A stand-in for the subsystem routines that records every call the frame
// makes, with the step counter at the time of the call and its key
// arguments, so that tests can compare call sequences as tables.
//
// It does what the frame relies on from the readers and nothing more: the
// first blended wave and wind read advances its record index (held at the
// list length); record reads put the record number into the fields they
// fill, so that the levels seen by a blend show which records are in use.
// The blends write their weight into the node fields, and rungek marks them
// with minus the stage, as the real stage re-blends them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "control/state/all.hpp"
#include "engines/engine_calls.hpp"
#include "engines/frame.hpp"

namespace orvel::testing {

// A float as the shortest text that reads back to it (0.5, 0.25, 0.166666672).
inline std::string g(double v) {
  // The 40-byte buffer holds any %g text of up to 17 digits with sign, point and exponent.
  // Precisions are tried from 1 upward, and the loop stops at the first text that std::stod reads
  // back as exactly v. For example, 0.5 stops at precision 1. If no precision matches, as for NaN
  // (which never compares equal), the loop runs out and b keeps the 17-digit text.
  char b[40];
  for (int prec = 1; prec <= 17; ++prec) {
    std::snprintf(b, sizeof b, "%.*g", prec, v);
    if (std::stod(b) == v) break;
  }
  return b;
}
// This overload compares with std::stof, so at most 9 digits are needed. Passing a float keeps its
// text short where widening it to double would not. For example, 1.0f/6 gives "0.2", then "0.17",
// and so on until precision 9 gives "0.166666672", the first text that reads back as the same
// float.
inline std::string g(float v) {
  char b[40];
  for (int prec = 1; prec <= 9; ++prec) {
    std::snprintf(b, sizeof b, "%.*g", prec, static_cast<double>(v));
    if (std::stof(b) == v) break;
  }
  return b;
}

// Each override appends its name and key arguments to log through add, stamped with the frame's
// step. The reader and blend overrides also write record numbers or weights into the global
// fields. Later entries can then show, through levels and field_text, which records a blend or an
// interpolation saw.
class recording_calls : public engine_calls {
 public:
  struct entry {
    // The frame's step at the time of the call, or 0 while frame is unset.
    int32_t step;
    std::string text;
  };
  // Holds the entries in call order. Only of and all_calls read it back.
  std::vector<entry> log;
  const engine_frame* frame = nullptr;  // names the frame's arrays and gives the step counter
  bool show_levels = false;             // add the start > end levels to the blend entries
  bool show_fields = false;             // add the first value of the field to the interpolation entries
  bool show_positions = false;          // add the first particle's longitude to the interpolation entries
  // Arrays of an engine's own that the entries name (the 3-D pass's blends).
  std::vector<std::pair<const farray<double, 2>*, std::string>> named_arrays;

  // The entries of the given routines, as "step:call" (or "call" with
  // with_step false), in the order they were made.
  std::vector<std::string> of(const std::set<std::string>& routines, bool with_step = true) const {
    // The routine name is the text up to the first '(', and the match is exact. So {"interp_ola"}
    // does not pick up "interp_ola_part(...)". For example, an entry made at step 3 as
    // "lee_ola(2)" comes back as "3:lee_ola(2)", or as "lee_ola(2)" with with_step false.
    std::vector<std::string> r;
    for (const auto& e : log) {
      const std::string name = e.text.substr(0, e.text.find('('));
      if (routines.count(name)) r.push_back(with_step ? std::to_string(e.step) + ":" + e.text : e.text);
    }
    return r;
  }
  std::vector<std::string> all_calls() const {
    // Every entry's text, without its step and without filtering by routine.
    std::vector<std::string> r;
    for (const auto& e : log) r.push_back(e.text);
    return r;
  }
  // Records a call made by the test engine's hooks.
  void note(const std::string& text) { log.push_back({frame ? frame->step : 0, text}); }

  // Name of the array whose storage starts at p (column 1 for two-dimensional
  // arrays).
  std::string name(const double* p) const {
    // Every candidate is checked, and a later match overwrites an earlier one, so if two arrays
    // share a start address the last one listed names it. The result is "?" when nothing matches.
    std::string found = "?";
    auto check = [&](const auto& a, const char* n) {
      // Unallocated or empty arrays are skipped, so a null or empty span never matches one of
      // them.
      if (a.allocated() && a.size() > 0 && a.data() == p) found = n;
    };
    // The frame's work arrays are only looked at while frame is set. The engine's own arrays and
    // the global fields below are checked either way.
    if (frame) {
      check(frame->x_pass, "x_pass");
      check(frame->y_pass, "y_pass");
      check(frame->x_rk0, "x_rk0");
      check(frame->y_rk0, "y_rk0");
      check(frame->u_blend, "u_blend");
      check(frame->v_blend, "v_blend");
      check(frame->windx_blend, "windx_blend");
      check(frame->windy_blend, "windy_blend");
      check(frame->hwavex_blend, "hwavex_blend");
      check(frame->hwavey_blend, "hwavey_blend");
      check(frame->twave_blend, "twave_blend");
    }
    // These are the engine's own arrays, registered by the test. Because they are checked after
    // the frame's arrays, they win a shared address.
    for (const auto& [a, n] : named_arrays) check(*a, n.c_str());
    const auto& cw = var_currwindwave;
    check(cw.windx, "windx");
    check(cw.windy, "windy");
    check(cw.xv, "xv");
    check(cw.yv, "yv");
    check(cw.hwavex, "hwavex");
    check(cw.hwavey, "hwavey");
    check(cw.twave, "twave");
    check(cw.xh, "xh");
    check(cw.yh, "yh");
    check(cw.wintx, "wintx");
    check(cw.winty, "winty");
    check(cw.hintx, "hintx");
    check(cw.hinty, "hinty");
    check(cw.tint, "tint");
    check(cw.u_curr_int, "u_curr_int");
    check(cw.v_curr_int, "v_curr_int");
    // These are the current fields of var2, which current_record and current_start fill with
    // record numbers.
    const auto& c2 = var2;
    check(c2.u_curr_read, "u_curr_read");
    check(c2.v_curr_read, "v_curr_read");
    check(c2.xcorr_u, "xcorr_u");
    check(c2.ycorr_u, "ycorr_u");
    check(c2.xcorr_v, "xcorr_v");
    check(c2.ycorr_v, "ycorr_v");
    check(c2.w_curr_read, "w_curr_read");
    check(c2.xcorr_w, "xcorr_w");
    check(c2.ycorr_w, "ycorr_w");
    check(cw.u_int_xypart, "u_int_xypart");
    check(cw.v_int_xypart, "v_int_xypart");
    check(cw.w_int_xypart, "w_int_xypart");
    return found;
  }

  // Forcing lists and records.
  void lee_listafich(int32_t kind, int32_t sim, int32_t&) override {
    add("lee_listafich(" + std::to_string(kind) + "," + std::to_string(sim) + ")");
  }
  // Kind 1 is currents, 2 is waves and 3 is wind. The record index is read from var1 and is not
  // advanced here. For currents, the end-of-interval field is only filled when
  // temporalinterpcurr__y_n is 1. Any other kind is only logged.
  void lee_forcings(int32_t kind) override {
    add("lee_forcings(" + std::to_string(kind) + ")");
    if (kind == 1) current_record(var1.i_vel, var_run.temporalinterpcurr__y_n == 1);
    if (kind == 2) put_waves(var1.i_ola);
    if (kind == 3) put_wind(var1.i_viento);
  }
  // For waves and wind, the current record goes into the start fields, the index moves on, and the
  // new index goes into the end fields. For example, with i_ola 2 of 3 the start fields get 2 and
  // the end fields get 3. The next call puts 3 in both, because the index stays at 3. Currents
  // only get their start fields, and their index is not moved.
  void lee_forcings_interp(int32_t kind) override {
    add("lee_forcings_interp(" + std::to_string(kind) + ")");
    auto advance = [](int32_t& i, int32_t n) {
      // An index below n steps by one, and an index equal to n stays where it is.
      if (i != n) ++i;
    };
    if (kind == 1) {
      current_start(var1.i_vel);
    } else if (kind == 2) {
      put_waves_start(var1.i_ola);
      advance(var1.i_ola, var_cfg.wavesfilesorlines_number);
      put_waves(var1.i_ola);
    } else if (kind == 3) {
      put_wind_start(var1.i_viento);
      advance(var1.i_viento, var_cfg.windfilesorlines_number);
      put_wind(var1.i_viento);
    }
  }
  void lee_velocidad(int32_t i) override {
    // A plain current read also fills the end-of-interval field vuint_t1.
    add("lee_velocidad(" + std::to_string(i) + ")");
    current_record(i, true);
  }
  void vel_part(int32_t i) override {
    // This is the only current read that leaves vuint_t1 as it was.
    add("vel_part(" + std::to_string(i) + ")");
    current_record(i, false);
  }
  void vel_partinterp(int32_t i) override {
    add("vel_partinterp(" + std::to_string(i) + ")");
    current_record(i, true);
  }
  // None of the wave and wind reads below distinguish a plain read from a particle read: each puts
  // record i into the end fields.
  void lee_ola(int32_t i) override {
    add("lee_ola(" + std::to_string(i) + ")");
    put_waves(i);
  }
  void ola_part(int32_t i) override {
    add("ola_part(" + std::to_string(i) + ")");
    put_waves(i);
  }
  void ola_partinterp(int32_t i) override {
    add("ola_partinterp(" + std::to_string(i) + ")");
    put_waves(i);
  }
  void lee_viento(int32_t i) override {
    add("lee_viento(" + std::to_string(i) + ")");
    put_wind(i);
  }
  void viento_part(int32_t i) override {
    add("viento_part(" + std::to_string(i) + ")");
    put_wind(i);
  }
  void viento_partinterp(int32_t i) override {
    add("viento_partinterp(" + std::to_string(i) + ")");
    put_wind(i);
  }

  // Blends: the weight goes into the node fields.
  void interp_corr(float f, std::span<double> u, std::span<double> v) override {
    // With show_levels, the entry adds the record numbers in u0 and u_curr_read. For example, a
    // weight of 0.25 between records 2 and 3 logs "interp_corr(0.25;2>3)". An absent field shows
    // -99. The weight is then written into every node of u and v.
    add("interp_corr(" + g(f) + levels(first(var2.u0), first(var2.u_curr_read)) + ")");
    fill(u, f);
    fill(v, f);
  }
  // Every layer: the weight into every node of every layer.
  void interp_corr_capas(float f, farray<double, 2>& u, farray<double, 2>& v, farray<double, 2>& w) override {
    // There is no level text here, and the weight overwrites all three arrays whole.
    add("interp_corr_capas(" + g(f) + ")");
    u.fill(f);
    v.fill(f);
    w.fill(f);
  }
  void interp_vel_part(float f) override {
    // Only the call is logged. The particle velocities are not written.
    add("interp_vel_part(" + g(f) + levels(first(var_currwindwave.vuint0), first(var_currwindwave.vuint_t1)) +
        ")");
  }
  void interp_viento(float f, std::span<double> wx, std::span<double> wy) override {
    // The levels come from the x-component start and end fields, which put_wind_start and put_wind
    // fill.
    add("interp_viento(" + g(f) + levels(first(var_currwindwave.windx0), first(var_currwindwave.windx)) + ")");
    fill(wx, f);
    fill(wy, f);
  }
  void interp_viento_part(float f) override {
    // Only the call is logged. The particle wind is not written.
    add("interp_viento_part(" + g(f) + levels(first(var_currwindwave.wintx0), first(var_currwindwave.wintx_t1)) +
        ")");
  }
  void interp_ola(float f, std::span<double> hx, std::span<double> hy, std::span<double> t) override {
    // The levels come from hwavex0 and hwavex, which put_waves_start and put_waves fill.
    add("interp_ola(" + g(f) + levels(first(var_currwindwave.hwavex0), first(var_currwindwave.hwavex)) + ")");
    fill(hx, f);
    fill(hy, f);
    fill(t, f);
  }
  void interp_ola_part(float f) override {
    // Only the call is logged. The particle wave fields are not written.
    add("interp_ola_part(" + g(f) + levels(first(var_currwindwave.hintx0), first(var_currwindwave.hintx_t1)) +
        ")");
  }

  void mallas_forzamientos(std::span<const double> x, std::span<const double>, int32_t n, double& x0, double&,
                           double&, double&, int32_t& ncol, int32_t& nrow) override {
    // The entry names the array passed as x and the node count. Only x0, ncol and nrow are
    // written, so the other outputs keep what the caller had. For example, n = 4 gives x0 364,
    // ncol 4 and nrow 1.
    add("mallas_forzamientos(" + name(x.data()) + "," + std::to_string(n) + ")");
    // A recognisable grid: origin 360 + n, n nodes in one row.
    x0 = 360.0 + n;
    ncol = n;
    nrow = 1;
  }
  void interp_lineal(std::span<const double>, std::span<const double>, std::span<const double> xp,
                     std::span<const double>, int32_t, std::span<const double> field,
                     std::span<double> out) override {
    // The entry gives the field's name (and its first value with show_fields), the target array
    // and, with show_positions, the first particle's longitude. out is not written and keeps its
    // earlier contents.
    add("interp_lineal(" + field_text(field) + ">" + name(out.data()) + at(xp) + ")");
  }
  void interp_lineal_mr(std::span<const double>, std::span<const double>, std::span<const double> xp,
                        std::span<const double>, int32_t, std::span<const double> field, std::span<double> out,
                        double x0, double, double, double, int32_t, int32_t) override {
    // With show_fields, the x0 passed in is added, so an entry shows which mallas_forzamientos
    // grid it was given.
    add("interp_lineal_mr(" + field_text(field) + ">" + name(out.data()) + at(xp) +
        (show_fields ? ";x0=" + g(x0) : "") + ")");
  }
  // Layer l of every particle takes the layer's first node value.
  void interp_lineal_mr_capas(std::span<const double>, std::span<const double>, std::span<const double>,
                              std::span<const double>, int32_t, const farray<double, 2>& field,
                              farray<double, 2>& out, double x0, double, double, double, int32_t,
                              int32_t) override {
    // Only layers present in both arrays are written, and layers of out beyond field's count keep
    // their values. Indices are 1-based. For example, if node 1 of layer 2 of field is 0.5, every
    // particle's layer 2 becomes 0.5. A field with no nodes gives 0.
    add("interp_lineal_mr_capas(" + name(field.data()) + ">" + name(out.data()) + (show_fields ? ";x0=" + g(x0) : "") +
        ")");
    for (int32_t l = 1; l <= out.size(2) && l <= field.size(2); ++l) {
      for (int32_t p = 1; p <= out.size(1); ++p) out(p, l) = field.size(1) > 0 ? field(1, l) : 0.0;
    }
  }
  void interp_lin_1d(double x, double& out, double x1, double x2, double y1, double y2) override {
    // The interpolation is a real one. For example, x 1.5 between (1, 10) and (2, 20) gives 15.
    add("interp_lin_1d(" + g(x) + ")");
    out = y1 + (y2 - y1) * (x - x1) / (x2 - x1);
  }

  // These update and advection hooks only log the spill and step.
  void update_indp(int32_t spill, int32_t step) override { add("update_indp(" + two(spill, step) + ")"); }
  void update_par(int32_t spill, int32_t step) override { add("update_par(" + two(spill, step) + ")"); }
  void vel_adv_2d(int32_t spill, int32_t step) override { add("vel_adv_2d(" + two(spill, step) + ")"); }
  void vel_adv_3d(int32_t spill, int32_t step) override { add("vel_adv_3d(" + two(spill, step) + ")"); }
  void rungek(int32_t spill, int32_t stage, int32_t k, std::span<const double> x0, std::span<const double>,
              std::span<double> xs, std::span<double>, std::span<double> u, std::span<double> v) override {
    // Stages up to 3 mark u and v with minus the stage and move each position from x0 by 0.001 per
    // stage. For example, stage 2 with x0 10 gives xs 10.002 and u -2. Later stages are only
    // logged. x0 must be at least as long as xs.
    add("rungek(" + std::to_string(spill) + "," + std::to_string(stage) + "," + std::to_string(k) + ")");
    if (stage <= 3) {
      fill(u, -stage);
      fill(v, -stage);
      // The next stage is interpolated at a position of its own.
      for (std::size_t p = 0; p < xs.size(); ++p) xs[p] = x0[p] + 0.001 * stage;
    }
  }

  // Placement and the cloud's area: the hull is the first min(n, 3) points
  // and its area hull_area.
  float hull_area = 1.0e-6f;
  // The placement hooks only log. No particles are created.
  void part_ini_2d(int32_t sim) override { add("part_ini_2d(" + std::to_string(sim) + ")"); }
  void part_ini_2d_circle(int32_t sim) override { add("part_ini_2d_circle(" + std::to_string(sim) + ")"); }
  void lee_particle_positions(int32_t sim) override { add("lee_particle_positions(" + std::to_string(sim) + ")"); }
  void envelope(std::span<const double>, std::span<const double>, int32_t n, std::span<int32_t> vertex,
                int32_t& nvert, std::span<int32_t>) override {
    // vertex gets the 1-based indices 1 to nvert, so it must hold at least min(n, 3) slots. For
    // example, n = 5 gives nvert 3 and vertices 1, 2, 3, while n = 2 gives 2. The last span is not
    // written.
    add("envelope(" + std::to_string(n) + ")");
    nvert = n < 3 ? n : 3;
    for (int32_t i = 0; i < nvert; ++i) vertex[static_cast<std::size_t>(i)] = i + 1;
  }
  void polyarea(std::span<const double>, std::span<const double>, int32_t n, float& area) override {
    add("polyarea(" + std::to_string(n) + ")");
    // The area is hull_area whatever the points are, so a test picks the area by setting that
    // field.
    area = hull_area;
  }
  void initialarea(int32_t spill, farray<double, 1>& spill_tstart, int32_t sim) override {
    add("initialarea(" + two(spill, sim) + ")");
    // The spill's start time is copied from spillstarttime in the configuration, indexed by the
    // spill number.
    spill_tstart(spill) = var_cfg.spillstarttime(spill);
  }
  // This hook and the droplet and 3-D HNS hooks down to carry_with_current_2d only log their
  // argument.
  void part_pro() override { add("part_pro()"); }
  void part_ini_blowout(int32_t spill) override { add("part_ini_blowout(" + std::to_string(spill) + ")"); }
  void dropletsizedistributionunified_li2017(int32_t spill) override {
    add("dropletsizedistributionunified_li2017(" + std::to_string(spill) + ")");
  }
  void dropletsizedistribution(int32_t spill) override {
    add("dropletsizedistribution(" + std::to_string(spill) + ")");
  }
  void read_droplets(int32_t spill) override { add("read_droplets(" + std::to_string(spill) + ")"); }
  void getparthnsinitialstate3d(int32_t sim) override {
    add("getparthnsinitialstate3d(" + std::to_string(sim) + ")");
  }
  void getparthnsproperties_3d() override { add("getparthnsproperties_3d()"); }
  void balance_vertido_tierra_hns_3d(int32_t spill) override {
    add("balance_vertido_tierra_hns_3d(" + std::to_string(spill) + ")");
  }
  void entrainedparticlesredistribution_hns3d(int32_t spill, farray<double, 1>&) override {
    add("entrainedparticlesredistribution_hns3d(" + std::to_string(spill) + ")");
  }
  void dissolve_3d(int32_t spill) override { add("dissolve_3d(" + std::to_string(spill) + ")"); }
  void updateparthnsproperties_3d(int32_t spill) override {
    add("updateparthnsproperties_3d(" + std::to_string(spill) + ")");
  }
  void column_states_hns3d(int32_t spill) override { add("column_states_hns3d(" + std::to_string(spill) + ")"); }
  void carry_with_current_2d(int32_t spill) override {
    add("carry_with_current_2d(" + std::to_string(spill) + ")");
  }

  // Dispersion, position, spreading and weathering hooks in this block only log spill and step, or
  // spill alone.
  void dispersion_2d(int32_t spill) override { add("dispersion_2d(" + std::to_string(spill) + ")"); }
  void busca_parts_intersect(int32_t spill, int32_t step) override {
    add("busca_parts_intersect(" + two(spill, step) + ")");
  }
  void posicion_2d_local(int32_t spill, int32_t step, const farray<coast_polygon, 1>&) override {
    add("posicion_2d_local(" + two(spill, step) + ")");
  }
  void posicion_2d(int32_t spill, int32_t step) override { add("posicion_2d(" + two(spill, step) + ")"); }
  void verticaldiffusionvelocity(int32_t spill, int32_t step) override {
    add("verticaldiffusionvelocity(" + two(spill, step) + ")");
  }
  void posicion_3d(int32_t spill, int32_t step) override { add("posicion_3d(" + two(spill, step) + ")"); }
  void posicion_3d_spread(int32_t spill, int32_t step, double, double) override {
    add("posicion_3d_spread(" + two(spill, step) + ")");
  }
  void spreading(int32_t spill, int32_t step, farray<double, 1>&, double&, double&) override {
    add("spreading(" + two(spill, step) + ")");
  }
  // The area of the spreading law: `spread_law` of the age when set, else 0.
  std::function<double(double)> spread_law;
  double oil_spread_area(int32_t spill, double age) override {
    add("oil_spread_area(" + std::to_string(spill) + ")");
    // For example, if spread_law returns twice the age, age 3 gives 6. With spread_law unset,
    // every age gives 0.
    return spread_law ? spread_law(age) : 0.0;
  }
  void dispersion_2d_spread(int32_t spill, double) override {
    add("dispersion_2d_spread(" + std::to_string(spill) + ")");
  }
  void busca_parts_inter_spread(int32_t spill, int32_t step, double, double) override {
    add("busca_parts_inter_spread(" + two(spill, step) + ")");
  }
  void posicion_2d_local_spread(int32_t spill, int32_t step, const farray<coast_polygon, 1>&) override {
    add("posicion_2d_local_spread(" + two(spill, step) + ")");
  }
  void posicion_2d_spread(int32_t spill, int32_t step, double, double) override {
    add("posicion_2d_spread(" + two(spill, step) + ")");
  }
  void evaporacion(int32_t spill, farray<double, 1>&) override { add("evaporacion(" + std::to_string(spill) + ")"); }
  void evaporacion_spread(int32_t spill, farray<double, 1>&) override {
    add("evaporacion_spread(" + std::to_string(spill) + ")");
  }
  void verticaldispersion(int32_t spill, farray<double, 1>&) override {
    add("verticaldispersion(" + std::to_string(spill) + ")");
  }
  void entrainedparticlesredistribution(int32_t spill, farray<double, 1>&) override {
    add("entrainedparticlesredistribution(" + std::to_string(spill) + ")");
  }
  void emulsion(int32_t spill) override { add("emulsion(" + std::to_string(spill) + ")"); }
  void balance_vertido_tierra(int32_t spill) override {
    add("balance_vertido_tierra(" + std::to_string(spill) + ")");
  }
  void balance_masa(int32_t spill) override { add("balance_masa(" + std::to_string(spill) + ")"); }
  void balance_masa_totals(int32_t spill) override { add("balance_masa_totals(" + std::to_string(spill) + ")"); }
  void evaluo(int32_t spill) override { add("evaluo(" + std::to_string(spill) + ")"); }
  void evaluo_spread(int32_t spill, farray<double, 1>&) override {
    add("evaluo_spread(" + std::to_string(spill) + ")");
  }

  // The class output is left unwritten.
  void findhnsbehaviourclass(int32_t spill, float, float, float, float, int32_t&) override {
    add("findhnsbehaviourclass(" + std::to_string(spill) + ")");
  }
  void initialareahns(int32_t spill, farray<double, 1>& spill_tstart, int32_t sim) override {
    // This copies the start time just as initialarea does.
    add("initialareahns(" + two(spill, sim) + ")");
    spill_tstart(spill) = var_cfg.spillstarttime(spill);
  }
  // These HNS hooks only log their argument, except initialareahns above.
  void getparthnsinitialstate(int32_t sim) override { add("getparthnsinitialstate(" + std::to_string(sim) + ")"); }
  void getparthnsproperties() override { add("getparthnsproperties()"); }
  void book_initial_budget(int32_t spill) override { add("book_initial_budget(" + std::to_string(spill) + ")"); }
  void getdegradationprocesses() override { add("getdegradationprocesses()"); }
  void spreadinghns(int32_t spill, int32_t step, farray<double, 1>&, double&, double&) override {
    add("spreadinghns(" + two(spill, step) + ")");
  }
  void balance_vertido_tierra_hns(int32_t spill) override {
    add("balance_vertido_tierra_hns(" + std::to_string(spill) + ")");
  }
  void evaporacionhns(int32_t spill, farray<double, 1>&) override {
    add("evaporacionhns(" + std::to_string(spill) + ")");
  }
  void verticaldispersion_hns(int32_t spill, farray<double, 1>&) override {
    add("verticaldispersion_hns(" + std::to_string(spill) + ")");
  }
  void dissolve_2d(int32_t spill, farray<double, 1>&) override { add("dissolve_2d(" + std::to_string(spill) + ")"); }
  void settling(int32_t spill) override { add("settling(" + std::to_string(spill) + ")"); }
  void volatilize(int32_t spill) override { add("volatilize(" + std::to_string(spill) + ")"); }
  void degrade(int32_t spill) override { add("degrade(" + std::to_string(spill) + ")"); }
  void updateparthnsproperties(int32_t spill) override {
    add("updateparthnsproperties(" + std::to_string(spill) + ")");
  }
  void evaluo_hns(int32_t spill, farray<double, 1>&) override { add("evaluo_hns(" + std::to_string(spill) + ")"); }

  // The key string is logged as given, followed by the iteration and the run.
  void esc_particulas(const std::string& clave, int32_t iteration, int32_t sim) override {
    add("esc_particulas(" + clave + "," + std::to_string(iteration) + "," + std::to_string(sim) + ")");
  }
  void probabilidad(int32_t spill, int32_t step) override {
    // cont_p is read at call time, so the table shows the counter as the frame had it then.
    add("probabilidad(" + two(spill, step) + ";cont_p=" + std::to_string(var_mallas.cont_p) + ")");
  }
  void probabilidad_3d(int32_t spill, int32_t step) override {
    add("probabilidad_3d(" + two(spill, step) + ";cont_p=" + std::to_string(var_mallas.cont_p) + ")");
  }
  void concentracion(int32_t spill, int32_t step, const std::string&, int32_t sim, int32_t stamp) override {
    // The entry holds spill and step, run and stamp, then cont_p as it stood at the call.
    add("concentracion(" + two(spill, step) + "," + two(sim, stamp) + ";cont_p=" +
        std::to_string(var_mallas.cont_p) + ")");
  }
  void concentracion_hns2d(int32_t spill, int32_t step, const std::string&, int32_t sim, int32_t stamp) override {
    // Unlike concentracion, this entry has no cont_p.
    add("concentracion_hns2d(" + two(spill, step) + "," + two(sim, stamp) + ")");
  }
  void esc_propiedades_fuel(const std::string& clave, int32_t step, int32_t nsteps) override {
    // The key string is logged with the step and the step count.
    add("esc_propiedades_fuel(" + clave + "," + two(step, nsteps) + ")");
  }

 protected:
  // Every override goes through here. The step is read from frame at the time of each call, so
  // entries made before frame is set carry 0.
  void add(const std::string& text) { log.push_back({frame ? frame->step : 0, text}); }

 private:
  // This joins two numbers with a comma, as in "1,4".
  static std::string two(int32_t a, int32_t b) { return std::to_string(a) + "," + std::to_string(b); }
  static void fill(std::span<double> a, double v) {
    // This writes v into every element. rungek passes -stage, so stage 3 writes -3.0.
    for (auto& x : a) x = v;
  }
  template <typename A>
  static double first(const A& a) {
    // -99 stands for an absent or empty field in the level text. Otherwise the value is the first
    // stored element.
    return a.allocated() && a.size() > 0 ? a.data()[0] : -99.0;
  }
  std::string levels(double start, double end) const {
    // This is empty unless show_levels is set. For example, 2 and 3 give ";2>3".
    return show_levels ? ";" + g(start) + ">" + g(end) : "";
  }
  std::string field_text(std::span<const double> field) const {
    // The value is added only with show_fields and a non-empty field. For example, "xv=4" when
    // xv's first node holds 4.
    return name(field.data()) + (show_fields && !field.empty() ? "=" + g(field[0]) : "");
  }
  std::string at(std::span<const double> xp) const {
    // This is empty unless show_positions is set and there is a particle. For example, "@10.002"
    // after a rungek stage 2 move from 10.
    return show_positions && !xp.empty() ? "@" + g(xp[0]) : "";
  }

  // Record i of the currents into the fields in use (files or series).
  static void current_record(int32_t i, bool end_of_interval) {
    auto& c2 = var2;
    auto& cw = var_currwindwave;
    if (c2.u_curr_read.allocated()) {
      // Only column 1 of u_curr_read is written, while w_curr_read is filled whole. indland and
      // mask get the record's parity, so record 3 gives 3 in the velocities and 1 in the masks.
      // vuint_t1 is only written for end-of-interval reads.
      for (int32_t n = 1; n <= c2.u_curr_read.size(1); ++n) c2.u_curr_read(n, 1) = i;
    }
    if (c2.w_curr_read.allocated()) c2.w_curr_read.fill(i);
    if (c2.indland.allocated()) c2.indland.fill(i % 2);
    if (c2.mask.allocated()) c2.mask.fill(i % 2);
    if (end_of_interval && cw.vuint_t1.allocated()) cw.vuint_t1.fill(i);
  }
  static void current_start(int32_t i) {
    auto& c2 = var2;
    // The start fields take the record number, and the start masks its parity. For example, record
    // 2 gives masks of 0.
    if (c2.u0.allocated()) c2.u0.fill(i);
    if (c2.indland0.allocated()) c2.indland0.fill(i % 2);
    if (c2.mask0.allocated()) c2.mask0.fill(i % 2);
    if (var_currwindwave.vuint0.allocated()) var_currwindwave.vuint0.fill(i);
  }
  static void put_waves(int32_t i) {
    auto& cw = var_currwindwave;
    // Only the x-component fields carry the record. hwavey and twave are left as they were, and
    // the blends read only hwavex.
    if (cw.hwavex.allocated()) cw.hwavex.fill(i);
    if (cw.hintx_t1.allocated()) cw.hintx_t1.fill(i);
  }
  static void put_waves_start(int32_t i) {
    auto& cw = var_currwindwave;
    // These are the start fields for waves. lee_forcings_interp fills them before moving the index
    // on.
    if (cw.hwavex0.allocated()) cw.hwavex0.fill(i);
    if (cw.hintx0.allocated()) cw.hintx0.fill(i);
  }
  static void put_wind(int32_t i) {
    auto& cw = var_currwindwave;
    // Only the x-component end fields carry the record. The blends and their levels read only
    // windx and wintx_t1.
    if (cw.windx.allocated()) cw.windx.fill(i);
    if (cw.wintx_t1.allocated()) cw.wintx_t1.fill(i);
  }
  static void put_wind_start(int32_t i) {
    auto& cw = var_currwindwave;
    // These are the start fields for wind, filled with the record as it stood before the index
    // moved on.
    if (cw.windx0.allocated()) cw.windx0.fill(i);
    if (cw.wintx0.allocated()) cw.wintx0.fill(i);
  }
};

}  // namespace orvel::testing
