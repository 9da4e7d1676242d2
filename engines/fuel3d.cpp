#include "engines/fuel3d.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "control/run_rules.hpp"
#include "control/state/all.hpp"
#include "engines/engines.hpp"
#include "engines/surfacing.hpp"
#include "fate/oil_particle_counts.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/states.hpp"

namespace orvel {

fuel3d_engine::fuel3d_engine(engine_calls& calls, const std::string& clave, const farray<coast_polygon>& coord_str)
    : frame_3d<oil_frame>(calls, clave,
                          std::span<const coast_polygon>(coord_str.data(), static_cast<std::size_t>(coord_str.size()))),
      polygons_(coord_str) {}

void fuel3d_engine::set_up() {
  auto& c = var_cfg;
  const int32_t ns = c.spills_number;
  const int32_t np = var_run.particle_number;
  const bool blowout = var_run.blowout__y_n == 1;
  const bool operational = var_run.simtype__operat_probabil == 1;

  if (blowout) {
    for (int32_t s = 1; s <= ns; ++s) {
      // Hours to seconds once per run: later simulations find seconds.
      if (sim == 1) c.spillstarttime(s) = c.spillstarttime(s) * 3600.0;
      calls.part_ini_blowout(s);
      calls.read_droplets(s);
    }
  } else {
    calls.part_ini_2d(sim);
  }

  if (c.degrado == 1 && operational) {
    calls.part_pro();
  } else {
    // Without the oil set-up the droplet sizes and rise speeds take the
    // product's own density and viscosity, as the oil set-up starts them.
    auto& m = var4;
    ensure(m.dens, ns);
    ensure(m.visc, ns);
    for (int32_t s = 1; s <= ns; ++s) {
      m.dens(s) = static_cast<double>(var_spill.density(s));
      m.visc(s) = static_cast<double>(var_spill.viscosity(s));
    }
  }

  if (!blowout) {
    if (sim == 1) {
      ensure(var_part.w_float, np, ns);
      ensure(var_part.diam_part, np, ns);
    }
    for (int32_t s = 1; s <= ns; ++s) calls.dropletsizedistributionunified_li2017(s);
  }

  // No slick is computed in three dimensions: the area series starts from
  // the release rectangle (or the jet-end disc of a blowout), the thickness
  // series from 0.
  for (int32_t s = 1; s <= ns; ++s) {
    if (!blowout) var_spill.area_oil(s) = static_cast<float>(c.area0(s));
    c.thick(s) = 0.0;
  }

  var4.aguatot.fill(0.0f);
  if (c.degrado == 1 && c.obj__floating_fuel == 2) {
    zero_weathering_masses();
    ensure(var_part.surfaced_share, np, ns);
  }
  ensure(droplet_density_, ns);
  ensure(var_spill.area_share, ns);
  var_spill.area_share.fill(1.0);
  forget_dispersion_rates();
}

// Every spill weathers once all have moved.  The pulses of a continuous
// release are one slick over the rectangle: they weather together, piece by
// piece in the order of the pieces' times, each piece over the share of the
// rectangle that the pulse's oil is of the oil afloat at that time (see
// weather_pulses_together).
void fuel3d_engine::after_spill_passes(float t) {
  const bool pulses = var_cfg.spill__instant_contin == 2;
  if (pulses) share_the_rectangle(t);
  const int32_t ns = var_cfg.spills_number;
  if (plans_.size() < static_cast<std::size_t>(ns > 0 ? ns : 0)) plans_.resize(static_cast<std::size_t>(ns));
  for (int32_t s = 1; s <= ns && static_cast<std::size_t>(s) <= moved_.size(); ++s) {
    auto& plan = plans_[static_cast<std::size_t>(s - 1)];
    plan.weathers = false;
    plan.moved = false;
    if (moved_[static_cast<std::size_t>(s - 1)] == 0) continue;
    moved_[static_cast<std::size_t>(s - 1)] = 0;
    begin_weathering(s);
    if (!pulses && plan.weathers) {
      for (int32_t k = 0; k < plan.pieces; ++k) weather_afloat_piece(s, k);
      end_weathering(s);
    }
  }
  if (pulses) weather_pulses_together();
}

// The started pulses' pieces in the order of their start times within the
// step (a pulse that started within the step has its pieces over its time
// since the start; ties in pulse order), then each pulse's end of the step.
// Each piece (and each part of a piece cut for a slick that disperses fast)
// takes as its share of the rectangle the pulse's oil afloat over that of
// every pulse whose time in the step has begun, as the pulses stand then:
// a share fixed for the whole step from the masses at its start would let
// a fresh pulse, which disperses fastest, keep its large share while it
// goes, and a pulse that starts within the step would take its share of
// the rectangle for its own part of the step only, leaving the rest of
// the rectangle's time to none.
void fuel3d_engine::weather_pulses_together() {
  const int32_t ns = var_cfg.spills_number;
  const double step = static_cast<double>(var_run.deltat);
  auto begins = [step](const weathering_plan& plan) {
    return step - static_cast<double>(plan.window) + static_cast<double>(plan.next) * static_cast<double>(plan.piece_dt);
  };
  for (;;) {
    bool any = false;
    double at = 0.0;
    for (const auto& plan : plans_) {
      if (!plan.weathers || plan.next >= plan.pieces) continue;
      if (!any || begins(plan) < at) at = begins(plan);
      any = true;
    }
    if (!any) break;
    // The pieces that begin then (within a hundredth of a second) take in
    // their oil come up and their last piece's losses first, so that each
    // finds the others as they stand at its start.
    auto starts_now = [&](const weathering_plan& plan) {
      return plan.weathers && plan.next < plan.pieces && begins(plan) < at + 0.01;
    };
    for (int32_t s = 1; s <= ns && static_cast<std::size_t>(s) <= plans_.size(); ++s) {
      auto& plan = plans_[static_cast<std::size_t>(s - 1)];
      plan.starting = starts_now(plan);
      if (plan.starting) start_afloat_piece(s, plan.next);
    }
    // Until a balance within a piece moves them, the pulses stand as they
    // do now at `at`.
    pulses_cache_.valid = false;
    pulses_cache_.then = pulses_now(at);
    pulses_cache_.next_begin = next_begin(at);
    pulses_cache_.at = at;
    pulses_cache_.valid = true;
    for (int32_t s = 1; s <= ns && static_cast<std::size_t>(s) <= plans_.size(); ++s) {
      auto& plan = plans_[static_cast<std::size_t>(s - 1)];
      if (!plan.starting) continue;
      plan.starting = false;
      work_afloat_piece(s, plan.next);
      ++plan.next;
    }
    pulses_cache_.valid = false;
  }
  for (int32_t s = 1; s <= ns && static_cast<std::size_t>(s) <= plans_.size(); ++s) {
    if (plans_[static_cast<std::size_t>(s - 1)].weathers) end_weathering(s);
  }
}

// The mean share of the rectangle of pulse s from `from` to `to` seconds
// into the step: a pulse whose time begins within them takes its share from
// then on.
double fuel3d_engine::share_over(int32_t s, double from, double to) {
  if (!(to - from > 0.01)) return share_now(s, from);
  double seconds = 0.0;
  double at = from;
  while (at < to) {
    const double next = std::min(next_begin(at), to);
    seconds += share_now(s, at) * (next - at);
    at = next;
  }
  return seconds / (to - from);
}

// The share of the rectangle of pulse s at `at` seconds into the step: its
// oil afloat over that of every pulse whose time in the step has begun by
// then (the others as their last piece left them); the step's share while
// nothing floats.
double fuel3d_engine::share_now(int32_t s, double at) {
  const double total = pulses_now(at).afloat;
  const double own = std::max(var4.mass_surf(s), 0.0);
  if (!(total > 0.0)) return plans_[static_cast<std::size_t>(s - 1)].step_share;
  return std::min(own / total, 1.0);
}

// Whether the time in the step of `plan`'s pulse has begun by `at`: a window
// begun within a hundredth of a second of it has (a pulse's start in hours
// is not exact in seconds).
bool fuel3d_engine::begun(const weathering_plan& plan, double at) {
  return !(static_cast<double>(var_run.deltat) - static_cast<double>(plan.window) > at + 0.01);
}

// The first time after `at` at which a pulse's time in the step begins
// (+infinity for none).
double fuel3d_engine::next_begin(double at) {
  if (pulses_cache_.valid && at == pulses_cache_.at) return pulses_cache_.next_begin;
  const double step = static_cast<double>(var_run.deltat);
  double next = std::numeric_limits<double>::infinity();
  for (const auto& plan : plans_) {
    const double begins = step - static_cast<double>(plan.window);
    if (plan.weathers && begins > at + 0.01 && begins < next) next = begins;
  }
  return next;
}

// The pulses whose time in the step has begun by `at`, as they stand: their
// oil afloat (of those weathering afloat), and their oil below the surface
// and their oil released (of every pulse moved in the step), kg.  Kept for
// the time at which a set of pieces begins while they weather.
fuel3d_engine::pulses_then fuel3d_engine::pulses_now(double at) {
  if (pulses_cache_.valid && at == pulses_cache_.at) return pulses_cache_.then;
  const auto& m = var4;
  const int32_t ns = var_cfg.spills_number;
  pulses_then p;
  for (int32_t r = 1; r <= ns && static_cast<std::size_t>(r) <= plans_.size(); ++r) {
    const auto& plan = plans_[static_cast<std::size_t>(r - 1)];
    if (!plan.moved || !begun(plan, at)) continue;
    if (plan.weathers) p.afloat += std::max(m.mass_surf(r), 0.0);
    p.below += m.mass_column(r) + m.mass_floor(r);
    p.released += reference_mass(r);
  }
  return p;
}

// The mass that spill s floats over the step, times the seconds it weathers
// in (kg s): the oil afloat at the step's start (what a pulse that has not
// weathered yet was released with) over the whole of them, and each
// particle that came up in the step over its time afloat.
double fuel3d_engine::mass_afloat_over_step(int32_t s) {
  const auto& m = var4;
  const double window = static_cast<double>(weathering_seconds(s));
  const bool initial = m.mass_surf_ini.allocated();
  double kg_s = std::max(weathered_now(s) == 0 && initial ? m.mass_surf_ini(s) : m.mass_surf(s), 0.0) * window;
  const auto& sh = var_part.surfaced_share;
  const auto& mass = m.massparticle;
  const int32_t np = var_run.particle_number;
  if (np < 1 || !sh.allocated() || !mass.allocated() || s > sh.ubound(2) || s > mass.ubound(2)) return kg_s;
  // The share is of the particle's move, which lasts the window (a spill
  // that started within the step moves for its time since the start only).
  const int32_t* state = var_part.indp.ptr(1, s);
  const double* share = &sh(1, s);
  const double* kg = &mass(1, s);
  for (int32_t j = 0; j < np; ++j) {
    if (state[j] == 1 && share[j] >= 0.0) kg_s += kg[j] * std::min(share[j], 1.0) * window;
  }
  return kg_s;
}

// The pulses of a continuous release are one slick of one thickness.  The
// step's share of the release rectangle of each pulse that has started: the
// mass it floats over the step of that of every started pulse (while
// nothing floats, equal shares).  A pulse keeps it between steps, and a
// piece of the step takes it while nothing floats; otherwise each piece
// takes the share of the pulses as they stand then (share_over), so that
// the release evaporates and disperses over the rectangle once, however
// many pulses it is cut into and whenever its oil comes up.
void fuel3d_engine::share_the_rectangle(float t) {
  const int32_t ns = var_cfg.spills_number;
  auto& share = var_spill.area_share;
  const auto& m = var4;
  if (!share.allocated() || !m.mass_surf.allocated()) return;
  // Each pulse's mass over the step, once.
  afloat_over_step_.resize(static_cast<std::size_t>(ns > 0 ? ns : 0));
  auto afloat = [&](int32_t s) -> double& { return afloat_over_step_[static_cast<std::size_t>(s - 1)]; };
  double total = 0.0;
  int32_t started = 0;
  for (int32_t s = 1; s <= ns; ++s) {
    if (!spill_active(s, t)) continue;
    ++started;
    afloat(s) = mass_afloat_over_step(s);
    total += afloat(s);
  }
  for (int32_t s = 1; s <= ns; ++s) {
    if (!spill_active(s, t)) {
      share(s) = 0.0;
    } else if (total > 0.0) {
      share(s) = afloat(s) / total;
    } else {
      share(s) = 1.0 / static_cast<double>(started);
    }
  }
}

bool fuel3d_engine::spill_active(int32_t spill, float t) {
  const int32_t kind = var_cfg.spill__instant_contin;
  return (kind == 1 || kind == 2) && var_cfg.spillstarttime(spill) < static_cast<double>(t);
}

void fuel3d_engine::spill_chain(int32_t spill, float t) {
  weathering_time(spill, t);
  // No particle has come up in the step yet.
  surfacing::forget(spill);
  move_3d(spill, polygons_);
  wind_along_step(spill);
  if (var_run.simtype__operat_probabil == 1 && var_cfg.degrado == 1) {
    if (moved_.size() < static_cast<std::size_t>(var_cfg.spills_number)) {
      moved_.resize(static_cast<std::size_t>(var_cfg.spills_number), 0);
    }
    moved_[static_cast<std::size_t>(spill - 1)] = 1;
  }
}

namespace {

// Holds `value` at `held` for its lifetime and puts the value it found back
// however the scope ends, an exception included.
class hold_value {
 public:
  hold_value(double& value, double held) : value_(value), saved_(value) { value_ = held; }
  ~hold_value() { value_ = saved_; }
  hold_value(const hold_value&) = delete;
  hold_value& operator=(const hold_value&) = delete;

