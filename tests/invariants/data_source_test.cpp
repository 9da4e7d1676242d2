// Data source: the same field read from any layout, with a fill value at
// any node, gives the documented outcome, whichever reader and component.
//
// The table runs every forcing kind and component (current U, V and W in
// separate files, the joint U/V/W file, wind u and v, wave height,
// direction and period) x every layout its files come in (grid files; node
// lists in the grid's order, row by row and shuffled; a wet/dry current
// grid that is wet everywhere or dry at the fill) x every position of the
// fill (land, sea, the release's cell, the field's first node, the model's
// last cell, one spacing past the model grid's edge) x west and east of
// Greenwich, across it and across the date line x every release kind (a spill line as read and
// after placement, a restart, a blowout).  The relation held over the whole
// table:
//   - every other node holds its own value of every component (a node
//     list is placed by its coordinates, whatever its order);
//   - the fill's node holds 0 in every value of its line (of a node list;
//     a grid file holds one value per node, the wave grids taken together;
//     every current component at a dry node of a wet/dry grid);
//   - silently on land, past the model grid and at a dry node of a wet/dry
//     grid; with one warning naming the file and line at sea; refused,
//     naming the file and line, at sea in the cell of a spill line's or a
//     blowout's release (a restart places no particle there: warned);
//   - the start-up check of the first file gives the same outcome as the
//     reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "forcing/currents.hpp"
#include "forcing/directions.hpp"
#include "forcing/no_data.hpp"
#include "forcing/waves.hpp"
#include "forcing/wind.hpp"
#include "tests/forcing/forcing_support.hpp"

