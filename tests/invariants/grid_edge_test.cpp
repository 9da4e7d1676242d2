// The grid's edge: every particle that the water carries past the edge of
// the model grid (afloat, a droplet in the water column, a chemical's parcel
// of water, a 2-D chemical's particle carried on the floor) is lost there
// (state -2) and its mass booked outside, in every engine and through every
// edge.  None is held at the edge, inside it or outside it, and none is
// left in the sea: once the last particle has left, what the particles
// carried stands in the outside compartment and the balance still closes.
//
// The sea of tests/invariants/invariant_cases.hpp (10 W to 8 W, 42 N to
// 44 N, 40 m deep), the release 0.04 degrees inside one edge (3.3 km from
// the eastern and western edges, 4.4 km from the northern and southern)
// and a current of 1 m/s toward it: every particle crosses within the
// first 80 minutes of the 2 h run.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/invariants/invariant_cases.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

struct edge_case {
  const char* name;
  double lon, lat;            // the release
  double east, north;         // the current toward the edge, m/s
};

// The particle kinds, by engine and release.
struct kind_case {
  engine_case c;
  // A chemical's items 13 to 22 of the spill line in place of styrene's.
  const char* items = nullptr;
  double waves = 0.0;
  // Whether its particles carry mass out: a chemical's parcels of the
  // water carry none of their own.
  bool carries = true;
};

// A chemical that dissolves fast (31 g/L) and hardly evaporates, 1 t of
// it: in 2-D its slick is spent within the first hour and its particles
// become parcels of the water that the current carries.
const char* const dissolver = "1030.0 15.0 1.0 15.0 31000.0 25.0 0.001 25.0 80.0 1.0";
// A chemical denser than the water (1500 kg/m3) that dissolves: in 2-D its
// particles start on the floor, where the current carries what dissolves,
// and become parcels of the water once their droplets are gone.
const char* const sinker = "1500.0 15.0 1.0 15.0 31000.0 25.0 0.001 25.0 150.0 1.0";

const kind_case kinds[] = {
    {{"oil 2-D, slick particles", 1, false, 0.0}},
    {{"oil 3-D, slick and droplets in breaking waves", 2, false, 0.0}, nullptr, 2.0},
    {{"oil 3-D, droplets released at 10 m", 2, false, 10.0}},
    {{"chemical 2-D, slick particles", 1, true, 0.0}},
    {{"chemical 2-D, parcels of the water", 1, true, 0.0}, dissolver, 0.0, false},
    {{"chemical 2-D, particles on the floor, then parcels", 1, true, 0.0}, sinker, 0.0, false},
    {{"chemical 3-D, slick particles", 2, true, 0.0}},
    {{"chemical 3-D, droplets and parcels from 15 m", 2, true, 15.0}, nullptr, 0.0, false},
};

const edge_case edges[] = {
    {"east", -8.04, 43.0, 1.0, 0.0},
    {"west", -9.96, 43.0, -1.0, 0.0},
    {"north", -9.0, 43.96, 0.0, 1.0},
    {"south", -9.0, 42.04, 0.0, -1.0},
};

constexpr double loni = -10.0, lons = -8.0, lati = 42.0, lats = 44.0;

bool inside(double lon, double lat) { return loni <= lon && lon <= lons && lati <= lat && lat <= lats; }

// How far (m) a place lies beyond the edge the current goes to.
double beyond(const edge_case& e, double lon, double lat) {
  const double per_lon = metres_per_degree_lon(43.0);
  if (e.east > 0.0) return (lon - lons) * per_lon;
  if (e.east < 0.0) return (loni - lon) * per_lon;
  if (e.north > 0.0) return (lat - lats) * metres_per_degree;
  return (lati - lat) * metres_per_degree;
}

void write_edge_case(const kind_case& k, const edge_case& e, double east, double north, const run_settings& r) {
  forcing f;
  f.current_east = east;
  f.current_north = north;
  f.waves = k.waves;
  write_case(k.c, f, r);
  char place[64];
  std::snprintf(place, sizeof place, " %.2f %.2f ", e.lon, e.lat);
  replace_text("HNS3.cfg", " -9.0 43.0 ", place);
  if (k.items != nullptr) {
    replace_text("HNS3.cfg", "906.0 15.0 0.8 15.0 310.0 25.0 0.67 25.0 104.15 1.0", k.items);
    replace_text("HNS3.cfg", "1 0.0 20000.0 ", "1 0.0 1000.0 ");
  }
}