 private:
  double& value_;
  double saved_;
};

}  // namespace

void fuel3d_engine::pass_velocities(int32_t spill) {
  // Droplets below the surface rise with the density the oil had when its
  // weathering began, not with the weathering slick's.  The velocities read
  // the spill's density, so it is held at the droplets' for the call and the
  // slick gets its own back after it, also when the call throws.
  if (!(weathered_now(spill) != 0 && where_is_the_oil(spill).below)) {
    frame_3d<oil_frame>::pass_velocities(spill);
    return;
  }
  const hold_value droplets(var4.dens(spill), droplet_density_(spill));
  frame_3d<oil_frame>::pass_velocities(spill);
}

fuel3d_engine::oil_presence fuel3d_engine::where_is_the_oil(int32_t spill) {
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, spill);
  // A block at a time (no branch per particle), until both are found.
  constexpr int32_t block = 256;
  oil_presence p;
  for (int32_t first = 0; first < np && !(p.up && p.below); first += block) {
    const int32_t* st = state + first;
    int32_t up = 0, below = 0;
    if (np - first >= block) {
      for (int32_t j = 0; j < block; ++j) {
        up |= st[j] == 1 || st[j] == 0 ? 1 : 0;
        below |= st[j] == 5 || st[j] == -1 ? 1 : 0;
      }
    } else {
      for (int32_t j = 0; j < np - first; ++j) {
        up |= st[j] == 1 || st[j] == 0 ? 1 : 0;
        below |= st[j] == 5 || st[j] == -1 ? 1 : 0;
      }
    }
    p.up = p.up || up != 0;
    p.below = p.below || below != 0;
  }
  return p;
}

