// The start-up checks of the forcing files the engine reads as listed: the
// first node-list file of each forcing against its ranges, and every list
// against the names its count needs.
#include "forcing/field_files.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "common/list_input.hpp"
#include "tests/forcing/forcing_support.hpp"

namespace orvel::forcing_test {
namespace {

class FieldFiles : public forcing_files {
 protected:
  // Separate U and V node lists of two nodes on a regular grid, one record
  // of one layer, the second U node dry (999 m/s) where the grid varies.
  void two_node_currents(int32_t variable) {
    var_run.sim__2d_3d = 1;
    var_cfg.currenttype__file_constant = 1;
    var_mallas.currentgrid_regular__y_n = 1;
    var_cfg.currentgridformat__xyz_grid = 1;
    var_cfg.currentgrid_variable__y_n = variable;
    var_cfg.xyzcurrentnodes_number = {2, 2, 0};
    var_cfg.currentfilesorlines_number = 1;
    write("U_lstcurr.pre", "u.txt\n");
    write("V_lstcurr.pre", "v.txt\n");
    write("u.txt", "-9 42 0.1 1\n-9 43 999.0 0\n");
    write("v.txt", "-9 42 0.5\n-9 43 0.5\n");
  }
};

// On a time-varying grid a dry node of the first U file may hold any
// number; on a fixed grid every node is water and keeps the range of u.
TEST_F(FieldFiles, DryNodesOfTheFirstUFileOnlyOnATimeVaryingGrid) {
  two_node_currents(1);
  EXPECT_NO_THROW(check_first_node_files());
  two_node_currents(0);
  const std::string e = input_error_of([] { check_first_node_files(); }).what();
  EXPECT_EQ(e.rfind("u.txt:2: 1 of the 2 sea nodes of the current field", 0), 0u) << e;
  EXPECT_NE(e.find("the first at line 2, u = 999"), std::string::npos) << e;
}

// A list of joint current files names one file per layer of each record:
// two records of three layers need six names, whether the files are joint
// or apart.
TEST_F(FieldFiles, CurrentListsNameAFileForEachLayerOfEachRecord) {
  for (const int32_t joint : {1, 0}) {
    reset_state();
    var_run.sim__2d_3d = 2;
    var_capas.numcapascorr = 3;
    var_cfg.currenttype__file_constant = 1;
    var_mallas.currentgrid_regular__y_n = 1;
    var_cfg.currentgridformat__xyz_grid = 1;
    var_cfg.currentfilesjointuvw__y_n = joint;
    var_cfg.currentfilesorlines_number = 2;
    write("f.txt", "-9 42 0.1 0.1\n");
    const std::string two = "f.txt\nf.txt\n", six = two + two + two;
    for (const char* list : {"lstcurr_UVW.pre", "U_lstcurr.pre", "V_lstcurr.pre"}) write(list, two);
    const std::string list = joint == 1 ? "lstcurr_UVW.pre" : "U_lstcurr.pre";
    EXPECT_STREQ(input_error_of([] { check_forcing_lists(); }).what(),
                 (list + ":2: the list holds 2 file names, but currentfilesorlines_number needs 6").c_str());
    for (const char* l : {"lstcurr_UVW.pre", "U_lstcurr.pre", "V_lstcurr.pre"}) write(l, six);
    EXPECT_NO_THROW(check_forcing_lists()) << joint;
  }
}

// Every file of every list the run reads is looked for at start-up: a
// missing later file of the U, V or W list of a layered run is named with
// its list's line, before the run writes anything.
TEST_F(FieldFiles, AMissingFileOfAnyLayeredListRefusedAtStartUp) {
  for (const char* list : {"U_lstcurr.pre", "V_lstcurr.pre", "W_lstcurr.pre"}) {
    SCOPED_TRACE(list);
    reset_state();
    var_run.sim__2d_3d = 2;
    var_capas.numcapascorr = 2;
    var_cfg.currenttype__file_constant = 1;
    var_cfg.current3dinputformat_layers_average = 1;
    var_mallas.currentgrid_regular__y_n = 1;
    var_cfg.currentgridformat__xyz_grid = 1;
    var_cfg.currentfilesorlines_number = 2;
    write("f.txt", "-9 42 0.1\n");
    for (const char* l : {"U_lstcurr.pre", "V_lstcurr.pre", "W_lstcurr.pre"}) write(l, "f.txt\nf.txt\nf.txt\nf.txt\n");
    EXPECT_NO_THROW(check_forcing_lists());
    write(list, "f.txt\nf.txt\nf.txt\nw_07_L2.txt\n");
    const std::string e = input_error_of([] { check_forcing_lists(); }).what();
    EXPECT_EQ(e, std::string(list) + ":4: names the file \"w_07_L2.txt\", which does not exist");
  }
}

// A row of empty cells in a node list (the empty row of a spreadsheet
// export, on any line, of any separators) is refused at its own line with
// what to do, in every node-list kind the start-up checks and the readers
// share (check_node_lines), before the lines are counted.
TEST_F(FieldFiles, ARowOfEmptyCellsInANodeListRefusedAtItsLine) {
  struct row {
    const char* text;
    int line;
  };
  for (const row r : {row{",", 1}, row{", ", 1}, row{",,,", 2}, row{"\t,", 3}}) {
    SCOPED_TRACE(r.text);
    std::vector<std::string> l = {"-9 42 0.1", "-9 43 0.2", "-9 44 0.3"};
    l.insert(l.begin() + (r.line - 1), r.text);
    list_reader reader("n.txt", l);
    try {
      check_node_lines(reader, 3, "xyzwindnodes_number");
      ADD_FAILURE() << "accepted";
    } catch (const input_error& e) {
      EXPECT_EQ(e.line(), r.line);
      EXPECT_NE(e.message().find("the line holds only separators"), std::string::npos) << e.message();
      EXPECT_NE(e.message().find("remove the line"), std::string::npos) << e.message();
    }
  }
  // Blank lines are not rows of empty cells.
  list_reader blank("n.txt", {"-9 42 0.1", "  \t", "-9 43 0.2"});
  EXPECT_NO_THROW(check_node_lines(blank, 2, "xyzwindnodes_number"));
}

// A layered current list left in a 2-D run (the depths file of a 3-D run
// beside it, the list holding records x layers names) would be read with
// each layer as a later record: refused at its second line, saying that a
// layered list is read only in 3-D; joint or separate.  A list of one name
// per record, or a depths file of one layer, is a 2-D list.
TEST_F(FieldFiles, ALayeredCurrentListInA2DRunRefused) {
  struct row {
    int32_t joint;
    const char* depths;
    int names;
    bool refused;
  };
  const row rows[] = {
      {1, "layer depth (m)\n1 0.0\n2 10.0\n3 40.0\n", 6, true},
      {0, "layer depth (m)\n1 0.0\n2 10.0\n3 40.0\n", 7, true},
      {1, "layer depth (m)\n1 0.0\n2 10.0\n3 40.0\n", 2, false},
      {1, "layer depth (m)\n1 0.0\n", 6, false},
      {1, nullptr, 6, false},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::to_string(r.joint) + " " + std::to_string(r.names) + (r.depths ? "" : " without depths"));
    reset_state();
    std::remove("currents_layerDepths.pre");
    var_run.sim__2d_3d = 1;
    var_capas.numcapascorr = 1;
    var_cfg.currenttype__file_constant = 1;
    var_mallas.currentgrid_regular__y_n = 1;
    var_cfg.currentgridformat__xyz_grid = 1;
    var_cfg.currentfilesjointuvw__y_n = r.joint;
    var_cfg.currentfilesorlines_number = 2;
    write("f.txt", "-9 42 0.1 0.1\n");
    std::string names;
    for (int k = 0; k < r.names; ++k) names += "f.txt\n";
    for (const char* list : {"lstcurr_UVW.pre", "U_lstcurr.pre", "V_lstcurr.pre"}) write(list, names);
    if (r.depths) write("currents_layerDepths.pre", r.depths);
    if (!r.refused) {
      ::testing::internal::CaptureStderr();
      EXPECT_NO_THROW(check_forcing_lists());
      (void)::testing::internal::GetCapturedStderr();
      continue;
    }
    const input_error e = input_error_of([] { check_forcing_lists(); });
    EXPECT_EQ(e.file(), r.joint == 1 ? "lstcurr_UVW.pre" : "U_lstcurr.pre");
    EXPECT_EQ(e.line(), 2);
    EXPECT_NE(e.message().find("a layered current list is read only in a 3-D run"), std::string::npos) << e.message();
    EXPECT_NE(e.message().find("Run in 3-D, or list the surface file of each record"), std::string::npos);
  }
  std::remove("currents_layerDepths.pre");
}

// The family of the layered list: an export of N layers whose list names k
// of its layers for every record (the upper ones, or all of them), left in a
// 2-D run.  Every k from 2 to N is refused, saying how many layers the list
// holds; k = 1 (the surface file of each record) is a 2-D list and runs.
// The export of six layers listing its upper four over 73 hourly records
// (292 names) is the member that once ran with each layer read as an hour.
TEST_F(FieldFiles, ALayeredCurrentListOfAnyNumberOfItsLayersInA2DRunRefused) {
  auto run = [&](int32_t joint, int layers, int held, int records) {
    SCOPED_TRACE(std::to_string(held) + " of " + std::to_string(layers) + " layers, " + std::to_string(records) +
                 " records, joint " + std::to_string(joint));
    reset_state();
    var_run.sim__2d_3d = 1;
    var_capas.numcapascorr = 1;
    var_cfg.currenttype__file_constant = 1;
    var_mallas.currentgrid_regular__y_n = 1;
    var_cfg.currentgridformat__xyz_grid = 1;
    var_cfg.currentfilesjointuvw__y_n = joint;
    var_cfg.currentfilesorlines_number = records;
    write("f.txt", "-9 42 0.1 0.1\n");
    std::string depths = "layer depth (m)\n";
    for (int l = 1; l <= layers; ++l) depths += std::to_string(l) + " " + std::to_string(10 * (l - 1)) + ".0\n";
    write("currents_layerDepths.pre", depths);
    std::string names;
    for (int k = 0; k < held * records; ++k) names += "f.txt\n";
    for (const char* list : {"lstcurr_UVW.pre", "U_lstcurr.pre", "V_lstcurr.pre"}) write(list, names);
    if (held < 2) {
      ::testing::internal::CaptureStderr();
      EXPECT_NO_THROW(check_forcing_lists());
      (void)::testing::internal::GetCapturedStderr();
      return;
    }
    const input_error e = input_error_of([] { check_forcing_lists(); });
    EXPECT_EQ(e.file(), joint == 1 ? "lstcurr_UVW.pre" : "U_lstcurr.pre");
    EXPECT_EQ(e.line(), 2);
    EXPECT_NE(e.message().find("a layered current list is read only in a 3-D run"), std::string::npos) << e.message();
    const std::string counted = std::to_string(held * records) + " file names, " + std::to_string(records) +
                                " records of " +
                                (held == layers ? "the " + std::to_string(layers) + " layers"
                                                : std::to_string(held) + " of the " + std::to_string(layers) + " layers");
    EXPECT_NE(e.message().find(counted), std::string::npos) << e.message();
  };
  for (int32_t joint : {1, 0}) {
    for (int layers = 2; layers <= 6; ++layers) {
      for (int held = 1; held <= layers; ++held) run(joint, layers, held, 3);
    }
  }
  run(1, 6, 4, 73);
  run(0, 6, 4, 73);
  std::remove("currents_layerDepths.pre");
}

}  // namespace
}  // namespace orvel::forcing_test
