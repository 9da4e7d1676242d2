// Step and start: a forecast does not hang on the model step nor on where a
// release starts between two step times.  For every engine (oil and
// chemical, 2-D and 3-D), every release point (the surface; in 3-D also the
// water column, the sea floor and a subsea blowout) and every release
// layout (one instantaneous spill, three pulses an hour apart), the shares
// of the mass balance at every hourly row with steps of 60, 600 and 3600 s
// lie within the bound of the README's physics table of those with 10 s
// steps; the same for a release that starts at 0.25 h, between two step
// times of every step but the 10 s one.  The reference is the model at
// 10 s steps, not the model at another coarse step: a bias that the coarse
// steps share does not pass.
//
// The scenario: the weathering scenario's grid (open water 100 m deep west
// of a coast at 8.7 W), a release at 9 W, 43 N, no current, a wind of
// 8 m/s and waves of 1 m, no random walk, ten particles, 4 hours.  Oil: 100
// t of a medium crude (875 kg/m3, 25 cSt) weathering by every process (no
// spreading in 3-D, Fay's in 2-D, for 3 h), in 2-D also of a condensate
// (780 kg/m3, 1.5 cSt, up to 70 % evaporates), which spreads fast while it
// loses a third of its volume within the hour; chemical: 20 t of MIBK (801
// kg/m3, 2.1 kPa, 19 g/L) spreading, evaporating, entrained, dissolving and
// volatilising.  Two rows add a uniform current of 0.5 m/s, with Euler's
// and with Runge-Kutta steps, and hold the drift of the particles' centre
// against the current times the time since the release, worked by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/drag_law.hpp"

