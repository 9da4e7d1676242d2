// Fill values in the current, wind and wave field files: no data, read as
// land silently, warned at sea, refused when they cover much of the sea or
// a release; and the node lists of regular grids placed in any order.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "forcing/currents.hpp"
#include "forcing/no_data.hpp"
#include "forcing/wind.hpp"
#include "tests/forcing/forcing_support.hpp"

namespace orvel::forcing_test {
namespace {

// A model grid of 6 x 4 nodes from 9 W, 43 N every 0.1 degrees: the
// westernmost column is land (depth 0), the other 20 nodes sea.
void model_grid_6x4() {
  auto& g = var_mallas;
  g.xcells_number = 6;
  g.ycells_number = 4;
  g.grid0_x = 351.0;
  g.grid0_y = 43.0;
  g.deltax = 0.1;
  g.deltay = 0.1;
  g.d.allocate(6, 4);
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t j = 1; j <= 4; ++j) g.d(i, j) = i == 1 ? 0.0f : 30.0f;
}

class NoData : public forcing_files {
 protected:
  // A wind given as grid rows on the model grid's nodes.
  void wind_grid() {
    model_grid_6x4();
    var_cfg.windgridformat__xyz_grid = 2;
    var_cfg.xyzwindnodes_number = 24;
    var_cfg.windfilesorlines_number = 1;
    auto& f = var_mallasforz;
    f.gridformatwind_0x = 351.0;
    f.gridformatwind_0y = 43.0;
    f.gridformatwind_deltax = 0.1;
    f.gridformatwind_deltay = 0.1;
    f.gridformatwind_xcells = 6;
    f.gridformatwind_ycells = 4;
    var1.fichviento_u.allocate(1);
    var1.fichviento_v.allocate(1);
    var1.fichviento_u(1) = name256("u.txt");
    var1.fichviento_v(1) = name256("v.txt");
    for (auto* a : {&w.windx, &w.windy, &w.windx0, &w.windy0, &w.xv, &w.yv}) a->allocate(24);
    for (auto* a : {&w.uwg, &w.vwg, &w.uwg0, &w.vwg0}) a->allocate(6, 4);
    write("v.txt", rows({}));
  }
  // Four rows (northern first) of six winds of 5 m/s, with `values` at
  // (row, column) in place.
  struct cell {
    int row;
    int column;
    std::string value;
  };
  static std::string rows(const std::vector<cell>& values) {
    std::string s;
    for (int r = 1; r <= 4; ++r) {
      for (int c = 1; c <= 6; ++c) {
        std::string v = "5.0";
        for (const auto& x : values)
          if (x.row == r && x.column == c) v = x.value;
        s += (c > 1 ? " " : "") + v;
      }
      s += "\n";
    }
    return s;
  }
  std::vector<double> eastward() const { return {w.windx.begin(), w.windx.end()}; }
  var_currwindwave_block& w = var_currwindwave;
};

// The fill values of real exports at the land column give what 0 there
// gives, silently.
TEST_F(NoData, FillValuesOnLandReadAsZeroSilently) {
  wind_grid();
  const std::vector<cell> zero = {{1, 1, "0"}, {2, 1, "0"}, {3, 1, "0"}, {4, 1, "0"}};
  write("u.txt", rows(zero));
  lee_viento(1);
  const std::vector<double> want = eastward();
  EXPECT_EQ(want[0], 0.0);
  EXPECT_EQ(want[23], 5.0);
  for (const char* fill : {"1e20", "9.96921e36", "-999", "-1e34", "32767", "nan", "NaN", "-inf"}) {
    SCOPED_TRACE(fill);
    write("u.txt", rows({{1, 1, fill}, {2, 1, fill}, {3, 1, fill}, {4, 1, fill}}));
    w.windx.fill(-1.0);
    ::testing::internal::CaptureStderr();
    lee_viento(1);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(eastward(), want);
  }
}

// At sea a fill value is no data too, warned once per file with the count
// and the first node; more than a tenth of the sea, or one beside a
// release, is refused.
TEST_F(NoData, FillValuesAtSeaWarnedOrRefused) {
  struct row {
    const char* what;
    std::vector<cell> cells;
    bool release_beside;
    const char* warning;  // "" when refused
    const char* refusal;
  };
  const row rows_[] = {
      {"one sea node of 20", {{2, 3, "-999"}}, false,
       "u.txt:2: 1 of the 20 sea nodes of the wind field (sea for the model grid) hold a fill value, not a wind "
       "(the first at row 2, column 3 (rows from the north), eastward wind = -999)",
       ""},
      {"two sea nodes of 20 (a tenth)", {{2, 3, "1e20"}, {4, 6, "nan"}}, false,
       "u.txt:2: 2 of the 20 sea nodes", ""},
      {"three sea nodes of 20", {{2, 3, "1e20"}, {3, 3, "1e20"}, {4, 6, "1e20"}}, false, "",
       "u.txt:2: 3 of the 20 sea nodes of the wind field (sea for the model grid) hold no value of a wind (the "
       "first at row 2, column 3 (rows from the north), eastward wind = 1e+20"},
      {"packed integers (a wind times 100)", {{1, 2, "500"}, {2, 2, "500"}, {3, 2, "500"}, {4, 2, "500"}}, false,
       "", "u.txt:1: 4 of the 20 sea nodes"},
      // A file mostly of no data is named as such, also where a release is.
      {"packed integers at the release", {{1, 3, "500"}, {2, 3, "500"}, {3, 3, "500"}, {4, 3, "500"}}, true, "",
       "u.txt:1: 4 of the 20 sea nodes of the wind field (sea for the model grid) hold no value of a wind (the "
       "first at row 1, column 3 (rows from the north), eastward wind = 500; a value must be a finite number from "
       "-150 to 150 m/s): more than a tenth of the field is no data; check the units"},
      {"one sea node in the cell of the release", {{2, 3, "-999"}}, true, "",
       "u.txt:2: the wind at row 2, column 3 (rows from the north) is -999, no value of a wind"},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    reset_state();
    reset_forcing_readers();
    wind_grid();
    if (r.release_beside) {
      var_cfg.spillposition_x.allocate(1);
      var_cfg.spillposition_y.allocate(1);
      var_cfg.spillposition_x(1) = -8.75;  // between columns 3 and 4
      var_cfg.spillposition_y(1) = 43.25;  // between rows 1 and 2 from the north
    }
    write("u.txt", rows(r.cells));
    ::testing::internal::CaptureStderr();
    try {
      lee_viento(1);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_STREQ(r.refusal, "") << "not refused";
      EXPECT_NE(err.find(r.warning), std::string::npos) << err;
      // The sea node with no data holds 0, its neighbours their values.
      EXPECT_EQ(w.windx(2 * 4 + 3), 0.0);
      EXPECT_EQ(w.windx(2 * 4 + 4), 5.0);
      // Once per file.
      ::testing::internal::CaptureStderr();
      lee_viento(1);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    } catch (const input_error& e) {
      ::testing::internal::GetCapturedStderr();
      EXPECT_STRNE(r.refusal, "") << e.what();
      EXPECT_NE(std::string(e.what()).find(r.refusal), std::string::npos) << e.what();
    }
  }
}

// The same rule for node lists: NaN or -999 on land is 0, an empty cell is
// refused at its own line.
TEST_F(NoData, NodeListsTakeTheSameRule) {
  struct row {
    const char* what;
    const char* land_line;  // the node at 9 W, 43 N (land)
    const char* refusal;    // "" when read
  };
  const row rows_[] = {
      {"zero", "-9.0 43.0 0 0", ""},
      {"NaN", "-9.0 43.0 nan nan", ""},
      {"-999", "-9.0 43.0 -999 -999", ""},
      {"1e20 in one of the two", "-9.0 43.0 1e20 0", ""},
      {"empty cells", "-9.0,43.0,,", "w.txt:1: expected a real number (eastward wind), found the end of the line"},
      {"decimal commas", "-9,0 43,0 0 0", "w.txt:1: the line holds 6 values, but its record takes 4: is the comma"},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    reset_state();
    reset_forcing_readers();
    model_grid_6x4();
    var_cfg.windgridformat__xyz_grid = 1;
    var_mallas.windgrid_regular__y_n = 1;
    var_cfg.xyzwindnodes_number = 4;
    var1.fichviento.allocate(1);
    var1.fichviento(1) = name256("w.txt");
    for (auto* a : {&var_currwindwave.windx, &var_currwindwave.windy, &var_currwindwave.xv, &var_currwindwave.yv})
      a->allocate(4);
    write("w.txt", std::string(r.land_line) + "\n-9.0 43.1 1 2\n-8.9 43.0 3 4\n-8.9 43.1 5 6\n");
    if (*r.refusal == 0) {
      ::testing::internal::CaptureStderr();
      lee_viento(1);
      EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
      EXPECT_EQ(var_currwindwave.windx(1), 0.0);
      EXPECT_EQ(var_currwindwave.windy(1), 0.0);
      EXPECT_EQ(var_currwindwave.windx(4), 5.0);
      EXPECT_EQ(var_currwindwave.windy(4), 6.0);
    } else {
      const std::string e = input_error_of([] { lee_viento(1); }).what();
      EXPECT_EQ(e.rfind(r.refusal, 0), 0u) << e;
    }
  }
}

// A joint U/V/W file and a separate W file given row by row (another order
// than column by column): u, v and w each land at their own node.
TEST_F(NoData, JointAndVerticalFilesPlaceEveryComponentByItsNode) {
  // Node (i, j) at -9 + 0.1 (i - 1), 43 + 0.1 (j - 1) holds u = i + j / 10,
  // v = -u, w = u / 100; the grid's order is column by column.
  auto value = [](int i, int j) { return i + j / 10.0; };
  std::string joint, wfile;
  for (int j = 1; j <= 3; ++j) {
    for (int i = 1; i <= 2; ++i) {
      const std::string pos = std::to_string(-9.0 + 0.1 * (i - 1)) + " " + std::to_string(43.0 + 0.1 * (j - 1));
      joint += pos + " " + std::to_string(value(i, j)) + " " + std::to_string(-value(i, j)) + " " +
               std::to_string(value(i, j) / 100.0) + "\n";
      wfile += pos + " " + std::to_string(value(i, j) / 100.0) + "\n";
    }
  }
  for (const bool separate : {false, true}) {
    SCOPED_TRACE(separate ? "separate W file" : "joint file");
    reset_state();
    reset_forcing_readers();
    allocate_currents(6, 6, 6, 1, 1);
    var_mallas.currentgrid_regular__y_n = 1;
    var_currwindwave.wcurrentsflag = 1;
    if (separate) {
      std::string u, v;
      for (int j = 1; j <= 3; ++j) {
        for (int i = 1; i <= 2; ++i) {
          const std::string pos = std::to_string(-9.0 + 0.1 * (i - 1)) + " " + std::to_string(43.0 + 0.1 * (j - 1));
          u += pos + " " + std::to_string(value(i, j)) + "\n";
          v += pos + " " + std::to_string(-value(i, j)) + "\n";
        }
      }
      write("u.txt", u);
      write("v.txt", v);
      write("w.txt", wfile);
      var1.fichvel_u(1) = name256("u.txt");
      var1.fichvel_v(1) = name256("v.txt");
      var1.fichvel_w(1) = name256("w.txt");
      lee_velocidad0(1);
    } else {
      var_cfg.currentfilesjointuvw__y_n = 1;
      write("uvw.txt", joint);
      var1.fichvel_uvw(1) = name256("uvw.txt");
      lee_velocidad(1);
    }
    for (int i = 1; i <= 2; ++i) {
      for (int j = 1; j <= 3; ++j) {
        const int32_t k = (i - 1) * 3 + j;
        const double u = separate ? var2.u0(k, 1) : var2.u_curr_read(k, 1);
        const double v = separate ? var2.v0(k, 1) : var2.v_curr_read(k, 1);
        const double wv = separate ? var2.w0(k, 1) : var2.w_curr_read(k, 1);
        EXPECT_NEAR(u, value(i, j), 1e-6) << "u at node " << k;
        EXPECT_NEAR(v, -value(i, j), 1e-6) << "v at node " << k;
        EXPECT_NEAR(wv, value(i, j) / 100.0, 1e-6) << "w at node " << k;
      }
    }
  }
}

// A node of a regular grid's list off its grid line, by a share of a
// spacing in either direction, is refused on its line; within the rounding
// allowance (5 %) it is placed on its node.
TEST(NodeLines, NodesOffTheirGridLineAreRefused) {
  struct row {
    const char* what;
    double dx;  // share of a spacing
    double dy;
    bool refused;
  };
  const row rows_[] = {
      {"on its node", 0.0, 0.0, false},
      {"rounded in print (3 % of a spacing north)", 0.0, 0.03, false},
      {"between two columns (0.4 of a spacing east)", 0.4, 0.0, true},
      {"between two rows (0.4 of a spacing north)", 0.0, 0.4, true},
      {"between two rows (0.3 of a spacing south)", 0.0, -0.3, true},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    // 5 columns of 8 nodes every 0.05 degrees, row by row in the file.
    std::vector<double> x, y;
    std::vector<int64_t> lines;
    for (int j = 0; j < 8; ++j) {
      for (int i = 0; i < 5; ++i) {
        x.push_back(350.4 + 0.05 * i);
        y.push_back(42.7 + 0.05 * j);
        lines.push_back(static_cast<int64_t>(lines.size()) + 1);
      }
    }
    x[17] += r.dx * 0.05;  // line 18: column 3, row 4
    y[17] += r.dy * 0.05;
    try {
      place_nodes_on_grid("c.txt", x.data(), y.data(), lines, 40, "currentgrid_regular__y_n");
      EXPECT_FALSE(r.refused) << "not refused";
    } catch (const input_error& e) {
      EXPECT_TRUE(r.refused) << e.what();
      EXPECT_EQ(e.line(), 18);
      EXPECT_NE(e.message().find("does not fall on a node of the regular grid"), std::string::npos) << e.what();
    }
  }
}

// A current field written across the date line as global products write
// it (179.50 ... 180.00, -179.95 ... -179.50) is refused naming the date
// line and the fix; the same field with its longitudes run on past 180 is
// read.
TEST_F(NoData, FieldAcrossTheDateLineNamesTheFix) {
  struct row {
    const char* what;
    double spacing;
    int32_t columns, rows;
  };
  const row rows_[] = {
      {"three columns every 0.5 degrees", 0.5, 3, 2},
      {"21 columns of 15 nodes every 0.05 degrees", 0.05, 21, 15},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.what);
    reset_state();
    reset_forcing_readers();
    const int32_t n = r.columns * r.rows;
    allocate_currents(n, n, 0, 1, 1);
    var_mallas.currentgrid_regular__y_n = 1;
    var1.fichvel_u(1) = name256("u.txt");
    var1.fichvel_v(1) = name256("v.txt");
    auto field = [&](bool wrapped) {
      std::string s;
      for (int32_t i = 0; i < r.columns; ++i) {
        double lon = 179.5 + i * r.spacing;
        if (wrapped && lon > 180.0 + 1e-9) lon -= 360.0;
        for (int32_t j = 0; j < r.rows; ++j) {
          char b[64];
          std::snprintf(b, sizeof b, "%.2f %.2f 0.1\n", lon, 10.0 + j * r.spacing);
          s += b;
        }
      }
      write("u.txt", s);
      write("v.txt", s);
    };
    field(true);
    const std::string e = input_error_of([] { lee_velocidad(1); }).what();
    EXPECT_NE(e.find("the longitudes cross the date line, jumping from 180 to -180 degrees; add 360 to the "
                     "longitudes below 0 so that they run on past 180"),
              std::string::npos)
        << e;
    field(false);
    EXPECT_NO_THROW(lee_velocidad(1));
    EXPECT_EQ(var2.xcorr_u(n), 179.5 + (r.columns - 1) * r.spacing + 360.0);
  }
}