// The start of spill s's weathering of the step: its balances, and the
// plan of the pieces in which its oil afloat weathers (plans_), or the
// whole of the step's weathering while nothing floats.
void fuel3d_engine::begin_weathering(int32_t s) {
  auto& m = var4;
  // The spill's own wind along the step (the spills weather once all have
  // moved, each in the wind of its own particles).
  forcing_at_share(s, 0.5);
  auto& plan = plans_[static_cast<std::size_t>(s - 1)];
  plan = weathering_plan{};
  plan.moved = true;
  plan.window = weathering_seconds(s);
  // Oil still below the surface before this step's balance: what has left
  // it since has come up.  Before the spill's first balance that is the
  // oil placed below.
  double below_before = m.mass_column(s) + m.mass_floor(s);
  if (weathered_now(s) == 0 && !(below_before > 0.0) && m.mass_column_ini.allocated() && m.mass_floor_ini.allocated()) {
    below_before = m.mass_column_ini(s) + m.mass_floor_ini(s);
  }
  const oil_presence oil = where_is_the_oil(s);
  const bool suspended = oil.below && !oil.up;
  if (suspended) {
    // Nothing afloat or beached: no water uptake, evaporation or dispersion
    // in this step; the balances still follow the particles.
    m.agua(s) = 0.0;
    m.diff_evp(s) = 0.0;
    m.massdisp(s) = 0.0;
    calls.balance_vertido_tierra(s);
    finish_weathering(s);
    return;
  }
  // The oil afloat weathers while the rest keeps its mass and density
  // below.
  if (weathered_now(s) == 0) droplet_density_(s) = m.dens(s);
  weathered_now(s) = 1;
  calls.balance_vertido_tierra(s);
  const double surfaced = below_before - (m.mass_column(s) + m.mass_floor(s));
  plan_afloat(s, surfaced > 0.0 ? surfaced : 0.0);
}