namespace orvel {
namespace {

using namespace testing;

enum class point { surface, column, floor, blowout };

struct step_case {
  const char* name;
  bool chemical;
  int dims;
  point where;
  bool pulses;
  // The bound (points of the release) on every share at every row.
  double bound;
  // An oil's density (kg/m3), viscosity (cSt) and largest evaporated share
  // (%).
  double density = 875.0;
  double cst = 25.0;
  double max_evaporated = 40.0;
  // Fourth-order Runge-Kutta steps, else Euler's.
  bool runge_kutta = false;
  // A uniform current toward the east (m/s) that alone moves the particles
  // (no wind drift): every particle afloat then lies, at every hourly file,
  // the current times the time since the release east of where it was
  // released.
  double current = 0.0;
  // A chemical's items 13 to 22 of the spill line, when not MIBK's.
  const char* chemical_items = nullptr;
  // An oil in 2-D spreads (Fay), else not.
  bool spreading = true;
  // A chemical entrained by breaking waves, else not.
  bool entrainment = true;
  // The wind (m/s), the waves' height (m) and an oil's mass (kg).
  double wind = 8.0;
  double waves = 1.0;
  double oil_kg = 100000.0;
};

constexpr int hours = 4;
constexpr int particles = 10;

std::string fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.4f", v);
  return b;
}

// The scenario files of case c, its release started at `start` hours, run
// with steps of `step` s.
void write_scenario(const step_case& c, double start, int step) {
  copy_scenario("weathering");
  const int n = hours + 2;
  const double depth = c.where == point::column ? 30.0 : c.where == point::floor ? 100.0 : 0.0;
  const double side = c.where == point::surface || c.where == point::blowout ? 0.0 : 500.0;
  const double oil_side = side > 0.0 ? side : 1000.0;
  std::string processes, spill, mass;
  if (c.chemical) {
    processes = std::string("3\n1 2 0\n1\n0\n") + (c.entrainment ? "1" : "0") + "\n1 1 1 1\n1.0e-6\n";
    mass = "20000.0";
    const std::string items =
        c.chemical_items != nullptr ? c.chemical_items : "801.0 20.0 0.73 20.0 19000.0 20.0 2.1 20.0 100.16 1.0";
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.4f", 20000.0 / std::stod(items));
    spill = " -9.0 43.0 " + fmt(depth) + " " + fmt(side) + " " + fmt(side) + " 0.01 0.0001 " + volume + " 0 " +
            items + " 100.0 0.0 0.0 1025.0 15.0 20.0";
    write_file("WTHR_HNS.calib", read_file(std::filesystem::path(ORVEL_SOURCE_DIR) / "tests" / "scenarios" /
                                           "audit_hns3d" / "AUH3_HNS.calib"));
  } else {
    processes = c.dims == 1 && c.spreading ? "2\n1 1 3\n1\n1\n1\n0 0 0 0\n1.0e-6\n" : "2\n0 1 3\n1\n1\n1\n0 0 0 0\n1.0e-6\n";
    mass = fmt(c.oil_kg);
    char volume[32];
    std::snprintf(volume, sizeof volume, "%.7f", c.oil_kg / c.density);
    spill = " -9.0 43.0 " + fmt(depth) + " " + fmt(oil_side) + " " + fmt(oil_side) + " 0.01 0.0001 " + volume + " 0 " + fmt(c.density) + " 15.0 " +
            fmt(c.cst) + " 15.0 0 25 0 25 0 0 " + fmt(c.max_evaporated) + " 5.0 70.0 1025.0 15.0 20.0";
  }
  const std::string release = c.pulses ? "2\n1\n3.0 3600\n" : "1\n1\n0 0\n";
  std::string cfg = "* step and start\ngrid.dat\n2\n-10.0 42.0 0.1 0.1 0.0 21 21 1 43.0\n* concentrations\nconc.dat\n1\n1\n"
                    "not read\n0\n* processes\n" +
                    processes + "* release\n" + release + "1 " + fmt(start) + " " + mass + spill +
                    "\n10.0 2.5 0.1\n* horizon\n" + std::to_string(hours) +
                    "\n* forcing: uniform series, hourly\n2 0 0 0 0 0\n1\n1 1\n1 " + std::to_string(n) +
                    " 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n2 0\n1\n1 " + std::to_string(n) +
                    "\n0\n0 0 0 0 0 0\n2 0\n1\n1 " + std::to_string(n) +
                    "\n0\n0 0 0 0 0 0\n* drift: current and 3 % of the wind (none with a current), no random walk\n" +
                    (c.current > 0.0 ? "1.0 0.0" : "1.0 0.03") + " 0.0 0.0 0 0.0 0.0 0.0\n./\n";
  write_file("WTHR.cfg", cfg);
  write_file("WTHR.run", "* step and start\n1\n" + std::to_string(c.dims) + "\n" +
                             (c.where == point::blowout ? "1" : "0") + "\n1\n* inputs\n1\n2\n1\n0\n* particles\n" +
                             std::to_string(particles) + " 0\n" + std::to_string(step) +
                             ".\n* no time interpolation; Euler or Runge-Kutta\n0 0 0\n" + (c.runge_kutta ? "2" : "1") +
                             "\n* outputs\n" +
                             "0. 86400. 86400. 3600\n0 0 1\n");
  const std::string current = fmt(c.current) + " 270.0";
  write_file("lstcurr.pre", lines(n, current));
  write_file("lstcurr3D.pre", "surface, column\n(m/s, degrees)\n" + lines(n, current + " " + current));
  write_file("lstwinds.pre", lines(n, fmt(c.wind) + " 270.0"));
  write_file("lstwaves.pre", lines(n, fmt(c.waves) + " 270.0 6.0"));
  if (c.where == point::blowout) {
    write_file("FinalJetAxisPosition.txt", "jet-end longitude, latitude, depth (m), radius (m)\n-9.0 43.0 60.0 20.0\n");
    // The droplet list of each pulse in turn.
    std::string droplets;
    for (int pulse = 1; pulse <= (c.pulses ? 3 : 1); ++pulse) {
      droplets += "diameter (m), rise speed (m/s)\n";
      for (int p = 1; p <= particles; ++p) droplets += p % 2 == 0 ? "0.0005 0.02\n" : "0.0004 0.013\n";
    }
    write_file("DropletDiametersAndFlotSpeed.txt", droplets);
  }
}

// With a current, the centre of the particles (all afloat) lies at every
// hourly row the current times the time since the release (started at
// `start` hours) east of where it was placed (the release's first row),
// within 0.5 m: the drift worked by hand.
void expect_current_drift(const step_case& c, double start, int step, const std::vector<property_row>& rows) {
  ASSERT_GE(rows.size(), 2u) << c.name;
  const double per_lon = metres_per_degree_lon(43.0);
  const property_row& placed = rows.front();
  ASSERT_NEAR(placed.at("time"), start, 1e-6) << c.name;
  for (const auto& r : rows) {
    const double t = r.at("time");
    if (t < start) continue;
    const double east = c.current * (t - start) * 3600.0;
    const double dx = (r.at("centre_of_mass_lon") - placed.at("centre_of_mass_lon")) * per_lon - east;
    const double dy = (r.at("centre_of_mass_lat") - placed.at("centre_of_mass_lat")) * metres_per_degree;
    EXPECT_LT(std::hypot(dx, dy), 0.5) << c.name << ", start " << start << " h, " << step << " s, at " << t
                                       << " h: " << east << " m east expected, " << dx << " m off";
    EXPECT_NEAR(r.at("surface (%)") + r.at("evaporated (%)") + r.at("dispersed (%)"), 100.0, 0.015)
        << c.name << ": a particle not afloat at " << t << " h";
  }
}

// The property rows of case c (its scenario changed by `edit`, if given).
std::vector<property_row> run_case(const step_case& c, double start, int step,
                                   const std::function<void()>& edit = {}) {
  temp_dir dir;
  write_scenario(c, start, step);
  if (edit) edit();
  const auto r = run_orvel(std::filesystem::current_path(), "WTHR");
  EXPECT_EQ(r.status, 0) << c.name << ", " << step << " s: " << r.err;
  if (r.status != 0) return {};
  const auto rows = read_property_rows("WTHR_properties_001.txt");
  if (c.current > 0.0 && !c.pulses) expect_current_drift(c, start, step, rows);
  // Each pulse from its own start, an hour after the one before.
  for (int pulse = 1; c.current > 0.0 && c.pulses && pulse <= 3; ++pulse) {
    char name[48];
    std::snprintf(name, sizeof name, "WTHR_properties_subspill_%03d.txt", pulse);
    expect_current_drift(c, start + (pulse - 1), step, read_property_rows(name));
  }
  return rows;
}

// The shares (%) of the mass balance compared.
std::vector<std::string> shares(const property_row& r) {
  std::vector<std::string> out;
  for (const auto& [k, v] : r) {
    if (k.size() > 4 && k.compare(k.size() - 3, 3, "(%)") == 0) out.push_back(k);
  }
  return out;
}

// The largest difference of any share at any row of `coarse` from the row
// of `fine` at the same time, and where; `compared` counts the rows.
double largest_difference(const std::vector<property_row>& coarse, const std::vector<property_row>& fine,
                          std::string& where, int& compared) {
  double largest = 0.0;
  compared = 0;
  for (const auto& r : coarse) {
    const property_row* f = nullptr;
    for (const auto& g : fine) {
      if (std::fabs(g.at("time") - r.at("time")) < 0.004) f = &g;
    }
    if (f == nullptr) continue;
    ++compared;
    for (const auto& k : shares(r)) {
      const double d = std::fabs(r.at(k) - f->at(k));
      if (d > largest) {
        largest = d;
        where = k + " at " + fmt(r.at("time")) + " h: " + fmt(r.at(k)) + " against " + fmt(f->at(k));
      }
    }
  }
  return largest;
}

// Runs of case c started at `start` h with each of `steps` (its scenario
// changed by `edit`) agree with `fine`, its run of 10 s steps, within
// `bound` points at every hourly row.
void expect_steps_agree(const step_case& c, double start, std::initializer_list<int> steps,
                        const std::vector<property_row>& fine, const std::function<void()>& edit, double bound) {
  for (const int step : steps) {
    std::string where;
    int compared = 0;
    const double largest = largest_difference(run_case(c, start, step, edit), fine, where, compared);
    EXPECT_GE(compared, hours) << c.name << ", start " << start << " h, " << step << " s";
    EXPECT_LE(largest, bound) << c.name << ", start " << start << " h, " << step << " s: " << where;
  }
}

class StepAndStart : public ::testing::TestWithParam<step_case> {};

TEST_P(StepAndStart, StepsOf60To3600SecondsAndALateStartAgreeWithTenSecondSteps) {
  const step_case& c = GetParam();
  for (const double start : {0.0, 0.25}) {
    const auto fine = run_case(c, start, 10);
    ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
    // Something happened to compare: some share has changed by the end.
    bool changed = false;
    for (const auto& k : shares(fine.back())) changed = changed || fine.back().at(k) != fine.front().at(k);
    EXPECT_TRUE(changed) << c.name;
    for (const int step : {60, 600, 3600}) {
      const auto coarse = run_case(c, start, step);
      std::string where;
      int compared = 0;
      const double largest = largest_difference(coarse, fine, where, compared);
      EXPECT_GE(compared, hours) << c.name << ", start " << start << " h, " << step << " s";
      EXPECT_LE(largest, c.bound) << c.name << ", start " << start << " h, " << step << " s: " << where;
    }
  }
}

// The bounds, points of the release (the largest difference measured at
// any row, in brackets).  Oil in 2-D, a crude and a condensate: 0.1 (0.03,
// the condensate with 60 s steps; before a spreading step of an hour took
// the slick's volume of its start, and the step ending at the stop hour did
// not spread: 0.49 for the crude and 1.86 for the condensate with 3600 s
// steps).  Oil in 3-D 0.6 (0.23, released at 30 m with 3600 s steps); the
// pulses of an oil released below the surface 1.5 (1.22, a blowout with
// 3600 s steps: the pulses share the rectangle by the mass each floats over
// the step, not moment by moment).  A chemical 0.5 (0.15, MIBK in 2-D with
// 60 s steps); from a blowout MIBK dissolves on its way up whatever the
// step (0.00; 49.0 before its droplets that came up within an hourly step
// dissolved for their time in the water only), p-xylene comes up and
// evaporates: 1.0 (0.73 with 3600 s steps; 18.1 before), and 1.0 in three
// pulses (0.39, evaporated at 3 h with 3600 s steps; 8.65 and 8.47, afloat
// at 4 h with 600 and 3600 s steps, before the droplets of a pulse that
// come up into the pulses' one slick grew it at the minimum thickness: a
// pulse's slower droplets, coming up within a step, thickened the slick of
// its first droplets for the whole of it).  n-dodecane (750 kg/m3, 3.7
// ug/L, 0.018 kPa), without entrainment so that no whole particle goes
// down: at once 1.0 (0.27, evaporated at 2 h with 60 s steps); in three
// pulses 1.5 (1.16, evaporated at 4 h with 3600 s steps started at 0.25 h;
// 9.56 before, afloat at 4 h with 3600 s steps: the first pulse's slick is
// still afloat when the second pulse's slower droplets come up, so that a
// pulse's share of the one slick is less than the whole of it).
// p-xylene (861 kg/m3, 0.2 g/L, 0.87 kPa): its droplets from the blowout
// dissolve a third of it on their way up, and the rest comes up within the
// first hour and evaporates.
const char* const p_xylene = "861.0 20.0 0.70 20.0 200.0 25.0 0.87 20.0 106.17 1.0";
// Soybean oil (917 kg/m3, 59 cSt) floats and neither dissolves nor
// evaporates: from the blowout its droplets come up at 1.0 and 1.3 h into
// breaking waves of a gale (20 m/s, 3.35 m), which take it down again in
// whole particles.  It holds within 0.5 (0.01).  Before, the waves left a
// slick that came up within a step alone for the rest of that step (the
// surface was held exhausted from the step's start), and the entrained mass
// owed by whole particles, a share of the floating mass, grew with the
// droplets that came up later: in the column at 2 h 0.00 % with 3600 s
// steps started at 0.25 h against 49.63 % with 10 s, afloat at 3 h 9.87
// against 19.74 % with 600 s steps (case 7522 of the sweep's seed
// 1797118868, 20 particles from 82.6 m: in the column at 2 h 4.66 % with
// 1800 s steps against 13.99 % with 10 s; every step now gives 9.33 %, the
// law's 11.3 % within half a particle).  The last particle afloat goes
// down where what the waves owe reaches half its mass, a moment that the
// step moves by up to a minute: in a gale of 24.4 m/s it fell on the row
// at 4 h (88.57 % in the column with 10 s steps, 98.41 % with 60 s).
const char* const soybean_oil = "917.0 15.0 59.0 15.0 0.1 25.0 0.000001 25.0 872.0 1.0";
// n-dodecane floats, next to nothing dissolves, and it evaporates slowly:
// the pulses' slicks stay afloat together.
const char* const n_dodecane = "750.0 20.0 1.8 20.0 0.0037 25.0 0.018 25.0 170.33 1.0";

const step_case cases[] = {
    {"oil2d_surface", false, 1, point::surface, false, 0.1},
    {"oil2d_surface_pulses", false, 1, point::surface, true, 0.1},
    {"oil2d_surface_pulses_runge_kutta", false, 1, point::surface, true, 0.6, 875.0, 25.0, 40.0, true, 0.5, nullptr,
     false},
    {"condensate2d_surface", false, 1, point::surface, false, 0.1, 780.0, 1.5, 70.0},
    {"condensate2d_surface_pulses", false, 1, point::surface, true, 0.1, 780.0, 1.5, 70.0},
    {"light_oil2d_surface", false, 1, point::surface, false, 0.1, 782.0, 1.3, 50.6, false, 0.0, nullptr, true, true, 10.4,
     3.0, 1254.0},
    {"oil3d_surface", false, 2, point::surface, false, 0.6, 875.0, 25.0, 40.0, false, 0.5},
    {"oil3d_surface_runge_kutta", false, 2, point::surface, false, 0.6, 875.0, 25.0, 40.0, true, 0.5},
    {"oil3d_surface_pulses", false, 2, point::surface, true, 0.6},
    {"oil3d_column", false, 2, point::column, false, 0.6},
    {"oil3d_column_pulses", false, 2, point::column, true, 1.5},
    {"oil3d_floor", false, 2, point::floor, false, 0.6},
    {"oil3d_floor_pulses", false, 2, point::floor, true, 1.5},
    {"oil3d_blowout", false, 2, point::blowout, false, 0.6},
    {"oil3d_blowout_pulses", false, 2, point::blowout, true, 1.5},
    {"chem2d_surface", true, 1, point::surface, false, 0.5},
    {"chem2d_surface_pulses", true, 1, point::surface, true, 0.5},
    {"chem3d_surface", true, 2, point::surface, false, 0.5},
    {"chem3d_surface_pulses", true, 2, point::surface, true, 0.5},
    {"chem3d_column", true, 2, point::column, false, 0.5},
    {"chem3d_column_pulses", true, 2, point::column, true, 0.5},
    {"chem3d_floor", true, 2, point::floor, false, 0.5},
    {"chem3d_floor_pulses", true, 2, point::floor, true, 0.5},
    {"chem3d_blowout", true, 2, point::blowout, false, 0.5},
    {"chem3d_blowout_pulses", true, 2, point::blowout, true, 0.5},
    {"p_xylene3d_blowout", true, 2, point::blowout, false, 1.0, 875.0, 25.0, 40.0, false, 0.0, p_xylene},
    {"p_xylene3d_blowout_pulses", true, 2, point::blowout, true, 1.0, 875.0, 25.0, 40.0, false, 0.0, p_xylene},
    {"soybean_oil3d_blowout_gale", true, 2, point::blowout, false, 0.5, 875.0, 25.0, 40.0, false, 0.0, soybean_oil,
     false, true, 20.0, 3.35},
    {"n_dodecane3d_blowout", true, 2, point::blowout, false, 1.0, 875.0, 25.0, 40.0, false, 0.0, n_dodecane,
     true, false},
    {"n_dodecane3d_blowout_pulses", true, 2, point::blowout, true, 1.5, 875.0, 25.0, 40.0, false, 0.0, n_dodecane,
     true, false},
};

INSTANTIATE_TEST_SUITE_P(Invariants, StepAndStart, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<step_case>& i) { return std::string(i.param.name); });

// The wind that a step's weathering takes changes within the step: a wind
// blended in time between two hourly records (2 then 15 m/s), given as a
// uniform series or as node lists over the model grid, and a wind held in
// time with a sharp front in space (1 m/s west of 8.9 W, 20 m/s east of
// 8.89 W, node lists 0.01 degrees apart east to west) that a current of
// 1.5 m/s carries the slick across at 1.5 h (it reaches the coast at 8.7 W
// after the 4 h of the run).  Each piece of a step's weathering takes the wind of its
// own middle time and place along the particles' path: every share at
// every hourly row with 600 and 3600 s steps lies within the engine's
// bound of its run with 10 s steps, in every engine.  (Before, a step took
// the wind of its start's blend, the records held over it, and across the
// front the wind at its two ends blended along the path: under the blended
// wind, oil emulsified at 1 h 3.43 % with hourly steps against 30.82 % with
// 10 s, in 2-D and 3-D, and the chemical in 2-D evaporated at 1 h 18.16 %
// against 18.72 %; across the front oil emulsified at 2 h 42.33 % against
// 43.48 %.)
enum class wind_form { series_blend, nodes_blend, front, front_north };

