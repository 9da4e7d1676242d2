// The sweep's generator, scenario writer, runner and checks (sweep.hpp).
#include "tests/sweep/sweep.hpp"

#include "tests/support/drag_law.hpp"
#include "tests/sweep/sweep_world.hpp"
#include "tests/sweep/sweep_fields.hpp"
#include "tests/sweep/sweep_winds.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace orvel::sweep {

namespace fs = std::filesystem;

// ---------------------------------------------------------------- draws

uint64_t splitmix64(uint64_t& state) {
  uint64_t z = (state += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

rng::rng(uint64_t seed) {
  uint64_t st = seed;
  for (auto& s : s_) s = splitmix64(st);
}

rng rng::from_state(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3) {
  rng r(0);
  r.s_[0] = s0;
  r.s_[1] = s1;
  r.s_[2] = s2;
  r.s_[3] = s3;
  return r;
}

static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

uint64_t rng::next() {
  const uint64_t result = rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = rotl(s_[3], 45);
  return result;
}

double rng::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

double rng::log_uniform(double a, double b) { return std::exp(uniform(std::log(a), std::log(b))); }

int rng::below(int n) { return static_cast<int>(unit() * n); }

// ---------------------------------------------------------------- substances

// Oils: densities at 15 C, viscosities at 15 C, the share distilled below
// about 250 C as the largest evaporated share and the water content of a
// stable emulsion, rounded from the Environment Canada oil properties
// database (Jokuty et al., "Properties of Crude Oils and Oil Products",
// Manuscript Report EE-165, 1999) and NOAA ADIOS2's oil library.
const std::vector<substance>& oils() {
  static const std::vector<substance> table = {
      {"Alaska North Slope crude", "Jokuty et al. 1999", 0, 876.0, 15.0, 11.5, 15.0, 0, 0, 0, 0, 30.0, 75.0},
      {"Arabian Light crude", "Jokuty et al. 1999", 0, 858.0, 15.0, 14.0, 15.0, 0, 0, 0, 0, 35.0, 75.0},
      {"Brent blend crude", "Jokuty et al. 1999", 0, 835.0, 15.0, 6.0, 15.0, 0, 0, 0, 0, 40.0, 70.0},
      {"West Texas Intermediate crude", "Jokuty et al. 1999", 0, 840.0, 15.0, 8.0, 15.0, 0, 0, 0, 0, 40.0, 70.0},
      {"Diesel fuel", "Jokuty et al. 1999", 1, 840.0, 15.0, 3.9, 15.0, 0, 0, 0, 0, 70.0, 0.0},
      {"Jet fuel (Jet A)", "Jokuty et al. 1999", 1, 810.0, 15.0, 1.8, 15.0, 0, 0, 0, 0, 90.0, 0.0},
      {"IFO 180", "Jokuty et al. 1999", 1, 970.0, 15.0, 3000.0, 15.0, 0, 0, 0, 0, 5.0, 70.0},
      {"Bunker C (heavy fuel oil)", "Jokuty et al. 1999", 1, 988.0, 15.0, 45000.0, 15.0, 0, 0, 0, 0, 3.0, 70.0},
  };
  return table;
}

// Chemicals: density and viscosity at their temperatures, solubility
// (mg/L), vapour pressure (kPa), molar mass (g/mol); CRC Handbook of
// Chemistry and Physics and NOAA CAMEO Chemicals (rounded; the same values
// as the scenario tests' table).
const std::vector<substance>& chemicals() {
  static const std::vector<substance> table = {
      {"soybean oil", "CAMEO", 0, 917.0, 15.0, 59.0, 15.0, 0.1, 0.000001, 872.0, 1.0, 100.0, 0.0},
      {"p-xylene", "CRC", 0, 861.0, 20.0, 0.70, 20.0, 200.0, 0.87, 106.17, 1.0, 100.0, 0.0},
      {"n-butanol", "CRC", 0, 810.0, 20.0, 3.6, 20.0, 73000.0, 0.9, 74.12, 1.0, 100.0, 0.0},
      {"chlorine", "CRC", 0, 1410.0, 15.0, 0.25, 15.0, 7300.0, 680.0, 70.9, 0.0, 100.0, 0.0},
      {"ammonia", "CRC", 0, 682.0, 15.0, 0.25, 15.0, 482000.0, 857.0, 17.03, 0.0, 100.0, 0.0},
      {"n-hexane", "CRC", 0, 655.0, 20.0, 0.46, 20.0, 9.5, 17.6, 86.18, 1.0, 100.0, 0.0},
      {"MTBE", "CRC", 0, 740.0, 20.0, 0.48, 20.0, 42000.0, 33.5, 88.15, 1.0, 100.0, 0.0},
      {"propylene oxide", "CRC", 0, 830.0, 20.0, 0.34, 20.0, 405000.0, 59.0, 58.08, 1.0, 100.0, 0.0},
      {"aniline", "CRC", 0, 1022.0, 20.0, 4.3, 20.0, 36000.0, 0.04, 93.13, 1.0, 100.0, 0.0},
      {"phenol", "CRC", 0, 1071.0, 20.0, 3.4, 20.0, 83000.0, 0.047, 94.11, 1.0, 100.0, 0.0},
      {"sulphuric acid", "CRC", 0, 1830.0, 15.0, 14.6, 15.0, 1000000.0, 0.0001, 98.08, 0.0, 100.0, 0.0},
      {"1,2-dichloroethane", "CRC", 0, 1253.0, 15.0, 0.67, 15.0, 8600.0, 8.7, 98.96, 1.0, 100.0, 0.0},
      {"ethylene glycol", "CRC", 0, 1113.0, 15.0, 14.4, 15.0, 1000000.0, 0.0067, 62.07, 1.0, 100.0, 0.0},
      {"styrene", "CRC", 0, 906.0, 15.0, 0.77, 15.0, 310.0, 0.67, 104.15, 1.0, 100.0, 0.0},
      {"dichloromethane", "CRC", 0, 1326.0, 15.0, 0.33, 15.0, 13000.0, 47.0, 84.93, 1.0, 100.0, 0.0},
      {"propane (liquefied)", "CRC", 0, 493.0, 15.0, 0.2, 15.0, 62.0, 953.0, 44.1, 1.0, 100.0, 0.0},
      {"methanol", "CRC", 0, 792.0, 20.0, 0.74, 20.0, 1000000.0, 13.0, 32.04, 1.0, 100.0, 0.0},
      {"benzene", "CRC", 0, 879.0, 20.0, 0.74, 20.0, 1780.0, 10.0, 78.11, 1.0, 100.0, 0.0},
      {"carbon tetrachloride", "CRC", 0, 1594.0, 20.0, 0.61, 20.0, 800.0, 12.0, 153.8, 1.0, 100.0, 0.0},
      {"MIBK", "CRC", 0, 801.0, 20.0, 0.73, 20.0, 19000.0, 2.1, 100.16, 1.0, 100.0, 0.0},
  };
  return table;
}

namespace {

substance made_up_oil(rng& r) {
  substance s;
  s.name = "drawn oil";
  s.source = "drawn";
  s.crude = r.below(2);
  s.density = r.uniform(750.0, 995.0);
  s.cst = r.log_uniform(0.5, 1e5);
  s.max_evaporated = r.uniform(0.0, 80.0);
  s.max_water = r.chance(0.2) ? 0.0 : r.uniform(10.0, 85.0);
  return s;
}

substance made_up_chemical(rng& r) {
  substance s;
  s.name = "drawn chemical";
  s.source = "drawn";
  // A liquefied gas now and then: a vapour pressure of an atmosphere or more.
  s.vapour = r.chance(0.15) ? r.log_uniform(100.0, 1000.0) : r.log_uniform(1e-3, 1000.0);
  s.solubility = r.log_uniform(1e-3, 1e6);
  s.density = r.chance(0.5) ? r.uniform(500.0, 1020.0) : r.uniform(1030.0, 1900.0);
  s.cst = r.log_uniform(0.2, r.chance(0.2) ? 1e5 : 100.0);
  s.molar_mass = r.uniform(16.0, 400.0);
  s.organic = r.chance(0.8) ? 1.0 : 0.0;
  s.density_t = s.cst_t = 15.0;
  return s;
}

}  // namespace

// ---------------------------------------------------------------- cases

scenario draw(uint64_t seed, int index, bool varying) {
  uint64_t st = seed ^ (0xd1b54a32d192ed03ULL * static_cast<uint64_t>(index + 1));
  rng r(splitmix64(st));
  scenario s;
  s.seed = seed;
  s.index = index;
  const double u = r.unit();
  s.object = u < 0.12 ? 1 : u < 0.5 ? 2 : 3;
  s.dims = r.chance(0.5) ? 1 : 2;
  s.river = r.chance(0.1);
  s.slope = s.river ? r.log_uniform(1e-5, 1e-3) : 0.0;
  s.sea_depth = r.chance(0.2) ? r.uniform(2.0, 10.0) : r.uniform(10.0, 120.0);
  s.where = release_point::surface;
  if (s.dims == 2 && s.object != 1) {
    const double w = r.unit();
    s.where = w < 0.45 ? release_point::surface
              : w < 0.75 ? release_point::column
              : w < 0.88 ? release_point::floor
                         : release_point::blowout;
  }
  s.release_depth = s.where == release_point::column ? r.uniform(0.5, 0.9 * s.sea_depth)
                    : s.where == release_point::floor ? s.sea_depth
                    : s.where == release_point::blowout ? r.uniform(0.3, 0.9) * s.sea_depth
                                                          : 0.0;
  static const int steps[] = {10, 20, 30, 60, 120, 180, 300, 600, 720, 900, 1200, 1800, 3600};
  s.step = steps[r.below(13)];
  s.runge_kutta = r.chance(0.3);
  s.hours = 2 + r.below(3);
  s.pulses = r.chance(0.3);
  if (s.pulses) {
    // Pulses of an interval that is a whole number of steps, two to four.
    const int per = std::max(1, 1800 / s.step) * s.step;
    s.interval_s = per * (1 + r.below(2));
    const int count = 2 + r.below(3);
    s.duration_h = count * s.interval_s / 3600.0;
  }
  // Start at 0 or at a whole minute between two step times.
  s.start_h = r.chance(0.6) ? 0.0 : (1 + r.below(45)) / 60.0;
  if (s.object == 2) {
    s.what = r.chance(0.5) ? oils()[r.below(static_cast<int>(oils().size()))] : made_up_oil(r);
  } else if (s.object == 3) {
    s.what = r.chance(0.5) ? chemicals()[r.below(static_cast<int>(chemicals().size()))] : made_up_chemical(r);
  } else {
    s.what = {"floating object", "drawn", 0, 500.0, 15.0, 1.0, 15.0, 0, 0, 100.0, 1.0, 0.0, 0.0};
  }
  // A blowout of droplets that rise: a liquid lighter than the water.
  if (s.where == release_point::blowout && s.what.density >= 1000.0) s.where = release_point::column;
  s.mass = r.log_uniform(100.0, 1e6);
  s.side = r.chance(0.5) ? 0.0 : r.uniform(10.0, 1000.0);
  s.dx = r.uniform(0.05, 0.15);
  s.dy = r.uniform(0.05, 0.15);
  s.lon = -9.0 + r.uniform(-0.3, 0.3) * s.dx;
  s.lat = 43.0 + r.uniform(-0.3, 0.3) * s.dy;
  s.current = r.chance(0.3) ? 0.0 : r.uniform(0.0, 1.5);
  s.current_from = r.uniform(0.0, 360.0);
  s.column_current = r.chance(0.5) ? s.current : r.uniform(0.0, 0.5);
  s.column_from = r.chance(0.5) ? s.current_from : r.uniform(0.0, 360.0);
  const double wu = r.unit();
  s.wind = wu < 0.15 ? 0.0 : wu < 0.2 ? 0.02 : r.uniform(0.0, 25.0);
  s.wind_from = r.uniform(0.0, 360.0);
  const double hw = r.unit();
  s.waves = hw < 0.3 ? 0.0 : hw < 0.4 ? 0.01 : r.uniform(0.1, 4.0);
  s.waves_from = r.uniform(0.0, 360.0);
  s.period = r.uniform(3.0, 12.0);
  s.drag = r.chance(0.2) ? 0.0 : r.uniform(0.0, 0.04);
  s.walk = r.chance(0.4);
  s.kh = s.walk ? r.log_uniform(0.01, 50.0) : 0.0;
  s.kz = r.chance(0.3) ? 0.0 : r.log_uniform(1e-5, 0.05);
  s.water_t = r.uniform(0.0, 30.0);
  s.air_t = s.water_t + r.uniform(-10.0, 10.0);
  s.degradation = r.chance(0.3) ? 0.0 : r.log_uniform(1e-3, 2.0);
  s.sediment = r.chance(0.3) ? 0.0 : r.log_uniform(0.1, 100.0);
  s.coast = r.chance(0.3);
  if (s.coast) {
    s.coast_lon = -9.0 + (1 + r.below(3)) * s.dx;
    s.land = r.chance(0.5) ? 0.0 : -r.uniform(1.0, 10.0);
    s.coastline = r.chance(0.5);
    // Blown or carried toward it, the column too where it goes with the
    // surface (so that what stays in the water meets the coast as well).
    const bool column_with_surface = s.column_from == s.current_from;
    s.wind_from = r.uniform(225.0, 315.0);
    s.wind = std::max(s.wind, 8.0);
    s.current_from = r.uniform(225.0, 315.0);
    if (column_with_surface) s.column_from = s.current_from;
  }
  s.on_land = s.coast && s.where != release_point::blowout && r.chance(0.15);
  s.particles = 4 + r.below(27);
  s.spreading = r.chance(0.8);
  s.evaporation = r.chance(0.85);
  s.emulsion = r.chance(0.8);
  s.dispersion = r.chance(0.8);
  s.dissolution = r.chance(0.8);
  s.volatilisation = r.chance(0.8);
  s.sorption = r.chance(0.7);
  s.degrades = r.chance(0.7);
  s.continuity = r.below(6);
  s.files = r.chance(0.5) ? 0 : 1 + r.below(7);
  s.file_layout = r.below(2);
  if (r.chance(0.5)) {
    s.wind_shear_east = r.uniform(-20.0, 20.0);
    s.wind_shear_north = r.uniform(-20.0, 20.0);
  }
  const double fa = r.uniform(0.0, 2.0 * 3.14159265358979323846), fs_ = r.uniform(0.2, 0.5);
  s.frame_east = fs_ * std::sin(fa);
  s.frame_north = fs_ * std::cos(fa);
  s.strip = s.coast && !s.on_land && r.chance(0.3);
  // Half the coasts that are no strip cross the grid at an angle, up to 45
  // degrees either way (drawn last: the other fields keep their draws).
  if (s.coast && !s.strip && r.chance(0.5)) s.coast_tilt = r.uniform(-1.0, 1.0) * s.dx / s.dy;
  // Members at the edges of the chemicals' ranges, from a stream of their
  // own (the fields above keep their draws; its salt leaves the cases that
  // the tests and docs replay as they were drawn): a dense chemical of about the
  // 1000 mg/L between a sinker and a sinker-dissolver, a release in the
  // column near the surface at long steps, wave heights between 0 and 1 m
  // (how deep the waves send a chemical).
  uint64_t edge_state = st ^ 0x9531985d5d9dc9f8ULL;
  rng e(splitmix64(edge_state));
  if (s.object == 3 && e.chance(0.06)) {
    s.what = made_up_chemical(e);
    s.what.name = "drawn dense chemical";
    s.what.vapour = e.log_uniform(1e-3, 50.0);
    s.what.solubility = e.log_uniform(300.0, 3000.0);
    s.what.density = e.uniform(1100.0, 1700.0);
    if (s.where == release_point::blowout) s.where = release_point::column;
  }
  if (s.object == 3 && s.dims == 2 && s.where == release_point::column && e.chance(0.25)) {
    s.release_depth = e.uniform(0.5, std::min(5.0, 0.9 * s.sea_depth));
    // Pulses keep the step their interval is a whole number of.
    static const int long_steps[] = {900, 1200, 1800, 3600};
    const int step = long_steps[e.below(4)];
    if (!s.pulses) s.step = step;
  }
  if (s.object == 3 && e.chance(0.08)) s.waves = e.uniform(0.0, 1.0);
  // Rivers, curved coasts, islands, flats and the grid's edge, from a
  // stream of their own.
  draw_world(s, seed, index);
  // Currents that vary in space and time, and the cells' shape, from a
  // stream of their own.
  if (varying) {
    uint64_t sf = seed ^ (0x9e3779b97f4a7c15ULL * static_cast<uint64_t>(index + 1)) ^ 0x5eed0f1e1d5ULL;
    rng w(splitmix64(sf));
    const scenario before = s;
    draw_fields(s, w);
    // The tidal flat's pair takes its currents from the node lists of the
    // wet/dry column: such a case keeps its cells but no current of the
    // fields' own.
    if (s.flat_records > 0 && (s.files & 4) && s.dims == 1 && !s.coast) {
      scenario g = before;
      g.cells = s.cells;
      g.dx = s.dx;
      g.dy = s.dy;
      g.lon = s.lon;
      g.lat = s.lat;
      g.coast_lon = s.coast_lon;
      g.coast_tilt = s.coast_tilt;
      s = g;
    }
    // Wind and waves that vary in time and across the grid, from a stream
    // of their own.
    uint64_t sv = seed ^ (0xbf58476d1ce4e5b9ULL * static_cast<uint64_t>(index + 1)) ^ 0x3173d5a1c0ffeeULL;
    rng v(splitmix64(sv));
    draw_winds(s, v);
  }
  return s;
}

// The fields of a case, by name, for its one-line form.
namespace {

struct field_ref {
  const char* name;
  std::function<std::string(const scenario&)> get;
  std::function<void(scenario&, const std::string&)> set;
};

std::string num(double v) {
  char b[40];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

#define SWEEP_D(f) {#f, [](const scenario& s) { return num(s.f); }, [](scenario& s, const std::string& v) { s.f = std::stod(v); }}
#define SWEEP_I(f) {#f, [](const scenario& s) { return std::to_string(static_cast<long long>(s.f)); }, [](scenario& s, const std::string& v) { s.f = static_cast<decltype(s.f)>(std::stoll(v)); }}

const std::vector<field_ref>& fields() {
  static const std::vector<field_ref> f = {
      {"seed", [](const scenario& s) { return std::to_string(s.seed); },
       [](scenario& s, const std::string& v) { s.seed = std::stoull(v); }},
      SWEEP_I(index), SWEEP_I(object), SWEEP_I(dims), SWEEP_I(river), SWEEP_D(slope),
      {"where", [](const scenario& s) { return std::to_string(static_cast<int>(s.where)); },
       [](scenario& s, const std::string& v) { s.where = static_cast<release_point>(std::stoi(v)); }},
      SWEEP_D(release_depth), SWEEP_D(sea_depth), SWEEP_I(pulses), SWEEP_D(duration_h), SWEEP_I(interval_s),
      SWEEP_D(start_h), SWEEP_I(step), SWEEP_I(runge_kutta),
      {"what", [](const scenario& s) { return s.what.name; },
       [](scenario& s, const std::string& v) { s.what.name = v; }},
      SWEEP_I(what.crude), SWEEP_D(what.density), SWEEP_D(what.density_t), SWEEP_D(what.cst), SWEEP_D(what.cst_t),
      SWEEP_D(what.solubility), SWEEP_D(what.vapour), SWEEP_D(what.molar_mass), SWEEP_D(what.organic),
      SWEEP_D(what.max_evaporated), SWEEP_D(what.max_water), SWEEP_D(mass), SWEEP_D(side), SWEEP_D(dx),
      SWEEP_D(dy), SWEEP_D(lon), SWEEP_D(lat), SWEEP_D(current), SWEEP_D(current_from), SWEEP_D(column_current),
      SWEEP_D(column_from), SWEEP_D(wind), SWEEP_D(wind_from), SWEEP_D(waves), SWEEP_D(waves_from),
      SWEEP_D(period), SWEEP_D(drag), SWEEP_I(walk), SWEEP_D(kh), SWEEP_D(kz), SWEEP_D(water_t), SWEEP_D(air_t),
      SWEEP_D(degradation), SWEEP_D(sediment), SWEEP_I(coast), SWEEP_D(coast_lon), SWEEP_D(coast_tilt), SWEEP_D(land),
      SWEEP_I(coastline), SWEEP_I(on_land), SWEEP_I(strip), SWEEP_I(particles), SWEEP_I(hours), SWEEP_I(spreading), SWEEP_I(evaporation),
      SWEEP_I(emulsion), SWEEP_I(dispersion), SWEEP_I(dissolution), SWEEP_I(volatilisation), SWEEP_I(sorption),
      SWEEP_I(degrades), SWEEP_I(files), SWEEP_I(file_layout), SWEEP_D(wind_shear_east), SWEEP_D(wind_shear_north), SWEEP_I(continuity), SWEEP_D(frame_east), SWEEP_D(frame_north),
      SWEEP_I(channel), SWEEP_I(channel_axis), SWEEP_I(channel_mirror), SWEEP_I(channel_along),
      SWEEP_D(channel_shallow), SWEEP_D(channel_cell_x), SWEEP_D(channel_cell_y), SWEEP_D(channel_slope),
      SWEEP_D(coast_bend), SWEEP_D(island_r), SWEEP_D(island_i), SWEEP_D(island_j), SWEEP_I(edge),
      SWEEP_D(edge_speed), SWEEP_D(beach_scale), SWEEP_I(wetdry), SWEEP_I(flat_records), SWEEP_I(flat),
      // Varying currents and the cells' shape.
      SWEEP_I(vf), SWEEP_I(vf_form), SWEEP_I(vf_time), SWEEP_I(vf_space), SWEEP_I(vf_axis), SWEEP_I(vf_front),
      SWEEP_I(cells), SWEEP_D(vf_amp), SWEEP_D(vf_dir), SWEEP_D(vf_turn), SWEEP_D(vf_phase), SWEEP_D(vf_g),
      SWEEP_D(vf_sdir), SWEEP_D(vf_shear),
      // Wind and waves that vary.
      SWEEP_I(vw), SWEEP_I(vw_at), SWEEP_I(vw_front), SWEEP_I(vw_axis), SWEEP_I(vw_node), SWEEP_I(vh), SWEEP_I(vh_at),
      SWEEP_D(vw_to), SWEEP_D(vw_turn), SWEEP_D(vw_jump), SWEEP_D(vh_to),
  };
  return f;
}

}  // namespace

std::string scenario::text() const {
  std::string out;
  for (const auto& f : fields()) out += std::string(out.empty() ? "" : ";") + f.name + "=" + f.get(*this);
  return out;
}

scenario scenario::parse(const std::string& text) {
  scenario s;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ';')) {
    const auto eq = item.find('=');
    if (eq == std::string::npos) throw std::runtime_error("case text: \"" + item + "\" is not name=value");
    const std::string name = item.substr(0, eq), value = item.substr(eq + 1);
    bool found = false;
    for (const auto& f : fields()) {
      if (name == f.name) {
        f.set(s, value);
        found = true;
      }
    }
    if (!found) throw std::runtime_error("case text: no field \"" + name + "\"");
  }
  return s;
}

std::string scenario::describe() const {
  static const char* const objects[] = {"", "floating object", "oil", "chemical"};
  static const char* const points[] = {"surface", "column", "floor", "blowout"};
  char b[512];
  std::snprintf(b, sizeof b,
                "%s %s (%s) %d-D %s, %s at %.1f m in %.1f m, %s%s, %d particles, %d s %s steps, %d h, current "
                "%.2f m/s, wind %.2f m/s, waves %.2f m, Kh %.3g, Kz %.3g%s",
                objects[object], what.name.c_str(), what.source.c_str(), dims + 1, river ? "river" : "sea",
                points[static_cast<int>(where)], release_depth, sea_depth, pulses ? "pulses" : "at once",
                start_h > 0.0 ? ", late start" : "", particles, step, runge_kutta ? "Runge-Kutta" : "Euler", hours,
                current, wind, waves, walk ? kh : 0.0, kz,
                !coast ? "" : coast_tilt != 0.0 ? ", coast downwind at an angle" : ", coast downwind");
  return b + fields_text(*this) + winds_text(*this);
}

// ---------------------------------------------------------------- writer

namespace {

void put(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

std::string get(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return {};
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string f(double v, int digits = 6) {
  char b[48];
  std::snprintf(b, sizeof b, "%.*f", digits, v);
  return b;
}

std::string repeat(int n, const std::string& line) {
  std::string s;
  for (int i = 0; i < n; ++i) s += line + "\n";
  return s;
}

constexpr int nodes = 21;

// The east and north parts of a speed from the direction it comes from.
void toward_parts(double speed, double from, double& east, double& north) {
  east = -speed * std::sin(from * 3.14159265358979323846 / 180.0);
  north = -speed * std::cos(from * 3.14159265358979323846 / 180.0);
}

double lon0(const scenario& s) { return -9.0 - 10 * s.dx; }
double lat0(const scenario& s) { return 43.0 - 10 * s.dy; }

// Whether the node at (lon, lat) is land in the bathymetry written below.
bool land_node(const scenario& s, double lon, double lat) {
  const double edge = s.coast_at(lat);
  return (s.coast && lon >= edge - 1e-9 && (!s.strip || lon < edge + 0.5 * s.dx)) || island_node(s, lon, lat);
}

// Whether the model's cell holding (lon, lat) is land: the cell takes the
// depth of its south-west node.
bool land_cell(const scenario& s, double lon, double lat) {
  const double i = std::floor((lon - lon0(s)) / s.dx), j = std::floor((lat - lat0(s)) / s.dy);
  if (i < 0.0 || j < 0.0 || i > nodes - 1 || j > nodes - 1) return false;
  return land_node(s, lon0(s) + i * s.dx, lat0(s) + j * s.dy);
}

}  // namespace

void write_scenario(const scenario& s, const fs::path& dir) {
  const int n = s.hours + 2;
  // Grid and bathymetry: open water, land from the coast's longitude east;
  // the northernmost row first.
  std::string grid;
  for (int j = nodes - 1; j >= 0; --j) {
    for (int i = 0; i < nodes; ++i) {
      const bool land = land_node(s, lon0(s) + i * s.dx, lat0(s) + j * s.dy);
      grid += (i ? " " : "") + f(land ? s.land : channel_depth(s, i, j), 3);
    }
    grid += "\n";
  }
  put(dir / "grid.dat", grid);
  if (s.coast && s.coastline) {
    std::string coast;
    const double top = lat0(s) + (nodes - 1) * s.dy;
    for (double lat = lat0(s); lat <= top + 1e-9; lat += 0.005) coast += f(s.coast_at(lat), 6) + " " + f(lat, 6) + "\n";
    put(dir / "costa.dat", coast);
  }
  // Processes.
  std::string processes;
  if (s.object == 1) {
    processes = "1\n0 1 0\n0\n0\n0\n0 0 0 0\n1.0e-6\n";
  } else if (s.object == 2) {
    processes = "2\n" + std::string(s.dims == 1 && s.spreading ? "1 1 3" : "0 1 3") + "\n" +
                (s.evaporation ? "1" : "0") + "\n" + (s.emulsion ? "1" : "0") + "\n" + (s.dispersion ? "1" : "0") +
                "\n0 0 0 0\n1.0e-6\n";
  } else {
    processes = "3\n" + std::string(s.spreading ? "1 2 0" : "0 2 0") + "\n" + (s.evaporation ? "1" : "0") +
                "\n0\n" + (s.dispersion ? "1" : "0") + "\n" + (s.dissolution ? "1 " : "0 ") +
                (s.volatilisation ? "1 " : "0 ") + (s.sorption ? "1 " : "0 ") + (s.degrades ? "1" : "0") +
                "\n1.0e-6\n";
    put(dir / "SWEP_HNS.calib", "2\n0.002\n1\n0.0048\n1.0\n1\n13.26\n");
  }
  const substance& w = s.what;
  const double depth = s.dims == 2 ? s.release_depth : 0.0;
  const double release_lon = s.coast && s.on_land ? s.coast_at(s.lat) + 2.0 * s.dx : s.lon;
  const std::string spill = "1 " + f(s.start_h, 6) + " " + f(s.mass, 4) + " " + f(release_lon, 6) + " " + f(s.lat, 6) +
                            " " + f(depth, 4) + " " + f(s.side, 3) + " " + f(s.side, 3) + " 0.01 " +
                            (s.object == 3 ? "0.0005 " : "0.0001 ") + f(s.mass / w.density, 6) + " " +
                            std::to_string(w.crude) + " " + f(w.density, 4) + " " + f(w.density_t, 2) + " " +
                            f(w.cst, 6) + " " + f(w.cst_t, 2) + " " + num(w.solubility) + " 25.0 " + num(w.vapour) +
                            " 25.0 " + f(w.molar_mass, 4) + " " + f(w.organic, 1) + " " + f(w.max_evaporated, 3) +
                            " 5.0 " + f(w.max_water, 3) + " " + f(s.water_density(), 1) + " " + f(s.water_t, 3) +
                            " " + f(s.air_t, 3);
  const std::string release = s.pulses ? "2\n1\n" + f(s.duration_h, 6) + " " + std::to_string(s.interval_s) + "\n"
                                       : "1\n1\n0 0\n";
  const std::string ns = std::to_string(n);
  // Uniform series, or the same uniform fields as files on the model's
  // nodes (records 22 to 38).
  const bool wind_files = s.files & 1, wave_files = s.files & 2, current_files = (s.files & 4) && s.dims == 1;
  const std::string nodes_n = std::to_string(nodes * nodes);
  const std::string grid6 = f(lon0(s), 6) + " " + f(lat0(s), 6) + " " + f(s.dx, 6) + " " + f(s.dy, 6) + " 21 21";
  std::vector<int> order(nodes * nodes);
  for (int k = 0; k < nodes * nodes; ++k) order[k] = k;
  {
    rng shuffle(s.seed * 31 + static_cast<uint64_t>(s.index));
    for (int k = nodes * nodes - 1; k > 0; --k) std::swap(order[k], order[shuffle.below(k + 1)]);
  }
  // Node lists in the shuffled order, and grid files (the northernmost row
  // first), of the values that `at` gives node (i, j).  A node lies where
  // the grid files' grid puts it: whole spacings from the south-west node,
  // both as written (to six decimals), so that the two layouts place every
  // node alike.
  const double x0 = std::stod(f(lon0(s), 6)), y0 = std::stod(f(lat0(s), 6));
  const double sx = std::stod(f(s.dx, 6)), sy = std::stod(f(s.dy, 6));
  auto node_list = [&](const std::function<std::string(int, int)>& at) {
    std::string out;
    for (const int k : order) {
      out += f(x0 + (k % nodes) * sx, 6) + " " + f(y0 + (k / nodes) * sy, 6) + " " + at(k % nodes, k / nodes) + "\n";
    }
    return out;
  };
  auto grid_rows = [&](const std::function<std::string(int, int)>& at) {
    std::string out;
    for (int j = nodes - 1; j >= 0; --j) {
      for (int i = 0; i < nodes; ++i) out += (i ? " " : "") + at(i, j);
      out += "\n";
    }
    return out;
  };
  auto same = [](const std::string& v) { return [v](int, int) { return v; }; };
  std::string forcing;
  if (current_files) {
    double ue, vn;
    toward_parts(s.current, s.current_from, ue, vn);
    std::string ul, vl;
    for (int k = 1; k <= n; ++k) {
      const std::string u = "u_" + std::to_string(k) + ".txt", v = "v_" + std::to_string(k) + ".txt";
      put(dir / u, node_list([&](int i, int j) { return f(ue, 6) + wet_dry_column(s, i, j, k); }));
      put(dir / v, node_list(same(f(vn, 6))));
      ul += u + "\n";
      vl += v + "\n";
    }
    put(dir / "U_lstcurr.pre", ul);
    put(dir / "V_lstcurr.pre", vl);
    forcing += std::string(s.wetdry ? "1 1 1 1 0 0" : "1 1 0 0 0 0") + "\n1\n1 1\n1 " + ns + " 0\n" + nodes_n + " " + nodes_n + " 0\n" + grid6 + "\n" + grid6 + "\n";
  } else {
    forcing += "2 0 0 0 0 0\n1\n1 1\n1 " + ns + " 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
  }
  // The waves of record k (1-based): the height ramps where it varies.
  auto waves_line = [&](int k) { return f(wave_height(s, k - 1), 4) + " " + f(s.waves_from, 4) + " " + f(s.period, 3); };
  if (wave_files) {
    std::string list;
    for (int k = 1; k <= n; ++k) {
      const std::string w = "waves_" + std::to_string(k) + ".txt";
      put(dir / w, node_list(same(waves_line(k))));
      list += w + "\n";
    }
    forcing += "1 1\n1\n1 " + ns + "\n" + nodes_n + "\n" + grid6 + "\n";
    put(dir / "lstwaves.pre", list);
  } else {
    forcing += "2 0\n1\n1 " + ns + "\n0\n0 0 0 0 0 0\n";
    std::string series;
    for (int k = 1; k <= n; ++k) series += waves_line(k) + "\n";
    put(dir / "lstwaves.pre", series);
  }
  if (wind_files) {
    double ue, vn;
    toward_parts(s.wind, s.wind_from, ue, vn);
    // The wind at node (i, j): the drawn wind plus its shear from the grid's
    // centre.
    // Where the wind varies, record k's own field (its time part, the front
    // and the shear).
    int record = 0;
    auto wu = [&](int i, int j) {
      if (!wind_varies(s)) return f(ue + s.wind_shear_east * (i - 10) * s.dx, 6);
      double e, no;
      wind_node(s, record, i, j, e, no);
      return f(e, 6);
    };
    auto wv = [&](int i, int j) {
      if (!wind_varies(s)) return f(vn + s.wind_shear_north * (j - 10) * s.dy, 6);
      double e, no;
      wind_node(s, record, i, j, e, no);
      return f(no, 6);
    };
    std::string list, ul, vl;
    for (int k = 1; k <= n; ++k) {
      record = k - 1;
      if (s.file_layout == 1) {
        const std::string u = "wu_" + std::to_string(k) + ".txt", v = "wv_" + std::to_string(k) + ".txt";
        put(dir / u, grid_rows(wu));
        put(dir / v, grid_rows(wv));
        ul += u + "\n";
        vl += v + "\n";
      } else {
        const std::string w = "wind_" + std::to_string(k) + ".txt";
        put(dir / w, node_list([&](int i, int j) { return wu(i, j) + " " + wv(i, j); }));
        list += w + "\n";
      }
    }
    if (s.file_layout == 1) {
      put(dir / "U_lstwinds.pre", ul);
      put(dir / "V_lstwinds.pre", vl);
      forcing += "1 1\n2\n1 " + ns + "\n0\n" + grid6 + "\n";
    } else {
      put(dir / "lstwinds.pre", list);
      forcing += "1 1\n1\n1 " + ns + "\n" + nodes_n + "\n" + grid6 + "\n";
    }
  } else {
    forcing += "2 0\n1\n1 " + ns + "\n0\n0 0 0 0 0 0\n";
    std::string series;
    for (int k = 1; k <= n; ++k) {
      double speed, from;
      wind_record(s, k - 1, speed, from);
      series += f(speed, 4) + " " + f(from, 4) + "\n";
    }
    put(dir / "lstwinds.pre", series);
  }
  const std::string cfg =
      "* generated case\ngrid.dat\n2\n" + f(lon0(s), 6) + " " + f(lat0(s), 6) + " " + f(s.dx, 6) + " " +
      f(s.dy, 6) + " 0.0 21 21 1 43.0\n* concentrations\nconc.dat\n1\n1\nnot read\n0\n* processes\n" + processes +
      "* release\n" + release + spill + "\n" + num(s.sediment) + " 2.5 " + num(s.degradation) + "\n* horizon\n" +
      std::to_string(s.hours) + "\n* forcing, hourly\n" + forcing + "* drift\n1.0 " + num(s.drag) + " 0.0 0.0 " + (s.walk ? "1 " : "0 ") + num(s.kh) + " " +
      num(s.kz) + " " + num(s.slope) + "\n./\n";
  put(dir / "SWEP.cfg", cfg);
  const std::string run = "* generated case\n" + std::string(s.river ? "2" : "1") + "\n" + std::to_string(s.dims) +
                          "\n" + (s.where == release_point::blowout ? "1" : "0") + "\n1\n* inputs\n1\n" +
                          (s.coast && s.coastline ? "2" : "1") + "\n1\n0\n* particles\n" +
                          std::to_string(s.particles) + " 0\n" + std::to_string(s.step) +
                          ".\n" +
                          (wind_varies(s) || waves_vary(s)
                               ? std::string("* wind and waves blended in time; scheme\n") +
                                     (wind_varies(s) ? "1 " : "0 ") + (waves_vary(s) ? "1 0\n" : "0 0\n")
                               : std::string("* no time interpolation; scheme\n0 0 0\n")) +
                          (s.runge_kutta ? "2" : "1") +
                          "\n* outputs\n0. 3600. 3600. 3600\n1 0 1\n";
  put(dir / "SWEP.run", run);
  const std::string cur = f(s.current, 6) + " " + f(s.current_from, 4);
  if (!current_files) {
    put(dir / "lstcurr.pre", repeat(n, cur));
    put(dir / "lstcurr3D.pre", "surface, column\n(m/s, degrees)\n" +
                                   repeat(n, cur + " " + f(s.column_current, 6) + " " + f(s.column_from, 4)));
  }
  if (s.where == release_point::blowout) {
    put(dir / "FinalJetAxisPosition.txt", "jet-end longitude, latitude, depth (m), radius (m)\n" + f(s.lon, 6) + " " +
                                              f(s.lat, 6) + " " + f(s.release_depth, 3) + " 20.0\n");
    const int count = s.pulses ? static_cast<int>(3600.0 * s.duration_h / s.interval_s + 1e-9) : 1;
    std::string droplets;
    for (int p = 0; p < count; ++p) {
      droplets += "diameter (m), rise speed (m/s)\n";
      for (int k = 0; k < s.particles; ++k) droplets += k % 2 == 0 ? "0.0005 0.02\n" : "0.0004 0.013\n";
    }
    put(dir / "DropletDiametersAndFlotSpeed.txt", droplets);
  }
  write_world(s, dir);
  write_fields(s, dir);
}

// ---------------------------------------------------------------- bounds

bounds bounds::parse(const std::string& markdown) {
  bounds b;
  std::istringstream in(markdown);
  std::string line;
  bool in_section = false;
  while (std::getline(in, line)) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## Bounds";
    if (!in_section || line.rfind("| `", 0) != 0) continue;
    const auto k1 = line.find('`', 3);
    if (k1 == std::string::npos) continue;
    const std::string key = line.substr(3, k1 - 3);
    const auto c1 = line.find('|', k1);
    const auto c2 = c1 == std::string::npos ? c1 : line.find('|', c1 + 1);
    if (c2 == std::string::npos) throw std::runtime_error("bounds: row of `" + key + "` has no bound cell");
    const std::string cell = line.substr(c1 + 1, c2 - c1 - 1);
    char* end = nullptr;
    const double v = std::strtod(cell.c_str(), &end);
    while (end && *end == ' ') ++end;
    if (end == cell.c_str() || (end && *end != '\0') || !std::isfinite(v)) {
      throw std::runtime_error("bounds: the bound of `" + key + "` is not a number: \"" + cell + "\"");
    }
    if (b.values_.count(key)) throw std::runtime_error("bounds: `" + key + "` given twice");
    b.values_[key] = v;
  }
  return b;
}

bounds bounds::load(const fs::path& file) {
  const std::string text = get(file);
  if (text.empty()) throw std::runtime_error("bounds: cannot read " + file.string());
  return parse(text);
}

double bounds::at(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) throw std::runtime_error("bounds: docs/physics.md states no bound `" + key + "`");
  return it->second;
}

const std::vector<std::string>& required_bounds() {
  static const std::vector<std::string> keys = {
      "balance.closure",  "balance.sum",        "balance.printed",   "frame.share",      "frame.position",
      "step.oil2d",       "step.oil3d",         "step.oil3d_pulses", "step.chemical",    "step.chemical_blowout",
      "step.chemical_blowout_pulses", "step.chemical3d_waves", "engines.share", "engines.drift", "drift.position",
      "particles.state_share", "particles.empty", "particles.whole", "continuity.share", "continuity.sinker", "settling.speed", "wellmixed.layer", "evaporation.rate",
      "evaporation.oil", "spreading.area", "step.drift_rk", "fields.tide_variance", "walk.slack_speed",
  };
  static const std::vector<std::string> all = [] {
    std::vector<std::string> k = keys;
    for (const auto& w : world_bounds()) k.push_back(w);
    return k;
  }();
  return all;
}

// ---------------------------------------------------------------- running

run_output run_model(const fs::path& binary, const fs::path& dir) {
  run_output r;
  r.dir = dir;
  const fs::path out = dir / ".stdout", err = dir / ".stderr";
  // Runs are started from several threads at once.  The child of a fork has
  // only the thread that forked, and a lock another thread held at that
  // moment (the allocator's, say) stays held in the child for good, so the
  // child does nothing that allocates or takes a lock: every string and the
  // environment are made ready here, and the child only changes folder, opens
  // its two files and starts the model.
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    if (std::strncmp(*e, "ORVEL_THREADS=", 14) != 0) env_text.emplace_back(*e);
  }
  env_text.emplace_back("ORVEL_THREADS=1");
  std::vector<char*> envp;
  for (auto& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  const std::string program = binary.string();
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("SWEP"), nullptr};
  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (o < 0 || e < 0) _exit(127);
    dup2(o, 1);
    dup2(e, 2);
    execve(program.c_str(), argv, envp.data());
    _exit(127);
  }
  // A run of the sweep takes seconds; one still going after ten minutes is
  // stuck and is ended, so that the sweep reports it rather than waiting
  // for good.
  constexpr auto limit = std::chrono::minutes(10);
  const auto started = std::chrono::steady_clock::now();
  auto pause = std::chrono::microseconds(200);
  bool stuck = false;
  int status = 0;
  for (;;) {
    const pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) break;
    if (ended < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error(std::string("waiting for the model: ") + std::strerror(errno));
    }
    if (!stuck && std::chrono::steady_clock::now() - started > limit) {
      stuck = true;
      kill(pid, SIGKILL);
    }
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::microseconds(20000));
  }
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  r.out = get(out);
  r.err = get(err);
  if (stuck) r.err = "the model had not ended after 10 minutes and was stopped\n" + r.err;
  return r;
}

