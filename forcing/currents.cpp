#include "forcing/currents.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "common/errors.hpp"
#include "common/list_input.hpp"
#include "common/text.hpp"
#include "control/data_folder.hpp"
#include "control/input_ranges.hpp"
#include "control/state/var1.hpp"
#include "control/state/var2.hpp"
#include "control/state/var_capas.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_mallasforz.hpp"
#include "control/state/var_run.hpp"
#include "forcing/field_files.hpp"
#include "forcing/no_data.hpp"

namespace orvel {
namespace {

// The latest record (lee_velocidad) or the start of the interval
// (lee_velocidad0): the same files and steps, different arrays.
enum class level { latest, start };

int32_t nodes_u() { return var_cfg.xyzcurrentnodes_number[0]; }
int32_t nodes_v() { return var_cfg.xyzcurrentnodes_number[1]; }
int32_t nodes_w() { return var_cfg.xyzcurrentnodes_number[2]; }

double& u_value(level lv, int32_t k, int32_t l) { return lv == level::start ? var2.u0(k, l) : var2.u_curr_read(k, l); }
double& v_value(level lv, int32_t k, int32_t l) { return lv == level::start ? var2.v0(k, l) : var2.v_curr_read(k, l); }
double& w_value(level lv, int32_t k, int32_t l) { return lv == level::start ? var2.w0(k, l) : var2.w_curr_read(k, l); }

void u_grid_nodes() {
  const auto& g = var_mallasforz;
  grid_nodes(var2.xcorr_u, var2.ycorr_u, g.gridformatcurru_0x, g.gridformatcurru_0y, g.gridformatcurru_deltax,
             g.gridformatcurru_deltay, g.gridformatcurru_xcells, g.gridformatcurru_ycells);
}

void v_grid_nodes() {
  const auto& g = var_mallasforz;
  grid_nodes(var2.xcorr_v, var2.ycorr_v, g.gridformatcurrv_0x, g.gridformatcurrv_0y, g.gridformatcurrv_deltax,
             g.gridformatcurrv_deltay, g.gridformatcurrv_xcells, g.gridformatcurrv_ycells);
}

// Node lists of a regular current grid are placed by their coordinates;
// scattered nodes are regridded first and read in the model grid's order.
bool placed_on_grid() { return var_mallas.currentgrid_regular__y_n == 1; }
constexpr const char* grid_switch = "currentgrid_regular__y_n";

// node(k) = grid(ix, iy) over a grid of nx by ny nodes.
template <typename T, typename F>
void grid_to_nodes(const farray<T, 2>& grid, int32_t nx, int32_t ny, F&& node) {
  for (int32_t ix = 1; ix <= nx; ++ix)
    for (int32_t iy = 1; iy <= ny; ++iy) node((ix - 1) * ny + iy) = grid(ix, iy);
}

// Values on a line: the items a free-format read finds there.
int32_t values_on_line(const std::string& file, int64_t line, const std::string& text) {
  list_reader one(file, {text}, {line});
  list_reader::record rec(one);
  int32_t n = 0;
  std::string item;
  try {
    while (rec.item(item)) ++n;
  } catch (const input_error&) {
    // The end of the line ends the count.
  }
  return n;
}

// The last layer read of each kind of current node list (U, V, joint, W
// files): its values and the nodes the no-data rule gave 0.
struct kept_layer {
  int32_t layer = 0;
  int32_t n = 0;
  std::vector<std::vector<double>> values;
  std::vector<char> emptied;
};
kept_layer& layer_kept(bool u, bool v, bool w) {
  static kept_layer kept[8];
  return kept[(u ? 1 : 0) + (v ? 2 : 0) + (w ? 4 : 0)];
}

// An export's own sea floor lies above the model's at some nodes (its
// bathymetry is coarser or shallower): a deep layer holds the export's fill
// value there, where the model has water.  Such nodes are the shallow part
// of the layer's sea: at a node that is sea for the model at layer l and
// shallower for the model than half of the layer's sea nodes that hold data
// (the median of their depths), a value that is no data reads as the layer
// above, when that layer held data there (and so on up the column).  Any
// other node without data at the layer's depth is judged by the no-data
// rule as at the surface: a layer in other units (most nodes without
// data, the deep ones among them) or a file of no data at all is refused,
// a few such nodes are warned of.
void read_as_layer_above(const kept_layer& above, int32_t l, int32_t n, const double* x, const double* y,
                         double layer_depth, const std::vector<std::pair<double*, std::string_view>>& columns) {
  if (l < 2 || above.layer != l - 1 || above.n != n || above.values.size() != columns.size()) return;
  std::vector<const input_range*> ranges;
  for (const auto& c : columns) ranges.push_back(&input_range_of(c.second));
  auto has_data = [&](int32_t k) {
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const double value = columns[c].first[k];
      if (!(std::isfinite(value) && in_range(*ranges[c], value))) return false;
    }
    return true;
  };
  std::vector<double> data_depths;
  for (int32_t k = 0; k < n; ++k) {
    if (sea_for_model(x[k], y[k], layer_depth) && has_data(k)) data_depths.push_back(model_depth(x[k], y[k]));
  }
  if (data_depths.empty()) return;
  const auto mid = data_depths.begin() + static_cast<std::ptrdiff_t>(data_depths.size() / 2);
  std::nth_element(data_depths.begin(), mid, data_depths.end());
  const double median = *mid;
  for (int32_t k = 0; k < n; ++k) {
    const auto kk = static_cast<std::size_t>(k);
    if (above.emptied[kk] != 0 || !sea_for_model(x[k], y[k], layer_depth)) continue;
    if (!(model_depth(x[k], y[k]) < median)) continue;
    for (std::size_t c = 0; c < columns.size(); ++c) {
      double& value = columns[c].first[k];
      if (!(std::isfinite(value) && in_range(*ranges[c], value))) value = above.values[c][kk];
    }
  }
}

// The no-data rule over the values of a current node list of layer l: u,
// v and w (each given or null) of n nodes.  Below the sea floor of a layer
// (a node shallower than the layer) there is no current to give.
void current_no_data(const std::string& file, int32_t l, int32_t n, const double* x, const double* y,
                     const std::vector<int64_t>& lines, const std::vector<int32_t>* order, double* u, double* v,
                     double* w, const std::vector<char>* dry = nullptr) {
  std::vector<std::pair<double*, std::string_view>> columns;
  if (u) columns.emplace_back(u, "u");
  if (v) columns.emplace_back(v, "v");
  if (w) columns.emplace_back(w, "w");
  const auto& depths = var_capas.depth;
  const double layer_depth = depths.allocated() && l >= 1 && l <= depths.size(1) ? depths(l) : 0.0;
  kept_layer& kept = layer_kept(u != nullptr, v != nullptr, w != nullptr);
  read_as_layer_above(kept, l, n, x, y, layer_depth, columns);
  node_list_no_data(file, w && !u && !v ? "vertical current" : "current", n, x, y, lines, order, columns,
                    &kept.emptied, layer_depth, dry && !dry->empty() ? dry : nullptr);
  kept.layer = l;
  kept.n = n;
  kept.values.resize(columns.size());
  for (std::size_t c = 0; c < columns.size(); ++c) kept.values[c].assign(columns[c].first, columns[c].first + n);
}

// The mask of a time-varying grid read with level lv.
farray<int32_t, 2>& level_mask(level lv) { return lv == level::start ? var2.mask0 : var2.mask; }

// The U grid the mask covers: its origin, spacings and node counts, from
// record 27 (grid files) or from the U nodes in the grid's order (node
// lists).
mask_cells u_mask_grid() {
  if (var_cfg.currentgridformat__xyz_grid == 2) {
    const auto& g = var_mallasforz;
    return {g.gridformatcurru_0x, g.gridformatcurru_0y, g.gridformatcurru_deltax, g.gridformatcurru_deltay,
            g.gridformatcurru_xcells, g.gridformatcurru_ycells};
  }
  if (nodes_u() < 1) return {};
  return cells_of_u_nodes(nodes_u(), var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1));
}

