// Fields that vary along one axis on grids whose cells are not square, run
// end to end: the interpolation of the forcing to the particles takes each
// axis's own spacing, whatever the form the field comes in.
//
// The model grid has cells of 0.1 by 0.05 degree, the forcing's own grids
// cells of 0.05 by 0.1 degree (east, north).  A current, wind or wave field
// linear in latitude and pointing east moves a particle east at its own
// latitude, and one linear in longitude pointing north moves it north at
// its own longitude: bilinear interpolation gives a linear field exactly,
// so each particle moves by the field's value at its place times the time
// (2 h), whatever the step.  A spacing taken for the other's reads the
// field at another place (a latitude of 43.0125 read as 43.025, or off the
// field's grid).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

constexpr double printed = 0.05;  // m: the particle files' seven decimals, the regridded files' six

// The forcing's own grid: 41 x 21 nodes of 0.05 by 0.1 degree from (-10, 42).
constexpr int fnx = 41, fny = 21;
constexpr double fdx = 0.05, fdy = 0.1;

// The field's value (m/s of drift) at a place: along latitude (`east`) or
// along longitude.
double value_at(bool east, double lon, double lat) {
  return east ? 0.1 + 0.2 * (lat - 42.0) : 0.1 + 0.2 * (lon + 10.0);
}

std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.9f", v);
  return buf;
}

// Rows of the forcing grid, northernmost first, of f(lon, lat).
template <typename F>
std::string grid_rows(F f) {
  std::string s;
  for (int j = fny - 1; j >= 0; --j) {
    for (int i = 0; i < fnx; ++i) s += (i ? " " : "") + number(f(-10.0 + fdx * i, 42.0 + fdy * j));
    s += "\n";
  }
  return s;
}

// A node list of the forcing grid (latitude fastest): each line the node and
// what `values` gives for it.
template <typename F>
std::string node_rows(F values) {
  std::string s;
  for (int i = 0; i < fnx; ++i) {
    for (int j = 0; j < fny; ++j) {
      const double lon = -10.0 + fdx * i, lat = 42.0 + fdy * j;
      s += number(lon) + " " + number(lat) + " " + values(lon, lat) + "\n";
    }
  }
  return s;
}

enum class kind { current, wind, waves };
enum class form { node_lists, regridded, grid_files };

const char* name_of(kind k) {
  static const char* n[] = {"currents", "wind", "waves"};
  return n[static_cast<int>(k)];
}
const char* name_of(form f) {
  static const char* n[] = {"node lists on a regular grid", "node lists regridded", "grid files"};
  return n[static_cast<int>(f)];
}

// The forcing block of the scenario file for form f of a field of `nodes`
// nodes (three records, the same field each time).
std::string block(form f, bool current) {
  const std::string own = "-10.0 42.0 0.05 0.1 41 21";
  const std::string none = "0 0 0 0 0 0";
  const std::string nodes = std::to_string(fnx * fny);
  if (current) {
    switch (f) {
      case form::node_lists:
        return "1 1 0 0 0 0\n1\n1 1\n1 3 0\n" + nodes + " " + nodes + " " + nodes + "\n" + none + "\n" + none + "\n";
      case form::regridded:
        return "1 0 0 0 0 0\n1\n1 1\n1 3 0\n" + nodes + " " + nodes + " " + nodes + "\n" + none + "\n" + none + "\n";
      default:
        return "1 1 0 0 0 0\n1\n2 1\n1 3 0\n0 0 0\n" + own + "\n" + own + "\n";
    }
  }
  switch (f) {
    case form::node_lists:
      return "1 1\n1\n1 3\n" + nodes + "\n" + none + "\n";
    case form::regridded:
      return "1 0\n1\n1 3\n" + nodes + "\n" + none + "\n";
    default:
      return "1 1\n2\n1 3\n0\n" + own + "\n";
  }
}