// A wind grid over the model grid's area (201 x 21 nodes from 10 W, 42 N,
// 0.01 degrees east to west, 0.1 south to north) as a node list of the wind
// toward the east that `east` gives at each longitude.
std::string wind_nodes(const std::function<double(double)>& east) {
  std::string out;
  for (int i = 0; i < 201; ++i) {
    for (int j = 0; j < 21; ++j) {
      const double lon = -10.0 + 0.01 * i;
      out += fmt(lon) + " " + fmt(42.0 + 0.1 * j) + " " + fmt(east(lon)) + " 0.0\n";
    }
  }
  return out;
}

// A wind grid over the model grid's area (21 x 201 nodes from 10 W, 42 N,
// 0.1 degrees east to west, 0.01 south to north) as a node list of the wind
// toward the east that `east` gives at each latitude.
std::string wind_nodes_by_latitude(const std::function<double(double)>& east) {
  std::string out;
  for (int i = 0; i < 21; ++i) {
    for (int j = 0; j < 201; ++j) {
      const double lat = 42.0 + 0.01 * j;
      out += fmt(-10.0 + 0.1 * i) + " " + fmt(lat) + " " + fmt(east(lat)) + " 0.0\n";
    }
  }
  return out;
}

// Changes the scenario of write_scenario to the wind `form`.
void changing_wind(wind_form form) {
  const int n = hours + 2;
  const std::string series_block = "2 0\n1\n1 " + std::to_string(n) + "\n0\n0 0 0 0 0 0\n* drift";
  const std::string nodes_block = "1 1\n1\n1 " + std::to_string(n) + "\n4221\n-10.0 42.0 0.01 0.1 201 21\n* drift";
  std::string list;
  switch (form) {
    case wind_form::series_blend:
      write_file("lstwinds.pre", "2.0000 270.0\n" + lines(n - 1, "15.0000 270.0"));
      replace_line("WTHR.run", "0 0 0", "1 0 0");
      break;
    case wind_form::nodes_blend:
      write_file("wind_calm.txt", wind_nodes([](double) { return 2.0; }));
      write_file("wind_fresh.txt", wind_nodes([](double) { return 15.0; }));
      write_file("lstwinds.pre", "wind_calm.txt\n" + lines(n - 1, "wind_fresh.txt"));
      replace_text("WTHR.cfg", series_block, nodes_block);
      replace_line("WTHR.run", "0 0 0", "1 0 0");
      break;
    case wind_form::front:
      write_file("wind_front.txt", wind_nodes([](double lon) { return lon < -8.895 ? 1.0 : 20.0; }));
      write_file("lstwinds.pre", lines(n, "wind_front.txt"));
      replace_text("WTHR.cfg", series_block, nodes_block);
      // A current of 1.5 m/s toward the east carries the slick across, the
      // wind's drift off: every step takes the same straight path.
      replace_line("WTHR.cfg", "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0");
      write_file("lstcurr.pre", lines(n, "1.5000 270.0"));
      write_file("lstcurr3D.pre", "surface, column\n(m/s, degrees)\n" + lines(n, "1.5000 270.0 1.5000 270.0"));
      break;
    case wind_form::front_north:
      // The same front across the other axis: 1 m/s south of 43.075 N, 20
      // m/s north of it (node lists 0.01 degrees apart south to north), a
      // current of 1.5 m/s toward the north carrying the slick across it at
      // 1.5 h.  A path along one axis tells the axes of its pieces apart.
      write_file("wind_front.txt", wind_nodes_by_latitude([](double lat) { return lat < 43.075 ? 1.0 : 20.0; }));
      write_file("lstwinds.pre", lines(n, "wind_front.txt"));
      replace_text("WTHR.cfg", series_block,
                   "1 1\n1\n1 " + std::to_string(n) + "\n4221\n-10.0 42.0 0.1 0.01 21 201\n* drift");
      replace_line("WTHR.cfg", "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0");
      write_file("lstcurr.pre", lines(n, "1.5000 180.0"));
      write_file("lstcurr3D.pre", "surface, column\n(m/s, degrees)\n" + lines(n, "1.5000 180.0 1.5000 180.0"));
      break;
  }
}

TEST(StepAndStartChangingWind, EachPieceOfAStepWeathersInTheWindOfItsTimeAndPlace) {
  struct wind_case {
    const char* name;
    wind_form form;
  };
  const wind_case forms[] = {{"series blended in time", wind_form::series_blend},
                             {"node lists blended in time", wind_form::nodes_blend},
                             {"a front in space", wind_form::front},
                             {"a front in space across the other axis", wind_form::front_north}};
  // The 2-D oil without spreading: a spreading slick's particles move
  // apart along a long step's straight path, not as the spreading law
  // does over its pieces, so that where they cross a sharp front hangs on
  // the step (emulsified at 2 h 44.57 % with hourly steps against 44.71 %
  // with 10 s, over the 0.1 points of 2-D oil).
  const step_case engines[] = {
      {"oil2d_surface", false, 1, point::surface, false, 0.1, 875.0, 25.0, 40.0, false, 0.0, nullptr, false},
      {"oil3d_surface", false, 2, point::surface, false, 0.6},
      {"chem2d_surface", true, 1, point::surface, false, 0.5},
      {"chem3d_surface", true, 2, point::surface, false, 0.5},
  };
  for (const step_case& c : engines) {
    for (const auto& w : forms) {
      SCOPED_TRACE(std::string(c.name) + ", " + w.name);
      const auto edit = [&] { changing_wind(w.form); };
      const auto fine = run_case(c, 0.0, 10, edit);
      ASSERT_GE(fine.size(), static_cast<std::size_t>(hours));
      expect_steps_agree(c, 0.0, {600, 3600}, fine, edit, c.bound);
    }
  }
}

// A chemical slick spread by Lehr's law, whose growth goes with the wind,
// released at 0.58 h within an hourly step while the wind falls from 10.6
// to 1.3 m/s over that hour: each piece of the step spreads it in the wind
// of its own time, as 10 s steps do, from the area it has reached.  (Before,
// the whole step spread it in the wind of the step's pass, its start's 10.6
// m/s with Euler's steps, 35 minutes before the spill was there: the
// slick's area over the pieces ran ahead of the 10 s steps' and a 3-D
// p-xylene slick evaporated at 1 h 28.31 % against 23.24 %; here, afloat
// at 1 h 0.52 points off in 2-D, evaporated 4.65 points off in 3-D.)  The
// 3-D engine keeps `step.chemical3d_waves` (waves are given): its long
// first step still grows the slick from its set-up area added to the law's
// (0.69 points off at 1 h now, within 0.5 where it keeps that area until
// the law's slick is as wide, as the 2-D engine does).
TEST(StepAndStartChangingWind, ALateStartWithinAStepSpreadsInTheWindOfItsOwnTime) {
  const char* const xylene = "861.0 20.0 0.7 20.0 200.0 25.0 0.87 25.0 106.17 1.0";
  const step_case engines[] = {
      {"chem2d_surface", true, 1, point::surface, false, 0.5, 875.0, 25.0, 40.0, false, 0.0, xylene, true, false},
      {"chem3d_surface", true, 2, point::surface, false, 2.5, 875.0, 25.0, 40.0, false, 0.0, xylene, true, false},
  };
  const auto falling = [] {
    write_file("lstwinds.pre", "10.6000 270.0\n" + lines(hours + 1, "1.3000 270.0"));
    replace_line("WTHR.run", "0 0 0", "1 0 0");
  };
  for (const step_case& c : engines) {
    SCOPED_TRACE(c.name);
    const auto fine = run_case(c, 0.58, 10, falling);
    ASSERT_GE(fine.size(), static_cast<std::size_t>(hours));
    expect_steps_agree(c, 0.58, {1800, 3600}, fine, falling, c.bound);
  }
}