// On a time-varying grid, the nodes at x, y (n of them) that lie in a cell
// the mask of level lv marks 0 (dry, or not covered): their values are no
// current whatever the file holds.  Empty when the grid is fixed.
std::vector<char> masked_nodes(level lv, int32_t n, const double* x, const double* y) {
  const farray<int32_t, 2>& m = level_mask(lv);
  if (var_cfg.currentgrid_variable__y_n != 1 || !m.allocated() || n < 1) return {};
  return nodes_in_dry_cells(u_mask_grid(), m, n, x, y);
}

// The same for the nodes of a grid file of nx by ny nodes (node (ix, iy)
// at x0 + (ix - 1) dx, y0 + (iy - 1) dy).
std::vector<char> masked_grid_nodes(level lv, double x0, double y0, double dx, double dy, int32_t nx, int32_t ny) {
  const farray<int32_t, 2>& m = level_mask(lv);
  if (var_cfg.currentgrid_variable__y_n != 1 || !m.allocated()) return {};
  return grid_nodes_in_dry_cells(u_mask_grid(), m, x0, y0, dx, dy, nx, ny);
}

// A joint file of record entry e into layer l: longitude, latitude, u, v
// and, when its first line holds five values, w of every U node.
void read_joint_file(int32_t e, int32_t l) {
  const int32_t nu = nodes_u();
  int32_t columns = 0;
  int64_t first_line = 1;
  std::string path;
  {
    list_reader r = open_listed_file(var1.fichvel_uvw, e);
    path = r.name();
    while (columns == 0) {
      const std::string text = r.read_line("the first node of a joint current file");
      first_line = r.record_line();
      columns = values_on_line(path, first_line, text);
    }
  }
  if (columns < 4) {
    throw input_error::mismatch(path, first_line, "4 or 5 values (longitude, latitude, u, v and maybe w)",
                                std::to_string(columns));
  }
  var_currwindwave.wcurrentsflag = columns >= 5 ? 1 : 0;
  const bool with_w = var_currwindwave.wcurrentsflag == 1;
  if (with_w && nodes_w() < nu) {
    throw input_error(path, first_line,
                      "a five-column joint current file gives a vertical current at each of its " +
                          std::to_string(nu) + " nodes, but xyzcurrentnodes_number(3) = " +
                          std::to_string(nodes_w()) + " W nodes");
  }
  list_reader r = open_listed_file(var1.fichvel_uvw, e);
  check_node_lines(r, nu, "xyzcurrentnodes_number(1)");
  std::vector<int64_t> lines;
  lines.reserve(static_cast<std::size_t>(nu > 0 ? nu : 0));
  for (int32_t k = 1; k <= nu; ++k) {
    list_reader::record rec(r);
    try {
      if (rec.item(var2.xcorr_u(k), "longitude") && rec.item(var2.ycorr_u(k), "latitude") &&
          rec.item(var2.u_curr_read(k, l), "u") && rec.item(var2.v_curr_read(k, l), "v") && with_w) {
        rec.item(var2.w_curr_read(k, l), "w");
      }
    } catch (const input_error&) {
      rethrow_naming_comma(r, rec, with_w ? 5 : 4);
    }
    if (!rec.ended()) check_values_left(r, rec, with_w ? 5 : 4);
    lines.push_back(r.record_line());
    var2.xcorr_u(k) += 360.0;
  }
  if (placed_on_grid() && nu >= 1) {
    const auto order = place_nodes_on_grid(path, var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1), lines, nu, grid_switch);
    put_in_grid_order(var2.u_curr_read.ptr(1, l), order);
    put_in_grid_order(var2.v_curr_read.ptr(1, l), order);
    if (with_w) put_in_grid_order(var2.w_curr_read.ptr(1, l), order);
    current_no_data(path, l, nu, var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1), lines, &order, var2.u_curr_read.ptr(1, l),
                    var2.v_curr_read.ptr(1, l), with_w ? var2.w_curr_read.ptr(1, l) : nullptr);
  } else if (nu >= 1) {
    current_no_data(path, l, nu, var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1), lines, nullptr, var2.u_curr_read.ptr(1, l),
                    var2.v_curr_read.ptr(1, l), with_w ? var2.w_curr_read.ptr(1, l) : nullptr);
  }
}