std::vector<double> droplet_deal(const fs::path& dir) {
  std::vector<double> d;
  std::istringstream in(get(dir / "diameter_distribution.txt"));
  std::string line;
  std::getline(in, line);  // the heading
  while (std::getline(in, line)) {
    const auto comma = line.find(',');
    if (comma == std::string::npos) continue;
    d.push_back(std::strtod(line.c_str() + comma + 1, nullptr));
  }
  return d;
}

double deal_allowance(const std::vector<double>& a, const std::vector<double>& b, std::size_t per_pulse,
                      bool by_volume) {
  if (a.size() != b.size() || a.empty() || per_pulse == 0 || a.size() % per_pulse != 0) return 0.0;
  const std::size_t pulses = a.size() / per_pulse;
  const auto same_class = [](double x, double y) { return std::fabs(x - y) <= 0.015 * std::max(x, y); };
  double allowed = 0.0;
  for (std::size_t p = 0; p < pulses; ++p) {
    std::vector<double> da(a.begin() + static_cast<std::ptrdiff_t>(p * per_pulse),
                           a.begin() + static_cast<std::ptrdiff_t>((p + 1) * per_pulse));
    std::vector<double> db(b.begin() + static_cast<std::ptrdiff_t>(p * per_pulse),
                           b.begin() + static_cast<std::ptrdiff_t>((p + 1) * per_pulse));
    std::sort(da.begin(), da.end());
    std::sort(db.begin(), db.end());
    // Each particle's share of the release, in points.
    auto shares = [&](const std::vector<double>& d) {
      std::vector<double> s(d.size(), 100.0 / static_cast<double>(a.size()));
      if (!by_volume) return s;
      double sum = 0.0;
      for (const double x : d) sum += x * x * x;
      for (std::size_t j = 0; j < d.size(); ++j) {
        s[j] = sum > 0.0 ? 100.0 / static_cast<double>(pulses) * d[j] * d[j] * d[j] / sum : 0.0;
      }
      return s;
    };
    const std::vector<double> sa = shares(da), sb = shares(db);
    // Particles of a class in both deals, in order of size, pair up; the
    // rest were dealt another class.
    double reweighed = 0.0, only_a = 0.0, only_b = 0.0;
    std::size_t i = 0, j = 0;
    while (i < da.size() || j < db.size()) {
      if (i < da.size() && j < db.size() && same_class(da[i], db[j])) {
        reweighed += std::fabs(sa[i] - sb[j]);
        ++i;
        ++j;
      } else if (j >= db.size() || (i < da.size() && da[i] < db[j])) {
        only_a += sa[i++];
      } else {
        only_b += sb[j++];
      }
    }
    if (only_a > 0.0 || only_b > 0.0) allowed += std::max(only_a, only_b) + reweighed;
  }
  return allowed;
}

