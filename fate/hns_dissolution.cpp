// Dissolution of a chemical into the sea over one step, from its floating
// slick and from its droplets in the water: a mass-transfer coefficient per
// unit area (from a Sherwood number and the Hayduk-Laudie diffusivity)
// times the solubility.
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <limits>
#include <mutex>
#include <type_traits>
#include <utility>

#include "common/parallel.hpp"
#include "common/value_memo.hpp"
#include "control/state/all.hpp"
#include "forcing/series.hpp"
#include "fate/droplet_shrinking.hpp"
#include "fate/hns_below.hpp"
#include "fate/hns_setup.hpp"
#include "fate/hns_slick.hpp"
#include "fate/hns_slick_loss.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "transport/droplet_speed.hpp"
#include "transport/grid_cell.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// Molecular diffusivity of the chemical of spill s in sea water, cm2/s, by
// the Hayduk-Laudie form c / (mu^1.14 Vb^0.589): Vb the molar volume at the
// boiling point from the molar mass (organic or inorganic), mu the water's
// viscosity in centipoise.
float diffusivity(int32_t s, float c) {
  const float mw = var_spill.hnsmolweight(s);
  const float vb = var_spill.hnsorganic__y_n(s) == 1.0f ? 4.9807f * std::pow(mw, 0.651f)
                                                       : 2.8047f * std::pow(mw, 0.6963f);
  const float mu = static_cast<float>(1000.0 * var_spill.kinemviscosity_water) * 1000.0f;
  return c / (std::pow(mu, 1.14f) * std::pow(vb, 0.589f));
}

// Sherwood number of a droplet of diameter d (m) that the water passes at
// `speed` (m/s), of kinematic viscosity nu (m2/s), with sc_third the cube
// root of the Schmidt number: 2 + 0.552 Sc^(1/3) Re^(1/2), Re = d speed / nu
// (2 in still water, by diffusion alone).
float sherwood(float speed, float d, float nu, float sc_third) {
  return 2.0f + 0.552f * sc_third * std::sqrt(d * speed / nu);
}

// The water's current (m/s) at the particles of the last pass: one value
// for all when the pass kept a single one (a uniform series), none without
// currents.
struct water_current {
  const double* u = nullptr;
  const double* v = nullptr;
  bool uniform = false;
  // A 3-D uniform series' surface value, which a particle on the floor
  // takes: one for all, or particle by particle.
  bool series_3d = false;
  double us0 = 0.0, vs0 = 0.0;
  const double* us = nullptr;
  const double* vs = nullptr;
  water_current() {
    auto& w = var_currwindwave;
    const int32_t np = var_run.particle_number;
    series_3d = var_run.sim__2d_3d == 2 && var_cfg.currenttype__file_constant == 2 && w.u_curr_intsup.allocated() &&
                w.v_curr_intsup.allocated() && w.u_curr_intsup.size(1) >= np && w.v_curr_intsup.size(1) >= np;
    if (series_3d && !(uniform_value(w.u_curr_intsup, us0) && uniform_value(w.v_curr_intsup, vs0))) {
      // Read particle by particle: the noted values written out first.
      materialise_uniform(w.u_curr_intsup);
      materialise_uniform(w.v_curr_intsup);
      us = w.u_curr_intsup.data();
      vs = w.v_curr_intsup.data();
    }
    if (!(w.u_curr_int.allocated() && w.v_curr_int.allocated() && w.u_curr_int.size(1) >= 1 &&
          w.v_curr_int.size(1) >= 1)) {
      return;
    }
    u = w.u_curr_int.data();
    v = w.v_curr_int.data();
    uniform = w.u_curr_int.size(1) < np || w.v_curr_int.size(1) < np;
  }
  // The current over the step where it changes within it.
  const double* over_step = step_current();
  // The speed of the current at particle j (from 0).
  double speed(int64_t j) const {
    if (over_step != nullptr) return over_step[j];
    if (u == nullptr) return 0.0;
    const int64_t k = uniform ? 0 : j;
    return std::sqrt(u[k] * u[k] + v[k] * v[k]);
  }
  // The speed of the current that a particle resting on the floor takes,
  // for particle j that was in the water column at the pass: with a 3-D
  // uniform series every state but the column's takes the surface value,
  // so a drop that lands on the floor within the step is passed there by
  // that value, as it is from the next step on (the column's value would
  // make what it loses on the floor hang on the step in which it landed).
  // With any other form of the currents, the current of the pass.
  double floor_speed(int64_t j) const {
    if (!series_3d || over_step != nullptr) return speed(j);
    const double a = us != nullptr ? us[j] : us0;
    const double b = vs != nullptr ? vs[j] : vs0;
    return std::sqrt(a * a + b * b);
  }
};

// Mean speed (m/s) of the current at the spill's particles on the sea floor
// (0 with none there): the current past the droplets that rest there.
float floor_current(int32_t spill) {
  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, spill);
  const water_current water;
  double sum = 0.0;
  int64_t n = 0;
  for (int64_t j = 0; j < np; ++j) {
    if (state[j] != indp_floor) continue;
    sum += water.speed(j);
    ++n;
  }
  return n == 0 ? 0.0f : static_cast<float>(sum / static_cast<double>(n));
}

// Wind over the slick: the evaporation of the step left it in wind10
// unless evaporation is off; then the mean wind of all the particles, no
// less than the calm-wind speed wind_min, as the evaporation takes it (in a
// calm the air over the slick is stirred by its own convection; a wind of
// exactly 0 stopped the dissolution while a breath of air kept it going).
float slick_wind(int32_t spill) {
  auto& w = var_currwindwave;
  if (var_cfg.evaporo(spill) == 0) {
    w.wind10(spill) = static_cast<double>(mean_wind_of_particles(var_run.particle_number));
  }
  return std::max(static_cast<float>(w.wind10(spill)), var_calib.wind_min);
}

// Mass (kg) that the floating slick of the spill gives to the sea in the
// step, not yet limited to the floating mass: a flat plate of the slick's
// diameter over the slick area areaparticlesurftotal, with the coefficient
// computed from diffusivity d (cm2/s) and the wind u when `computed`, else
// the calibrated kd.  A slick of no area (or no floating mass) dissolves
// nothing; the computed coefficient would be 0/0.
float slick_dissolution(int32_t spill, float d, bool computed, float u) {
  const auto& mb = var4;
  const double floating = mb.mass_surf(spill);
  if (floating == 0.0) return 0.0f;
  const float nuf = static_cast<float>(var_spill.kinemviscosity_water);
  const float a = static_cast<float>(mb.areaparticlesurftotal(spill));
  const float l = std::sqrt(4.0f * a / 3.14159f);
  if (!(l > 0.0f)) return 0.0f;
  float kd = var_calib.kd;
  if (computed) {
    const float sc = 10000.0f * nuf / d;
    const float v = std::pow(sc, 0.3333333f) * 0.578f * std::sqrt(u * l / nuf);
    kd = v * (d * 1e-4f) / l;
  }
  // A pulse of a continuous 3-D release dissolves over its share of the one
  // slick, with the coefficient of the whole slick.
  const float part = static_cast<float>(static_cast<double>(a) * slick_share(spill));
  float m_s = part * (var_spill.watersolubility(spill) * 0.001f) * kd * weathering_seconds(spill);
  // Without spreading the slick keeps its first area: dissolution follows
  // the share of the first floating mass still afloat.
  const double first = mb.mass_surf_ini(spill);
  if (var_cfg.spreading__y_n == 0 && first != 0.0) {
    m_s = static_cast<float>(static_cast<double>(static_cast<float>(static_cast<double>(m_s) / first)) * floating);
  }
  return m_s;
}

// Fall (m2) over a step of dt seconds of the squared diameter of a droplet
// of density rho (kg/m3), molecular diffusivity dm (m2/s) and solubility sol
// (kg/m3) dissolving in still water: 8 dm sol dt / rho.
double still_water_shrink(double rho, double dm, double sol, double dt) { return 8.0 * dm * sol * dt / rho; }