// The U file of entry e: a node list (with the wet/dry indicator on a
// time-varying grid) or grid rows, northern row first.
void read_u_file(level lv, int32_t i, int32_t e, int32_t l) {
  list_reader r = open_listed_file(var1.fichvel_u, e);
  if (var_cfg.currentgridformat__xyz_grid == 1) {
    check_node_lines(r, nodes_u(), "xyzcurrentnodes_number(1)");
    const bool indicator = var_cfg.currentgrid_variable__y_n == 1;
    std::vector<int64_t> lines;
    for (int32_t k = 1; k <= nodes_u(); ++k) {
      list_reader::record rec(r);
      try {
        if (rec.item(var2.xcorr_u(k), "longitude") && rec.item(var2.ycorr_u(k), "latitude") &&
            rec.item(u_value(lv, k, l), "u") && indicator) {
          int32_t& ind = lv == level::start ? var2.indland0(k) : var2.indland(k);
          if (rec.item(ind, "wet/dry indicator")) check_mask_value(r, ind);
        }
      } catch (const input_error&) {
        rethrow_naming_comma(r, rec, indicator ? 4 : 3);
      }
      if (!rec.ended()) check_values_left(r, rec, indicator ? 4 : 3);
      lines.push_back(r.record_line());
      var2.xcorr_u(k) += 360.0;
    }
    // On a time-varying grid a node the indicator marks dry holds no
    // current, whatever its value; the other nodes follow the no-data rule.
    std::vector<char> dry;
    auto dry_nodes = [&]() -> const std::vector<char>* {
      if (!indicator) return nullptr;
      const farray<int32_t, 1>& ind = lv == level::start ? var2.indland0 : var2.indland;
      dry.assign(static_cast<std::size_t>(nodes_u()), 0);
      for (int32_t k = 1; k <= nodes_u(); ++k) dry[static_cast<std::size_t>(k - 1)] = ind(k) == 0 ? 1 : 0;
      return &dry;
    };
    if (placed_on_grid() && nodes_u() >= 1) {
      const auto order =
          place_nodes_on_grid(r.name(), var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1), lines, nodes_u(), grid_switch);
      put_in_grid_order(&u_value(lv, 1, l), order);
      if (indicator) put_in_grid_order(lv == level::start ? var2.indland0.ptr(1) : var2.indland.ptr(1), order);
      current_no_data(r.name(), l, nodes_u(), var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1), lines, &order,
                      &u_value(lv, 1, l), nullptr, nullptr, dry_nodes());
    } else if (nodes_u() >= 1) {
      current_no_data(r.name(), l, nodes_u(), var2.xcorr_u.ptr(1), var2.ycorr_u.ptr(1), lines, nullptr,
                      &u_value(lv, 1, l), nullptr, nullptr, dry_nodes());
    }
  } else {
    if (lv == level::start || i == 1) u_grid_nodes();
    const auto& g = var_mallasforz;
    farray<double, 2>& grid = lv == level::start ? var2.ug0 : var2.ug;
    std::vector<int64_t> row_lines;
    read_rows(r, grid, g.gridformatcurru_xcells, g.gridformatcurru_ycells, &row_lines);
    // The dry nodes of a time-varying grid hold any number: its mask (read
    // before this file) rules there.
    const std::vector<char> dry = masked_grid_nodes(lv, g.gridformatcurru_0x, g.gridformatcurru_0y,
                                                    g.gridformatcurru_deltax, g.gridformatcurru_deltay,
                                                    g.gridformatcurru_xcells, g.gridformatcurru_ycells);
    grid_no_data(r.name(), "current", grid, g.gridformatcurru_xcells, g.gridformatcurru_ycells, g.gridformatcurru_0x,
                 g.gridformatcurru_0y, g.gridformatcurru_deltax, g.gridformatcurru_deltay, "u", &row_lines, nullptr,
                 dry.empty() ? nullptr : &dry);
  }
}

