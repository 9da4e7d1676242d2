// Natural dispersion by breaking waves, against values worked out by hand
// from the published formulas (Delvigne and Sweeney's entrainment rate over
// ten droplet classes).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "fate/oil_weathering.hpp"
#include "fate/wave_entrainment.hpp"
#include "tests/fate/oil_spill_state.hpp"

namespace orvel {
namespace {

using testing::dispersing_spill;
using testing::one_oil_spill;
using testing::uniform_wind;


void disperse() {
  farray<double, 1> area;
  area.allocate(1);
  area(1) = 5.0e3;
  verticaldispersion(1, area);
}

TEST(NaturalDispersion, MassOfOneStepByHand) {
  // 100 cSt, 10 m/s, waves of 2 m: C* = exp(-0.1023 ln 100 + 7.572) =
  // 1213.05; Hb = 2/sqrt(2); D = 0.033354 * 1025 * Hb^2 = 68.3757; T = 8.13 *
  // 10 / 9.81 = 8.28746 s; F = 0.032 (10 - 6) / T = 0.0154450; d50 = 25.7104
  // * 100^0.34 = 123.0577 um, classes of 23.380967 um from 12.305772 um: centres 24.0
  // and 47.4 um entrain, 70.7 um and above do not.  Sum of C* D^0.57 F 0.75
  // d^0.7 dd over the two classes: 5.56170e-6 kg/m2/s; times 1e4 m2 and
  // 600 s: 33.3702 kg.
  dispersing_spill(100.0, 10.0, 2.0);
  disperse();
  const auto& vd = varverticaldispersion;
  EXPECT_NEAR(var4.massdisp(1), 33.3702, 2e-5 * 33.37);
  EXPECT_NEAR(vd.qtot, 5.56170e-6, 2e-5 * 5.56e-6);
  EXPECT_NEAR(vd.cstar, 1213.0475, 1e-3);
  EXPECT_NEAR(vd.d50_disp, 123.0577, 1e-4);
  EXPECT_NEAR(var_currwindwave.hbreak, std::sqrt(2.0), 1e-7);
  EXPECT_NEAR(var_currwindwave.dbwe, 68.37571, 1e-4);
  EXPECT_NEAR(var_currwindwave.ts, 8.287462, 1e-5);
  EXPECT_NEAR(var_currwindwave.fracsurfacehit, 0.01544502, 1e-8);
  EXPECT_EQ(var_currwindwave.wind10(1), 10.0);
  for (int k = 0; k < 10; ++k) {
    EXPECT_NEAR(vd.dropdiam[static_cast<std::size_t>(k)], (12.305772 + (k + 0.5) * 23.380967) * 1e-6, 5e-11) << k;
    EXPECT_EQ(vd.qd[static_cast<std::size_t>(k)] > 0.0f, k < 2) << k;
  }
  // With spreading on, the engine's slick area (half the configured one)
  // takes the place of area0.
  var_cfg.spreading__y_n = 1;
  disperse();
  EXPECT_NEAR(var4.massdisp(1), 33.3702 / 2.0, 2e-5 * 16.7);
}

// The rates of the ten classes up to twice the median are formed from one
// power of the median (each class centre a fixed multiple of it): each
// within two units in the last place of the rate from the power of its own
// single-precision centre, C* D^0.57 F 0.75 dd d^0.7, and none at 70 um or
// more.
TEST(NaturalDispersion, ClassRatesFromOnePowerOfTheMedian) {
  for (const double visc : {1.0, 10.0, 100.0, 131.99, 132.0, 500.0, 1500.0, 2320.0}) {
    for (const double wind : {7.0, 10.0, 17.3}) {
      dispersing_spill(visc, wind, 2.0);
      disperse();
      const auto& vd = varverticaldispersion;
      const auto& w = var_currwindwave;
      const double k0 = static_cast<double>(vd.cstar) * 0.75 * w.fracsurfacehit * static_cast<double>(vd.deltad_disp);
      const double d057 = std::pow(w.dbwe, static_cast<double>(0.57f));
      for (std::size_t k = 0; k < 10; ++k) {
        const float d = vd.dropdiam[k];
        const float want = d < 7e-5f ? static_cast<float>(d057 * k0 * static_cast<double>(std::pow(d, 0.7f))) : 0.0f;
        const float got = vd.qd[k];
        const float ulp = std::nextafter(want, 1.0f) - want;
        EXPECT_LE(std::fabs(got - want), 2.0f * ulp) << visc << " cSt, " << wind << " m/s, class " << k;
        EXPECT_EQ(got == 0.0f, want == 0.0f) << visc << " cSt, " << wind << " m/s, class " << k;
      }
    }
  }
}

TEST(NaturalDispersion, ViscosityAndWindBranches) {
  struct row {
    std::string what;
    double visc, wind, h;
    double cstar, hbreak;
    bool entrains;
  } rows[] = {
      // C* on both sides of 132 cSt.
      {"just below 132 cSt", 131.99, 10.0, 2.0, 1179.0887, std::sqrt(2.0), true},
      {"at 132 cSt", 132.0, 10.0, 2.0, 1177.7025, std::sqrt(2.0), true},
      // No waves: Hb = 0.70710677 * 0.17253 U^1.23 / 9.81 = 0.0291707 at 2 m/s.
      {"no waves, 2 m/s", 10.0, 2.0, 0.0, 1535.2454, 0.0291707, true},
      // F = 0 at exactly 6 m/s: nothing is entrained.
      {"exactly 6 m/s", 10.0, 6.0, 2.0, 1535.2454, std::sqrt(2.0), false},
      // d50 of 360 um (2347 cSt): the first class centre 0.195 d50 is past
      // 70 um, every class is cut.
      {"d50 of 360 um", 2347.0, 10.0, 2.0, 5.073127, std::sqrt(2.0), false},
  };
  for (const auto& r : rows) {
    dispersing_spill(r.visc, r.wind, r.h);
    disperse();
    EXPECT_NEAR(varverticaldispersion.cstar, r.cstar, 1e-4 * r.cstar) << r.what;
    EXPECT_NEAR(var_currwindwave.hbreak, r.hbreak, 1e-7) << r.what;
    EXPECT_EQ(var4.massdisp(1) > 0.0, r.entrains) << r.what;
    EXPECT_TRUE(std::isfinite(var4.massdisp(1))) << r.what;
  }
  // d50 = 25.71 nu^0.34 um: 56.248 um at 10 cSt; 358 um (2320 cSt) keeps
  // its first class.
  dispersing_spill(10.0, 10.0, 2.0);
  disperse();
  EXPECT_NEAR(varverticaldispersion.d50_disp, 56.2482, 1e-4);
  dispersing_spill(2320.0, 10.0, 2.0);
  disperse();
  EXPECT_GT(varverticaldispersion.qd[0], 0.0f);
  EXPECT_EQ(varverticaldispersion.qd[1], 0.0f);
}

TEST(NaturalDispersion, SurfaceWindOverTheParticlesAfloatWithTheCalmFallback) {
  // Surface particles at 8 m/s, one beached at 40 m/s, one still rising at
  // 40 m/s: U = 8, the wind over the slick (neither the beached nor the
  // rising particle counts, in its wind or in the divisor).
  dispersing_spill(100.0, 8.0, 2.0);
  var_currwindwave.wintx(4) = 40.0;
  var_part.indp(4, 1) = 0;
  disperse();
  EXPECT_EQ(var_currwindwave.wind10(1), 8.0);
  var_part.indp(3, 1) = 5;
  var_currwindwave.wintx(3) = 40.0;
  disperse();
  EXPECT_EQ(var_currwindwave.wind10(1), 8.0);
  var_part.indp(3, 1) = 1;
  var_currwindwave.wintx(3) = 8.0;
  // No surface particle, or no wind at them: a wind of 0, and without waves
  // nothing breaks and nothing disperses, as the limit of a falling wind
  // (the whitecapped share of the sea goes as U^2.5); with waves the
  // breaking height is theirs but no whitecap hits the slick.
  for (bool calm : {false, true}) {
    for (double waves : {0.0, 2.0}) {
      dispersing_spill(100.0, calm ? 0.0 : 8.0, waves);
      if (!calm) var_part.indp.fill(0);
      disperse();
      EXPECT_EQ(var_currwindwave.wind10(1), 0.0) << calm;
      EXPECT_NEAR(var_currwindwave.hbreak, 0.70710677 * waves, 1e-6) << calm;
      EXPECT_EQ(var_currwindwave.fracsurfacehit, 0.0) << calm;
      EXPECT_EQ(var4.massdisp(1), 0.0) << calm << " " << waves;
    }
  }
  // A wind falling to a calm: the dispersed mass falls to 0 with it.
  double last = 1.0;
  for (double u : {0.5, 0.05, 0.005}) {
    dispersing_spill(100.0, u, 2.0);
    disperse();
    EXPECT_LT(var4.massdisp(1), 0.5 * last) << u;
    last = var4.massdisp(1);
  }
  EXPECT_LT(last, 1e-6);
  // Below 6 m/s, F = 3e-6 U^3.5 / T: at 5 m/s without waves 0.0189295 kg
  // over the step.
  dispersing_spill(100.0, 5.0, 0.0);
  disperse();
  EXPECT_NEAR(var4.massdisp(1), 0.0189295, 2e-5 * 0.0189);
}

TEST(NaturalDispersion, ACountOfParticlesAfloatHeldByTheEngineStandsForTheirCount) {
  // Three of four particles afloat at 8 m/s, one beached at 40 m/s, in a
  // wind the particles do not share and in one they do: a count of 3 held
  // for the spill gives what counting them gives (the mean wind over the
  // three, the mass of the step); a count held for another spill, or one
  // that has ended, is not taken.  A build with bounds checks counts
  // anyway and refuses a count that is not the particles'.
  for (const bool shared : {false, true}) {
    dispersing_spill(100.0, 8.0, 2.0);
    if (!shared) {
      var_currwindwave.wintx(4) = 40.0;
      var_part.indp(4, 1) = 0;
    }
    const int64_t afloat = shared ? 4 : 3;
    disperse();
    const double counted_wind = var_currwindwave.wind10(1);
    const double counted_mass = var4.massdisp(1);
    EXPECT_EQ(counted_wind, 8.0) << shared;
    {
      const afloat_count_known known(1, afloat);
      disperse();
    }
    EXPECT_EQ(var_currwindwave.wind10(1), counted_wind) << shared;
    EXPECT_EQ(var4.massdisp(1), counted_mass) << shared;
    {
      const afloat_count_known other(2, 1);
      disperse();
      EXPECT_EQ(var_currwindwave.wind10(1), counted_wind) << shared;
    }
#ifdef ORVEL_BOUNDS_CHECK
    {
      const afloat_count_known wrong(1, afloat - 1);
      EXPECT_THROW(disperse(), std::logic_error) << shared;
    }
#endif
    disperse();  // the wrong count has ended with its scope
    EXPECT_EQ(var4.massdisp(1), counted_mass) << shared;
  }
}

TEST(NaturalDispersion, WaveFieldsFromFilesUseTheWindBreakingHeight) {
  // Wave files leave the series at zeros; with no series at all the height
  // is 0 too (no read past its end).
  dispersing_spill(100.0, 2.0, 0.0);
  var_currwindwave.hwavec.deallocate();
  var_currwindwave.hwavec.allocate(0);
  disperse();
  EXPECT_NEAR(var_currwindwave.hbreak, 0.0291707, 1e-7);
}

// The dispersed mass of one step in which the slick's viscosity does not
// change (no water uptake, no evaporation), at viscosity nu: the hand-checked
// routine above, as the reference for a changing viscosity.
double mass_at(double nu, double wind, double h, float dt) {
  dispersing_spill(nu, wind, h);
  var_run.deltat = dt;
  disperse();
  return var4.massdisp(1);
}

TEST(NaturalDispersion, AStepTakesTheViscosityTheSlickReachesWithinIt) {
  // 100 cSt in a 10 m/s wind and 2 m waves over one step of an hour, while
  // the slick takes up water (towards 70 %, Y(t) = 0.7 (1 - exp(-k t /
  // 0.7)), k = 1.085e-6 (1 + 10)^2, viscosity times exp(2.5 Y / (1 - 0.65
  // Y))) and evaporates (F' = (1 - F) E(F) h / dt, T0 = 400 K, TG = 600 K
  // in water of 288 K, viscosity times exp(10 F)): the step's mass is the
  // mean over the step of the masses at the viscosity of each second (the
  // step of no change above, taken at each), within 0.5 %, where the
  // viscosity of the start of the step would give a quarter more or more
  // (as the droplets grow with the viscosity, fewer classes stay below
  // 70 micrometres).
  const float dt = 3600.0f;
  struct row {
    const char* what;
    bool emulsion, evaporation;
  } rows[] = {
      {"water uptake", true, false},
      {"evaporation", false, true},
      {"both", true, true},
  };
  for (const auto& r : rows) {
    auto set_up = [&] {
      dispersing_spill(100.0, 10.0, 2.0);
      var_run.deltat = dt;
      var_cfg.emulsiono(1) = r.emulsion ? 1 : 0;
      var_spill.maxemulsification(1) = 70.0f;
      var_cfg.evaporo(1) = r.evaporation ? 1 : 0;
      var_cfg.vol0(1) = 10.0;
      var_spill.t0(1) = 400.0f;
      var_spill.tg(1) = 600.0f;
      var_spill.watertemperature(1) = 288.0f;
      var_spill.maxevaporation(1) = 40.0f;
      var_spill.c6(1) = 10.0f;
      var4.mass_surf(1) = 9000.0;
    };
    set_up();
    farray<double, 1> area;
    area.allocate(1);
    area(1) = 1.0e4;
    double exposure = 0.0;
    if (r.evaporation) {
      evaporacion(1, area);
      exposure = var4.evp_exposure(1);
      ASSERT_GT(exposure, 0.0) << r.what;
    }
    disperse();
    const double step_mass = var4.massdisp(1);

    // The viscosity of each second, by the laws written out here.
    const double k = 1.085e-6 * 121.0;
    auto mooney = [](double y) { return 2.5 * y / (1.0 - 0.65 * y); };
    double f = 0.0;
    auto evaporation_rate = [&](double fr) {
      return (1.0 - fr) * std::exp(6.3 - 10.3 * (400.0 + 600.0 * fr) / 288.0) * exposure / dt;
    };
    double sum = 0.0;
    const int n = 3600;
    for (int i = 0; i < n; ++i) {
      // F to the middle of this second (RK4, half-second steps).
      const double dh = 0.5;
      for (int half = 0; half < (i == 0 ? 1 : 2); ++half) {
        const double k1 = evaporation_rate(f), k2 = evaporation_rate(f + 0.5 * dh * k1),
                     k3 = evaporation_rate(f + 0.5 * dh * k2), k4 = evaporation_rate(f + dh * k3);
        f += dh * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
      }
      const double t = i + 0.5;
      double nu = 100.0;
      if (r.emulsion) nu *= std::exp(mooney(0.7 * (1.0 - std::exp(-k * t / 0.7))));
      if (r.evaporation) nu *= std::exp(10.0 * std::min(f, 0.4));
      sum += mass_at(nu, 10.0, 2.0, dt);
    }
    const double expected = sum / n;
    EXPECT_NEAR(step_mass, expected, 0.005 * expected) << r.what;
    EXPECT_GT(mass_at(100.0, 10.0, 2.0, dt), 1.25 * expected) << r.what;
  }
}

TEST(NaturalDispersion, FromTheSpillsStartAndOverItsShareOfTheRectangle) {
  // The dispersed mass is rate x time x area: a spill out for 420 s of a
  // 600 s step disperses 0.7 of a whole step's mass, a pulse over a quarter
  // of the rectangle a quarter of it.
  struct row {
    const char* what;
    float dt;
    double share;
    double ratio;
  } rows[] = {{"started within the step", 420.0f, 1.0, 0.7},
              {"a quarter of the rectangle", 600.0f, 0.25, 0.25},
              {"both", 420.0f, 0.25, 0.175}};
  dispersing_spill(100.0, 10.0, 2.0);
  farray<double, 1> area;
  area.allocate(1);
  verticaldispersion(1, area);
  const double whole = var4.massdisp(1);
  ASSERT_GT(whole, 0.0);
  for (const auto& r : rows) {
    dispersing_spill(100.0, 10.0, 2.0);
    var4.weathering_dt.allocate(1);
    var4.weathering_dt(1) = r.dt;
    var_spill.area_share.allocate(1);
    var_spill.area_share(1) = r.share;
    verticaldispersion(1, area);
    EXPECT_NEAR(var4.massdisp(1) / whole, r.ratio, 1e-6) << r.what;
  }
}

// An oil of nu0 cSt taking up water within the step in a wind of `wind` m/s
// over waves of 2 m, evaporation off: its viscosity at t seconds into the
// step is nu0 exp(M(Y(t))), Y(t) = 0.7 (1 - exp(-k t / 0.7)), k = 1.085e-6
// (1 + U)^2, M(Y) = 2.5 Y / (1 - 0.65 Y).
void emulsifying_spill(double nu0, double wind, float dt) {
  dispersing_spill(nu0, wind, 2.0);
  var_run.deltat = dt;
  var_cfg.emulsiono(1) = 1;
  var_cfg.evaporo(1) = 0;
  var_spill.maxemulsification(1) = 70.0f;
}

double emulsified_viscosity(double nu0, double wind, double t) {
  const double k = 1.085e-6 * (1.0 + wind) * (1.0 + wind);
  const double y = 0.7 * (1.0 - std::exp(-k * t / 0.7));
  return nu0 * std::exp(2.5 * y / (1.0 - 0.65 * y));
}

// A spill whose viscosity does not change within the step (no water
// uptake, no evaporation), for classes_of.
void still_spill(double wind) {
  dispersing_spill(1.0, wind, 2.0);
  var_cfg.emulsiono(1) = 0;
  var_cfg.evaporo(1) = 0;
}

// The droplet classes (rates kg/m2/s and diameters m) that the routine
// stores for the still spill at the viscosity nu.
struct classes {
  std::array<double, 10> q{}, d{};
};
classes classes_of(double nu) {
  var4.visc(1) = nu;
  disperse();
  classes c;
  for (std::size_t k = 0; k < 10; ++k) {
    c.q[k] = static_cast<double>(varverticaldispersion.qd[k]);
    c.d[k] = static_cast<double>(varverticaldispersion.dropdiam[k]);
  }
  return c;
}

TEST(NaturalDispersion, TheStepsEntrainedMassIsTheMeanOfItsRatesWhateverTheStep) {
  // 0.8 cSt taking up water in a 10 m/s wind (its viscosity about triples
  // within an hour, every class staying below 70 micrometres, so that the
  // rates are smooth in time): the step's entrained mass is the integral of
  // the rate at the viscosity of each moment, here the rates of a slick
  // that keeps each viscosity, sampled every 0.1 s (trapezoid rule), within
  // 1e-4, for steps of an odd and an even number of 10 s pieces.
  const double nu0 = 0.8, wind = 10.0;
  for (const float dt : {10.0f, 30.0f, 50.0f, 150.0f, 600.0f, 3600.0f}) {
    const auto samples = static_cast<int>(std::lround(static_cast<double>(dt) / 0.1));
    double sum = 0.0;
    still_spill(wind);
    for (int i = 0; i <= samples; ++i) {
      const double t = static_cast<double>(dt) * i / samples;
      const classes c = classes_of(emulsified_viscosity(nu0, wind, t));
      double q = 0.0;
      for (const double qk : c.q) q += qk;
      sum += (i == 0 || i == samples ? 0.5 : 1.0) * q;
    }
    const double expected = sum / samples * static_cast<double>(dt) * 1.0e4;
    emulsifying_spill(nu0, wind, dt);
    disperse();
    EXPECT_NEAR(var4.massdisp(1), expected, 1e-4 * expected) << dt << " s";
  }
}

TEST(NaturalDispersion, TheStoredDiametersAreTheRateWeightedMeansOverTheStep) {
  // 0.8 cSt taking up water in a 20 m/s wind over a step of 20 s, which
  // the rule over the step takes in two pieces (Simpson's rule: weights 1,
  // 4, 1 at 0, 10 and 20 s): each class's stored diameter is the mean of
  // its diameters at those times weighted by its rates, and so lies
  // between its diameters at the start and at the end of the step; its
  // stored rate is the mean of its rates.
  const double nu0 = 0.8, wind = 20.0;
  still_spill(wind);
  const classes at[3] = {classes_of(emulsified_viscosity(nu0, wind, 0.0)),
                         classes_of(emulsified_viscosity(nu0, wind, 10.0)),
                         classes_of(emulsified_viscosity(nu0, wind, 20.0))};
  const double weight[3] = {1.0, 4.0, 1.0};
  emulsifying_spill(nu0, wind, 20.0f);
  disperse();
  const auto& vd = varverticaldispersion;
  for (std::size_t k = 0; k < 10; ++k) {
    double q = 0.0, qd = 0.0;
    for (int j = 0; j < 3; ++j) {
      q += weight[j] * at[j].q[k];
      qd += weight[j] * at[j].q[k] * at[j].d[k];
    }
    const double d = static_cast<double>(vd.dropdiam[k]);
    ASSERT_GT(at[2].d[k], at[0].d[k] * 1.001) << "class " << k << ": the viscosity must rise within the step";
    EXPECT_GT(d, at[0].d[k]) << "class " << k;
    EXPECT_LT(d, at[2].d[k]) << "class " << k;
    EXPECT_NEAR(d, qd / q, 2e-7 * d) << "class " << k;
    EXPECT_NEAR(static_cast<double>(vd.qd[k]), q / 6.0, 1e-6 * q / 6.0) << "class " << k;
  }
}


// The viscosity (cSt) whose median droplet is d50 micrometres:
// d50 = 25.710402 nu^0.34.
double viscosity_of_median(double d50) { return std::pow(d50 / 25.710402, 1.0 / 0.34); }

TEST(NaturalDispersion, ASlickTooViscousToEntrainTakesNothingUnlessItsViscosityFalls) {
  // The smallest class centre is 0.195 d50 (d50 in micrometres): a slick
  // entrains only while d50 < 70 / 0.195 = 358.97 um.  Over a step of 600 s
  // in a 15 m/s wind: a slick that takes up water or evaporates grows more
  // viscous; one whose emulsion or evaporation factor is negative (c3 or c6
  // below 0) grows thinner.  A slick that entrains a little at the start
  // disperses some mass, far less than at its start's rates (its droplets
  // grow past the threshold within the first seconds); one that cannot
  // entrain at the start disperses none while its viscosity rises, and
  // keeps its start classes; one that grows thinner past the threshold
  // disperses.
  struct row {
    const char* what;
    double d50;       // median droplet at the start, um
    bool emulsion;    // takes up water (towards 70 %)
    bool evaporation;
    float c3, c6;     // emulsion and evaporation factors of the viscosity
    bool disperses;
  } rows[] = {
      {"entrains a little at the start, water uptake", 358.5, true, false, 2.5f, 10.0f, true},
      {"entrains a little at the start, evaporation", 358.5, false, true, 2.5f, 10.0f, true},
      {"just too viscous, water uptake", 359.5, true, false, 2.5f, 10.0f, false},
      {"too viscous, water uptake and evaporation", 400.0, true, true, 2.5f, 10.0f, false},
      {"too viscous, thinned by its water uptake", 362.0, true, false, -2.5f, 10.0f, true},
      {"too viscous, thinned as it evaporates", 362.0, false, true, 2.5f, -10.0f, true},
  };
  const double wind = 15.0;
  for (const auto& r : rows) {
    const double nu0 = viscosity_of_median(r.d50);
    still_spill(wind);
    const classes start = classes_of(nu0);
    dispersing_spill(nu0, wind, 2.0);
    var_cfg.emulsiono(1) = r.emulsion ? 1 : 0;
    var_spill.maxemulsification(1) = 70.0f;
    var_spill.c3 = r.c3;
    var_cfg.evaporo(1) = r.evaporation ? 1 : 0;
    var_cfg.vol0(1) = 1.0;
    var_spill.t0(1) = 300.0f;
    var_spill.tg(1) = 300.0f;
    var_spill.watertemperature(1) = 288.0f;
    var_spill.maxevaporation(1) = 40.0f;
    var_spill.c6(1) = r.c6;
    farray<double, 1> area;
    area.allocate(1);
    area(1) = 1.0e4;
    if (r.evaporation) {
      evaporacion(1, area);
      ASSERT_GT(var4.evp_exposure(1), 0.0) << r.what;
    }
    disperse();
    const auto& vd = varverticaldispersion;
    if (r.disperses) {
      EXPECT_GT(var4.massdisp(1), 0.0) << r.what;
      // One that entrains at the start grows past it within seconds: far
      // less than its start's rates over the whole step.
      double start_rate = 0.0;
      for (const double q : start.q) start_rate += q;
      if (start_rate > 0.0) {
        EXPECT_LT(var4.massdisp(1), 0.5 * start_rate * 600.0 * 1.0e4) << r.what;
      }
      continue;
    }
    EXPECT_EQ(var4.massdisp(1), 0.0) << r.what;
    EXPECT_EQ(vd.qtot, 0.0f) << r.what;
    for (std::size_t k = 0; k < 10; ++k) {
      EXPECT_EQ(vd.qd[k], 0.0f) << r.what << ", class " << k;
      EXPECT_EQ(static_cast<double>(vd.dropdiam[k]), start.d[k]) << r.what << ", class " << k;
    }
  }
}

}  // namespace
}  // namespace orvel