// Share of a droplet's mass left once its squared diameter d2 (m2) has
// fallen by `shrink`: (1 - shrink / d2)^(3/2), 0 once it is gone.
double still_water_left(double d2, double shrink) {
  if (!(shrink < d2)) return 0.0;
  const double r = 1.0 - shrink / d2;
  return r * std::sqrt(r);
}

// Mass (kg) that dissolves over a step of dt seconds from `mass` kg of
// droplets on the sea floor, first `first` kg of droplets of
// dense_pour_drop_diameter, of density rho (kg/m3), molecular diffusivity
// dm (m2/s) and solubility sol (kg/m3), past which the current at the floor
// flows at `current` m/s (nu the water's kinematic viscosity, sc_third the
// cube root of the Schmidt number).  A droplet's mass falls as
// pi d^2 (Sh dm / d) sol, so the square of its diameter falls by
// 4 Sh dm sol / rho per second: in still water (Sh = 2) linearly, and it is
// gone after rho d^2 / (8 dm sol).  The Sherwood number follows the
// droplets as they shrink within the step (their present diameter follows
// from their present mass), exactly whatever the step.  Where the drops are
// gone within it, `gone_s` (when given) is set to the seconds they took.
double floor_dissolution(double mass, double first, double rho, double dm, double sol, double dt, float current,
                         float nu, float sc_third, double* gone_s = nullptr) {
  if (!(mass > 0.0) || !(first > 0.0) || !(rho > 0.0)) return 0.0;
  const double d0 = dense_pour_drop_diameter;
  const double d2 = d0 * d0 * std::cbrt((mass / first) * (mass / first));
  const steady_slip_law law = steady_slip_law::of(static_cast<double>(current), static_cast<double>(nu),
                                                  static_cast<double>(sc_third));
  double gone_at = 1.0;
  const double fall = shrink_by_law(law, d2, still_water_shrink(rho, dm, sol, dt), gone_at);
  const double left = still_water_left(d2, fall);
  if (gone_s != nullptr && !(left > 0.0)) *gone_s = gone_at * dt;
  return mass - mass * left;
}

// The shrinking law of droplets that rise or settle through the water at
// the terminal speed of their size: its table is built once for each
// chemical and water and kept for the steps after (a run holds a few).
const own_slip_law& own_slip_law_of(const droplet_buoyancy& b, double nu, double sc_third) {
  static std::mutex guard;
  static std::deque<own_slip_law> built;
  const std::lock_guard<std::mutex> lock(guard);
  for (const auto& law : built) {
    if (law.is_for(b, nu, sc_third)) return law;
  }
  if (built.size() >= 64) built.pop_front();
  built.emplace_back(b, nu, sc_third);
  return built.back();
}

// Longest piece (s) of a 2-D pour's fall over which the size, speed and
// Sherwood number of the drops are held.
constexpr double fall_piece = 10.0;

// The diffusivity the 2-D routine takes (cm2/s): from the calibrated factor
// or the standard one.
float diffusivity_2d(int32_t spill) {
  const auto& cal = var_calib;
  return diffusivity(spill, cal.calibdisol_option == 1 ? cal.dissolparam * 1e-5f : 1.326e-4f);
}


}  // namespace

entrained_classes entrainment_classes(double nu) {
  entrained_classes c;
  const float d50 = median_droplet(nu);
  const float dmin = 1e-7f * d50;
  const float dd = (7e-5f - dmin) / 10.0f;
  double sum = 0.0;
  for (std::size_t k = 0; k < c.d.size(); ++k) {
    const float d = static_cast<float>(k) * dd + (0.5f * dd + dmin);
    c.d[k] = d;
    c.share[k] = d > 0.0f && d < 7e-5f ? static_cast<double>(std::pow(d, 0.7f)) : 0.0;
    sum += c.share[k];
  }
  for (auto& w : c.share) w = sum > 0.0 ? w / sum : 0.0;
  return c;
}

namespace {

// Whether the spill has the pool arrays of the 2-D entrained droplets.
bool has_pool(int32_t spill) {
  const auto& h = var_hns_extra;
  return h.pool_mass.allocated() && h.pool_number.allocated() && h.pool_mass.size(1) == 10 &&
         h.pool_number.size(1) == 10 && spill >= 1 && spill <= h.pool_mass.size(2) &&
         spill <= h.pool_number.size(2);
}

// Mass (kg) that the 2-D pool of entrained droplets of the spill gives to
// the sea over a step of dt seconds: diffusivity d (cm2/s), solubility
// s_kgm3 (kg/m3), the water's kinematic viscosity nuf (m2/s) and the cube
// root of the Schmidt number.  The pool first takes the dispersed total as
// the balance books it (degradation takes from it too), its droplets
// keeping their size.
double dissolve_pool_2d(int32_t spill, float d, float s_kgm3, float dt, float nuf, float sc_third) {
  auto& mb = var4;
  if (!has_pool(spill)) return 0.0;
  auto& h = var_hns_extra;
  double* mass = h.pool_mass.ptr(1, spill);
  double* number = h.pool_number.ptr(1, spill);
  const double booked = std::max(mb.mass_disp_cumul(spill), 0.0);
  double held = 0.0;
  for (int k = 0; k < 10; ++k) held += mass[k];
  if (!(booked > 0.0)) {
    for (int k = 0; k < 10; ++k) mass[k] = number[k] = 0.0;
    return 0.0;
  }
  if (!(held > 0.0)) {
    // Dispersed mass that came in by no step's entrainment (a restart, a
    // set-up): droplets of the law's classes, as if just entrained.
    entrained_droplets_2d(spill, booked);
    held = 0.0;
    for (int k = 0; k < 10; ++k) held += mass[k];
    if (!(held > 0.0)) return 0.0;
  }
  if (held != booked) {
    const double r = booked / held;
    for (int k = 0; k < 10; ++k) {
      mass[k] *= r;
      number[k] *= r;
    }
  }
  const double rho = mb.dens(spill);
  const double still_fall = still_water_shrink(rho, static_cast<double>(d * 1e-4f), static_cast<double>(s_kgm3),
                                               static_cast<double>(dt));
  if (!(still_fall > 0.0) || !(rho > 0.0)) return 0.0;
  const droplet_buoyancy buoyancy = spill_buoyancy(spill, rho);
  const double sphere = 3.14159265358979323846 / 6.0;
  double lost = 0.0;
  for (int k = 0; k < 10; ++k) {
    if (!(mass[k] > 0.0) || !(number[k] > 0.0)) continue;
    const double dk = std::cbrt(mass[k] / number[k] / (rho * sphere));
    const float slip = static_cast<float>(std::fabs(droplet_velocity(buoyancy, dk)));
    const double sh = static_cast<double>(sherwood(slip, static_cast<float>(dk), nuf, sc_third));
    const double left = still_water_left(dk * dk, 0.5 * sh * still_fall);
    const double gone = mass[k] - mass[k] * left;
    lost += gone;
    mass[k] -= gone;
    if (!(left > 0.0)) mass[k] = number[k] = 0.0;
  }
  return std::min(lost, booked);
}

double& time_after_piece() {
  static double t = 0.0;
  return t;
}

double& time_before_piece() {
  static double t = 0.0;
  return t;
}

// Column `spill` of a (particle, spill) array where the array holds the
// spill's np particles; null where it does not (not yet recorded).
template <typename A>
auto column_where_held(A& a, int32_t spill, int32_t np) -> decltype(a.ptr(1, spill)) {
  return a.allocated() && a.size(1) >= np && spill >= a.lbound(2) && spill <= a.ubound(2) ? a.ptr(1, spill) : nullptr;
}

}  // namespace

namespace {

const double*& step_current_of_spill() {
  static const double* speeds = nullptr;
  return speeds;
}

struct particle_current_pieces {
  const int32_t* index = nullptr;
  const double* roots = nullptr;
  int32_t n = 0;
  double span = 0.0;
};

particle_current_pieces& particle_pieces() {
  static particle_current_pieces p;
  return p;
}

struct floor_current_pieces {
  const double* means = nullptr;
  int32_t n = 0;
  double span = 0.0;
  double offset = 0.0;
};

floor_current_pieces& floor_pieces() {
  static floor_current_pieces p;
  return p;
}

}  // namespace