// The mask is allocated at its first read and keeps its shape.
void shape_mask(farray<int32_t, 2>& m, int32_t nx, int32_t ny, const std::string& file) {
  if (!m.allocated()) {
    m.allocate(nx, ny);
  } else if (m.size(1) != nx || m.size(2) != ny) {
    throw input_error(file, 0,
                      "the current mask of this record has " + std::to_string(nx) + " by " + std::to_string(ny) +
                          " cells, the first one read had " + std::to_string(m.size(1)) + " by " +
                          std::to_string(m.size(2)));
  }
}

// The wet/dry indicators (fourth column) of the U node list of entry e on
// the mask grid of nx by ny cells, placed as the reader places them.
void read_indicators(int32_t e, farray<int32_t, 2>& m, int32_t nx, int32_t ny) {
  list_reader r = open_listed_file(var1.fichvel_u, e);
  const int32_t nu = nodes_u();
  check_node_lines(r, nu, "xyzcurrentnodes_number(1)");
  std::vector<double> x(static_cast<std::size_t>(nu), 0.0), y(x);
  std::vector<int32_t> ind(static_cast<std::size_t>(nu), 1);
  std::vector<int64_t> lines;
  for (int32_t k = 0; k < nu; ++k) {
    list_reader::record rec(r);
    std::string u;
    const auto at = static_cast<std::size_t>(k);
    if (rec.item(x[at], "longitude") && rec.item(y[at], "latitude") && rec.item(u, "u") &&
        rec.item(ind[at], "wet/dry indicator")) {
      check_mask_value(r, ind[at]);
    }
    lines.push_back(r.record_line());
    x[at] += 360.0;
  }
  if (placed_on_grid() && nu >= 1) {
    put_in_grid_order(ind.data(), place_nodes_on_grid(r.name(), x.data(), y.data(), lines, nu, grid_switch));
  }
  for (int32_t ix = 1; ix <= nx; ++ix)
    for (int32_t iy = 1; iy <= ny; ++iy) {
      const auto k = static_cast<std::size_t>((ix - 1) * ny + iy - 1);
      m(ix, iy) = k < ind.size() ? ind[k] : 1;
    }
}

