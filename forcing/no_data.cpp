#include "forcing/no_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <string_view>

#include "common/errors.hpp"
#include "control/input_ranges.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_run.hpp"

namespace orvel {
namespace {

// The files of each kind of field ("current", "wind" ...) that held fill
// values at sea nodes, in the order met, with the line of the first such
// node of the first file.
struct kind_files {
  std::string kind;
  std::vector<std::string> files;
  int64_t first_line = 0;
};
std::vector<kind_files>& no_data_files() {
  static std::vector<kind_files> w;
  return w;
}

// Every such file warned of as it is read (ORVEL_NO_DATA_WARNINGS=every),
// else the first of each kind, and the count at the end of the run.
bool every_file_warned() {
  const char* e = std::getenv("ORVEL_NO_DATA_WARNINGS");
  return e != nullptr && std::string_view(e) == "every";
}

}  // namespace

// A node of a forcing grid often lies on a model node, where the division
// may fall just short of it: within a hair it takes that node.
int32_t node_cell(double v, double v0, double d, int32_t n) {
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

namespace {

bool plausible(const input_range& r, double v) { return std::isfinite(v) && in_range(r, v); }

// The release points of the run's spill lines and of a blowout's well
// (degrees + 360), where they place the particles; a restart places its
// particles at the positions of its own file, none at the spill lines.
// A spill longitude is held as read until the first placement and + 360
// after it: one from 180 to 360 may be either (a grid across the date line
// east of Greenwich, or one west of it after placement), so both are taken.
std::vector<std::pair<double, double>> release_points() {
  std::vector<std::pair<double, double>> p;
  const auto& c = var_cfg;
  if (var_run.particle_inipositions__y_n == 1) return p;
  if (!c.spillposition_x.allocated() || !c.spillposition_y.allocated()) return p;
  const int32_t n = std::min(c.spillposition_x.size(1), c.spillposition_y.size(1));
  for (int32_t k = 1; k <= n; ++k) {
    const double x = c.spillposition_x(k);
    if (x < 360.0) p.emplace_back(x + 360.0, c.spillposition_y(k));
    if (x >= 180.0) p.emplace_back(x, c.spillposition_y(k));
  }
  return p;
}

}  // namespace

double model_depth(double x, double y) {
  const auto& g = var_mallas;
  if (!g.d.allocated()) return 0.0;
  const int32_t i = node_cell(x, g.grid0_x, g.deltax, g.d.size(1));
  const int32_t j = node_cell(y, g.grid0_y, g.deltay, g.d.size(2));
  if (i == 0 || j == 0) return 0.0;
  return static_cast<double>(g.d(i, j));
}

bool sea_for_model(double x, double y, double below) {
  if (!var_mallas.d.allocated()) return false;
  return model_depth(x, y) > std::max(below, 0.0);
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
    if (nodes.dry && static_cast<std::size_t>(k) < nodes.dry->size() && (*nodes.dry)[static_cast<std::size_t>(k)]) {
      // A dry node of a wet/dry grid: its mask decides, not its value.
      for (const auto& c : columns) c.values[k] = 0.0;
      if (emptied_nodes) (*emptied_nodes)[static_cast<std::size_t>(k)] = 1;
      ++emptied;
      continue;
    }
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
                          "; check the release position, and that the file belongs to this run and holds the field in its "
                          "units; an export whose land covers the release cannot give it a " + nodes.kind +
                          ": take a finer export, or move the release to the export's sea");
  }
  auto& all = no_data_files();
  auto kind = std::find_if(all.begin(), all.end(), [&](const kind_files& k) { return k.kind == nodes.kind; });
  if (kind == all.end()) kind = all.insert(all.end(), kind_files{nodes.kind, {}, nodes.line ? nodes.line(first) : 0});
  if (std::find(kind->files.begin(), kind->files.end(), nodes.file) != kind->files.end()) return emptied;
  kind->files.push_back(nodes.file);
  const bool every = every_file_warned();
  if (kind->files.size() > 1 && !every) return emptied;
  std::cerr << "orvel: warning: " << nodes.file;
  if (nodes.line && nodes.line(first) > 0) std::cerr << ":" << nodes.line(first);
  std::cerr << ": " << sea_empty << " of the " << sea << " sea nodes of the "
            << nodes.kind << " field (sea for the model grid) hold a fill value, not a " << nodes.kind << " ("
            << first_text << "): they are read as no data, "
            << (nodes.left_out ? std::string("and are left out of the interpolation (the nodes around them that hold "
                                             "data give the field there)")
                               : std::string("with a ") + nodes.kind + " of 0")
            << " (" << (every ? "said once for this file" : "said for the first such file of the field")
            << "; the field's land mask differs from the model's coast)\n";
  return emptied;
}

int32_t grid_no_data(const std::string& file, const char* kind, farray<double, 2>& g, int32_t nx, int32_t ny,
                     double x0, double y0, double dx, double dy, std::string_view range,
                     const std::vector<int64_t>* row_lines, std::vector<char>* emptied,
                     const std::vector<char>* dry) {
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
  nodes.dry = dry;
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

void report_no_data_files(std::ostream& out) {
  if (every_file_warned()) return;
  for (const auto& k : no_data_files()) {
    if (k.files.size() < 2) continue;
    out << "orvel: warning: " << k.files.size() << " " << k.kind
        << " files held fill values at sea nodes, read as no data (the first " << k.files.front();
    if (k.first_line > 0) out << ":" << k.first_line;
    out << ", warned of above); ORVEL_NO_DATA_WARNINGS=every warns of each as it is read\n";
  }
}

void forget_no_data_warnings() { no_data_files().clear(); }

}  // namespace orvel