namespace orvel::forcing_test {
namespace {

enum class component { current_u, current_v, current_w, joint_u, joint_v, joint_w, wind_u, wind_v, wave_height,
                       wave_direction, wave_period };
enum class layout { grid_file, list_grid_order, list_rows, list_shuffled, wet_everywhere, dry_at_fill };
enum class place { land, sea, release_cell, first_node, last_cell, past_edge };
enum class release { spill_line, spill_line_placed, restart, blowout };
enum class outcome { silent, warned, refused };

const char* name_of(component c) {
  static const char* n[] = {"current u", "current v", "current w", "joint u", "joint v", "joint w",
                            "wind u", "wind v", "wave height", "wave direction", "wave period"};
  return n[static_cast<int>(c)];
}
const char* name_of(layout l) {
  static const char* n[] = {"grid file", "node list in grid order", "node list row by row", "node list shuffled",
                            "wet/dry grid wet everywhere", "wet/dry grid dry at the fill"};
  return n[static_cast<int>(l)];
}
const char* name_of(place p) {
  static const char* n[] = {"land", "sea", "the release's cell", "the field's first node", "the model's last cell",
                            "one spacing past the model grid"};
  return n[static_cast<int>(p)];
}
const char* name_of(release r) {
  static const char* n[] = {"spill line as read", "spill line after placement", "restart", "blowout"};
  return n[static_cast<int>(r)];
}

bool is_current(component c) { return c <= component::joint_w; }
bool is_joint(component c) { return c >= component::joint_u && c <= component::joint_w; }
bool is_wind(component c) { return c == component::wind_u || c == component::wind_v; }
bool is_wave(component c) { return c >= component::wave_height; }

// The field: 7 columns of 4 nodes every 0.1 degrees from (lon0, 43 N).
// The model grid: 5 columns of 4 nodes on the field's first five columns,
// its northern row land (depth 0).  Field columns 6 and 7 lie one and two
// spacings past the model grid's last node.
constexpr int nx = 7;
constexpr int ny = 4;
constexpr int n_nodes = nx * ny;
constexpr double spacing = 0.1;

// The values of each component at node (i, j): every one different, so
// that a node read at another's place shows.
double value_of(component c, int i, int j) {
  const double a = i + j / 10.0;
  switch (c) {
    case component::current_u: case component::joint_u: return 0.1 * a;
    case component::current_v: case component::joint_v: return -0.05 * a;
    case component::current_w: case component::joint_w: return 0.001 * a;
    case component::wind_u: return a;
    case component::wind_v: return -2.0 * a;
    case component::wave_height: return 0.5 + 0.1 * a;
    case component::wave_direction: return 10.0 * a;
    case component::wave_period: return 4.0 + a;
  }
  return 0.0;
}

std::string number(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.6f", v);
  return b;
}

struct fill_case {
  component c;
  layout l;
  place p;
  release r;
  double lon0;  // degrees as read
  const char* fill;
};

// The field node of the fill (i, j) and the release point (degrees).
void fill_node(place p, int& i, int& j) {
  switch (p) {
    case place::land: i = 3; j = 4; return;
    case place::sea: i = 3; j = 2; return;
    case place::release_cell: i = 3; j = 2; return;
    case place::first_node: i = 1; j = 1; return;
    case place::last_cell: i = 5; j = 2; return;
    case place::past_edge: i = 6; j = 2; return;
  }
}

void release_point(place p, double lon0, double& x, double& y) {
  switch (p) {
    case place::release_cell: x = lon0 + 0.25; y = 43.15; return;
    case place::last_cell: case place::past_edge: x = lon0 + 0.35; y = 43.15; return;
    default: x = lon0 + 0.05; y = 43.05; return;
  }
}

outcome expected(const fill_case& k) {
  if (k.l == layout::dry_at_fill) return outcome::silent;
  if (k.p == place::land || k.p == place::past_edge) return outcome::silent;
  if (k.p == place::sea) return outcome::warned;
  return k.r == release::restart ? outcome::warned : outcome::refused;
}

// The components given on one line (node list) or taken together (grids).
std::vector<component> group_of(component c) {
  if (is_joint(c)) return {component::joint_u, component::joint_v, component::joint_w};
  if (is_wind(c)) return {component::wind_u, component::wind_v};
  if (is_wave(c)) return {component::wave_height, component::wave_direction, component::wave_period};
  return {c};
}

// All the components the files of a case carry.
std::vector<component> files_of(component c) {
  if (is_joint(c)) return group_of(c);
  if (is_current(c)) return {component::current_u, component::current_v, component::current_w};
  return group_of(c);
}

class DataSource : public forcing_files {
 protected:
  // Order of the nodes in a node list: (i, j) pairs.
  static std::vector<std::pair<int, int>> list_order(layout l) {
    std::vector<std::pair<int, int>> o;
    if (l == layout::list_rows) {
      for (int j = 1; j <= ny; ++j)
        for (int i = 1; i <= nx; ++i) o.emplace_back(i, j);
      return o;
    }
    for (int i = 1; i <= nx; ++i)
      for (int j = 1; j <= ny; ++j) o.emplace_back(i, j);
    if (l == layout::list_shuffled) {
      std::vector<std::pair<int, int>> s;
      for (int k = 0; k < n_nodes; ++k) s.push_back(o[static_cast<std::size_t>((k * 11 + 5) % n_nodes)]);
      return s;
    }
    return o;
  }

  static bool as_grid(const fill_case& k) {
    return k.l == layout::grid_file || (is_current(k.c) && !is_joint(k.c) && k.c != component::current_w &&
                                        (k.l == layout::wet_everywhere || k.l == layout::dry_at_fill) && grid_wetdry_);
  }

  static inline bool grid_wetdry_ = false;