// A cell of a wet/dry grid that is dry in every record of its list is
// land, not a flat that the tide uncovers: mask_ever_wet marks the cells
// wet in some record (the last layer's files decide, as for the mask), read
// once, at the first mask read of the run.  Every record of the list
// counts, also those after the run's end: a cell the list wets later is a
// flat the tide will cover, and which cells are land does not hang on the
// horizon, so that a shorter run gives the first hours of a longer one.
void find_ever_wet(int32_t nx, int32_t ny) {
  auto& ever = var2.mask_ever_wet;
  if (var_cfg.variablecurrgrid__wetdry_radar != 1) return;
  if (ever.allocated() && ever.size(1) == nx && ever.size(2) == ny) return;
  if (ever.allocated()) ever.deallocate();
  ever.allocate(nx, ny);
  ever.fill(0);
  farray<int32_t, 2> m{"mask of a record"};
  m.allocate(nx, ny);
  const int32_t records = var_cfg.currentfilesorlines_number;
  const int32_t layers = std::max(var_capas.numcapascorr, 1);
  for (int32_t i = 1; i <= records; ++i) {
    if (var_cfg.currentgridformat__xyz_grid == 1) {
      read_indicators((i - 1) * layers + layers, m, nx, ny);
    } else {
      list_reader r = open_listed_file(var1.fichvel_mask, i);
      read_mask_rows(r, m, nx, ny);
    }
    for (int32_t iy = 1; iy <= ny; ++iy)
      for (int32_t ix = 1; ix <= nx; ++ix) ever(ix, iy) = ever(ix, iy) | (m(ix, iy) != 0 ? 1 : 0);
  }
}

// Mask of a time-varying grid: from the fourth column of the U node list
// (columns of ny nodes, ny the length of the first column) or from the
// mask grid file of record i.
void read_mask(level lv, int32_t i, int32_t e) {
  farray<int32_t, 2>& m = lv == level::start ? var2.mask0 : var2.mask;
  if (var_cfg.currentgridformat__xyz_grid == 1) {
    const int32_t nu = nodes_u();
    int32_t ny = 0;
    for (int32_t k = 1; k < nu; ++k) {
      if (static_cast<float>(var2.xcorr_u(k)) != static_cast<float>(var2.xcorr_u(k + 1))) {
        ny = k;
        break;
      }
    }
    const std::string path = listed_path(var1.fichvel_u, e);
    if (ny == 0) {
      throw input_error(path, 0,
                        "a time-varying current grid given as a node list needs at least two longitudes to "
                        "find its columns; its " +
                            std::to_string(nu) + " nodes lie at one longitude");
    }
    const int32_t nx = nu / ny;
    shape_mask(m, nx, ny, path);
    // The mask's cells are the U nodes: their grid, as the engines find it
    // from the nodes, is the one the land tests look the mask up on from
    // the first placement (record 27 of a node list is not moved to the
    // internal longitude).
    if (placed_on_grid()) {
      auto& f = var_mallasforz;
      f.gridformatcurru_0x = var2.xcorr_u(1);
      f.gridformatcurru_0y = var2.ycorr_u(1);
      f.gridformatcurru_deltax = var2.xcorr_u(ny + 1) - var2.xcorr_u(ny);
      f.gridformatcurru_deltay = var2.ycorr_u(2) - var2.ycorr_u(1);
      f.gridformatcurru_xcells = nx;
      f.gridformatcurru_ycells = ny;
    }
    find_ever_wet(nx, ny);
    if (placed_on_grid()) {
      // The U nodes and their indicators are in the grid's order by now.
      const farray<int32_t, 1>& ind = lv == level::start ? var2.indland0 : var2.indland;
      for (int32_t ix = 1; ix <= nx; ++ix)
        for (int32_t iy = 1; iy <= ny; ++iy) m(ix, iy) = ind((ix - 1) * ny + iy);
      return;
    }
    list_reader r = open_listed_file(var1.fichvel_u, e);
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        list_reader::record rec(r);
        float lon = 0.0f, lat = 0.0f, u = 0.0f;
        if (rec.item(lon, "longitude") && rec.item(lat, "latitude") && rec.item(u, "u") &&
            rec.item(m(ix, iy), "wet/dry indicator")) {
          check_mask_value(r, m(ix, iy));
        }
      }
    }
  } else {
    const int32_t nx = var_mallasforz.gridformatcurru_xcells;
    const int32_t ny = var_mallasforz.gridformatcurru_ycells;
    shape_mask(m, nx, ny, listed_path(var1.fichvel_mask, i));
    find_ever_wet(nx, ny);
    list_reader r = open_listed_file(var1.fichvel_mask, i);
    read_mask_rows(r, m, nx, ny);
  }
}