double heaviest_share(const std::vector<double>& deal, const std::vector<std::pair<int, int>>& listed,
                      std::size_t per_pulse, int pulses) {
  if (per_pulse == 0 || pulses < 1) return 0.0;
  const std::size_t n = per_pulse;
  const bool dealt = deal.size() == n * static_cast<std::size_t>(pulses);
  std::vector<double> pulse_sum(static_cast<std::size_t>(pulses), 0.0);
  if (dealt) {
    for (std::size_t k = 0; k < deal.size(); ++k) pulse_sum[k / n] += deal[k] * deal[k] * deal[k];
  }
  std::map<int, std::size_t> seen;  // particles listed so far of each pulse
  double largest = 0.0;
  for (const auto& [pulse, state] : listed) {
    const std::size_t j = seen[pulse]++;
    if (state != 1 && state != 5) continue;
    const std::size_t k = static_cast<std::size_t>(std::max(pulse - 1, 0)) * n + j;
    double share = 100.0 / (static_cast<double>(n) * pulses);
    if (dealt && j < n && k < deal.size() && pulse_sum[k / n] > 0.0) {
      share = 100.0 / pulses * deal[k] * deal[k] * deal[k] / pulse_sum[k / n];
    }
    largest = std::max(largest, share);
  }
  return largest;
}

