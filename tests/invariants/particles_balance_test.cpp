// The particles-and-the-balance relation: at every output time each
// particle's state agrees with the compartment its mass is booked in
// (afloat with the surface, 0 with the beached, -1 with the floor, 4 with
// the air, -2 with the outside, a parcel of water, 5, with the water
// column, the dispersed and the dissolved mass).  No state is shown by
// more than 5 % of the particles while its compartment is empty (below
// 0.005 % of the release, which prints as 0.00), over every behaviour
// class, both chemical engines, releases at the surface and below it, land
// of depth 0 and below 0, and vertical mixing on and off.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

// The compartment of each state, per cent of the release.
std::map<int, double> compartments(const property_row& r) {
  return {{1, r.at("surface (%)")},
          {0, r.at("beached (%)")},
          {-1, r.at("floor (%)")},
          {-2, r.at("outside (%)")},
          {4, r.at("evaporated (%)") + r.at("volatilized (%)") + (100.0 - r.at("balance"))},
          {5, r.at("column (%)") + r.at("dispersed (%)") + r.at("dissolved (%)") + r.at("sedimented (%)")}};
}

// Runs the case and checks the relation at every hour; returns how many
// particles took each state at some time (so that a table can see that its
// cases reach the states it means to test).
std::map<int, int> check_relation(const sea_case& c, const std::string& what) {
  temp_dir dir;
  set_up_sea(c);
  run_ok("HNS3");
  const auto rows = read_property_rows("HNS3_properties_001.txt");
  EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.hours + 1)) << what;
  std::map<int, int> seen;
  for (std::size_t h = 1; h < rows.size(); ++h) {
    std::map<int, int> count;
    const auto parts = read_particles(particle_file(static_cast<int>(h)));
    EXPECT_EQ(parts.size(), static_cast<std::size_t>(c.particles)) << what;
    for (const auto& p : parts) ++count[p.state];
    const auto booked = compartments(rows[h]);
    for (const auto& [state, n] : count) {
      seen[state] += n;
      const auto b = booked.find(state);
      if (b == booked.end()) continue;  // over land or in a dry cell, waiting
      const double share = 100.0 * n / static_cast<double>(parts.size());
      EXPECT_FALSE(b->second < 0.005 && share > 5.0)
          << what << " at " << h << " h: " << share << " % of the particles in state " << state
          << " while its compartment holds " << b->second << " %";
    }
  }
  return seen;
}

std::string name_of(const sea_case& c) {
  return std::string(c.what.name) + ", " + std::to_string(c.dims) + "-D, at " + std::to_string(c.depth) + " m, " +
         (c.coast ? "land of depth " + std::to_string(c.land) : "open sea") + ", Kz " + std::to_string(c.kz);
}

sea_case base(const chemical& what, int dims) {
  sea_case c;
  c.what = what;
  c.dims = dims;
  c.wind = 10.0;
  c.waves = 1.5;
  c.drag = 0.03;
  c.hours = 6;
  c.particles = 50;
  return c;
}

TEST(InvariantParticlesBalance, EveryBehaviourClassInTheOpenSea) {
  // Before the mend: ammonia's particles stayed afloat in 2-D with nothing
  // afloat booked (and drifted ashore as beached ones while the air held
  // 99 %); n-hexane's took the water's state in 3-D while its mass was in
  // the air; the dense dissolvers kept the floor's state in 2-D once all
  // had dissolved.
  for (const auto& what : {chlorine, ammonia, n_hexane, mtbe, propylene_oxide, aniline, phenol, sulphuric_acid,
                           dichloroethane, soybean_oil, n_butanol}) {
    for (const int dims : {1, 2}) {
      const sea_case c = base(what, dims);
      check_relation(c, name_of(c));
    }
  }
}

TEST(InvariantParticlesBalance, SlowEvaporatorsInALightWind) {
  // Under 4 m/s the evaporators' slicks thin for hours at their minimum
  // thickness: a rest that prints as 0.00 % must not keep the particles
  // afloat.
  for (const auto& what : {n_hexane, mtbe, propylene_oxide}) {
    for (const int dims : {1, 2}) {
      sea_case c = base(what, dims);
      c.wind = 4.0;
      c.waves = 0.0;
      check_relation(c, name_of(c) + ", 4 m/s");
    }
  }
}

