// Currents that vary in space and in time for the sweep: their draws, their
// files (a uniform series blended in time, grid files, node lists in a
// shuffled order, layered lists in 3-D), the cells made far from square, and
// the checks that go with them: the path worked by hand in the field as
// drawn, Runge-Kutta's drawn step against 10 s steps, the same field given
// in another form, and the spread along and across a tide.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace orvel::sweep {

struct scenario;
class bounds;
class rng;

// Draws the case's varying currents and cell shape from the generator `w`
// (a stream of its own, so that every other field keeps its draws).
void draw_fields(scenario& s, rng& w);

// Whether the case's current comes from the varying fields.
bool fields_on(const scenario& s);

// Whether a uniform current added everywhere moves every particle by itself
// (true unless the field varies in space).
bool fields_galilean(const scenario& s);

// The case's current at the surface (m/s toward the east and the north) at
// `hours` after the start of the forcing, at the fractional node (x, y) of
// the model grid, as the files give it (linear between nodes and between
// hourly records).
void field_current(const scenario& s, double hours, double x, double y, double& east, double& north);

// Writes the varying currents into `dir` and puts their block into the
// scenario files written there (nothing when the case has none).
void write_fields(const scenario& s, const std::filesystem::path& dir);

// The words the case's description gains ("" when it has no varying field).
std::string fields_text(const scenario& s);

// One step toward a simpler case for the shrinking (false when there is
// none left).
bool fields_simpler(scenario& s);

// A particle as its file lists it, and a run as the checks need it.
struct field_particle {
  double hours;
  int spill, sub;
  double lon, lat, depth;
  int state;
};
struct field_run {
  bool ok = false;
  int status = -1;
  std::string err;
  std::vector<std::vector<field_particle>> parts;  // by output hour
  std::vector<std::string> labels;                  // of the property file
  std::vector<std::vector<double>> rows;
};
struct field_env {
  std::function<field_run(const scenario&, const std::string&)> run;
  std::function<void(const std::string&, const std::string&)> fail;
  std::function<void(const std::string&)> mark;
  const bounds* b = nullptr;
};

// A particle moved from (lon, lat) at `from_h` to `to_h` hours by the
// case's scheme and step in its field as drawn plus the wind drift
// (`we`, `wn`, m/s, of the wind as drawn, and the drag times what the
// wind's change in time and across the grid adds), worked here apart from
// the model.
void field_path(const scenario& s, double from_h, double to_h, double we, double wn, double& lon, double& lat);

// The checks of the varying fields on case `s` (a varying current, or a
// wind varying in time or across the grid).
void check_fields(const scenario& s, const field_env& env);

}  // namespace orvel::sweep