// The step's balance once the slick has weathered.
void fuel3d_engine::finish_weathering(int32_t s) {
  calls.balance_masa(s);
  // A slick gone to nothing over the whole step (oil that came up within it
  // has joined) leaves its particles afloat where its oil went.
  oil_slick_gone(s);
  if (var_cfg.flag_tierra(s) != 1) calls.evaluo(s);
}

// The slick's weathering of the step.  Oil that has come up in the step
// joins the slick, dry and with nothing evaporated, at the time it came up:
// a step in which oil came up is worked in pieces of 10 s, each particle
// that came up joining at the piece boundary nearest the time it crossed the
// surface, so that it evaporates, takes up water and disperses only while
// it floats, whatever the step.  Until it joins, its particle counts as
// below the surface, for the wind over the slick's particles too.  Any
// other step is worked in pieces of at most a minute, each cut into pieces
// of 10 s where the slick disperses fast (oil_frame::fast_pieces).
void fuel3d_engine::plan_afloat(int32_t s, double surfaced) {
  auto& m = var4;
  auto& plan = plans_[static_cast<std::size_t>(s - 1)];
  auto& arrivals = arrivals_of(s);
  const float dt = weathering_seconds(s);
  surfaced = std::min(surfaced, std::max(m.mass_surf(s), 0.0));
  plan.weathers = true;
  plan.window = dt;
  plan.step_share = var_spill.area_share(s);
  plan.surfaced = surfaced;
  plan.pieces = pieces_of_step(static_cast<double>(dt), surfaced > 0.0 ? fast_piece_s : 60.0);
  plan.piece_dt = dt / static_cast<float>(plan.pieces);
  // The last boundary at which oil joins takes what is left, exactly.
  plan.last = 0;
  if (surfaced > 0.0) {
    // By the mass each particle carries.
    const auto& mass = m.massparticle;
    const int32_t np = var_run.particle_number;
    const bool weighed = mass.allocated() && mass.size(1) >= np && s >= mass.lbound(2) && s <= mass.ubound(2);
    arrivals.plan(s, plan.pieces, static_cast<double>(dt),
                  [&](int32_t j) { return weighed ? mass(j + 1, s) : 1.0; });
    for (std::size_t k = 0; k < arrivals.boundaries(); ++k) plan.last = arrivals.joins(k) > 0.0 ? k : plan.last;
  }
  // The oil below the surface as each piece sees it: what is still below
  // and what has not come up yet.
  plan.column = m.mass_column(s);
  plan.pending = surfaced;
  plan.afloat = count_afloat(s);
  m.mass_surf(s) = m.mass_surf(s) - surfaced;
  m.mass_column(s) = plan.column + plan.pending;
}

