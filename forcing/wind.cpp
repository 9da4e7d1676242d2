/*
 * Reads wind forcing for one record of a listed file set, or for the whole uniform wind series. A
 * record comes either as a node list (longitude, latitude, eastward and northward components) or
 * as two gridded files of those components. The components are stored as read, with no direction
 * conversion. lee_viento and lee_viento0 run the same reader on two sets of var_currwindwave
 * arrays. Both lay out gridded node coordinates only when reading record 1.
 */
#include "forcing/wind.hpp"

#include <vector>

#include "common/errors.hpp"
#include "common/list_input.hpp"
#include "control/data_folder.hpp"
#include "control/state/var1.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_currwindwave.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_mallasforz.hpp"
#include "forcing/field_files.hpp"
#include "forcing/no_data.hpp"

namespace orvel {
namespace {

// Node-list values go straight into wx, wy and are reordered there in place; ugrid and vgrid are
// filled only by the gridded format.
void read_wind_record(farray<double, 1>& wx, farray<double, 1>& wy, farray<double, 2>& ugrid,
                      farray<double, 2>& vgrid, int32_t i) {
  auto& w = var_currwindwave;
  if (var_cfg.windgridformat__xyz_grid == 1) {
    list_reader r = open_listed_file(var1.fichviento, i);
    const int32_t n = var_cfg.xyzwindnodes_number;
    check_node_lines(r, n, "xyzwindnodes_number");
    std::vector<int64_t> lines;
    for (int32_t k = 1; k <= n; ++k) {
      list_reader::record rec(r);
      bool whole = false;
      try {
        whole = rec.item(w.xv(k), "longitude") && rec.item(w.yv(k), "latitude") &&
                rec.item(wx(k), "eastward wind") && rec.item(wy(k), "northward wind");
      } catch (const input_error&) {
        rethrow_naming_comma(r, rec, 4);
      }
      // Leftover items are checked only when all four were read.
      if (whole) check_values_left(r, rec, 4);
      lines.push_back(r.record_line());
      // Shifted by 360 like the model grid's longitudes: -9.5 becomes 350.5.
      w.xv(k) += 360.0;
    }
    // On a regular grid the nodes are placed by their coordinates; scattered
    // nodes were regridded and are read in the model grid's order.
    if (var_mallas.windgrid_regular__y_n == 1 && n >= 1) {
      // Both components are put in the order found from the coordinates, and the no-data check
      // receives that same order.
      const auto order = place_nodes_on_grid(r.name(), w.xv.ptr(1), w.yv.ptr(1), lines, n, "windgrid_regular__y_n");
      put_in_grid_order(wx.ptr(1), order);
      put_in_grid_order(wy.ptr(1), order);
      node_list_no_data(r.name(), "wind", n, w.xv.ptr(1), w.yv.ptr(1), lines, &order,
                        {{wx.ptr(1), "eastward wind"}, {wy.ptr(1), "northward wind"}});
    } else if (n >= 1) {
      node_list_no_data(r.name(), "wind", n, w.xv.ptr(1), w.yv.ptr(1), lines, nullptr,
                        {{wx.ptr(1), "eastward wind"}, {wy.ptr(1), "northward wind"}});
    }
  } else if (var_cfg.windgridformat__xyz_grid == 2) {
    const auto& g = var_mallasforz;
    const int32_t nx = g.gridformatwind_xcells;
    const int32_t ny = g.gridformatwind_ycells;
    // This holds for both entry points, so lee_viento0 given a later record leaves xv, yv as they
    // are.
    if (i == 1) {
      grid_nodes(w.xv, w.yv, g.gridformatwind_0x, g.gridformatwind_0y, g.gridformatwind_deltax,
                 g.gridformatwind_deltay, nx, ny);
    }
    {
      list_reader r = open_listed_file(var1.fichviento_u, i);
      std::vector<int64_t> row_lines;
      read_rows(r, ugrid, nx, ny, &row_lines);
      grid_no_data(r.name(), "wind", ugrid, nx, ny, g.gridformatwind_0x, g.gridformatwind_0y, g.gridformatwind_deltax,
                   g.gridformatwind_deltay, "eastward wind", &row_lines);
    }
    {
      list_reader r = open_listed_file(var1.fichviento_v, i);
      std::vector<int64_t> row_lines;
      read_rows(r, vgrid, nx, ny, &row_lines);
      grid_no_data(r.name(), "wind", vgrid, nx, ny, g.gridformatwind_0x, g.gridformatwind_0y, g.gridformatwind_deltax,
                   g.gridformatwind_deltay, "northward wind", &row_lines);
    }
    // Cells run along y within each x column: with ny = 3, cell (2, 1) becomes node (2-1)*3+1 = 4.
    for (int32_t ix = 1; ix <= nx; ++ix) {
      for (int32_t iy = 1; iy <= ny; ++iy) {
        const int32_t k = (ix - 1) * ny + iy;
        wx(k) = ugrid(ix, iy);
        wy(k) = vgrid(ix, iy);
      }
    }
  }
}

}  // namespace

void lee_viento(int32_t i) {
  auto& w = var_currwindwave;
  read_wind_record(w.windx, w.windy, w.uwg, w.vwg, i);
}

void lee_viento0(int32_t i) {
  auto& w = var_currwindwave;
  read_wind_record(w.windx0, w.windy0, w.uwg0, w.vwg0, i);
}

// Reads n lines of lstwinds.pre into windc, angw at 1 .. n, refusing non-finite values; a count
// below 1 reads nothing, and unlike wave periods no floor is applied.
void lee_vientocte() {
  auto& w = var_currwindwave;
  const int32_t n = var_cfg.windfilesorlines_number;
  if (n < 1) return;
  list_reader r(input_path("lstwinds.pre"));
  r.finite_only();
  for (int32_t i = 1; i <= n; ++i) r.read({"wind speed", "wind direction"}, w.windc(i), w.angw(i));
}

}  // namespace orvel
