// A seeded sweep of generated scenarios: each case is drawn from the inputs
// the model accepts (engine, release point and layout, step and scheme,
// substance, sea, coast), written as a scenario folder, run by the orvel
// binary together with the partner runs each relation needs, and checked
// against the relations and hand laws whose bounds docs/physics.md states.
// The same seed gives the same cases on every machine: the draws come from
// the generator written here, never from the standard distributions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace orvel::sweep {

// splitmix64 to seed, xoshiro256** to draw.
class rng {
 public:
  explicit rng(uint64_t seed);
  // The generator in a given state (the published test vectors start so).
  static rng from_state(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3);
  uint64_t next();
  // Uniform in [0, 1) with 53 bits.
  double unit();
  double uniform(double a, double b) { return a + (b - a) * unit(); }
  // Log-uniform between two positive values.
  double log_uniform(double a, double b);
  // Uniform integer in [0, n).
  int below(int n);
  bool chance(double p) { return unit() < p; }

 private:
  uint64_t s_[4];
};

uint64_t splitmix64(uint64_t& state);

enum class release_point { surface, column, floor, blowout };

// A substance as the spill line takes it (items 12 to 25).
struct substance {
  std::string name;
  std::string source;  // where its values come from, or "drawn"
  int crude = 0;       // oil: 0 crude, 1 refined
  double density = 900.0, density_t = 15.0;
  double cst = 10.0, cst_t = 15.0;
  double solubility = 0.0;  // mg/L
  double vapour = 0.0;      // kPa
  double molar_mass = 100.0;
  double organic = 1.0;
  double max_evaporated = 30.0;  // %
  double max_water = 70.0;       // %
};

// The real oils and chemicals the sweep draws from.
const std::vector<substance>& oils();
const std::vector<substance>& chemicals();