TEST(InvariantParticlesBalance, AshoreOverLandOfDepthZeroAndBelow) {
  // Wind from the sea onto land 8 km away: the floating particles beach,
  // the parcels and entrained droplets stay in the water, a gas stays in
  // the air, whatever the land's depth mark.
  for (const double land : {0.0, -5.0}) {
    for (const auto& what : {ammonia, n_hexane, soybean_oil, aniline}) {
      for (const int dims : {1, 2}) {
        sea_case c = base(what, dims);
        c.coast = true;
        c.land = land;
        c.hours = 12;
        const auto seen = check_relation(c, name_of(c));
        if (std::string(what.name) == soybean_oil.name) {
          EXPECT_GT(seen.count(0), 0u) << name_of(c) << ": nothing beached";
        }
      }
    }
  }
}

TEST(InvariantParticlesBalance, ReleasesBelowTheSurfaceWithAndWithoutVerticalMixing) {
  for (const double kz : {0.0, 0.001}) {
    for (const auto& what : {soybean_oil, n_hexane, aniline, ammonia, chlorine}) {
      sea_case c = base(what, 2);
      c.depth = 10.0;
      c.kz = kz;
      const auto seen = check_relation(c, name_of(c));
      // Chlorine's bubbles come up and go to the air, not held under water.
      if (std::string(what.name) == chlorine.name) {
        EXPECT_GT(seen.count(4), 0u) << name_of(c);
      }
      c.depth = 0.0;
      check_relation(c, name_of(c));
    }
  }
}

TEST(InvariantParticlesBalance, ASpentSlickOfAChemicalThatDoesNotDissolve) {
  // n-hexane with dissolution off: its slick goes to the air within the
  // hour, and so do its particles (in 2-D they stayed afloat, or became
  // parcels of a water that held none of it).  In 3-D the breaking waves
  // take 0.12 % of it down as droplets that do not dissolve; its particles
  // carry unequal masses (by release droplet class), and where a heavier
  // one does not fit what the waves owe a lighter one goes, so that the
  // droplets in the water are 13 light particles of 50 (each holding what
  // it carries: the relation holds by mass, not by count).
  for (const int dims : {1, 2}) {
    sea_case c = base(n_hexane, dims);
    c.processes = "1 2 0\n1\n0\n1\n0 0 0 0\n";
    const auto seen = check_relation(c, name_of(c) + ", dissolution off");
    if (dims == 1) {
      EXPECT_EQ(seen.count(5), 0u) << "2-D";
    } else {
      EXPECT_GT(seen.count(4), 0u) << "3-D";
    }
  }
}

TEST(InvariantParticlesBalance, ParcelsOfASpentSlickFollowTheirChemicalIntoTheAir) {
  // 120 kg of propylene oxide in a calm, 2-D, 60 s steps: its slick is
  // gone within minutes, part of it dissolved; the dissolved chemical, in
  // the 8.8 mm layer of a calm, volatilises within the hour (0.08 % of the
  // release in the water at 1 h, under 0.005 % at 2 h).  Before the mend the
  // parcels that the spent slick left in the water stayed there: 4 of 50
  // (8 %) at 2 and 3 h while the water held nothing the rows show.  Now
  // they go to the air with it.  In a wind of 10 m/s and waves of 1.5 m (a
  // layer of 0.75 m, which keeps the chemical for hours) some stay.
  for (const double wind : {0.0, 10.0}) {
    sea_case c = base(propylene_oxide, 1);
    c.wind = wind;
    c.waves = wind > 0.0 ? 1.5 : 0.0;
    c.hours = 3;
    c.kg = 120.0;
    c.step = 60;
    c.processes = "1 2 0\n1\n0\n1\n1 1 0 0\n";  // no sorption, which would keep a share in the water
    const auto seen = check_relation(c, name_of(c) + ", wind " + std::to_string(wind));
    EXPECT_GT(seen.count(4), 0u) << wind;
    if (wind > 0.0) {
      EXPECT_GT(seen.count(5), 0u) << wind;
    }
  }
}

TEST(InvariantParticlesBalance, AGasDissolverAtTheSurfaceGoesWhollyToTheAir) {
  // Ammonia at the surface boils off before it can dissolve; the waves
  // entrained 0.61 % of it in 2-D (0.63 % in 3-D), which then never
  // dissolved, solubility 482 g/L notwithstanding.  Nothing is entrained.
  for (const int dims : {1, 2}) {
    temp_dir dir;
    set_up_sea(base(ammonia, dims));
    run_ok("HNS3");
    for (const auto& r : read_property_rows("HNS3_properties_001.txt")) {
      if (r.at("time") == 0.0) continue;
      EXPECT_EQ(r.at("dispersed (%)") + r.at("column (%)"), 0.0) << dims << "-D at " << r.at("time") << " h";
      EXPECT_NEAR(r.at("evaporated (%)"), 100.0, 0.011) << dims << "-D at " << r.at("time") << " h";
    }
  }
}

}  // namespace
}  // namespace orvel