// A wind that varies across the grid and a current that reverses at every
// hourly record (0.5 m/s toward the north, then the south, blended in time,
// slack half-way): where each scheme's steps put the slick decides the wind
// it takes up water in.  Ten seconds' steps carry it a quarter of the
// current times the hour out and back each hour; hourly Euler steps take the
// current of the step's start for the whole hour, 1.8 km out and back;
// hourly Runge-Kutta steps end each hour where the current leaves it, back
// at its start, along a straight path that never leaves it.  The wind blows
// toward the east at 10 m/s at 43 N and 1 m/s more every 0.01 degrees north.
// The water uptake of each run is the law, dY/dt = 1.085e-6 (1 + U)^2 (1 -
// Y / Ymax), integrated by hand along that run's own path, within 0.02
// points at every hourly row: the weathering takes the wind along the path
// each scheme moves the slick on, so the hourly runs part from the 10 s run
// by their paths alone (emulsified at 1 h 37.45 % with hourly Euler steps,
// 33.91 % with hourly Runge-Kutta steps, 35.10 % with 10 s steps).  A
// weathering that took the wind of the step's start place, of its end or at
// the release would put the hourly Euler run a point or more off the law.
TEST(StepAndStartChangingWind, WaterUptakeFollowsTheWindAlongEachSchemesOwnPath) {
  enum class path { smooth, euler_hourly, chord };
  struct scheme {
    const char* name;
    int step;
    bool runge_kutta;
    path along;
  };
  const scheme schemes[] = {{"10 s Euler steps", 10, false, path::smooth},
                            {"hourly Euler steps", 3600, false, path::euler_hourly},
                            {"hourly Runge-Kutta steps", 3600, true, path::chord}};
  constexpr double v = 0.5;           // m/s, the current at each record
  constexpr double hour = 3600.0;     // s
  constexpr double gradient = 100.0;  // m/s of wind per degree north
  constexpr double ymax = 0.70;       // the oil's largest water content
  const auto east_wind = [&](double lat) { return 10.0 + gradient * std::clamp(lat - 43.0, -0.08, 0.08); };
  const auto edit = [&] {
    const int n = hours + 2;
    write_file("wind_sheared.txt", wind_nodes_by_latitude(east_wind));
    write_file("lstwinds.pre", lines(n, "wind_sheared.txt"));
    replace_text("WTHR.cfg", "2 0\n1\n1 " + std::to_string(n) + "\n0\n0 0 0 0 0 0\n* drift",
                 "1 1\n1\n1 " + std::to_string(n) + "\n4221\n-10.0 42.0 0.1 0.01 21 201\n* drift");
    // No wind drift: the current alone moves the slick.
    replace_line("WTHR.cfg", "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0");
    std::string series, layered;
    for (int j = 0; j < n; ++j) {
      const std::string rec = j % 2 == 0 ? "0.5000 180.0" : "0.5000 0.0";  // toward the north, the south
      series += rec + "\n";
      layered += rec + " " + rec + "\n";
    }
    write_file("lstcurr.pre", series);
    write_file("lstcurr3D.pre", "surface, column\n(m/s, degrees)\n" + layered);
    replace_line("WTHR.run", "0 0 0", "0 0 1");  // the current blended in time
  };
  // The slick's offset north (m) at t s along each path.
  const auto north = [&](path along, double t) {
    const int j = static_cast<int>(std::floor(t / hour));
    const double s = t - j * hour;
    const double sign = j % 2 == 0 ? 1.0 : -1.0;
    switch (along) {
      case path::smooth:
        return sign * v * (s - s * s / hour);
      case path::euler_hourly:
        return sign > 0.0 ? v * s : v * (hour - s);
      case path::chord:
        return 0.0;
    }
    return 0.0;
  };
  // The law integrated by hand along a path to each whole hour (midpoint
  // rule over seconds), the water content in %.
  const auto law = [&](path along, double lat0) {
    std::vector<double> y(hours + 1, 0.0);
    double x = 0.0;
    for (int t = 0; t < hours * 3600; ++t) {
      const double u = east_wind(lat0 + north(along, t + 0.5) / metres_per_degree);
      x += static_cast<double>(1.085e-6f) * (1.0 + u) * (1.0 + u) / ymax;
      if ((t + 1) % 3600 == 0) y[(t + 1) / 3600] = 100.0 * ymax * -std::expm1(-x);
    }
    return y;
  };
  const step_case oil{"oil2d_surface", false, 1, point::surface, false, 0.1, 875.0, 25.0, 40.0, false, 0.0,
                      nullptr, false};
  std::vector<double> smooth_law, euler_law, chord_law;
  for (const scheme& m : schemes) {
    SCOPED_TRACE(m.name);
    step_case c = oil;
    c.runge_kutta = m.runge_kutta;
    const auto rows = run_case(c, 0.0, m.step, edit);
    ASSERT_GE(rows.size(), static_cast<std::size_t>(hours + 1));
    const double lat0 = rows.front().at("centre_of_mass_lat");
    const auto y = law(m.along, lat0);
    if (m.along == path::smooth) smooth_law = y;
    if (m.along == path::euler_hourly) euler_law = y;
    if (m.along == path::chord) chord_law = y;
    int compared = 0;
    for (const auto& r : rows) {
      const double t = r.at("time");
      const int h = static_cast<int>(std::lround(t));
      if (h < 1 || h > hours || std::fabs(t - h) > 1e-6) continue;
      EXPECT_NEAR(r.at("emulsified (%)"), y[h], 0.02) << "at " << h << " h";
      // Every hour ends where the current leaves the slick: back at its
      // start, or 1.8 km north of it after an odd hour of Euler's steps.
      const double off = (r.at("centre_of_mass_lat") - lat0) * metres_per_degree;
      EXPECT_NEAR(off, north(m.along, h * hour - 1e-9), 10.0) << "at " << h << " h";
      ++compared;
    }
    EXPECT_EQ(compared, hours);
  }
  // The fixture tells the paths apart: each hourly scheme's law is well off
  // the 10 s steps' one.
  ASSERT_EQ(smooth_law.size(), euler_law.size());
  ASSERT_EQ(smooth_law.size(), chord_law.size());
  EXPECT_GT(std::fabs(euler_law[1] - smooth_law[1]), 1.0);
  EXPECT_GT(std::fabs(chord_law[1] - smooth_law[1]), 1.0);
}

// Waves whose height falls from 3 m to 0.5 m within the first hour, blended
// in time (record 11), as a uniform series and as node lists over the model
// grid: the same waves, so every share alike in every engine that breaks
// them; and the slick's weathering goes with the blended height, between
// the runs with either height held.  (Before, a series blended in time gave
// the weathering the later record's height for the whole hour: 2-D oil
// dispersed at 3 h 1.16 % from the series against 6.66 % from node lists
// with 10 s steps, at 1 h 1.07 % where the heights held give a fifth of the
// way from the lower to the higher at 2.54 %; the 2-D chemical dissolved at
// 1 h 57.75 % against 63.76 %, in 3-D 1.95 % against 2.99 %.)
enum class waves_form { series_blend, nodes_blend, held_high, held_low };

// The waves of `form`; the blended forms fall from 3 m to 0.5 m, or rise
// from 0.5 m to 3 m where `rising`.
void falling_waves(waves_form form, bool rising = false) {
  const int n = hours + 2;
  const char* first = rising ? "0.5000" : "3.0000";
  const char* rest = rising ? "3.0000" : "0.5000";
  const std::string series_block = "0 0 0 0 0 0\n0 0 0 0 0 0\n2 0\n1\n1 " + std::to_string(n) + "\n0\n0 0 0 0 0 0\n";
  const std::string nodes_block =
      "0 0 0 0 0 0\n0 0 0 0 0 0\n1 1\n1\n1 " + std::to_string(n) + "\n441\n-10.0 42.0 0.1 0.1 21 21\n";
  auto field = [](const char* height) {
    std::string out;
    for (int j = 0; j < 21; ++j) {
      for (int i = 0; i < 21; ++i) out += fmt(-10.0 + 0.1 * i) + " " + fmt(42.0 + 0.1 * j) + " " + height + " 90.0 6.0\n";
    }
    return out;
  };
  switch (form) {
    case waves_form::series_blend:
      write_file("lstwaves.pre", std::string(first) + " 270.0 6.0\n" + lines(n - 1, std::string(rest) + " 270.0 6.0"));
      replace_line("WTHR.run", "0 0 0", "0 1 0");
      break;
    case waves_form::nodes_blend:
      write_file("waves_first.txt", field(first));
      write_file("waves_rest.txt", field(rest));
      write_file("lstwaves.pre", "waves_first.txt\n" + lines(n - 1, "waves_rest.txt"));
      replace_text("WTHR.cfg", series_block, nodes_block);
      replace_line("WTHR.run", "0 0 0", "0 1 0");
      break;
    case waves_form::held_high:
      write_file("lstwaves.pre", lines(n, "3.0000 270.0 6.0"));
      break;
    case waves_form::held_low:
      write_file("lstwaves.pre", lines(n, "0.5000 270.0 6.0"));
      break;
  }
}

TEST(StepAndStartChangingWaves, AWaveSeriesBlendedInTimeWeathersAsTheSameWavesFromNodeLists) {
  struct engine_case {
    step_case c;
    const char* share;  // what the breaking waves take
  };
  const engine_case engines[] = {
      {{"oil2d_surface", false, 1, point::surface, false, 0.1, 875.0, 25.0, 40.0, false, 0.0, nullptr, false},
       "dispersed (%)"},
      {{"oil3d_surface", false, 2, point::surface, false, 0.6}, "dispersed (%)"},
      {{"chem2d_surface", true, 1, point::surface, false, 0.5}, "dissolved (%)"},
      {{"chem3d_surface", true, 2, point::surface, false, 0.5}, "column (%)"},
  };
  for (const auto& e : engines) {
    for (const int step : {10, 600}) {
      SCOPED_TRACE(std::string(e.c.name) + ", " + std::to_string(step) + " s");
      const auto series = run_case(e.c, 0.0, step, [] { falling_waves(waves_form::series_blend); });
      const auto nodes = run_case(e.c, 0.0, step, [] { falling_waves(waves_form::nodes_blend); });
      ASSERT_GE(series.size(), static_cast<std::size_t>(hours));
      std::string where;
      int compared = 0;
      EXPECT_LE(largest_difference(series, nodes, where, compared), 0.015) << where;
      EXPECT_GE(compared, hours);
    }
  }
  // The oil's dispersion in the first hour: with the height falling
  // linearly from 3 to 0.5 m the rate falls from the one to the other, so
  // the share lies between the runs with either height held, well clear of
  // the lower (the blend is 0.5 m only at the hour's end).
  const step_case oil = engines[0].c;
  auto at_1h = [&](waves_form form) {
    const auto rows = run_case(oil, 0.0, 10, [form] { falling_waves(form); });
    EXPECT_GE(rows.size(), 2u);
    return rows.size() < 2 ? 0.0 : rows[1].at("dispersed (%)");
  };
  const double high = at_1h(waves_form::held_high), low = at_1h(waves_form::held_low);
  const double blended = at_1h(waves_form::series_blend);
  ASSERT_GT(high, 2.0 * low);
  EXPECT_GT(blended, low + 0.2 * (high - low));
  EXPECT_LT(blended, high - 0.2 * (high - low));
}

// Waves whose height ramps within the first hour (3 m to 0.5 m, and 0.5 m to
// 3 m), blended in time as a uniform series and as node lists: hourly steps
// weather as 10 s steps do, each piece of the hour in the waves of its own
// time, within the step bound of each engine.  Largest differences now:
// oil 0.02 points (falling: afloat at 1 h 65.93 against 65.91 %), with
// Runge-Kutta's steps too; the 2-D chemical 0.05 (volatilised at 4 h 28.03
// against 27.98 %); the 3-D chemical 0.22 (dissolved at 4 h 1.79 against
// 2.01 %).  Before, a step took the height of one moment for the whole of
// it (its start with Euler steps, its end with Runge-Kutta's): 2-D and 3-D
// oil dispersed at 2 h 8.48 % against 6.64 % under the falling waves, at
// 3 h 1.80 % against 3.37 % under the rising; with Runge-Kutta's steps at
// 3 h 1.16 % against 6.64 % and 9.17 % against 3.39 %; the 2-D chemical
// dissolved at 1 h 65.76 % against 63.76 % and 57.75 % against 63.96 %.
// The 3-D chemical at the surface held before as well (0.26 points), its
// shares barely moved by the waves.
TEST(StepAndStartChangingWaves, EachPieceOfAStepWeathersInTheWavesOfItsTime) {
  const step_case engines[] = {
      {"oil2d_surface", false, 1, point::surface, false, 0.1, 875.0, 25.0, 40.0, false, 0.0, nullptr, false},
      {"oil3d_surface", false, 2, point::surface, false, 0.6},
      {"chem2d_surface", true, 1, point::surface, false, 0.5},
      {"chem3d_surface", true, 2, point::surface, false, 0.5},
      {"oil3d_surface_runge_kutta", false, 2, point::surface, false, 0.6, 875.0, 25.0, 40.0, true, 0.5},
  };
  for (const step_case& c : engines) {
    for (const waves_form form : {waves_form::series_blend, waves_form::nodes_blend}) {
      for (const bool rising : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + (form == waves_form::series_blend ? ", series" : ", node lists") +
                     (rising ? ", rising" : ", falling"));
        const auto edit = [form, rising] { falling_waves(form, rising); };
        const auto fine = run_case(c, 0.0, 10, edit);
        ASSERT_GE(fine.size(), static_cast<std::size_t>(hours));
        expect_steps_agree(c, 0.0, {3600}, fine, edit, c.bound);
      }
    }
  }
}