struct scenario {
  uint64_t seed = 0;
  int index = 0;
  int object = 2;  // 1 floating object, 2 oil, 3 chemical
  int dims = 1;    // 1 two-dimensional, 2 three-dimensional
  bool river = false;
  double slope = 0.0;
  release_point where = release_point::surface;
  double release_depth = 0.0;
  double sea_depth = 40.0;
  bool pulses = false;
  double duration_h = 1.0;
  int interval_s = 3600;
  double start_h = 0.0;
  int step = 600;
  bool runge_kutta = false;
  substance what;
  double mass = 20000.0;
  double side = 0.0;  // release rectangle's sides, m
  // Grid spacing (degrees) and the release's offset from the grid's centre.
  double dx = 0.1, dy = 0.1;
  double lon = -9.0, lat = 43.0;
  // Forcing: speeds and the direction each comes from (degrees from north).
  double current = 0.0, current_from = 270.0;
  double column_current = 0.0, column_from = 270.0;
  double wind = 0.0, wind_from = 270.0;
  double waves = 0.0, waves_from = 270.0, period = 6.0;
  double drag = 0.03;
  bool walk = false;
  double kh = 0.0, kz = 0.0;
  double water_t = 15.0, air_t = 20.0;
  double degradation = 0.1, sediment = 10.0;
  // Coast: none, or land from `coast_lon` eastward of depth `land`, found by
  // the bathymetry alone or with a coastline file.
  bool coast = false;
  double coast_lon = -8.7;
  // The coast's tilt: the land begins at coast_lon + coast_tilt (lat - 43)
  // degrees of longitude (0: a coast along the meridian).
  double coast_tilt = 0.0;
  // A curved coast bows by `coast_bend` cells at the grid's middle latitude.
  double coast_at(double lat) const {
    const double m = (lat - 43.0) / (10.0 * dy);
    return coast_lon + coast_tilt * (lat - 43.0) + coast_bend * dx * (1.0 - m * m);
  }
  double land = 0.0;
  bool coastline = false;
  // Released on the land, two cells inside it.
  bool on_land = false;
  // The land a strip of one node's width, open water beyond it.
  bool strip = false;
  int particles = 10;
  // Forcing form of the data-source pair: which of wind (1), waves (2) and
  // currents (4, 2-D only) come as field files, and as node lists in a
  // shuffled order (0) or as grid files (1, wind only).
  int files = 0;
  int file_layout = 0;
  // A wind field from files that varies across the grid (m/s per degree
  // east and north); the data-source pair then gives the same field in the
  // other layout.
  double wind_shear_east = 0.0, wind_shear_north = 0.0;
  // The input that the continuity pair takes to 0 and a hair above it.
  int continuity = 0;
  // A uniform current added for the frame pair (m/s, toward the east and north).
  double frame_east = 0.3, frame_north = 0.2;
  int hours = 3;
  // Processes.
  bool spreading = true, evaporation = true, emulsion = true, dispersion = true;
  bool dissolution = true, volatilisation = true, sorption = true, degrades = true;
  // The world that is not uniform (tests/sweep/sweep_world.cpp).  A river
  // channel whose depth varies: 0 even, 1 a step, 2 a ramp over 8 cells,
  // east-west (axis 0) or north-south (1), deep on the high side unless
  // mirrored, the shallow side `channel_shallow` of the deep.  Its even
  // tracer's run: cells (m), slope, the flow along the gradient or across.
  int channel = 0, channel_axis = 0;
  bool channel_mirror = false, channel_along = false;
  double channel_shallow = 0.2, channel_cell_x = 200.0, channel_cell_y = 200.0, channel_slope = 1e-4;
  // The shore's bow at the grid's middle latitude (cells of longitude; a
  // parabola to none at the grid's north and south rows).
  double coast_bend = 0.0;
  // An island: the nodes within `island_r` cells of the node (island_i,
  // island_j) counted from the grid's centre node.
  double island_r = 0.0, island_i = 0.0, island_j = 0.0;
  // The grid's edge run: none (-1), east 0, west 1, north 2, south 3.
  int edge = -1;
  double edge_speed = 1.0;
  // The beaching pair's grid, its cells this share of the case's (the
  // coast's shape kept in cells), so that a step may cross many of them.
  double beach_scale = 1.0;
  // Current node lists (2-D, no coast) with the wet/dry column (1), wet
  // everywhere; the tidal flat's pair (flat_records > 0) dries the release's
  // four cells in the first `flat_records` hourly records of its run with
  // `flat` 1.
  int wetdry = 0, flat_records = 0, flat = 0;
  // Currents that vary in space and time, and cells far from square
  // (tests/sweep/sweep_fields.hpp).  vf: on; vf_form: 0 a uniform series
  // (2-D), 1 grid files, 2 node lists (layered in 3-D); vf_time: 0 steady, 1
  // turning vf_turn degrees an hour, 2 reversing each record, 3 an M2 tide
  // slack at vf_phase h, 4 a ramp from rest; vf_amp, vf_dir: its speed and
  // the direction it goes toward; vf_space: 0 none, 1 a gradient of vf_g m/s
  // per node, 2 a front of vf_g m/s between nodes vf_front and vf_front + 1,
  // along the east (vf_axis 1) or north (2) axis, toward vf_sdir; vf_shear:
  // the share of the varying part lost from the surface to the floor (3-D);
  // cells: 0 as drawn, 1 east cells 3 times the north, 2 north 3 times east.
  int vf = 0, vf_form = 0, vf_time = 0, vf_space = 0, vf_axis = 1, vf_front = 10, cells = 0;
  double vf_amp = 0.0, vf_dir = 0.0, vf_turn = 0.0, vf_phase = 1.0, vf_g = 0.0, vf_sdir = 0.0, vf_shear = 0.0;
  // Wind and waves that vary (tests/sweep/sweep_winds.hpp), blended in time
  // between hourly records.  vw: 0 the wind as drawn in every record, 1 its
  // speed `vw_to` from the record after `vw_at` on (a ramp within that
  // hour), 2 its direction turning `vw_turn` degrees every record; vw_front:
  // from files, `vw_jump` m/s added to the speed past node `vw_node` along
  // the east (vw_axis 1) or north (2) axis; vh: the wave height `vh_to` from
  // the record after `vh_at` on.
  int vw = 0, vw_at = 0, vw_front = 0, vw_axis = 1, vw_node = 10, vh = 0, vh_at = 0;
  double vw_to = 0.0, vw_turn = 0.0, vw_jump = 0.0, vh_to = 0.0;

