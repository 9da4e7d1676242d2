// Frame (Galilean invariance): a uniform current added everywhere, far from
// the coast and the grid's edges, moves every particle by the current times
// the time and changes no compartment of the mass balance, in every engine,
// for releases at the surface and in the water column.  The bound, stated
// once in the README's physics table: every printed compartment within
// 1e-6 of the release (0.02 kg of 20 t, the printed figures' rounding), and
// every particle within 0.5 m of its place in still water moved by the
// current.  Each droplet in the column drifts with the water, so that the
// current does not pass it; a droplet resting on the floor does see the
// current there (floor releases are outside this relation).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/invariants/invariant_cases.hpp"
#include "tests/support/property_table.hpp"

namespace orvel {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// The particle rows of every particle file of key HNS3 in the folder, by
// file name (the name holds the output time).
std::map<std::string, std::vector<particle_row>> particle_files(const fs::path& dir) {
  std::map<std::string, std::vector<particle_row>> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("HNS3_particles_", 0) == 0) files[name] = read_particles(e.path().string());
  }
  return files;
}

// The case's scenario; `spreading` turns the oil's spreading on (its
// random walk, algorithm 1, for 6 h).
void write_frame_case(const engine_case& c, const forcing& f, bool spreading) {
  write_case(c, f);
  if (spreading) replace_text("HNS3.cfg", "\n2\n0 1 6\n", "\n2\n1 1 6\n");
}

TEST(InvariantFrame, AUniformCurrentMovesEveryParticleAndChangesNoCompartment) {
  struct frame_case {
    engine_case c;
    bool spreading;
  };
  const frame_case cases[] = {
      {{"oil 2-D, surface", 1, false, 0.0}, false},      {{"oil 3-D, surface", 2, false, 0.0}, false},
      {{"oil 3-D, at 10 m", 2, false, 10.0}, false},     {{"chemical 2-D, surface", 1, true, 0.0}, false},
      {{"chemical 3-D, surface", 2, true, 0.0}, false},  {{"chemical 3-D, at 15 m", 2, true, 15.0}, false},
      {{"oil 2-D, surface, spreading", 1, false, 0.0}, true},
  };
  // Still water and a current of 0.5 m/s toward the north-east, under a
  // 5 m/s wind and waves of 1 m.
  const double east = 0.3, north = 0.4;
  for (const auto& fc : cases) {
    const engine_case& c = fc.c;
    SCOPED_TRACE(c.what);
    temp_dir still_dir;
    forcing f;
    f.wind = 5.0;
    f.waves = 1.0;
    write_frame_case(c, f, fc.spreading);
    run_ok("HNS3");
    const auto still = particle_files(fs::current_path());
    const property_table still_rows("HNS3_properties_001.txt");

    temp_dir moving_dir;
    f.current_east = east;
    f.current_north = north;
    write_frame_case(c, f, fc.spreading);
    run_ok("HNS3");
    const auto moving = particle_files(fs::current_path());
    const property_table moving_rows("HNS3_properties_001.txt");

    // Every particle, at every output time, moved by the current.
    ASSERT_EQ(still.size(), moving.size());
    ASSERT_GE(still.size(), 3u);
    const double per_lon = metres_per_degree_lon(43.0);
    for (const auto& [name, a] : still) {
      const auto& b = moving.at(name);
      ASSERT_EQ(a.size(), b.size()) << name;
      for (std::size_t i = 0; i < a.size(); ++i) {
        const double t = a[i].hours * 3600.0;
        const double dx = (b[i].lon - a[i].lon) * per_lon - east * t;
        const double dy = (b[i].lat - a[i].lat) * metres_per_degree - north * t;
        EXPECT_LT(std::hypot(dx, dy), 0.5) << name << " particle " << i + 1;
        EXPECT_NEAR(b[i].depth, a[i].depth, 1e-6) << name << " particle " << i + 1;
        EXPECT_EQ(b[i].state, a[i].state) << name << " particle " << i + 1;
      }
    }

    // Every compartment of every row as in still water.
    ASSERT_EQ(still_rows.size(), moving_rows.size());
    ASSERT_GE(still_rows.size(), 3u);
    const double released = 20000.0;
    for (std::size_t r = 0; r < still_rows.size(); ++r) {
      for (const auto& label : still_rows.labels()) {
        if (label.find("(kg)") == std::string::npos && label.find("(%)") == std::string::npos) continue;
        const double bound = label.find("(kg)") != std::string::npos ? 1e-6 * released : 1e-4 * 100.0 + 0.005;
        EXPECT_NEAR(moving_rows.at(r, label), still_rows.at(r, label), bound)
            << label << " at " << still_rows.at(r, "time (h)") << " h";
      }
    }
  }
}

}  // namespace
}  // namespace orvel
