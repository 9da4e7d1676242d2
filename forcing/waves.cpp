/*
 * Reads wave forcing for one record of a listed file set, or for the whole uniform wave series. A
 * record comes either as one node list (longitude, latitude, height, direction, period) or as
 * three gridded files (height, direction, period). store_wave turns each node's height and
 * direction into two components and raises every period below 2.5 s to 2.5 s. lee_ola and lee_ola0
 * run the same reader on two sets of var_currwindwave arrays. lee_ola lays out gridded node
 * coordinates only for record 1, while lee_ola0 does so on every call.
 */
#include "forcing/waves.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "common/errors.hpp"
#include "common/list_input.hpp"
#include "control/data_folder.hpp"
#include "control/state/var1.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_mallasforz.hpp"
#include "forcing/directions.hpp"
#include "forcing/field_files.hpp"
#include "forcing/no_data.hpp"

namespace orvel {
namespace {

// Shortest period kept, s.
constexpr double min_period = 2.5;

// The arrays one record fills: per-node components and period, indexed 1 .. node count, and the
// three (x cell, y cell) grids that the gridded format reads before copying to the nodes.
struct wave_fields {
  farray<double, 1>& x;  // Hs * sin(direction)
  farray<double, 1>& y;  // Hs * cos(direction)
  farray<double, 1>& period;
  farray<double, 2>& hs_grid;
  farray<double, 2>& dir_grid;
  farray<double, 2>& period_grid;
};

// Height and direction (degrees clockwise from north) as the components
// along the direction read, and the period floored.
void store_wave(const wave_fields& f, int32_t k, double hs, double dir, double t) {
  const east_north c = towards_direction(hs, dir);
  f.x(k) = c.east;
  f.y(k) = c.north;
  // A short period is raised, not refused: 1.8 s becomes 2.5 s, and so does the period 0 given to
  // a node emptied for no data.
  f.period(k) = std::max(t, min_period);
}

// build_nodes matters only for the gridded format; the node-list format always reads xh, yh from
// the file.
void read_wave_record(const wave_fields& f, int32_t i, bool build_nodes) {
  auto& w = var_currwindwave;
  if (var_cfg.wavesgridformat__xyz_grid == 1) {
    list_reader r = open_listed_file(var1.fichola, i);
    const int32_t n = var_cfg.xyzwavesnodes_number;
    check_node_lines(r, n, "xyzwavesnodes_number");
    std::vector<int64_t> lines;
    // A negative node count gives empty buffers rather than an invalid size.
    const auto count = static_cast<std::size_t>(n > 0 ? n : 0);
    // Values are buffered, not stored at once, so that they can be put in grid order before the
    // components are formed.
    std::vector<double> hs(count, 0.0), dir(count, 0.0), period(count, 0.0);
    for (int32_t k = 1; k <= n; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      {
        list_reader::record rec(r);
        bool whole = false;
        try {
          whole = rec.item(w.xh(k), "longitude") && rec.item(w.yh(k), "latitude") && rec.item(hs[at], "wave height") &&
                  rec.item(dir[at], "wave direction") && rec.item(period[at], "wave period");
        } catch (const input_error&) {
          rethrow_naming_comma(r, rec, 5);
        }
        // Leftover items on the line are checked only when all five were read.
        if (whole) check_values_left(r, rec, 5);
      }
      lines.push_back(r.record_line());
      // Shifted by 360 like the model grid's longitudes: -9.5 is kept as 350.5.
      w.xh(k) += 360.0;
    }
    // On a regular grid the nodes are placed by their coordinates; scattered
    // nodes were regridded and are read in the model grid's order.
    std::vector<int32_t> order;
    // With no nodes nothing is placed, and the no-data check gets no order.
    const bool placed = var_mallas.wavesgrid_regular__y_n == 1 && n >= 1;
    if (placed) {
      order = place_nodes_on_grid(r.name(), w.xh.ptr(1), w.yh.ptr(1), lines, n, "wavesgrid_regular__y_n");
      put_in_grid_order(hs.data(), order);
      put_in_grid_order(dir.data(), order);
      put_in_grid_order(period.data(), order);
    }
    node_list_no_data(r.name(), "wave", n, w.xh.ptr(1), w.yh.ptr(1), lines, placed ? &order : nullptr,
                      {{hs.data(), "wave height"}, {dir.data(), "wave direction"}, {period.data(), "wave period"}});
    for (int32_t k = 1; k <= n; ++k) {
      const auto at = static_cast<std::size_t>(k - 1);
      // These shared scalars are overwritten node by node, so after the loop they hold the last
      // node's values.
      w.hs = hs[at];
      w.tetah = dir[at];
      w.t = period[at];
      store_wave(f, k, w.hs, w.tetah, w.t);
    }
  } else if (var_cfg.wavesgridformat__xyz_grid == 2) {
    const auto& g = var_mallasforz;
    const int32_t nx = g.gridformatwaves_xcells;
    const int32_t ny = g.gridformatwaves_ycells;
    if (build_nodes) {
      grid_nodes(w.xh, w.yh, g.gridformatwaves_0x, g.gridformatwaves_0y, g.gridformatwaves_deltax,
                 g.gridformatwaves_deltay, nx, ny);
    }
    // A node with no data in any of the three files has no wave.
    std::vector<char> none((static_cast<std::size_t>(std::max(nx, 0)) * static_cast<std::size_t>(std::max(ny, 0))), 0);
    // Reads one grid and ORs its no-data cells into none; bounding by both sizes keeps a mask of
    // another length from reaching past either vector.
    auto read_grid = [&](const farray<std::string, 1>& names, farray<double, 2>& grid, std::string_view range) {
      list_reader r = open_listed_file(names, i);
      std::vector<int64_t> row_lines;
      read_rows(r, grid, nx, ny, &row_lines);
      std::vector<char> emptied;
      grid_no_data(r.name(), "wave", grid, nx, ny, g.gridformatwaves_0x, g.gridformatwaves_0y, g.gridformatwaves_deltax,
                   g.gridformatwaves_deltay, range, &row_lines, &emptied);
      for (std::size_t k = 0; k < emptied.size() && k < none.size(); ++k) none[k] = static_cast<char>(none[k] | emptied[k]);
    };
    read_grid(var1.fichola_hs, f.hs_grid, "wave height");
    read_grid(var1.fichola_dir, f.dir_grid, "wave direction");
    read_grid(var1.fichola_t, f.period_grid, "wave period");
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        // Cells run along y within each x column: with ny = 4, cell (2, 3) is node (2-1)*4+3 = 7,
        // index 6 of none.
        const auto k = static_cast<std::size_t>((ix - 1) * ny + iy - 1);
        // One empty field empties the whole wave at that node: height 0, direction 0, and a period
        // floored to 2.5 s.
        const bool empty = k < none.size() && none[k] != 0;
        store_wave(f, (ix - 1) * ny + iy, empty ? 0.0 : f.hs_grid(ix, iy), empty ? 0.0 : f.dir_grid(ix, iy),
                   empty ? 0.0 : f.period_grid(ix, iy));
      }
    }
  }
}

}  // namespace

void lee_ola(int32_t i) {
  auto& w = var_currwindwave;
  // Only record 1 lays out the grid nodes; later records reuse xh, yh.
  read_wave_record({w.hwavex, w.hwavey, w.twave, w.hsg, w.tetahg, w.t_g}, i, i == 1);
}

void lee_ola0(int32_t i) {
  auto& w = var_currwindwave;
  read_wave_record({w.hwavex0, w.hwavey0, w.twave0, w.hsg0, w.tetahg0, w.t_g0}, i, true);
}

// Reads n lines of lstwaves.pre into hwavec, angc, twavec at 1 .. n, refusing non-finite values; a
// count below 1 reads nothing.
void lee_olacte() {
  auto& w = var_currwindwave;
  const int32_t n = var_cfg.wavesfilesorlines_number;
  if (n < 1) return;
  list_reader r(input_path("lstwaves.pre"));
  r.finite_only();
  for (int32_t i = 1; i <= n; ++i) {
    r.read({"wave height", "wave direction", "wave period"}, w.hwavec(i), w.angc(i), w.twavec(i));
    // Uses the same 2.5 s floor as the wave files.
    w.twavec(i) = std::max(w.twavec(i), min_period);
  }
}

}  // namespace orvel
