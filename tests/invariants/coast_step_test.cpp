// Coast and step: a particle whose move meets land beaches where its path
// meets the coast, in the step that takes it there, whatever the step, in
// every engine (oil and chemical in 2-D and 3-D, a floating object) and in
// both land-search modes.  Two coasts, run with steps of 60 and 3600 s:
//
// - a sea 100 m deep with land east of 8.7 W (the weathering scenario's
//   grid), the release 3.3 km off it, carried east by a uniform current of
//   0.5 m/s; land-search mode 2 (the coastline along 8.7 W every 0.005
//   degrees) and mode 1 (the bathymetry alone);
// - a river channel 4 cells of 0.001 degree (445 m) wide with 3 cells of
//   land on each bank and nothing beyond (the grid ends there), a current of
//   1 m/s along it and a wind of 5 m/s across it that drifts the floating
//   particles at 3 % (0.15 m/s) over the bank; land-search mode 1.  An
//   hourly step carries them over the whole bank and out of the grid.
//
// No random walk: every particle drifts by a velocity known by hand, so the
// hour at which it reaches the coast is known, and at every hourly output
// (the relation held, any step):
//   - a particle whose drift has reached the coast is beached (state 0),
//     where its path met the coast: mode 1 on the coast line, mode 2 on the
//     coastline point nearest to where it met it (within half the points'
//     spacing of its drift line); one whose drift has not is afloat;
//   - no particle is afloat or in the water over land, none is lost;
//   - the share of the particles beached is the same for both steps;
//   - the mass beached of an oil and of a chemical differs between the steps
//     by at most what the floating mass loses to the air and the water in
//     one coarse step (the beaching particles do not weather over the part
//     of their last step they spent afloat), plus a tenth of a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/scenarios/property_rows.hpp"
#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

enum class what { oil, chemical, object };
enum class coast { sea_mode_2, sea_mode_1, river };

struct engine_case {
  const char* name;
  what substance;
  int dims;
};

const engine_case engines[] = {
    {"oil 2-D", what::oil, 1},           {"oil 3-D", what::oil, 2}, {"chemical 2-D", what::chemical, 1},
    {"chemical 3-D", what::chemical, 2}, {"floating object", what::object, 1},
};

constexpr int hours = 3;
constexpr int particles = 20;
constexpr int bank = 3;                  // river: cells of land on each side
constexpr double river_y0 = 43.0;        // river grid's southern node
constexpr double sea_coast = -8.7;       // sea: land from here east
constexpr double sea_x0 = -8.74;         // sea: release longitude
constexpr double sea_u = 0.5;            // sea: current, m/s east
constexpr double river_v = 0.03 * 5.0;   // river: wind drift, m/s north