// Oil that comes up joins the slick at boundary k.
void fuel3d_engine::join_afloat(int32_t s, std::size_t k, double kg) {
  auto& plan = plans_[static_cast<std::size_t>(s - 1)];
  take_in_surfaced_oil(s, kg);
  plan.pending = plan.pending - kg;
  var4.mass_column(s) = plan.column + plan.pending;
  plan.afloat += arrivals_of(s).surface(s, k);
}

// Piece k of spill s's step: its start (the last piece's balance, oil come
// up joining), then its weathering.  The balances within the step keep the
// totals: the particles take their shares of the floating mass in the
// step's last balance (finish_weathering), and nothing within the step
// reads them.
void fuel3d_engine::weather_afloat_piece(int32_t s, int32_t k) {
  start_afloat_piece(s, k);
  work_afloat_piece(s, k);
}

void fuel3d_engine::start_afloat_piece(int32_t s, int32_t k) {
  const auto& plan = plans_[static_cast<std::size_t>(s - 1)];
  if (k > 0) calls.balance_masa_totals(s);
  const auto kk = static_cast<std::size_t>(k);
  const double surfaced = plan.surfaced;
  const double kg = !(surfaced > 0.0) ? 0.0 : kk == plan.last ? plan.pending : surfaced * arrivals_of(s).joins(kk);
  if (kg > 0.0) join_afloat(s, kk, kg);
  if (k > 0 || kg > 0.0) calls.evaluo(s);  // the slick of this piece, fresh oil and all
}

