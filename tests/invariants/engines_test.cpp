// The engines relation: the same floating chemical in the same sea gives
// the same evaporation, entrainment, dissolution and drift in the 2-D and
// the 3-D chemical engines, within the bound the README states (3 points
// of the release for every compartment, 150 m for the slick's drift), and
// each engine's entrainment stands against the Delvigne-Sweeney law worked
// by hand.  Where a chemical and an oil law are one law, the two agree: the
// oil's natural dispersion and a chemical's entrainment are both the
// Delvigne-Sweeney law over ten droplet classes from a tenth of the median
// size, with the same breaking sea, dispersion coefficient and median size;
// they differ only in the largest droplet (twice the median for an oil, 70
// micrometres for a chemical).  A release in pulses weathers each pulse as
// a slick of its own in both engines.
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "tests/fate/oil_spill_state.hpp"
#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

// The property rows of the case run in 2-D (first) and in 3-D.
std::vector<property_row> run_rows(sea_case c, int dims) {
  temp_dir dir;
  c.dims = dims;
  set_up_sea(c);
  run_ok("HNS3");
  return read_property_rows("HNS3_properties_001.txt");
}

// Mass that left the slick for the water, per cent of the release: in 2-D
// the dispersed share and what dissolved, in 3-D the column and what
// dissolved (from the slick and from the droplets alike).
double into_water(const property_row& r) {
  return r.at("dispersed (%)") + r.at("column (%)") + r.at("dissolved (%)") + r.at("volatilized (%)") +
         r.at("sedimented (%)");
}

// The 2-D and 3-D rows of `what` agree within `bound` points at every
// hourly row after the first, afloat, evaporated and into the water; the
// most they stand apart.
double engines_agree(const std::vector<property_row>& two, const std::vector<property_row>& three,
                     const std::string& what, double bound) {
  double apart = 0.0;
  for (std::size_t h = 1; h < two.size() && h < three.size(); ++h) {
    const auto& a = two[h];
    const auto& b = three[h];
    const std::string at = what + " at " + std::to_string(h) + " h";
    for (const char* c : {"surface (%)", "evaporated (%)"}) {
      EXPECT_NEAR(b.at(c), a.at(c), bound) << at << " " << c;
      apart = std::max(apart, std::fabs(b.at(c) - a.at(c)));
    }
    EXPECT_NEAR(into_water(b), into_water(a), bound) << at << " into the water";
    apart = std::max(apart, std::fabs(into_water(b) - into_water(a)));
  }
  return apart;
}

constexpr double bound = 3.0;  // points of the release

TEST(InvariantEngines, TheSameSlickWeathersAlikeInBothChemicalEngines) {
  struct row {
    const char* what;
    sea_case c;
    std::vector<int> hours;
  };
  sea_case soybean;
  soybean.what = soybean_oil;
  soybean.wind = 10.0;
  soybean.waves = 1.5;
  soybean.hours = 24;
  sea_case xylene_calm, xylene_waves, butanol_calm, butanol_waves;
  xylene_waves.waves = 1.5;
  butanol_calm.what = n_butanol;
  butanol_waves.what = n_butanol;
  butanol_waves.waves = 1.5;
  sea_case soybean_still = soybean;
  soybean_still.kz = 0.0;
  const row rows[] = {
      {"soybean oil, 10 m/s, 1.5 m waves", soybean, {6, 12, 24}},
      {"soybean oil, no vertical mixing", soybean_still, {6, 24}},
      {"p-xylene, 8 m/s, calm sea", xylene_calm, {1, 6}},
      {"p-xylene, 8 m/s, 1.5 m waves", xylene_waves, {1, 6}},
      {"n-butanol, 8 m/s, calm sea", butanol_calm, {1, 6}},
      {"n-butanol, 8 m/s, 1.5 m waves", butanol_waves, {1, 6}},
  };
  for (const auto& r : rows) {
    const auto two = run_rows(r.c, 1);
    const auto three = run_rows(r.c, 2);
    ASSERT_EQ(two.size(), static_cast<std::size_t>(r.c.hours + 1)) << r.what;
    ASSERT_EQ(three.size(), two.size()) << r.what;
    for (const int h : r.hours) {
      const auto& a = two[static_cast<std::size_t>(h)];
      const auto& b = three[static_cast<std::size_t>(h)];
      const std::string at = std::string(r.what) + " at " + std::to_string(h) + " h";
      for (const char* c : {"surface (%)", "evaporated (%)"}) EXPECT_NEAR(b.at(c), a.at(c), bound) << at << " " << c;
      EXPECT_NEAR(into_water(b), into_water(a), bound) << at << " into the water";
      EXPECT_NEAR(b.at("balance"), 100.0, 0.011) << at;
    }
  }
}