// Writes the field (east: along latitude, pointing east; else along
// longitude, pointing north) of kind k in form f; returns the scenario's
// forcing blocks (currents; waves and wind), the others calm uniform series.
std::pair<std::string, std::string> write_field(kind k, form f, bool east) {
  const std::string calm_current = "2 0 0 0 0 0\n1\n1 1\n1 3 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n";
  const std::string calm = "2 0\n1\n1 3\n0\n0 0 0 0 0 0\n";
  write_file("lstcurr.pre", lines(3, "0.0 0.0"));
  write_file("lstwaves.pre", lines(3, "0.0 0.0 10.0"));
  write_file("lstwinds.pre", lines(3, "0.0 0.0"));
  auto u = [east](double lon, double lat) { return east ? value_at(true, lon, lat) : 0.0; };
  auto v = [east](double lon, double lat) { return east ? 0.0 : value_at(false, lon, lat); };
  auto list3 = [](const char* list, const std::string& file) { write_file(list, lines(3, file)); };
  switch (k) {
    case kind::current:
      if (f == form::grid_files) {
        write_file("u.grd", grid_rows(u));
        write_file("v.grd", grid_rows(v));
        list3("U_lstcurr.pre", "u.grd");
        list3("V_lstcurr.pre", "v.grd");
      } else {
        write_file("u.txt", node_rows([&](double x, double y) { return number(u(x, y)); }));
        write_file("v.txt", node_rows([&](double x, double y) { return number(v(x, y)); }));
        list3("U_lstcurr.pre", "u.txt");
        list3("V_lstcurr.pre", "v.txt");
      }
      return {block(f, true), calm + calm};
    case kind::wind: {
      // A windage of 0.03: a wind of 1 / 0.03 m/s per m/s of drift.
      auto wu = [&](double x, double y) { return u(x, y) / 0.03; };
      auto wv = [&](double x, double y) { return v(x, y) / 0.03; };
      if (f == form::grid_files) {
        write_file("wu.grd", grid_rows(wu));
        write_file("wv.grd", grid_rows(wv));
        list3("U_lstwinds.pre", "wu.grd");
        list3("V_lstwinds.pre", "wv.grd");
      } else {
        write_file("wind.txt", node_rows([&](double x, double y) { return number(wu(x, y)) + " " + number(wv(x, y)); }));
        list3("lstwinds.pre", "wind.txt");
      }
      return {calm_current, calm + block(f, false)};
    }
    case kind::waves: {
      // Waves of period 10 s travelling east or north, of the height whose
      // drift is the field's.
      const double per_metre = static_cast<double>(9.81f) / (10.0 * static_cast<double>(12.48f));
      auto hs = [&](double x, double y) { return (u(x, y) + v(x, y)) / per_metre; };
      const double toward = east ? 90.0 : 0.0;
      if (f == form::grid_files) {
        write_file("hs.grd", grid_rows(hs));
        write_file("dir.grd", grid_rows([&](double, double) { return toward; }));
        write_file("per.grd", grid_rows([](double, double) { return 10.0; }));
        list3("Hs_lstwaves.pre", "hs.grd");
        list3("Dir_lstwaves.pre", "dir.grd");
        list3("T_lstwaves.pre", "per.grd");
      } else {
        write_file("waves.txt", node_rows([&](double x, double y) {
                     return number(hs(x, y)) + " " + number(toward) + " 10.0";
                   }));
        list3("lstwaves.pre", "waves.txt");
      }
      return {calm_current, block(f, false) + calm};
    }
  }
  return {};
}

// The model grid: 21 x 41 nodes of 0.1 by 0.05 degree from (-10, 42), all
// water 1000 m deep.
void write_model_grid() {
  write_file("grid.dat", lines(41, lines(1, [] {
                                       std::string row;
                                       for (int i = 0; i < 21; ++i) row += i ? " 1000.0" : "1000.0";
                                       return row;
                                     }())));
  replace_line("ROTA.cfg", "-10.0 42.0 0.1 0.1 0.0 21 21 1 43.0", "-10.0 42.0 0.1 0.05 0.0 21 41 1 43.0");
}

TEST(ScenarioNonSquareCells, AFieldAlongOneAxisIsReadAtEachParticlesPlace) {
  // Three particles of a floating object off every node line of both grids.
  const std::vector<std::pair<double, double>> starts = {{-9.0125, 43.0125}, {-9.4625, 42.8375}, {-8.5375, 43.2625}};
  for (const kind k : {kind::current, kind::wind, kind::waves}) {
    for (const form f : {form::node_lists, form::regridded, form::grid_files}) {
      for (const bool east : {true, false}) {
        SCOPED_TRACE(std::string(name_of(k)) + ", " + name_of(f) + (east ? ", along latitude, east" : ", along longitude, north"));
        temp_dir dir;
        copy_scenario("rotation");
        write_model_grid();
        std::string restart = "particle longitude latitude depth state\n";
        for (std::size_t p = 0; p < starts.size(); ++p) {
          restart += std::to_string(p + 1) + " " + number(starts[p].first) + " " + number(starts[p].second) + " 0.0 1\n";
        }
        write_file("Particle_positions_restart.txt", restart);
        const auto blocks = write_field(k, f, east);
        replace_text("ROTA.cfg", "1 1 0 0 0 1\n1\n1 1\n1 24 0\n441 441 441\n0 0 0 0 0 0\n0 0 0 0 0 0\n", blocks.first);
        replace_text("ROTA.cfg", "2 0\n1\n1 24\n0\n0 0 0 0 0 0\n2 0\n1\n1 24\n0\n0 0 0 0 0 0\n", blocks.second);
        const char* drift = k == kind::current ? "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0"
                            : k == kind::wind  ? "1.0 0.03 0.0 0.0 0 0.0 0.0 0.0"
                                               : "1.0 0.0 0.0 1.0 0 0.0 0.0 0.0";
        replace_line("ROTA.cfg", "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0", drift);
        replace_line("ROTA.cfg", "24", "2");
        replace_line("ROTA.run", "0. 21600. 3600. 3600", "0. 3600. 3600. 3600");
        run_ok("ROTA");
        const auto a = read_particles("ROTA_particles_000000.txt");
        const auto b = read_particles("ROTA_particles_000120.txt");
        ASSERT_EQ(a.size(), starts.size());
        ASSERT_EQ(b.size(), starts.size());
        // Regridded wave files carry heights to 3 decimals: 5e-4 m of
        // height is 0.28 m of drift over the 2 h.  A field read at another
        // place is metres off (0.0025 m/s of drift, 18 m, for a latitude
        // read 0.0125 degree off).
        const double tol = k == kind::waves && f == form::regridded ? 0.3 : printed;
        for (std::size_t p = 0; p < starts.size(); ++p) {
          const double moved_e = (b[p].lon - a[p].lon) * metres_per_degree_lon(43.0);
          const double moved_n = (b[p].lat - a[p].lat) * metres_per_degree;
          const double want = 7200.0 * value_at(east, starts[p].first, starts[p].second);
          EXPECT_NEAR(moved_e, east ? want : 0.0, tol) << "particle " << p + 1;
          EXPECT_NEAR(moved_n, east ? 0.0 : want, tol) << "particle " << p + 1;
        }
      }
    }
  }
}

}  // namespace
}  // namespace orvel
