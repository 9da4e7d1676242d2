#include "engines/hns3d.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "common/parallel.hpp"
#include "control/state/all.hpp"
#include "engines/engines.hpp"
#include "fate/hns_afloat_scale.hpp"
#include "fate/hns_below.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_slick_loss.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// Every value of `a` set to 0 on the threads: the arrays of a value per
// entrainment class and particle are some tens of megabytes, whose first
// touch (the system's zeroing of fresh pages) is shared along with the
// writing.
template <typename T, int R>
void zero_on_threads(farray<T, R>& a) {
  T* p = a.data();
  parallel_blocks(a.size(), [p](int64_t, int64_t first, int64_t last) { std::fill(p + first, p + last, T{}); });
}

}  // namespace

hns3d_engine::hns3d_engine(engine_calls& calls, const std::string& clave, const farray<coast_polygon>& coord_str)
    : frame_3d<hns_frame>(calls, clave,
                          std::span<const coast_polygon>(coord_str.data(), static_cast<std::size_t>(coord_str.size()))),
      polygons_(coord_str) {}

void hns3d_engine::allocate_engine_arrays() {
  hns_frame::allocate_engine_arrays();
  const int32_t ns = var_cfg.spills_number;
  ensure(var4.mass_air, ns);
  ensure(var4.mass_columndisol, ns);
  ensure(var_hns_extra.fitime, ns);
  ensure(start_area_, ns);
  ensure(var_hns_extra.entrained_owed, ns);
  ensure(var_hns_extra.entrained_owed_of, ns);
  ensure(var_hns_extra.entrained_part, var_run.particle_number, ns);
  ensure(var_hns_extra.entrained_d2, entrained_class_count, var_run.particle_number, ns);
  ensure(var_hns_extra.entrained_share, entrained_class_count, var_run.particle_number, ns);
  ensure(var_hns_extra.floor_start, var_run.particle_number, ns);
  ensure(var_hns_extra.start_depth, var_run.particle_number, ns);
  ensure(var_hns_extra.fall_ahead, var_run.particle_number, ns);
  ensure(var_part.surfaced_share, var_run.particle_number, ns);
  // The jet placement records the disc area in the oil area; the set-up
  // takes it from there as the spill's area.
  if (var_run.blowout__y_n == 1) ensure(var_spill.area_oil, ns);
}

void hns3d_engine::set_up() {
  auto& c = var_cfg;
  auto& sp = var_spill;
  const int32_t ns = c.spills_number;
  const int32_t np = var_run.particle_number;

  for (int32_t s = 1; s <= ns; ++s) {
    calls.findhnsbehaviourclass(s, sp.vaporpressure(s), sp.watersolubility(s), sp.density(s), sp.waterdensity(s),
                                sp.hnsbehaviourclass(s));
  }
  // Only a release at the surface gets a first thickness from its placement:
  // the others start at 0 and take the dispersed path from their first step.
  c.thick.fill(0.0);
  if (var_run.blowout__y_n == 1) {
    for (int32_t s = 1; s <= ns; ++s) {
      // Hours to seconds once per run: later simulations find seconds.
      if (sim == 1) c.spillstarttime(s) = c.spillstarttime(s) * 3600.0;
      calls.part_ini_blowout(s);
      calls.read_droplets(s);
      sp.area_hns(s) = sp.area_oil(s);
    }
  } else {
    calls.getparthnsinitialstate3d(sim);
    for (int32_t s = 1; s <= ns; ++s) slick_area(s) = static_cast<double>(sp.area_hns(s));
    if (sim == 1) {
      ensure(var_part.w_float, np, ns);
      ensure(var_part.diam_part, np, ns);
    }
    for (int32_t s = 1; s <= ns; ++s) calls.dropletsizedistribution(s);
  }
  calls.getparthnsproperties_3d();
  calls.getdegradationprocesses();

  auto& m = var4;
  for (auto* a : {&m.mass_diss_cumul, &m.mass_diss_surf_cumul, &m.mass_diss_column_cumul, &m.mass_diss_layer_cumul,
                  &m.mass_vol_cumul, &m.mass_sed_cumul, &m.mass_degr_cumul, &m.mass_diss_dt, &m.mdissolved_layer}) {
    a->fill(0.0f);
  }
  m.masaevp.fill(0.0);
  m.mass_disp_cumul.fill(0.0);
  var_hns_extra.entrained_owed.fill(0.0);
  var_hns_extra.entrained_owed_of.fill(0.0);
  zero_on_threads(var_hns_extra.entrained_part);
  zero_on_threads(var_hns_extra.entrained_d2);
  zero_on_threads(var_hns_extra.entrained_share);
  zero_on_threads(var_hns_extra.floor_start);
  zero_on_threads(var_hns_extra.start_depth);
  zero_on_threads(var_hns_extra.fall_ahead);
  // The emulsion-product rows stay 0 until a spill's fate sequence has run.
  m.massprodemuls_surf_c.fill(0.0);
  m.massprodemuls_beach_c.fill(0.0);
  ensure(var_spill.area_share, ns);
  var_spill.area_share.fill(1.0);
  release_area_ = 0.0;
  pace_.reset(ns);
}