// The V file of entry e: node list or grid rows.
void read_v_file(level lv, int32_t i, int32_t e, int32_t l) {
  list_reader r = open_listed_file(var1.fichvel_v, e);
  if (var_cfg.currentgridformat__xyz_grid == 1) {
    check_node_lines(r, nodes_v(), "xyzcurrentnodes_number(2)");
    std::vector<int64_t> lines;
    for (int32_t k = 1; k <= nodes_v(); ++k) {
      list_reader::record rec(r);
      try {
        if (rec.item(var2.xcorr_v(k), "longitude") && rec.item(var2.ycorr_v(k), "latitude")) {
          rec.item(v_value(lv, k, l), "v");
        }
      } catch (const input_error&) {
        rethrow_naming_comma(r, rec, 3);
      }
      if (!rec.ended()) check_values_left(r, rec, 3);
      lines.push_back(r.record_line());
      var2.xcorr_v(k) += 360.0;
    }
    if (placed_on_grid() && nodes_v() >= 1) {
      const auto order =
          place_nodes_on_grid(r.name(), var2.xcorr_v.ptr(1), var2.ycorr_v.ptr(1), lines, nodes_v(), grid_switch);
      put_in_grid_order(&v_value(lv, 1, l), order);
      const auto dry = masked_nodes(lv, nodes_v(), var2.xcorr_v.ptr(1), var2.ycorr_v.ptr(1));
      current_no_data(r.name(), l, nodes_v(), var2.xcorr_v.ptr(1), var2.ycorr_v.ptr(1), lines, &order, nullptr,
                      &v_value(lv, 1, l), nullptr, &dry);
    } else if (nodes_v() >= 1) {
      const auto dry = masked_nodes(lv, nodes_v(), var2.xcorr_v.ptr(1), var2.ycorr_v.ptr(1));
      current_no_data(r.name(), l, nodes_v(), var2.xcorr_v.ptr(1), var2.ycorr_v.ptr(1), lines, nullptr, nullptr,
                      &v_value(lv, 1, l), nullptr, &dry);
    }
  } else {
    if (lv == level::start || i == 1) v_grid_nodes();
    const auto& g = var_mallasforz;
    farray<double, 2>& grid = lv == level::start ? var2.vg0 : var2.vg;
    std::vector<int64_t> row_lines;
    read_rows(r, grid, g.gridformatcurrv_xcells, g.gridformatcurrv_ycells, &row_lines);
    // The V nodes in cells of the U grid that the mask marks dry.
    const std::vector<char> dry = masked_grid_nodes(lv, g.gridformatcurrv_0x, g.gridformatcurrv_0y,
                                                    g.gridformatcurrv_deltax, g.gridformatcurrv_deltay,
                                                    g.gridformatcurrv_xcells, g.gridformatcurrv_ycells);
    grid_no_data(r.name(), "current", grid, g.gridformatcurrv_xcells, g.gridformatcurrv_ycells, g.gridformatcurrv_0x,
                 g.gridformatcurrv_0y, g.gridformatcurrv_deltax, g.gridformatcurrv_deltay, "v", &row_lines, nullptr,
                 dry.empty() ? nullptr : &dry);
  }
}