// ---------------------------------------------------------------- results

namespace {

struct table {
  std::vector<std::string> labels;
  std::vector<std::vector<double>> rows;
  std::vector<std::string> bad;  // cells that are not finite numbers
  bool present = false;
  int col(const std::string& label) const {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      if (labels[i] == label) return static_cast<int>(i);
    }
    return -1;
  }
  double at(std::size_t r, const std::string& label) const {
    const int c = col(label);
    return c < 0 ? 0.0 : rows.at(r).at(c);
  }
};

std::string trim(std::string s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  const auto e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

table read_table(const fs::path& p) {
  table t;
  const std::string text = get(p);
  if (text.empty()) return t;
  t.present = true;
  std::istringstream in(text);
  std::string line;
  std::getline(in, line);
  {
    std::istringstream h(line);
    std::string c;
    while (std::getline(h, c, ',')) t.labels.push_back(trim(c));
  }
  while (std::getline(in, line)) {
    std::istringstream l(line);
    std::string c;
    std::vector<double> row;
    while (std::getline(l, c, ',')) {
      const std::string v = trim(c);
      char* end = nullptr;
      const double d = std::strtod(v.c_str(), &end);
      if (v.empty() || *end != '\0' || !std::isfinite(d)) t.bad.push_back("\"" + v + "\" in " + line);
      row.push_back(d);
    }
    if (row.size() != t.labels.size()) t.bad.push_back("a row of " + std::to_string(row.size()) + " values: " + line);
    row.resize(t.labels.size(), 0.0);
    t.rows.push_back(row);
  }
  return t;
}

struct particle {
  double hours;
  int spill, sub;
  double lon, lat, depth;
  int state;
};

// The particle file of output hour h.
std::vector<particle> particles_at(const fs::path& dir, int h, bool& present, std::vector<std::string>& bad) {
  char name[48];
  std::snprintf(name, sizeof name, "SWEP_particles_%06d.txt", h * 60);
  const table t = read_table(dir / name);
  present = t.present;
  for (const auto& b : t.bad) bad.push_back(std::string(name) + ": " + b);
  std::vector<particle> out;
  if (t.labels.size() != 7) return out;
  for (const auto& r : t.rows) {
    out.push_back({r[0], static_cast<int>(r[1]), static_cast<int>(r[2]), r[3], r[4], r[5], static_cast<int>(r[6])});
  }
  return out;
}

bool is_share(const std::string& label) {
  return label.size() > 3 && label.compare(label.size() - 3, 3, "(%)") == 0;
}

bool is_mass_share(const std::string& label) {
  return is_share(label) && label.rfind("balance", 0) != 0 && label.rfind("emulsified", 0) != 0;
}

double deg_lon_m(double lat) { return std::cos(lat * static_cast<double>(3.1416f) / 180.0) * 111317.359375; }
constexpr double deg_lat_m = 111317.359375;
constexpr double pi = 3.14159265358979323846;

// The east and north parts of a speed from a direction it comes from.
void toward(double speed, double from, double& east, double& north) {
  east = -speed * std::sin(from * pi / 180.0);
  north = -speed * std::cos(from * pi / 180.0);
}

void current_vector(double speed, double from, double add_e, double add_n, double& speed_out, double& from_out) {
  double e, n;
  toward(speed, from, e, n);
  e += add_e;
  n += add_n;
  speed_out = std::hypot(e, n);
  from_out = std::atan2(-e, -n) * 180.0 / pi;
  if (from_out < 0.0) from_out += 360.0;
}

}  // namespace

// Seconds from its release before which no drop of a 3-D chemical that
// lies on the floor can reach it, from the speeds its start-up gives
// (a pour's drops, breaking waves' droplets); 0 when it gives none; no
// limit for anything else.
double first_landing_s(const scenario& c, const std::string& out) {
  constexpr double never = 1e30;
  if (c.object != 3) return never;
  const bool floor = out.find("its droplets never float") != std::string::npos ||
                     out.find("on the sea floor as droplets") != std::string::npos;
  if (!floor) return never;
  double fastest = 0.0;
  const auto pour = out.find("which sink at ");
  double v = 0.0;
  if (pour != std::string::npos && std::sscanf(out.c_str() + pour, "which sink at %lf m/s", &v) == 1) {
    fastest = std::max(fastest, v);
  }
  const auto waves = out.find("which settle at ");
  double vmin = 0.0, vmax = 0.0;
  if (waves != std::string::npos &&
      std::sscanf(out.c_str() + waves, "which settle at %lf to %lf m/h", &vmin, &vmax) == 2) {
    fastest = std::max(fastest, vmax / 3600.0);
  }
  if (!(fastest > 0.0)) return 0.0;
  // In 3-D the vertical walk of Kz acts whatever the random walk's switch:
  // its velocity is uniform within +-sqrt(6 Kz / dt), so a drop may go down
  // that much faster than it settles (Kz 0.033 m2/s, 60 s steps: 5.7 cm/s
  // against a settling of 3 mm/s).
  const double walk = c.dims == 2 && c.kz > 0.0 && c.step > 0 ? std::sqrt(6.0 * c.kz / c.step) : 0.0;
  return std::max(c.sea_depth - c.release_depth, 0.0) / (fastest + walk);
}

namespace {

struct ran {
  run_output out;
  table props;
  std::vector<std::vector<particle>> parts;  // by output hour
  std::vector<double> deal;                   // the droplet diameter of each particle, if written
  bool ok() const { return out.status == 0; }
};

// The refusals that a drawn case may meet by design; any other refusal of a
// drawn case (every input in its range) is a fault.
bool refused_by_design(const run_output& r) {
  static const char* const by_design[] = {
      "the droplet size classes would have no width",  // a 3-D chemical of some 2e4 cSt or more
      "the 2-D oil engine follows floating oil only",  // an oil denser than a river's water where it is cold
      // The same oil in 3-D, released below the surface without a blowout:
      // the droplet sizes are those of a product lighter than the water.
      "a 3-D run without blowout gives droplet sizes only to a product lighter than the water",
  };
  if (r.status != 2) return false;
  for (const char* k : by_design) {
    if (r.err.find(k) != std::string::npos) return true;
  }
  return false;
}

class checker {
 public:
  checker(const scenario& s, const bounds& b, const sweep_options& o, case_result& res)
      : s_(s), b_(b), o_(o), res_(res) {}

  bool wanted(const std::string& check) const {
    if (o_.only_checks.empty()) return true;
    for (const auto& c : o_.only_checks) {
      if (check.rfind(c, 0) == 0) return true;
    }
    return false;
  }

  void fail(const std::string& check, const std::string& what) {
    // A case whose own run fails fails whatever checks were asked for: a
    // binary that stops every run must not pass a sweep of one family.
    const bool own_run = check.rfind("run.", 0) == 0 || check == "refusal.message";
    if (!own_run && !wanted(check)) return;
    for (const auto& f : res_.findings) {
      if (f.check == check) return;  // the first finding of each check is enough
    }
    res_.findings.push_back({check, what});
  }

  void mark(const std::string& relation) {
    if (std::find(res_.checked.begin(), res_.checked.end(), relation) == res_.checked.end()) {
      res_.checked.push_back(relation);
    }
  }

  ran run(const scenario& c, const std::string& label) {
    ran r;
    const fs::path dir = o_.work / (std::to_string(c.seed) + "_" + std::to_string(c.index) + "_" + label);
    fs::remove_all(dir);
    fs::create_directories(dir);
    write_scenario(c, dir);
    r.out = run_model(o_.binary, dir);
    ++res_.runs;
    if (r.ok()) {
      r.props = read_table(dir / "SWEP_properties_001.txt");
      r.deal = droplet_deal(dir);
      for (int h = 0; h <= c.hours; ++h) {
        bool present = false;
        std::vector<std::string> bad;
        r.parts.push_back(particles_at(dir, h, present, bad));
        for (const auto& x : bad) fail("values.finite", label + ": " + x);
      }
      check_run(c, r, label);
    }
    if (!o_.keep) fs::remove_all(dir);
    return r;
  }

  // Balance and values on one run.
  void check_run(const scenario& c, const ran& r, const std::string& label) {
    const table& t = r.props;
    for (const auto& x : t.bad) fail("values.finite", label + ": " + x);
    // A 2-D oil run with every process off only drifts, and writes none.
    const bool weathers =
        (c.object == 3 && (c.evaporation || c.dispersion || c.dissolution || c.volatilisation || c.degrades)) ||
        (c.object == 2 && (c.evaporation || c.emulsion || c.dispersion));
    if (weathers && !t.present) fail("values.present", label + ": no property file");
    for (int h = 0; h < static_cast<int>(r.parts.size()); ++h) {
      for (const auto& p : r.parts[h]) {
        if (!std::isfinite(p.lon) || !std::isfinite(p.lat) || !std::isfinite(p.depth)) {
          fail("values.finite", label + ": a particle's position at " + std::to_string(h) + " h");
        }
        if (p.depth < -1e-9 || p.depth > c.sea_depth + 1e-3) {
          fail("values.depth", label + ": a particle at depth " + f(p.depth, 4) + " m at " + std::to_string(h) +
                                   " h in water " + f(c.sea_depth, 2) + " m deep");
        }
      }
    }
    if (!t.present || c.object == 1) return;  // a floating object has no mass balance
    mark("balance");
    // The whole release's rows hold every pulse once the last has started.
    // (The start as the spill line writes it, to six decimals of the hour.)
    const double all_out = std::stod(f(c.start_h, 6)) + (c.pulses ? c.duration_h - c.interval_s / 3600.0 : 0.0);
    static const char* const cumulative[] = {"evaporated (%)", "volatilized (%)", "degraded (%)", "outside (%)",
                                             "beached (%)"};
    const double closure = b_.at("balance.closure"), sum_bound = b_.at("balance.sum"),
                 printed = b_.at("balance.printed");
    for (std::size_t i = 0; i < t.rows.size(); ++i) {
      const double time = t.at(i, "time (h)");
      const std::string at = label + " at " + f(time, 3) + " h";
      double sum = 0.0;
      for (std::size_t k = 0; k < t.labels.size(); ++k) {
        const std::string& l = t.labels[k];
        const double v = t.rows[i][k];
        if ((l.find("(kg)") != std::string::npos || is_share(l) || l.rfind("area", 0) == 0) && v < 0.0) {
          fail("values.negative", at + ": " + l + " " + f(v, 4));
        }
        if (is_mass_share(l)) sum += v;
      }
      const double balance = t.at(i, "balance (%)");
      if (std::fabs(sum - balance) > sum_bound + 1e-9) {
        fail("balance.sum", at + ": the shares add up to " + f(sum, 3) + " %, the balance column reads " +
                                f(balance, 3));
      }
      if (balance > 100.0 + closure + 1e-9) fail("balance.closure", at + ": balance " + f(balance, 3) + " % over 100");
      // Closed unless particles are paused or a chemical is in the air.
      const int h = static_cast<int>(std::lround(time));
      bool exempt = c.object == 3 || std::fabs(time - h) > 1e-6 || h >= static_cast<int>(r.parts.size());
      if (!exempt) {
        for (const auto& p : r.parts[h]) exempt = exempt || p.state == 2 || p.state == 3 || p.state == 4;
      }
      if (!exempt && time >= all_out - 1e-9 && std::fabs(balance - 100.0) > closure + 1e-9) {
        fail("balance.closure", at + ": balance " + f(balance, 3) + " %");
      }
      if (i > 0) {
        for (const char* k : cumulative) {
          if (t.col(k) < 0) continue;
          if (std::string(k) == "beached (%)" && c.object == 3) continue;
          const double before = t.at(i - 1, k), now = t.at(i, k);
          if (now < before - printed) {
            fail("balance.cumulative", at + ": " + k + " falls from " + f(before, 3) + " to " + f(now, 3));
          }
        }
        if (c.object == 2 && t.col("dispersed (%)") >= 0 && t.at(i, "dispersed (%)") < t.at(i - 1, "dispersed (%)") - printed) {
          fail("balance.cumulative", at + ": dispersed (%) falls");
        }
      }
    }
  }

