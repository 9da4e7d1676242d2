// Wind and waves that vary in time and in space for the sweep: the wind's
// speed ramping between two hourly records or its direction turning, a
// wind front across the grid (from files), the wave height ramping between
// two records; each blended in time between its hourly records, in every
// form the case writes (a uniform series, grid files, node lists).
#pragma once

#include <string>

namespace orvel::sweep {

struct scenario;
class rng;

// Draws the case's varying wind and waves from the generator `w` (a stream
// of its own, so that every other field keeps its draws).
void draw_winds(scenario& s, rng& w);

// Whether the case's wind varies in time or across the grid (beyond the
// linear shear of the data-source pair), and whether its waves vary in time.
bool wind_varies(const scenario& s);
bool waves_vary(const scenario& s);

// Takes the variation off: the wind and the waves as drawn, uniform in time
// (for the partners whose hand laws take them so).
void steady_winds(scenario& s);

// The wind of hourly record j (0-based, j hours after the forcing's start):
// its speed and the direction it comes from, uniform over the grid (a
// series's line).
void wind_record(const scenario& s, int j, double& speed, double& from);

// The wind of record j at node (i, k) of the model grid, m/s toward the
// east and the north, as the field files give it (the front and the linear
// shear across the grid included).
void wind_node(const scenario& s, int j, int i, int k, double& east, double& north);

// The wave height of record j (m).
double wave_height(const scenario& s, int j);

// The part of the wind that the variation adds to the wind as drawn, at
// `hours` after the forcing's start and the fractional node (x, y): as the
// files give it (linear between nodes and between records), 0 when the
// wind does not vary.  A series gives the wind at no place: x and y unused.
void wind_change(const scenario& s, double hours, double x, double y, double& east, double& north);

// The words the case's description gains ("" when nothing varies).
std::string winds_text(const scenario& s);

// One step toward a simpler case for the shrinking (false when there is
// none left).
bool winds_simpler(scenario& s);

}  // namespace orvel::sweep