void fuel3d_engine::work_afloat_piece(int32_t s, int32_t k) {
  auto& m = var4;
  const auto& plan = plans_[static_cast<std::size_t>(s - 1)];
  const bool pulses = var_cfg.spill__instant_contin == 2;
  const float piece_dt = plan.piece_dt;
  const int32_t subs = fast_pieces(s, static_cast<double>(piece_dt));
  m.weathering_dt(s) = piece_dt / static_cast<float>(subs);
  const double begins = static_cast<double>(var_run.deltat) - static_cast<double>(plan.window) +
                        static_cast<double>(k) * static_cast<double>(piece_dt);
  for (int32_t i = 0; i < subs; ++i) {
    if (i > 0) {
      pulses_cache_.valid = false;
      calls.balance_masa_totals(s);
      calls.evaluo(s);
    }
    if (pulses) {
      const double from = begins + static_cast<double>(i) * static_cast<double>(m.weathering_dt(s));
      var_spill.area_share(s) = share_over(s, from, from + static_cast<double>(m.weathering_dt(s)));
      piece_at_ = from;
    }
    forcing_at_share(s, (static_cast<double>(k) + piece_middle(i, subs)) / static_cast<double>(plan.pieces));
    const double afloat = m.mass_surf(s);
    weather_piece(s);
    note_dispersion(s, afloat);
  }
}

// The end of spill s's step: oil that came up at its very end, then the
// step's balance.
void fuel3d_engine::end_weathering(int32_t s) {
  auto& m = var4;
  auto& plan = plans_[static_cast<std::size_t>(s - 1)];
  if (plan.surfaced > 0.0 && plan.last == static_cast<std::size_t>(plan.pieces)) {
    // Oil that came up at the very end of the step joins after the last
    // piece's balance, and loses nothing in the step.
    calls.balance_masa_totals(s);
    m.diff_evp(s) = 0.0;
    m.massdisp(s) = 0.0;
    join_afloat(s, plan.last, plan.pending);
  }
  m.weathering_dt(s) = plan.window;
  m.mass_column(s) = plan.column;
  if (var_cfg.spill__instant_contin == 2) var_spill.area_share(s) = plan.step_share;
  plan.weathers = false;
  finish_weathering(s);
}