void hns3d_engine::before_spill_passes(float t) {
  // The pulses of a release at the surface are slicks of their own, as in
  // 2-D; those whose droplets come up from below share one.
  const bool below = var_run.blowout__y_n == 1 || var_cfg.spillposition_z(1) != 0.0;
  if (var_cfg.spill__instant_contin == 2 && below) share_the_slick(t);
}

// Each pulse of a continuous release at the surface spreads and weathers as
// a slick of its own, from its own start and with its own volume, as each
// parcel of a continuous leak does once the drift has carried it away from
// the source: the pulses lie apart (a pulse drifts one interval's drift
// ahead of the next), so a fresh pulse is as thick as a slick of its volume
// that young, and each pulse's transfer coefficients have the size of its
// own slick.  (As one slick spread from the first pulse's start, a fresh
// pulse weathered at the thickness of the oldest and every pulse with the
// coefficients of a slick of their areas together, slicks hundreds of
// metres apart.)
//
// The droplets of a release below the surface or a blowout that come up
// form slicks at the minimum thickness: those of the pulses afloat at a
// time are one slick of that thickness, the pulses' slicks together, each
// pulse weathering over the share of it that its floating mass at the
// start of the step is of the floating mass of every started pulse, with
// the transfer coefficients of the whole slick.
void hns3d_engine::share_the_slick(float t) {
  const auto& c = var_cfg;
  const auto& m = var4;
  auto& share = var_spill.area_share;
  const int32_t ns = c.spills_number;
  // A started pulse's floating mass: its initial one until it weathers.
  const double step_start = static_cast<double>(t) - static_cast<double>(var_run.deltat);
  auto afloat_of = [&](int32_t s) {
    if (!spill_active(s, t) || !(m.dens(s) > 0.0)) return 0.0;
    if (c.spillstarttime(s) > step_start) return 0.0;
    const double afloat = weathered_now(s) != 0 ? m.mass_surf(s) : m.mass_surf_ini(s);
    return afloat > 0.0 ? afloat : 0.0;
  };
  double mass = 0.0, together = 0.0;
  for (int32_t s = 1; s <= ns; ++s) {
    const double afloat = afloat_of(s);
    if (afloat == 0.0) continue;
    mass += afloat;
    together += slick_area(s);
  }
  // While nothing floats each pulse whose droplets come up forms its own
  // slick for the step.
  for (int32_t s = 1; s <= ns; ++s) share(s) = mass > 0.0 ? afloat_of(s) / mass : 1.0;
  release_area_ = mass > 0.0 ? together : 0.0;
}

hns3d_engine::path hns3d_engine::path_of(int32_t s) {
  const auto& c = var_cfg;
  const int32_t spreading = c.spreading__y_n;
  const bool thick = c.thick(s) > c.minspillthickness(s);
  const bool free = var_part.par_beached(s) == 0 && var_part.par_pause(s) == 0;
  if (spreading == 1 && thick && free) return path::spreading;
  if (spreading == 0 || !thick || !free) return path::dispersed;
  return path::none;
}