  // Particles and the balance: no state shown by more than a few per cent of
  // the particles while its compartment is empty.
  void particles_balance(const scenario& c, const ran& r) {
    if (!r.props.present || c.object == 1) return;  // a floating object carries no mass
    const double share = b_.at("particles.state_share"), empty = b_.at("particles.empty");
    mark("particles");
    // No slick where nothing floats: a chemical's row with nothing afloat
    // prints no area (a spill's file; the whole of a pulsed release has no
    // area).
    if (c.object == 3 && r.props.col("area (m2)") >= 0 && r.props.col("surface (kg)") >= 0) {
      for (std::size_t i = 0; i < r.props.rows.size(); ++i) {
        if (r.props.at(i, "surface (kg)") == 0.0 && r.props.at(i, "area (m2)") != 0.0) {
          fail("particles.area", "at " + f(r.props.at(i, "time (h)"), 3) + " h an area of " +
                                     f(r.props.at(i, "area (m2)"), 3) + " m2 with 0 kg afloat");
          break;
        }
      }
    }
    for (std::size_t i = 0; i < r.props.rows.size(); ++i) {
      const double time = r.props.at(i, "time (h)");
      const int h = static_cast<int>(std::lround(time));
      if (std::fabs(time - h) > 1e-6 || h >= static_cast<int>(r.parts.size())) continue;
      const auto& ps = r.parts[h];
      if (ps.empty()) continue;
      std::map<int, int> count;
      for (const auto& p : ps) ++count[p.state];
      auto pc = [&](const char* k) { return r.props.col(k) < 0 ? 0.0 : r.props.at(i, k); };
      std::map<int, double> compartment = {{0, pc("beached (%)")}, {-1, pc("floor (%)")}, {-2, pc("outside (%)")}};
      // The same compartments in kilograms, as printed (to 0.0001 kg).
      std::map<int, double> kg = {{0, pc("beached (kg)")}, {-1, pc("floor (kg)")}, {-2, pc("outside (kg)")}};
      // Afloat with the surface, in the water with the water's
      // compartments; an oil's particles in the air (those of a slick that
      // has gone) with its evaporated mass.
      compartment[1] = pc("surface (%)");
      kg[1] = pc("surface (kg)");
      compartment[5] = pc("column (%)") + pc("dispersed (%)") + pc("dissolved (%)") + pc("sedimented (%)");
      kg[5] = pc("column (kg)") + pc("dispersed (kg)") + pc("dissolved (kg)") + pc("sedimented (kg)");
      if (c.object == 2) {
        compartment[4] = pc("evaporated (%)");
        kg[4] = pc("evaporated (kg)");
      }
      // A count resolves no share finer than one particle: with fewer than
      // 1 / share particles a single one showing the state is within it.
      const double allowed = std::max(share * static_cast<double>(ps.size()), 1.0);
      for (const auto& [state, n] : count) {
        const auto it = compartment.find(state);
        if (it == compartment.end()) continue;
        // A particle carries the share it held where it went: the last
        // share of a slick that the coast stopped as the slick was all but
        // gone, or a parcel's share of what little the water still holds,
        // may be under what the shares print, but the kilograms show it.
        // A compartment is empty when its kilograms print as nothing too:
        // then the particles showing its state are booked in none.
        // A 3-D drop on the floor carries its own droplets' mass, and in
        // the step before it is gone what is left of it may be under what
        // the kilograms print (a dense chemical's 7 drops, 6 um and 6e-6 kg
        // each, 4e-5 kg together, lay on the floor while it printed
        // 0.0000 kg).  Such a rest is gone by the next output, the
        // particles off the floor; one still on it then (or at the last
        // output, where no next one tells) is booked in none.
        if (state == -1 && c.dims == 2 && c.object == 3 && i + 1 < r.props.rows.size()) {
          const double next = r.props.at(i + 1, "time (h)");
          const int hn = static_cast<int>(std::lround(next));
          if (std::fabs(next - hn) <= 1e-6 && hn < static_cast<int>(r.parts.size()) &&
              r.parts[hn].size() == ps.size()) {
            int still = 0;
            for (std::size_t k = 0; k < ps.size(); ++k) still += ps[k].state == -1 && r.parts[hn][k].state == -1 ? 1 : 0;
            if (!(still > allowed)) continue;
          }
        }
        if (n > allowed && it->second < empty && !(kg[state] > 0.0)) {
          fail("particles.balance", "at " + f(time, 3) + " h " + std::to_string(n) + " of " +
                                        std::to_string(ps.size()) + " particles in state " + std::to_string(state) +
                                        " while its compartment holds " + f(it->second, 4) + " % (" +
                                        f(kg[state], 4) + " kg)");
        }
      }
    }
  }

  // Drift worked by hand: a particle afloat at two outputs, with no random
  // walk and no coast, moved by the current and the wind drift between them.
  // The case with no random walk, no coast and no spreading (which moves a
  // slick's particles apart): the base run when it is so already.
  void hand_drift_pair(const scenario& c0, const ran& base) {
    // A varying current or wind: its path is checked with the fields.
    if (c0.river || fields_on(c0) || wind_varies(c0)) return;
    scenario c = c0;
    c.walk = false;
    c.kh = 0.0;
    c.coast = false;
    c.wind_shear_east = c.wind_shear_north = 0.0;
    if (c.object != 1) c.spreading = false;
    if (c.text() == c0.text()) {
      hand_drift(c, base);
    } else {
      const ran r = run(c, "drift");
      if (r.ok()) hand_drift(c, r);
    }
  }