// The Delvigne-Sweeney entrainment rate (kg/m2/s) of a slick of kinematic
// viscosity nu (cSt) under waves of significant height hs (m) and a wind
// of u m/s (above 6 m/s), over droplets from a tenth of the median size to
// 70 micrometres, as the model's law writes it (S = 0.75 of the surface
// covered):
//   Q = C* Dba^0.57 S F sum_k d_k^0.7 dd,
//   C* = exp(-0.1023 ln nu + 7.572), Dba = 0.0334 rho_w (hs / sqrt 2)^2,
//   F = 0.032 (u - 6) / (8.13 u / g), d50 = 25.71 nu^0.34 micrometres.
// With `oil`, the oil's law: droplets up to twice the median size, those
// of 70 micrometres or more left out.
double delvigne_sweeney(double nu, double hs, double u, bool oil = false) {
  const double cstar = std::exp(-0.1023 * std::log(nu) + 7.572);
  const double hb = hs / std::sqrt(2.0);
  const double dba = 0.033354 * 1025.0 * hb * hb;
  const double f = 0.032 * (u - 6.0) / (8.13 * u / 9.81);
  const double d50 = 25.710402 * std::pow(nu, 0.34) * 1e-6;
  const double dmin = 0.1 * d50, dmax = oil ? 2.0 * d50 : 70e-6;
  const double dd = (dmax - dmin) / 10.0;
  double sum = 0.0;
  for (int k = 0; k < 10; ++k) {
    const double d = dmin + (k + 0.5) * dd;
    if (d < 70e-6) sum += std::pow(d, 0.7);
  }
  return cstar * std::pow(dba, 0.57) * 0.75 * f * dd * sum;
}

TEST(InvariantEngines, EntrainmentOfAFloatingLiquidFollowsDelvigneSweeneyInBothEngines) {
  // Soybean oil (917 kg/m3, 59 cSt, neither evaporating nor dissolving to
  // speak of), 20 t, 10 m/s, waves of 1.5 m.  Its slick is at its minimum
  // thickness of 0.5 mm within minutes, after which its area follows its
  // volume and the waves take the share k = Q / (rho h) of it a second:
  // Q = 5.81e-6 kg/m2/s, k = 4.56 % an hour, afloat e^(-k t) = 76.1 %,
  // 57.8 % and 33.5 % at 6, 12 and 24 h.  Before the mend the 3-D engine
  // kept 89.7 % and 85.5 % afloat at 6 and 24 h (7.8 % and 4.9 % in the
  // column): the droplets the waves took came up again by the random walk
  // within a step or two, and the wind over the slick, reckoned over every
  // particle, fell with each particle taken, the breaking with it.
  const double q = delvigne_sweeney(59.0, 1.5, 10.0);
  EXPECT_NEAR(q, 5.81e-6, 0.01e-6);
  const double k = q / (917.0 * 0.0005);
  sea_case c;
  c.what = soybean_oil;
  c.wind = 10.0;
  c.waves = 1.5;
  c.hours = 24;
  for (const int dims : {1, 2}) {
    const auto rows = run_rows(c, dims);
    ASSERT_EQ(rows.size(), 25u);
    for (const int h : {6, 12, 24}) {
      const double afloat = 100.0 * std::exp(-k * 3600.0 * h);
      EXPECT_NEAR(rows[static_cast<std::size_t>(h)].at("surface (%)"), afloat, bound)
          << dims << "-D at " << h << " h";
    }
  }
}