void set_step_current(const double* speed) { step_current_of_spill() = speed; }

void set_step_current_pieces(const int32_t* index, const double* roots, int32_t n, double span) {
  auto& p = particle_pieces();
  const bool known = index != nullptr && roots != nullptr && n >= 1 && span > 0.0;
  p.index = known ? index : nullptr;
  p.roots = known ? roots : nullptr;
  p.n = known ? n : 0;
  p.span = known ? span : 0.0;
}

namespace {

// The current (m/s) past particle j on the floor from `from` to `to`
// seconds into its step: the square of the mean of the square roots of the
// pieces' speeds over that part; `otherwise` where they are not known.
double step_current_between(int64_t j, double from, double to, double otherwise) {
  const auto& p = particle_pieces();
  if (p.index == nullptr || p.index[j] < 0 || !(to > from)) return otherwise;
  const double* r = p.roots + static_cast<int64_t>(p.index[j]) * p.n;
  const double piece = p.span / static_cast<double>(p.n);
  double sum = 0.0, time = 0.0;
  for (int32_t i = 0; i < p.n; ++i) {
    const double lo = std::max(from, piece * static_cast<double>(i));
    const double hi = i == p.n - 1 ? to : std::min(to, piece * static_cast<double>(i + 1));
    if (!(hi > lo)) continue;
    sum += r[i] * (hi - lo);
    time += hi - lo;
  }
  if (!(time > 0.0)) return otherwise;
  const double mean = sum / time;
  return mean * mean;
}

}  // namespace

void set_step_floor_current(const double* piece_means, int32_t n, double span) {
  auto& p = floor_pieces();
  const bool known = piece_means != nullptr && n >= 1 && span > 0.0;
  p.means = known ? piece_means : nullptr;
  p.n = known ? n : 0;
  p.span = known ? span : 0.0;
}

void set_floor_current_offset(double seconds) { floor_pieces().offset = seconds > 0.0 ? seconds : 0.0; }

namespace {

// Mass (kg) that the floor's droplets (`lying` kg, first `first` kg) lose
// from `from` to `to` seconds into the weathering piece, past which the
// current flows: the floor's current of the step, or where it changes
// within the step that of each of its pieces in turn.  Where they are gone
// within it, `gone_s` is set to the seconds into the piece at which they
// went.
double floor_dissolution_between(int32_t spill, double lying, double first, double rho, double dm, double sol,
                                 double from, double to, float nu, float sc_third, double& gone_s) {
  const auto& p = floor_pieces();
  double took = -1.0;
  if (p.means == nullptr) {
    const double m = floor_dissolution(lying, first, rho, dm, sol, to - from, floor_current(spill), nu, sc_third, &took);
    if (took >= 0.0) gone_s = from + took;
    return m;
  }
  const double piece = p.span / static_cast<double>(p.n);
  double lost = 0.0;
  const double a = p.offset + from, b = p.offset + to;
  for (int32_t i = 0; i < p.n && lying - lost > 0.0; ++i) {
    const double lo = std::max(a, piece * static_cast<double>(i));
    const double hi = i == p.n - 1 ? b : std::min(b, piece * static_cast<double>(i + 1));
    if (!(hi > lo)) continue;
    took = -1.0;
    lost += floor_dissolution(lying - lost, first, rho, dm, sol, hi - lo, static_cast<float>(p.means[i]), nu,
                              sc_third, &took);
    if (took >= 0.0) gone_s = lo - p.offset + took;
  }
  return lost;
}

}  // namespace

const double* step_current() { return step_current_of_spill(); }

void set_dissolution_time_after_piece(double seconds) { time_after_piece() = seconds > 0.0 ? seconds : 0.0; }

double dissolution_time_after_piece() { return time_after_piece(); }

void set_dissolution_time_before_piece(double seconds) { time_before_piece() = seconds > 0.0 ? seconds : 0.0; }

double dissolution_time_before_piece() { return time_before_piece(); }

float slick_dissolution_at_rate(int32_t spill) {
  if (var_run.sim__2d_3d == 2) return slick_dissolution(spill, diffusivity(spill, 1.326e-4f), true, slick_wind(spill));
  return slick_dissolution(spill, diffusivity_2d(spill), var_calib.calibdisol_option == 1, slick_wind(spill));
}

double thin_slick_mass(int32_t spill) {
  // A 3-D slick is formed and re-formed by the droplets that come up, at its
  // minimum thickness, once it has none: its loss keeps the rate of the
  // start of the step, so that it is gone in finite time.
  if (var_run.sim__2d_3d == 2) return 0.0;
  const double m = var4.dens(spill) * var_cfg.minspillthickness(spill) * var4.areaparticlesurftotal(spill);
  return m > 0.0 ? m : 0.0;
}

bool dissolution_follows_mass(int32_t spill) {
  return var_cfg.spreading__y_n == 0 && var4.mass_surf_ini(spill) != 0.0;
}

slick_rate_powers slick_powers(int32_t /*spill*/) {
  slick_rate_powers p;
  // A 3-D slick has no minimum thickness for its loss (thin_slick_mass).
  if (var_run.sim__2d_3d == 2) return p;
  if (var_calib.calibevap_option == 1) p.evaporation = 17.0 / 18.0;
  if (var_calib.calibdisol_option == 1) p.dissolution = 0.75;
  return p;
}

int32_t slick_loss_pieces(int32_t spill) {
  const double n = std::ceil(std::fabs(static_cast<double>(weathering_seconds(spill))) / 10.0);
  if (!(n >= 1.0)) return 1;
  return n > 1.0e6 ? 1000000 : static_cast<int32_t>(n);
}

double slick_dissolution_of_step(int32_t spill, double at_rate, double floating) {
  double& share = var4.slick_diss_share(spill);
  const double shared = share;
  share = 0.0;
  if (shared > 0.0) return shared;
  const slick_rate_powers powers = slick_powers(spill);
  return shared_slick_loss(floating, 0.0, at_rate, thin_slick_mass(spill), dissolution_follows_mass(spill),
                           slick_loss_pieces(spill), powers.evaporation, powers.dissolution)
      .dissolved;
}

void entrained_droplets_2d(int32_t spill, double entrained) {
  if (!(entrained > 0.0) || !has_pool(spill)) return;
  const double rho = var4.dens(spill);
  if (!(rho > 0.0)) return;
  const entrained_classes c = entrainment_classes(var4.visc(spill));
  auto& h = var_hns_extra;
  const double sphere = 3.14159265358979323846 / 6.0;
  for (std::size_t k = 0; k < c.d.size(); ++k) {
    if (!(c.share[k] > 0.0)) continue;
    const double dk = static_cast<double>(c.d[k]);
    const double m = entrained * c.share[k];
    h.pool_mass(static_cast<int32_t>(k) + 1, spill) += m;
    h.pool_number(static_cast<int32_t>(k) + 1, spill) += m / (rho * sphere * dk * dk * dk);
  }
}