  void hand_drift(const scenario& c, const ran& r) {
    double ce, cn, we, wn;
    toward(c.current, c.current_from, ce, cn);
    toward(c.wind, c.wind_from, we, wn);
    const double ve = ce + c.drag * we, vn = cn + c.drag * wn;
    const double bound = b_.at("drift.position");
    mark("drift");
    // The centre of the particles afloat at both outputs (a slick that
    // spreads moves its particles apart about its centre).
    for (std::size_t h = 1; h < r.parts.size(); ++h) {
      const auto& a = r.parts[h - 1];
      const auto& b = r.parts[h];
      double sx = 0.0, sy = 0.0, dt = 0.0;
      int n = 0;
      // The files list particles in the same order; the later file may hold
      // more (pulses started since).
      for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k].spill != b[k].spill || a[k].sub != b[k].sub) break;
        if (a[k].state != 1 || b[k].state != 1 || a[k].depth != 0.0 || b[k].depth != 0.0) continue;
        const double start = c.start_h + (a[k].sub - 1) * c.interval_s / 3600.0;
        if (a[k].hours < start - 1e-9) continue;
        dt = (b[k].hours - a[k].hours) * 3600.0;
        sx += (b[k].lon - a[k].lon) * deg_lon_m(43.0);
        sy += (b[k].lat - a[k].lat) * deg_lat_m;
        ++n;
      }
      if (n == 0) continue;
      const double dx = sx / n - ve * dt, dy = sy / n - vn * dt;
      if (std::hypot(dx, dy) > bound) {
        fail("drift.hand", "the centre of " + std::to_string(n) + " particles afloat from " + std::to_string(h - 1) +
                               " to " + std::to_string(h) + " h lies " + f(std::hypot(dx, dy), 2) +
                               " m from the current plus the wind drift worked by hand (" + f(dx, 2) + " m east, " +
                               f(dy, 2) + " m north)");
        return;
      }
    }
  }

  // With the vertical walk on, a particle in the water column does not stay
  // at the very top of it (depth 0) from one hourly output to the next.
  void column_top(const scenario& c, const ran& r) {
    if (c.dims != 2 || !c.walk || c.kz <= 0.0) return;
    mark("column");
    for (std::size_t h = 1; h < r.parts.size(); ++h) {
      const auto& a = r.parts[h - 1];
      const auto& b = r.parts[h];
      for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) {
        if (a[k].spill != b[k].spill || a[k].sub != b[k].sub) break;
        if (a[k].state == 5 && b[k].state == 5 && a[k].depth == 0.0 && b[k].depth == 0.0) {
          fail("column.top", "particle " + std::to_string(k + 1) + " stays at depth 0 in the water column from " +
                                 std::to_string(h - 1) + " to " + std::to_string(h) + " h with Kz " + f(c.kz, 5));
          return;
        }
      }
    }
  }

  // No particle afloat or in the water column more than half a cell inside
  // the land (the nodes from the coast's longitude east are land), nor, past
  // a strip of land, in the water beyond it: it crossed the land.
  void coast_land(const scenario& c, const ran& r) {
    if (!c.coast) return;
    mark("coast");
    // A release on land is beached from its start.
    if (c.on_land) {
      for (std::size_t h = 0; h < r.parts.size(); ++h) {
        for (std::size_t k = 0; k < r.parts[h].size(); ++k) {
          if (r.parts[h][k].state != 0) {
            fail("coast.release", "released two cells inside land of depth " + f(c.land, 2) + " m, particle " +
                                      std::to_string(k + 1) + " at " + std::to_string(h) + " h is in state " +
                                      std::to_string(r.parts[h][k].state));
            return;
          }
        }
      }
    }
    // Dissolved chemical and droplets that cannot float stay in the water:
    // the coast stops them, never beaches them.  In 2-D a particle in the
    // column (a parcel) or on the floor at one hour is not ashore at the
    // next; in 3-D, where a droplet in the column may come up and beach
    // within the hour, no particle of a liquid denser than the water (no
    // liquefied gas) is ever ashore.
    if (c.object == 3 && !c.on_land) {
      const double rho = c.what.density * (1.0 - 8e-4 * (c.water_t - c.what.density_t));
      const bool sinks = rho > c.water_density() * (1.0 + 1e-4) && c.what.vapour <= 101.3;
      for (std::size_t h = 1; h < r.parts.size(); ++h) {
        for (std::size_t k = 0; k < r.parts[h].size() && k < r.parts[h - 1].size(); ++k) {
          const int before = r.parts[h - 1][k].state;
          const bool water = c.dims == 1 ? (before == 5 || before == -1) : sinks;
          if (r.parts[h][k].state == 0 && water) {
            fail("coast.water", "particle " + std::to_string(k + 1) + " of a chemical in the water (" +
                                    (c.dims == 1 ? "state " + std::to_string(before) + " at " +
                                                       std::to_string(h - 1) + " h"
                                                 : "a liquid of " + f(rho, 1) + " kg/m3") +
                                    ") is ashore at " + std::to_string(h) + " h");
            return;
          }
        }
      }
    }
    for (std::size_t h = 0; h < r.parts.size(); ++h) {
      for (std::size_t k = 0; k < r.parts[h].size(); ++k) {
        const particle& p = r.parts[h][k];
        // A coast along the meridian lies on the cells' edges: more than half
        // a cell east of it is inside the land, or past a strip of it.  A
        // tilted coast is drawn by whole cells (a cell is land where its
        // south-west node is): inside is more than half a cell from the
        // water along either axis.
        const bool inside =
            c.coast_tilt == 0.0 && c.coast_bend == 0.0 && c.island_r == 0.0
                ? p.lon > c.coast_lon + 0.5 * c.dx
                : land_cell(c, p.lon, p.lat) && land_cell(c, p.lon - 0.5 * c.dx, p.lat) &&
                      land_cell(c, p.lon + 0.5 * c.dx, p.lat) && land_cell(c, p.lon, p.lat - 0.5 * c.dy) &&
                      land_cell(c, p.lon, p.lat + 0.5 * c.dy);
        if ((p.state == 1 || p.state == 5) && inside) {
          fail("coast.land", "particle " + std::to_string(k + 1) + " at " + std::to_string(h) + " h in state " +
                                 std::to_string(p.state) + " lies " +
                                 f((p.lon - c.coast_at(p.lat)) * deg_lon_m(43.0), 1) + " m east of the coast" +
                                 (c.strip ? ", inside or past the strip of land" : ", inside the land"));
          return;
        }
      }
    }
  }

  // What the start-up says the release will do, against what it does.
  void startup_words(const scenario& c, const ran& r) {
    if (c.object != 3) return;
    const std::string& out = r.out.out;
    const auto at = out.find("Spill 1: behaviour class ");
    if (at == std::string::npos) {
      fail("startup.words", "no behaviour class line");
      return;
    }
    const std::string line = out.substr(at, out.find('\n', at) - at);
    mark("startup");
    const bool air = line.find("it goes into the air") != std::string::npos;
    const bool floor = line.find("on the sea floor as droplets") != std::string::npos ||
                       line.find("its droplets never float") != std::string::npos;
    const bool floats = !air && !floor && line.find("floats") != std::string::npos;
    // The published behaviour: a liquid denser than the water (at the
    // water's temperature, thermal coefficient 8e-4 per kelvin) does not
    // float, and one lighter than it that is no gas does not lie on the floor.
    const double rho = c.what.density * (1.0 - 8e-4 * (c.water_t - c.what.density_t));
    const bool dense = rho > c.water_density() * (1.0 + 1e-4);
    const bool light = rho < c.water_density() * (1.0 - 1e-4);
    // A liquefied gas (its vapour pressure above the air's) boils off as a
    // slick or comes up as bubbles, lighter or denser than the water as a
    // liquid.
    if (dense && floats && c.what.vapour <= 101.3) fail("startup.words", "a liquid of " + f(rho, 1) + " kg/m3 in water of " +
                                                   f(c.water_density(), 0) + " kg/m3, yet the start-up says \"" +
                                                   line.substr(0, 120) + "...\"");
    if (light && floor && c.what.vapour <= 101.3) {
      fail("startup.words", "a liquid of " + f(rho, 1) + " kg/m3 in water of " + f(c.water_density(), 0) +
                                " kg/m3, yet the start-up puts it on the sea floor");
    }
    if (c.start_h != 0.0 || c.where != release_point::surface || c.on_land || r.parts.empty() || r.parts[0].empty()) {
      return;
    }
    std::map<int, int> first;
    for (const auto& p : r.parts[0]) ++first[p.state];
    int ever_afloat = 0;
    for (const auto& ps : r.parts) {
      for (const auto& p : ps) ever_afloat += p.state == 1;
    }
    if ((air || floor) && ever_afloat > 0) {
      fail("startup.words", "it says \"" + line.substr(0, 160) + "...\" yet " + std::to_string(ever_afloat) +
                                " particle rows are afloat");
    }
    if (floats && first[1] == 0) {
      fail("startup.words", "it says the chemical floats, yet no particle is afloat at its release");
    }
    if (floor && c.dims == 1 && first[-1] + first[5] == 0) {
      fail("startup.words", "it says the chemical starts on the sea floor, yet no particle is there at its release");
    }
  }

  // The settling speeds the start-up gives for a dense chemical's droplets,
  // against the terminal speed of a sphere by the drag law, found here by
  // bisection apart from the model (Stokes' law below a Reynolds number of
  // about 0.1, less than it above).
  void settling_words(const scenario& c, const ran& r) {
    if (c.object != 3 || c.dims != 2) return;
    const std::string& out = r.out.out;
    const auto a = out.find("classes from ");
    const auto b = out.find("which settle at ");
    if (a == std::string::npos || b == std::string::npos) return;
    double dmin = 0, dmax = 0, vmin = 0, vmax = 0;
    if (std::sscanf(out.c_str() + a, "classes from %lf to %lf micrometres", &dmin, &dmax) != 2) return;
    if (std::sscanf(out.c_str() + b, "which settle at %lf to %lf m/h", &vmin, &vmax) != 2) return;
    // The density brought to the water's temperature by the thermal
    // coefficient of liquids, 8e-4 per kelvin.
    const double nu = 1.15e-6;
    const double rho = c.what.density * (1.0 - 8e-4 * (c.water_t - c.what.density_t));
    if (!(rho > c.water_density())) return;
    const double bound = b_.at("settling.speed");
    mark("settling");
    for (const auto& [d, v] : {std::pair{dmin * 1e-6, vmin}, std::pair{dmax * 1e-6, vmax}}) {
      const double w = testing::drag_law_speed(d, rho, c.water_density());
      const double hand = 3600.0 * w;
      if (std::fabs(v - hand) > bound * hand + 0.01) {
        fail("settling.hand", "the start-up gives " + f(v, 4) + " m/h for droplets of " + f(d * 1e6, 2) +
                                  " micrometres, the drag law " + f(hand, 4) + " m/h (Re " + f(w * d / nu, 3) + ")");
      }
    }
  }

  // Whether breaking waves take a run's floating particles down whole: a
  // 3-D chemical with entrainment on, in waves given or the wind's sea.
  static bool whole_particles(const scenario& c) {
    return c.object == 3 && c.dims == 2 && c.dispersion && (c.waves > 0.0 || c.wind > 0.0);
  }

  // The heaviest particle afloat or in the water of run `r` at output hour h.
  static double heaviest_share(const scenario& c, const ran& r, int h) {
    if (h < 0 || h >= static_cast<int>(r.parts.size())) return 0.0;
    std::vector<std::pair<int, int>> listed;
    for (const auto& p : r.parts[static_cast<std::size_t>(h)]) listed.emplace_back(p.sub, p.state);
    const int pulses = c.pulses ? static_cast<int>(3600.0 * c.duration_h / c.interval_s + 1e-9) : 1;
    return orvel::sweep::heaviest_share(r.deal, listed, static_cast<std::size_t>(std::max(c.particles, 1)), pulses);
  }

  // The resolution of a run at the row of time t (points): the share by
  // which its compartments may stand from the law because breaking waves
  // take whole particles, `particles.whole` of its heaviest particle afloat
  // or in the water (0 for a run in which no whole particle goes down).
  double resolution(const scenario& c, const ran& r, double t) const {
    if (!whole_particles(c)) return 0.0;
    const int h = static_cast<int>(std::lround(t));
    if (std::fabs(t - h) > 0.004) return 0.0;
    return b_.at("particles.whole") * heaviest_share(c, r, h);
  }

  // Shares of two runs at the same hourly rows.
  double largest_share_gap(const ran& a, const ran& b, std::string& where, bool mass_only = false,
                           double before_h = 1e30) {
    double bound = 0.0;
    return worst_share_gap(a, b, where, bound, nullptr, mass_only, before_h);
  }

  // The largest difference of two runs' shares at the same hourly rows
  // beyond what each row allows: a share differs by no more than `bound`,
  // or where whole particles move, by no more than the runs' resolution at
  // that row (`resolution_at(t)`, points; null for none).  Returns the
  // difference of the worst row and sets `bound` to what that row allows;
  // `granular`, when given, tells whether some share held only within the
  // resolution.
  double worst_share_gap(const ran& a, const ran& b, std::string& where, double& bound,
                         const std::function<double(double)>& resolution_at, bool mass_only = false,
                         double before_h = 1e30, bool* granular = nullptr) {
    const double stated = bound;
    double largest = 0.0, worst = -1e30;
    for (std::size_t i = 0; i < a.props.rows.size(); ++i) {
      const double t = a.props.at(i, "time (h)");
      if (!(t < before_h)) continue;
      const double allowed = std::max(stated, resolution_at ? resolution_at(t) : 0.0);
      for (std::size_t j = 0; j < b.props.rows.size(); ++j) {
        if (std::fabs(b.props.at(j, "time (h)") - t) > 0.004) continue;
        for (const auto& l : a.props.labels) {
          if (!(mass_only ? is_mass_share(l) : is_share(l)) || b.props.col(l) < 0) continue;
          const double d = std::fabs(a.props.at(i, l) - b.props.at(j, l));
          if (granular && d > stated + 1e-9) *granular = true;
          if (d - allowed > worst) {
            worst = d - allowed;
            largest = d;
            bound = allowed;
            where = l + " at " + f(t, 3) + " h: " + f(a.props.at(i, l), 3) + " against " + f(b.props.at(j, l), 3);
            if (allowed > stated) where += " (the runs' resolution " + f(allowed, 3) + " points)";
          }
        }
      }
    }
    return largest;
  }

  void frame(const scenario& c0, const ran& base) {
    if (c0.coast || c0.river || c0.where == release_point::floor || !fields_galilean(c0)) return;
    scenario still = c0;
    still.walk = false;
    still.kh = 0.0;
    still.wind_shear_east = still.wind_shear_north = 0.0;
    // A wind front, as the shear, gives a particle carried elsewhere another
    // wind; a wind that changes in time gives every place the same.
    still.vw_front = 0;
    // A 2-D oil slick's Fay spreading walks its particles along their motion,
    // as the random walk does: a current turns its axes.
    const bool fay = c0.object == 2 && c0.dims == 1 && c0.spreading;
    still.spreading = still.spreading && !fay;
    const ran a = still.text() != c0.text() ? run(still, "frame_still") : base;
    if (!a.ok()) return;
    for (const auto& ps : a.parts) {
      for (const auto& p : ps) {
        if (p.state == -1 || p.state == 0 || p.state == -2) return;  // the floor sees the current
      }
    }
    // A dense chemical's drops lie still on the floor once they reach it
    // while the water, and the current added, pass them; a drop that lands
    // and dissolves between two hourly outputs leaves its parcel behind the
    // water by the current times its time there (and dissolves the faster
    // the faster the current past it).  The relation holds at the outputs
    // before the first drop could reach the floor: the water below the
    // release over the fastest speed the start-up gives (drops slow as they
    // shrink).  Without a stated speed it is not checked.
    const double landing = first_landing_s(c0, a.out.out);
    scenario moving = still;
    current_vector(still.current, still.current_from, c0.frame_east, c0.frame_north, moving.current,
                   moving.current_from);
    current_vector(still.column_current, still.column_from, c0.frame_east, c0.frame_north, moving.column_current,
                   moving.column_from);
    const ran b = run(moving, "frame_moving");
    mark("frame");
    if (!b.ok()) {
      fail("frame.run", "the run with a current added ends with status " + std::to_string(b.out.status) + ": " +
                            b.out.err.substr(0, 300));
      return;
    }
    // Nor where the current added puts something on the floor (a drop it
    // passes there dissolves the faster, or later).
    for (const auto& ps : b.parts) {
      for (const auto& p : ps) {
        if (p.state == -1 || p.state == 0 || p.state == -2) return;
      }
    }
    const double pos = b_.at("frame.position");
    for (std::size_t h = 0; h < a.parts.size() && h < b.parts.size(); ++h) {
      if (a.parts[h].size() != b.parts[h].size()) {
        fail("frame.particles", "at " + std::to_string(h) + " h " + std::to_string(a.parts[h].size()) + " against " +
                                    std::to_string(b.parts[h].size()) + " particles");
        return;
      }
      for (std::size_t k = 0; k < a.parts[h].size(); ++k) {
        const particle& p = a.parts[h][k];
        const particle& q = b.parts[h][k];
        const double start = c0.start_h + (p.sub - 1) * c0.interval_s / 3600.0;
        const double t = std::max(0.0, p.hours - start) * 3600.0;
        if (t >= landing) continue;
        const double dx = (q.lon - p.lon) * deg_lon_m(43.0) - c0.frame_east * t;
        const double dy = (q.lat - p.lat) * deg_lat_m - c0.frame_north * t;
        // A particle in the air is not carried by the water.
        const bool in_air = p.state == 4 && q.state == 4;
        if ((!in_air && std::hypot(dx, dy) > pos) || std::fabs(q.depth - p.depth) > 1e-6 || q.state != p.state) {
          fail("frame.particles", "particle " + std::to_string(k + 1) + " at " + std::to_string(h) + " h: " +
                                      f(std::hypot(dx, dy), 2) + " m off the still run moved by the current; depth " +
                                      f(p.depth, 3) + " against " + f(q.depth, 3) + ", state " +
                                      std::to_string(p.state) + " against " + std::to_string(q.state));
          return;
        }
      }
    }
    // The balance too, at the rows before the first drop could land.
    std::string where;
    const double gap = largest_share_gap(a, b, where, false, c0.start_h + landing / 3600.0);
    if (gap > b_.at("frame.share") + 1e-9) fail("frame.balance", "the current changes the balance: " + where);
  }

  double step_bound(const scenario& c) const {
    if (c.object == 2) {
      if (c.dims == 1) return b_.at("step.oil2d");
      return c.pulses && c.where != release_point::surface ? b_.at("step.oil3d_pulses") : b_.at("step.oil3d");
    }
    // A wave height of 0 stands for the wind's fully developed sea: with any
    // wind the waves break as with a height given.
    const bool waves = c.dims == 2 && (c.waves > 0.0 || c.wind > 0.0) && c.dispersion;
    if (c.where == release_point::blowout) {
      // What comes up from a blowout floats as a slick that breaking waves
      // take down in whole particles as any 3-D slick's.
      const double own = c.pulses ? b_.at("step.chemical_blowout_pulses") : b_.at("step.chemical_blowout");
      return waves ? std::max(own, b_.at("step.chemical3d_waves")) : own;
    }
    if (waves) return b_.at("step.chemical3d_waves");
    return b_.at("step.chemical");
  }

  void step_and_start(const scenario& c0) {
    if (c0.object == 1 || c0.coast || c0.river || c0.step == 10) return;
    scenario coarse = c0;
    coarse.walk = false;
    coarse.kh = 0.0;
    if (coarse.dims == 2) coarse.kz = 0.0;
    // Whole particles go down in 3-D breaking waves: the bound is stated for
    // 20 particles.
    if (coarse.object == 3 && coarse.dims == 2) coarse.particles = std::max(coarse.particles, 20);
    scenario fine = coarse;
    fine.step = 10;
    const ran a = run(coarse, "step_coarse");
    const ran b = run(fine, "step_fine");
    mark("step");
    if (!a.ok() || !b.ok()) {
      if (a.ok() != b.ok()) {
        fail("step.run", "one step runs and the other does not: status " + std::to_string(a.out.status) + " and " +
                             std::to_string(b.out.status) + " " + a.out.err.substr(0, 200) + b.out.err.substr(0, 200));
      }
      return;
    }
    // Whole particles that the waves take down: each run within half its
    // heaviest particle of the law, whatever the step.  A difference over
    // the bound but within that resolution is the resolution only if it
    // goes with the particles: the pair is run again with five times as
    // many and must then hold within the bound.
    const double stated = step_bound(coarse);
    std::string where;
    double bound = stated;
    bool granular = false;
    const double gap = worst_share_gap(
        a, b, where, bound, [&](double t) { return resolution(coarse, a, t) + resolution(fine, b, t); }, false, 1e30,
        &granular);
    if (gap <= bound + 1e-9 && granular) {
      scenario coarse5 = coarse, fine5 = fine;
      coarse5.particles = fine5.particles = 5 * coarse.particles;
      const ran a5 = run(coarse5, "step_coarse_x5");
      const ran b5 = run(fine5, "step_fine_x5");
      if (!a5.ok() || !b5.ok()) {
        fail("step.run", "with " + std::to_string(coarse5.particles) + " particles: status " +
                             std::to_string(a5.out.status) + " and " + std::to_string(b5.out.status) + " " +
                             a5.out.err.substr(0, 200) + b5.out.err.substr(0, 200));
      } else {
        std::string where5;
        double bound5 = stated;
        const double gap5 = worst_share_gap(a5, b5, where5, bound5, nullptr);
        if (gap5 > bound5 + 1e-9) {
          fail("step.shares", std::to_string(c0.step) + " s against 10 s steps, " + std::to_string(coarse5.particles) +
                                  " particles: " + f(gap5, 3) + " points over " + f(bound5, 2) + ", " + where5 +
                                  "; with " + std::to_string(coarse.particles) +
                                  " particles within their resolution: not the particles' resolution");
        }
      }
      return;
    }
    if (gap > bound + 1e-9) {
      fail("step.shares", std::to_string(c0.step) + " s against 10 s steps: " + f(gap, 3) + " points over " +
                              f(bound, 2) + ", " + where);
    }
  }

  void engines(const scenario& c0) {
    if (c0.coast || c0.river || c0.where != release_point::surface) return;
    if (c0.object == 2) return;  // 3-D oil keeps its rectangle and does not spread, by design
    if (c0.object == 3) {
      // A floating chemical: lighter than the water, not a gas.
      if (c0.what.density >= c0.water_density() * 0.98 || c0.what.vapour >= 100.0) return;
    }
    scenario two = c0, three = c0;
    two.walk = three.walk = false;
    two.kh = three.kh = 0.0;
    two.dims = 1;
    three.dims = 2;
    if (c0.object == 3) two.particles = three.particles = std::max(100, c0.particles);
    const ran a = run(two, "engines_2d");
    const ran b = run(three, "engines_3d");
    mark("engines");
    if (!a.ok() || !b.ok()) {
      if (a.ok() != b.ok() && !refused_by_design(a.out) && !refused_by_design(b.out)) {
        fail("engines.run", "one engine runs and the other does not: " + a.out.err.substr(0, 200) +
                                b.out.err.substr(0, 200));
      }
      return;
    }
    if (c0.object == 1) {
      for (std::size_t h = 0; h < a.parts.size() && h < b.parts.size(); ++h) {
        for (std::size_t k = 0; k < a.parts[h].size() && k < b.parts[h].size(); ++k) {
          const double d = std::hypot((a.parts[h][k].lon - b.parts[h][k].lon) * deg_lon_m(43.0),
                                      (a.parts[h][k].lat - b.parts[h][k].lat) * deg_lat_m);
          if (d > b_.at("frame.position")) {
            fail("engines.object", "particle " + std::to_string(k + 1) + " at " + std::to_string(h) + " h lies " +
                                       f(d, 2) + " m apart in 2-D and 3-D");
            return;
          }
        }
      }
      return;
    }
    const double bound = b_.at("engines.share");
    auto water = [](const table& x, std::size_t r) {
      double w = 0.0;
      for (const char* k : {"column (%)", "dispersed (%)", "dissolved (%)", "sedimented (%)", "degraded (%)",
                            "volatilized (%)"}) {
        if (x.col(k) >= 0) w += x.at(r, k);
      }
      return w;
    };
    // The shares of the 2-D run against a 3-D run, row by row: what is
    // found at the first row beyond the bound, or beyond the 3-D run's
    // resolution where whole particles go down (the 2-D engine entrains the
    // law's mass, the 3-D engine's waves whole particles, within half its
    // heaviest of the law); `granular` tells whether some row held only
    // within that resolution.
    auto compare = [&](const scenario& c3, const ran& r3, bool whole, bool& granular) -> std::string {
      granular = false;
      for (std::size_t i = 0; i < a.props.rows.size(); ++i) {
        const double t = a.props.at(i, "time (h)");
        for (std::size_t j = 0; j < r3.props.rows.size(); ++j) {
          if (std::fabs(r3.props.at(j, "time (h)") - t) > 0.004) continue;
          const double ev = std::fabs(a.props.at(i, "evaporated (%)") - r3.props.at(j, "evaporated (%)"));
          const double su = std::fabs(a.props.at(i, "surface (%)") - r3.props.at(j, "surface (%)"));
          const double wa = std::fabs(water(a.props, i) - water(r3.props, j));
          const double d = std::max({ev, su, wa});
          const double res = whole ? resolution(c3, r3, t) : 0.0;
          if (d > std::max(bound, res) + 1e-9) {
            return "at " + f(t, 3) + " h, 2-D against 3-D: evaporated " + f(a.props.at(i, "evaporated (%)"), 2) +
                   " / " + f(r3.props.at(j, "evaporated (%)"), 2) + ", afloat " + f(a.props.at(i, "surface (%)"), 2) +
                   " / " + f(r3.props.at(j, "surface (%)"), 2) + ", into the water " + f(water(a.props, i), 2) +
                   " / " + f(water(r3.props, j), 2) + " (" + std::to_string(c3.particles) + " particles" +
                   (res > 0.0 ? ", the 3-D run's resolution " + f(res, 3) + " points" : "") + ")";
          }
          granular = granular || d > bound + 1e-9;
        }
      }
      return "";
    };
    bool granular = false;
    const std::string found = compare(three, b, true, granular);
    if (!found.empty()) {
      fail("engines.shares", found);
    } else if (granular) {
      // Held only within the resolution: so it must go with the
      // particles, and hold within the bound with five times as many.
      scenario three5 = three;
      three5.particles = 5 * three.particles;
      const ran b5 = run(three5, "engines_3d_x5");
      bool again = false;
      if (!b5.ok()) {
        fail("engines.run", "the 3-D engine with " + std::to_string(three5.particles) + " particles ends with status " +
                                std::to_string(b5.out.status) + ": " + b5.out.err.substr(0, 200));
      } else {
        const std::string found5 = compare(three5, b5, false, again);
        if (!found5.empty()) fail("engines.shares", found5 + ": not the particles' resolution");
      }
    }
    for (std::size_t i = 0; i < a.props.rows.size(); ++i) {
      const double t = a.props.at(i, "time (h)");
      for (std::size_t j = 0; j < b.props.rows.size(); ++j) {
        if (std::fabs(b.props.at(j, "time (h)") - t) > 0.004) continue;
        if (a.props.at(i, "surface (%)") > 1.0 && b.props.at(j, "surface (%)") > 1.0) {
          const double d = std::hypot(
              (a.props.at(i, "centre_of_mass_lon (deg)") - b.props.at(j, "centre_of_mass_lon (deg)")) * deg_lon_m(43.0),
              (a.props.at(i, "centre_of_mass_lat (deg)") - b.props.at(j, "centre_of_mass_lat (deg)")) * deg_lat_m);
          if (d > b_.at("engines.drift")) {
            fail("engines.drift", "at " + f(t, 3) + " h the slick's centre lies " + f(d, 1) + " m apart in 2-D and 3-D");
            return;
          }
        }
      }
    }
  }

  void continuity(const scenario& c0) {
    if (c0.object == 1 || c0.coast || c0.river) return;
    scenario zero = c0;
    zero.wind_shear_east = zero.wind_shear_north = 0.0;
    std::string name;
    // The input at `scale` times its hair (0 gives the 0).
    auto at = [&](double scale) {
      scenario x = zero;
      switch (c0.continuity) {
        case 0: x.wind = 0.02 * scale; name = "wind"; break;
        case 1: x.waves = 0.01 * scale; name = "waves"; break;
        case 2: x.kz = 1e-12 * scale; name = "Kz"; break;
        case 3: x.water_t = 0.01 * scale; name = "water temperature"; break;
        case 4: x.degradation = 1e-4 * scale; name = "degradation rate"; break;
        default: x.sediment = 1e-3 * scale; name = "sediment load"; break;
      }
      // The wind or the waves at 0 and a hair above it in every record.
      if (name == "wind" || name == "waves") steady_winds(x);
      return x;
    };
    zero = at(0.0);
    const scenario hair = at(1.0);
    if (name == "Kz" && c0.dims == 1) return;
    if ((name == "degradation rate" || name == "sediment load") && c0.object != 3) return;
    const ran a = run(zero, "continuity_zero");
    const ran b = run(hair, "continuity_hair");
    mark("continuity");
    if (!a.ok() || !b.ok()) {
      if (a.ok() != b.ok()) fail("continuity.run", name + " at 0 and a hair above it: one runs, one does not");
      return;
    }
    std::string where;
    const double gap = largest_share_gap(a, b, where, true);
    // Whole particles that the droplet deal gives another class may move
    // their shares (the deal rounds each class's share to whole particles).
    const double dealt = deal_allowance(a.deal, b.deal, static_cast<std::size_t>(c0.particles), c0.object == 3);
    if (gap > b_.at("continuity.share") + dealt + 1e-9) {
      // Unless the start-up warns that the process does nothing, or says
      // what the 0 stands for.  A wave height of 0 is the fully developed
      // sea of the wind in every engine and every form of the waves (the
      // start-up names the first such line of a series; for wave fields
      // the reference of the input files states it).
      const bool wind_sea = name == "waves" && (a.out.out.find("stands for the fully developed sea of the wind") !=
                                                    std::string::npos ||
                                                (zero.files & 2) != 0);
      const bool warned = a.out.err != b.out.err || a.out.out != b.out.out || wind_sea;
      const std::string deal = dealt > 0.0 ? " (beyond " + f(dealt, 3) + " points of particles dealt another droplet class)" : "";
      if (warned) return;
      // A switch at 0 shows at any hair: the gap stays as the hair shrinks.
      // A gap that a tenth of the hair does not show is the hair's own, not
      // the 0's: a law continuous at 0 but steep there (Lehr's area grows
      // with the wind as U^(4/3), 0.46 points of a slick's share at 0.02
      // m/s, 0.01 at 0.002), or a hair that moves one particle's landing or
      // surfacing across an output time, after which the walk's draws fall
      // to other particles (one drop of 29 still above the floor at 1 h with
      // the water at 0.01 C, none at 0.001 or 0.02 C).
      const ran t = run(at(0.1), "continuity_tenth");
      if (t.ok()) {
        std::string where_tenth;
        const double gap_tenth = largest_share_gap(a, t, where_tenth, true);
        const double dealt_tenth =
            deal_allowance(a.deal, t.deal, static_cast<std::size_t>(c0.particles), c0.object == 3);
        if (gap_tenth <= b_.at("continuity.share") + dealt_tenth + 1e-9) return;
      }
      fail("continuity.shares", name + " 0 against a hair above: " + f(gap, 3) + " points, " + where + deal +
                                    ", and against a tenth of the hair too");
    }
  }

  // A dense chemical's solubility at 999 and 1001 mg/L, either side of the
  // 1000 mg/L between a sinker (class 12) and a sinker-dissolver (class 11):
  // both lie on the floor and dissolve there by the same law at their own
  // solubility, so that the shares do not jump between the classes.
  void sinker_boundary(const scenario& c0) {
    if (c0.object != 3 || c0.coast || c0.river || c0.on_land) return;
    if (!(c0.what.density > 1.05 * c0.water_density()) || c0.what.vapour >= 100.0) return;
    if (c0.what.solubility < 300.0 || c0.what.solubility > 3000.0) return;
    scenario below = c0, above = c0;
    below.what.solubility = 999.0;
    above.what.solubility = 1001.0;
    const ran a = run(below, "sinker_999");
    const ran b = run(above, "sinker_1001");
    mark("continuity");
    if (!a.ok() || !b.ok()) {
      if (a.ok() != b.ok()) fail("continuity.run", "solubility 999 and 1001 mg/L: one runs, one does not");
      return;
    }
    std::string where;
    const double gap = largest_share_gap(a, b, where, true);
    if (gap > b_.at("continuity.sinker") + 1e-9) {
      fail("continuity.sinker", "solubility 999 against 1001 mg/L: " + f(gap, 3) + " points, " + where);
    }
  }

  // Data source: the same uniform fields as field files and as series.
  void data_source(const scenario& c0, const ran& base) {
    const int files = c0.files & (c0.dims == 1 ? 7 : 3);
    if (files == 0) return;
    // A wind that varies across the grid has no series: the same field in
    // the other layout (node lists against grid files).
    const bool sheared = (files & 1) && (c0.wind_shear_east != 0.0 || c0.wind_shear_north != 0.0 || c0.vw_front != 0);
    scenario series = c0;
    if (sheared) {
      series.file_layout = 1 - c0.file_layout;
    } else {
      series.files = 0;
    }
    const ran b = run(series, sheared ? "other_layout" : "series");
    mark("source");
    if (!b.ok()) {
      fail("source.run", "the series run ends with status " + std::to_string(b.out.status) + ": " +
                             b.out.err.substr(0, 300));
      return;
    }
    const std::string form = std::string(sheared ? " a wind varying across the grid" : "") +
                             (wind_varies(c0) && c0.vw != 0 ? " a wind varying in time" : "") +
                             (waves_vary(c0) && (files & 2) ? " waves varying in time" : "") +
                             (files & 1 ? (c0.file_layout ? " wind grid files" : " wind node lists") : "") +
                             (files & 2 ? " wave node lists" : "") + (files & 4 ? " current node lists" : "");
    // A start-up that warns of what the files change is the documented outcome.
    const bool warned = base.out.err.find("warning") != std::string::npos &&
                        base.out.err != b.out.err;
    const double pos = b_.at("frame.position");
    for (std::size_t h = 0; h < base.parts.size() && h < b.parts.size(); ++h) {
      if (base.parts[h].size() != b.parts[h].size()) {
        fail("source.particles", "at " + std::to_string(h) + " h " + std::to_string(base.parts[h].size()) +
                                     " particles from files against " + std::to_string(b.parts[h].size()));
        return;
      }
      for (std::size_t k = 0; k < b.parts[h].size(); ++k) {
        const particle& p = base.parts[h][k];
        const particle& q = b.parts[h][k];
        const double d = std::hypot((q.lon - p.lon) * deg_lon_m(43.0), (q.lat - p.lat) * deg_lat_m);
        if ((d > pos || q.state != p.state) && !warned) {
          fail("source.particles", "particle " + std::to_string(k + 1) + " at " + std::to_string(h) + " h lies " +
                                       f(d, 2) + " m from its place with the other form (state " + std::to_string(p.state) +
                                       " against " + std::to_string(q.state) + "), from" + form);
          return;
        }
      }
    }
    std::string where;
    const double gap = largest_share_gap(base, b, where);
    if (gap > b_.at("frame.share") + 1e-9 && !warned) {
      fail("source.balance", "from" + form + " against the other form: " + f(gap, 3) + " points, " + where);
    }
  }

  // Well mixed: parcels of a dissolved chemical released in the middle of
  // the column, after several mixing times H^2 / Kz, lie evenly through it
  // where the diffusivity is one through the column (30 m or less); in a
  // deeper column their concentration runs on across the diffusivity's
  // step at 30 m.
  void well_mixed(const scenario& c0) {
    if (c0.dims != 2 || c0.river) return;
    scenario w = c0;
    w.object = 3;
    w.what = chemicals()[16];  // methanol: its droplets dissolve within seconds
    w.where = release_point::column;
    w.sea_depth = std::clamp(c0.sea_depth, 5.0, 60.0);
    // From mid-depth, or poured at the surface into breaking waves (its
    // parcels then start at the top of the column).
    const bool from_top = c0.index % 2 == 1;
    w.where = from_top ? release_point::surface : release_point::column;
    w.release_depth = from_top ? 0.0 : 0.5 * w.sea_depth;
    steady_winds(w);
    if (from_top) w.waves = std::max(w.waves, 1.5);
    w.pulses = false;
    w.start_h = 0.0;
    w.coast = false;
    // The vertical walk goes with the random walk switched on.
    w.walk = true;
    w.kh = 0.01;
    // The parcels are those of dissolved methanol: with dissolution off its
    // droplets stay droplets, and those the waves hold in the water rise
    // and keep the steady spread exp(-w z / Kz) below the surface, not an
    // even one (seed 1797136752 case 7696: 617, 522, 451, 394 of 1984 per
    // quarter of 5 m).
    w.dissolution = true;
    w.files = 0;
    w.particles = 200;
    w.hours = 4;
    w.step = std::min(c0.step, 300);
    w.kz = std::min(1.0, std::max(c0.kz, 0.6 * w.sea_depth * w.sea_depth / (3600.0 * w.hours)));
    const ran r = run(w, "well_mixed");
    if (!r.ok() || r.parts.empty()) return;
    mark("wellmixed");
    column_top(w, r);
    // Each rule is a test on one realisation of some hundreds of parcels,
    // set at about 4 standard deviations: a sound walk fails it by chance
    // about once in 3,500 columns, and every run draws from the same
    // generator state, so columns alike repeat one realisation.  A failure
    // is therefore looked at again with ten times the parcels, where the
    // same rules scale with the root of the count: chance does not repeat
    // there, a walk that gathers or loses parcels does (its excess grows
    // with the count).
    const std::string first = well_mixed_verdict(w, r, 200);
    if (first.empty()) return;
    scenario more = w;
    more.particles = 2000;
    const ran r2 = run(more, "well_mixed_more");
    if (!r2.ok() || r2.parts.empty()) {
      fail("wellmixed.layers", first);
      return;
    }
    const std::string second = well_mixed_verdict(more, r2, 2000);
    if (!second.empty()) fail("wellmixed.layers", first + "; with 2000 particles " + second);
  }

  // Why the parcels of a well-mixed run `r` of `w` (`released` particles)
  // are not evenly spread, or "" where they are.
  std::string well_mixed_verdict(const scenario& w, const ran& r, int released) {
    // A slick is a source at the top of the column while it lasts (the
    // waves take it down as droplets that dissolve there; a large one in
    // the cold may feed parcels for hours), whether poured at the surface
    // or come up from mid-depth (methanol's droplets rise as they
    // dissolve, and in a few metres of water some reach the surface): the
    // column is looked at only where nothing floated at half the run.
    {
      const auto& half = r.parts[std::min(r.parts.size() - 1, static_cast<std::size_t>(w.hours / 2))];
      const auto afloat = std::count_if(half.begin(), half.end(), [](const particle& p) { return p.state == 1; });
      if (afloat > 0) return "";
    }
    const auto& last = r.parts.back();
    int layers[4] = {0, 0, 0, 0}, n = 0;
    // Parcels within 2 m above and below the step of the diffusivity at
    // 30 m, where a column is deeper than 32 m.
    int above = 0, below = 0;
    for (const auto& p : last) {
      if (p.state != 5) continue;
      ++layers[std::clamp(static_cast<int>(4.0 * p.depth / w.sea_depth), 0, 3)];
      ++n;
      if (p.depth >= 28.0 && p.depth < 30.0) ++above;
      if (p.depth >= 30.0 && p.depth < 32.0) ++below;
    }
    if (n < released / 2) return "";
    if (w.sea_depth > 32.0) {
      // Below 30 m the walk takes a hundredth of the diffusivity, so the
      // lower column fills over days, not within the run: what the
      // well-mixed condition asks there is that the concentration runs on
      // across the step, as a walk without the drift term that goes with a
      // varying diffusivity does not (it gathers parcels just below the
      // step).  Within 2 m of it the front of the lower column's filling
      // takes at most an eighth off the concentration below: a count
      // large enough to see that is allowed it.
      const double gap = std::fabs(static_cast<double>(below) - static_cast<double>(above));
      const double front = released > 200 ? above / 8.0 : 0.0;
      if (gap > front + 3.0 * std::sqrt(static_cast<double>(above + below)) + 3.0) {
        return "in " + f(w.sea_depth, 1) + " m of water, Kz " + f(w.kz, 4) + " m2/s, after " +
               std::to_string(w.hours) + " h " + std::to_string(above) +
               " parcels lie within 2 m above the diffusivity's step at 30 m and " + std::to_string(below) +
               " within 2 m below it, of " + std::to_string(n);
      }
      return "";
    }
    // The bound is stated for 200 parcels: other counts (a pour at the
    // surface loses some to the air) spread their shares by the root of
    // the count.
    const double bound = b_.at("wellmixed.layer") * std::sqrt(200.0 / n);
    for (int k = 0; k < 4; ++k) {
      const double share = static_cast<double>(layers[k]) / n;
      if (std::fabs(share - 0.25) > bound) {
        return "in " + f(w.sea_depth, 1) + " m of water, Kz " + f(w.kz, 4) + " m2/s, after " +
               std::to_string(w.hours) + " h the quarters of the column hold " + std::to_string(layers[0]) + ", " +
               std::to_string(layers[1]) + ", " + std::to_string(layers[2]) + ", " + std::to_string(layers[3]) +
               " of " + std::to_string(n) + " parcels";
      }
    }
    return "";
  }

  // Mackay-Matsugu evaporation worked by hand: a floating chemical in 2-D
  // with every other process off and no spreading keeps the area it starts
  // with while thicker than its minimum; it loses K A P M / (R T) a second,
  // K = a U^(7/9) L^(-1/9) Sc^(-2/3), L = sqrt(4 A / pi), Sc = 1.5e-5 /
  // (2.3e-5 sqrt(18 / M)), a = 0.0048, U no less than the calm-wind 1 m/s.
  // A 2-D slick alone at sea for an hour, released at once at the surface
  // at 0 h, no coast, no walk, uniform forcing, every process off: the case
  // of a hand law, which switches on what it checks.
  static scenario slick_alone(const scenario& c0) {
    scenario e = c0;
    e.dims = 1;
    e.river = false;
    e.where = release_point::surface;
    e.release_depth = 0.0;
    e.pulses = false;
    e.start_h = 0.0;
    e.coast = false;
    e.walk = false;
    e.kh = 0.0;
    e.files = 0;
    e.hours = 1;
    e.spreading = e.evaporation = e.emulsion = e.dispersion = e.dissolution = e.volatilisation = e.sorption =
        e.degrades = false;
    steady_winds(e);
    return e;
  }

  void evaporation_law(const scenario& c0) {
    if (c0.object != 3) return;
    const substance& w = c0.what;
    if (w.density >= c0.water_density() * 0.98 || w.vapour >= 100.0) return;
    scenario e = slick_alone(c0);
    e.waves = 0.0;
    e.evaporation = true;
    e.what.max_evaporated = 100.0;
    const ran r = run(e, "evaporation");
    if (!r.ok() || r.props.rows.size() < 2) return;
    const double area = r.props.at(0, "area (m2)");
    if (area <= 0.0) return;
    const double u = std::max(e.wind, 1.0);
    const double l = std::sqrt(4.0 * area / pi);
    const double sc = 1.5e-5 / (2.3e-5 * std::sqrt(18.0 / w.molar_mass));
    const double k = 0.0048 * std::pow(u, 7.0 / 9.0) * std::pow(l, -1.0 / 9.0) * std::pow(sc, -2.0 / 3.0);
    const double t_k = e.air_t + 273.15;
    const double flux = k * w.vapour * 1000.0 * (w.molar_mass / 1000.0) / (8.314 * t_k);
    const double lost = flux * area * 3600.0;
    // Only while the slick stays thicker than its minimum (0.5 mm in 2-D).
    const double rho = w.density * (1.0 - 8e-4 * (e.water_t - w.density_t));
    if ((e.mass - lost) / rho / area < 0.0005 * 1.2 || lost < 0.001 * e.mass) return;
    mark("evaporation");
    const double hand = 100.0 * lost / e.mass;
    const double model = r.props.at(1, "evaporated (%)");
    const double bound = b_.at("evaporation.rate");
    if (std::fabs(model - hand) > bound * hand + 0.01) {
      fail("evaporation.hand", "evaporated at 1 h " + f(model, 3) + " %, the Mackay-Matsugu law " + f(hand, 3) +
                                   " % (wind " + f(u, 2) + " m/s, slick of " + f(area, 1) + " m2, air at " +
                                   f(e.air_t, 1) + " C)");
    }
  }

  // An oil's evaporation by the exposure law of Stiver and Mackay (1984):
  // dF/dt = (K A / V0) (1 - F) exp(6.3 - 10.3 (T0 + TG F) / T), K = 0.0015
  // U^0.78 m/s (U no less than 1 m/s), the boiling-point curve T0 + TG F from
  // the API gravity (ADIOS: crude T0 = 532.98 - 3.1295 API, TG = 985.62 -
  // 13.597 API; refined T0 = 654.45 - 4.6588 API, TG = 388.19 - 3.8725 API),
  // T the water's temperature in kelvin, up to the oil's maximum fraction.
  // Integrated here by Runge-Kutta in steps of 0.05 s (a thin slick's
  // fraction can rise by tenths in its first seconds) for a 2-D slick that
  // keeps its release rectangle (spreading off) with no other process.
  void oil_evaporation_law(const scenario& c0) {
    if (c0.object != 2) return;
    scenario e = slick_alone(c0);
    e.waves = 0.0;
    if (!(e.side > 0.0)) e.side = 300.0;
    e.evaporation = true;
    const ran r = run(e, "oil_evaporation");
    if (!r.ok() || r.props.rows.size() < 2) return;
    const substance& w = e.what;
    const double api = 141.5 / (w.density / 999.0) - 131.5;
    const bool crude = w.crude == 0;
    const double t0 = crude ? 532.98 - 3.1295 * api : 654.45 - 4.6588 * api;
    const double tg = crude ? 985.62 - 13.597 * api : 388.19 - 3.8725 * api;
    const double t = e.water_t + 273.15;
    const double k = 0.0015 * std::pow(std::max(e.wind, 1.0), 0.78);
    const double rate = k * e.side * e.side / (e.mass / w.density);
    const double fmax = w.max_evaporated / 100.0;
    auto slope = [&](double x) { return rate * (1.0 - x) * std::exp(6.3 - 10.3 * (t0 + tg * x) / t); };
    double frac = 0.0;
    constexpr double h = 0.05;
    for (int i = 0; i < 72000 && frac < fmax; ++i) {
      const double k1 = h * slope(frac), k2 = h * slope(frac + 0.5 * k1), k3 = h * slope(frac + 0.5 * k2),
                   k4 = h * slope(frac + k3);
      frac += (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    }
    const double hand = 100.0 * std::min(frac, fmax);
    mark("evaporation");
    const double model = r.props.at(1, "evaporated (%)");
    const double bound = b_.at("evaporation.oil");
    if (std::fabs(model - hand) > bound * hand + 0.01) {
      fail("evaporation.oil", "evaporated at 1 h " + f(model, 3) + " %, the Stiver-Mackay law " + f(hand, 3) +
                                  " % (wind " + f(std::max(e.wind, 1.0), 2) + " m/s, slick of " +
                                  f(e.side * e.side, 1) + " m2, water at " + f(e.water_t, 1) + " C, API " +
                                  f(api, 1) + ")");
    }
  }

  // A spreading oil's area by Fay's gravity-viscous law (Fay 1971), r =
  // 1.21 (g Δ V² t^1.5 / sqrt(ν))^(1/6): A = π 1.21² (t^1.5 g Δ V² /
  // sqrt(ν))^(1/3), with Δ the density difference over the water's density
  // and ν = 1e-6 m²/s, for a 2-D oil that keeps its volume (no other
  // process), at 1 h, while the slick stays thicker than its minimum (the
  // area stops at V / 0.1 mm).
  void fay_spreading_law(const scenario& c0) {
    if (c0.object != 2) return;
    scenario e = slick_alone(c0);
    e.spreading = true;
    // Dispersion on in a calm, where nothing disperses, for the property
    // file that a run without weathering does not write.
    e.dispersion = true;
    e.wind = 0.0;
    e.waves = 0.0;
    const ran r = run(e, "fay_spreading");
    if (!r.ok() || r.props.rows.size() < 2) return;
    const substance& w = e.what;
    const double rho = w.density * (1.0 - 8e-4 * (e.water_t - w.density_t));
    const double delta = (e.water_density() - rho) / e.water_density();
    const double v = e.mass / rho;  // the oil's volume at the sea's temperature
    const double t = 3600.0;
    const double fay = pi * 1.21 * 1.21 * std::cbrt(std::pow(t, 1.5) * 9.81 * delta * v * v / std::sqrt(1.0e-6));
    const double hand = std::min(fay, v / 1.0e-4);
    const double start = r.props.at(0, "area (m2)");
    if (!(hand > 2.0 * start)) return;  // the law's area, not the release's
    mark("spreading");
    const double model = r.props.at(1, "area (m2)");
    const double bound = b_.at("spreading.area");
    if (std::fabs(model - hand) > bound * hand) {
      fail("spreading.fay", "area at 1 h " + f(model, 1) + " m2, Fay's gravity-viscous law " + f(hand, 1) +
                                " m2 (" + f(v, 3) + " m3, density difference " + f(delta, 4) + ")");
    }
  }

  void all() {
    const ran base = run(s_, "base");
    if (base.out.status == 2) {
      res_.refused = true;
      res_.refusal = base.out.err.substr(0, 300);
      if (base.out.err.rfind("orvel: error: ", 0) != 0 && base.out.err.find("abort") == std::string::npos) {
        fail("refusal.message", "status 2 without a message naming the file: " + base.out.err.substr(0, 300));
      }
      if (!refused_by_design(base.out)) fail("run.refused", "a case of inputs in range refused: " + base.out.err.substr(0, 300));
      return;
    }
    if (!base.ok()) {
      fail("run.status", "status " + std::to_string(base.out.status) + ": " + base.out.err.substr(0, 400));
      return;
    }
    if (wanted("particles")) particles_balance(s_, base);
    if (wanted("drift")) hand_drift_pair(s_, base);
    if (wanted("startup")) startup_words(s_, base);
    if (wanted("coast")) coast_land(s_, base);
    if (wanted("column")) column_top(s_, base);
    if (wanted("settling")) settling_words(s_, base);
    if (wanted("frame")) frame(s_, base);
    if (wanted("step")) step_and_start(s_);
    if (wanted("engines")) engines(s_);
    if (wanted("continuity")) continuity(s_);
    if (wanted("continuity")) sinker_boundary(s_);
    if (wanted("source")) data_source(s_, base);
    if (wanted("wellmixed")) well_mixed(s_);
    if (wanted("evaporation")) evaporation_law(s_);
    if (wanted("evaporation")) oil_evaporation_law(s_);
    if (wanted("spreading")) fay_spreading_law(s_);
    if (wanted("fields")) check_fields(s_, fields_env());
    check_world(s_, as_world(base), world());
  }

  // The world's checks see a run as its particles and its property rows.
  static world_run as_world(const ran& r) {
    world_run w;
    w.status = r.out.status;
    w.out = r.out.out;
    w.err = r.out.err;
    for (const auto& ps : r.parts) {
      w.parts.emplace_back();
      for (const auto& p : ps) w.parts.back().push_back({p.hours, p.spill, p.sub, p.lon, p.lat, p.depth, p.state});
    }
    for (const auto& row : r.props.rows) {
      w.rows.emplace_back();
      for (std::size_t k = 0; k < r.props.labels.size() && k < row.size(); ++k) w.rows.back()[r.props.labels[k]] = row[k];
    }
    return w;
  }

  world_hooks world() {
    world_hooks h;
    h.run = [this](const scenario& c, const std::string& label) { return as_world(run(c, label)); };
    h.fail = [this](const std::string& check, const std::string& what) { fail(check, what); };
    h.mark = [this](const std::string& relation) { mark(relation); };
    h.wanted = [this](const std::string& check) { return wanted(check); };
    h.b = &b_;
    return h;
  }

  // The runs, findings and bounds as the checks of the varying fields take them.
  field_env fields_env() {
    field_env e;
    e.run = [this](const scenario& c, const std::string& label) {
      const ran r = run(c, label);
      field_run f;
      f.ok = r.ok();
      f.status = r.out.status;
      f.err = r.out.err;
      for (const auto& ps : r.parts) {
        f.parts.emplace_back();
        for (const auto& p : ps) f.parts.back().push_back({p.hours, p.spill, p.sub, p.lon, p.lat, p.depth, p.state});
      }
      f.labels = r.props.labels;
      f.rows = r.props.rows;
      return f;
    };
    e.fail = [this](const std::string& check, const std::string& what) { fail(check, what); };
    e.mark = [this](const std::string& relation) { mark(relation); };
    e.b = &b_;
    return e;
  }

 private:
  const scenario& s_;
  const bounds& b_;
  const sweep_options& o_;
  case_result& res_;
};

}  // namespace

