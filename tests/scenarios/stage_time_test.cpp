// The Runge-Kutta stages under currents blended in time, run end to end:
// every stage takes the current of its own time, whatever form the current
// comes in.
//
// A current uniform in space that goes linearly in time from v0 to v1 over
// the first hour (two records blended in time) and then stays at v1 moves a
// particle by the integral of the blended velocity: 1800 s (v0 + v1) over the
// first hour and 3600 s v1 over the second, 2 h in all.  That is the hand law:
//   - Runge-Kutta is exact for a velocity linear in time (its stages at the
//     start, the middle and the end of each step make Simpson's rule), with
//     any step;
//   - Euler takes each step's start: over the first hour it falls short of
//     the integral by dt (v1 - v0) / 2, whatever the number of steps (first
//     order in the step), and is exact afterwards.
// Two histories: a 0.3 m/s current turning 90 degrees (from southward to
// westward; Euler 763.7 m off with hourly steps, 127.3 m with 600 s) and a
// ramp from rest to 0.3 m/s eastward (hourly Euler moves nothing in the
// first hour, Runge-Kutta 540 m).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

// The printed positions carry seven decimals of a degree (1.1 cm in
// latitude); a series' directions carry the single-precision pi (a current
// from the east has a north component of 4e-7 m/s: 1.4 mm an hour).
constexpr double printed = 0.05;

struct history {
  const char* what;
  double u0, v0;  // m/s east, north: record 1
  double u1, v1;  // record 2 and after
};

const history turning{"turning 90 degrees", 0.0, -0.3, -0.3, 0.0};
const history ramp{"ramping up from rest", 0.0, 0.0, 0.3, 0.0};

// Displacement (m east, m north) after 2 h by the hand law.
std::pair<double, double> expected(const history& h, int method, double dt) {
  double e = 1800.0 * (h.u0 + h.u1) + 3600.0 * h.u1;
  double n = 1800.0 * (h.v0 + h.v1) + 3600.0 * h.v1;
  if (method == 1) {
    e -= 0.5 * dt * (h.u1 - h.u0);
    n -= 0.5 * dt * (h.v1 - h.v0);
  }
  return {e, n};
}

// A series line: speed and the direction the current comes from.
std::string series_line(double u, double v) {
  const double speed = std::hypot(u, v);
  double from = speed == 0.0 ? 0.0 : std::atan2(-u, -v) * 180.0 / 3.14159265358979323846;
  if (from < 0.0) from += 360.0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f %.6f", speed, from);
  return buf;
}

// One component as a node list over the 21 x 21 nodes of the scenario's
// grid, latitude fastest; or as a grid file, rows of 21 values.
std::string node_list(double value) {
  std::string s;
  char line[96];
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 20; ++j) {
      std::snprintf(line, sizeof line, "%.4f %.4f %.12f\n", -10.0 + 0.1 * i, 42.0 + 0.1 * j, value);
      s += line;
    }
  }
  return s;
}
std::string grid_file(double value) {
  char v[32];
  std::snprintf(v, sizeof v, "%.12f", value);
  std::string row;
  for (int i = 0; i < 21; ++i) row += (i ? " " : "") + std::string(v);
  return lines(21, row);
}

enum class form { series, node_lists, regridded, grid_files };

const char* name_of(form f) {
  static const char* n[] = {"uniform series", "node lists on a regular grid", "node lists regridded",
                            "grid files"};
  return n[static_cast<int>(f)];
}