  // The model grid, the release and the files of case k; returns the file
  // that holds the fill and the line of the fill's node there.
  std::pair<std::string, int64_t> set_up(const fill_case& k) {
    reset_state();
    reset_forcing_readers();
    const double x0 = k.lon0 + 360.0;
    auto& g = var_mallas;
    g.xcells_number = 5;
    g.ycells_number = ny;
    g.grid0_x = x0;
    g.grid0_y = 43.0;
    g.deltax = spacing;
    g.deltay = spacing;
    g.loni = x0;
    g.lons = x0 + 4 * spacing;
    g.lati = 43.0;
    g.lats = 43.0 + 3 * spacing;
    g.d.allocate(5, ny);
    for (int i = 1; i <= 5; ++i)
      for (int j = 1; j <= ny; ++j) g.d(i, j) = j == ny ? 0.0f : 30.0f;
    var_run.sim__2d_3d = is_current(k.c) && !is_joint(k.c) ? 2 : 1;
    var_run.particle_inipositions__y_n = k.r == release::restart ? 1 : 0;
    var_run.blowout__y_n = k.r == release::blowout ? 1 : 0;
    double rx = 0.0, ry = 0.0;
    release_point(k.p, k.lon0, rx, ry);
    var_cfg.spillposition_x.allocate(1);
    var_cfg.spillposition_y.allocate(1);
    var_cfg.spillposition_x(1) = k.r == release::spill_line_placed ? rx + 360.0 : rx;
    var_cfg.spillposition_y(1) = ry;

    int fi = 0, fj = 0;
    fill_node(k.p, fi, fj);
    const bool grid = as_grid(k);
    const bool wetdry = k.l == layout::wet_everywhere || k.l == layout::dry_at_fill;
    auto cell = [&](component c, int i, int j) {
      return c == k.c && i == fi && j == fj ? std::string(k.fill) : number(value_of(c, i, j));
    };
    std::string fill_file;
    int64_t fill_line = 0;
    // Grid rows, northern first, of one component.
    auto rows = [&](component c, const std::string& file) {
      std::string s;
      for (int j = ny; j >= 1; --j) {
        for (int i = 1; i <= nx; ++i) s += (i > 1 ? " " : "") + cell(c, i, j);
        s += "\n";
      }
      write(file, s);
      if (c == k.c) {
        fill_file = file;
        fill_line = ny - fj + 1;
      }
    };
    // A node list of the components `cs` (plus the wet/dry indicator).
    auto node_list = [&](const std::vector<component>& cs, const std::string& file, bool indicator) {
      std::string s;
      int64_t line = 0;
      for (const auto& [i, j] : list_order(k.l == layout::wet_everywhere || k.l == layout::dry_at_fill
                                               ? layout::list_rows
                                               : k.l)) {
        ++line;
        s += number(k.lon0 + (i - 1) * spacing) + " " + number(43.0 + (j - 1) * spacing);
        for (const auto c : cs) {
          s += " " + cell(c, i, j);
          if (c == k.c && i == fi && j == fj) {
            fill_file = file;
            fill_line = line;
          }
        }
        if (indicator) s += k.l == layout::dry_at_fill && i == fi && j == fj ? " 0" : " 1";
        s += "\n";
      }
      write(file, s);
    };

    if (is_current(k.c)) {
      var_mallas.currentgrid_regular__y_n = 1;
      allocate_currents(n_nodes, n_nodes, n_nodes, 1, 1);
      var_cfg.currentgrid_variable__y_n = wetdry ? 1 : 0;
      var_cfg.variablecurrgrid__wetdry_radar = wetdry ? 1 : 0;
      var_currwindwave.wcurrentsflag = k.c == component::current_w ? 1 : 0;
      var_cfg.current3dinputformat_layers_average = 1;
      if (is_joint(k.c)) {
        var_cfg.currentfilesjointuvw__y_n = 1;
        var_currwindwave.wcurrentsflag = 1;
        node_list(group_of(k.c), "uvw.txt", false);
        var1.fichvel_uvw(1) = name256("uvw.txt");
        write("lstcurr_UVW.pre", "uvw.txt\n");
      } else if (grid) {
        var_cfg.currentgridformat__xyz_grid = 2;
        auto& f = var_mallasforz;
        f.gridformatcurru_0x = f.gridformatcurrv_0x = x0;
        f.gridformatcurru_0y = f.gridformatcurrv_0y = 43.0;
        f.gridformatcurru_deltax = f.gridformatcurrv_deltax = spacing;
        f.gridformatcurru_deltay = f.gridformatcurrv_deltay = spacing;
        f.gridformatcurru_xcells = f.gridformatcurrv_xcells = nx;
        f.gridformatcurru_ycells = f.gridformatcurrv_ycells = ny;
        for (auto* a : {&var2.ug, &var2.ug0, &var2.vg, &var2.vg0}) a->allocate(nx, ny);
        rows(component::current_u, "u.txt");
        rows(component::current_v, "v.txt");
        if (wetdry) {
          std::string m;
          for (int j = ny; j >= 1; --j) {
            for (int i = 1; i <= nx; ++i) m += std::string(i > 1 ? " " : "") + (k.l == layout::dry_at_fill && i == fi && j == fj ? "0" : "1");
            m += "\n";
          }
          write("mask.txt", m);
          var1.fichvel_mask(1) = name256("mask.txt");
          write("Mask_lstcurr.pre", "mask.txt\n");
        }
      } else {
        node_list({component::current_u}, "u.txt", wetdry);
        node_list({component::current_v}, "v.txt", false);
        node_list({component::current_w}, "w.txt", false);
        var1.fichvel_w(1) = name256("w.txt");
        write("W_lstcurr.pre", "w.txt\n");
      }
      var1.fichvel_u(1) = name256("u.txt");
      var1.fichvel_v(1) = name256("v.txt");
      write("U_lstcurr.pre", "u.txt\n");
      write("V_lstcurr.pre", "v.txt\n");
    } else if (is_wind(k.c)) {
      auto& w = var_currwindwave;
      var_cfg.windtype__file_constant = 1;
      var_cfg.windfilesorlines_number = 1;
      var_mallas.windgrid_regular__y_n = 1;
      var_cfg.xyzwindnodes_number = n_nodes;
      for (auto* a : {&w.windx, &w.windy, &w.windx0, &w.windy0, &w.xv, &w.yv}) a->allocate(n_nodes);
      if (grid) {
        var_cfg.windgridformat__xyz_grid = 2;
        auto& f = var_mallasforz;
        f.gridformatwind_0x = x0;
        f.gridformatwind_0y = 43.0;
        f.gridformatwind_deltax = f.gridformatwind_deltay = spacing;
        f.gridformatwind_xcells = nx;
        f.gridformatwind_ycells = ny;
        for (auto* a : {&w.uwg, &w.vwg, &w.uwg0, &w.vwg0}) a->allocate(nx, ny);
        var1.fichviento_u.allocate(1);
        var1.fichviento_v.allocate(1);
        rows(component::wind_u, "wu.txt");
        rows(component::wind_v, "wv.txt");
        var1.fichviento_u(1) = name256("wu.txt");
        var1.fichviento_v(1) = name256("wv.txt");
        write("U_lstwinds.pre", "wu.txt\n");
        write("V_lstwinds.pre", "wv.txt\n");
      } else {
        var_cfg.windgridformat__xyz_grid = 1;
        var1.fichviento.allocate(1);
        node_list(group_of(k.c), "wind.txt", false);
        var1.fichviento(1) = name256("wind.txt");
        write("lstwinds.pre", "wind.txt\n");
      }
    } else {
      auto& w = var_currwindwave;
      var_cfg.wavestype__file_constant = 1;
      var_cfg.wavesfilesorlines_number = 1;
      var_mallas.wavesgrid_regular__y_n = 1;
      var_cfg.xyzwavesnodes_number = n_nodes;
      for (auto* a : {&w.hwavex, &w.hwavey, &w.twave, &w.hwavex0, &w.hwavey0, &w.twave0, &w.xh, &w.yh})
        a->allocate(n_nodes);
      if (grid) {
        var_cfg.wavesgridformat__xyz_grid = 2;
        auto& f = var_mallasforz;
        f.gridformatwaves_0x = x0;
        f.gridformatwaves_0y = 43.0;
        f.gridformatwaves_deltax = f.gridformatwaves_deltay = spacing;
        f.gridformatwaves_xcells = nx;
        f.gridformatwaves_ycells = ny;
        for (auto* a : {&var1.fichola_hs, &var1.fichola_t, &var1.fichola_dir}) a->allocate(1);
        for (auto* a : {&w.hsg, &w.tetahg, &w.t_g, &w.hsg0, &w.tetahg0, &w.t_g0}) a->allocate(nx, ny);
        rows(component::wave_height, "hs.txt");
        rows(component::wave_direction, "dir.txt");
        rows(component::wave_period, "t.txt");
        var1.fichola_hs(1) = name256("hs.txt");
        var1.fichola_dir(1) = name256("dir.txt");
        var1.fichola_t(1) = name256("t.txt");
        write("Hs_lstwaves.pre", "hs.txt\n");
        write("Dir_lstwaves.pre", "dir.txt\n");
        write("T_lstwaves.pre", "t.txt\n");
      } else {
        var_cfg.wavesgridformat__xyz_grid = 1;
        var1.fichola.allocate(1);
        node_list(group_of(k.c), "waves.txt", false);
        var1.fichola(1) = name256("waves.txt");
        write("lstwaves.pre", "waves.txt\n");
      }
    }
    return {fill_file, fill_line};
  }