// The W node list of entry e into layer l.
void read_w_file(level lv, int32_t e, int32_t l) {
  list_reader r = open_listed_file(var1.fichvel_w, e);
  check_node_lines(r, nodes_w(), "xyzcurrentnodes_number(3)");
  std::vector<int64_t> lines;
  for (int32_t k = 1; k <= nodes_w(); ++k) {
    list_reader::record rec(r);
    if (rec.item(var2.xcorr_w(k), "longitude") && rec.item(var2.ycorr_w(k), "latitude")) {
      rec.item(w_value(lv, k, l), "w");
    }
    if (!rec.ended()) check_values_left(r, rec, 3);
    lines.push_back(r.record_line());
    var2.xcorr_w(k) += 360.0;
  }
  if (placed_on_grid() && nodes_w() >= 1) {
    const auto order =
        place_nodes_on_grid(r.name(), var2.xcorr_w.ptr(1), var2.ycorr_w.ptr(1), lines, nodes_w(), grid_switch);
    put_in_grid_order(&w_value(lv, 1, l), order);
    const auto dry = masked_nodes(lv, nodes_w(), var2.xcorr_w.ptr(1), var2.ycorr_w.ptr(1));
    current_no_data(r.name(), l, nodes_w(), var2.xcorr_w.ptr(1), var2.ycorr_w.ptr(1), lines, &order, nullptr, nullptr,
                    &w_value(lv, 1, l), &dry);
  } else if (nodes_w() >= 1) {
    const auto dry = masked_nodes(lv, nodes_w(), var2.xcorr_w.ptr(1), var2.ycorr_w.ptr(1));
    current_no_data(r.name(), l, nodes_w(), var2.xcorr_w.ptr(1), var2.ycorr_w.ptr(1), lines, nullptr, nullptr, nullptr,
                    &w_value(lv, 1, l), &dry);
  }
}

// U and V grids of layer l into the node values, each over its own size.
void store_grids(level lv, int32_t l) {
  const auto& g = var_mallasforz;
  const bool start = lv == level::start;
  grid_to_nodes(start ? var2.ug0 : var2.ug, g.gridformatcurru_xcells, g.gridformatcurru_ycells,
                [&](int32_t k) -> double& { return u_value(lv, k, l); });
  grid_to_nodes(start ? var2.vg0 : var2.vg, g.gridformatcurrv_xcells, g.gridformatcurrv_ycells,
                [&](int32_t k) -> double& { return v_value(lv, k, l); });
}

// One correction file: a node list (longitude and latitude read in single
// precision and discarded) or grid rows of that component's grid.
void read_correction(const farray<std::string, 1>& names, int32_t i, int32_t nodes, farray<double, 1>& cp,
                     farray<double, 2>& cpg, int32_t nx, int32_t ny) {
  list_reader r = open_listed_file(names, i);
  if (var_cfg.currcorrectgridformat__xyz_grid == 1) {
    check_node_lines(r, nodes, "xyzcurrentnodes_number");
    // On a regular grid the corrections follow the current nodes, which
    // are in the grid's order: they are placed by their own coordinates.
    // Otherwise the coordinates are read in single precision and not used.
    const bool placed = placed_on_grid();
    std::vector<double> lon(static_cast<std::size_t>(nodes > 0 ? nodes : 0), 0.0), lat(lon);
    std::vector<int64_t> lines;
    for (int32_t k = 1; k <= nodes; ++k) {
      list_reader::record rec(r);
      const auto at = static_cast<std::size_t>(k - 1);
      bool whole = false;
      if (placed) {
        whole = rec.item(lon[at], "longitude") && rec.item(lat[at], "latitude") && rec.item(cp(k), "correction");
      } else {
        float x = 0.0f, y = 0.0f;
        whole = rec.item(x, "longitude") && rec.item(y, "latitude") && rec.item(cp(k), "correction");
      }
      if (whole) check_values_left(r, rec, 3);
      lon[at] += 360.0;
      lines.push_back(r.record_line());
    }
    if (placed && nodes >= 1) {
      put_in_grid_order(cp.ptr(1), place_nodes_on_grid(r.name(), lon.data(), lat.data(), lines, nodes, grid_switch));
    }
  } else {
    read_rows(r, cpg, nx, ny);
    grid_to_nodes(cpg, nx, ny, [&](int32_t k) -> double& { return cp(k); });
  }
}

// The depth-mean current series: opened at the first read of the run and
// read one line per call.  Once its lines are used up the last one stays in
// force, so a run longer than the series goes on with its last values.
struct depth_mean_series {
  std::unique_ptr<list_reader> reader;  // the lines that hold values
  bool read_any = false;
  double u = 0.0;
  double v = 0.0;
};

depth_mean_series& series() {
  static depth_mean_series s;
  return s;
}