void hns3d_engine::spill_chain(int32_t s, float t) {
  weathering_time(s, t);
  vertical_diffusivities(s);
  const path chosen = path_of(s);
  start_area_(s) = slick_area(s);
  // Which droplets rest on the floor through the move: the move leaves
  // them, and the water carries the parcel of one that dissolves there
  // from the time it is gone to the end of the step.  The depth of each as
  // the move begins tells how much of the step a drop that lands on the
  // floor within it spent falling.  The same pass forgets which came up
  // in the step before (one pass over the particles instead of two).
  {
    const int32_t np = var_run.particle_number;
    const int32_t* __restrict state = var_part.indp.ptr(1, s);
    int32_t* __restrict rested = var_hns_extra.floor_start.ptr(1, s);
    const double* __restrict z = var_part.z_part.allocated() ? var_part.z_part.ptr(1, s) : nullptr;
    double* __restrict depth = z != nullptr ? var_hns_extra.start_depth.ptr(1, s) : nullptr;
    const double factor = var_mallas.factor;
    int64_t surfaced_count = 0;
    double* __restrict surfaced = surfacing::shares_to_forget(s, surfaced_count);
    parallel_blocks(np, [=](int64_t, int64_t first, int64_t last) {
      if (first < surfaced_count) std::fill(surfaced + first, surfaced + std::min(last, surfaced_count), -1.0);
      for (int64_t j = first; j < last; ++j) rested[j] = state[j] == indp_floor ? 1 : 0;
      if (z == nullptr) return;
      for (int64_t j = first; j < last; ++j) depth[j] = z[j] * factor;
    });
  }
  switch (chosen) {
    case path::spreading: {
      auto& c2 = var2;
      calls.spreadinghns(s, step, slick_area, c2.coef_r, c2.coef_q);
      const int32_t algorithm = var_cfg.spreadalgorithm__adios2_leher_hns;
      spreading_move_3d(s, algorithm == 1 || algorithm == 3, polygons_);
      break;
    }
    case path::dispersed:
      transport_move_3d(s, polygons_);
      break;
    case path::none:
      return;
  }
  wind_along_step(s);
  calls.column_states_hns3d(s);
  // The compartments follow the particles on every move, weathering or not.
  calls.balance_vertido_tierra_hns_3d(s);
  if (weathering_recorded()) {
    current_along_step(s);
    fate(s, chosen == path::dispersed, chosen == path::spreading, t);
    current_after_fate();
  }
}

void hns3d_engine::recount_afloat(int32_t s) {
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, s);
  const auto afloat = static_cast<int32_t>(parallel_count(np, [state](int64_t j) { return state[j] == indp_surf; }));
  var_part.par_surf(s) = afloat;
  var_part.numpartsurfevap = afloat;
}

