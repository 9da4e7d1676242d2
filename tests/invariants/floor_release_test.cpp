// A chemical released on the sea floor in 3-D, in a uniform current: the
// frame and step relations and the particles-and-the-balance relation of
// its dissolved plume.  Chloroform (1489 kg/m3, 8200 mg/L), 20 t on the
// 40 m floor, no random walk, a current of 1.0 or 0.15 m/s toward the north:
// its droplets dissolve within the first step, and the parcels of water
// that hold what they gave move with the water from then on, so that at
// every hour the centre of the parcels lies the current times the time north
// of the release, with steps of 10, 600 and 3600 s alike (the current carries
// it 10 m in the shortest step: the bound is a metre).  No particle is shown
// on the floor while the floor books nothing.  Before the mend the parcels
// stayed on the floor for the step after the one in which their droplets
// dissolved: the plume lagged the water by a whole step (600 m with 600 s
// steps, 3600 m with hourly ones) for the rest of the run, and at 1 h with
// hourly steps every particle was shown on the floor while the floor booked
// 0.00 %.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

const chemical chloroform{"chloroform (dense dissolver)", "1489.0 20.0 0.38 20.0 8200.0 20.0 21.0 20.0 119.38 1.0"};

TEST(InvariantFloorRelease, TheDissolvedPlumeMovesWithTheWaterWhateverTheStep) {
  constexpr int hours = 3;
  constexpr double metres_per_degree = 111317.359375;
  for (const double current : {1.0, 0.15}) {
    for (const int step : {10, 600, 3600}) {
      if (current != 1.0 && step == 10) continue;
      const std::string what =
          "current " + std::to_string(current) + " m/s, steps of " + std::to_string(step) + " s";
      temp_dir dir;
      sea_case c;
      c.dims = 2;
      c.what = chloroform;
      c.depth = 40.0;
      c.hours = hours;
      c.step = step;
      c.wind = 0.0;
      c.kz = 0.0;
      c.particles = 40;
      c.processes = "0 2 0\n0\n0\n0\n1 0 0 0\n";  // dissolution alone
      set_up_sea(c);
      // No random walk (the case's line turns it on),
      replace_line("HNS3.cfg", "1.0 0.000 0.0 0.0 1 1.0 0.0000 0.0", "1.0 0.000 0.0 0.0 0 0.0 0.0 0.0");
      // a floor of 40 m, and the current toward the north at the surface
      // and in the column.
      std::string row;
      for (int i = 0; i < 21; ++i) row += std::string(i == 0 ? "" : " ") + "40.0";
      write_file("grid.dat", lines(21, row));
      char record[64];
      std::snprintf(record, sizeof record, "%.2f 180.0 %.2f 180.0", current, current);
      write_file("lstcurr3D.pre", "surface current speed and direction, column current speed and direction\n"
                                  "(m/s, degrees from north, the direction it comes from)\n" +
                                      lines(hours + 1, record));
      // The release on the floor starts just above it, as the start-up warns.
      const auto r = run_orvel(std::filesystem::current_path(), "HNS3");
      ASSERT_EQ(r.status, 0) << what << ": " << r.err;
      EXPECT_NE(r.err.find("start just above the floor"), std::string::npos) << what << ": " << r.err;
      const auto rows = read_property_rows("HNS3_properties_001.txt");
      ASSERT_EQ(rows.size(), static_cast<std::size_t>(hours + 1)) << what;
      for (int h = 1; h <= hours; ++h) {
        const auto parts = read_particles(particle_file(h));
        int on_floor = 0, parcels = 0;
        double north = 0.0;
        for (const auto& p : parts) {
          on_floor += p.state == -1 ? 1 : 0;
          if (p.state != 5) continue;
          ++parcels;
          north += (p.lat - 43.0) * metres_per_degree;
        }
        const double floor_share = rows[static_cast<std::size_t>(h)].at("floor (%)");
        EXPECT_GT(rows[static_cast<std::size_t>(h)].at("dissolved (%)"), 99.99) << what << ", " << h << " h";
        // Particles and the balance: none on the floor while it books 0.
        if (floor_share < 0.005) {
          EXPECT_EQ(on_floor, 0) << what << ", " << h << " h";
        }
        ASSERT_EQ(parcels, c.particles) << what << ", " << h << " h";
        EXPECT_NEAR(north / parcels, current * 3600.0 * h, 1.0) << what << ", " << h << " h";
      }
    }
  }
}

}  // namespace
}  // namespace orvel