TEST(StepAndStartBlowout, WhatDropletsDissolveOnTheirWayUpStaysBelowTheSurfaceLayer) {
  // MIBK from the blowout 60 m down: its droplets dissolve on their way up
  // and none reaches the surface, so nothing goes to the air, whatever the
  // step.  A step of an hour is worked in pieces while droplets come up
  // within it; the share of a droplet's loss released within the surface
  // layer is that of its way in the piece, not in the whole step (taken
  // over the whole step, the straight way from 60 m to the surface put a
  // hundredth of what dissolved in the layer: 0.11 % volatilised at 4 h
  // with 3600 s steps).
  const auto it = std::find_if(std::begin(cases), std::end(cases),
                               [](const step_case& k) { return std::string(k.name) == "chem3d_blowout"; });
  ASSERT_NE(it, std::end(cases));
  const step_case& c = *it;
  for (const int step : {10, 3600}) {
    const auto rows = run_case(c, 0.0, step);
    ASSERT_GE(rows.size(), static_cast<std::size_t>(hours)) << step << " s";
    EXPECT_GT(rows.back().at("dissolved (%)"), 50.0) << step << " s";
    for (const auto& r : rows) EXPECT_EQ(r.at("volatilized (%)"), 0.0) << step << " s, at " << r.at("time") << " h";
  }
}

// Still air: no wind, no waves, a vertical diffusivity of 0.01 m2/s.  The
// chemical dissolved from the slick volatilises through the layer of the
// wind sea of the calm-wind speed whatever the step, and the shares keep
// the chemical's bound of 0.5 points against 10 s steps.  (Before, the
// layer was the diffusion
// length of the step: at 4 h the volatilised share was 24.18, 10.92, 4.49
// and 3.88 % with steps of 10, 60, 600 and 3600 s in 2-D, 0.80, 0.35, 0.14
// and 0.12 % in 3-D.)
TEST(StepAndStartStillAir, TheChemicalAgreesWithTenSecondSteps) {
  auto still = [] {
    write_file("lstwinds.pre", lines(hours + 2, "0.0 270.0"));
    write_file("lstwaves.pre", lines(hours + 2, "0.0 270.0 6.0"));
    replace_text("WTHR.cfg", "\n1.0 0.03 0.0 0.0 0 0.0 0.0 0.0\n", "\n1.0 0.03 0.0 0.0 0 0.0 0.01 0.0\n");
  };
  for (const auto& c : cases) {
    if (std::string(c.name) != "chem2d_surface" && std::string(c.name) != "chem3d_surface") continue;
    const auto fine = run_case(c, 0.0, 10, still);
    ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
    EXPECT_GT(fine.back().at("volatilized (%)"), 0.3) << c.name;
    expect_steps_agree(c, 0.0, {60, 600, 3600}, fine, still, c.bound);
  }
}

// A gale of 23 m/s over the fully developed wind sea (a wave height of 0):
// the breaking waves take the 3-D chemical's slick into the water at the
// law's rate whatever the step, the particles carrying it going down whole
// as the mass due comes to them, never in a burst, so the shares keep the
// bound of a chemical in breaking waves, 2.5 points, against 10 s steps.
// (Before, with the particles due in a step rounded class by class and
// counted as if of equal mass, the shares of this member parted by 9.65
// points with 60 s steps, dissolved at 4 h 69.94 against 60.29 %, and by
// 40.32 with 600 s steps, in the column at 3 h 40.32 against 0 %; now by
// at most 1.9.)
TEST(StepAndStartWindSea, TheChemicalEntrainedByBreakingWavesAgreesWithTenSecondSteps) {
  auto gale = [] {
    write_file("lstwinds.pre", lines(hours + 2, "22.9 270.0"));
    write_file("lstwaves.pre", lines(hours + 2, "0.0 270.0 6.0"));
  };
  // A slow evaporator, little soluble, that the waves rather than the air
  // take from the surface.
  for (step_case c : cases) {
    if (std::string(c.name) != "chem3d_surface") continue;
    c.chemical_items = "835.0 20.0 0.3 20.0 50.0 20.0 0.001 20.0 142.0 1.0";
    const auto fine = run_case(c, 0.0, 10, gale);
    ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
    // Something went into the water to compare.
    EXPECT_GT(fine.back().at("column (%)") + fine.back().at("dissolved (%)"), 1.0) << c.name;
    expect_steps_agree(c, 0.0, {60, 600}, fine, gale, 2.5);
  }
}

// A slick so thin that breaking waves disperse it within minutes: the oil
// of the step-and-start scenario over a rectangle of 10 km (about 1 um
// thick) in a gale of 24 m/s over waves of 3.4 m, released at the surface
// (at 0 and between two step times) and at 30 m, where its droplets come
// up within the first two hours and each joins the slick for the seconds it
// floats.  Every share at every hourly row within the 3-D oil's bound of
// 0.6 points of 10 s steps (measured: 0.04).  Before, a step in which
// nothing came up was weathered at once, and each piece of a minute of the
// others evaporated the slick over the whole piece before the waves took
// it: released at the surface, dispersed at 1 h 51.99 % with 720 and
// 3600 s steps, 54.16 % with 60 s, against 60.39 % with 10 s; from 30 m,
// evaporated at 2 h 21.16 % with 60 and 720 s against 16.51 %.  And a slick
// that came up and was gone within one step of an hour kept its water
// content in the rows with nothing afloat: 12.63 % emulsified at 1 h
// against 0.00.
TEST(StepAndStartThinSlickInAGale, EvaporationAndDispersionAgreeWithTenSecondSteps) {
  const auto gale = [](double side) {
    return [side] {
      write_file("lstwinds.pre", lines(hours + 2, "24.0 270.0"));
      write_file("lstwaves.pre", lines(hours + 2, "3.4 270.0 7.0"));
      const std::string from = " " + fmt(side) + " " + fmt(side) + " ";
      replace_text("WTHR.cfg", from, " 10000.0000 10000.0000 ");
    };
  };
  for (const auto& c : cases) {
    const std::string name = c.name;
    if (name != "oil3d_surface" && name != "oil3d_column") continue;
    const auto edit = gale(c.where == point::column ? 500.0 : 1000.0);
    for (const double start : {0.0, 0.25}) {
      const auto fine = run_case(c, start, 10, edit);
      ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
      // The waves take most of the oil, and the air some of it.
      EXPECT_GT(fine.back().at("dispersed (%)"), 50.0) << c.name;
      EXPECT_GT(fine.back().at("evaporated (%)"), 2.0) << c.name;
      for (const int step : {60, 720, 3600}) {
        std::string where;
        int compared = 0;
        const auto coarse = run_case(c, start, step, edit);
        const double largest = largest_difference(coarse, fine, where, compared);
        EXPECT_GE(compared, hours) << c.name << ", start " << start << " h, " << step << " s";
        EXPECT_LE(largest, c.bound) << c.name << ", start " << start << " h, " << step << " s: " << where;
      }
    }
  }
}

// Near the surface and the floor: members whose droplets shrink, or lie on
// the floor, within a step.  The chemical's bound of 0.5 points against
// 10 s steps, at every hourly row, for a start at 0 and at 0.25 h.
// n-hexane (655 kg/m3, 9.5 mg/L) released at 15 m in still water (no wind,
// waves or current), dissolving alone: its droplets' Sherwood number
// follows them as they shrink within a step (before it was held at the
// step's start: 1.09 points more dissolved at 1 h with 3600 s steps than
// with 60 s ones).  Trichloroethylene (1464 kg/m3, 1.28 g/L) poured at the
// surface in 2-D, lying on the floor as drops of 1 mm in a current of
// 0.15 m/s, dissolving alone (before: 80.8, 81.9 and 87.2 % dissolved at
// 1 h with 10, 600 and 3600 s steps).
TEST(StepAndStartNearTheSurfaceAndTheFloor, TheChemicalAgreesWithTenSecondSteps) {
  struct member {
    step_case c;
    std::function<void()> edit;
  };
  const auto dissolving_alone = [] { replace_text("WTHR.cfg", "3\n1 2 0\n1\n0\n1\n1 1 1 1\n", "3\n0 2 0\n0\n0\n0\n1 0 0 0\n"); };
  const member members[] = {
      {{"n_hexane3d_at_15_m_still_water", true, 2, point::column, false, 0.5, 875.0, 25.0, 40.0, false, 0.0,
        "655.0 20.0 0.46 20.0 9.5 25.0 17.6 20.0 86.18 1.0"},
       [dissolving_alone] {
         dissolving_alone();
         replace_text("WTHR.cfg", " -9.0 43.0 30.0000 ", " -9.0 43.0 15.0000 ");
         write_file("lstwinds.pre", lines(hours + 2, "0.0 270.0"));
         write_file("lstwaves.pre", lines(hours + 2, "0.0 270.0 6.0"));
       }},
      {{"trichloroethylene2d_on_the_floor_in_0.15_m/s", true, 1, point::surface, false, 0.5, 875.0, 25.0, 40.0,
        false, 0.0, "1464.0 20.0 0.37 20.0 1280.0 20.0 7.8 20.0 131.39 1.0"},
       [dissolving_alone] {
         dissolving_alone();
         write_file("lstcurr.pre", lines(hours + 2, "0.15 270.0"));
       }},
  };
  for (const auto& m : members) {
    const step_case& c = m.c;
    for (const double start : {0.0, 0.25}) {
      const auto fine = run_case(c, start, 10, m.edit);
      ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
      EXPECT_GT(fine.back().at("dissolved (%)"), 5.0) << c.name;
      expect_steps_agree(c, start, {60, 600, 3600}, fine, m.edit, c.bound);
    }
  }
}

