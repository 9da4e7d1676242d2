// One chemical release in the open sea, run by the orvel binary in either
// engine: the scenario tests/scenarios/hns3d (a 2 x 2 degree sea 100 m deep
// around 9 W, 43 N, no current, no coast) with the release, the processes,
// the wind, the waves, the steps and the dimensions set by the case, and the
// dissolution coefficient computed in 2-D as in 3-D, so that the two
// engines see the same sea and the same laws.
#pragma once

#include <cstdio>
#include <string>

#include "tests/scenarios/chemicals.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel::testing {

struct sea_case {
  int dims = 1;              // 1 two-dimensional, 2 three-dimensional
  chemical what = p_xylene;  // the chemical
  double kg = 20000.0;       // released mass
  double depth = 0.0;        // release depth, m
  double start = 0.0;        // release time, h
  int hours = 6;             // horizon, h
  int step = 600;            // model step, s
  double wind = 8.0;         // from the west, m/s
  double waves = 0.0;        // significant height, m
  double kz = 0.001;         // vertical diffusivity, m2/s
  double drag = 0.0;         // wind drag of the floating particles
  int particles = 100;
  // With `coast`, the nodes from 8.8 W eastward are land of depth `land`
  // (0 or below) and the release is at 8.9 W, some 8 km off it.
  bool coast = false;
  double land = 0.0;
  // Spreading (Lehr) to evaporation, entrainment and dissolution,
  // sorption, volatilisation, degradation.
  std::string processes = "1 2 0\n1\n0\n1\n1 1 1 0\n";
};

// Sets the case up in the working directory; its key is HNS3.
inline void set_up_sea(const sea_case& c) {
  copy_scenario("hns3d");
  char release[160];
  // A start at 0 is written "0.0", as the tests that edit the line find it.
  std::snprintf(release, sizeof release, c.start == 0.0 ? "1 %.1f %.1f %.1f 43.0 %.1f 0.0 0.0 0.01 0.0005 1.0 0 "
                                                        : "1 %.4f %.1f %.1f 43.0 %.1f 0.0 0.0 0.01 0.0005 1.0 0 ",
                c.start, c.kg, c.coast ? -8.9 : -9.0, c.depth);
  replace_text("HNS3.cfg",
               "1 0.0 1000.0 -9.0 43.0 20.0 0.0 0.0 0.01 0.0001 1.0 0 600.0 15.0 3000.0 15.0 100.0 25.0 0.1 25.0 78.0 "
               "1.0 ",
               std::string(release) + c.what.items + " ");
  replace_text("HNS3.cfg", "3\n0 2 0\n0\n0\n0\n0 0 0 0\n", "3\n" + c.processes);
  const std::string h = std::to_string(c.hours), lines_n = std::to_string(c.hours + 1);
  replace_text("HNS3.cfg", "\n16\n", "\n" + h + "\n");
  replace_text("HNS3.cfg", "1 16 0\n", "1 " + lines_n + " 0\n");
  replace_text("HNS3.cfg", "\n1 16\n0\n0 0 0 0 0 0\n2 0\n1\n1 16\n",
               "\n1 " + lines_n + "\n0\n0 0 0 0 0 0\n2 0\n1\n1 " + lines_n + "\n");
  char drift[96];
  std::snprintf(drift, sizeof drift, "1.0 %.3f 0.0 0.0 1 1.0 %.4f 0.0", c.drag, c.kz);
  replace_line("HNS3.cfg", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0", drift);
  write_file("lstcurr3D.pre", "surface current speed and direction, column current speed and direction\n"
                              "(m/s, degrees from north, the direction it comes from)\n" +
                                  lines(c.hours + 1, "0.0 270.0 0.0 270.0"));
  write_file("lstcurr.pre", lines(c.hours + 1, "0.0 270.0"));
  char record[64];
  std::snprintf(record, sizeof record, "%g 270.0 6.0", c.waves);
  write_file("lstwaves.pre", lines(c.hours + 1, record));
  std::snprintf(record, sizeof record, "%.2f 270.0", c.wind);
  write_file("lstwinds.pre", lines(c.hours + 1, record));
  // The dissolution coefficient computed from the Sherwood number in 2-D
  // too (a 3-D run always computes it).
  replace_text("HNS3_HNS.calib", "\n0\n0.0001", "\n1\n13.26");
  replace_text("HNS3.run", "forward\n1\n2\n", "forward\n1\n" + std::to_string(c.dims) + "\n");
  replace_line("HNS3.run", "100 0", std::to_string(c.particles) + " 0");
  replace_line("HNS3.run", "720.", std::to_string(c.step) + ".");
  replace_line("HNS3.run", "0. 720. 3600. 720", "0. 3600. 3600. 3600");
  if (c.coast) {
    char depth[16];
    std::snprintf(depth, sizeof depth, "%.1f", c.land);
    std::string row;
    for (int i = 0; i < 21; ++i) row += std::string(i == 0 ? "" : " ") + (i >= 12 ? depth : "100.0");
    write_file("grid.dat", lines(21, row));
  }
}

// The particle file of hour h.
inline std::string particle_file(int h) {
  char name[40];
  std::snprintf(name, sizeof name, "HNS3_particles_%06d.txt", h * 60);
  return name;
}

}  // namespace orvel::testing
