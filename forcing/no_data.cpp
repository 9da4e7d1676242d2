#include "forcing/no_data.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "common/errors.hpp"
#include "control/input_ranges.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_run.hpp"

namespace orvel {
namespace {

std::vector<std::string>& warned_files() {
  static std::vector<std::string> w;
  return w;
}

// Model cell index along one axis: int((v - v0)/d) + 1 as the model looks a
// position up, or the node itself when v lies within a hair of it (a node
// of a forcing grid often lies on a model node, where the division may fall
// just short of it); 0 outside 1..n.
int32_t model_index(double v, double v0, double d, int32_t n) {
  if (!(d != 0.0)) return 0;
  const double q = (v - v0) / d;
  if (!(q > -1.0e-6 && q < static_cast<double>(n) - 1.0 + 1.0e-6)) {
    // Beyond the last node but within its cell, as the model's own lookup.
    if (q > -1.0 && q < static_cast<double>(n) && q >= 0.0) return static_cast<int32_t>(q) + 1;
    return 0;
  }
  const double r = std::round(q);
  const double k = std::fabs(q - r) <= 1.0e-6 ? r : std::floor(q);
  return static_cast<int32_t>(k) + 1;
}

bool plausible(const input_range& r, double v) { return std::isfinite(v) && in_range(r, v); }

// The release points of the run's spill lines (degrees + 360), where they
// place the particles.
std::vector<std::pair<double, double>> release_points() {
  std::vector<std::pair<double, double>> p;
  const auto& c = var_cfg;
  if (var_run.particle_inipositions__y_n == 1 || var_run.blowout__y_n == 1) return p;
  if (!c.spillposition_x.allocated() || !c.spillposition_y.allocated()) return p;
  const int32_t n = std::min(c.spillposition_x.size(1), c.spillposition_y.size(1));
  for (int32_t k = 1; k <= n; ++k) {
    double x = c.spillposition_x(k);
    if (x < 180.0) x += 360.0;
    p.emplace_back(x, c.spillposition_y(k));
  }
  return p;
}

}  // namespace

bool sea_for_model(double x, double y, double below) {
  const auto& g = var_mallas;
  if (!g.d.allocated()) return false;
  const int32_t i = model_index(x, g.grid0_x, g.deltax, g.d.size(1));
  const int32_t j = model_index(y, g.grid0_y, g.deltay, g.d.size(2));
  if (i == 0 || j == 0) return false;
  return static_cast<double>(g.d(i, j)) > std::max(below, 0.0);
}

int32_t apply_no_data_rule(const no_data_nodes& nodes, const std::vector<no_data_column>& columns,
                           std::vector<char>* emptied_nodes) {
  if (emptied_nodes) emptied_nodes->assign(static_cast<std::size_t>(std::max(nodes.n, 0)), 0);
  std::vector<const input_range*> ranges;
  for (const auto& c : columns) ranges.push_back(&input_range_of(c.range));
  const bool grid_known = var_mallas.d.allocated();
  int64_t sea = 0;
  int64_t sea_empty = 0;
  int32_t emptied = 0;
  int32_t first = -1;
  std::size_t first_column = 0;
  double first_value = 0.0;
  const auto releases = release_points();
  // The first sea node with no data in the forcing cell of a release.
  int32_t at_release = -1;
  std::size_t release_column = 0;
  double release_value = 0.0;
  std::pair<double, double> release{0.0, 0.0};
  for (int32_t k = 0; k < nodes.n; ++k) {
    std::size_t bad = columns.size();
    for (std::size_t c = 0; c < columns.size() && bad == columns.size(); ++c) {
      if (!plausible(*ranges[c], columns[c].values[k])) bad = c;
    }
    // Without a model grid (a run on a time-varying current grid) every
    // node counts as sea: no value is taken as land unseen.
    const bool is_sea = !grid_known || sea_for_model(nodes.x[k], nodes.y[k], nodes.layer_depth);
    if (is_sea) ++sea;
    if (bad == columns.size()) continue;
    if (is_sea) {
      ++sea_empty;
      // The first in the file's order, where the lines are known.
      if (first < 0 || (nodes.line && nodes.line(k) < nodes.line(first))) {
        first = k;
        first_column = bad;
        first_value = columns[bad].values[k];
      }
      for (const auto& [rx, ry] : releases) {
        if (at_release >= 0) break;
        const bool near_x = nodes.dx > 0.0 ? std::fabs(nodes.x[k] - rx) < nodes.dx : false;
        const bool near_y = nodes.dy > 0.0 ? std::fabs(nodes.y[k] - ry) < nodes.dy : false;
        if (near_x && near_y) {
          at_release = k;
          release_column = bad;
          release_value = columns[bad].values[k];
          release = {rx, ry};
        }
      }
    }
    for (const auto& c : columns) c.values[k] = 0.0;
    if (emptied_nodes) (*emptied_nodes)[static_cast<std::size_t>(k)] = 1;
    ++emptied;
  }
  if (sea_empty == 0) return emptied;
  const std::string first_text = "the first at " + nodes.where(first) + ", " + std::string(columns[first_column].range) +
                                 " = " + value_text(first_value, 9);
  // A large share first: a file that is mostly no data (values in other
  // units, a wrong mask or file) is named as such, wherever the release is.
  if (sea_empty * 10 > sea) {
    throw input_error(nodes.file, nodes.line ? nodes.line(first) : 0,
                      std::to_string(sea_empty) + " of the " + std::to_string(sea) + " sea nodes of the " + nodes.kind +
                          " field (sea for the model grid) hold no value of a " + nodes.kind + " (" + first_text +
                          "; a value must be " + allowed_text(*ranges[first_column]) +
                          "): more than a tenth of the field is no data; check the units (values packed as "
                          "integers need their scale), the land mask and that the file belongs to this run");
  }
  if (at_release >= 0) {
    throw input_error(nodes.file, nodes.line ? nodes.line(at_release) : 0,
                      std::string("the ") + nodes.kind + " at " + nodes.where(at_release) + " is " +
                          value_text(release_value, 9) + ", no value of a " + nodes.kind + " (" +
                          std::string(columns[release_column].range) + " must be " +
                          allowed_text(*ranges[release_column]) +
                          "): a fill value that marks no data, at a sea node of the model grid in the cell of the "
                          "release at longitude " + value_text(release.first - 360.0) + ", latitude " +
                          value_text(release.second) +
                          "; give the field's values there (or check the file and its units)");
  }
  for (const auto& w : warned_files())
    if (w == nodes.file) return emptied;
  warned_files().push_back(nodes.file);
  std::cerr << "orvel: warning: " << nodes.file;
  if (nodes.line && nodes.line(first) > 0) std::cerr << ":" << nodes.line(first);
  std::cerr << ": " << sea_empty << " of the " << sea << " sea nodes of the "
            << nodes.kind << " field (sea for the model grid) hold a fill value, not a " << nodes.kind << " ("
            << first_text << "): they are read as no data, "
            << (nodes.left_out ? std::string("and are left out of the interpolation (the nodes around them that hold "
                                             "data give the field there)")
                               : std::string("with a ") + nodes.kind + " of 0")
            << " (said once for this file; the field's land mask differs from the model's coast)\n";
  return emptied;
}

int32_t grid_no_data(const std::string& file, const char* kind, farray<double, 2>& g, int32_t nx, int32_t ny,
                     double x0, double y0, double dx, double dy, std::string_view range,
                     const std::vector<int64_t>* row_lines, std::vector<char>* emptied) {
  if (nx < 1 || ny < 1) return 0;
  const auto n = static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny);
  std::vector<double> x(n), y(n), v(n);
  for (int32_t ix = 1; ix <= nx; ++ix) {
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const std::size_t k = static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(iy - 1);
      x[k] = x0 + (ix - 1) * dx;
      y[k] = y0 + (iy - 1) * dy;
      v[k] = g(ix, iy);
    }
  }
  no_data_nodes nodes{file, kind, static_cast<int32_t>(n), x.data(), y.data(), std::fabs(dx), std::fabs(dy),
                      [ny](int32_t k) {
                        return "row " + std::to_string(ny - k % ny) + ", column " + std::to_string(k / ny + 1) +
                               " (rows from the north)";
                      }};
  // The file line of node k: the line its row starts on.
  if (row_lines && row_lines->size() == static_cast<std::size_t>(ny)) {
    nodes.line = [row_lines, ny](int32_t k) { return (*row_lines)[static_cast<std::size_t>(k % ny)]; };
  }
  const int32_t count = apply_no_data_rule(nodes, {{v.data(), range}}, emptied);
  if (count == 0) return 0;
  for (int32_t ix = 1; ix <= nx; ++ix)
    for (int32_t iy = 1; iy <= ny; ++iy)
      g(ix, iy) = v[static_cast<std::size_t>(ix - 1) * static_cast<std::size_t>(ny) + static_cast<std::size_t>(iy - 1)];
  return count;
}

void forget_no_data_warnings() { warned_files().clear(); }

}  // namespace orvel
