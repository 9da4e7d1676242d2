// The laws by which a floating slick and the chemical dissolved under it
// weather over a piece of a step (a step longer than a minute is worked in
// pieces, each as a step of its own), against their closed forms and hand
// values: the volatilisation of the dissolved mass with the piece's input
// coming in along it, its mixing depth not the step's, the mean area of a
// slick that reaches its minimum thickness within the piece, the waves
// leaving the slick's dissolution share, the slick's rest sent to the air,
// and the slick loss and the oil's evaporation integrated over pieces of the
// piece.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "fate/hns_afloat_scale.hpp"
#include "fate/hns_slick_loss.hpp"
#include "fate/hns_water.hpp"
#include "fate/oil_step_laws.hpp"
#include "fate/oil_weathering.hpp"
#include "transport/states.hpp"
#include "tests/fate/hns_slick_state.hpp"
#include "tests/fate/hns_water_state.hpp"
#include "tests/fate/oil_spill_state.hpp"
#include "tests/fate/slick_rest_cases.hpp"

namespace orvel {
namespace {

using testing::hns_slick;
using testing::hns_water_spill;
using testing::sea_state;

// 1 - (1 - e^-x) / x, the share of an input that comes in at an even rate
// over the piece and is lost at the rate x per piece, by its series
// x/2 - x^2/6 + x^3/24 - ... (sum of (-1)^(k+1) x^k / (k+1)!) in long
// double, for x up to 1.
double mean_share_by_series(double x) {
  long double term = 1.0L, sum = 0.0L;
  for (int k = 1; k <= 30; ++k) {
    term *= -static_cast<long double>(x) / static_cast<long double>(k + 1);
    sum -= term;
  }
  return static_cast<double>(sum);
}

TEST(PieceVolatilisation, StartAndInputAgainstTheClosedFormDownToTheLimitOfNoLoss) {
  // start (1 - e^-x) + input (1 - (1 - e^-x) / x): the share of the input
  // against its series, across the switch to the series at x = 1e-4 and
  // down to x -> 0, where it goes as x / 2 (half the start's x).
  for (double x : {1e-12, 1e-9, 1e-6, 5e-5, 9.9e-5, 1e-4, 1.01e-4, 9e-4, 1e-3, 0.05, 0.3, 1.0}) {
    const double mean = mean_share_by_series(x);
    EXPECT_NEAR(volatilised_over_step(0.0, 1.0, x), mean, 2e-9 * mean) << x;
    EXPECT_NEAR(volatilised_over_step(1.0, 0.0, x), -std::expm1(-x), 1e-15 * x) << x;
    EXPECT_NEAR(volatilised_over_step(3.0, 2.0, x), 3.0 * -std::expm1(-x) + 2.0 * mean, 4e-9 * mean + 1e-15) << x;
  }
  EXPECT_NEAR(volatilised_over_step(0.0, 1.0, 1e-8) / 1e-8, 0.5, 1e-8);
  // A loss far longer than its time scale: the start and all but 1/x of
  // the input.
  EXPECT_NEAR(volatilised_over_step(3.0, 2.0, 50.0), 3.0 + 2.0 * (1.0 - 1.0 / 50.0), 1e-12);
  // No loss, none backwards, none from a rate that is not a number.
  EXPECT_EQ(volatilised_over_step(3.0, 2.0, 0.0), 0.0);
  EXPECT_EQ(volatilised_over_step(3.0, 2.0, -0.1), 0.0);
  EXPECT_EQ(volatilised_over_step(3.0, 2.0, std::numeric_limits<double>::quiet_NaN()), 0.0);
}

// Loss over a step of an input of 1 that comes in at an even rate over the
// first share `within` of the step and is then held, lost at the rate x per
// step: dM/dt = I - x M and the loss dL/dt = x M, worked by fourth-order
// Runge-Kutta in 20,000 steps (I jumps at the end of its share, on a node of
// the integration where `within` is a multiple of 1/20,000).
double early_input_loss_by_integration(double x, double within) {
  const int n = 20000;
  const double h = 1.0 / n;
  const double rate = within > 0.0 ? 1.0 / within : 0.0;
  double m = within > 0.0 ? 0.0 : 1.0, lost = 0.0;
  for (int i = 0; i < n; ++i) {
    const double in = (i + 0.5) * h <= within ? rate : 0.0;
    const double k1 = in - x * m;
    const double m2 = m + 0.5 * h * k1;
    const double k2 = in - x * m2;
    const double m3 = m + 0.5 * h * k2;
    const double k3 = in - x * m3;
    const double m4 = m + h * k3;
    const double k4 = in - x * m4;
    lost += h / 6.0 * x * (m + 2.0 * m2 + 2.0 * m3 + m4);
    m += h / 6.0 * (k1 + 2.0 * k2 + 2.0 * k3 + k4);
  }
  return lost;
}

TEST(PieceVolatilisation, AnInputThatComesInWithinAShareOfTheStepOnly) {
  // The input comes in over the first share of the step and is held for
  // the rest: against the integration of dM/dt = I - x M, across rates of
  // a hair to several time scales a step.  All of the step is the even
  // input of volatilised_over_step, to the last digit; none of it an input
  // there from the start, 1 - e^-x; the start's part does not hang on it.
  for (double x : {1e-6, 0.01, 0.3, 1.0, 4.0}) {
    for (double within : {0.0, 0.05, 0.125, 0.5, 0.9, 1.0}) {
      const double want = early_input_loss_by_integration(x, within);
      EXPECT_NEAR(volatilised_over_step_early(0.0, 1.0, x, within), want, 1e-9 * want + 1e-15)
          << "x " << x << ", within " << within;
      EXPECT_NEAR(volatilised_over_step_early(2.0, 1.0, x, within), 2.0 * -std::expm1(-x) + want,
                  1e-9 * want + 1e-15)
          << "x " << x << ", within " << within;
    }
    EXPECT_EQ(volatilised_over_step_early(2.0, 3.0, x, 1.0), volatilised_over_step(2.0, 3.0, x)) << x;
    EXPECT_NEAR(volatilised_over_step_early(0.0, 1.0, x, 0.0), -std::expm1(-x), 1e-15) << x;
  }
  // Small losses go as x (1 - within / 2): the input's mean time in the
  // step is half its share.
  EXPECT_NEAR(volatilised_over_step_early(0.0, 1.0, 1e-6, 0.125) / 1e-6, 1.0 - 0.0625, 1e-6);
  EXPECT_EQ(volatilised_over_step_early(3.0, 2.0, 0.0, 0.5), 0.0);
  EXPECT_EQ(volatilised_over_step_early(3.0, 2.0, std::numeric_limits<double>::quiet_NaN(), 0.5), 0.0);
}

// Benzene (hns_water_state.hpp) at 293.15 K: Kv = 3.98788e-5 m/s
// (hns_sinks_test.cpp works it out).
constexpr double kv_benzene = 3.98788e-5;

// The dissolved chemical of spill 1 with `held` kg of slick-borne dissolved
// mass, `input` kg of it dissolved from the slick in the piece being
// worked (mdissolved_surf), 1.5 kg borne by the column; pieces of `piece` s
// of steps of `step` s.
void dissolved_under_slick(int32_t dims, float held, float input, float piece, float step) {
  hns_water_spill(2, dims);
  var_run.deltat = step;
  var4.weathering_dt.allocate(1);
  var4.weathering_dt(1) = piece;
  var4.mass_diss_surf_cumul(1) = held;
  var4.mdissolved_surf(1) = input;
  var4.mass_diss_column_cumul(1) = 1.5f;
  var4.mass_diss_cumul(1) = held + 1.5f;
  var4.mass_vol_cumul(1) = 0.25f;
}

TEST(PieceVolatilisation, ThePiecesInputComesInAlongItOverAMixingDepthThatIsNotTheSteps) {
  // dM/dt = I - (Kv / h) M over the piece.  Waves of 2 m mix a layer of
  // 1 m: over a piece of 600 s x = Kv 600 / 1 = 0.02392728, 1 - e^-x =
  // 0.02364329 and the input's share 1 - (1 - e^-x) / x = 0.01186879.  With
  // neither waves nor wind the layer is that of the wind sea of the
  // calm-wind speed, 1 m/s: 0.5 * 0.17253 / 9.81 = 0.00879358 m, whatever
  // the piece or the step and the vertical diffusion (not the diffusion
  // length of the model's 3600 s step, 8.4852814 m with Kz 0.01, nor of a
  // 600 s step, 3.4641016 m): x = Kv 60 / 0.00879358 = 0.2720992 over a
  // piece of 60 s, ten times that over a step of 600 s.
  const double x_waves = kv_benzene * 600.0;
  const double x_still = kv_benzene * 60.0 / (0.5 * 0.17253 / 9.81);
  auto by_hand = [](double start, double input, double x) {
    return start * -std::expm1(-x) + input * (1.0 - -std::expm1(-x) / x);
  };
  struct row {
    std::string what;
    double waves;
    float held, input, piece, step;
    double gone;
  } rows[] = {
      {"nothing came in: all at the start", 2.0, 5.0f, 0.0f, 600.0f, 600.0f, by_hand(5.0, 0.0, x_waves)},
      {"2 kg of the 5 came in along the piece", 2.0, 5.0f, 2.0f, 600.0f, 600.0f, by_hand(3.0, 2.0, x_waves)},
      {"all came in along the piece", 2.0, 5.0f, 5.0f, 600.0f, 600.0f, by_hand(0.0, 5.0, x_waves)},
      {"more came in than is held: what is held", 2.0, 5.0f, 7.0f, 600.0f, 600.0f, by_hand(0.0, 5.0, x_waves)},
      {"a piece of 60 s of an hourly step, still air", 0.0, 2.0f, 0.0f, 60.0f, 3600.0f, by_hand(2.0, 0.0, x_still)},
      {"the same with an input", 0.0, 2.0f, 0.5f, 60.0f, 3600.0f, by_hand(1.5, 0.5, x_still)},
      {"a step of 600 s worked whole, still air", 0.0, 2.0f, 0.5f, 600.0f, 600.0f, by_hand(1.5, 0.5, 10.0 * x_still)},
      {"a step of 10 s, still air", 0.0, 2.0f, 0.5f, 10.0f, 10.0f, by_hand(1.5, 0.5, x_still / 6.0)},
  };
  EXPECT_NEAR(by_hand(3.0, 2.0, x_waves), 3.0 * 0.02364329 + 2.0 * 0.01186879, 1e-7);
  for (int32_t dims : {1, 2}) {
    for (const auto& r : rows) {
      dissolved_under_slick(dims, r.held, r.input, r.piece, r.step);
      sea_state(r.waves, 0.0);
      var_cfg.diffusioncoeff_kz(1) = 0.01f;
      volatilize(1);
      const std::string what = r.what + (dims == 1 ? " (2-D)" : " (3-D)");
      const double tol = 1e-5 * r.gone;
      EXPECT_NEAR(var4.mass_vol_cumul(1) - 0.25f, r.gone, tol + 3e-8) << what;
      EXPECT_NEAR(var4.mass_diss_surf_cumul(1), r.held - r.gone, tol + 5e-7) << what;
      EXPECT_EQ(var4.mass_diss_column_cumul(1), 1.5f) << what;
    }
  }
}

TEST(PieceVolatilisation, TenPiecesWithTheirInputsLoseWhatTheWholeStepLoses) {
  // An even input of 0.2 kg a minute over ten minutes on 3 kg held at the
  // start: ten pieces of 60 s, each with its own minute's input, lose what
  // one step of 600 s with the input of 2 kg loses, 3 (1 - e^-X) + 2 (1 -
  // (1 - e^-X) / X), X = Kv 600 (waves of 2 m), which is exact for the law
  // whatever the cut.  A piece that took its input as there from its start,
  // or took it twice, would lose more.
  const double big_x = kv_benzene * 600.0;
  const double whole = 3.0 * -std::expm1(-big_x) + 2.0 * (1.0 - -std::expm1(-big_x) / big_x);
  dissolved_under_slick(2, 3.0f, 0.0f, 60.0f, 3600.0f);
  sea_state(2.0, 0.0);
  for (int i = 0; i < 10; ++i) {
    var4.mass_diss_surf_cumul(1) += 0.2f;
    var4.mdissolved_surf(1) = 0.2f;
    volatilize(1);
  }
  EXPECT_NEAR(var4.mass_vol_cumul(1) - 0.25f, whole, 2e-5 * whole);
  EXPECT_NEAR(var4.mass_diss_surf_cumul(1), 5.0 - whole, 2e-6 * 5.0);
}

TEST(PieceSlickArea, MeanAreaOfASlickThatReachesItsMinimumThicknessWithinThePiece) {
  // From 100 to 300 m2 at an even rate; a volume v at 1 mm covers v / 0.001
  // m2 at most.  Reaching 150 m2 a quarter of the way through, the slick
  // spreads for that quarter (mean 125 m2) and keeps 150 m2 for the rest:
  // 0.25 * 125 + 0.75 * 150 = 143.75 m2.
  struct row {
    const char* what;
    double v, hmin, mean;
  } rows[] = {
      {"thicker than its minimum throughout", 1.0, 0.001, 200.0},
      {"at its minimum a quarter of the way", 0.15, 0.001, 143.75},
      {"at its minimum three quarters of the way", 0.25, 0.001, 0.75 * 175.0 + 0.25 * 250.0},
      {"at its minimum halfway", 0.2, 0.001, 175.0},
      {"at its minimum from the start", 0.05, 0.001, 100.0},
      {"no minimum", 0.05, 0.0, 200.0},
  };
  for (const auto& r : rows) EXPECT_NEAR(slick_step_area(100.0, 300.0, r.v, r.hmin), r.mean, 1e-9) << r.what;
}

TEST(PieceEntrainment, TheWavesLeaveTheSlicksDissolutionShareOfThePiece) {
  // The waves would take 7.6089446 kg over 1000 m2 in 600 s (2 m waves, 10
  // m/s; hns_entrainment_test.cpp works it out).  What the evaporation has
  // shared out to the dissolution of the piece stays afloat for it, and the
  // share itself is left for the dissolution to read.
  constexpr double waves_take = 7.6089446;
  struct row {
    const char* what;
    double floating, reserved, entrained;
  } rows[] = {
      {"plenty afloat", 100.0, 2.0, waves_take},
      {"the waves would take all but the share", 5.0, 2.0, 3.0},
      {"the share is all that floats", 1.0, 3.0, 0.0},
      {"nothing shared", 5.0, 0.0, 5.0},
  };
  for (int32_t dims : {1, 2}) {
    for (const auto& r : rows) {
      hns_water_spill(4, dims);
      sea_state(2.0, 10.0);
      var_part.numpartsurfevap = 4;
      var4.areaparticlesurftotal(1) = 1000.0;
      var4.mass_surf(1) = r.floating;
      var4.slick_diss_share(1) = r.reserved;
      farray<double, 1> area;
      area.allocate(1);
      area(1) = 1000.0;
      verticaldispersion_hns(1, area);
      const std::string what = std::string(r.what) + (dims == 1 ? " (2-D)" : " (3-D)");
      EXPECT_NEAR(var4.massdisp(1), r.entrained, 2e-5 * waves_take) << what;
      EXPECT_NEAR(var4.mass_surf(1), r.floating - r.entrained, 2e-5 * waves_take) << what;
      EXPECT_EQ(var4.slick_diss_share(1), r.reserved) << what;
    }
  }
}

TEST(PieceSlickRest, BelowFiveHundredthsOfAPerCentOfItsOwnReleaseTheRestGoesToTheAir) {
  // The sizes of slick_rest_cases.hpp; four particles afloat carry the rest.
  for (const auto& r : testing::slick_rest_cases) {
    hns_slick(4, 2);
    var_cfg.spill__instant_contin = r.layout;
    var_cfg.masa0(1) = testing::slick_rest_release;
    var_cfg.spilledmass(1) = testing::slick_rest_pulse;
    for (int32_t j = 1; j <= 4; ++j) {
      var_hns_extra.equiv_part(j, 1) = 1.0f;
      var4.massparticle(j, 1) = r.rest / 4.0;
    }
    var4.mass_surf(1) = r.rest;
    var4.masaevp(1) = 10.0;
    slick_rest_to_air(1);
    EXPECT_EQ(var4.mass_surf(1), r.to_air ? 0.0 : r.rest) << r.what;
    EXPECT_EQ(var4.masaevp(1), r.to_air ? 10.0 + r.rest : 10.0) << r.what;
    for (int32_t j = 1; j <= 4; ++j) {
      const double carried = static_cast<double>(var_hns_extra.equiv_part(j, 1)) * var4.massparticle(j, 1);
      EXPECT_EQ(carried, r.to_air ? 0.0 : r.rest / 4.0) << r.what << ", particle " << j;
    }
  }
}

TEST(PieceSlickRest, AParticleAfloatLeftWithUnderItsShareOfWhatASlickIsSpentAtGoesToTheAir) {
  // 3-D, four particles afloat of a release of 1000 kg: a particle's share
  // is 250 kg, of which 5e-5 (12.5 g) is the least a particle afloat
  // keeps; all four together under that are at most what a whole slick is
  // spent at.  One left with 10 g (afloat since early, beside droplets
  // that came up later) goes to the air with it and leaves the surface, as
  // a spent slick's particles do; those of 12.5 g and more stay afloat.
  // The balance keeps its total: the surface loses what the evaporated
  // mass gains.  A continuous release takes the pulse's own mass (100 kg:
  // 1.25 g a particle).
  // At the step's end the slick's rest follows: where the spent particles'
  // going leaves it under what a slick is spent at (50 g of the release),
  // every particle afloat goes to the air with it.
  struct row {
    const char* what;
    int32_t layout;
    double carried[4];
    bool to_air[4];
    bool slick_spent;  // at the step's end, once the spent particles have gone
  } rows[] = {
      {"one of 10 g beside three of tonnes", 1, {0.01, 300.0, 200.0, 100.0}, {true, false, false, false}, false},
      {"12.6 g stays, 12.4 g goes", 1, {0.0126, 0.0124, 5.0, 5.0}, {false, true, false, false}, false},
      {"all four under it", 1, {0.001, 0.002, 0.003, 0.004}, {true, true, true, true}, false},
      {"a pulse's particle keeps 1.3 g", 2, {0.0013, 0.0012, 5.0, 5.0}, {false, true, false, false}, false},
      // 52 g afloat, not spent; 42 g once the one of 10 g has gone.
      {"10 g goes and leaves the slick spent", 1, {0.01, 0.014, 0.014, 0.014}, {true, false, false, false}, true},
      {"a pulse's 1.2 g goes and leaves 49.9 g", 2, {0.0012, 0.0163, 0.0163, 0.0173}, {true, false, false, false},
       true},
  };
  // Called alone, and as the step's end calls it, from the particles'
  // leaving the surface: there while the step's shares of the particles
  // afloat are still gathered (the engine's fate), or not.
  enum class call { alone, step_end, step_end_gathered };
  for (const call how : {call::alone, call::step_end, call::step_end_gathered}) {
    const bool at_step_end = how != call::alone;
    const std::string mode = how == call::alone ? "alone" : how == call::step_end ? "at the step's end"
                                                                                   : "at the step's end, gathered";
    for (const auto& r : rows) {
      const std::string what = std::string(r.what) + ", " + mode;
      hns_slick(4, 2);
      testing::states({1, 1, 1, 1});
      ensure(var4.mass_diss_surf_cumul, 1);
      var4.mass_diss_surf_cumul(1) = 0.0f;
      var_cfg.spill__instant_contin = r.layout;
      var_cfg.masa0(1) = testing::slick_rest_release;
      var_cfg.spilledmass(1) = testing::slick_rest_pulse;
      bool goes[4];
      double afloat = 0.0, gone = 0.0;
      for (int32_t j = 1; j <= 4; ++j) {
        goes[j - 1] = r.to_air[j - 1] || (at_step_end && r.slick_spent);
        var_hns_extra.equiv_part(j, 1) = 1.0f;
        var4.massparticle(j, 1) = r.carried[j - 1];
        afloat += r.carried[j - 1];
        if (goes[j - 1]) gone += r.carried[j - 1];
      }
      var4.mass_surf(1) = afloat;
      var4.masaevp(1) = 10.0;
      if (how == call::step_end_gathered) {
        afloat_scaling gathering(1);
        parcels_leave_surface(1);
        // Nothing dissolved: every particle that carries nothing afloat is
        // in the air, none afloat and none a parcel of a water holding none.
        for (int32_t j = 1; j <= 4; ++j) {
          EXPECT_EQ(var_part.indp(j, 1), goes[j - 1] ? indp_air : indp_surf) << what << ", particle " << j;
        }
      } else if (how == call::step_end) {
        parcels_leave_surface(1);
      } else {
        particle_rests_to_air(1);
      }
      EXPECT_NEAR(var4.mass_surf(1), afloat - gone, 1e-12) << what;
      EXPECT_NEAR(var4.masaevp(1), 10.0 + gone, 1e-12) << what;
      EXPECT_NEAR(var4.mass_surf(1) + var4.masaevp(1), afloat + 10.0, 1e-9) << what;
      for (int32_t j = 1; j <= 4; ++j) {
        const double carried = static_cast<double>(var_hns_extra.equiv_part(j, 1)) * var4.massparticle(j, 1);
        EXPECT_EQ(carried, goes[j - 1] ? 0.0 : r.carried[j - 1]) << what << ", particle " << j;
      }
      // The spent particles, and those of a spent slick, leave the surface
      // at the step's end (a call alone leaves them to it); the others
      // float on.
      if (how == call::alone) parcels_leave_surface(1);
      for (int32_t j = 1; j <= 4; ++j) {
        const bool in_air = r.to_air[j - 1] || r.slick_spent;
        EXPECT_EQ(var_part.indp(j, 1), in_air ? indp_air : indp_surf) << what << ", particle " << j;
      }
    }
  }
}

TEST(PieceSlickLoss, CutIntoPiecesOfAtMostTenSecondsOfThePiece) {
  // The slick's loss is integrated over pieces of at most 10 s of what the
  // spill weathers in the piece being worked, not of the model step.
  struct row {
    const char* what;
    float step, piece;
    int32_t pieces;
  } rows[] = {
      {"a minute's piece of an hourly step", 3600.0f, 60.0f, 6},
      {"an hourly step worked whole", 3600.0f, 3600.0f, 360},
      {"a piece of 15 s", 600.0f, 15.0f, 2},
      {"a piece of 7 s", 600.0f, 7.0f, 1},
      {"a spill started 25 s before the step's end", 600.0f, 25.0f, 3},
  };
  for (const auto& r : rows) {
    hns_water_spill(2, 2);
    var_run.deltat = r.step;
    var4.weathering_dt.allocate(1);
    var4.weathering_dt(1) = r.piece;
    EXPECT_EQ(slick_loss_pieces(1), r.pieces) << r.what;
  }
}

TEST(PieceOilEvaporation, TheLawIsCutIntoPiecesOfTenSecondsOfThePiece) {
  // A boiling point that does not rise (TG = 0): dF/dh = (1 - F) E, E =
  // exp(6.3 - 10.3 * 500 / 288) = 9.33309e-6, K = 0.0015 * 10^0.78 at 10
  // m/s, E h = E dt A K / V0 = 0.6073642 over a piece of 60 s and 1.2e6
  // m2 or an hourly step and 2e4 m2 of 10 m3.  Over n pieces of e = E h / n
  // each (the midpoint rule) the floating share falls by (1 - e + e^2 / 2)
  // a piece: 1 - (1 - e + e^2 / 2)^n evaporates, 0.4546050 with the 6
  // pieces of 10 s of the minute's piece, 0.4552149 with the 360 of an hour.
  const double e_h = std::exp(6.3 - 10.3 * 500.0 / 288.0) * 60.0 * 1.2e6 * (0.0015 * std::pow(10.0, 0.78)) / 10.0;
  auto by_hand = [&](int n) {
    const double e = e_h / n;
    return 1.0 - std::pow(1.0 - e + 0.5 * e * e, n);
  };
  struct row {
    const char* what;
    float piece;
    double area;
    int n;
  } rows[] = {
      {"a minute's piece of an hourly step", 60.0f, 1.2e6, 6},
      {"an hourly step worked whole", 3600.0f, 2.0e4, 360},
  };
  EXPECT_NEAR(by_hand(6), 0.4546050, 1e-7);
  EXPECT_NEAR(by_hand(360), 0.4552149, 1e-7);
  for (const auto& r : rows) {
    testing::one_oil_spill(5, 3600.0f);
    var_cfg.vol0(1) = 10.0;
    var_cfg.spreading__y_n = 1;
    var_spill.t0(1) = 500.0f;
    var_spill.tg(1) = 0.0f;
    var_spill.watertemperature(1) = 288.0f;
    var_spill.maxevaporation(1) = 100.0f;
    testing::uniform_wind(6.0, 8.0);
    var4.weathering_dt.allocate(1);
    var4.weathering_dt(1) = r.piece;
    farray<double, 1> area;
    area.allocate(1);
    area(1) = r.area;
    evaporacion(1, area);
    EXPECT_NEAR(var4.diff_evp(1), by_hand(r.n), 1e-5 * by_hand(r.n)) << r.what;
  }
}

TEST(PieceOilEvaporation, ASlickThatEvaporatesWithinAPieceEvaporates) {
  // A light refined oil (API 55.5: T0 = 395.9 K, TG = 173.3 K) 0.2
  // micrometres thick in 8 m/s, water at 302.5 K: an exposure h of 2.1e6
  // over a minute's step in six pieces, the law moving the fraction by
  // hundreds of times what floats in a piece.  The midpoint of each piece
  // lay past all the oil and the pieces took none of it: 0.000 % evaporated
  // against 55 % (its maximum) by the law (seed 1797117503 case 1211).
  // Against the law integrated by Runge-Kutta in 2e5 steps of exposure,
  // over this exposure and over small ones (where the pieces are not cut).
  const evaporation_law law{395.9, 173.3, 302.5};
  auto by_rk4 = [&](double h) {
    const int n = 200000;
    const double dh = h / n;
    auto slope = [&](double f) { return (1.0 - f) * law.rate(f); };
    double f = 0.0;
    for (int i = 0; i < n; ++i) {
      const double k1 = slope(f), k2 = slope(f + 0.5 * dh * k1), k3 = slope(f + 0.5 * dh * k2),
                   k4 = slope(f + dh * k3);
      f += dh * (k1 + 2.0 * k2 + 2.0 * k3 + k4) / 6.0;
    }
    return f;
  };
  for (const double h : {2.1e6, 2.0e4, 300.0}) {
    const double exact = by_rk4(h);
    const double model = law.advance(0.0, h, 6);
    EXPECT_GT(model, 0.0) << h;
    EXPECT_NEAR(model, exact, 2e-3 * exact) << h;
  }
}

}  // namespace
}  // namespace orvel