// The share of the release rectangle over which the slick of a release
// below the surface disperses: its share times the part of the release that
// has come up so far (the oil still below as each piece of the step sees
// it; for a continuous release, the part of the oil of the pulses whose
// time in the step has begun, each as it stands then), so that the slick
// floats as thick as the same oil released at the surface over the
// rectangle, and each tonne that has come up disperses as a tonne of that
// release would, not over the whole rectangle while little floats.
// Evaporation needs no such share: its exposure is already per volume of
// the release.  A release at the surface, or one whose oil is all up, keeps
// its share.
double fuel3d_engine::dispersing_share(int32_t s) {
  const auto& m = var4;
  const double share = var_spill.area_share(s);
  double below = m.mass_column(s) + m.mass_floor(s);
  double released = reference_mass(s);
  if (var_cfg.spill__instant_contin == 2) {
    if (static_cast<std::size_t>(s) > plans_.size()) return share;
    const pulses_then p = pulses_now(piece_at_);
    below = p.below;
    released = p.released;
  }
  if (!(released > 0.0) || !(below > 0.0)) return share;
  return share * std::clamp(1.0 - below / released, 0.0, 1.0);
}

// The processes of one piece of the step over the oil afloat.  Breaking
// waves disperse the slick while any of its particles floats after the move
// (oil that came up in the step included).
void fuel3d_engine::weather_piece(int32_t s) {
  const auto& c = var_cfg;
  auto& m = var4;
  if (c.evaporo(s) == 1) calls.evaporacion(s, slick_area);
  if (c.verticaldispersion__y_n == 1) {
    const int64_t afloat = plans_[static_cast<std::size_t>(s - 1)].afloat;
    if (afloat > 0) {
      const hold_value area(var_spill.area_share(s), dispersing_share(s));
      const afloat_count_known known(s, afloat);
      calls.verticaldispersion(s, slick_area);
    } else {
      m.massdisp(s) = 0.0;
    }
  }
  // With the slick area of 0 that this engine holds, no particle is moved:
  // the entrained mass is booked as dispersed by the balance only.
  calls.entrainedparticlesredistribution(s, slick_area);
  // A maximum water content that is not a number counts as not 0.
  if (c.emulsiono(s) == 1 && var_spill.maxemulsification(s) != 0.0f) calls.emulsion(s);
}

int64_t fuel3d_engine::count_afloat(int32_t s) {
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, s);
  return count_in_state(state, np, indp_surf);
}

// Oil that has just come up joins the slick, dry.  Its mass is pooled with
// the floating oil and its evaporated fraction with the slick's (the
// evaporated mass over all the oil that has come up), and its water: the
// slick's water mass W = S y / (1 - y) over all the oil, y' = W / (W + S +
// m) = S y / (S + m (1 - y)), with S the oil afloat and m the oil that has
// come up.
void fuel3d_engine::take_in_surfaced_oil(int32_t s, double surfaced) {
  auto& m = var4;
  const double afloat = m.mass_surf(s);
  const double y = static_cast<double>(m.aguatot(s));
  if (!(y < 1.0) && afloat > 0.0) {
    m.aguatot(s) = static_cast<float>(y);  // all water stays all water
  } else {
    m.aguatot(s) = afloat > 0.0 ? static_cast<float>(afloat * y / (afloat + surfaced * (1.0 - y))) : 0.0f;
  }
  m.agua(s) = static_cast<double>(m.aguatot(s));
  m.mass_surf(s) = afloat + surfaced;
  // A slick has floated, though it may come and go between two records: once
  // nothing floats the rows read no slick and no water.
  if (surfaced > 0.0 && s >= afloat_seen.lbound(1) && s <= afloat_seen.ubound(1)) afloat_seen(s) = 1;
  const double ref = reference_mass(s) - (m.mass_column(s) - surfaced + m.mass_floor(s));
  if (ref > 0.0 && m.per_evp.allocated()) m.per_evp(s) = m.masaevp(s) / ref;
}

