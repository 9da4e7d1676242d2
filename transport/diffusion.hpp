// Diffusivities of the random walk: horizontal ones per particle, split into
// a part along the particle's motion and a tenth of it across (a river's
// walk: its own pair of coefficients), as the diffusivities of the walk's
// two draws along the ellipse axes nearest east and nearest north (turned
// onto east and north by the position update), in degrees squared per
// second (the first in degrees of longitude, the second in degrees of
// latitude, so that both are the same K in metres), and vertical
// ones by depth.  They live for one step:
// allocated here, read and released by the position update.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

namespace orvel {

namespace diffusion_detail {

// c / d, where a zero component c of the direction contributes nothing even
// when the diffusivity d is 0 (motion exactly along an axis with no
// diffusion would otherwise give 0/0).
inline double share(double c, double d) { return c == 0.0 ? 0.0 : c / d; }

// East and north diffusivities of motion (u, v), from l = disp_l and t =
// disp_t in degrees of longitude squared per second.  The east value stays
// in degrees of longitude; the north value is applied to latitude, whose
// degree is 1/cos(latmean) times as long, so it is converted to degrees of
// latitude squared by cos^2(latmean).
struct along_across {
  float dx, dy;
};

inline along_across directional(double u, double v, double cos_lat, double factor, double l, double t) {
  const double theta = std::atan2(v * factor, u * factor * cos_lat);
  const double c = std::cos(theta);
  const double sn = std::sin(theta);
  const double ax = share(c, l), bx = share(sn, t);
  const double ay = share(sn, l), by = share(c, t);
  return {static_cast<float>(1.0 / std::sqrt(ax * ax + bx * bx)),
          static_cast<float>(cos_lat * cos_lat / std::sqrt(ay * ay + by * by))};
}

// The walk of motion (u, v) drawn along and across the motion: two
// independent draws along the axes of the along/across ellipse, turned onto
// east and north, so that the variance is 2 D t along and across whatever
// the direction of the motion.  Draw 0 is along the ellipse axis nearest
// east, draw 1 along the one nearest north (the turn is at most 45 degrees
// either way): motion along a grid axis takes no turn at all.  dx is the
// diffusivity of draw 0 in degrees of longitude squared per second, dy that
// of draw 1 in degrees of latitude squared per second (cos^2(latmean) of
// the value in degrees of longitude); cs, sn the cosine and sine of the turn
// from east in metres.
struct walk_turn {
  double cs, sn;
};

inline walk_turn turn_of(double u, double v, double cos_lat, double factor, bool* swapped = nullptr) {
  const double theta = std::atan2(v * factor, u * factor * cos_lat);
  constexpr double quarter = 1.5707963267948966;  // pi / 2, as atan2 gives it
  const double k = std::nearbyint(theta / quarter);
  const double phi = theta - k * quarter;  // exactly 0 for motion along an axis
  if (swapped) *swapped = std::fmod(std::fabs(k), 2.0) == 1.0;
  return {std::cos(phi), std::sin(phi)};
}

// The turn of the last drift asked for, kept: a particle drifting exactly
// as the one before it (a uniform forcing) takes it, which spares it an arc
// tangent, a sine and a cosine.  One per loop over particles (per block of
// a threaded loop), with one cos_lat and factor.
struct turn_memo {
  uint64_t u = 0, v = 0;
  bool known = false;
  walk_turn turn{1.0, 0.0};

  const walk_turn& of(double du, double dv, double cos_lat, double factor) {
    const uint64_t bu = std::bit_cast<uint64_t>(du), bv = std::bit_cast<uint64_t>(dv);
    if (!(known && bu == u && bv == v)) {
      turn = turn_of(du, dv, cos_lat, factor);
      u = bu;
      v = bv;
      known = true;
    }
    return turn;
  }
};

struct walk_axes {
  float dx, dy;
  walk_turn turn;
};

inline walk_axes axes_of(double u, double v, double cos_lat, double factor, double l, double t) {
  bool swapped = false;
  const walk_turn turn = turn_of(u, v, cos_lat, factor, &swapped);
  const double ax = share(1.0, swapped ? t : l);
  const double by = share(1.0, swapped ? l : t);
  return {static_cast<float>(1.0 / std::sqrt(ax * ax)), static_cast<float>(cos_lat * cos_lat / std::sqrt(by * by)),
          turn};
}

// The slowest drift whose direction the walk takes, m/s.  The forcing is
// single precision and its blend in time start (1 - f) + end f takes 1 - f
// in single precision: between two opposite records of speed U (a tide at
// slack) the blend is zero but for a residue of up to about 2^-23 U, whose
// direction is the rounding's, not the flow's: 1.2e-6 m/s for U = 10 m/s,
// beyond any real current.  Below 1e-5 m/s (3.6 cm an hour, a tenth of what
// any current meter resolves) the drift has no direction and the particle
// is taken as at rest: still water, no turbulent walk, as for a drift of
// exactly 0, so that whether a blend cancels exactly or leaves a residue
// does not matter.
inline constexpr double slack_speed = 1.0e-5;

// True when a drift (u, v) in degrees per second is slower than
// slack_speed: a particle at rest for the walk.
inline bool at_slack(double u, double v, double cos_lat, double factor) {
  if (u == 0.0 && v == 0.0) return true;
  const double east = u * factor * cos_lat, north = v * factor;
  return east * east + north * north < slack_speed * slack_speed;
}

// disp_l and disp_t of coefficient k (m2/s).
struct along_scales {
  float l, t;
};

inline along_scales scales_of(double k, double scale, float orden_t) {
  const float l = static_cast<float>(k * scale * scale);
  return {l, orden_t * l};
}

}  // namespace diffusion_detail

// The walk of a spill whose diffusivities follow from its drift alone (a
// sea spill's one coefficient): each particle's dxx, dyy found where the
// position update reads them, not stored by a pass of their own.
struct drift_walk {
  double cos_lat = 1.0;
  double factor = 1.0;
  diffusion_detail::along_scales scales{0.0f, 0.0f};
  // The walk of a particle of drift (u, v): nothing for one at rest (a
  // drift slower than slack_speed).
  diffusion_detail::walk_axes of(double u, double v) const {
    if (diffusion_detail::at_slack(u, v, cos_lat, factor)) return {0.0f, 0.0f, {1.0, 0.0}};
    return diffusion_detail::axes_of(u, v, cos_lat, factor, scales.l, scales.t);
  }
};

// Whether dispersion_2d(spill) would give every moving particle the
// diffusivities of the spill's one coefficient (a sea run with the random
// walk on); then `walk` holds them, and var_disp.orden_t is set as
// dispersion_2d sets it.  Nothing else is changed.
bool walk_from_drift(int32_t spill, drift_walk& walk);

// var_disp (disp_l, disp_t, dx, dy) as dispersion_2d leaves it, from the
// last particle (from 0) of the spill with a drift, -1 for none.
void keep_walk_of(int32_t spill, const drift_walk& walk, int64_t last_with_drift);

// dxx, dyy of the spill from its horizontal diffusion coefficient (at sea) or
// from the river coefficients at each particle (river runs: 5.93 h u* along
// the motion, 0.6 h u* across, var_disp.orden_t their ratio); zero when the
// spill's turbulent diffusion is off or the particle is at rest (its drift
// slower than slack_speed).  In a river whose depth varies the coefficients
// vary in space, and a walk without a term for their gradient gathers
// particles where they are small (the shallows): there h u* is taken
// bilinear between the cell centres (its gradient the difference of the
// neighbouring cells over each axis's own spacing), the walk's drift
// K'(x) = K grad(h u*) (the tensor K of coefficients along and across the
// motion) is kept for the position update (walk_drift), and the
// coefficients are those at x + K'(x) dt / 2 (Visser 1997, Mar. Ecol. Prog.
// Ser. 158), so that an even tracer stays even.  Where the four cells around
// a particle have one depth nothing changes: the cell's coefficient, no
// drift.  A diffusion
// switch other than 0 or 1 stops the run with "OPCION NO VALIDA PARA
// DISPERSION" on standard output.
void dispersion_2d(int32_t spill);

// The drift of the walk of `spill` in the current step, degrees per second
// east (axis 0, of longitude) and north (axis 1, of latitude), one entry per
// particle; null where the step's walk has none (its coefficient uniform).
const double* walk_drift(int32_t spill, int axis);
// Forgets the drift of the step (the position update that read it ends).
void release_walk_drift();

// dxx, dyy of the spill from the spreading diffusivity k (m2/s) of the step:
// the slick's own spreading, k in every direction (in metres) for every
// particle, whatever its drift; var_disp (disp_l = disp_t, dx, dy) as they
// leave it.
void dispersion_2d_spread(int32_t spill, double k);

// East diffusivity (degrees of longitude squared per second) and north
// diffusivity (degrees of latitude squared per second) of motion (u, v)
// (deg/s) from disp_l and disp_t of var_disp, which are in degrees of
// longitude squared per second; also left in var_disp.dx and var_disp.dy.
float disp_x(double u, double v);
float disp_y(double u, double v);

// The river walk's coefficients, times h u* (h the depth of the particle's
// cell, u* = sqrt(g h S) the friction velocity, S the surface slope):
// transverse mixing of natural streams, 0.6 h u* (Fischer, List, Koh, Imberger
// and Brooks 1979, Mixing in Inland and Coastal Waters, ch. 5), across the
// motion; longitudinal dispersion by the vertical shear, 5.93 h u* (Elder
// 1959, J. Fluid Mech. 5, 544-560), along it.
inline constexpr float river_transverse_mixing = 0.6f;
inline constexpr float river_longitudinal_dispersion = 5.93f;

// River diffusion coefficient across the motion (m2/s) at particle
// `particle` of `spill`: 0.6 h u*; 0 over land or where the particle lies
// outside the model grid.  The coefficient along the motion is 5.93 h u*.
void calc_coefdisprios(int32_t spill, int32_t particle, float& coefficient);

// dzz of the spill, (metres/factor)^2 per second: 0 afloat at the surface,
// the spill's vertical coefficient down to 30 m (a particle in the water
// column at depth 0 included) and a hundredth of it below.
// `step` is not used.
void verticaldiffusionvelocity(int32_t spill, int32_t step);

// The two layers of the vertical walk of a spill: the diffusivity down to
// the interface (`upper`) and below it (`lower`), in (metres/factor)^2 per
// second, and the interface's depth in metres/factor (30 m).  The walk
// crosses the interface by the rule of vertical_interface in
// transport/position_detail.hpp, so that a uniformly mixed tracer stays
// uniformly mixed across the step in diffusivity.
struct vertical_layers {
  double upper = 0.0;
  double lower = 0.0;
  double interface = 0.0;
};
vertical_layers vertical_layers_of(int32_t spill);

// The text with which dispersion_2d stops on a diffusion switch other than
// 0 and 1.
inline constexpr const char* diffusion_stop_text = " OPCION NO VALIDA PARA DISPERSION";

// Start-up check of the diffusion switch of every spill line: a value other
// than 0 or 1 stops the run before the simulation starts, with the stop text
// of dispersion_2d on standard output and an input_error naming the line of
// `scenario_file` that holds the switch.
void check_diffusion_option(const std::string& scenario_file);

}  // namespace orvel