  static void read_record(component c) {
    if (is_current(c)) {
      lee_velocidad(1);
    } else if (is_wind(c)) {
      lee_viento(1);
    } else {
      lee_ola(1);
    }
  }

  // The value of component c at node (i, j) as read (waves: the height and
  // direction from the stored components, the period as stored).
  static double read_value(component c, int i, int j) {
    const int32_t k = (i - 1) * ny + j;
    const auto& w = var_currwindwave;
    switch (c) {
      case component::current_u: case component::joint_u: return var2.u_curr_read(k, 1);
      case component::current_v: case component::joint_v: return var2.v_curr_read(k, 1);
      case component::current_w: case component::joint_w: return var2.w_curr_read(k, 1);
      case component::wind_u: return w.windx(k);
      case component::wind_v: return w.windy(k);
      case component::wave_height: return std::hypot(w.hwavex(k), w.hwavey(k));
      case component::wave_direction: return w.hwavex(k);
      case component::wave_period: return w.twave(k);
    }
    return 0.0;
  }

  // What node (i, j) of component c must hold: its value, or (zeroed) 0.
  static double want_value(component c, int i, int j, bool zeroed) {
    if (c == component::wave_height) return zeroed ? 0.0 : value_of(c, i, j);
    if (c == component::wave_direction) {
      return zeroed ? 0.0 : towards_direction(value_of(component::wave_height, i, j), value_of(c, i, j)).east;
    }
    if (c == component::wave_period) return zeroed ? 2.5 : std::max(value_of(c, i, j), 2.5);
    return zeroed ? 0.0 : value_of(c, i, j);
  }

