// The random walk of a river run against that of a run at sea, end to end on
// the drift scenario (water 100 m deep everywhere, a current of 0.5 m/s
// along the meridian, 500 particles over a 1 km square, 6 hours).  At sea
// the walk takes the spill's coefficient K (record 39) along the motion and
// K / 10 across it.  A river mixes by the published coefficients of natural
// streams whatever the spill's coefficient says: Elder's longitudinal
// dispersion 5.93 h u* along the channel, the transverse mixing coefficient
// 0.6 h u* across it (Fischer et al. 1979), u* = sqrt(g h S) of the depth h
// and the surface slope S (record 39, last value).  Each diffusivity D gives
// the variance 2 D t.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"

namespace orvel {
namespace {

using namespace testing;

void set_line(const std::string& file, int n, const std::string& text) {
  auto all = split_lines(read_file(file));
  all[static_cast<std::size_t>(n - 1)] = text;
  write_file(file, join_lines(all));
}

// The variance (m2) of the particles' positions in `file`, north-south
// (`north`) or east-west.
double variance(const std::string& file, bool north) {
  const auto rows = read_particles(file);
  const double east_scale = metres_per_degree_lon(43.0);  // the grid's mean latitude
  double s = 0.0, ss = 0.0;
  for (const auto& r : rows) {
    const double y = north ? r.lat * metres_per_degree : r.lon * east_scale;
    s += y;
    ss += y * y;
  }
  const auto n = static_cast<double>(rows.size());
  return (ss - s * s / n) / (n - 1.0);
}

struct walk_run {
  double along;       // the walk's north-south variance over the 6 h (m2)
  double across;      // the walk's east-west variance over the 6 h (m2)
  std::string last;   // the particle file of hour 6
};

// The drift scenario in `environment` (1 sea, 2 river) with the walk on,
// coefficient `k` and surface slope `slope`.
walk_run run_walk(int environment, const std::string& k, const std::string& slope) {
  temp_dir dir;
  copy_scenario("drift");
  set_line("DRFT.run", 2, std::to_string(environment));
  set_line("DRFT.run", 12, "500 0");
  set_line("DRFT.cfg", 46, "1.0 0.0 0.0 0.0 1 " + k + " 0.0 " + slope);
  // A river run warns that it does not read the spill's coefficient.
  const auto r = run_orvel(dir.path(), "DRFT");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("The simulation completed succesfully!"), std::string::npos);
  const std::string first = "DRFT_particles_000000.txt", last = "DRFT_particles_000360.txt";
  return {variance(last, true) - variance(first, true), variance(last, false) - variance(first, false),
          read_file(last)};
}

TEST(RiverWalk, ARiverMixesByThePublishedCoefficientsNotTheSeas) {
  const double t = 6.0 * 3600.0;
  // h u* = 100 sqrt(9.81 100 1e-4) = 31.32 m2/s: 185.7 m2/s along, 18.79 across.
  const double hu = 100.0 * std::sqrt(9.81 * 100.0 * 1e-4);
  struct walk_case {
    const char* what;
    int environment;
    const char* k;
    const char* slope;
    double along, across;  // diffusivities by hand, m2/s
  };
  const walk_case cases[] = {
      {"sea, K 2", 1, "2.0", "1e-4", 2.0, 0.2},
      {"sea, K 50", 1, "50.0", "1e-4", 50.0, 5.0},
      {"river", 2, "2.0", "1e-4", 5.93 * hu, 0.6 * hu},
      {"river, four times the slope", 2, "2.0", "4e-4", 5.93 * 2.0 * hu, 0.6 * 2.0 * hu},
  };
  std::vector<walk_run> runs;
  for (const auto& c : cases) {
    runs.push_back(run_walk(c.environment, c.k, c.slope));
    const auto& r = runs.back();
    // Against 2 D t, within the sampling error of 500 particles (a relative
    // standard error of sqrt(2 / 499) = 6 % on each variance).
    EXPECT_NEAR(r.along / (2.0 * c.along * t), 1.0, 0.2) << c.what;
    if (c.environment == 2) {
      EXPECT_NEAR(r.across / (2.0 * c.across * t), 1.0, 0.2) << c.what;
    }
  }
  // The spill's coefficient does nothing in a river; it does at sea.
  EXPECT_EQ(run_walk(2, "50.0", "1e-4").last, runs[2].last);
  EXPECT_NE(runs[0].last, runs[1].last);
}

// The walk's covariance (m2) grown between two particle files: east-east,
// east-north, north-north, and the mean displacement (m) east and north.
struct spread {
  double ee, en, nn, de, dn;
};

spread spread_between(const std::string& first, const std::string& last) {
  const double east_scale = metres_per_degree_lon(43.0);  // the grid's mean latitude
  auto moments = [&](const std::string& file) {
    const auto rows = read_particles(file);
    double se = 0.0, sn = 0.0, see = 0.0, sen = 0.0, snn = 0.0;
    for (const auto& r : rows) {
      const double e = r.lon * east_scale, n = r.lat * metres_per_degree;
      se += e, sn += n, see += e * e, sen += e * n, snn += n * n;
    }
    const auto m = static_cast<double>(rows.size());
    EXPECT_EQ(rows.size(), 500u) << file;
    return spread{(see - se * se / m) / (m - 1.0), (sen - se * sn / m) / (m - 1.0), (snn - sn * sn / m) / (m - 1.0),
                  se / m, sn / m};
  };
  const spread a = moments(first), b = moments(last);
  return {b.ee - a.ee, b.en - a.en, b.nn - a.nn, b.de - a.de, b.dn - a.dn};
}

// A current that does not run along a grid axis: the walk is drawn along
// and across the motion, so its variance along the motion and across it is
// 2 D t whatever the current's direction (drawn east and north with the
// diffusivities of the along/across ellipse in those directions, a current
// at 45 degrees spread as a circle: along it 0.14 of the coefficient, across
// it 1.41 times; at sea, with a tenth of K across, 0.14 K both ways).  The
// directions are measured from the slick's own drift, not taken from the
// input.  The same run on one thread and on several gives the same file.
TEST(RiverWalk, TheWalkMixesAlongAndAcrossACurrentInAnyDirection) {
  const double t = 6.0 * 3600.0;
  const double hu = 100.0 * std::sqrt(9.81 * 100.0 * 1e-4);
  struct direction_case {
    const char* what;
    int environment;
    const char* direction;  // of the current record, degrees
    double along, across;   // diffusivities by hand, m2/s
  };
  const direction_case cases[] = {
      {"river, 30 degrees", 2, "30.0", 5.93 * hu, 0.6 * hu},
      {"river, 45 degrees", 2, "45.0", 5.93 * hu, 0.6 * hu},
      {"river, 120 degrees", 2, "120.0", 5.93 * hu, 0.6 * hu},
      {"sea K 50, 45 degrees", 1, "45.0", 50.0, 5.0},
  };
  for (const auto& c : cases) {
    std::string file_of[2];
    for (const int threads : {1, 4}) {
      temp_dir dir;
      copy_scenario("drift");
      set_line("DRFT.run", 2, std::to_string(c.environment));
      set_line("DRFT.run", 12, "500 0");
      set_line("DRFT.cfg", 46, "1.0 0.0 0.0 0.0 1 50.0 0.0 1e-4");
      std::string current;
      for (int k = 0; k < 6; ++k) current += std::string("0.5 ") + c.direction + "\n";
      write_file("lstcurr.pre", current);
      setenv("ORVEL_THREADS", std::to_string(threads).c_str(), 1);
      const auto r = run_orvel(dir.path(), "DRFT");
      unsetenv("ORVEL_THREADS");
      ASSERT_EQ(r.status, 0) << r.err;
      file_of[threads == 1 ? 0 : 1] = read_file("DRFT_particles_000360.txt");
      if (threads != 1) continue;
      const spread s = spread_between("DRFT_particles_000000.txt", "DRFT_particles_000360.txt");
      const double drift = std::hypot(s.de, s.dn);
      ASSERT_GT(drift, 5000.0) << c.what;  // 10.8 km in 6 h at 0.5 m/s
      const double ue = s.de / drift, un = s.dn / drift;
      // Not along a grid axis: the test is of a diagonal current.
      EXPECT_GT(std::min(std::fabs(ue), std::fabs(un)), 0.45) << c.what;
      const double along = ue * ue * s.ee + 2.0 * ue * un * s.en + un * un * s.nn;
      const double across = un * un * s.ee - 2.0 * ue * un * s.en + ue * ue * s.nn;
      // Within the sampling error of 500 particles (6 % on each variance).
      EXPECT_NEAR(along / (2.0 * c.along * t), 1.0, 0.2) << c.what;
      EXPECT_NEAR(across / (2.0 * c.across * t), 1.0, 0.2) << c.what;
    }
    EXPECT_EQ(file_of[0], file_of[1]) << c.what << ": one thread against four";
  }
}

// A walk that is on but moves nothing is warned of at start-up, and so is a
// river run's coefficient that the river does not read; a walk that moves
// the particles gets no word.
TEST(RiverWalk, AWalkThatDoesNothingIsWarnedOf) {
  const std::string law =
      "a river's random walk mixes by 5.93 h u* along the flow and 0.6 h u* across it (h the depth, u* = "
      "sqrt(9.81 h S) the friction velocity, S riverfreesurfaceslope)";
  struct warning_case {
    const char* what;
    int environment;
    std::string drift;  // record 39
    std::string warning;  // "" for none
  };
  const warning_case cases[] = {
      {"sea, K 0", 1, "1.0 0.0 0.0 0.0 1 0.0 0.0 1e-4",
       "orvel: warning: DRFT.cfg:46: diffusioncoeff_kh = 0 of spill line 1: the horizontal random walk is on "
       "(turbdiffusion__y_n = 1) but its coefficient is 0, so it does not spread the particles\n"},
      {"sea, K 2", 1, "1.0 0.0 0.0 0.0 1 2.0 0.0 0.0", ""},
      {"sea, walk off", 1, "1.0 0.0 0.0 0.0 0 0.0 0.0 0.0", ""},
      {"river, no slope", 2, "1.0 0.0 0.0 0.0 1 0.0 0.0 0.0",
       "orvel: warning: DRFT.cfg:46: riverfreesurfaceslope = 0 of spill line 1: " + law +
           ", so with no slope the walk does not spread the particles although it is on (turbdiffusion__y_n = 1)\n"},
      {"river, the sea's coefficient given", 2, "1.0 0.0 0.0 0.0 1 100.0 0.0 1e-4",
       "orvel: warning: DRFT.cfg:46: diffusioncoeff_kh = 100 of spill line 1 is not used in a river run: " + law +
           "\n"},
      {"river, slope and no sea coefficient", 2, "1.0 0.0 0.0 0.0 1 0.0 0.0 1e-4", ""},
      {"river, walk off", 2, "1.0 0.0 0.0 0.0 0 100.0 0.0 0.0", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    temp_dir dir;
    copy_scenario("drift");
    set_line("DRFT.run", 2, std::to_string(c.environment));
    set_line("DRFT.cfg", 46, c.drift);
    const auto r = run_orvel(dir.path(), "DRFT");
    EXPECT_EQ(r.status, 0) << r.err;
    if (c.warning.empty()) {
      EXPECT_EQ(r.err.find("random walk"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("diffusioncoeff_kh"), std::string::npos) << r.err;
    } else {
      EXPECT_NE(r.err.find(c.warning), std::string::npos) << r.err;
    }
  }
}

}  // namespace
}  // namespace orvel
