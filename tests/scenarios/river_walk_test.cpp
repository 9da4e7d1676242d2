// The random walk of a river run against that of a run at sea, end to end on
// the drift scenario (water 100 m deep everywhere, a current of 0.5 m/s
// along the meridian, 500 particles over a 1 km square, 6 hours).  At sea
// the walk takes the spill's coefficient K (record 39), variance 2 K t
// along the motion; in a river the coefficient 0.6 h sqrt(g h S) of the
// depth h and the surface slope S (record 39, last value), variance
// (4/3) K t, whatever the spill's coefficient says.
#include <gtest/gtest.h>

#include <cmath>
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

// The north-south variance (m2) of the particles' positions in `file`.
double variance_north(const std::string& file) {
  const auto rows = read_particles(file);
  double s = 0.0, ss = 0.0;
  for (const auto& r : rows) {
    const double y = r.lat * metres_per_degree;
    s += y;
    ss += y * y;
  }
  const auto n = static_cast<double>(rows.size());
  return (ss - s * s / n) / (n - 1.0);
}

struct walk_run {
  double spread;      // the walk's north-south variance over the 6 h (m2)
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
  run_ok("DRFT");
  return {variance_north("DRFT_particles_000360.txt") - variance_north("DRFT_particles_000000.txt"),
          read_file("DRFT_particles_000360.txt")};
}

TEST(RiverWalk, ARiverTakesItsOwnCoefficientNotTheSeas) {
  const double t = 6.0 * 3600.0;
  const double river_k = 0.6 * 100.0 * std::sqrt(9.81 * 100.0 * 1e-4);  // 18.79 m2/s
  const auto sea = run_walk(1, "2.0", "1e-4");
  const auto sea_50 = run_walk(1, "50.0", "1e-4");
  const auto river = run_walk(2, "2.0", "1e-4");
  const auto river_50 = run_walk(2, "50.0", "1e-4");
  const auto steeper = run_walk(2, "2.0", "4e-4");
  // Against the closed forms, within the sampling error of 500 particles.
  EXPECT_NEAR(sea.spread / (2.0 * 2.0 * t), 1.0, 0.2);
  EXPECT_NEAR(sea_50.spread / (2.0 * 50.0 * t), 1.0, 0.2);
  EXPECT_NEAR(river.spread / (4.0 / 3.0 * river_k * t), 1.0, 0.2);
  EXPECT_NEAR(steeper.spread / (4.0 / 3.0 * std::sqrt(4.0) * river_k * t), 1.0, 0.2);
  // The spill's coefficient does nothing in a river.
  EXPECT_EQ(river.last, river_50.last);
  EXPECT_NE(sea.last, sea_50.last);
}

}  // namespace
}  // namespace orvel