void hns3d_engine::fate(int32_t s, bool dispersed_path, bool spreading, float t) {
  auto& c = var_cfg;
  auto& m = var4;
  // The shares that the pieces take of every particle afloat are gathered
  // between the moments the particles are read one by one.
  afloat_scaling gathering(s);
  weathered_now(s) = 1;
  form_slick(s);
  // A pulse of a continuous release afloat weathers on the one slick.  A
  // pulse with nothing afloat at the step's start has no share of it:
  // droplets of it that come up within the step form its own slick for the
  // step, as when nothing floats.
  auto& shares = var_spill.area_share;
  const bool own = release_area_ > 0.0 && !(slick_share(s) > 0.0) && m.mass_surf(s) > 0.0 && shares.allocated();
  if (own) shares(s) = 1.0;
  const bool one_slick = release_area_ > 0.0 && !own;
  if (one_slick && m.mass_surf(s) > 0.0) m.areaparticlesurftotal(s) = release_area_;
  // Evaporation, entrainment and dissolution draw on the same slick, whose
  // area and mass change along the step: a step longer than a minute is
  // worked in pieces of at most a minute, each as a step of its own, over
  // the slick's area and with its mass of the piece's start (the loss rate
  // of that start holds over the piece, as over a step of a minute), so
  // that the slick's loss does not hang on the step.  While it spreads the
  // slick grows from its area of the step's start to that of its end along
  // its law; else it keeps the area it has; at its minimum thickness its
  // area follows its volume.
  const float whole = weathering_seconds(s);
  const bool afloat = m.mass_surf(s) > 0.0 && m.dens(s) > 0.0 && var_part.numpartsurfevap > 0;
  // A step in which droplets came up is worked in pieces of 10 s, as the
  // oil engine works one: each joins the slick at the piece boundary
  // nearest its crossing, and until then rises and dissolves in the water,
  // so that a droplet that crosses early in a step of a minute does not
  // float for the whole of it (nor escape the water it would have
  // dissolved in).
  const bool came_up = surfacing::any_came_up(s);
  const int32_t n = came_up ? pieces_of_step(static_cast<double>(whole), slick_pace::fast_piece_s)
                    : afloat ? pieces_of_step(static_cast<double>(whole), slick_piece_s)
                             : 1;
  // Droplets that came up in the step joined a slick at its minimum
  // thickness: they keep that thickness, the slick's area growing with
  // them, rather than thickening a small slick for the whole of a long step,
  // whatever the step (a slick that does not spread has no other way to
  // grow).
  // So do a pulse's droplets that come up into the pulses' one slick when no
  // law spreads it: the pulse's own slick grows with them at the minimum
  // thickness, and the one slick by as much (seen from the pulse, whose
  // share of it is that of its mass at the step's start, the one slick of
  // that thickness over its share), rather than keeping the area of the
  // step's start for the whole of a long step.
  const double minimum = c.minspillthickness(s);
  const double share = one_slick ? slick_share(s) : 1.0;
  double one_area = release_area_;
  if (!spreading && minimum > 0.0 && c.thick(s) > 0.0 && c.thick(s) <= minimum && m.mass_surf(s) > 0.0 &&
      (!one_slick || share > 0.0)) {
    const double at_minimum = m.mass_surf(s) / m.dens(s) / minimum;
    if (slick_area(s) < at_minimum) slick_area(s) = at_minimum;
    const double whole = one_slick ? at_minimum / share : at_minimum;
    if (one_slick) one_area = std::max(one_area, whole);
    if (m.areaparticlesurftotal(s) < whole) m.areaparticlesurftotal(s) = whole;
  }
  // The slick's areas at the step's start and end: a pulse of a continuous
  // release has those of the one slick, whose volume is its own over its
  // share of it.
  const double a0 = one_slick ? one_area : spreading ? start_area_(s) : m.areaparticlesurftotal(s);
  const double a1 = one_slick ? one_area : spreading ? slick_area(s)
                                                                                    : m.areaparticlesurftotal(s);
  const bool grows = one_slick ? a1 > a0 : spreading;
  // Droplets that came up within the step rise, and dissolve, in the water
  // column until the piece boundary nearest the time they crossed the
  // surface, and join the slick from then on.
  // (None can have come up when none afloat came up within the step.)
  const bool arriving = came_up && droplets_arrive(s, n, static_cast<double>(whole));
  // The passes of the pieces over the water's particles read those below
  // the surface as the pieces begin, and those the waves take down.
  below_scope below(s);
  // A piece over which the slick may lose more than a hundredth of itself
  // (by its loss in the piece before) is worked in pieces of 10 s, as 10 s
  // steps work it: a film that spreads and goes within minutes would lose a
  // minute's worth over the area and mass of the minute's start.
  const double piece_s = static_cast<double>(whole) / static_cast<double>(n);
  bool degraded = false;
  for (int32_t i = 0; i < n; ++i) {
    forcing_at_share(s, piece_middle(i, n));
    if (arriving && i > 0) droplets_join(s, static_cast<std::size_t>(i));
    const int32_t subs = afloat ? pace_.pieces(s, piece_s) : 1;
    const int32_t all = n * subs;
    for (int32_t k = 0; k < subs; ++k) {
      const int32_t at = i * subs + k;  // of the step's `all` pieces
      if (all > 1) {
        m.weathering_dt(s) = whole / static_cast<float>(all);
        m.areaparticlesurftotal(s) = slick_piece_area(s, a0, a1, static_cast<double>(t), static_cast<double>(whole),
                                                      at, all, grows, true, share);
      }
      const double before = m.mass_surf(s);
      if (c.evaporo(s) == 1) {
        calls.evaporacionhns(s, slick_area);
        // A rest that no printed figure shows is gone before the waves
        // would take it down in whole particles.
        slick_rest_to_air(s);
        if (dispersed_path && m.mass_surf(s) == 0.0 && !(arriving && still_to_join(i))) surface_exhausted(s) = 1;
      } else {
        m.diff_evp(s) = 0.0;
      }
      // Breaking waves of the wave height in use (the uniform series', or
      // the field's at the slick); a height of 0 stands for the fully
      // developed sea of the wind, in every form of the waves and in every
      // engine.
      if (c.entrainment(s) == 1 && surface_exhausted(s) == 0) {
        const double column = m.mass_column(s);
        calls.verticaldispersion_hns(s, slick_area);
        calls.entrainedparticlesredistribution_hns3d(s, slick_area);
        // The next piece works on the particles still afloat.
        if (all > 1 && m.mass_column(s) != column) recount_afloat(s);
      } else {
        m.massdisp(s) = 0.0;
      }
      // Sorption takes its mass from what dissolved in the piece.
      if (c.dissolution(s) == 1) {
        set_dissolution_time_after_piece(static_cast<double>(whole) * static_cast<double>(all - 1 - at) /
                                         static_cast<double>(all));
        set_dissolution_time_before_piece(static_cast<double>(whole) * static_cast<double>(at) /
                                          static_cast<double>(all));
        calls.dissolve_3d(s);
        set_dissolution_time_after_piece(0.0);
        set_dissolution_time_before_piece(0.0);
        if (c.sedimentation(s) == 1) calls.settling(s);
      }
      if (c.volatilization(s) == 1 && m.mass_diss_cumul(s) > 0.0f) calls.volatilize(s);
      // Degradation works on the slick along with the other losses, piece
      // by piece, as in 2-D: over the whole step at its end it would take
      // its share of the mass that still floats at the end of a long step
      // only, not of what went to the air within it.
      if (all > 1 && c.degradation(s) == 1) {
        calls.degrade(s);
        degraded = true;
      }
      if (afloat) pace_.note(s, before, std::max(before - m.mass_surf(s), 0.0), piece_s / static_cast<double>(subs));
    }
  }
  if (m.weathering_dt(s) != whole) m.weathering_dt(s) = whole;
  // Droplets that came up at the very end of the step float from then on.
  if (arriving) droplets_join(s, static_cast<std::size_t>(n));
  // Otherwise degradation is exact over the whole step.
  if (!degraded && c.degradation(s) == 1) calls.degrade(s);
  settle_afloat_share(s);
  below.settle();
  // The dispersed path leaves the compartments to the next step's re-sum.
  if (!dispersed_path) calls.updateparthnsproperties_3d(s);
  // A spill placed wholly on land keeps its initial properties.
  if (c.flag_tierra(s) != 1) calls.evaluo_hns(s, slick_area);
  // What floated and is gone leaves parcels of water that hold what it
  // dissolved: they move with the water from the next step on.
  parcels_leave_surface(s);
}