  // Runs `f` and reports its outcome, the message or warning in `text`.
  static outcome outcome_of(const std::function<void()>& f, std::string& text) {
    ::testing::internal::CaptureStderr();
    try {
      f();
    } catch (const input_error& e) {
      ::testing::internal::GetCapturedStderr();
      text = e.what();
      return outcome::refused;
    }
    text = ::testing::internal::GetCapturedStderr();
    return text.empty() ? outcome::silent : outcome::warned;
  }

  // Runs case k through the start-up check and the reader and checks both.
  void run_case(const fill_case& k) {
    SCOPED_TRACE(std::string(name_of(k.c)) + ", " + name_of(k.l) + ", fill " + k.fill + " at " + name_of(k.p) +
                 ", " + name_of(k.r) + ", grid from longitude " + number(k.lon0));
    const auto [file, line] = set_up(k);
    ASSERT_FALSE(file.empty());
    const outcome want = expected(k);
    const std::string where = file + ":" + std::to_string(line) + ": ";
    std::string text;
    // The start-up check of a wet/dry grid judges the values with the mask
    // of its first record (the U list's indicators, or the first mask
    // file), as the reader does.
    const outcome at_start = outcome_of([] { check_first_node_files(); }, text);
    EXPECT_EQ(static_cast<int>(at_start), static_cast<int>(want)) << "start-up check: " << text;
    if (want != outcome::silent) {
      EXPECT_NE(text.find(where), std::string::npos) << text;
    }
    forget_no_data_warnings();
    const outcome read = outcome_of([&] { read_record(k.c); }, text);
    ASSERT_EQ(static_cast<int>(read), static_cast<int>(want)) << "reader: " << text;
    if (want != outcome::silent) {
      EXPECT_NE(text.find(where), std::string::npos) << text;
    }
    if (want == outcome::warned) {
      EXPECT_NE(text.find(": 1 of the 15 sea nodes"), std::string::npos) << text;
    }
    if (want == outcome::refused) return;
    int fi = 0, fj = 0;
    fill_node(k.p, fi, fj);
    {
      // Each wind grid file stands alone.
      const auto group = is_wind(k.c) && k.l == layout::grid_file ? std::vector<component>{k.c} : group_of(k.c);
      for (const auto c : files_of(k.c)) {
        if (c == component::current_w && var_currwindwave.wcurrentsflag != 1) continue;
        for (int i = 1; i <= nx; ++i) {
          for (int j = 1; j <= ny; ++j) {
            // A dry cell holds no current in any component.
            const bool in_group = std::find(group.begin(), group.end(), c) != group.end();
            const bool zeroed = i == fi && j == fj && (in_group || k.l == layout::dry_at_fill);
            EXPECT_NEAR(read_value(c, i, j), want_value(c, i, j, zeroed), 1e-9)
                << name_of(c) << " at node (" << i << ", " << j << ")";
          }
        }
      }
    }
  }
};

const component all_components[] = {component::current_u,   component::current_v,      component::current_w,
                                    component::joint_u,     component::joint_v,        component::joint_w,
                                    component::wind_u,      component::wind_v,         component::wave_height,
                                    component::wave_direction, component::wave_period};
const place all_places[] = {place::land, place::sea, place::release_cell, place::first_node, place::last_cell,
                            place::past_edge};
const release all_releases[] = {release::spill_line, release::spill_line_placed, release::restart, release::blowout};
// West of Greenwich, east of it, across it, and across the date line
// (longitudes run on past 180).
const double origins[] = {-9.0, 9.0, -0.25, 179.85};
const char* const fills[] = {"1e20", "-999", "NaN", "9.96921e36", "32767", "-1e34"};

std::vector<layout> layouts_of(component c) {
  std::vector<layout> l;
  if (!is_joint(c) && c != component::current_w) l.push_back(layout::grid_file);
  for (const auto x : {layout::list_grid_order, layout::list_rows, layout::list_shuffled}) l.push_back(x);
  if (c == component::current_u || c == component::current_v) {
    l.push_back(layout::wet_everywhere);
    l.push_back(layout::dry_at_fill);
  }
  return l;
}

// The whole table, one component per test so that a failure names it.
class DataSourceTable : public DataSource, public ::testing::WithParamInterface<component> {};

TEST_P(DataSourceTable, EveryLayoutPositionAndReleaseGivesTheDocumentedOutcome) {
  const component c = GetParam();
  int f = 0;
  for (const auto l : layouts_of(c)) {
    for (const bool wet_dry_as_grid : {false, true}) {
      const bool wetdry = l == layout::wet_everywhere || l == layout::dry_at_fill;
      if (wet_dry_as_grid && !wetdry) continue;
      grid_wetdry_ = wet_dry_as_grid;
      for (const double lon0 : origins) {
        for (const auto p : all_places) {
          // The release kind matters only where the fill is in the
          // release's cell (every kind in the cell inside the grid, a spill
          // line and a restart at its first node and last cell).
          const bool at_release = p == place::release_cell || p == place::first_node || p == place::last_cell;
          for (const auto r : all_releases) {
            if (!at_release && r != release::spill_line) continue;
            if (p != place::release_cell && (r == release::spill_line_placed || r == release::blowout)) continue;
            run_case({c, l, p, r, lon0, fills[f++ % std::size(fills)]});
            if (HasFatalFailure()) return;
          }
        }
      }
    }
  }
  grid_wetdry_ = false;
}

INSTANTIATE_TEST_SUITE_P(EveryComponent, DataSourceTable, ::testing::ValuesIn(all_components),
                         [](const ::testing::TestParamInfo<component>& i) {
                           std::string s = name_of(i.param);
                           for (auto& ch : s)
                             if (ch == ' ') ch = '_';
                           return s;
                         });

// A staggered V grid (its nodes half a spacing north-east of the U
// grid's) is judged at its own nodes: a fill at the V node in the
// release's cell is refused naming the V file, one at a V node over the
// land row is read as 0 silently, and every V value lands at its node.  On
// a wet/dry grid a V node takes the mask of the U cell it lies in.
TEST_F(DataSource, StaggeredVGridIsJudgedAtItsOwnNodes) {
  struct row {
    const char* what;
    int i, j;  // the V node of the fill
    bool wet_dry;
    outcome want;
  };
  const row rows_[] = {
      {"V node in the release's cell", 3, 2, false, outcome::refused},
      {"V node over the land row", 3, 4, false, outcome::silent},
      {"V node in the release's cell, its U cell dry", 3, 2, true, outcome::silent},
      {"V node in the release's cell, its U cell wet", 2, 1, true, outcome::refused},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    fill_case k{component::current_v, layout::grid_file, place::release_cell, release::spill_line, -9.0, "-999"};
    set_up(k);
    auto& f = var_mallasforz;
    f.gridformatcurrv_0x += 0.5 * spacing;
    f.gridformatcurrv_0y += 0.5 * spacing;
    // V node (i, j) at -9 + 0.1 (i - 1) + 0.05, 43 + 0.1 (j - 1) + 0.05: the
    // release at 8.75 W, 43.15 N lies between V columns 2 and 3, rows 1
    // and 2.
    var_cfg.spillposition_x(1) = -9.0 + 0.22;
    var_cfg.spillposition_y(1) = 43.12;
    std::string v;
    for (int j = ny; j >= 1; --j) {
      for (int i = 1; i <= nx; ++i) {
        v += std::string(i > 1 ? " " : "") + (i == r.i && j == r.j ? std::string("-999") : number(value_of(component::current_v, i, j)));
      }
      v += "\n";
    }
    write("v.txt", v);
    if (r.wet_dry) {
      var_cfg.currentgrid_variable__y_n = 1;
      var_cfg.variablecurrgrid__wetdry_radar = 1;
      // The U cell (3, 2) is dry: it holds V node (3, 2), not V node (2, 1).
      std::string m;
      for (int j = ny; j >= 1; --j) {
        for (int i = 1; i <= nx; ++i) m += std::string(i > 1 ? " " : "") + (i == 3 && j == 2 ? "0" : "1");
        m += "\n";
      }
      write("mask.txt", m);
      var1.fichvel_mask(1) = name256("mask.txt");
    }
    std::string text;
    const outcome got = outcome_of([] { lee_velocidad(1); }, text);
    ASSERT_EQ(static_cast<int>(got), static_cast<int>(r.want)) << text;
    if (got == outcome::refused) {
      EXPECT_EQ(text.rfind("v.txt:" + std::to_string(ny - r.j + 1) + ": ", 0), 0u) << text;
      continue;
    }
    for (int i = 1; i <= nx; ++i) {
      for (int j = 1; j <= ny; ++j) {
        const bool zeroed = i == r.i && j == r.j;
        EXPECT_NEAR(read_value(component::current_v, i, j), zeroed ? 0.0 : value_of(component::current_v, i, j), 1e-9)
            << "v at node (" << i << ", " << j << ")";
      }
    }
  }
}

// A node-list line with an empty cell is refused at its own line in every
// node list (the values of the next line are never taken for it).
TEST_F(DataSource, EmptyCellRefusedAtItsLineInEveryNodeList) {
  for (const auto c : {component::current_u, component::current_v, component::current_w, component::joint_w,
                       component::wind_v, component::wave_period}) {
    SCOPED_TRACE(name_of(c));
    const auto [file, line] = set_up({c, layout::list_rows, place::sea, release::spill_line, -9.0, ""});
    // The line written as values between commas, its last cell left
    // empty: "lon,lat," or "lon,lat,u,".
    std::string text = read(file);
    std::vector<std::string> lines;
    for (std::size_t a = 0, b; a < text.size(); a = b + 1) {
      b = text.find('\n', a);
      lines.push_back(text.substr(a, b - a));
    }
    std::string& l = lines[static_cast<std::size_t>(line - 1)];
    std::string csv;
    for (const char ch : l) csv += ch == ' ' ? ',' : ch;
    while (!csv.empty() && csv.back() == ',') csv.pop_back();
    l = csv.substr(0, csv.rfind(',') + 1);
    std::string out;
    for (const auto& x : lines) out += x + "\n";
    write(file, out);
    const std::string e = input_error_of([&] { read_record(c); }).what();
    EXPECT_EQ(e.rfind(file + ":" + std::to_string(line) + ": ", 0), 0u) << e;
  }
}

}  // namespace
}  // namespace orvel::forcing_test