void dissolve_2d(int32_t spill, farray<double, 1>& /*slick_area*/) {
  auto& mb = var4;
  const auto& cal = var_calib;
  const bool calibrated = cal.calibdisol_option == 1;
  const float d = diffusivity_2d(spill);
  const float nuf = static_cast<float>(var_spill.kinemviscosity_water);
  const float s_kgm3 = var_spill.watersolubility(spill) * 0.001f;
  const float dt = weathering_seconds(spill);

  // Wind over the slick.
  const float u = slick_wind(spill);
  const float sc = 10000.0f * nuf / d;
  const float d_si = d * 1e-4f;

  // The slick's share of the step's loss, with its evaporation.
  const double floating = mb.mass_surf(spill);
  float m_s = static_cast<float>(
      slick_dissolution_of_step(spill, static_cast<double>(slick_dissolution(spill, d, calibrated, u)), floating));

  // The entrained droplets: the pool of each class of the entrainment law
  // (ten classes from a tenth of the median size to 70 micrometres, each
  // holding its share d^0.7 of what the waves took), spheres that dissolve
  // over their surface and shrink as the 3-D droplets do: the squared
  // diameter falls by 4 Sh D S / rho a second, exact over the step for the
  // Sherwood number of its start.  The droplets drift with the water: what
  // passes them is not the current but their own rise (or settling)
  // through it, which sets their Reynolds number.
  const float sc_third = std::pow(sc, 0.333333f);
  const double m_d = dissolve_pool_2d(spill, d, s_kgm3, dt, nuf, sc_third);

  // Never more than there is.
  if (m_s < 0.0f) {
    m_s = 0.0f;
  } else if (static_cast<double>(m_s) > floating) {
    m_s = static_cast<float>(floating);
  }
  const double dispersed = mb.mass_disp_cumul(spill);
  mb.mdissolved_surf(spill) = m_s;

  // Droplets on the sea floor (a chemical denser than the water), past
  // which the current at the floor flows.  While a pour's drops are still
  // falling to the floor (booked there from the release), what passes them
  // is their own fall through the water at the terminal speed of their
  // present size, as in a 3-D run: the fall is worked in pieces of at most
  // fall_piece seconds, each with the size, speed and Sherwood number of its
  // start, so that it does not depend on the step; then the current at the
  // floor for the rest of the step.
  const double lying = mb.mass_floor(spill);
  double m_f = 0.0;
  // The seconds into the step by which the floor's drops were gone (-1
  // while they were not): their dissolution came in before that.
  double gone_s = -1.0;
  if (lying > 0.0) {
    const double first = mb.mass_floor_ini(spill);
    const double step = static_cast<double>(dt);
    double elapsed = 0.0;
    if (first > 0.0 && mb.floor_fall_left.allocated() && mb.floor_fall_left.size(1) >= spill) {
      double& left = mb.floor_fall_left(spill);
      const droplet_buoyancy buoyancy = spill_buoyancy(spill, mb.dens(spill));
      while (left > 0.0 && elapsed < step && lying - m_f > 0.0) {
        const double size = dense_pour_drop_diameter * std::cbrt((lying - m_f) / first);
        const double fall = droplet_terminal_speed(buoyancy, size);
        if (!(fall > 0.0)) break;
        const double to_floor = left / fall;
        const double piece = std::min({fall_piece, step - elapsed, to_floor});
        double took = -1.0;
        m_f += floor_dissolution(lying - m_f, first, mb.dens(spill), static_cast<double>(d_si),
                                 static_cast<double>(s_kgm3), piece, static_cast<float>(fall), nuf, sc_third, &took);
        if (took >= 0.0) gone_s = elapsed + took;
        left = piece == to_floor ? 0.0 : left - fall * piece;
        elapsed += piece;
      }
    }
    m_f += floor_dissolution_between(spill, lying - m_f, first, mb.dens(spill), static_cast<double>(d_si),
                                     static_cast<double>(s_kgm3), elapsed, step, nuf, sc_third, gone_s);
  }
  mb.mass_floor(spill) = std::max(0.0, lying - m_f);
  // The share of the step over which the floor's dissolution came in: up
  // to the moment its drops were gone, where that is within the step.
  const bool gone_within = gone_s >= 0.0 && gone_s < static_cast<double>(dt);
  if (var_hns_extra.dissolved_col_end.allocated() && spill >= var_hns_extra.dissolved_col_end.lbound(1) &&
      spill <= var_hns_extra.dissolved_col_end.ubound(1)) {
    var_hns_extra.dissolved_col_end(spill) = gone_within && dt > 0.0f ? gone_s / static_cast<double>(dt) : 1.0;
  }

  mb.mass_disp_cumul(spill) = std::max(0.0, dispersed - m_d);
  mb.mass_surf(spill) = std::max(0.0, floating - static_cast<double>(m_s));
  mb.mass_diss_dt(spill) = static_cast<double>(m_s) + m_d + m_f;
  mb.mass_diss_cumul(spill) += mb.mass_diss_dt(spill);
  // What dissolved from the floor is held apart from the rest: it fills
  // the water column, not the surface layer alone.
  mb.mdissolved_col(spill) = static_cast<float>(m_f);
  mb.mass_diss_column_cumul(spill) += m_f;
  mb.mass_diss_surf_cumul(spill) += m_s;
}

double shrinking_speed(const droplet_buoyancy& buoyancy, double d, float nu, float sc_third) {
  // Its squared diameter x falls at a rate in proportion to the Sherwood
  // number of its own speed, Sh(x): the time it spends at each x goes as
  // 1 / Sh(x), and its mean speed over its life is that of its speeds over
  // x from d^2 to 0 weighed by 1 / Sh(x) (in Stokes' range and with Sh = 2,
  // exactly half its first speed).  Taken over its diameter (dx = 2 d'
  // dd'), whose integrand is smooth down to 0, at the middles of 64 equal
  // parts: within about 1e-3 of the integral.
  constexpr int32_t parts = 64;
  double way = 0.0, time = 0.0;
  for (int32_t k = 0; k < parts; ++k) {
    const double dk = d * (static_cast<double>(k) + 0.5) / static_cast<double>(parts);
    const double w = droplet_velocity(buoyancy, dk);
    const double stay =
        dk / static_cast<double>(sherwood(static_cast<float>(std::fabs(w)), static_cast<float>(dk), nu, sc_third));
    way += w * stay;
    time += stay;
  }
  return time > 0.0 ? way / time : 0.0;
}

double droplet_meets_surface(int32_t spill, double d0, double z0, double other, double window, double& end_depth,
                             double& end_speed) {
  end_depth = z0;
  end_speed = 0.0;
  if (!(window > 0.0) || !(d0 > 0.0)) return -1.0;
  const float d = diffusivity(spill, 1.326e-4f);
  const float nuf = static_cast<float>(var_spill.kinemviscosity_water);
  const float c = std::pow(10000.0f * nuf / d, 1.0f / 3.0f);
  const double rho = var4.dens(spill);
  const droplet_buoyancy buoyancy = spill_buoyancy(spill, rho);
  const double r = rho > 0.0 ? still_water_shrink(rho, static_cast<double>(d * 1e-4f),
                                                  static_cast<double>(0.001f * var_spill.watersolubility(spill)), 1.0)
                             : 0.0;
  if (!(r > 0.0)) {
    end_speed = droplet_velocity(buoyancy, d0);
    const double v = end_speed + other;
    end_depth = z0 + v * window;
    if (!(v < 0.0)) return -1.0;
    const double t = z0 / -v;
    return t <= window ? t : -1.0;
  }
  // Shrinking from d_a to d_b takes (1 / r) times the integral of 4 d' / Sh
  // over d' (the squared diameter falls by (Sh / 2) r a second), over which
  // it goes w(d') times as far.
  constexpr int32_t parts = 64;
  const double part = d0 / static_cast<double>(parts);
  double t = 0.0, z = z0;
  for (int32_t k = 0; k < parts; ++k) {
    const double dk = d0 - (static_cast<double>(k) + 0.5) * part;
    const double w = droplet_velocity(buoyancy, dk);
    const float sh = sherwood(static_cast<float>(std::fabs(w)), static_cast<float>(dk), nuf, c);
    const double dt = 4.0 * dk / static_cast<double>(sh) * part / r;
    const double dz = (w + other) * dt;
    // The share of this part that the window leaves, and that takes it up
    // to the surface.
    const double in_window = t + dt > window ? (window - t) / dt : 1.0;
    if (dz < 0.0 && z + dz <= 0.0) {
      const double up = z / -dz;
      if (up <= in_window) return t + up * dt;
    }
    if (in_window < 1.0) {
      end_depth = std::max(z + in_window * dz, 0.0);
      end_speed = droplet_velocity(buoyancy, d0 - static_cast<double>(k) * part - in_window * part);
      return -1.0;
    }
    t += dt;
    z += dz;
  }
  end_depth = std::max(z, 0.0);
  return -2.0;
}