// The ten classes of a law as the fate routines leave them.
struct classes {
  std::array<float, 10> d{}, q{};
  float qtot = 0.0f;
};
classes stored_classes() {
  classes c;
  for (std::size_t k = 0; k < c.d.size(); ++k) {
    c.d[k] = varverticaldispersion.dropdiam[k];
    c.q[k] = varverticaldispersion.qd[k];
  }
  c.qtot = varverticaldispersion.qtot;
  return c;
}

TEST(InvariantEngines, OilDispersionAndChemicalEntrainmentAreOneLaw) {
  // One floating liquid of nu cSt in one sea, through the oil's natural
  // dispersion (verticaldispersion, nothing evaporating or taking up water)
  // and a chemical's entrainment (entrainment_rates): the breaking sea (the
  // wind over the slick, the breaking height, the share of the sea hit),
  // the dispersion coefficient and the median size are the same, and so is
  // the law, each class's rate over its d^0.7 dd, C* D^0.57 0.75 F.  Where
  // twice the median is 70 micrometres (nu = (35 / 25.7104)^(1 / 0.34) =
  // 2.4774 cSt) the two laws take the same classes and their rates agree
  // class by class.  Elsewhere the totals differ by the largest droplet
  // alone, each held against the law worked by hand: soybean oil (59 cSt,
  // median 102.85 micrometres) in 10 m/s and waves of 1.5 m entrains
  // 5.81e-6 kg/m2/s as a chemical (ten classes from 10.3 to 70
  // micrometres) and 5.66e-6 as an oil (classes up to 205.7 micrometres,
  // of which the three centred at 20.1, 39.6 and 59.1 entrain).  All the particles float: the oil's breaking wind is still
  // the mean over every particle, the chemical's over the floating ones.
  const double nu_70 = std::pow(35.0 / 25.710402, 1.0 / 0.34);
  EXPECT_NEAR(nu_70, 2.4774, 1e-4);
  EXPECT_NEAR(delvigne_sweeney(59.0, 1.5, 10.0, true), 5.66e-6, 0.01e-6);
  for (const double nu : {nu_70, 10.0, 59.0, 300.0}) {
    for (const double waves : {0.0, 1.5}) {
      for (const double wind : {5.0, 10.0}) {
        const std::string at = std::to_string(nu) + " cSt, waves " + std::to_string(waves) + " m, wind " +
                               std::to_string(wind) + " m/s";
        dispersing_spill(nu, wind, waves);
        farray<double, 1> area;
        area.allocate(1);
        area(1) = 1.0e4;
        verticaldispersion(1, area);
        const classes oil = stored_classes();
        const double oil_wind = var_currwindwave.wind10(1), oil_hb = var_currwindwave.hbreak;
        const double oil_f = var_currwindwave.fracsurfacehit, oil_d = var_currwindwave.dbwe;
        const float oil_cstar = varverticaldispersion.cstar;
        const float oil_d50 = varverticaldispersion.d50_disp;
        EXPECT_EQ(var4.massdisp(1), static_cast<double>(600.0f * oil.qtot * 1.0e4f)) << at;
        const float qtot = entrainment_rates(1, largest_droplet::seventy_micrometres);
        const classes chemical = stored_classes();
        EXPECT_EQ(qtot, chemical.qtot) << at;
        EXPECT_EQ(var_currwindwave.wind10(1), oil_wind) << at;
        EXPECT_EQ(var_currwindwave.hbreak, oil_hb) << at;
        EXPECT_EQ(var_currwindwave.fracsurfacehit, oil_f) << at;
        EXPECT_EQ(var_currwindwave.dbwe, oil_d) << at;
        EXPECT_EQ(varverticaldispersion.cstar, oil_cstar) << at;
        EXPECT_EQ(varverticaldispersion.d50_disp, oil_d50) << at;
        // The law: each entraining class's rate over d^0.7 dd, in either.
        const double law = static_cast<double>(oil_cstar) * std::pow(oil_d, 0.57) * 0.75 * oil_f;
        for (const classes* c : {&oil, &chemical}) {
          const double dd = static_cast<double>(c->d[1] - c->d[0]);
          for (std::size_t k = 0; k < c->d.size(); ++k) {
            const double d = static_cast<double>(c->d[k]);
            const double expected = d < 70e-6 ? law * std::pow(d, 0.7) * dd : 0.0;
            EXPECT_NEAR(c->q[k], expected, 2e-5 * expected + 1e-30) << at << (c == &oil ? ", oil" : ", chemical")
                                                                  << " class " << k;
          }
        }
        if (nu == nu_70) {
          for (std::size_t k = 0; k < oil.d.size(); ++k) {
            EXPECT_NEAR(chemical.d[k], oil.d[k], 1e-6 * oil.d[k]) << at << " class " << k;
            EXPECT_NEAR(chemical.q[k], oil.q[k], 1e-5 * oil.q[k]) << at << " class " << k;
          }
        }
        if (nu == 59.0 && waves == 1.5 && wind == 10.0) {
          EXPECT_NEAR(chemical.qtot, delvigne_sweeney(59.0, 1.5, 10.0), 2e-3 * chemical.qtot) << at;
          EXPECT_NEAR(oil.qtot, delvigne_sweeney(59.0, 1.5, 10.0, true), 2e-3 * oil.qtot) << at;
        }
      }
    }
  }
}