void open_depth_mean_series() {
  const std::string path = input_path("lstcurr_UVW_col.pre");
  list_reader file(path);
  std::vector<std::string> lines;
  std::vector<int64_t> numbers;
  while (!file.at_end()) {
    numbers.push_back(file.line_number());
    lines.push_back(file.read_line("a line"));
  }
  // Blank lines after the last values hold no record.
  while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos) {
    lines.pop_back();
    numbers.pop_back();
  }
  // Every record of the series before the run reads the first: values
  // left over on a record's line are refused when a comma stands between
  // two digits (a decimal comma) and warned once otherwise.  Other faults
  // are reported when the run reaches their record.
  {
    list_reader scan(path, lines, numbers);
    scan.finite_only();
    while (!scan.at_end()) {
      list_reader::record rec(scan);
      bool whole = false;
      try {
        double u = 0.0, v = 0.0;
        whole = rec.item(u, "depth-mean u") && rec.item(v, "depth-mean v");
      } catch (const input_error&) {
        if (comma_between_digits(rec.line()) && count_values(rec.line()) > 2) rethrow_naming_comma(scan, rec, 2);
        break;
      }
      if (whole) check_values_left(scan, rec, 2);
    }
  }
  auto& s = series();
  s.reader = std::make_unique<list_reader>(path, std::move(lines), std::move(numbers));
  s.reader->finite_only();
  s.read_any = false;
}

void read_depth_mean() {
  auto& s = series();
  if (var_capas.flag_currcol == 0 || !s.reader) {
    open_depth_mean_series();
    var_capas.flag_currcol = 1;
  }
  if (s.reader->at_end() && s.read_any) {
    var2.u_curr_read_colprom(1) = s.u;
    var2.v_curr_read_colprom(1) = s.v;
    return;
  }
  s.reader->read({"depth-mean u", "depth-mean v"}, var2.u_curr_read_colprom(1), var2.v_curr_read_colprom(1));
  s.read_any = true;
  s.u = var2.u_curr_read_colprom(1);
  s.v = var2.v_curr_read_colprom(1);
}

void read_current_record(level lv, int32_t i) {
  const bool start = lv == level::start;
  const int32_t layers = var_capas.numcapascorr;
  const int32_t joint = var_cfg.currentfilesjointuvw__y_n;
  const int32_t format = var_cfg.currentgridformat__xyz_grid;

  // Both levels read every layer of the record (and its vertical current),
  // so that every layer is blended between the same two records.
  for (int32_t l = 1; l <= layers; ++l) {
    const int32_t e = (i - 1) * layers + l;
    if (!start && joint == 1) {
      read_joint_file(e, l);
      continue;
    }
    // A mask file comes before the U file, whose dry nodes it marks; the
    // mask of a node list is the U file's own fourth column.
    const bool masked = var_cfg.currentgrid_variable__y_n == 1;
    if (masked && format == 2) read_mask(lv, i, e);
    read_u_file(lv, i, e, l);
    if (masked && format == 1) read_mask(lv, i, e);
    if (start || joint == 0) {
      read_v_file(lv, i, e, l);
      if (var_currwindwave.wcurrentsflag != 0 && format == 1) read_w_file(lv, e, l);
    }
    if (format == 2) store_grids(lv, l);
  }

  if (!start && var_run.sim__2d_3d == 2 && var_cfg.current3dinputformat_layers_average == 2) read_depth_mean();

  if (var_cfg.currentcorrection__y_n == 1) {
    const auto& g = var_mallasforz;
    read_correction(var1.fichvel_uc, i, nodes_u(), var2.ucp, var2.ucpg, g.gridformatcurru_xcells,
                    g.gridformatcurru_ycells);
    read_correction(var1.fichvel_vc, i, nodes_v(), var2.vcp, var2.vcpg, g.gridformatcurrv_xcells,
                    g.gridformatcurrv_ycells);
    // Added to the surface layer (nothing to add to without layers).
    if (start || layers >= 1) {
      for (int32_t k = 1; k <= nodes_u(); ++k) u_value(lv, k, 1) += var2.ucp(k);
      for (int32_t k = 1; k <= nodes_v(); ++k) v_value(lv, k, 1) += var2.vcp(k);
    }
  }

  if (var_cfg.currentgrid_variable__y_n == 1 && format == 2) {
    const farray<int32_t, 2>& m = start ? var2.mask0 : var2.mask;
    farray<int32_t, 1>& ind = start ? var2.indland0 : var2.indland;
    if (m.allocated()) {
      grid_to_nodes(m, var_mallasforz.gridformatcurru_xcells, var_mallasforz.gridformatcurru_ycells,
                    [&](int32_t k) -> int32_t& { return ind(k); });
    }
  }
}

}  // namespace

void lee_velocidad(int32_t i) { read_current_record(level::latest, i); }

void lee_velocidad0(int32_t i) { read_current_record(level::start, i); }

void lee_corrientes_hd() {}

void close_depth_mean_series() { series() = depth_mean_series{}; }

}  // namespace orvel
