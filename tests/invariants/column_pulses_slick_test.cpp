// A 3-D chemical released in the water column in pulses: its droplets come
// up class by class and form a slick at its minimum thickness, whose area
// grows with each droplet that joins it.  Each pulse's slick grows so, as a
// slick of a release at once does, whether its droplets come up in one step
// or a step apart.  (A pulse's slick kept the area of the first droplets
// that came up and thickened with the later ones: a blowout in pulses
// evaporated three times as much with a vertical diffusivity of 0, where
// its droplets of one size came up in the same 10 s step, as with 1e-6
// m2/s, where they came up a step apart.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

// The rows of pulse 1's property file: 1 t of a floating chemical that
// hardly weathers (soybean oil: 917 kg/m3, 1e-6 kPa, 0.1 mg/L) released
// 0.5 m down, at once or in two pulses half an hour apart, with no wind,
// waves or mixing, evaporation on alone; steps of `step` s, rows every
// 10 minutes for 3 hours.  Its droplets of five sizes come up over hours
// (Stokes' rise of 10 to 70 micrometre droplets, 0.03 to 1.4 m/h).
std::vector<property_row> pulse_rows(bool pulses, int step, double kz, const chemical& what = soybean_oil,
                                     const char* layout = "1.0 1800") {
  temp_dir dir;
  sea_case c;
  c.dims = 2;
  c.what = what;
  c.kg = 1000.0;
  c.depth = 0.5;
  c.hours = 3;
  c.step = step;
  c.wind = 0.0;
  c.waves = 0.0;
  c.kz = kz;
  c.particles = 50;
  c.processes = "0 2 0\n1\n0\n0\n0 0 0 0\n";
  set_up_sea(c);
  if (pulses) replace_text("HNS3.cfg", "\n1\n1\n0 0\n1 0.0 1000.0", std::string("\n2\n1\n") + layout + "\n1 0.0 1000.0");
  replace_line("HNS3.run", "0. 3600. 3600. 3600", "0. 600. 3600. 600");
  run_ok("HNS3");
  return read_property_rows(pulses ? "HNS3_properties_subspill_001.txt" : "HNS3_properties_001.txt");
}

TEST(InvariantColumnPulses, DropletsThatComeUpKeepAPulsesSlickAtItsMinimumThickness) {
  // Hand law: a slick fed only by droplets that come up, and that does not
  // spread, covers its floating volume at the minimum thickness of 0.5 mm:
  // area = surface mass / density / 0.0005 at every row once some floats.
  // Before the mend a pulse's slick was 0.5 mm thick only at the row of its
  // first droplets; the later ones thickened it to 0.9 mm and more.
  struct row {
    const char* what;
    bool pulses;
    int step;
    double kz;
  } rows[] = {
      {"at once, 10 s steps", false, 10, 0.0},
      {"two pulses, 10 s steps", true, 10, 0.0},
      {"two pulses, 10 s steps, Kz a hair above 0", true, 10, 1e-9},
      {"two pulses, 120 s steps", true, 120, 0.0},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const auto rows_of = pulse_rows(r.pulses, r.step, r.kz);
    int afloat_rows = 0;
    double last_surface = 0.0;
    for (const auto& p : rows_of) {
      const double kg = p.at("surface (kg)");
      if (!(kg > 0.0)) continue;
      ++afloat_rows;
      EXPECT_NEAR(p.at("thickness"), 0.0005, 0.000001) << "at " << p.at("time") << " h";
      EXPECT_NEAR(p.at("area"), kg / p.at("density") / 0.0005, 0.002 * p.at("area"))
          << "at " << p.at("time") << " h";
      // The slick grows with the droplets that join it.
      EXPECT_GE(kg, last_surface - 0.01) << "at " << p.at("time") << " h";
      last_surface = kg;
    }
    // Droplets came up over several rows: the slick grew while it was there.
    EXPECT_GE(afloat_rows, 5);
  }
}

TEST(InvariantColumnPulses, OnePulseIsTheReleaseAtOnce) {
  // A continuous release of one pulse is the release at once: its slick
  // of the droplets that come up, whose area follows them within each step
  // (p-xylene from 0.5 m, evaporating, 600 s steps, so that the droplets of
  // a step weather over the area they make from that step on).
  const auto at_once = pulse_rows(false, 600, 0.0, p_xylene);
  const auto one_pulse = pulse_rows(true, 600, 0.0, p_xylene, "0.5 1800");
  ASSERT_EQ(at_once.size(), one_pulse.size());
  double most = 0.0;
  for (std::size_t i = 0; i < at_once.size(); ++i) {
    for (const char* column : {"surface (kg)", "evaporated (kg)", "column (kg)", "area"}) {
      EXPECT_NEAR(one_pulse[i].at(column), at_once[i].at(column), 1e-3 * (1.0 + at_once[i].at(column)))
          << column << " at " << at_once[i].at("time") << " h";
    }
    most = std::max(most, at_once[i].at("evaporated (kg)"));
  }
  EXPECT_GT(most, 10.0);  // it does evaporate
}

}  // namespace
}  // namespace orvel