// Trichloroethylene poured in 2-D (and in 3-D) sinks to the floor and
// dissolves there alone, passed by the current at the floor, which changes
// within a step:
// the floor's droplets lose over a step what they lose under the current
// of each of its moments, so the shares at every hourly row agree with 10 s
// steps within the chemical's 0.5 points, Euler's and Runge-Kutta's, for
// the current's hourly records blended in time (reversing: toward the east
// and back each hour, through slack water in the middle of each hour, as a
// uniform series and as node lists whose current grows northward; ramping:
// from slack to 0.6 m/s over the first hour).  Taking one current
// for the whole step, that of its pass, an hourly step saw a reversing
// current at its full speed all hour long.
TEST(StepAndStartChangingCurrent, DropletsOnTheFloorDissolveInTheCurrentOfEachMoment) {
  const auto dissolving_alone = [] { replace_text("WTHR.cfg", "3\n1 2 0\n1\n0\n1\n1 1 1 1\n", "3\n0 2 0\n0\n0\n0\n1 0 0 0\n"); };
  std::string reversing, ramping;
  for (int i = 0; i < hours + 2; ++i) {
    reversing += i % 2 == 0 ? "0.30 270.0\n" : "0.30 90.0\n";
    ramping += i == 0 ? "0.00 270.0\n" : "0.60 270.0\n";
  }
  // The reversing current as node lists over the model grid (21 x 21
  // nodes, 0.1 degrees apart from 10 W, 42 N), growing northward from 0.1
  // to 0.5 m/s (0.3 at the release), toward the east in the odd records.
  const int records = hours + 2;
  const auto nodes = [](double sign) {
    std::string u;
    for (int i = 0; i <= 20; ++i) {
      for (int j = 0; j <= 20; ++j) {
        const double lat = 42.0 + 0.1 * j;
        u += fmt(-10.0 + 0.1 * i) + " " + fmt(lat) + " " + fmt(sign * (0.1 + 0.2 * (lat - 42.0))) + "\n";
      }
    }
    return u;
  };
  const auto reversing_nodes = [&] {
    write_file("u_east.txt", nodes(1.0));
    write_file("u_west.txt", nodes(-1.0));
    write_file("v_none.txt", nodes(0.0));
    std::string u_list, v_list;
    for (int i = 0; i < records; ++i) {
      u_list += i % 2 == 0 ? "u_east.txt\n" : "u_west.txt\n";
      v_list += "v_none.txt\n";
    }
    write_file("U_lstcurr.pre", u_list);
    write_file("V_lstcurr.pre", v_list);
    const std::string n = std::to_string(records);
    replace_text("WTHR.cfg", "2 0 0 0 0 0\n1\n1 1\n1 " + n + " 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                 "1 1 0 0 0 0\n1\n1 1\n1 " + n + " 0\n441 441 441\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
  };
  struct current_case {
    const char* name;
    std::string records;
    bool node_lists = false;
    int dims = 1;
  };
  // In 3-D the node lists are one layer at the surface, which stands for
  // every depth.
  const current_case currents[] = {{"reversing series", reversing},
                                   {"ramping series", ramping},
                                   {"reversing node lists, growing northward", "", true},
                                   {"reversing node lists in 3-D", "", true, 2}};
  for (const bool runge_kutta : {false, true}) {
    for (const auto& cur : currents) {
      SCOPED_TRACE(std::string(cur.name) + (runge_kutta ? ", Runge-Kutta" : ", Euler"));
      const step_case c{"trichloroethylene_on_the_floor", true, cur.dims, point::surface, false, 0.5, 875.0, 25.0,
                        40.0, runge_kutta, 0.0, "1464.0 20.0 0.37 20.0 1280.0 20.0 7.8 20.0 131.39 1.0"};
      const auto edit = [&] {
        dissolving_alone();
        if (cur.node_lists) {
          reversing_nodes();
          if (cur.dims == 2) write_file("currents_layerDepths.pre", "layer depth (m)\n1 0.0\n");
        } else {
          write_file("lstcurr.pre", cur.records);
        }
        replace_line("WTHR.run", "0 0 0", "0 0 1");
      };
      const auto fine = run_case(c, 0.0, 10, edit);
      ASSERT_GE(fine.size(), static_cast<std::size_t>(hours));
      EXPECT_GT(fine.back().at("dissolved (%)"), 5.0);
      expect_steps_agree(c, 0.0, {600, 3600}, fine, edit, c.bound);
    }
  }
}

// Pulses of a 3-D chemical started between two step times: benzene (879
// kg/m3, 10 kPa) in three hourly pulses from 0.4833 h (29 minutes), a
// light wind of 2 m/s, no waves, evaporating alone, so that each pulse's
// slick evaporates within about two hours.  A pulse joins the pulses' one
// slick from the first step that starts after it (with 10 s steps, within
// 10 s of its start), so the shares at every hourly row keep the
// chemical's bound of 0.5 points against 10 s steps (measured: 0.00 with
// 600, 1800 and 3600 s steps; the slick of a pulse keeps its area and
// evaporates at a steady rate, worked in pieces of a minute).  (Before, a pulse
// that started late in a long step counted in the one slick for the whole
// of that step: the pulse afloat shared an area twice its own and
// evaporated the faster, afloat at 2 h 3.70 against 10.08 % with 1800 s
// steps, 7.8 points apart at 4 h in the sweep's member; here 5.92 points
// with 3600 s steps, evaporated at 2 h 66.67 against 60.75 %.)
TEST(StepAndStartPulses, AChemicalsPulsesStartedBetweenStepTimesWeatherAsWithTenSecondSteps) {
  auto light_air = [] {
    write_file("lstwinds.pre", lines(hours + 2, "2.0 270.0"));
    write_file("lstwaves.pre", lines(hours + 2, "0.0 270.0 6.0"));
    replace_text("WTHR.cfg", "3\n1 2 0\n1\n0\n1\n1 1 1 1\n", "3\n0 2 0\n1\n0\n0\n0 0 0 0\n");
  };
  step_case c{"benzene3d_surface_pulses", true, 2, point::surface, true, 0.5, 875.0, 25.0, 40.0, false, 0.0,
              "879.0 20.0 0.74 20.0 1780.0 25.0 10.0 25.0 78.11 1.0"};
  const double start = 29.0 / 60.0;
  const auto fine = run_case(c, start, 10, light_air);
  ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
  EXPECT_GT(fine.back().at("evaporated (%)"), 50.0) << c.name;
  expect_steps_agree(c, start, {600, 1800, 3600}, fine, light_air, c.bound);
}

// Pulses of a 3-D oil afloat are one slick over the release rectangle, and
// breaking waves take the rate of Delvigne and Sweeney per square metre of
// it, whatever share of it each pulse holds.  A crude of 875 kg/m3 and 25
// cSt that neither evaporates nor takes up water keeps its viscosity, so
// the slick disperses at one rate while any oil floats: by hand, C* =
// exp(7.572 - 0.1023 ln 25) = 1398.6, d50 = 25.7104 x 25^0.34 = 76.81 um,
// the classes from 7.68 to 153.6 um (four below 70 um), 8 m/s (F = 0.032 x
// 2 / (8.13 x 8 / 9.81) = 0.009653 per s) over waves of 1 m (breaking
// height 0.7071 m, D = 0.033354 x 1025 x 0.5 = 17.09): 2.2955e-6 kg/m2/s,
// 8.264 t an hour over the square kilometre.  30 t in three hourly pulses
// from 4 minutes (240 s, between two step times of 900 s) disperse 8.264 t
// an hour from then, 27.5 % of the release an hour, as long as oil floats
// (until 3.63 h, the first pulse 83 % gone when the second starts).  Within
// 0.05 points of that at 1, 2 and 3 h with steps of 10, 900 and 3600 s
// (measured 0.02; the start, written to four decimals of an hour, is 240.12
// s).  Before, each pulse
// took the rectangle by the mass it floated over the step, but for its own
// part of the step only: a pulse that started 240 s into a step of 900 s
// held 81 % of the rectangle for 660 s and the first pulse 19 % for 900 s,
// 706 of the step's 900 rectangle-seconds, so that the slick dispersed
// 1.5 points less in each step in which a pulse started (dispersed at 3 h
// 78.26 and 78.08 % with 900 and 3600 s steps against 80.80 % with 10 s
// and by hand).
TEST(StepAndStartPulses, AnOilsPulsesStartedBetweenStepTimesDisperseAsOneSlickAtTheLawsRate) {
  auto waves_alone = [] { replace_text("WTHR.cfg", "2\n0 1 3\n1\n1\n1\n", "2\n0 1 3\n0\n0\n1\n"); };
  step_case c{"crude3d_surface_pulses_dispersing", false, 2, point::surface, true, 0.05, 875.0, 25.0, 40.0,
              false, 0.0, nullptr, false, true, 8.0, 1.0, 30000.0};
  const double start = 4.0 / 60.0;
  const double per_hour = 2.2955e-6 * 1.0e6 * 3600.0 / 30000.0 * 100.0;  // % of the release
  for (const int step : {10, 900, 3600}) {
    const auto rows = run_case(c, start, step, waves_alone);
    ASSERT_GE(rows.size(), static_cast<std::size_t>(hours)) << c.name << ", " << step << " s";
    int checked = 0;
    for (const auto& r : rows) {
      const double t = r.at("time");
      if (t < 0.5 || t > 3.5) continue;
      ++checked;
      EXPECT_NEAR(r.at("dispersed (%)"), per_hour * (t - start), 0.05) << c.name << ", " << step << " s, at " << t << " h";
      EXPECT_NEAR(r.at("evaporated (%)"), 0.0, 1e-9) << c.name;
    }
    EXPECT_EQ(checked, 3) << c.name << ", " << step << " s";
  }
}

// The same pulses weathering by every process in a gale (15 m/s, waves of
// 3 m): each pulse's water uptake and evaporation raise its viscosity from
// 25 cSt to some 4,000-5,000 cSt within its first hour, past 132 cSt where
// C* falls as its -1.89th power and past the size at which its droplets
// resurface, so a fresh pulse disperses while the older ones hardly do.  Over steps of 900
// and 3600 s the pulses share the rectangle as they stand at each piece of
// the step, within the 3-D oil bound of 0.6 points of 10 s steps at every
// hourly row (measured 0.02).  (Before, the share of each pulse held for
// the whole step from the masses at its start, and for a pulse started
// within the step for its part of it only: 1.39 points with 3600 s steps,
// afloat at 3 h 36.84 against 38.23 %; 0.25 with 900 s steps.)
TEST(StepAndStartPulses, AnOilsFreshAndWeatheredPulsesShareTheSlickAsWithTenSecondSteps) {
  auto gale = [] {
    write_file("lstwinds.pre", lines(hours + 2, "15.0 270.0"));
    write_file("lstwaves.pre", lines(hours + 2, "3.0 270.0 6.0"));
  };
  step_case c{"crude3d_surface_pulses_gale", false, 2, point::surface, true, 0.6, 875.0, 25.0, 40.0,
              false, 0.0, nullptr, false, true, 15.0, 3.0, 30000.0};
  const double start = 4.0 / 60.0;
  const auto fine = run_case(c, start, 10, gale);
  ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
  expect_steps_agree(c, start, {900, 3600}, fine, gale, c.bound);
}

// A blowout's oil in three hourly pulses, 3 t of a light crude (844 kg/m3,
// 48 cSt, emulsifying up to 70 %, not evaporating), its droplets rising
// 60 m at 13 and 20 mm/s so that each pulse comes up over 50-77 minutes,
// in a gale of 23.4 m/s over waves of 0.2 m: the slick of the pulses come
// up disperses over the share of the rectangle that the oil come up so far
// is of the started pulses' oil, each pulse's below the surface and afloat
// as it stands at each piece of the step.  With 720 and 3600 s steps,
// started at 0 and at 0.25 h, every share at every hourly row lies within
// the 3-D oil bound of 0.6 points of 10 s steps (measured 0.07).  (Before,
// a pulse's share of the rectangle held for the whole step from the masses
// afloat over it and the other pulses' oil below counted as its mean over
// the step: dispersed at 4 h 50.36 % with 1800 s steps against 84.68 %,
// 34.3 points; 7.8 to 24.4 points with 720 and 3600 s.)
TEST(StepAndStartPulses, ABlowoutsPulsesInAGaleWeatherAsWithTenSecondSteps) {
  auto gale = [] {
    write_file("lstwinds.pre", lines(hours + 2, "23.4 270.0"));
    write_file("lstwaves.pre", lines(hours + 2, "0.2 270.0 4.4"));
    replace_text("WTHR.cfg", "2\n0 1 3\n1\n1\n1\n", "2\n0 1 3\n0\n1\n1\n");
  };
  step_case c{"crude3d_blowout_pulses_gale", false, 2, point::blowout, true, 0.6, 844.0, 48.0, 21.0,
              false, 0.0, nullptr, false, true, 23.4, 0.2, 3000.0};
  for (const double start : {0.0, 0.25}) {
    const auto fine = run_case(c, start, 10, gale);
    ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
    EXPECT_GT(fine.back().at("dispersed (%)"), 50.0) << c.name;
    expect_steps_agree(c, start, {720, 3600}, fine, gale, c.bound);
  }
}

// A blowout's slick disperses as thick as the same oil released at the
// surface over the rectangle: over the share of the rectangle that the oil
// come up is of every started pulse's oil.  Three hourly pulses of 30 t of
// the crude of 25 cSt, dispersing alone (8 m/s, waves of 1 m: 8.264 t an
// hour over the square kilometre, worked by hand above); the first pulse's
// droplets of 5 mm come up within minutes, the later pulses' of 1 um stay
// below.  Once the second pulse has started, half the started oil is below
// and the first pulse's slick disperses over half the rectangle, 4.132 t
// in the second hour (4.59 % of the release); once the third has, over a
// third, 2.755 t an hour (3.06 %).  Within 0.02 points with steps of 10,
// 600 and 3600 s (measured 0.00).
TEST(StepAndStartPulses, ABlowoutsSlickDispersesOverTheShareOfTheStartedPulsesOilComeUp) {
  auto first_pulse_up = [] {
    replace_text("WTHR.cfg", "2\n0 1 3\n1\n1\n1\n", "2\n0 1 3\n0\n0\n1\n");
    std::string droplets;
    for (int pulse = 1; pulse <= 3; ++pulse) {
      droplets += "diameter (m), rise speed (m/s)\n";
      for (int p = 1; p <= particles; ++p) droplets += pulse == 1 ? "0.005 0.2\n" : "0.000001 0.0000001\n";
    }
    write_file("DropletDiametersAndFlotSpeed.txt", droplets);
  };
  step_case c{"crude3d_blowout_pulses_below", false, 2, point::blowout, true, 0.02, 875.0, 25.0, 40.0,
              false, 0.0, nullptr, false, true, 8.0, 1.0, 90000.0};
  const double hour_over_two = 8.264 / 2.0 / 90.0 * 100.0;
  const double hour_over_three = 8.264 / 3.0 / 90.0 * 100.0;
  for (const int step : {10, 600, 3600}) {
    const auto rows = run_case(c, 0.0, step, first_pulse_up);
    ASSERT_GE(rows.size(), 5u) << c.name << ", " << step << " s";
    auto dispersed = [&](double t) {
      for (const auto& r : rows) {
        if (std::fabs(r.at("time") - t) < 1e-3) return r.at("dispersed (%)");
      }
      ADD_FAILURE() << c.name << ": no row at " << t << " h";
      return 0.0;
    };
    EXPECT_GT(dispersed(1.0), 5.0) << c.name << ", " << step << " s";
    EXPECT_NEAR(dispersed(2.0) - dispersed(1.0), hour_over_two, c.bound) << c.name << ", " << step << " s";
    EXPECT_NEAR(dispersed(3.0) - dispersed(2.0), hour_over_three, c.bound) << c.name << ", " << step << " s";
    EXPECT_NEAR(dispersed(4.0) - dispersed(3.0), hour_over_three, c.bound) << c.name << ", " << step << " s";
  }
}

// An oil slick that keeps its area (no spreading: 2-D with spreading off,
// and every 3-D slick) in a strong wind sea: a light crude (835 kg/m3,
// 6 cSt, up to 40 % evaporating), 10 t at the surface, 9 m/s and waves of
// 1.7 m, so that evaporation and dispersion share the slick within the
// hour.  Worked in pieces of at most a minute in both engines, the shares
// at every hourly row lie within 0.15 points of those with 10 s steps with
// steps of 720 and 3600 s, the two engines alike: measured 0.12, dispersed
// at 1 h 60.50 against 60.62 %, the minute's piece against 10 s steps
// (above the 2-D step bound of 0.1 by that much; physics.md, "Continuous
// release in 2-D").  (Before, the step was worked whole, evaporation first
// and the dispersion of what it left: here 60.00 against 60.62 % dispersed,
// the oil's whole 40 % evaporated within the first step; in the sweep's
// member, Brent in 3-D, evaporated at 1 h 37.33 and 40.00 % with 720 and
// 3600 s steps against 35.82 % with 10 s, now 35.91 and 36.13 %.)
TEST(StepAndStartWindSea, AnOilSlickThatKeepsItsAreaSharesTheStepBetweenAirAndWater) {
  // 10 t over the 1 km square: a slick of 12 um that the waves and the air
  // take within the hour.
  auto wind_sea = [] {
    write_file("lstwinds.pre", lines(hours + 2, "9.0 270.0"));
    write_file("lstwaves.pre", lines(hours + 2, "1.7 270.0 6.0"));
  };
  for (const int dims : {1, 2}) {
    step_case c{dims == 1 ? "light_crude2d_no_spreading" : "light_crude3d", false, dims, point::surface, false,
                0.15, 835.0, 6.0, 40.0, false, 0.0, nullptr, false, true, 9.0, 1.7, 10000.0};
    const auto fine = run_case(c, 0.0, 10, wind_sea);
    ASSERT_GE(fine.size(), static_cast<std::size_t>(hours)) << c.name;
    EXPECT_GT(fine[1].at("dispersed (%)"), 10.0) << c.name;
    expect_steps_agree(c, 0.0, {720, 3600}, fine, wind_sea, c.bound);
  }
}

// n-dodecane (749 kg/m3, 3.7 ug/L) released 3 m down in 3-D, Kz 0.01 m2/s,
// 7 m/s and waves of 1.2 m, 1000 particles: its droplets that touch the
// surface within a step float from then on, whatever the step.  The shares
// in the water column and afloat at 1 h with steps of 60, 600 and 1800 s
// (afloat and evaporated together: what came up) lie within 6 points of
// those with 10 s steps (a thousand particles that walk: 1.6 points is one
// standard deviation of a share of a half; measured 3.2).  Before, only the
// droplets whose straight move ended above the surface were caught: 27.2,
// 36.6 and 46.6 % in the column with 10, 600 and 1800 s steps, 72.8, 63.4
// and 53.4 % afloat or evaporated.  (How what came up divides between the
// slick and the air still hangs on the step: under steps of a minute or
// less the slick keeps the area of its first droplets and hardly
// evaporates, 0.0 % at 1 h with 10 s steps against 4.9 % with 600 s.)
TEST(StepAndStartNearTheSurfaceAndTheFloor, DropletsThatTouchTheSurfaceWithinALongStepFloat) {
  auto shares_at_1_h = [](int step) {
    temp_dir dir;
    sea_case c;
    c.dims = 2;
    c.what = {"n-dodecane", "749.0 20.0 1.84 20.0 0.0037 25.0 0.018 25.0 170.34 1.0"};
    c.depth = 3.0;
    c.hours = 1;
    c.step = step;
    c.wind = 7.0;
    c.waves = 1.2;
    c.kz = 0.01;
    c.particles = 1000;
    c.processes = "0 2 0\n1\n0\n1\n1 0 0 0\n";
    set_up_sea(c);
    run_ok("HNS3");
    const auto rows = read_property_rows("HNS3_properties_001.txt");
    EXPECT_EQ(rows.size(), 2u) << step << " s";
    struct at_1_h {
      double column, up;
    };
    return rows.size() == 2 ? at_1_h{rows[1].at("column (%)"),
                                     rows[1].at("surface (%)") + rows[1].at("evaporated (%)")}
                            : at_1_h{-1.0, -1.0};
  };
  const auto fine = shares_at_1_h(10);
  EXPECT_GT(fine.column, 10.0);
  EXPECT_GT(fine.up, 50.0);
  for (const int step : {60, 600, 1800}) {
    const auto coarse = shares_at_1_h(step);
    EXPECT_NEAR(coarse.column, fine.column, 6.0) << "in the column, " << step << " s";
    EXPECT_NEAR(coarse.up, fine.up, 6.0) << "afloat or evaporated, " << step << " s";
  }
}

// Droplets released near the surface that dissolve within minutes: the
// share that reaches the surface from the column, and what dissolves on
// the way, do not hang on the step.  A droplet that meets the surface
// within a long step does so when a walk of its diffusivity would (the
// first meeting of a Brownian bridge, early in the step for most), and its
// own rise, slowing as it shrinks, takes it there or not: not at the
// middle of the step, by which time most have dissolved.  2-ethylhexanol
// (833 kg/m3, 880 mg/L: droplets of some 11 to 63 micrometres that dissolve
// within minutes) with Kz 0.01 and 0.05 m2/s, and styrene (906 kg/m3, 310
// mg/L) with Kz 0.01, released at 1, 3 and 5 m, dissolving and
// evaporating, 4000 particles (the shares' scatter between realisations
// about half a point): afloat or evaporated, and dissolved, at 1 h with
// 1800 and 3600 s steps within 2.5 points of 10 s steps (measured 2.1 at
// most, styrene from 3 m with 1800 s steps), with 60 and 300 s steps
// within 4 (3.9, styrene from 3 m with 300 s steps: a walk whose one
// uniform jump is about the depth meets the surface more often than a
// walk of many).  Before, 2-ethylhexanol from 3 m, Kz 0.01: 0.03 % afloat
// with 1800 s steps and 0.00 % with 3600 s against 7.90 % with 10 s (400
// particles); from 1 m, Kz 0.05: 26.64 % with 3600 s against 75.01 %.
TEST(StepAndStartNearTheSurfaceAndTheFloor, DropletsReleasedNearTheSurfaceReachItAsWithTenSecondSteps) {
  struct member {
    chemical what;
    double kz;
  };
  const member members[] = {
      {{"2-ethylhexanol", "833.0 20.0 11.8 20.0 880.0 20.0 0.0181 20.0 130.23 1.0"}, 0.01},
      {{"2-ethylhexanol", "833.0 20.0 11.8 20.0 880.0 20.0 0.0181 20.0 130.23 1.0"}, 0.05},
      {{"styrene", "906.0 15.0 0.77 15.0 310.0 15.0 0.67 15.0 104.15 1.0"}, 0.01},
  };
  auto shares_at_1_h = [](const member& m, double depth, int step) {
    temp_dir dir;
    sea_case c;
    c.dims = 2;
    c.what = m.what;
    c.depth = depth;
    c.hours = 1;
    c.step = step;
    c.wind = 5.0;
    c.kz = m.kz;
    c.particles = 4000;
    c.processes = "0 2 0\n1\n0\n0\n1 0 0 0\n";
    set_up_sea(c);
    run_ok("HNS3");
    const auto rows = read_property_rows("HNS3_properties_001.txt");
    EXPECT_EQ(rows.size(), 2u) << step << " s";
    struct at_1_h {
      double up, dissolved;
    };
    return rows.size() == 2 ? at_1_h{rows[1].at("surface (%)") + rows[1].at("evaporated (%)"),
                                     rows[1].at("dissolved (%)")}
                            : at_1_h{-1.0, -1.0};
  };
  for (const auto& m : members) {
    for (const double depth : {1.0, 3.0, 5.0}) {
      const auto fine = shares_at_1_h(m, depth, 10);
      const std::string at = std::string(m.what.name) + ", Kz " + std::to_string(m.kz) + ", from " +
                             std::to_string(depth) + " m";
      EXPECT_GT(fine.up, 1.0) << at;
      EXPECT_GT(fine.dissolved, 10.0) << at;
      for (const int step : {60, 300, 1800, 3600}) {
        const double bound = step >= 1800 ? 2.5 : 4.0;
        const auto coarse = shares_at_1_h(m, depth, step);
        EXPECT_NEAR(coarse.up, fine.up, bound) << at << ", afloat or evaporated, " << step << " s";
        EXPECT_NEAR(coarse.dissolved, fine.dissolved, bound) << at << ", dissolved, " << step << " s";
      }
    }
  }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

// Dense drops that settle onto the floor in 3-D: they land when their
// settling brings them there, whatever the step.  The members are the
// shapes in which a drop once hung just above the floor with short steps:
// a drop is kept a centimetre clear of the floor only if it rises, but a
// dense drop that the move took down less than that centimetre in a step
// (drops of tens of micrometres settle at 0.1 to 3 m/h, 0.3 to 8 mm in a
// 10 s step) was put back there at every step and never landed, while a
// long step took it onto the floor.  Sinkers (class 12, dissolving on
// their way and on the floor), dissolving alone in still water, no walk,
// 20 particles, 4 hours, the floor, column and dissolved shares at every
// hourly row with 600, 1200 and 3600 s steps within 0.5 points of 10 s
// steps, and by hand:
// - a drawn chemical of 1429 kg/m3 and 0.24 mg/L (its largest drop lasts
//   some 60 days) released 2 m above a floor 20 m deep (at 0 and at
//   0.25 h, between step times), and 0.8 m above one 5.3 m deep: each
//   particle lands at the hour its settling speed brings it down, worked
//   here from its diameter by the drag law apart from the model
//   (drag_law_speed: Stokes' law within 2 % at these Reynolds numbers,
//   under 0.05; particles due within 3 % of an hourly row, the diameters'
//   printed digits and their slow shrinking, are not judged);
// - the same released on the floor 20 m deep (at 0 and 0.25 h): its
//   particles start a centimetre above it and are all on it at 1 h (the
//   smallest drop settles that centimetre in minutes) and after;
// - tetrachloroethylene (1623 kg/m3, 150 mg/L) released on that floor,
//   whose drops dissolve there within two hours.
// Before, with 10 s steps, none of the drawn chemical's particles ever
// landed: 0.00 % on the floor at every row of each of its members (with
// 600 s steps 62.27, 99.18 and 99.87 % at 1 h), and tetrachloroethylene
// dissolved 86.21 % at 1 h against 84.37 % with long steps.
TEST(StepAndStartNearTheSurfaceAndTheFloor, DenseDropsLandOnTheFloorWhenTheirSettlingBringsThemThereWhateverTheStep) {
  constexpr int hours = 4;
  constexpr double water_density = 1025.0;
  enum class hand { stokes, on_the_floor, none };
  struct member {
    const char* name;
    chemical what;
    double floor, release;  // m
    hand check;
    double start = 0.0;  // h
  };
  const chemical drawn{"drawn dense chemical of 0.24 mg/L",
                       "1429.3 15.0 56.7 15.0 0.2392 15.0 0.0782 15.0 305.7 1.0"};
  const member members[] = {
      {"released 2 m above a floor 20 m deep", drawn, 20.0, 18.0, hand::stokes},
      {"released 2 m above a floor 20 m deep at 0.25 h", drawn, 20.0, 18.0, hand::stokes, 0.25},
      {"released 0.8 m above a floor 5.3 m deep", drawn, 5.3, 4.5, hand::stokes},
      {"released on a floor 20 m deep", drawn, 20.0, 20.0, hand::on_the_floor},
      {"released on a floor 20 m deep at 0.25 h", drawn, 20.0, 20.0, hand::on_the_floor, 0.25},
      {"tetrachloroethylene released on a floor 20 m deep",
       {"tetrachloroethylene", "1623.0 20.0 0.54 20.0 150.0 25.0 2.47 25.0 165.83 1.0"}, 20.0, 20.0, hand::none},
  };
  struct result {
    std::vector<property_row> rows;
    std::vector<std::vector<particle_row>> particles;  // by hour
    std::vector<double> diameters;                     // by particle, m
  };
  auto run = [&](const member& m, int step) {
    temp_dir dir;
    sea_case c;
    c.dims = 2;
    c.what = m.what;
    c.depth = m.release;
    c.start = m.start;
    c.hours = hours;
    c.step = step;
    c.wind = 0.0;
    c.kz = 0.0;
    c.particles = 20;
    c.processes = "0 2 0\n0\n0\n0\n1 0 0 0\n";  // dissolution alone
    set_up_sea(c);
    char depth[16];
    std::snprintf(depth, sizeof depth, "%.1f", m.floor);
    std::string row;
    for (int i = 0; i < 21; ++i) row += std::string(i == 0 ? "" : " ") + depth;
    write_file("grid.dat", lines(21, row));
    result r;
    const auto out = run_orvel(std::filesystem::current_path(), "HNS3");
    EXPECT_EQ(out.status, 0) << m.name << ", " << step << " s: " << out.err;
    if (out.status != 0) return r;
    r.rows = read_property_rows("HNS3_properties_001.txt");
    for (int h = 0; h <= hours; ++h) r.particles.push_back(read_particles(particle_file(h)));
    std::istringstream in(read_file("diameter_distribution.txt"));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
      const auto comma = line.find(',');
      if (comma != std::string::npos) r.diameters.push_back(std::strtod(line.c_str() + comma + 1, nullptr));
    }
    return r;
  };
  for (const auto& m : members) {
    const result fine = run(m, 10);
    ASSERT_EQ(fine.rows.size(), static_cast<std::size_t>(hours + 1)) << m.name;
    ASSERT_EQ(fine.diameters.size(), 20u) << m.name;
    // By hand: where each particle is at each hour.
    const double rho = fine.rows[0].at("density");
    int landed = 0, still_falling = 0;
    for (int h = 1; h <= hours && m.check != hand::none; ++h) {
      const auto& parts = fine.particles[static_cast<std::size_t>(h)];
      ASSERT_EQ(parts.size(), 20u) << m.name << " at " << h << " h";
      for (std::size_t j = 0; j < parts.size(); ++j) {
        const std::string at = std::string(m.name) + ", particle " + std::to_string(j + 1) + " at " +
                               std::to_string(h) + " h";
        if (m.check == hand::on_the_floor) {
          EXPECT_EQ(parts[j].state, -1) << at;
          continue;
        }
        const double d = fine.diameters[j];
        const double lands_h = m.start + (m.floor - m.release) / drag_law_speed(d, rho, water_density) / 3600.0;
        if (std::fabs(lands_h - h) < 0.03 * h) continue;
        EXPECT_EQ(parts[j].state, lands_h < h ? -1 : 5) << at << " (lands at " << lands_h << " h)";
        (lands_h < h ? landed : still_falling) += 1;
      }
    }
    // Each Stokes member shows particles landing and particles still on
    // their way; a floor release has its mass on the floor at 1 h.
    if (m.check == hand::stokes) {
      EXPECT_GT(landed, 0) << m.name;
      EXPECT_GT(still_falling, 0) << m.name;
    } else {
      EXPECT_GT(fine.rows[1].at("floor (%)"), 10.0) << m.name;
    }
    for (const int step : {600, 1200, 3600}) {
      const result coarse = run(m, step);
      ASSERT_EQ(coarse.rows.size(), fine.rows.size()) << m.name << ", " << step << " s";
      for (int h = 1; h <= hours; ++h) {
        const auto& a = coarse.rows[static_cast<std::size_t>(h)];
        const auto& b = fine.rows[static_cast<std::size_t>(h)];
        const std::string at = std::string(m.name) + ", " + std::to_string(step) + " s at " + std::to_string(h) + " h";
        for (const char* share : {"floor (%)", "column (%)", "dissolved (%)"}) {
          EXPECT_NEAR(a.at(share), b.at(share), 0.5) << at << ", " << share;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvel
