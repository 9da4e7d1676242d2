// Breaking waves at the sea surface: the wave height in use, the height of a
// wind sea, and the entrainment rates of the ten droplet classes that the
// oil and the chemical natural-dispersion routines share.
#pragma once

#include <cmath>
#include <cstdint>

#include "control/state/varverticaldispersion.hpp"
#include "transport/grid_cell.hpp"

namespace orvel {

// Wave height in use, m: record i_ola of the uniform wave series, or, with
// wave fields from files, the height of the field at the slick of the spill
// being worked (set_wave_height_at_slick), so that one sea gives one
// breaking height in either form.  Where it is 0 the breaking height comes
// from the wind.
double wave_height_in_use();

// The wave height (m) of a wave field at the slick of the spill whose step
// is being worked: the engine sets it after its pass has read the field at
// the spill's particles, before the spill's fate.
void set_wave_height_at_slick(double height);

// Significant height of a fully developed wind sea under a wind of u m/s:
// float(u^1.23 * 0.17253 / 9.81), the power and the quotient in double
// precision.
float wind_sea_height(double u);

// Breaking-wave height of a sea without waves under a mean wind of u m/s:
// 0.70710677 * wind_sea_height(u).
float wind_breaking_height(double u);

// The depth range (m) over which breaking waves push droplets down at
// (x, y): one and a half breaking-wave heights (`depth_scale`, Delvigne and
// Sweeney), but no deeper than the water there.  Where the water is
// shallower the breaking waves mix the whole column, and a droplet placed
// below the floor would land on it at once or, as dissolved chemical, lie
// under it.  Without depths the range is depth_scale.
inline float entrainment_depth(float depth_scale, double x, double y) {
  float depth = 0.0f;
  if (water_depth(x, y, depth) && depth > 0.0f && depth < depth_scale) return depth;
  return depth_scale;
}

// Largest droplet of the entrainment classes: twice the median size (oil),
// or 70 micrometres whatever the median size (chemicals).
enum class largest_droplet { twice_median, seventy_micrometres };

// The wave-breaking state of the spill and its entrainment rates: the
// dispersion coefficient from the slick viscosity visc(spill); the mean wind
// of the surface particles (0 when calm or when nothing floats; over the
// floating particles alone for a chemical) into wind10(spill); the breaking height (from the
// waves in use, else from the wind sea), the dissipated energy, the period
// and the fraction of the surface hit per second; then the ten droplet
// classes below the largest droplet and their rates qd, with qtot.  The
// results stand in var_currwindwave and varverticaldispersion (not while
// spills share the threads: see among_units); the sum of the rates qtot,
// kg/m2/s, is also returned, for the caller to use without reading it back
// from there.
float entrainment_rates(int32_t spill, largest_droplet largest);

// While one stands (on its thread), the breaking waves over `spill` and
// the sharing of its floating mass among its particles take `count` for the
// number of its particles afloat (state 1) instead of counting them: an
// engine that works a step in pieces keeps that count from piece to piece.
// The count must be exact (a build with bounds checks counts and compares).
class afloat_count_known {
 public:
  afloat_count_known(int32_t spill, int64_t count);
  ~afloat_count_known();
  afloat_count_known(const afloat_count_known&) = delete;
  afloat_count_known& operator=(const afloat_count_known&) = delete;

 private:
  // The count held before, put back at the end.
  int32_t saved_spill_;
  int64_t saved_count_;
};

// The count of the particles afloat of `spill` that an afloat_count_known
// holds on this thread, or -1 where none does.
int64_t afloat_count_held(int32_t spill);

// The median droplet size, micrometres, of a product of kinematic viscosity
// nu (cSt).
inline float median_droplet(double nu) {
  return static_cast<float>(std::pow(nu, static_cast<double>(0.34f)) * static_cast<double>(25.710402f));
}

// The ten droplet classes from a tenth of the median d50 (micrometres) to
// dmax (m), stored in varverticaldispersion; gives the class width, m.
inline float store_droplet_classes(float d50, float dmax) {
  auto& vd = varverticaldispersion;
  const float dmin = 1e-7f * d50;
  const float dd = (dmax - dmin) / 10.0f;
  vd.d50_disp = d50;
  vd.dmax_disp = dmax;
  vd.dmin_disp = dmin;
  vd.deltad_disp = dd;
  return dd;
}

}  // namespace orvel