bool hns3d_engine::droplets_arrive(int32_t s, int32_t pieces, double window) {
  const int32_t np = var_run.particle_number;
  const float* equiv = var_hns_extra.equiv_part.ptr(1, s);
  const double* mass = var4.massparticle.ptr(1, s);
  auto carried = [&](int32_t j) { return static_cast<double>(equiv[j]) * mass[j]; };
  // Those that stay below the surface after all, carried into the column.
  double below = 0.0;
  bool any = stays_below_after_all(s, window, below);
  arrivals_.plan(s, pieces, window, carried);
  // Until they join, what they carry is in the water column.
  for (int32_t j = 0; j < np; ++j) {
    if (arrivals_.join_of(static_cast<std::size_t>(j)) <= 0) continue;
    below += carried(j);
    any = true;
  }
  if (!any) return false;
  auto& m = var4;
  m.mass_surf(s) = std::max(m.mass_surf(s) - below, 0.0);
  m.mass_column(s) += below;
  recount_afloat(s);
  return true;
}

bool hns3d_engine::stays_below_after_all(int32_t s, double window, double& below) {
  // The move took each droplet on at the speed of its size at the step's
  // start, and the walk's meeting with the surface at its own time; a
  // droplet that dissolves slows as it shrinks, so that it meets the
  // surface later than that, or not within the step (gone first, or still
  // on its way at the step's end).  Its time is found here from its
  // shrinking rise plus the rest of the move at one speed, so that what
  // reaches the surface, and what it dissolves on its way, do not hang on
  // the step.
  auto& sh = var_part.surfaced_share;
  const auto& c = var_cfg;
  const int32_t np = var_run.particle_number;
  if (var_run.blowout__y_n == 1 || c.dissolution(s) != 1 || !var_part.w_float.allocated() || !sh.allocated() ||
      sh.size(1) < np || !var_part.z_part.allocated()) {
    return false;
  }
  int32_t* state = var_part.indp.ptr(1, s);
  double* share = sh.ptr(sh.lbound(1), s);
  const double* rise = var_part.w_float.ptr(1, s);
  const double* diam = var_part.diam_part.ptr(1, s);
  const double* start = var_hns_extra.start_depth.ptr(1, s);
  const float* equiv = var_hns_extra.equiv_part.ptr(1, s);
  const double* mass = var4.massparticle.ptr(1, s);
  double* z = var_part.z_part.ptr(1, s);
  const double factor = var_mallas.factor;
  bool any = false;
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] != indp_surf || share[j] < 0.0 || !(diam[j] > 0.0) || !(equiv[j] > 0.0f) || !(start[j] > 0.0)) {
      continue;
    }
    const double z0 = start[j];
    const double met = (1.0 - share[j]) * window;  // as the move had it
    if (!(met > 0.0)) continue;
    const double w0 = rise[j];
    const double other = -z0 / met - w0;
    double end = 0.0, end_speed = 0.0;
    const double t = droplet_meets_surface(s, diam[j], z0, other, window, end, end_speed);
    if (t >= 0.0) {
      share[j] = std::clamp(1.0 - t / window, 0.0, 1.0);
      continue;
    }
    // It stays below.  One gone within the step is put by the dissolution
    // where it went, traced from where it started; one still on its way at
    // the step's end is put by the dissolution where the mean of its
    // speeds at the step's start and end takes it from its depth as left
    // here: that is its depth at the step's end less half its slowing.
    share[j] = -1.0;
    state[j] = indp_column;
    const double metres = t == -1.0 ? end - 0.5 * (end_speed - w0) * window : 0.0;
    z[j] = std::max(metres, 0.0) / factor;
    below += static_cast<double>(equiv[j]) * mass[j];
    any = true;
  }
  return any;
}