// Writes the currents of history h in form f (three records: v0, v1, v1)
// and returns the current block of the scenario file that reads them.
std::string write_currents(form f, const history& h) {
  if (f == form::series) {
    write_file("lstcurr.pre", series_line(h.u0, h.v0) + "\n" + lines(2, series_line(h.u1, h.v1)));
    return "2 0 0 0 0 0\n1\n1 1\n1 3 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
  }
  const bool grids = f == form::grid_files;
  auto field = [&](const char* name, double value) {
    write_file(name, grids ? grid_file(value) : node_list(value));
    return std::string(name) + "\n";
  };
  const std::string u0 = field("u0.txt", h.u0), u1 = field("u1.txt", h.u1);
  const std::string v0 = field("v0.txt", h.v0), v1 = field("v1.txt", h.v1);
  write_file("U_lstcurr.pre", u0 + u1 + u1);
  write_file("V_lstcurr.pre", v0 + v1 + v1);
  switch (f) {
    case form::node_lists:
      return "1 1 0 0 0 0\n1\n1 1\n1 3 0\n441 441 441\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
    case form::regridded:
      return "1 0 0 0 0 0\n1\n1 1\n1 3 0\n441 441 441\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
    default:
      return "1 1 0 0 0 0\n1\n2 1\n1 3 0\n0 0 0\n-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n";
  }
}

// Displacements (m east, m north) of every particle between the particle
// files of 0 and 2 h.
std::vector<std::pair<double, double>> moves(const std::string& from, const std::string& to) {
  const auto a = read_particles(from);
  const auto b = read_particles(to);
  EXPECT_EQ(a.size(), b.size());
  std::vector<std::pair<double, double>> d;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    d.emplace_back((b[i].lon - a[i].lon) * metres_per_degree_lon(43.0), (b[i].lat - a[i].lat) * metres_per_degree);
  }
  return d;
}

// Runs the two spills of 10,000 particles moved together (key DRFT, in
// `dir`) on `threads` threads, and checks that every particle's move from
// 0 to 2 h under the turning history is the integral of its own blend.
void expect_every_particle_on_the_turning_path(const std::filesystem::path& dir, const char* threads, int method) {
  setenv("ORVEL_THREADS", threads, 1);
  const auto r = run_orvel(dir, "DRFT");
  unsetenv("ORVEL_THREADS");
  ASSERT_EQ(r.status, 0) << r.err;
  const auto want = expected(turning, method, 600.0);
  const auto d = moves("DRFT_particles_000000.txt", "DRFT_particles_000120.txt");
  ASSERT_EQ(d.size(), 20000u);
  double worst = 0.0;
  for (const auto& [e, n] : d) worst = std::max({worst, std::fabs(e - want.first), std::fabs(n - want.second)});
  EXPECT_LT(worst, printed);
}