TEST(InvariantEngines, TheSlickDriftsAlikeInBothEngines) {
  // Soybean oil under 10 m/s from the west with a 3 % wind drag: its
  // floating particles' mean lies 0.03 x 10 m/s x 6 h = 6480 m east of the
  // release at 6 h in either engine (the random walk of 1 m2/s moves the
  // mean of some 80 particles by some 25 m).
  sea_case c;
  c.what = soybean_oil;
  c.wind = 10.0;
  c.waves = 1.5;
  c.drag = 0.03;
  for (const int dims : {1, 2}) {
    temp_dir dir;
    c.dims = dims;
    set_up_sea(c);
    run_ok("HNS3");
    double east = 0.0, north = 0.0;
    int n = 0;
    for (const auto& p : read_particles(particle_file(6))) {
      if (p.state != 1) continue;
      east += (p.lon + 9.0) * metres_per_degree_lon(43.0);
      north += (p.lat - 43.0) * metres_per_degree;
      ++n;
    }
    ASSERT_GT(n, 50) << dims << "-D";
    EXPECT_NEAR(east / n, 6480.0, 150.0) << dims << "-D";
    EXPECT_NEAR(north / n, 0.0, 150.0) << dims << "-D";
  }
}


// A chemical released in pulses.


// The rows of the whole release (file "") or of one pulse of a release
// split into pulses: `layout` is the release's duration (h) and the
// interval between its pulses (s).
std::vector<property_row> pulse_rows(const sea_case& c, int dims, const std::string& layout,
                                     const std::string& file = "HNS3_properties_001.txt") {
  temp_dir dir;
  sea_case d = c;
  d.dims = dims;
  set_up_sea(d);
  char line[64];
  std::snprintf(line, sizeof line, "1 0.0 %.1f", c.kg);
  replace_text("HNS3.cfg", std::string("\n1\n1\n0 0\n") + line, "\n2\n1\n" + layout + "\n" + line);
  run_ok("HNS3");
  return read_property_rows(file);
}


TEST(InvariantEngines, AChemicalInPulsesWeathersAlikeInBothEngines) {
  // A continuous release is cut into pulses that start one interval apart
  // at the release point; the drift carries each away before the next
  // starts, and each spreads and weathers from its own start as a slick of
  // its own volume (as the parcels of a continuous leak do).  Both engines
  // weather each pulse so: the release's shares agree within the relation's
  // bound at every row, and in 3-D a later pulse's own shares are those of
  // the first an interval earlier.  (The 3-D engine made the pulses afloat
  // one slick spread from the first pulse's start, so that a fresh pulse
  // weathered at the thickness of the oldest, with the transfer
  // coefficients of the pulses' slicks together: n-butanol in four hourly
  // pulses, spreading off, 15.2 m/s, evaporated at 4 h 70.20 % in 2-D
  // against 81.19 % in 3-D.)
  struct row {
    const char* what;
    sea_case c;
    const char* layout;  // duration (h) and interval (s)
    int interval_h;      // the interval in whole hours, for the pulses' own rows
  };
  sea_case xylene, butanol, mtbe_case;
  xylene.hours = 5;
  xylene.drag = 0.03;
  butanol.what = n_butanol;
  butanol.wind = 15.2;
  butanol.hours = 4;
  butanol.drag = 0.03;
  butanol.processes = "0 2 0\n1\n0\n1\n1 1 1 0\n";  // spreading off
  mtbe_case.what = mtbe;
  mtbe_case.kg = 2000.0;
  mtbe_case.hours = 4;
  mtbe_case.drag = 0.03;
  mtbe_case.wind = 5.0;
  // 4 t leaking over 4 h in pulses of 5 minutes (a pulse's slick a
  // twelfth of an hourly one's volume), steps of 300 s, waves of 1.5 m.
  sea_case leak;
  leak.what = n_butanol;
  leak.kg = 4000.0;
  leak.step = 300;
  leak.waves = 1.5;
  leak.drag = 0.03;
  const row rows[] = {
      {"n-butanol, 4 t over 4 h in 5-minute pulses, 1.5 m waves", leak, "4.0 300", 0},
      {"p-xylene, Lehr spreading, two hourly pulses", xylene, "2.0 3600", 1},
      {"n-butanol, spreading off, 15.2 m/s, four hourly pulses", butanol, "4.0 3600", 1},
      {"MTBE, 2 t, 5 m/s, four pulses half an hour apart", mtbe_case, "2.0 1800", 0},
  };
  for (const auto& r : rows) {
    const auto two = pulse_rows(r.c, 1, r.layout);
    const auto three = pulse_rows(r.c, 2, r.layout);
    ASSERT_EQ(two.size(), static_cast<std::size_t>(r.c.hours + 1)) << r.what;
    ASSERT_EQ(three.size(), two.size()) << r.what;
    const double apart = engines_agree(two, three, r.what, bound);
    std::printf("%s: 2-D and 3-D at most %.2f points apart\n", r.what, apart);
    // The release does weather.
    EXPECT_GT(two.back().at("evaporated (%)") + into_water(two.back()), 10.0) << r.what;
    if (r.interval_h == 0) continue;
    // Each pulse its own slick: in 3-D the second pulse, one interval later,
    // is the first (per cent of the pulse's own mass).
    const auto first = pulse_rows(r.c, 2, r.layout, "HNS3_properties_subspill_001.txt");
    const auto second = pulse_rows(r.c, 2, r.layout, "HNS3_properties_subspill_002.txt");
    double most = 0.0;
    for (const auto& p : second) {
      const double t = p.at("time");
      for (const auto& q : first) {
        if (std::fabs(q.at("time") + r.interval_h - t) > 1e-3) continue;
        for (const char* c : {"surface (%)", "evaporated (%)", "dissolved (%)"}) {
          EXPECT_NEAR(p.at(c), q.at(c), 0.1) << r.what << ": pulse 2 at " << t << " h, " << c;
          most = std::max(most, std::fabs(p.at(c) - q.at(c)));
        }
      }
    }
    std::printf("%s: pulse 2 against pulse 1 an interval earlier, at most %.2f points\n", r.what, most);
  }
}


TEST(InvariantEngines, WavesTakeWholeParticlesAsTheLawHasItThoughOneCarriesMuchOfTheRelease) {
  // A light floater of 0.24 cSt (772 kg/m3, 63 mg/L, 0.0076 kPa) under a
  // 21.2 m/s wind sea: its 3-D particles are dealt by droplet class, the
  // heaviest carrying some 40 % of the release (of each pulse), and the
  // waves take whole particles.  Those that go down follow the
  // Delvigne-Sweeney law over the slick's area as the 2-D engine's mass
  // does, within the relation's bound at every row: the law by hand at
  // 9.37e-6 kg/m2/s here, k = Q / (rho h) of the slick an hour at 0.5 mm.
  // (While a particle too heavy for what was due held the lighter ones
  // behind it in the order, nothing went down for hours and then 40 % of
  // the release at once: the sweep's case 3069 of seed 1797118868 at once,
  // afloat at 3 h 62.52 % in 2-D against 75.62 % in 3-D and at 4 h 52.64
  // against 38.09 %; in two hourly pulses 67.70 against 77.96 % at 3 h.)
  sea_case floater;
  floater.what = chemical{"a light floater", "771.6 15.0 0.2438 15.0 62.84 25.0 0.0076 25.0 139.78 1.0"};
  floater.wind = 21.18;
  floater.waves = 0.0;
  floater.hours = 4;
  floater.step = 300;
  floater.kz = 0.0;
  struct row {
    const char* what;
    const char* layout;  // "" at once, else the duration (h) and interval (s)
    double closer;       // points: the engines' rows agree within it
  };
  const row rows[] = {
      {"at once", "", 1.0},
      {"two hourly pulses", "2.0 3600", 1.0},
  };
  for (const auto& r : rows) {
    const bool pulses = r.layout[0] != '\0';
    const auto two = pulses ? pulse_rows(floater, 1, r.layout) : run_rows(floater, 1);
    const auto three = pulses ? pulse_rows(floater, 2, r.layout) : run_rows(floater, 2);
    ASSERT_EQ(two.size(), 5u) << r.what;
    ASSERT_EQ(three.size(), two.size()) << r.what;
    const double apart = engines_agree(two, three, r.what, r.closer);
    std::printf("the light floater %s: 2-D and 3-D at most %.2f points apart\n", r.what, apart);
    // The waves do take a good part of it.
    EXPECT_GT(into_water(two.back()), 15.0) << r.what;
  }
  // The law by hand (the chemical at 15 C, as the sea): the rate, and the
  // 2-D engine's entrainment of the release at once hour by hour over the
  // slick's areas of its rows (at 0.5 mm the slick decays exponentially
  // between them), with dissolution, volatilisation and sorption off so
  // that the dispersed share is all that the waves took.
  const double hs = std::pow(21.18, 1.23) * 0.17253 / 9.81;
  const double q = delvigne_sweeney(0.2438, hs, 21.18);
  EXPECT_NEAR(q, 8.62e-6, 0.01e-6);
  sea_case only_waves = floater;
  only_waves.processes = "1 2 0\n1\n0\n1\n0 0 0 0\n";
  const auto two = run_rows(only_waves, 1);
  const auto three = run_rows(only_waves, 2);
  ASSERT_EQ(two.size(), 5u);
  ASSERT_EQ(three.size(), 5u);
  double by_hand = 0.0;
  for (std::size_t h = 1; h + 1 < two.size(); ++h) {
    const double a0 = two[h].at("area"), a1 = two[h + 1].at("area");
    by_hand += 100.0 * q * 3600.0 * (a0 - a1) / std::log(a0 / a1) / floater.kg;
    const double engine = two[h + 1].at("dispersed (%)") - two[1].at("dispersed (%)");
    EXPECT_NEAR(engine, by_hand, 0.01 * by_hand + 0.01) << "2-D, 1 h to " << h + 1 << " h";
    EXPECT_NEAR(three[h + 1].at("column (%)"), two[h + 1].at("dispersed (%)"), 1.0) << "3-D at " << h + 1 << " h";
  }
  std::printf("the light floater by hand: %.2f %% of the release entrained from 1 to 4 h\n", by_hand);
}

}  // namespace
}  // namespace orvel