void hns3d_engine::droplets_join(int32_t s, std::size_t k) {
  // The droplets that join take no share of what the slick lost before.
  settle_afloat_share(s);
  forget_afloat_lightest(s);
  const int32_t np = var_run.particle_number;
  const float* equiv = var_hns_extra.equiv_part.ptr(1, s);
  const double* mass = var4.massparticle.ptr(1, s);
  int32_t* state = var_part.indp.ptr(1, s);
  double up = 0.0;
  bool any = false;
  for (int32_t j = 0; j < np; ++j) {
    if (arrivals_.join_of(static_cast<std::size_t>(j)) != static_cast<int32_t>(k)) continue;
    // Droplets that dissolved on their way up left a parcel of the water.
    if (state[j] != indp_column || !(equiv[j] > 0.0f)) continue;
    state[j] = indp_surf;
    up += static_cast<double>(equiv[j]) * mass[j];
    any = true;
  }
  if (!any) return;
  auto& m = var4;
  m.mass_column(s) = std::max(m.mass_column(s) - up, 0.0);
  m.mass_surf(s) += up;
  recount_afloat(s);
  // Something floats again: the breaking waves work on it from this piece
  // on, as they would from the next step on.
  surface_exhausted(s) = 0;
}

bool hns3d_engine::still_to_join(int32_t piece) const {
  for (std::size_t k = static_cast<std::size_t>(piece) + 1; k < arrivals_.boundaries(); ++k) {
    if (arrivals_.joins(k) > 0.0) return true;
  }
  return false;
}

void hns3d_engine::form_slick(int32_t s) {
  auto& c = var_cfg;
  auto& m = var4;
  // A slick of no thickness has no floating mass yet (a release below the
  // surface, a blowout) or has lost it all.  Floating mass that appears
  // then, droplets come up one by one over the cloud, forms a slick at its
  // minimum thickness, from which it spreads; the set-up area of the cloud
  // (or none) says nothing of it.
  const double minimum = c.minspillthickness(s);
  if (c.thick(s) != 0.0 || !(minimum > 0.0) || !(m.mass_surf(s) > 0.0) || !(m.dens(s) > 0.0)) return;
  slick_area(s) = m.mass_surf(s) / m.dens(s) / minimum;
  m.areaparticlesurftotal(s) = slick_area(s);
}

void hns3d_engine::grid_statistics(int32_t spill, int32_t stamp) {
  calls.concentracion(spill, step, clave, sim, stamp);
}

void hns3d_engine::series_record(int32_t s, int32_t r) {
  record_slick(s, r);
  if (!weathering_recorded()) return;
  auto& m = var4;
  record_properties(s, r);
  // The current compartments once the fate sequence has run for the spill,
  // the initial ones before; the outside mass is always the current one and
  // the emulsion products stay 0 until then.
  const bool current = weathered_now(s) != 0;
  record_compartments(s, r, current);
  if (!current) {
    m.massprodemuls_surf_c(s, r) = 0.0;
    m.massprodemuls_beach_c(s, r) = 0.0;
    m.mass_radarc(s, r) = m.mass_radar(s);
  }
  m.mass_disp_cumul_c(s, r) = m.mass_disp_cumul(s);
  record_hns_cumulatives(s, r, true);
}

void hns3d(const std::string& clave, const farray<coast_polygon>& coord_str) {
  const auto calls = real_engine_calls();
  hns3d_engine engine(*calls, clave, coord_str);
  engine.run();
}

}  // namespace orvel
