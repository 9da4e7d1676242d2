// The oil of a deep blowout weathers, once up, as the same oil released at
// the surface when it came up: the breaking sea over the slick is that of
// the wind at the surface whatever is still rising, and the slick covers the
// share of the release rectangle that the oil come up so far is of the
// release.  A jet ending 1200 m deep in 1600 m of water, 1000 t of a light
// crude (850 kg/m3, 10 cSt) weathering over a 1 km square, 7 m/s wind and
// waves of 1.2 m, 20 droplets whose rise speeds bring them up at set hours.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/scenarios/scenario_support.hpp"
#include "tests/support/property_table.hpp"

namespace orvel {
namespace {

using namespace testing;

// The deep blowout whose droplet i comes up after `hours_up(i)` hours,
// run for `hours`; its property table.
template <typename HoursUp>
property_table deep_blowout(int hours, HoursUp hours_up) {
  copy_scenario("blowout");
  std::string depths = read_file("grid.dat");
  for (std::size_t p = depths.find("500.0"); p != std::string::npos; p = depths.find("500.0", p)) {
    depths.replace(p, 5, "1600.0");
  }
  write_file("grid.dat", depths);
  write_file("FinalJetAxisPosition.txt", "jet-end longitude, latitude, depth (m), radius (m)\n-9.0 43.0 1200.0 20.0\n");
  std::string droplets = "diameter (m), rise speed (m/s)\n";
  for (int i = 0; i < 20; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "0.001 %.9f\n", 1200.0 / (hours_up(i) * 3600.0));
    droplets += line;
  }
  write_file("DropletDiametersAndFlotSpeed.txt", droplets);
  replace_text("BLOW.cfg",
               "1111.1111111 0 900.0 15.0 300.0 15.0 0 25 0 25 0 0 25.0 5.0 70.0 1025.0 15.0 20.0",
               "1176.4705882 0 850.0 15.0 10.0 15.0 0 25 0 25 0 0 40.0 5.0 70.0 1025.0 15.0 15.0");
  replace_text("BLOW.cfg", "* four hours\n4\n", "* the horizon\n" + std::to_string(hours) + "\n");
  const std::string records = std::to_string(hours + 1);
  replace_text("BLOW.cfg", "1 1\n1 5 0\n", "1 1\n1 " + records + " 0\n");
  // The wave and wind series alike.
  std::string cfg = read_file("BLOW.cfg");
  const std::string from = "1\n1 5\n0\n", to = "1\n1 " + records + "\n0\n";
  for (std::size_t p = cfg.find(from); p != std::string::npos; p = cfg.find(from, p + to.size())) {
    cfg.replace(p, from.size(), to);
  }
  write_file("BLOW.cfg", cfg);
  replace_text("BLOW.run", "10 0\n600.", "20 0\n600.");
  replace_text("BLOW.run", "0. 600. 3600. 600", "0. 3600. 3600. 3600");
  std::string waves, winds, currents = "surface and column current\n(m/s, the direction it comes from)\n";
  for (int k = 0; k <= hours; ++k) {
    waves += "1.2 270.0 5.0\n";
    winds += "7.0 270.0\n";
    currents += "0.0 270.0 0.0 270.0\n";
  }
  write_file("lstwaves.pre", waves);
  write_file("lstwinds.pre", winds);
  write_file("lstcurr3D.pre", currents);
  run_ok("BLOW");
  return property_table("BLOW_properties_001.txt");
}

TEST(BlowoutWeathering, OilOnceUpWeathersAsTheSameOilReleasedWhenItCameUp) {
  temp_dir one_dir;
  // Every droplet up at 3 h: one slick of the whole release.
  const auto one = deep_blowout(30, [](int) { return 3.0; });
  temp_dir half_dir;
  // Half up at 3 h, half still rising until 24 h.
  const auto half = deep_blowout(30, [](int i) { return i % 2 == 0 ? 3.0 : 24.0; });
  ASSERT_GE(one.size(), 21u);
  ASSERT_EQ(half.size(), one.size());
  for (const std::size_t row : {6u, 12u, 20u}) {
    // Until the second half comes up the first weathers as half of the one
    // slick (the particles below change neither its wind nor its thickness;
    // at 12 h it had dispersed 0.06 % against 0.92 % while they did).
    SCOPED_TRACE("hour " + std::to_string(row));
    EXPECT_NEAR(half.at(row, "column (%)"), 50.0, 0.01);
    const double dispersed = one.at(row, "dispersed (%)");
    ASSERT_GT(dispersed, 1.0);
    EXPECT_NEAR(half.at(row, "dispersed (%)"), 0.5 * dispersed, 0.05 * 0.5 * dispersed);
    EXPECT_NEAR(half.at(row, "evaporated (%)"), 0.5 * one.at(row, "evaporated (%)"), 0.05 * 0.5 * 40.0);
  }
}

TEST(BlowoutWeathering, OilComingUpOverTwoDaysDispersesWithinABoundOfTheSameOilAtTheSurface) {
  // Droplets up from 3 to 48 h (evenly in the logarithm of the time): each
  // twentieth of the release against a twentieth of the same oil released
  // at the surface when it came up and afloat as long, read from the run
  // with every droplet up at 3 h (its dispersed share after t hours afloat
  // is its row 3 + t, between rows linearly).  Once up, the later oil joins
  // a slick whose state (evaporated share, water, viscosity) is that of all
  // the oil come up, so that it disperses less than on its own (1.46 %
  // against 2.21 %, where before the breaking sea counted the particles below
  // and the slick covered the whole rectangle from its first tonne it was
  // 0.43 %): the bound is 40 %.  Evaporation reaches the oil's maximum
  // either way.
  temp_dir one_dir;
  const auto one = deep_blowout(96, [](int) { return 3.0; });
  temp_dir spread_dir;
  auto up = [](int i) { return 3.0 * std::pow(16.0, i / 19.0); };
  const auto spread = deep_blowout(96, up);
  ASSERT_EQ(one.size(), 97u);
  ASSERT_EQ(spread.size(), one.size());
  auto one_after = [&](double hours_afloat) {
    const double row = 3.0 + hours_afloat;
    const auto r = static_cast<std::size_t>(row);
    if (r >= 96) return one.at(96, "dispersed (%)");
    const double w = row - static_cast<double>(r);
    return (1.0 - w) * one.at(r, "dispersed (%)") + w * one.at(r + 1, "dispersed (%)");
  };
  double reference = 0.0;
  for (int i = 0; i < 20; ++i) reference += one_after(96.0 - up(i)) / 20.0;
  EXPECT_NEAR(spread.at(96, "column (%)"), 0.0, 0.01);
  const double ratio = spread.at(96, "dispersed (%)") / reference;
  EXPECT_GT(ratio, 0.6) << spread.at(96, "dispersed (%)") << " % against " << reference << " %";
  EXPECT_LT(ratio, 1.1) << spread.at(96, "dispersed (%)") << " % against " << reference << " %";
  EXPECT_NEAR(spread.at(96, "evaporated (%)"), one.at(96, "evaporated (%)"), 0.5);
}

}  // namespace
}  // namespace orvel