  double water_density() const { return river ? 1000.0 : 1025.0; }
  // One line of key=value pairs that replays the case exactly.
  std::string text() const;
  static scenario parse(const std::string& text);
  std::string describe() const;
};

// Case `index` of seed `seed`; without `varying`, the case as drawn before
// the varying currents and the cells' shape were (a case found then).
scenario draw(uint64_t seed, int index, bool varying = true);

// Writes the scenario (key SWEP) into `dir`, which must exist.
void write_scenario(const scenario& s, const std::filesystem::path& dir);

// The bounds of docs/physics.md's "## Bounds" table, by key.
class bounds {
 public:
  static bounds parse(const std::string& markdown);
  static bounds load(const std::filesystem::path& file);
  double at(const std::string& key) const;  // throws naming the key when missing
  bool has(const std::string& key) const { return values_.count(key) != 0; }
  const std::map<std::string, double>& values() const { return values_; }

 private:
  std::map<std::string, double> values_;
};

// The keys the sweep reads.
const std::vector<std::string>& required_bounds();

struct run_output {
  int status = -1;
  std::string out, err;
  std::filesystem::path dir;
};

// Runs `binary` on key SWEP in `dir`.
run_output run_model(const std::filesystem::path& binary, const std::filesystem::path& dir);

struct finding {
  std::string check;  // the relation or law
  std::string what;
};

struct case_result {
  scenario s;
  bool refused = false;  // every run refused at start-up, with a message
  std::string refusal;
  int runs = 0;
  std::vector<finding> findings;
  std::vector<std::string> checked;  // the relations and laws that applied
};

struct sweep_options {
  std::filesystem::path binary;
  std::filesystem::path work;  // folder for the case folders
  bool keep = false;           // keep the case folders
  std::vector<std::string> only_checks;  // empty: every check
};

// Seconds from its release before which no drop of a 3-D chemical that
// lies on the floor can reach the floor, from the speeds its start-up text
// gives; 0 when it gives none, no limit (1e30) for anything else.
double first_landing_s(const scenario& s, const std::string& startup);

// The droplet deal of a run: the diameter of each particle, pulse after
// pulse, as "diameter_distribution.txt" in `dir` lists them (none when the
// run writes no such file).
std::vector<double> droplet_deal(const std::filesystem::path& dir);

// The share of the release (points) that the difference of two runs'
// droplet deals may move between compartments.  The droplet classes go to
// whole particles by the rounded share of each class: where a class holds
// half a particle, a hair's change of the product's density or viscosity
// gives it one particle more or less and moves every later particle by a
// class.  A particle whose diameter differs by more than 1.5 % changed class
// (neighbouring classes differ by 3.4 % or more); it may carry its whole
// share from one compartment to another.  Every particle of an oil carries
// an equal share; a chemical's particles carry their pulse's share by the
// cubes of their diameters (`by_volume`), so that a changed deal also
// reweighs the particles that kept their class.  `per_pulse` is the
// number of particles of each pulse.  0 when no particle changed class.
double deal_allowance(const std::vector<double>& a, const std::vector<double>& b, std::size_t per_pulse,
                      bool by_volume);

// The heaviest particle's share of the release (points) among the particles
// of a particle file (each listed by its pulse, counted from 1, and its
// state, in the file's order: pulse by pulse, each in particle order) that
// are afloat (state 1) or in the water (5), the compartments between which
// breaking waves move whole particles.  Each particle counts with the share
// it was dealt, an upper bound of what it carries later: a 3-D chemical's
// particles their pulse's share by the cubes of their diameters in `deal`
// (the run's "diameter_distribution.txt"); where the run writes no deal (a
// blowout, whose particles carry equal shares) 100 / (per_pulse x pulses).
double heaviest_share(const std::vector<double>& deal, const std::vector<std::pair<int, int>>& listed,
                      std::size_t per_pulse, int pulses);

// Runs the case and every partner run its relations need; checks them.
case_result run_case(const scenario& s, const bounds& b, const sweep_options& o);

// Shrinks a failing case toward the simplest that still fails `check`:
// fewer particles, a shorter horizon, one release, no wind, waves, current
// or diffusion, no coast.  Returns the smallest failing case found.
scenario shrink(const scenario& s, const std::string& check, const bounds& b, const sweep_options& o);

}  // namespace orvel::sweep