std::string fmt(double v, int decimals = 4) {
  char b[40];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// The scenario of engine e on coast k with steps of `step` s, in the
// working directory (key CSTP).
void write_case(const engine_case& e, coast k, int step) {
  const int n = hours + 2;
  const bool river = k == coast::river;
  std::string processes, spill;
  const std::string lon = river ? "-9.99" : fmt(sea_x0);
  const std::string lat = river ? fmt(river_y0 + (bank + 2) * 0.001) : "43.0";
  const std::string side = river ? "100.0" : "1000.0";
  const std::string water = river ? "1000.0" : "1025.0";
  if (e.substance == what::oil) {
    // 100 t of a light crude (850 kg/m3, 10 cSt, up to 40 % evaporates),
    // no spreading; evaporation, emulsification and natural dispersion.
    processes = "2\n0 1 3\n1\n1\n1\n0 0 0 0\n1.0e-6\n";
    spill = "1 0.0 100000.0 " + lon + " " + lat + " 0.0 " + side + " " + side + " 0.01 0.0001 " +
            fmt(100000.0 / 850.0, 7) + " 0 850.0 15.0 10.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 " + water +
            " 15.0 20.0";
  } else if (e.substance == what::chemical) {
    // 4 t of a floating, slowly evaporating and dissolving chemical.
    processes = "3\n0 2 0\n1\n0\n1\n1 1 1 1\n1.0e-6\n";
    spill = "1 0.0 4000.0 " + lon + " " + lat + " 0.0 " + side + " " + side +
            " 0.01 0.0005 4.6512 0 860.0 20.0 5.0 20.0 50.0 20.0 0.05 20.0 142.0 1.0 100.0 0.0 0.0 " + water +
            " 15.0 20.0";
  } else {
    processes = "1\n0 1 24\n0\n0\n0\n0 0 0 0\n1.0e-6\n";
    spill = "1 0.0 1000.0 " + lon + " " + lat + " 0.0 " + side + " " + side +
            " 0.01 0.0001 1.0 0 900.0 15.0 100.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 " + water + " 15.0 20.0";
  }
  std::string grid_line;
  if (river) {
    const int nx = 300, ny = 4 + 2 * bank;
    std::string rows;
    for (int j = 0; j < ny; ++j) {
      const bool wet = j >= bank && j < bank + 4;
      std::string row;
      for (int i = 0; i < nx; ++i) row += std::string(i == 0 ? "" : " ") + (wet ? "4.0" : "-2.0");
      rows += row + "\n";
    }
    write_file("grid.dat", rows);
    grid_line = "-10.0 " + fmt(river_y0) + " 0.001 0.001 0.0 " + std::to_string(nx) + " " + std::to_string(ny) +
                " 1 43.0";
  } else {
    copy_scenario("weathering");
    grid_line = "-10.0 42.0 0.1 0.1 0.0 21 21 1 43.0";
  }
  if (e.substance == what::chemical) {
    write_file("CSTP_HNS.calib", read_file(std::filesystem::path(ORVEL_SOURCE_DIR) / "tests" / "scenarios" /
                                           "audit_hns3d" / "AUH3_HNS.calib"));
  }
  const std::string ns = std::to_string(n);
  write_file("CSTP.cfg", "* coast and step\ngrid.dat\n2\n" + grid_line +
                             "\n* concentrations\nconc.dat\n1\n1\nnot read\n0\n* processes\n" + processes +
                             "* release\n1\n1\n0 0\n" + spill + "\n10.0 2.5 0.1\n* horizon\n" +
                             std::to_string(hours) + "\n* forcing\n2 0 0 0 0 0\n1\n1 1\n1 " + ns +
                             " 0\n0 0 0\n0 0 0 0 0 0\n0 0 0 0 0 0\n2 0\n1\n1 " + ns + "\n0\n0 0 0 0 0 0\n2 0\n1\n1 " +
                             ns + "\n0\n0 0 0 0 0 0\n* drift: no random walk\n1.0 " + (river ? "0.03" : "0.0") +
                             " 0.0 0.0 0 0.0 0.0 0.0\n./\n");
  const int mode = k == coast::sea_mode_2 ? 2 : 1;
  write_file("CSTP.run", std::string("* run\n") + (river ? "2" : "1") + "\n" + std::to_string(e.dims) +
                             "\n0\n1\n* inputs\n1\n" + std::to_string(mode) + "\n1\n0\n* particles\n" +
                             std::to_string(particles) + " 0\n" + std::to_string(step) +
                             ".\n* Euler\n0 0 0\n1\n* outputs\n0. 3600. 3600. 3600\n1 0 1\n");
  const std::string current = river ? "1.0 270.0" : fmt(sea_u) + " 270.0";
  write_file("lstcurr.pre", lines(n, current));
  write_file("lstcurr3D.pre", "surface, column\n(m/s, degrees)\n" + lines(n, current + " " + current));
  write_file("lstwinds.pre", lines(n, river ? "5.0 180.0" : "0.0 0.0"));
  write_file("lstwaves.pre", lines(n, "0.0 0.0 0.0"));
}

struct outcome {
  std::vector<std::vector<particle_row>> at;  // particle files of hours 0 .. hours
  std::vector<property_row> rows;             // property rows (none for an object)
};

outcome run_case(const engine_case& e, coast k, int step) {
  temp_dir dir;
  write_case(e, k, step);
  outcome o;
  const auto r = run_orvel(std::filesystem::current_path(), "CSTP");
  EXPECT_EQ(r.status, 0) << e.name << ", " << step << " s: " << r.err;
  if (r.status != 0) return o;
  for (int h = 0; h <= hours; ++h) {
    char name[40];
    std::snprintf(name, sizeof name, "CSTP_particles_%06d.txt", h * 60);
    o.at.push_back(read_particles(name));
  }
  if (e.substance != what::object) o.rows = read_property_rows("CSTP_properties_001.txt");
  return o;
}

// How far past the coast (m; negative: short of it) the drift by hand takes
// the particle released at p after h hours.
double past_coast(coast k, const particle_row& p, int h) {
  const double t = h * 3600.0;
  if (k == coast::river) {
    const double edge = river_y0 + (bank + 4) * 0.001;
    return (p.lat - edge) * metres_per_degree + river_v * t;
  }
  return (p.lon - sea_coast) * metres_per_degree_lon(43.0) + sea_u * t;
}

// True when (lon, lat) lies on land of coast k (the cells of the grid).
bool over_land(coast k, double lon, double lat) {
  if (k == coast::river) {
    const double south = river_y0 + bank * 0.001, north = river_y0 + (bank + 4) * 0.001;
    return lat < south - 1e-7 || lat > north + 1e-7;
  }
  return lon > sea_coast + 1e-7;
}

void check_one(const engine_case& e, coast k, int step, const outcome& o, const char* coast_name) {
  const std::string where = std::string(e.name) + ", " + coast_name + ", " + std::to_string(step) + " s";
  ASSERT_EQ(o.at.size(), static_cast<std::size_t>(hours + 1)) << where;
  const auto& start = o.at[0];
  ASSERT_EQ(start.size(), static_cast<std::size_t>(particles)) << where;
  int ashore_at_end = 0;
  for (int h = 1; h <= hours; ++h) {
    const auto& now = o.at[static_cast<std::size_t>(h)];
    ASSERT_EQ(now.size(), start.size()) << where;
    for (std::size_t i = 0; i < now.size(); ++i) {
      const auto& p = now[i];
      const std::string who = where + ", particle " + std::to_string(i + 1) + " at " + std::to_string(h) + " h";
      EXPECT_NE(p.state, -2) << who << ": lost";
      if (p.state == 1 || p.state == 5) {
        EXPECT_FALSE(over_land(k, p.lon, p.lat)) << who << ": in the sea over land";
      }
      const double past = past_coast(k, start[i], h);
      if (std::fabs(past) < 1.0) continue;  // reaches the coast at the hour itself
      if (past < 0.0) {
        EXPECT_EQ(p.state, 1) << who << ": " << -past << " m short of the coast by hand";
        continue;
      }
      EXPECT_EQ(p.state, 0) << who << ": " << past << " m past the coast by hand";
      if (p.state != 0) continue;
      if (h == hours) ++ashore_at_end;
      if (k == coast::river) {
        EXPECT_NEAR(p.lat, river_y0 + (bank + 4) * 0.001, 2e-6) << who;
        EXPECT_NEAR(p.lon, start[i].lon + (p.lat - start[i].lat) * metres_per_degree / river_v * 1.0 /
                                              metres_per_degree_lon(43.0),
                    2e-6)
            << who << ": where its path met the bank";
      } else {
        EXPECT_NEAR(p.lon, sea_coast, 2e-6) << who;
        EXPECT_NEAR(p.lat, start[i].lat, k == coast::sea_mode_2 ? 0.0025 + 2e-6 : 2e-6) << who;
      }
    }
  }
  EXPECT_GT(ashore_at_end, 0) << where;
}

TEST(CoastAndStep, AParticleBeachesWhereItsPathMeetsTheCoastWhateverTheStep) {
  const std::pair<coast, const char*> coasts[] = {
      {coast::sea_mode_2, "sea, land-search mode 2"},
      {coast::sea_mode_1, "sea, land-search mode 1"},
      {coast::river, "river over its bank, mode 1"},
  };
  for (const auto& e : engines) {
    for (const auto& [k, coast_name] : coasts) {
      const outcome fine = run_case(e, k, 60);
      const outcome coarse = run_case(e, k, 3600);
      check_one(e, k, 60, fine, coast_name);
      check_one(e, k, 3600, coarse, coast_name);
      const std::string where = std::string(e.name) + ", " + coast_name;
      // The share of the particles ashore, hour by hour, is the step's.
      for (int h = 1; h <= hours && fine.at.size() == coarse.at.size(); ++h) {
        int a = 0, b = 0;
        for (const auto& p : fine.at[static_cast<std::size_t>(h)]) a += p.state == 0 ? 1 : 0;
        for (const auto& p : coarse.at[static_cast<std::size_t>(h)]) b += p.state == 0 ? 1 : 0;
        EXPECT_EQ(a, b) << where << " at " << h << " h";
      }
      if (e.substance == what::object) continue;
      ASSERT_EQ(fine.rows.size(), coarse.rows.size()) << where;
      // The mass ashore: the same within the share that the floating mass
      // loses in one coarse step (the largest hour's share so far in the
      // fine run), of the mass ashore, plus a tenth of a point.
      double step_share = 0.0;
      for (std::size_t r = 1; r < fine.rows.size(); ++r) {
        const auto& f = fine.rows[r];
        const auto& c = coarse.rows[r];
        ASSERT_EQ(f.at("time"), c.at("time")) << where;
        double lost = 0.0;
        for (const char* col : {"evaporated (%)", "dispersed (%)", "dissolved (%)", "volatilized (%)",
                                "sedimented (%)", "degraded (%)"}) {
          if (f.count(col) == 0) continue;
          lost += f.at(col) - fine.rows[r - 1].at(col);
        }
        const double afloat = fine.rows[r - 1].at("surface (%)");
        if (afloat > 0.0) step_share = std::max(step_share, lost / afloat);
        const double bound = step_share * std::max(c.at("beached (%)"), f.at("beached (%)")) + 0.1;
        EXPECT_NEAR(c.at("beached (%)"), f.at("beached (%)"), bound)
            << where << " at " << f.at("time") << " h (the floating mass lost up to " << 100.0 * step_share
            << " % of itself in an hour)";
      }
    }
  }
}

}  // namespace
}  // namespace orvel