void fuel3d_engine::series_record(int32_t spill, int32_t r) {
  var_part.xxc(spill, r) = var_part.x_cg(spill);
  var_part.yyc(spill, r) = var_part.y_cg(spill);
  if (slick_area(spill) != 0.0) var_spill.area_oil(spill) = static_cast<float>(slick_area(spill));
  const bool gone = slick_gone(spill);
  var_spill.areaoila(spill, r) = gone ? 0.0f : var_spill.area_oil(spill);
  var_spill.thickoilt(spill, r) = gone ? 0.0f : static_cast<float>(var_cfg.thick(spill));
  if (!weathering_recorded()) return;
  record_properties(spill, r);
  // No slick, no emulsion: the water content reads 0 once nothing floats.
  if (gone) var4.aguac(spill, r) = 0.0;
  // The slick's evaporated fraction refers to the oil that has come up; the
  // series refers to the release, so that the compartments add up to it.
  const double ref = reference_mass(spill);
  if (var4.mass_column(spill) + var4.mass_floor(spill) > 0.0 && ref > 0.0) {
    var4.per_evpc(spill, r) = var4.masaevp(spill) / ref;
  }
  var4.mass_radarc(spill, r) = var4.mass_radar(spill);
  record_compartment_rows(spill, r);
}

// The compartments of record r by the first row that applies.  A spill that
// has not weathered yet records the surface and column masses the balances
// keep current, and the initial emulsion masses; once it has been active its
// beached and floor masses are the current ones too (the balances run in
// every step, suspended or not), so that a particle on the floor before the
// first full weathering step is not left out of the budget.
void fuel3d_engine::record_compartment_rows(int32_t s, int32_t r) {
  auto& m = var4;
  const int32_t kind = var_cfg.spill__instant_contin;
  const double start = var_cfg.spillstarttime(s);
  const double t = static_cast<double>(static_cast<float>(r - 1) * var_run.deltat);
  const double t_next = static_cast<double>(static_cast<float>(r) * var_run.deltat);
  const bool has_been_active = start < t;
  auto since_active = [has_been_active](double current, double initial) {
    return has_been_active ? current : initial;
  };
  if (weathered_now(s) != 0) {
    record_compartments(s, r, true);
    m.mass_disp_cumul_c(s, r) = m.mass_disp_cumul(s);
    return;
  }
  if (kind == 1) {
    m.mass_surf_c(s, r) = m.mass_surf(s);
    m.mass_beachedc(s, r) = m.mass_beached(s);
    m.mass_columnc(s, r) = m.mass_column(s);
    m.mass_floorc(s, r) = since_active(m.mass_floor(s), m.mass_floor_ini(s));
  } else if (kind == 2 && start == t) {
    m.mass_surf_c(s, r) = m.mass_surf_ini(s);
    m.mass_beachedc(s, r) = m.mass_beached_ini(s);
    m.mass_columnc(s, r) = m.mass_column_ini(s);
    m.mass_floorc(s, r) = m.mass_floor_ini(s);
  } else if (kind == 2 && start < t_next) {
    m.mass_surf_c(s, r) = m.mass_surf(s);
    m.mass_beachedc(s, r) = since_active(m.mass_beached(s), m.mass_beached_ini(s));
    m.mass_columnc(s, r) = m.mass_column(s);
    m.mass_floorc(s, r) = since_active(m.mass_floor(s), m.mass_floor_ini(s));
  } else {
    return;  // a record before the pulse's start: never printed
  }
  m.massprodemuls_surf_c(s, r) = m.mass_surf_ini(s);
  m.massprodemuls_beach_c(s, r) = m.mass_beached_ini(s);
  m.mass_disp_cumul_c(s, r) = 0.0;
}

bool fuel3d_engine::property_files_written() {
  // Oil that weathers only: a floating object has no weathering.
  return var_run.simtype__operat_probabil == 1 && var_cfg.degrado == 1 && var_run.outputpropierties__y_n == 1;
}

void fuel3d(const std::string& clave, const farray<coast_polygon>& coord_str) {
  const auto calls = real_engine_calls();
  fuel3d_engine engine(*calls, clave, coord_str);
  engine.run();
}

}  // namespace orvel
