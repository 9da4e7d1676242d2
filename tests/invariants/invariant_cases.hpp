// Small scenarios for the relations that must hold over whole families of
// cases, in every engine: a 0.1-degree grid of open sea 40 m deep around
// 9 W, 43 N (tests/scenarios/hns3d/ with its depths and forcing rewritten),
// uniform series of current, wind and waves, few particles and a short
// horizon.  One case is one engine (oil or chemical, 2-D or 3-D), one
// substance and one release depth; the forcing is given per run.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel::testing {

// A light crude (880 kg/m3, 20 cSt, at most 30 % evaporates, 70 % water in
// its emulsion) and styrene (906 kg/m3, 0.8 cSt, 310 mg/L, 0.67 kPa, 104.15
// g/mol): both float and evaporate; the styrene dissolves, and its droplets
// released at a depth dissolve within minutes.
inline const char* const oil_substance =
    "0.01 0.0005 22.727 0 880.0 15.0 20.0 15.0 0 25 0 25 0 0 30.0 5.0 70.0 1025.0 15.0 20.0";
inline const char* const chemical_substance =
    "0.01 0.0005 22.075 0 906.0 15.0 0.8 15.0 310.0 25.0 0.67 25.0 104.15 1.0 100.0 0.0 0.0 1025.0 15.0 20.0";

struct engine_case {
  const char* what;
  int dims;       // 1 two dimensions, 2 three
  bool chemical;  // else oil
  double depth;   // release depth, m
};

// The forcing of one run: a uniform current (m/s, toward the north-east
// when `toward_east` and `toward_north` are both set), wind (m/s, from the
// west), waves (significant height, m) and the vertical diffusivity.
struct forcing {
  double current_east = 0.0, current_north = 0.0;
  double wind = 0.0;
  double waves = 0.0;
  double kz = 0.001;
  double water_c = 15.0, air_c = 20.0;  // temperatures, C
  double degradation = 0.1;             // a chemical's rate, per day
  double sediment = 10.0;                // suspended sediment, mg/L
};

// Run settings: particles, step (s), horizon (h), output interval (s).
struct run_settings {
  int particles = 20;
  double step = 300.0;
  int hours = 2;
  int every = 1800;
};

// Speed and the direction the current goes to (degrees from north) as the
// series takes it: the direction it comes from.
inline std::string current_line(double east, double north) {
  const double speed = std::sqrt(east * east + north * north);
  double from = std::atan2(-east, -north) * 180.0 / 3.14159265358979323846;
  if (from < 0.0) from += 360.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f %.6f", speed, from);
  return buf;
}

// Writes the case's scenario (key HNS3) into the working directory.
inline void write_case(const engine_case& c, const forcing& f, const run_settings& r = {}) {
  copy_scenario("hns3d");
  // 40 m of water everywhere.
  std::string depths = read_file("grid.dat");
  for (std::size_t p = depths.find("100.0"); p != std::string::npos; p = depths.find("100.0", p)) {
    depths.replace(p, 5, "40.0");
  }
  write_file("grid.dat", depths);
  replace_line("HNS3.run", "2", std::to_string(c.dims));
  replace_line("HNS3.run", "100 0", std::to_string(r.particles) + " 0");
  replace_line("HNS3.run", "720.", std::to_string(r.step));
  const std::string every = std::to_string(r.every);
  replace_line("HNS3.run", "0. 720. 3600. 720", "0. " + every + ". " + every + ". " + every);
  // Object and processes: oil spreads in 2-D (Fay), evaporates, takes up
  // water and disperses; a chemical spreads (Lehr), evaporates, is
  // entrained, dissolves, volatilises, sorbs and degrades.
  replace_text("HNS3.cfg", "\n3\n0 2 0\n0\n0\n0\n0 0 0 0\n",
               c.chemical ? "\n3\n1 2 6\n1\n0\n1\n1 1 1 1\n" : "\n2\n0 1 6\n1\n1\n1\n0 0 0 0\n");
  char head[128];
  std::snprintf(head, sizeof head, "1 0.0 %s -9.0 43.0 %.1f 100.0 100.0 ", c.chemical ? "20000.0" : "20000.0",
                c.dims == 2 ? c.depth : 0.0);
  std::string substance = c.chemical ? chemical_substance : oil_substance;
  {
    // The two temperatures end the spill line.
    const auto p = substance.rfind(' ', substance.rfind(' ') - 1);
    char t[64];
    std::snprintf(t, sizeof t, " %.3f %.3f", f.water_c, f.air_c);
    substance = substance.substr(0, p) + t;
  }
  replace_text("HNS3.cfg",
               "1 0.0 1000.0 -9.0 43.0 20.0 0.0 0.0 0.01 0.0001 1.0 0 600.0 15.0 3000.0 15.0 100.0 25.0 0.1 25.0 "
               "78.0 1.0 100.0 0.0 0.0 1025.0 15.0 20.0",
               std::string(head) + substance);
  char sinks[64];
  std::snprintf(sinks, sizeof sinks, "%g 2.5 %g", f.sediment, f.degradation);
  replace_line("HNS3.cfg", "10.0 2.5 0.1", sinks);
  replace_line("HNS3.cfg", "16", std::to_string(r.hours));
  char drift[96];
  std::snprintf(drift, sizeof drift, "1.0 0.03 0.0 0.0 0 0.0 %g 0.0", f.kz);
  replace_line("HNS3.cfg", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0", drift);
  const std::string cur = current_line(f.current_east, f.current_north);
  if (c.dims == 1) {
    std::filesystem::remove("lstcurr3D.pre");
    write_file("lstcurr.pre", lines(16, cur));
  } else {
    write_file("lstcurr3D.pre", "surface and column current\n(m/s, the direction it comes from)\n" +
                                    lines(16, cur + " " + cur));
  }
  char wave[64], wind[64];
  std::snprintf(wave, sizeof wave, "%g 270.0 6.0", f.waves);
  std::snprintf(wind, sizeof wind, "%g 270.0", f.wind);
  write_file("lstwaves.pre", lines(16, wave));
  write_file("lstwinds.pre", lines(16, wind));
}

}  // namespace orvel::testing