TEST(InvariantGridEdge, EveryParticleCarriedPastTheGridsEdgeIsLostAndItsMassBookedOutside) {
  run_settings r;
  r.particles = 20;
  r.step = 300.0;
  r.hours = 2;
  r.every = 1200;
  for (const auto& k : kinds) {
    for (const auto& e : edges) {
      SCOPED_TRACE(std::string(k.c.what) + ", " + e.name + " edge");
      temp_dir dir;
      write_edge_case(k, e, e.east, e.north, r);
      run_ok("HNS3");
      const double reach = std::hypot(e.east, e.north) * r.step + 1.0;  // a step's move, m
      for (const char* file : {"HNS3_particles_000020.txt", "HNS3_particles_000040.txt", "HNS3_particles_000060.txt",
                               "HNS3_particles_000080.txt", "HNS3_particles_000100.txt", "HNS3_particles_000120.txt"}) {
        const auto parts = read_particles(file);
        ASSERT_EQ(parts.size(), static_cast<std::size_t>(r.particles)) << file;
        for (std::size_t i = 0; i < parts.size(); ++i) {
          const auto& p = parts[i];
          // In the sea (afloat, in the column, on the floor) only inside
          // the grid; lost only past its edge, where the step that took it
          // out left it.
          if (p.state == 1 || p.state == 5 || p.state == -1) {
            EXPECT_TRUE(inside(p.lon, p.lat)) << file << " particle " << i + 1 << " in state " << p.state
                                              << " held " << beyond(e, p.lon, p.lat) << " m past the edge";
          }
          if (p.state == -2) {
            EXPECT_FALSE(inside(p.lon, p.lat)) << file << " particle " << i + 1;
            EXPECT_GT(beyond(e, p.lon, p.lat), 0.0) << file << " particle " << i + 1;
            EXPECT_LE(beyond(e, p.lon, p.lat), reach) << file << " particle " << i + 1;
          }
        }
      }
      // By 2 h every particle has left: none is in the sea, and the sea's
      // compartments that the particles carry are empty.
      for (const auto& p : read_particles("HNS3_particles_000120.txt")) {
        EXPECT_TRUE(p.state != 1 && p.state != 5 && p.state != -1 && p.state != 0) << "state " << p.state;
      }
      const auto rows = read_property_rows("HNS3_properties_001.txt");
      ASSERT_FALSE(rows.empty());
      const auto& last = rows.back();
      ASSERT_NEAR(last.at("time"), 2.0, 1e-6);
      for (const char* c : {"surface (%)", "beached (%)", "column (%)", "floor (%)"}) {
        EXPECT_EQ(last.at(c), 0.0) << c;
      }
      // What they carried is outside, and the balance closes: the release
      // is what weathered and dissolved before the particles left, and what
      // they carried out.  (A chemical's parcels carry no mass of their
      // own: the chemical dissolved stays in its compartment.)
      double gone = 0.0;
      for (const char* c : {"evaporated (%)", "dispersed (%)", "volatilized (%)", "dissolved (%)", "sedimented (%)",
                            "degraded (%)", "outside (%)"}) {
        if (last.count(c) != 0) gone += last.at(c);
      }
      EXPECT_NEAR(gone, 100.0, 0.06);
      EXPECT_NEAR(last.at("balance"), 100.0, 0.02);
      if (k.carries) {
        EXPECT_GT(last.at("outside (%)"), 0.0);
      }
    }
  }
}

}  // namespace
}  // namespace orvel

namespace orvel {
namespace {

using namespace testing;

// A chemical denser than the water poured at the surface in 3-D falls as
// drops that lie still on the floor once they land.  A drop that a step
// carries past the edge before it lands has left with the water: it is
// lost there and its mass booked outside, never held on the floor outside
// the grid (before, with hourly steps, every drop of sulphuric acid 0.3
// cells inside the eastern edge lay on the floor 1.3 km past it, 99.5 %
// booked on the floor).  With short steps the insoluble sinker's drops
// land inside the grid and stay there; the acid's dissolve within minutes
// and its parcels leave with the water.
TEST(InvariantGridEdge, ADropThatAStepCarriesPastTheEdgeBeforeItLandsIsLost) {
  struct heavy_case {
    const char* name;
    const char* items;
    bool dissolves;
  };
  const heavy_case heavies[] = {
      {"sulphuric acid", "1830.0 15.0 14.6 15.0 1000000.0 25.0 0.0001 25.0 98.08 0.0", true},
      {"an insoluble sinker", "1500.0 15.0 1.0 15.0 0.001 25.0 0.001 25.0 150.0 1.0", false},
  };
  const kind_case k{{"chemical 3-D, drops poured at the surface", 2, true, 0.0}};
  const edge_case& e = edges[0];
  for (const auto& h : heavies) {
    for (const double step : {60.0, 3600.0}) {
      SCOPED_TRACE(std::string(h.name) + ", " + std::to_string(static_cast<int>(step)) + " s steps");
      run_settings r;
      r.particles = 10;
      r.step = step;
      r.hours = 2;
      r.every = 3600;
      temp_dir dir;
      kind_case kk = k;
      kk.items = h.items;
      write_edge_case(kk, e, e.east, e.north, r);
      run_ok("HNS3");
      int lost = 0, on_floor = 0;
      for (const char* file : {"HNS3_particles_000060.txt", "HNS3_particles_000120.txt"}) {
        const auto parts = read_particles(file);
        ASSERT_EQ(parts.size(), static_cast<std::size_t>(r.particles)) << file;
        for (std::size_t i = 0; i < parts.size(); ++i) {
          const auto& p = parts[i];
          if (p.state == 1 || p.state == 5 || p.state == -1) {
            EXPECT_TRUE(inside(p.lon, p.lat)) << file << " particle " << i + 1 << " in state " << p.state << " "
                                              << beyond(e, p.lon, p.lat) << " m past the edge";
          }
          if (p.state == -2) {
            EXPECT_FALSE(inside(p.lon, p.lat)) << file << " particle " << i + 1;
          }
          lost += p.state == -2;
          on_floor += p.state == -1;
        }
      }
      const auto rows = read_property_rows("HNS3_properties_001.txt");
      ASSERT_FALSE(rows.empty());
      const auto& last = rows.back();
      if (step == 3600.0) {
        // The first hourly step carries every drop 3.6 km, past the edge
        // 3.3 km away, before it lands.
        EXPECT_EQ(on_floor, 0);
        EXPECT_EQ(last.at("floor (%)"), 0.0);
        if (!h.dissolves) {
          EXPECT_GT(last.at("outside (%)"), 99.0);
        }
      } else if (!h.dissolves) {
        EXPECT_EQ(lost, 0);
        EXPECT_GT(on_floor, 0);
      }
      EXPECT_NEAR(last.at("balance"), 100.0, 0.02);
    }
  }
}

}  // namespace
}  // namespace orvel
