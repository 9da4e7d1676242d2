// Values of a forcing file that are no data: the fill values that exported
// ocean and weather fields carry at land points (1e20, 9.96921e36, -999,
// -1e34, 32767, NaN).
//
// A value is no data when it is not a plausible value of its field: not
// finite, or outside the range that the node lists hold it to (15 m/s for
// a current, 150 m/s for a wind, the wave ranges).  A node with no data in
// any of its values is given 0 in all of them, as a land node of a node
// list always was:
// - at a node that is land for the model (its model cell has a depth of 0
//   or less, or it lies outside the model grid) silently;
// - at a node that is sea for the model with one warning per file (an
//   ocean model's land mask seldom matches a finer bathymetry along the
//   coast), giving the count and the first such node;
// - refused when such sea nodes are more than a tenth of the field's sea
//   nodes, or when one of them lies in the forcing cell of a release
//   (a units slip, a wrong mask or a wrong file).
#pragma once

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "common/farray.hpp"

namespace orvel {

// One value column of a forcing file: the values at its nodes (node order)
// and the name of its range in the table of input ranges.
struct no_data_column {
  double* values;
  std::string_view range;
};

// The nodes of one forcing file: `n` nodes at x (degrees + 360), y; `dx`,
// `dy` the field's spacings (0 when the nodes are scattered: no release
// test then, for a scattered node left out is filled by the interpolation
// between its neighbours); `where(k)` names node k in a
// message ("line 12" or "row 3, column 7").
struct no_data_nodes {
  std::string file;
  const char* kind;  // "current", "wind", "wave"
  int32_t n;
  const double* x;
  const double* y;
  double dx;
  double dy;
  std::function<std::string(int32_t)> where;
  std::function<int64_t(int32_t)> line = {};  // the file line of node k, when known
  // The depth (m) of the layer the values belong to: a node whose model
  // depth is no more than it lies under the sea floor, land for that layer
  // (the fill values of a deep layer of a 3-D export).  0 at the surface.
  double layer_depth = 0.0;
  // The nodes that the mask of a time-varying (wet/dry) current grid marks
  // dry, when given (n flags): 0 there whatever the file holds (a fill of
  // any kind, NaN or a number), outside the rule and its counts.
  const std::vector<char>* dry = nullptr;
  // The nodes without data are left out (scattered nodes that are
  // interpolated), not read as 0.
  bool left_out = false;
};

// Applies the rule above to the columns of `nodes`; an input_error names
// the file when it refuses.  Returns the count of nodes given 0, and marks
// them in `emptied` (n flags) when given.
int32_t apply_no_data_rule(const no_data_nodes& nodes, const std::vector<no_data_column>& columns,
                           std::vector<char>* emptied = nullptr);

// The rule over a grid read row by row (read_rows): node (ix, iy) of nx by
// ny lies at x0 + (ix - 1) dx, y0 + (iy - 1) dy (degrees + 360), its value
// g(ix, iy) named `range`; messages name a node by its row (from the
// file's first, northernmost row) and column, and by the file line its row
// starts on when `row_lines` (as read_rows gives them) is given.
// `dry`, when given, flags the nodes that a wet/dry mask marks dry (node
// (ix, iy) at (ix - 1) ny + iy - 1).
int32_t grid_no_data(const std::string& file, const char* kind, farray<double, 2>& g, int32_t nx, int32_t ny,
                     double x0, double y0, double dx, double dy, std::string_view range,
                     const std::vector<int64_t>* row_lines = nullptr, std::vector<char>* emptied = nullptr,
                     const std::vector<char>* dry = nullptr);

// The cell (1..n) of a grid of n nodes from v0 every d that holds v as the
// model looks a position up, int((v - v0)/d) + 1, or the node itself when
// v lies within a hair of it; 0 outside the grid.
int32_t node_cell(double v, double v0, double d, int32_t n);

// True when the model grid holds (x, y) (degrees + 360) in a cell whose
// depth is greater than `below` (m, 0 for the surface); a position within a
// hair of a model node takes that node.
bool sea_for_model(double x, double y, double below = 0.0);
// The model depth (m) of the cell that holds (x, y) as sea_for_model finds
// it; 0 outside the model grid or without one.
double model_depth(double x, double y);

// Fill values at sea nodes are warned of at the first file of each kind of
// field (every file with ORVEL_NO_DATA_WARNINGS=every); at the end of the
// run one line per kind gives the count of such files and the first.
void report_no_data_files(std::ostream& out);

// Forgets which files have been warned about (a new run warns again).
void forget_no_data_warnings();

}  // namespace orvel