// The first U file of a time-varying grid keeps the ranges of positions
// (not of the values), whatever side of the globe: a grid at 120 E and
// 30 S passes the start-up check; a latitude or longitude off the globe is
// refused as such.
TEST_F(NoData, TimeVaryingGridFirstFilePositionsKeepTheirOwnRanges) {
  struct row {
    const char* u;
    const char* refusal;
  };
  const row rows_[] = {
      {"120 -30 0.1 1\n120 -29 999.0 0\n", ""},
      {"-120 30 0.1 1\n-120 31 999.0 0\n", ""},
      {"120 -30 0.1 1\n120 -95 999.0 0\n", "u.txt:2: latitude = -95: must be from -90 to 90 degrees"},
      {"400 -30 0.1 1\n400 -29 999.0 0\n", "u.txt:1: longitude = 400: must be from -360 to 360 degrees"},
  };
  for (const auto& r : rows_) {
    SCOPED_TRACE(r.u);
    reset_state();
    reset_forcing_readers();
    var_run.sim__2d_3d = 1;
    var_cfg.currenttype__file_constant = 1;
    var_mallas.currentgrid_regular__y_n = 1;
    var_cfg.currentgridformat__xyz_grid = 1;
    var_cfg.currentgrid_variable__y_n = 1;
    var_cfg.xyzcurrentnodes_number = {2, 2, 0};
    var_cfg.currentfilesorlines_number = 1;
    write("U_lstcurr.pre", "u.txt\n");
    write("V_lstcurr.pre", "v.txt\n");
    write("u.txt", r.u);
    write("v.txt", "120 -30 0.5\n120 -29 0.5\n");
    if (*r.refusal == 0) {
      EXPECT_NO_THROW(check_first_node_files());
    } else {
      EXPECT_STREQ(input_error_of([] { check_first_node_files(); }).what(), r.refusal);
    }
  }
}

}  // namespace
}  // namespace orvel::forcing_test