double droplet_dissolution_time(int32_t spill, double d) {
  const double dm = static_cast<double>(diffusivity(spill, 1.326e-4f) * 1e-4f);
  const double sol = static_cast<double>(0.001f * var_spill.watersolubility(spill));
  const double rho = static_cast<double>(var_spill.density(spill));
  if (!(dm > 0.0) || !(sol > 0.0)) return std::numeric_limits<double>::infinity();
  return rho * d * d / (8.0 * dm * sol);
}

void dissolve_3d(int32_t spill) {
  auto& mb = var4;
  const float d = diffusivity(spill, 1.326e-4f);
  const float nuf = static_cast<float>(var_spill.kinemviscosity_water);
  // The diffusivity in m2/s, and the cube root of the Schmidt number.
  const float d_si = d * 1e-4f;
  const float c = std::pow(10000.0f * nuf / d, 1.0f / 3.0f);

  // The floating particles form the slick: it dissolves over its area as in
  // 2-D, always with the computed coefficient, and its loss is shared among
  // them by their mass.
  const double floating = mb.mass_surf(spill);
  const double at_rate = static_cast<double>(slick_dissolution(spill, d, true, slick_wind(spill)));
  const double taken = std::min(slick_dissolution_of_step(spill, at_rate, floating), floating);
  take_from_surface(spill, taken, floating);

  // Every droplet in the water or on the floor dissolves over its surface
  // and shrinks: its mass falls as pi d^2 k S, k = Sh D / d the mass-transfer
  // coefficient, so its squared diameter falls by 4 Sh D S / rho a second
  // (8 D S / rho in still water, Sh = 2, where it is gone after
  // rho d^2 / (8 D S)).  The droplets keep their number; over a step the
  // Sherwood number follows each droplet as it shrinks.
  const double still_fall = still_water_shrink(mb.dens(spill), static_cast<double>(d_si),
                                               static_cast<double>(0.001f * var_spill.watersolubility(spill)),
                                               static_cast<double>(weathering_seconds(spill)));
  const bool dissolving = still_fall > 0.0 && mb.dens(spill) > 0.0;

  const int32_t np = var_run.particle_number;
  const int32_t* state = var_part.indp.ptr(1, spill);
  double* diam = var_part.diam_part.ptr(1, spill);
  double* rise = var_part.w_float.allocated() ? var_part.w_float.ptr(1, spill) : nullptr;
  double* mass = var4.massparticle.ptr(1, spill);
  float* equiv = var_hns_extra.equiv_part.ptr(1, spill);
  const water_current water;
  const bool blowout = var_run.blowout__y_n == 1;
  const droplet_buoyancy buoyancy = spill_buoyancy(spill, mb.dens(spill));
  // The water passing a droplet, in the shrinking laws' double precision.
  const double nu_law = static_cast<double>(nuf), c_law = static_cast<double>(c);
  const own_slip_law* own = dissolving && !blowout ? &own_slip_law_of(buoyancy, nu_law, c_law) : nullptr;
  // The droplet laws take a few steps of iteration, and the particles of a
  // spill share few diameters (the droplets of a class shrink alike): each
  // thread remembers the values of this call, which are the laws' own.
  struct shrunk {
    double fall = 0.0, gone = 1.0;
  };
  // The speeds are those of the droplets and the water alone, kept from
  // call to call while those stay; the shrinking over the step is of the
  // call's own step.
  struct law_memos {
    uint64_t call = 0;
    droplet_buoyancy b;
    float nuf = -1.0f, c = -1.0f;
    value_memo<double> speed, slowing;
    value_memo<shrunk> shrink;
  };
  static std::atomic<uint64_t> calls{0};
  const uint64_t call = calls.fetch_add(1) + 1;
  auto memos = [call, &buoyancy, nuf, c]() -> law_memos& {
    thread_local law_memos m;
    if (m.call != call) {
      const droplet_buoyancy& b = buoyancy;
      if (m.b.gp != b.gp || m.b.g_abs != b.g_abs || m.b.sign != b.sign || m.b.ar != b.ar || m.nuf != nuf ||
          m.c != c) {
        m.speed.clear();
        m.slowing.clear();
        m.b = b;
        m.nuf = nuf;
        m.c = c;
      }
      m.shrink.clear();
      m.call = call;
    }
    return m;
  };
  auto speed_of = [&](double dk) {
    return memos().speed.get(dk, [&](double x) { return droplet_velocity(buoyancy, x); });
  };
  auto slowing_of = [&](double dk) {
    return memos().slowing.get(dk, [&](double x) { return shrinking_speed(buoyancy, x, nuf, c); });
  };
  // The fall over the step of squared diameter x2 under `law`.
  auto shrink_over_step = [&](const auto& law, double x2, double& gone) -> double {
    if constexpr (std::is_same_v<std::decay_t<decltype(law)>, own_slip_law>) {
      const shrunk r = memos().shrink.get(x2, [&](double v) {
        shrunk t;
        t.fall = shrink_by_law(law, v, still_fall, t.gone);
        return t;
      });
      gone = r.gone;
      return r.fall;
    } else {
      return shrink_by_law(law, x2, still_fall, gone);
    }
  };
  double* z = var_part.z_part.allocated() ? var_part.z_part.ptr(1, spill) : nullptr;
  const double* x = var_part.x_part.allocated() ? var_part.x_part.ptr(1, spill) : nullptr;
  const double* y = var_part.y_part.allocated() ? var_part.y_part.ptr(1, spill) : nullptr;
  const double factor = var_mallas.factor;
  if (!(x && y && factor > 0.0)) z = nullptr;
  // Droplets held in the water (entrained by the waves), where known.
  const int32_t* held = column_where_held(std::as_const(var_hns_extra.entrained_part), spill, np);
  // Each particle's depth (m) as the step's move began (none before the
  // engine has recorded it).
  const double* start_depth = column_where_held(std::as_const(var_hns_extra.start_depth), spill, np);
  // The speed (m/s, positive down) at which the step's move took particle
  // j's droplets on, given `now`, the speed of their present size: a step
  // worked in pieces has shrunk them since its start, and the move's speed,
  // that of their size then, is kept in `rise`.  A particle that the waves
  // took down within the step (at the surface as the move began) did not
  // move in the water, and a blowout's droplets keep their file's speed:
  // theirs is `now`.
  const bool in_pieces = dissolution_time_before_piece() > 0.0;
  auto moved_in_water = [&](int64_t j) {
    return rise != nullptr && start_depth != nullptr && start_depth[j] > 0.0;
  };
  auto move_speed = [&](int64_t j, double now) {
    return in_pieces && !blowout && moved_in_water(j) ? rise[j] : now;
  };
  // Each droplet's dissolved mass in the water column and on the floor,
  // found on the threads, is added in particle order.
  // A drop's fall onto the floor within the step as the dissolution traced
  // it: what it lost on the way within the surface layer (negative: not
  // traced), and all it lost on the way.
  struct fall_trace {
    double layer = -1.0, lost = 0.0;
  };
  struct dissolved {
    double column = 0.0, floor = 0.0, layer = 0.0;
    double lifted = 0.0;  // what a drop the move put on the floor, still falling, carries back to the column
  };
  // Dissolved chemical stays in the water where it was released; a droplet
  // that is not gone moves on from it (it rises, settles, is mixed).  What
  // such a droplet releases within the surface mixing layer of h metres is
  // booked with the layer, from which it goes to the air as the slick's
  // dissolved share does; what it releases below, and what droplets leave
  // where they are gone (a parcel of the water then holds it, where they
  // went), with the column's part.  Over a step the way of a droplet in
  // the column is taken as straight from its depth as the move began to
  // its depth at the end (a rising droplet that crosses the layer in a long
  // step released there only what it lost within it), the loss even along
  // it; a drop on the floor dissolves at the floor.  Without volatilisation
  // nothing is booked with the layer.
  const auto& vo = var_cfg.volatilization;
  const bool volatilising = vo.allocated() && spill >= vo.lbound(1) && spill <= vo.ubound(1) && vo(spill) == 1 &&
                            mb.mass_diss_layer_cumul.allocated() && spill <= mb.mass_diss_layer_cumul.ubound(1) &&
                            mb.mdissolved_layer.allocated() && spill <= mb.mdissolved_layer.ubound(1);
  const double layer_h = volatilising && z != nullptr ? volatilisation_layer_depth() : 0.0;
  // A step worked in pieces: the piece's stretch of that way.
  const double piece_s = static_cast<double>(weathering_seconds(spill));
  const double whole_s = dissolution_time_before_piece() + piece_s + dissolution_time_after_piece();
  const double piece_from = whole_s > 0.0 ? dissolution_time_before_piece() / whole_s : 0.0;
  const double piece_to = whole_s > 0.0 ? (dissolution_time_before_piece() + piece_s) / whole_s : 1.0;
  // Particle j held droplets as the piece began.  Droplets gone within the
  // piece went, by their own speed, no farther than where they were gone,
  // where their parcel now is, less `walked`, the metres that the rest of the
  // move (the vertical walk) took them (one that the move took onto the
  // floor and that was gone before it landed is back in the column).
  auto share_in_layer = [&](int64_t j, bool droplets, double walked) -> double {
    if (!(layer_h > 0.0) || z == nullptr || !droplets) return 0.0;
    const bool on_floor = state[j] == indp_floor;
    const double end_of_step = z[j] * factor;
    // A drop on the floor dissolves there (one that landed within the step
    // fell through the water in a part of the step, losing little on its
    // way, most of it on the floor).
    const double start_of_step = start_depth != nullptr && !on_floor ? start_depth[j] : end_of_step;
    const double start = start_of_step + (end_of_step - start_of_step) * piece_from;
    const bool gone = !(equiv[j] > 0.0f) && state[j] == indp_column;
    const double end = gone ? std::max(end_of_step - walked, 0.0)
                            : start_of_step + (end_of_step - start_of_step) * piece_to;
    const double top = std::min(start, end), bottom = std::max(start, end);
    if (!(bottom > top)) return top <= layer_h ? 1.0 : 0.0;
    return std::clamp((layer_h - top) / (bottom - top), 0.0, 1.0);
  };
  // Particle j's droplets with their squared diameter fallen by `fall`,
  // gone (when they are) at the share `gone_at` of the piece; returns the
  // mass it loses.  A droplet of no size or no mass has nothing
  // to dissolve.
  auto shrink = [&](int64_t j, double fall, double gone_at) -> double {
    if (!dissolving || !(diam[j] > 0.0) || !(mass[j] > 0.0)) return 0.0;
    const double carried = static_cast<double>(equiv[j]) * mass[j];
    const double d2 = diam[j] * diam[j];
    const double left = still_water_left(d2, fall);
    if (!(left > 0.0)) {
      // Its droplets are gone: what is left is a parcel of the water that
      // holds them dissolved, which neither rises nor settles.  The move of
      // the step took the droplets on at their own speed past the moment
      // they were gone (the share gone_at of this piece): the parcel stays
      // where they dissolved, at the depth they had then, so that where the
      // dissolved chemical lies does not hang on the step.
      if (state[j] == indp_column && z && fall > 0.0) {
        const double piece = static_cast<double>(weathering_seconds(spill));
        const double before = dissolution_time_before_piece();
        const double whole = before + piece + dissolution_time_after_piece();
        const double w = blowout ? (rise ? rise[j] : 0.0) : speed_of(diam[j]);
        // The move took them on at the speed of their size at the step's
        // start (w0) for the whole step.  They went at it, slowing as they
        // shrank, through the pieces before this one (from w0 to w, the
        // speed of their size at this piece's start: the mean of the two,
        // exact where the speed falls evenly in time, as Stokes' speed of
        // a droplet whose squared diameter falls evenly does), then at the
        // mean of their speeds as they shrank to nothing within this
        // piece, to where they were gone (a blowout's droplets keep the
        // speed of their file).  The parcel lies that way from where the
        // move began, plus what the move did beyond their own speed (the
        // walk, the water's rise), so that its depth does not hang on the
        // step (a drop gone within a 10 s step is put where its speed of
        // each step took it).  A particle that the waves took down within
        // the step did not move in the water: its speed is its own now.
        const double w0 = move_speed(j, w);
        const double slowed = blowout ? 0.0 : w - slowing_of(diam[j]);
        const double way = 0.5 * (w0 + w) * before + (w - slowed) * (piece * gone_at);
        double metres = z[j] * factor - w0 * whole + way;
        // A rising droplet whose move the surface stopped was left there
        // for the rest of the step, and one held in the water (entrained)
        // that came up to the surface stayed just below it: traced back
        // from there either would be put as far below the surface as it
        // went in the time after it was gone.  It was no farther along its
        // way than that from where the move began.  (A free droplet's move
        // that ended in the water keeps the walk's part of it: the parcel
        // is traced back from there.)
        // The walk's part may take the parcel traced back this way above
        // the surface, which reflects a parcel as the move does one that
        // stays in the water (the mirror, exact for a walk without drift):
        // put at the surface instead, every parcel whose walk went up
        // would lie at depth 0, half of those gone near the surface, and
        // volatilise from the surface layer as no walk would leave them.
        if (metres < 0.0) metres = -metres;
        if (start_depth != nullptr && w < 0.0 && (!(z[j] > 0.0) || (held != nullptr && held[j] != 0))) {
          metres = std::min(metres, std::max(start_depth[j] + way, 0.0));
        }
        float floor_depth = 0.0f;
        if (water_depth(x[j], y[j], floor_depth) && floor_depth > 0.0f) {
          metres = std::min(metres, above_floor(floor_depth));
        }
        z[j] = std::max(metres, 0.0) / factor;
      }
      equiv[j] = 0.0f;
      diam[j] = 0.0;
      if (rise) rise[j] = 0.0;
      return carried;
    }
    diam[j] = std::sqrt(d2 - fall);
    mass[j] *= left;
    return carried - static_cast<double>(equiv[j]) * mass[j];
  };
  // An entrained particle carries the entrainment law's ten classes: each
  // class shrinks by its own law, with the Sherwood number of its own size,
  // and the particle keeps the classes' shares of what is left; its
  // diameter is that of the rise of what is left.  Once every class is
  // gone it is a parcel of the water, where the last of them went.
  const entrained_split split = entrained_split_of(spill);
  auto classes_passed = [&](int64_t j, const auto& law, double* gone_at) -> double {
    double* d2 = split.d2 + entrained_class_count * j;
    double* w = split.share + entrained_class_count * j;
    double before = 0.0, kept = 0.0, last = 0.0;
    for (int32_t k = 0; k < entrained_class_count; ++k) {
      if (!(w[k] > 0.0) || !(d2[k] > 0.0)) {
        w[k] = 0.0;
        continue;
      }
      before += w[k];
      double gone = 1.0;
      const double fall = shrink_over_step(law, d2[k], gone);
      const double left = still_water_left(d2[k], fall);
      if (!(left > 0.0)) {
        last = std::max(last, gone);
        w[k] = 0.0;
        d2[k] = 0.0;
        continue;
      }
      d2[k] -= fall;
      w[k] *= left;
      kept += w[k];
    }
    if (!(kept > 0.0) || !(before > 0.0)) {
      if (gone_at) *gone_at = last;
      return shrink(j, diam[j] * diam[j], last);
    }
    if (gone_at) *gone_at = 1.0;
    for (int32_t k = 0; k < entrained_class_count; ++k) w[k] /= kept;
    const double carried = static_cast<double>(equiv[j]) * mass[j];
    mass[j] *= kept / before;
    diam[j] = entrained_rise_diameter(d2, w);
    return carried - static_cast<double>(equiv[j]) * mass[j];
  };
  // A droplet that the water passes by `law` (a steady slip, or its own
  // rise or settling): its Sherwood number raises the still-water fall.
  auto passed = [&](int64_t j, const auto& law, double* gone_at) -> double {
    if (!(diam[j] > 0.0) || !dissolving) return 0.0;
    if (split.of(j)) return classes_passed(j, law, gone_at);
    double gone = 1.0;
    const double fall = shrink_over_step(law, diam[j] * diam[j], gone);
    if (gone_at) *gone_at = gone;
    return shrink(j, fall, gone);
  };
  // A droplet resting on the floor: the current at the floor passes it.
  // Once its droplets are gone it is a parcel of the water just above the
  // floor, in the water column from then on; one that rested on the floor
  // through the step's move is carried by the current at it (the current's
  // part of its advection) for the rest of the step, so that the plume
  // does not lag the water by the step in which it dissolved.
  const int32_t* rested = column_where_held(std::as_const(var_hns_extra.floor_start), spill, np);
  const auto& cw = var_currwindwave;
  const bool carried_by_current = cw.uadv_corrientes.allocated() && cw.uadv_corrientes.size(1) >= np &&
                                  spill <= cw.uadv_corrientes.ubound(2) && cw.vadv_corrientes.allocated() &&
                                  cw.vadv_corrientes.size(1) >= np && spill <= cw.vadv_corrientes.ubound(2);
  const double* uc = carried_by_current ? cw.uadv_corrientes.ptr(1, spill) : nullptr;
  const double* vc = carried_by_current ? cw.vadv_corrientes.ptr(1, spill) : nullptr;
  int32_t* moving_state = var_part.indp.ptr(1, spill);
  double* px = var_part.x_part.ptr(1, spill);
  double* py = var_part.y_part.ptr(1, spill);
  double* pz = var_part.z_part.ptr(1, spill);
  const double step_s = static_cast<double>(weathering_seconds(spill));
  // The law of water passing a droplet at a steady `speed` m/s.
  auto steady = [&](double speed) { return steady_slip_law::of(speed, nu_law, c_law); };
  const domain_box box = current_domain_box();
  auto leave_floor = [&](int64_t j, double rest) {
    float depth = 0.0f;
    const double floor_depth = water_depth(px[j], py[j], depth) && depth > 0.0f ? depth : pz[j] * factor;
    pz[j] = above_floor(static_cast<float>(floor_depth)) / factor;
    moving_state[j] = indp_column;
    if (!(rest > 0.0) || uc == nullptr) return;
    const double xn = px[j] + uc[j] * (step_s * rest);
    const double yn = py[j] + vc[j] * (step_s * rest);
    // Carried out of the model's box, it has left with the water and is
    // lost there (state -2, the outside compartment), as any parcel that a
    // move takes past the edge; the lookup below would still find a depth
    // within a cell of the edge.  Not onto land: it stays where it is.
    if (!box.holds(xn, yn)) {
      px[j] = xn;
      py[j] = std::clamp(yn, -90.0, 90.0);
      moving_state[j] = indp_radar;
      return;
    }
    if (water_depth(xn, yn, depth) && depth > 0.0f) {
      px[j] = xn;
      py[j] = yn;
    }
  };
  // The speed (m/s) at which a droplet of diameter dk in the column passes
  // the water: its own rise or settling (a blowout's droplets keep the
  // speed of its droplet file).
  auto own_speed = [&](int64_t j, double dk) -> double {
    if (blowout) return rise ? std::fabs(rise[j]) : 0.0;
    return std::fabs(speed_of(dk));
  };
  // A drop the move took down onto the floor within the step: the seconds
  // of this piece it spent falling, from its depth as the move began and
  // its speed (0 for one that rested there through the move).
  double* fall_ahead = column_where_held(var_hns_extra.fall_ahead, spill, np);
  const double before_piece = dissolution_time_before_piece();
  // Metres of this piece's fall still ahead of such a drop (0 for one
  // that landed before the piece).  The move takes a drop down at the
  // speed of its size at the step's start, faster than it falls as it
  // shrinks: one it put on the floor may still have had some of its fall
  // ahead at the step's end, which it falls in the next.
  auto metres_to_fall = [&](int64_t j) -> double {
    if (rested == nullptr || !(factor > 0.0)) return 0.0;
    if (rested[j] != 0) return fall_ahead != nullptr && fall_ahead[j] > 0.0 && before_piece == 0.0 ? fall_ahead[j] : 0.0;
    if (start_depth == nullptr) return 0.0;
    const double w = own_speed(j, diam[j]);
    const double metres = pz[j] * factor - start_depth[j] - w * before_piece;
    return w > 0.0 && metres > 0.0 ? metres : 0.0;
  };
  // Such a drop is passed by its own fall until it lands, by the current
  // at the floor after, so that what it loses does not hang on the step.
  // The fall is worked in pieces of at most fall_piece seconds, each with
  // the size, speed and Sherwood number of its start (the drop slows as it
  // shrinks).  One that is gone before it lands is a parcel of the water
  // where it went.
  // What it lost on its way down is booked with the surface layer by the
  // part of each piece's way within it (`trace`: that, and all it lost
  // falling).
  auto landed = [&](int64_t j, double metres, double speed, fall_trace* trace) -> double {
    if (!(diam[j] > 0.0) || !dissolving || !(step_s > 0.0)) return 0.0;
    // Falling, its own speed passes it (a blowout's droplets keep that of
    // their file); resting, the current at the floor.
    const steady_slip_law file_speed = steady(blowout && rise ? std::fabs(rise[j]) : 0.0);
    auto fall_by_own = [&](double x, double still, double& gone) {
      return blowout ? shrink_by_law(file_speed, x, still, gone) : shrink_by_law(*own, x, still, gone);
    };
    const double d2 = diam[j] * diam[j];
    const double top = pz[j] * factor - metres;
    const double carried = static_cast<double>(equiv[j]) * mass[j];
    // Of the mass it carried, what is left at the squared diameter x.
    auto kept = [d2](double x) { return x > 0.0 ? std::pow(x / d2, 1.5) : 0.0; };
    trace->layer = 0.0;
    auto book = [&](double from, double to, double kg) {
      if (!(layer_h > 0.0) || !(kg > 0.0)) return;
      const double upper = std::min(from, to), lower = std::max(from, to);
      const double share =
          lower > upper ? std::clamp((layer_h - upper) / (lower - upper), 0.0, 1.0) : (upper <= layer_h ? 1.0 : 0.0);
      trace->layer += kg * share;
    };
    double left = d2, ahead = metres, elapsed = 0.0;
    while (elapsed < step_s && ahead > 0.0) {
      const double w = own_speed(j, std::sqrt(left));
      if (!(w > 0.0)) break;
      const double to_floor = ahead / w;
      const double piece = std::min({fall_piece, step_s - elapsed, to_floor});
      double gone = 1.0;
      const double f = fall_by_own(left, still_fall * (piece / step_s), gone);
      if (!(f < left)) {
        if (fall_ahead != nullptr) fall_ahead[j] = 0.0;
        // In its last piece it slowed as it shrank to nothing.
        const double last = blowout ? w : std::fabs(slowing_of(std::sqrt(left)));
        const double went = top + (metres - ahead) + last * piece * gone;
        book(top + (metres - ahead), went, carried * kept(left));
        const double m = shrink(j, d2, 1.0);
        trace->lost = m;
        pz[j] = std::min(went, pz[j] * factor) / factor;
        moving_state[j] = indp_column;
        return m;
      }
      const double from = top + (metres - ahead);
      book(from, piece == to_floor ? top + metres : from + w * piece, carried * (kept(left) - kept(left - f)));
      left -= f;
      ahead = piece == to_floor ? 0.0 : ahead - w * piece;
      elapsed += piece;
    }
    if (ahead > 0.0 && !(elapsed < step_s)) {
      // It had not reached the floor by the end of the step, falling at
      // its slowing speed: it is still in the water column, where it got
      // to, and falls on from there (the move put it on the floor at the
      // speed of its size at the step's start).
      if (fall_ahead != nullptr) fall_ahead[j] = 0.0;
      const double m = shrink(j, d2 - left, 1.0);
      trace->lost = m;
      pz[j] = std::min(top + (metres - ahead), pz[j] * factor) / factor;
      moving_state[j] = indp_column;
      return m;
    }
    if (fall_ahead != nullptr) fall_ahead[j] = ahead;
    trace->lost = carried * (1.0 - kept(left));
    double gone_resting = 1.0;
    const double rest = step_s - elapsed;
    // Resting, the current at the floor over the rest of the step.
    const steady_slip_law sh_floor =
        steady(step_current_between(j, before_piece + elapsed, before_piece + step_s, speed));
    const double f2 = rest > 0.0 ? shrink_by_law(sh_floor, left, still_fall * (rest / step_s), gone_resting) : 0.0;
    const double gone_at = (elapsed + gone_resting * rest) / step_s;
    const double m = shrink(j, (d2 - left) + f2, gone_at);
    if (!(equiv[j] > 0.0f)) leave_floor(j, 0.0);
    return m;
  };
  auto on_floor = [&](int64_t j, fall_trace* trace) -> double {
    double gone_at = 1.0;
    const double speed = step_current_between(j, before_piece, before_piece + step_s, water.speed(j));
    const double ahead = metres_to_fall(j);
    // (An entrained particle's classes are passed by the current at the
    // floor for the whole step.)
    if (ahead > 0.0 && !split.of(j)) {
      return landed(j, ahead, rested != nullptr && rested[j] == 0 ? water.floor_speed(j) : speed, trace);
    }
    const double m = passed(j, steady(speed), &gone_at);
    if (!(equiv[j] > 0.0f)) leave_floor(j, rested != nullptr && rested[j] != 0 ? 1.0 - gone_at : 0.0);
    return m;
  };
  // A droplet in the column drifts with the water: only its own rise or
  // settling through it passes it, whatever the current: the speed of its
  // present size (a blowout's droplets keep the speed of its droplet file).
  const bool lands = !rises_off_floor(spill);
  auto in_column = [&](int64_t j) -> double {
    if (blowout) {
      return passed(j, steady(rise ? std::fabs(rise[j]) : 0.0), nullptr);
    }
    const double w0 = move_speed(j, speed_of(diam[j]));
    const double m = own != nullptr ? passed(j, *own, nullptr) : 0.0;
    // The move took the droplet on at the speed of its size at the step's
    // start (positive down); it slowed or sped up as it shrank: once the
    // step's dissolution is done it is put where the mean of its speeds at
    // the step's start and end took it, so that where it is, and when a
    // dense drop lands on the floor, do not hang on the step.  A step
    // worked in pieces does so after its last piece, from the speed the
    // move took it on at, of a droplet that moved in the water (not one
    // the waves took down within the step, which did not).
    const bool moved = !in_pieces || moved_in_water(j);
    // One at the surface came up within the step (it joins what floats at
    // the piece boundary nearest its crossing) or is held just below it:
    // it stays there.
    if (z && state[j] == indp_column && z[j] > 0.0 && equiv[j] > 0.0f && diam[j] > 0.0 && moved &&
        dissolution_time_after_piece() == 0.0) {
      const double w1 = speed_of(diam[j]);
      double metres = z[j] * factor + 0.5 * (w1 - w0) * whole_s;
      // A droplet that rises is kept clear of the floor.  A dense drop may
      // lie anywhere above it: held at the clearance it would never land
      // where the move takes it down less than the clearance in a step (a
      // drop of tens of micrometres at steps of seconds), and the floor
      // would take it only at long steps.
      float floor_depth = 0.0f;
      if (water_depth(x[j], y[j], floor_depth) && floor_depth > 0.0f) {
        metres = std::min(metres, lands ? static_cast<double>(floor_depth) : above_floor(floor_depth));
      }
      z[j] = std::max(metres, 0.0) / factor;
    }
    return m;
  };
  auto dissolve = [&](int64_t j) -> dissolved {
    dissolved d;
    const bool droplets = equiv[j] > 0.0f;
    const bool column = state[j] == indp_column;
    const double moved_to = z != nullptr ? z[j] * factor : 0.0;
    const double size = diam[j];
    const double speed = blowout && rise ? rise[j] : 0.0;
    if (state[j] == indp_column) d.column = in_column(j);
    fall_trace fell;
    if (state[j] == indp_floor) {
      d.floor = on_floor(j, &fell);
      if (state[j] == indp_column && equiv[j] > 0.0f) d.lifted = static_cast<double>(equiv[j]) * mass[j];
    }
    const double lost = d.column + d.floor;
    // What the move did beyond the droplets' own speed over the step (the
    // walk), for droplets in the column gone within the piece; none for
    // one that the surface stopped.
    double walked = 0.0;
    if (droplets && column && !(equiv[j] > 0.0f) && start_depth != nullptr && moved_to > 0.0 && lost > 0.0) {
      const double w = blowout ? speed : move_speed(j, speed_of(size));
      walked = moved_to - start_depth[j] - w * whole_s;
    }
    if (lost > 0.0 && fell.layer >= 0.0) {
      // A drop that fell onto the floor within the step: its way down as
      // traced, and what it lost resting there by where the floor is.
      const double resting = state[j] == indp_floor ? std::max(lost - fell.lost, 0.0) : 0.0;
      d.layer = fell.layer + resting * share_in_layer(j, droplets, walked);
    } else if (lost > 0.0) {
      d.layer = lost * share_in_layer(j, droplets, walked);
    }
    return d;
  };
  // Most particles (those afloat, ashore, gone) add nothing.  Each term
  // works through a droplet's shrinking law: the loop is cut fine, so that
  // the few thousand droplets of a spill share the threads.
  double from_column = 0.0, from_floor = 0.0, in_layer = 0.0, lifted = 0.0;
  // Only droplets in the water column or on the floor dissolve here: the
  // rest are passed over on their state alone, without reading the arrays
  // of the droplets (a step may be worked in many pieces).
  auto dissolve_if_under = [&](int64_t j) -> dissolved {
    if (state[j] != indp_column && state[j] != indp_floor) return dissolved{};
    return dissolve(j);
  };
  below_in_item_order_sparse<dissolved>(
      spill, np, dissolve_if_under, [](const dissolved& m) { return m.column == 0.0 && m.floor == 0.0 && m.lifted == 0.0; },
      [&](int64_t, const dissolved& m) {
        from_column += m.column;
        from_floor += m.floor;
        in_layer += m.layer;
        lifted += m.lifted;
      },
      heavy_items);

  // What leaves the floor dissolves into the water above it: it is booked
  // with the column's dissolved part.
  const double below = from_column + from_floor;
  const double layer = std::min(in_layer, below);
  mb.mdissolved_surf(spill) = static_cast<float>(taken);
  mb.mdissolved_col(spill) = static_cast<float>(below - layer);
  mb.mass_diss_surf_cumul(spill) += taken;
  mb.mass_diss_column_cumul(spill) += below - layer;
  if (volatilising) {
    mb.mdissolved_layer(spill) = layer;
    mb.mass_diss_layer_cumul(spill) += layer;
  }
  mb.mass_surf(spill) -= taken;
  mb.mass_column(spill) -= from_column;
  mb.mass_floor(spill) -= from_floor;
  // Drops still falling at the step's end are in the column.
  if (lifted > 0.0) {
    mb.mass_floor(spill) -= lifted;
    mb.mass_column(spill) += lifted;
  }
  mb.mass_diss_dt(spill) = taken + below;
  mb.mass_diss_cumul(spill) = mb.mass_diss_surf_cumul(spill) + mb.mass_diss_column_cumul(spill);
  if (mb.mass_diss_layer_cumul.allocated() && spill <= mb.mass_diss_layer_cumul.ubound(1)) {
    mb.mass_diss_cumul(spill) += mb.mass_diss_layer_cumul(spill);
  }
}

}  // namespace orvel