case_result run_case(const scenario& s, const bounds& b, const sweep_options& o) {
  case_result r;
  r.s = s;
  checker(s, b, o, r).all();
  return r;
}

scenario shrink(const scenario& s, const std::string& check, const bounds& b, const sweep_options& o) {
  sweep_options only = o;
  only.keep = false;
  // The check's family only: its relation's runs.
  only.only_checks = {check.substr(0, check.find('.'))};
  if (check.rfind("values", 0) == 0 || check.rfind("balance", 0) == 0 || check.rfind("run", 0) == 0) {
    only.only_checks = {check};
  }
  auto fails = [&](const scenario& c) {
    for (const auto& x : run_case(c, b, only).findings) {
      if (x.check == check) return true;
    }
    return false;
  };
  scenario best = s;
  const std::vector<std::function<bool(scenario&)>> steps = {
      [](scenario& c) { if (c.particles <= 1) return false; c.particles = std::max(1, c.particles / 2); return true; },
      [](scenario& c) { if (c.hours <= 1) return false; c.hours -= 1; return true; },
      [](scenario& c) { if (!c.pulses) return false; c.pulses = false; return true; },
      [](scenario& c) { if (c.start_h == 0.0) return false; c.start_h = 0.0; return true; },
      [](scenario& c) { if (!c.walk) return false; c.walk = false; c.kh = 0.0; return true; },
      [](scenario& c) { if (!c.coast || c.on_land) return false; c.coast = false; c.strip = false; return true; },
      [](scenario& c) { if (c.wind == 0.0) return false; c.wind = 0.0; return true; },
      [](scenario& c) { if (c.waves == 0.0) return false; c.waves = 0.0; return true; },
      [](scenario& c) { if (c.current == 0.0 && c.column_current == 0.0) return false; c.current = c.column_current = 0.0; return true; },
      [](scenario& c) { if (c.kz == 0.0) return false; c.kz = 0.0; return true; },
      [](scenario& c) { if (c.side == 0.0) return false; c.side = 0.0; return true; },
      [](scenario& c) { if (!c.runge_kutta) return false; c.runge_kutta = false; return true; },
      [](scenario& c) { if (!c.degrades && !c.sorption) return false; c.degrades = c.sorption = false; return true; },
      [](scenario& c) { if (!c.volatilisation) return false; c.volatilisation = false; return true; },
      [](scenario& c) { if (!c.emulsion) return false; c.emulsion = false; return true; },
      [](scenario& c) { if (!c.dispersion) return false; c.dispersion = false; return true; },
      [](scenario& c) { if (!c.spreading) return false; c.spreading = false; return true; },
      [](scenario& c) { return fields_simpler(c); },
      [](scenario& c) { return winds_simpler(c); },
  };
  bool progress = true;
  int tries = 0;
  while (progress && tries < 40) {
    progress = false;
    for (const auto& step : steps) {
      scenario c = best;
      if (!step(c) || c.text() == best.text()) continue;
      ++tries;
      if (fails(c)) {
        best = c;
        progress = true;
      }
    }
  }
  return best;
}

}  // namespace orvel::sweep