TEST(ScenarioStageTime, EveryCurrentFormGivesTheIntegralOfTheBlendedCurrent) {
  // Three particles of a floating object on open water (the rotation
  // scenario: restart positions, calm wind and waves, no diffusion).
  for (const form f : {form::series, form::node_lists, form::regridded, form::grid_files}) {
    for (const history* h : {&turning, &ramp}) {
      for (const int method : {1, 2}) {
        for (const double dt : {3600.0, 600.0}) {
          SCOPED_TRACE(std::string(name_of(f)) + ", " + h->what + ", " + (method == 1 ? "Euler" : "Runge-Kutta") +
                       ", dt " + std::to_string(static_cast<int>(dt)));
          temp_dir dir;
          copy_scenario("rotation");
          write_file("Particle_positions_restart.txt",
                     "particle longitude latitude depth state\n1 -9.0 43.0 0.0 1\n2 -9.05 43.02 0.0 1\n"
                     "3 -8.93 42.97 0.0 1\n");
          replace_text("ROTA.cfg", "1 1 0 0 0 1\n1\n1 1\n1 24 0\n441 441 441\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                       write_currents(f, *h));
          replace_line("ROTA.cfg", "24", "2");
          replace_line("ROTA.run", "600.", std::to_string(dt));
          replace_text("ROTA.run", "0 0 0\n1\n", "0 0 1\n" + std::to_string(method) + "\n");
          replace_line("ROTA.run", "0. 21600. 3600. 3600", "0. 3600. 3600. 3600");
          run_ok("ROTA");
          const auto want = expected(*h, method, dt);
          const auto d = moves("ROTA_particles_000000.txt", "ROTA_particles_000120.txt");
          ASSERT_EQ(d.size(), 3u);
          for (const auto& [e, n] : d) {
            EXPECT_NEAR(e, want.first, printed);
            EXPECT_NEAR(n, want.second, printed);
          }
        }
      }
    }
  }
}

TEST(ScenarioStageTime, LayeredCurrentsIn3dGiveTheIntegralOfTheBlendedCurrent) {
  // Droplets that neither rise nor sink held at 5 m between layers at 0 and
  // 10 m (the blowout scenario, no vertical diffusion), both layers carrying
  // the same current, as grid files blended in time.
  for (const history* h : {&turning, &ramp}) {
    for (const int method : {1, 2}) {
      for (const double dt : {3600.0, 600.0}) {
        SCOPED_TRACE(std::string(h->what) + ", " + (method == 1 ? "Euler" : "Runge-Kutta") + ", dt " +
                     std::to_string(static_cast<int>(dt)));
        temp_dir dir;
        copy_scenario("blowout");
        write_file("FinalJetAxisPosition.txt", "jet end\n-9.0 43.0 5.0 20.0\n");
        write_file("DropletDiametersAndFlotSpeed.txt", "diameter, speed\n" + lines(10, "0.0005 0.0"));
        replace_text("BLOW.cfg", "2 0 0 0 0 0\n1\n1 1\n1 5 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                     "1 1 0 0 0 0\n1\n2 1\n1 3 0\n0 0 0\n-10.0 42.0 0.1 0.1 21 21\n-10.0 42.0 0.1 0.1 21 21\n");
        replace_line("BLOW.cfg", "4", "2");
        write_file("currents_layerDepths.pre", "layer, depth (m)\n1 0.0\n2 10.0\n");
        write_file("u0.grd", grid_file(h->u0));
        write_file("u1.grd", grid_file(h->u1));
        write_file("v0.grd", grid_file(h->v0));
        write_file("v1.grd", grid_file(h->v1));
        // One file per layer and record.
        write_file("U_lstcurr.pre", "u0.grd\nu0.grd\nu1.grd\nu1.grd\nu1.grd\nu1.grd\n");
        write_file("V_lstcurr.pre", "v0.grd\nv0.grd\nv1.grd\nv1.grd\nv1.grd\nv1.grd\n");
        replace_line("BLOW.run", "600.", std::to_string(dt));
        replace_text("BLOW.run", "0 0 0\n1\n", "0 0 1\n" + std::to_string(method) + "\n");
        replace_line("BLOW.run", "0. 600. 3600. 600", "0. 3600. 3600. 3600");
        run_ok("BLOW");
        const auto want = expected(*h, method, dt);
        const auto d = moves("BLOW_particles_000000.txt", "BLOW_particles_000120.txt");
        ASSERT_EQ(d.size(), 10u);
        for (const auto& [e, n] : d) {
          EXPECT_NEAR(e, want.first, printed);
          EXPECT_NEAR(n, want.second, printed);
        }
        for (const auto& p : read_particles("BLOW_particles_000120.txt")) EXPECT_EQ(p.depth, 5.0);
      }
    }
  }
}

TEST(ScenarioStageTime, EverySpillOfAStepTakesTheCurrentsOfItsOwnStages) {
  // Two spills of 10,000 particles each, released at once at two places (the
  // drift scenario): the stages of the first leave the blends of their own
  // times behind, and the second starts again from the step's.  Each
  // particle of both moves by the hand law, on one thread (the spills one
  // after the other) and on four (the spills moved together, sharing the
  // threads, where the forcing is all uniform series).
  const std::string spill =
      " 0.0 1000.0 -9.0 43.0 0.0 1000.0 1000.0 0.01 0.0001 1.0 0 900.0 15.0 100.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 "
      "1025.0 15.0 20.0";
  std::string second = spill;
  second.replace(second.find("-9.0 43.0"), 9, "-9.3 43.2");
  for (const form f : {form::series, form::node_lists}) {
    for (const int method : {1, 2}) {
      for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(std::string(name_of(f)) + ", " + (method == 1 ? "Euler" : "Runge-Kutta") + ", " + threads +
                     " threads");
        temp_dir dir;
        copy_scenario("drift");
        replace_text("DRFT.cfg", "\n1\n1\n0 0\n1" + spill + "\n10.0 2.5 0.1\n",
                     "\n1\n2\n0 0\n1" + spill + "\n2" + second + "\n10.0 2.5 0.1\n10.0 2.5 0.1\n");
        replace_text("DRFT.cfg", "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n",
                     "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n");
        replace_text("DRFT.cfg", "2 0 0 0 0 0\n1\n1 1\n1 6 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                     write_currents(f, turning));
        replace_line("DRFT.cfg", "6", "2");
        replace_line("DRFT.run", "10 0", "10000 0");
        replace_text("DRFT.run", "0 0 0\n1\n", "0 0 1\n" + std::to_string(method) + "\n");
        expect_every_particle_on_the_turning_path(dir.path(), threads, method);
      }
    }
  }
}

// Wind and waves blended in time reach the stages at their own times too.
// The windage a W (drag b = 0) and the Stokes drift of waves of constant
// period, H 9.81 / (12.48 T), are linear in the blended components, so the
// same hand law holds: a particle moves by the integral of the drift they
// give.  The histories are those of the currents above, as a wind of
// 10 m/s at a = 0.03 (a drift of 0.3 m/s) and as waves of 4 m at T = 10 s
// (a drift of 0.3144 m/s; heights, directions and periods whole in the
// three decimals of the regridded files).

constexpr double windage = 0.03;
constexpr double period = 10.0;
// Stokes drift (m/s) per metre of wave height at the period above.
double stokes_per_metre() { return static_cast<double>(9.81f) / (period * static_cast<double>(12.48f)); }

enum class pusher { wind, waves };

// The forcing value (wind speed in m/s or wave height in m) of a history's
// drift d m/s (0.3 m/s in full), and the drift the forcing gives per m/s of
// the history.
double forcing_of(pusher p, double d) { return p == pusher::wind ? d / windage : d / 0.3 * 4.0; }
double drift_scale(pusher p) { return p == pusher::wind ? 1.0 : 4.0 * stokes_per_metre() / 0.3; }

// A node list of the 21 x 21 nodes, latitude fastest: each line the node
// and `values`.
std::string node_list_of(const std::string& values) {
  std::string s;
  char line[96];
  for (int i = 0; i <= 20; ++i) {
    for (int j = 0; j <= 20; ++j) {
      std::snprintf(line, sizeof line, "%.4f %.4f ", -10.0 + 0.1 * i, 42.0 + 0.1 * j);
      s += line + values + "\n";
    }
  }
  return s;
}

// The direction (degrees clockwise from north) a drift (u, v) comes from,
// as series give it, or goes toward, as wave field files give it.
double from_direction(double u, double v) {
  double from = std::hypot(u, v) == 0.0 ? 0.0 : std::atan2(-u, -v) * 180.0 / 3.14159265358979323846;
  return from < 0.0 ? from + 360.0 : from;
}
double toward_direction(double u, double v) { return from_direction(-u, -v); }

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.12f", v);
  return buf;
}

// Writes the wind or waves of history h (as drifts) in form f, three
// records (h0, h1, h1), and returns the scenario's waves and wind blocks:
// the other one calm, a uniform series of zeros.
std::string write_pusher(pusher p, form f, const history& h) {
  const double u0 = forcing_of(p, h.u0), v0 = forcing_of(p, h.v0);
  const double u1 = forcing_of(p, h.u1), v1 = forcing_of(p, h.v1);
  const std::string calm_waves = "2 0\n1\n1 3\n0\n0 0 0 0 0 0\n";
  const std::string calm_wind = "2 0\n1\n1 3\n0\n0 0 0 0 0 0\n";
  write_file("lstwaves.pre", lines(3, "0.0 0.0 10.0"));
  write_file("lstwinds.pre", lines(3, "0.0 0.0"));
  const char* kinds = p == pusher::wind ? "wind" : "waves";
  // A record's line of a series, or the values of a node-list line.
  auto values = [&](double u, double v) {
    if (p == pusher::wind) {
      if (f == form::series) return number(std::hypot(u, v)) + " " + number(from_direction(u, v));
      return number(u) + " " + number(v);
    }
    const double direction = f == form::series ? from_direction(u, v) : toward_direction(u, v);
    return number(std::hypot(u, v)) + " " + number(direction) + " " + number(period);
  };
  std::string block;
  switch (f) {
    case form::series:
      write_file(p == pusher::wind ? "lstwinds.pre" : "lstwaves.pre",
                 values(u0, v0) + "\n" + lines(2, values(u1, v1)));
      block = "2 0\n1\n1 3\n0\n0 0 0 0 0 0\n";
      break;
    case form::node_lists:
    case form::regridded: {
      write_file(std::string(kinds) + "0.txt", node_list_of(values(u0, v0)));
      write_file(std::string(kinds) + "1.txt", node_list_of(values(u1, v1)));
      const std::string names = std::string(kinds) + "0.txt\n" + lines(2, std::string(kinds) + "1.txt");
      write_file(p == pusher::wind ? "lstwinds.pre" : "lstwaves.pre", names);
      block = std::string(f == form::node_lists ? "1 1" : "1 0") + "\n1\n1 3\n441\n0 0 0 0 0 0\n";
      break;
    }
    case form::grid_files: {
      auto list = [&](const char* list_name, const char* stem, double a, double b) {
        write_file(std::string(stem) + "0.grd", grid_file(a));
        write_file(std::string(stem) + "1.grd", grid_file(b));
        write_file(list_name, std::string(stem) + "0.grd\n" + lines(2, std::string(stem) + "1.grd"));
      };
      if (p == pusher::wind) {
        list("U_lstwinds.pre", "wu", u0, u1);
        list("V_lstwinds.pre", "wv", v0, v1);
      } else {
        list("Hs_lstwaves.pre", "hs", std::hypot(u0, v0), std::hypot(u1, v1));
        list("Dir_lstwaves.pre", "dir", toward_direction(u0, v0), toward_direction(u1, v1));
        list("T_lstwaves.pre", "per", period, period);
      }
      block = "1 1\n2\n1 3\n0\n-10.0 42.0 0.1 0.1 21 21\n";
      break;
    }
  }
  return p == pusher::wind ? calm_waves + block : block + calm_wind;
}

// Every form of wind and of waves blended in time gives the integral of the
// drift it pushes with: Runge-Kutta exactly, Euler short by dt (d1 - d0) / 2
// over the first hour.  Before, the stages took the wind and waves of the
// step's start: Runge-Kutta gave the Euler path.
TEST(ScenarioStageTime, EveryWindAndWavesFormGivesTheIntegralOfTheBlendedDrift) {
  for (const pusher p : {pusher::wind, pusher::waves}) {
    for (const form f : {form::series, form::node_lists, form::regridded, form::grid_files}) {
      for (const history* h : {&turning, &ramp}) {
        for (const int method : {1, 2}) {
          for (const double dt : {3600.0, 600.0}) {
            // A ramp of waves from a height of 0: its direction at rest is
            // the series' and the node list's own (from the north); the
            // ramp eastward starts from it, linear in the components.
            SCOPED_TRACE(std::string(p == pusher::wind ? "wind, " : "waves, ") + name_of(f) + ", " + h->what + ", " +
                         (method == 1 ? "Euler" : "Runge-Kutta") + ", dt " + std::to_string(static_cast<int>(dt)));
            temp_dir dir;
            copy_scenario("rotation");
            write_file("Particle_positions_restart.txt",
                       "particle longitude latitude depth state\n1 -9.0 43.0 0.0 1\n2 -9.05 43.02 0.0 1\n"
                       "3 -8.93 42.97 0.0 1\n");
            // Still water: a uniform series of zero current.
            write_file("lstcurr.pre", lines(3, "0.0 0.0"));
            replace_text("ROTA.cfg", "1 1 0 0 0 1\n1\n1 1\n1 24 0\n441 441 441\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                         "2 0 0 0 0 0\n1\n1 1\n1 3 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n");
            replace_text("ROTA.cfg", "2 0\n1\n1 24\n0\n0 0 0 0 0 0\n2 0\n1\n1 24\n0\n0 0 0 0 0 0\n",
                         write_pusher(p, f, *h));
            replace_line("ROTA.cfg", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0",
                         p == pusher::wind ? "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0" : "1.0 0.0 0.0 1.0 0 0.0 0.0 0.0");
            replace_line("ROTA.cfg", "24", "2");
            replace_line("ROTA.run", "600.", std::to_string(dt));
            replace_text("ROTA.run", "0 0 0\n1\n",
                         std::string(p == pusher::wind ? "1 0 0\n" : "0 1 0\n") + std::to_string(method) + "\n");
            replace_line("ROTA.run", "0. 21600. 3600. 3600", "0. 3600. 3600. 3600");
            run_ok("ROTA");
            const auto want = expected(*h, method, dt);
            const double scale = drift_scale(p);
            const auto d = moves("ROTA_particles_000000.txt", "ROTA_particles_000120.txt");
            ASSERT_EQ(d.size(), 3u);
            for (const auto& [e, n] : d) {
              EXPECT_NEAR(e, scale * want.first, printed);
              EXPECT_NEAR(n, scale * want.second, printed);
            }
          }
        }
      }
    }
  }
}

// Spills moved together (the drift scenario's two spills on four threads)
// take the wind of each stage's time as spills moved one after the other
// do, under a uniform wind series turning 90 degrees.
TEST(ScenarioStageTime, SpillsMovedTogetherTakeTheWindOfTheirStages) {
  const std::string spill =
      " 0.0 1000.0 -9.0 43.0 0.0 1000.0 1000.0 0.01 0.0001 1.0 0 900.0 15.0 100.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 "
      "1025.0 15.0 20.0";
  std::string second = spill;
  second.replace(second.find("-9.0 43.0"), 9, "-9.3 43.2");
  for (const int method : {1, 2}) {
    for (const char* threads : {"1", "4"}) {
      SCOPED_TRACE(std::string(method == 1 ? "Euler" : "Runge-Kutta") + ", " + threads + " threads");
      temp_dir dir;
      copy_scenario("drift");
      replace_text("DRFT.cfg", "\n1\n1\n0 0\n1" + spill + "\n10.0 2.5 0.1\n",
                   "\n1\n2\n0 0\n1" + spill + "\n2" + second + "\n10.0 2.5 0.1\n10.0 2.5 0.1\n");
      replace_text("DRFT.cfg", "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n",
                   "\n1.0 0.03 0.0 0.0 0 0.0 0.0 0.0\n1.0 0.03 0.0 0.0 0 0.0 0.0 0.0\n");
      write_file("lstcurr.pre", lines(3, "0.0 0.0"));
      write_file("lstwaves.pre", lines(3, "0.0 0.0 10.0"));
      write_file("lstwinds.pre", "10.0 0.0\n" + lines(2, "10.0 90.0"));
      replace_text("DRFT.cfg", "2 0 0 0 0 0\n1\n1 1\n1 6 0\n", "2 0 0 0 0 0\n1\n1 1\n1 3 0\n");
      replace_text("DRFT.cfg", "2 0\n1\n1 6\n0\n0 0 0 0 0 0\n2 0\n1\n1 6\n0\n0 0 0 0 0 0\n",
                   "2 0\n1\n1 3\n0\n0 0 0 0 0 0\n2 0\n1\n1 3\n0\n0 0 0 0 0 0\n");
      replace_line("DRFT.cfg", "6", "2");
      replace_line("DRFT.run", "10 0", "10000 0");
      replace_text("DRFT.run", "0 0 0\n1\n", "1 0 0\n" + std::to_string(method) + "\n");
      expect_every_particle_on_the_turning_path(dir.path(), threads, method);
    }
  }
}

// A spill that starts within a Runge-Kutta step moves in that step for its
// time since the start, and its stages take the forcing of their own times:
// the start, the middle and the end of that part of the step.  Its path is
// then the integral of the blended drift from its start, exact for a drift
// linear in time (Simpson's rule again): for a start at s within the first
// hour and the 2 h row,
//   (3600 - s) d0 + (d1 - d0) (3600^2 - s^2) / 7200 + 3600 d1.
// Stages taken at the whole step's start, middle and end move such a spill
// by its time since the start times the drift at the step's middle, not at
// the middle of its own part: started at 21 minutes with hourly steps, the
// spill of the turning current ends 174 m off (12.5 m started at 1 minute;
// 1.9 m with 600 s steps).
// The origin is the same spill's place in still water (no diffusion: the
// release's own placement), so every particle's move is checked.
std::pair<double, double> expected_from(const history& h, double s) {
  const double first = 3600.0 - s;
  const double rise = (3600.0 * 3600.0 - s * s) / 7200.0;
  return {first * h.u0 + rise * (h.u1 - h.u0) + 3600.0 * h.u1, first * h.v0 + rise * (h.v1 - h.v0) + 3600.0 * h.v1};
}

enum class driver { current, wind, waves };

// The drift scenario (ten particles over a 1 km square, no diffusion) with
// its spill starting at `start` hours, Runge-Kutta steps of dt, 2 h, and
// the history h pushed by the current, the wind or the waves in form f (h
// null: still water, calm air and a flat sea).
void late_drift(driver d, form f, const history* h, double dt, const std::string& start) {
  copy_scenario("drift");
  replace_text("DRFT.cfg", "\n1 0.0 1000.0 -9.0 43.0 ", "\n1 " + start + " 1000.0 -9.0 43.0 ");
  write_file("lstwaves.pre", lines(3, "0.0 0.0 10.0"));
  write_file("lstwinds.pre", lines(3, "0.0 0.0"));
  const history still{"still", 0.0, 0.0, 0.0, 0.0};
  const history& pushed = h ? *h : still;
  if (d == driver::current) {
    replace_text("DRFT.cfg", "2 0 0 0 0 0\n1\n1 1\n1 6 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                 write_currents(f, pushed));
    replace_text("DRFT.cfg", "2 0\n1\n1 6\n0\n0 0 0 0 0 0\n2 0\n1\n1 6\n0\n0 0 0 0 0 0\n",
                 "2 0\n1\n1 3\n0\n0 0 0 0 0 0\n2 0\n1\n1 3\n0\n0 0 0 0 0 0\n");
    replace_text("DRFT.run", "0 0 0\n1\n", "0 0 1\n2\n");
  } else {
    const bool wind = d == driver::wind;
    write_file("lstcurr.pre", lines(3, "0.0 0.0"));
    replace_text("DRFT.cfg", "2 0 0 0 0 0\n1\n1 1\n1 6 0\n", "2 0 0 0 0 0\n1\n1 1\n1 3 0\n");
    replace_text("DRFT.cfg", "2 0\n1\n1 6\n0\n0 0 0 0 0 0\n2 0\n1\n1 6\n0\n0 0 0 0 0 0\n",
                 write_pusher(wind ? pusher::wind : pusher::waves, f, pushed));
    replace_text("DRFT.cfg", "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n",
                 wind ? "\n1.0 0.03 0.0 0.0 0 0.0 0.0 0.0\n" : "\n1.0 0.0 0.0 1.0 0 0.0 0.0 0.0\n");
    replace_text("DRFT.run", "0 0 0\n1\n", wind ? "1 0 0\n2\n" : "0 1 0\n2\n");
  }
  replace_line("DRFT.cfg", "6", "2");
  replace_line("DRFT.run", "600.", std::to_string(dt));
}

TEST(ScenarioStageTime, ASpillStartedWithinAStepTakesTheForcingOfItsOwnStages) {
  struct start {
    const char* hours;
    double seconds;
  };
  for (const driver d : {driver::current, driver::wind, driver::waves}) {
    for (const form f : {form::series, form::node_lists}) {
      for (const history* h : {&turning, &ramp}) {
        for (const double dt : {3600.0, 600.0}) {
          for (const start s : {start{"0.35", 1260.0}, start{"0.0166666666667", 60.0}}) {
            static const char* driven[] = {"current, ", "wind, ", "waves, "};
            SCOPED_TRACE(std::string(driven[static_cast<int>(d)]) + name_of(f) + ", " + h->what +
                         ", dt " + std::to_string(static_cast<int>(dt)) + ", start " + s.hours + " h");
            std::vector<particle_row> from, to;
            {
              temp_dir dir;
              late_drift(d, f, nullptr, dt, s.hours);
              run_ok("DRFT");
              from = read_particles("DRFT_particles_000120.txt");
            }
            {
              temp_dir dir;
              late_drift(d, f, h, dt, s.hours);
              run_ok("DRFT");
              to = read_particles("DRFT_particles_000120.txt");
            }
            const auto plain = expected_from(*h, s.seconds);
            const double scale = d == driver::waves ? drift_scale(pusher::waves) : 1.0;
            const std::pair<double, double> want{scale * plain.first, scale * plain.second};
            ASSERT_EQ(from.size(), 10u);
            ASSERT_EQ(to.size(), 10u);
            for (std::size_t i = 0; i < to.size(); ++i) {
              EXPECT_NEAR((to[i].lon - from[i].lon) * metres_per_degree_lon(43.0), want.first, printed);
              EXPECT_NEAR((to[i].lat - from[i].lat) * metres_per_degree, want.second, printed);
            }
          }
        }
      }
    }
  }
}

// Two spills of 10,000 particles under a uniform series, the second started
// at 21 minutes: in its first step it takes the currents of its own stage
// times, on one thread and on four (where spills started on step times
// move together), and the first keeps the step's.
TEST(ScenarioStageTime, ASpillStartedWithinAStepBesideAnotherTakesItsOwnStages) {
  const std::string spill =
      " 0.0 1000.0 -9.0 43.0 0.0 1000.0 1000.0 0.01 0.0001 1.0 0 900.0 15.0 100.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 "
      "1025.0 15.0 20.0";
  std::string second = spill;
  second.replace(second.find("-9.0 43.0"), 9, "-9.3 43.2");
  second.replace(0, 4, " 0.35");
  auto run = [&](const history& h, const char* threads) {
    temp_dir dir;
    copy_scenario("drift");
    replace_text("DRFT.cfg", "\n1\n1\n0 0\n1" + spill + "\n10.0 2.5 0.1\n",
                 "\n1\n2\n0 0\n1" + spill + "\n2" + second + "\n10.0 2.5 0.1\n10.0 2.5 0.1\n");
    replace_text("DRFT.cfg", "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n",
                 "\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n1.0 0.0 0.0 0.0 0 0.0 0.0 0.0\n");
    replace_text("DRFT.cfg", "2 0 0 0 0 0\n1\n1 1\n1 6 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n",
                 write_currents(form::series, h));
    replace_line("DRFT.cfg", "6", "2");
    replace_line("DRFT.run", "10 0", "10000 0");
    replace_text("DRFT.run", "0 0 0\n1\n", "0 0 1\n2\n");
    setenv("ORVEL_THREADS", threads, 1);
    const auto r = run_orvel(dir.path(), "DRFT");
    unsetenv("ORVEL_THREADS");
    EXPECT_EQ(r.status, 0) << r.err;
    return read_particles("DRFT_particles_000120.txt");
  };
  const history still{"still", 0.0, 0.0, 0.0, 0.0};
  for (const char* threads : {"1", "4"}) {
    SCOPED_TRACE(std::string(threads) + " threads");
    const auto from = run(still, threads);
    const auto to = run(turning, threads);
    ASSERT_EQ(from.size(), 20000u);
    ASSERT_EQ(to.size(), 20000u);
    const std::pair<double, double> want[] = {expected(turning, 2, 600.0), expected_from(turning, 1260.0)};
    double worst[2] = {0.0, 0.0};
    for (std::size_t i = 0; i < to.size(); ++i) {
      const auto& w = want[i < 10000 ? 0 : 1];
      const double e = (to[i].lon - from[i].lon) * metres_per_degree_lon(43.0);
      const double n = (to[i].lat - from[i].lat) * metres_per_degree;
      double& m = worst[i < 10000 ? 0 : 1];
      m = std::max({m, std::fabs(e - w.first), std::fabs(n - w.second)});
    }
    EXPECT_LT(worst[0], printed) << "spill started at 0";
    EXPECT_LT(worst[1], printed) << "spill started at 21 minutes";
  }
}

}  // namespace
}  // namespace orvel
