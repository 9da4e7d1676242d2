// The oil 3-D engine on the recording double: its set-up with and without a
// blowout, the activity by release type, the chain after the passes, the
// weathering sequence, its suspension while nothing is afloat or beached and
// the water of oil that comes up, the compartment rows of the property
// series and the property files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engines/fuel3d.hpp"
#include "fate/oil_weathering.hpp"
#include "tests/engines/frame_harness.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

using testing::recording_calls;
using testing::small_run;
using strings = std::vector<std::string>;

// The small run of the frame tests as three-dimensional oil with uniform
// current series, and the scenario arrays the engine reads.
void oil3d_run(int32_t spills = 1, int32_t particles = 3) {
  small_run(spills, particles);
  var_run.sim__2d_3d = 2;
  auto& c = var_cfg;
  for (auto* a : {&c.area0, &c.thick, &c.masa0, &c.spilledmass}) a->allocate(spills);
  for (auto* a : {&c.evaporo, &c.emulsiono, &c.flag_tierra}) a->allocate(spills);
  auto& s = var_spill;
  for (auto* a : {&s.maxemulsification, &s.density, &s.viscosity, &s.waterdensity}) a->allocate(spills);
  s.maxemulsification.fill(70.0f);
  s.density.fill(900.0f);
  s.viscosity.fill(300.0f);
  s.waterdensity.fill(1025.0f);
  for (auto* a : {&var_part.par_beached, &var_part.par_pause, &var_part.par_surf}) a->allocate(spills);
  auto& cw = var_currwindwave;
  for (auto* a : {&cw.w_curr_int, &cw.u_curr_intsup, &cw.v_curr_intsup, &cw.u_curr_intcol, &cw.v_curr_intcol}) {
    a->allocate(particles);
  }
  for (auto* a : {&cw.uadv_corrientes, &cw.vadv_corrientes, &cw.wadv_corrientes_y_float, &cw.uadv_viento_oleaje,
                  &cw.vadv_viento_oleaje, &cw.wadv}) {
    a->allocate(particles, spills);
  }
  var_mallas.factor = 111317.359375;
}

// Oil with every process on.
void weathering_run(int32_t spills = 1) {
  oil3d_run(spills);
  auto& c = var_cfg;
  c.degrado = 1;
  c.evaporo.fill(1);
  c.emulsiono.fill(1);
  c.verticaldispersion__y_n = 1;
}

// Steps of 10 s (and forcing records as long, so that the run has steps):
// the weathering of such a step is one piece, whatever the slick.
void ten_second_steps(int32_t steps) {
  var_run.deltat = 10.0f;
  var_cfg.deltat_currents = var_cfg.deltat_waves = var_cfg.deltat_wind = 10.0f;
  var_cfg.simulationtimehorizon = 10.0f * static_cast<float>(steps);
}

// The recording double with placements: particles on a line at the surface
// (rectangle) or at 5 m in the water column (blowout), and the oil set-up's
// arrays.  `hook` runs after a recorded call and may change the state.
class oil3d_calls : public recording_calls {
 public:
  std::function<void(const std::string& routine, int32_t spill)> hook;

  void part_ini_2d(int32_t sim) override {
    recording_calls::part_ini_2d(sim);
    for (int32_t s = 1; s <= var_cfg.spills_number; ++s) place(s, 1);
    after("part_ini_2d", 0);
  }
  void part_ini_blowout(int32_t spill) override {
    recording_calls::part_ini_blowout(spill);
    place(spill, 5);
    var_spill.area_oil(spill) = 250.0f;
    after("part_ini_blowout", spill);
  }
  void part_pro() override {
    recording_calls::part_pro();
    const int32_t ns = var_cfg.spills_number;
    auto& m = var4;
    for (auto* a : {&m.dens, &m.visc, &m.per_evp, &m.agua, &m.diff_evp}) {
      if (!a->allocated()) a->allocate(ns);
    }
    after("part_pro", 0);
  }
  void update_par(int32_t spill, int32_t step) override {
    recording_calls::update_par(spill, step);
    after("update_par", spill);
  }
  void posicion_3d(int32_t spill, int32_t step) override {
    recording_calls::posicion_3d(spill, step);
    after("posicion_3d", spill);
  }
  void balance_vertido_tierra(int32_t spill) override {
    recording_calls::balance_vertido_tierra(spill);
    after("balance_vertido_tierra", spill);
  }
  void vel_adv_3d(int32_t spill, int32_t step) override {
    recording_calls::vel_adv_3d(spill, step);
    after("vel_adv_3d", spill);
  }
  void evaporacion(int32_t spill, farray<double, 1>& slick_area) override {
    recording_calls::evaporacion(spill, slick_area);
    after("evaporacion", spill);
  }
  void balance_masa(int32_t spill) override {
    recording_calls::balance_masa(spill);
    after("balance_masa", spill);
  }
  // A balance within the step (the particles keep their masses until its
  // last): the hooks see it as a balance.
  void balance_masa_totals(int32_t spill) override {
    recording_calls::balance_masa_totals(spill);
    after("balance_masa", spill);
  }

 private:
  void after(const std::string& routine, int32_t spill) {
    if (hook) hook(routine, spill);
  }
  static void place(int32_t s, int32_t state) {
    const int32_t np = var_run.particle_number;
    const int32_t ns = var_cfg.spills_number;
    auto& vp = var_part;
    if (!vp.x_part.allocated()) {
      for (auto* a : {&vp.x_part, &vp.y_part, &vp.z_part}) a->allocate(np, ns);
      vp.x_cg.allocate(ns);
      vp.y_cg.allocate(ns);
    }
    if (!vp.indp.allocated()) vp.indp.allocate(np, ns);
    for (int32_t p = 1; p <= np; ++p) {
      vp.indp(p, s) = state;
      vp.x_part(p, s) = 351.0 + 0.1 * s + 0.001 * p;
      vp.y_part(p, s) = 43.0;
      vp.z_part(p, s) = state == 5 ? 5.0 / var_mallas.factor : 0.0;
    }
    vp.x_cg(s) = vp.x_part(1, s);
    vp.y_cg(s) = vp.y_part(1, s);
  }
};

strings run_engine(oil3d_calls& rec, const std::set<std::string>& routines, bool with_step = false) {
  farray<coast_polygon> polygons;
  fuel3d_engine e(rec, "OIL3", polygons);
  rec.frame = &e;
  e.run();
  rec.frame = nullptr;
  return rec.of(routines, with_step);
}

const std::set<std::string> set_up_calls = {"part_ini_2d", "part_ini_blowout", "read_droplets", "part_pro",
                                            "dropletsizedistributionunified_li2017"};

TEST(Fuel3d, SetUpWithAndWithoutABlowout) {
  struct set_up_case {
    const char* what;
    int32_t blowout, degrado, simtype;
    strings calls;
  };
  const std::vector<set_up_case> cases = {
      {"rectangle, weathering on", 0, 1, 1,
       {"part_ini_2d(1)", "part_pro()", "dropletsizedistributionunified_li2017(1)",
        "dropletsizedistributionunified_li2017(2)"}},
      {"rectangle, no weathering", 0, 0, 1,
       {"part_ini_2d(1)", "dropletsizedistributionunified_li2017(1)", "dropletsizedistributionunified_li2017(2)"}},
      {"blowout, spill by spill, weathering on", 1, 1, 1,
       {"part_ini_blowout(1)", "read_droplets(1)", "part_ini_blowout(2)", "read_droplets(2)", "part_pro()"}},
      {"blowout, no weathering", 1, 0, 1,
       {"part_ini_blowout(1)", "read_droplets(1)", "part_ini_blowout(2)", "read_droplets(2)"}},
      {"probabilistic run: no oil set-up", 0, 1, 2,
       {"part_ini_2d(1)", "dropletsizedistributionunified_li2017(1)", "dropletsizedistributionunified_li2017(2)"}},
  };
  for (const auto& c : cases) {
    oil3d_run(2);
    var_run.blowout__y_n = c.blowout;
    var_cfg.degrado = c.degrado;
    var_run.simtype__operat_probabil = c.simtype;
    var_cfg.simulationtimehorizon = 0.0f;
    oil3d_calls rec;
    EXPECT_EQ(run_engine(rec, set_up_calls), c.calls) << c.what;
    // The droplet arrays of a run without blowout are the engine's.
    if (c.blowout == 0) {
      EXPECT_EQ(var_part.diam_part.size(1), 3) << c.what;
      EXPECT_EQ(var_part.w_float.size(2), 2) << c.what;
    }
  }
}

TEST(Fuel3d, BlowoutStartTimesAreConvertedInTheFirstSimulationOnly) {
  oil3d_run(2);
  var_run.blowout__y_n = 1;
  var_run.simnumber__1_n = 2;
  var_cfg.simulationtimehorizon = 0.0f;
  var_cfg.spillstarttime(1) = 0.5;
  var_cfg.spillstarttime(2) = 2.0;
  oil3d_calls rec;
  EXPECT_EQ(run_engine(rec, {"part_ini_blowout"}),
            (strings{"part_ini_blowout(1)", "part_ini_blowout(2)", "part_ini_blowout(1)", "part_ini_blowout(2)"}));
  EXPECT_EQ(var_cfg.spillstarttime(1), 1800.0);
  EXPECT_EQ(var_cfg.spillstarttime(2), 7200.0);
}

TEST(Fuel3d, SetUpGivesDefinedAreaThicknessAndProductProperties) {
  // Without the oil set-up (a floating object) density and viscosity are the
  // product's; the area series starts from the release rectangle, or from
  // the jet-end disc of a blowout, and the thickness series from 0.
  for (int32_t blowout : {0, 1}) {
    oil3d_run(2);
    var_cfg.obj__floating_fuel = var_cfg.obj__floating_fuel_hns = 1;
    var_run.blowout__y_n = blowout;
    var_cfg.simulationtimehorizon = 0.0f;
    var_cfg.area0(1) = 1000.0 * 1000.0;
    var_cfg.area0(2) = 0.1;  // not a single-precision number
    var_cfg.thick.fill(7.0);
    var_spill.viscosity(2) = 0.1f;
    oil3d_calls rec;
    run_engine(rec, {});
    EXPECT_EQ(var4.dens(1), 900.0);
    EXPECT_EQ(var4.visc(1), 300.0);
    EXPECT_EQ(var4.visc(2), static_cast<double>(0.1f));
    EXPECT_EQ(var_spill.areaoila(1, 1), blowout ? 250.0f : 1.0e6f);
    EXPECT_EQ(var_spill.areaoila(2, 1), blowout ? 250.0f : 0.1f);
    EXPECT_EQ(var_spill.thickoilt(1, 1), 0.0f);
    EXPECT_EQ(var_cfg.thick(2), 0.0);
  }
}

TEST(Fuel3d, ActivityByReleaseType) {
  // Spills starting at 0 and at 1 h, steps of 1800 s over 2 h: a spill is
  // moved from the first sub-step whose time is strictly after its start.
  struct activity_case {
    int32_t kind;
    strings moves;
  };
  const activity_case cases[] = {
      {1, {"1:posicion_3d(1,1)", "2:posicion_3d(1,2)", "3:posicion_3d(1,3)", "3:posicion_3d(2,3)",
           "4:posicion_3d(1,4)", "4:posicion_3d(2,4)"}},
      {2, {"1:posicion_3d(1,1)", "2:posicion_3d(1,2)", "3:posicion_3d(1,3)", "3:posicion_3d(2,3)",
           "4:posicion_3d(1,4)", "4:posicion_3d(2,4)"}},
      {3, {}},
  };
  for (const auto& c : cases) {
    oil3d_run(2);
    var_cfg.spill__instant_contin = c.kind;
    var_cfg.spillstarttime(2) = 3600.0;
    var_run.deltat = 1800.0f;
    var_cfg.simulationtimehorizon = 7200.0f;
    oil3d_calls rec;
    EXPECT_EQ(run_engine(rec, {"posicion_3d"}, true), c.moves) << "release type " << c.kind;
  }
}

const std::set<std::string> chain_calls = {"update_par",      "vel_adv_3d",        "rungek",
                                           "verticaldiffusionvelocity", "dispersion_2d", "posicion_3d",
                                           "evaporacion",     "verticaldispersion", "entrainedparticlesredistribution",
                                           "emulsion",        "balance_vertido_tierra", "balance_masa",
                                           "evaluo"};

TEST(Fuel3d, ChainAfterThePassesWithEulerAndRungeKutta) {
  for (int32_t method : {1, 2}) {
    weathering_run();
    var_run.numericalmethod__euler_rungekut = method;
    // A step of 10 s: the weathering is one piece.
    ten_second_steps(1);
    oil3d_calls rec;
    strings expected;
    if (method == 1) {
      expected = {"update_par(1,1)", "vel_adv_3d(1,1)"};
    } else {
      // The states are updated in the first stage only: the stages move the
      // pass positions, not the particles.
      for (int stage = 1; stage <= 4; ++stage) {
        if (stage == 1) expected.push_back("update_par(1,1)");
        expected.push_back("vel_adv_3d(1,1)");
        expected.push_back("rungek(1," + std::to_string(stage) + ",0)");
      }
    }
    for (const char* s : {"verticaldiffusionvelocity(1,1)", "dispersion_2d(1)", "posicion_3d(1,1)",
                          "balance_vertido_tierra(1)", "evaporacion(1)", "verticaldispersion(1)",
                          "entrainedparticlesredistribution(1)", "emulsion(1)", "balance_masa(1)", "evaluo(1)"}) {
      expected.push_back(s);
    }
    EXPECT_EQ(run_engine(rec, chain_calls), expected) << "method " << method;
  }
}

const std::set<std::string> fate_calls = {"evaporacion",  "verticaldispersion",     "entrainedparticlesredistribution",
                                          "emulsion",     "balance_vertido_tierra", "balance_masa",
                                          "evaluo"};

TEST(Fuel3d, WeatheringSwitchesAndTheRedistributionWhateverTheDispersion) {
  struct switch_case {
    const char* what;
    std::function<void()> change;
    strings calls;
  };
  const std::vector<switch_case> cases = {
      {"no natural dispersion: the redistribution still runs", [] { var_cfg.verticaldispersion__y_n = 0; },
       {"balance_vertido_tierra(1)", "evaporacion(1)", "entrainedparticlesredistribution(1)", "emulsion(1)",
        "balance_masa(1)", "evaluo(1)"}},
      {"evaporation and emulsification off",
       [] {
         var_cfg.evaporo(1) = 0;
         var_cfg.emulsiono(1) = 0;
       },
       {"balance_vertido_tierra(1)", "verticaldispersion(1)", "entrainedparticlesredistribution(1)",
        "balance_masa(1)", "evaluo(1)"}},
      {"maximum water content 0", [] { var_spill.maxemulsification(1) = 0.0f; },
       {"balance_vertido_tierra(1)", "evaporacion(1)", "verticaldispersion(1)",
        "entrainedparticlesredistribution(1)", "balance_masa(1)", "evaluo(1)"}},
      {"spill wholly on land", [] { var_cfg.flag_tierra(1) = 1; },
       {"balance_vertido_tierra(1)", "evaporacion(1)", "verticaldispersion(1)", "entrainedparticlesredistribution(1)",
        "emulsion(1)", "balance_masa(1)"}},
      {"no weathering", [] { var_cfg.degrado = 0; }, {}},
      {"probabilistic run", [] { var_run.simtype__operat_probabil = 2; }, {}},
  };
  for (const auto& c : cases) {
    weathering_run();
    ten_second_steps(1);  // one piece of weathering
    c.change();
    oil3d_calls rec;
    EXPECT_EQ(run_engine(rec, fate_calls), c.calls) << c.what;
  }
}

TEST(Fuel3d, WeatheringIsSuspendedOnlyWhileNothingIsAfloatOrBeached) {
  // Hourly steps over 5 h.  The position update leaves the three particles
  // all in the column in step 1; one afloat, one in the column and one on
  // the floor in step 2; one beached and two on the floor in step 3; all on
  // the floor in step 4; one outside the grid and two in the column in step
  // 5; all outside the grid in step 6.  The suspended steps (1, 4, 5) zero
  // the water content, the evaporated fraction and the dispersed mass of the
  // step and run only the balances and the property update; the others
  // weather the oil afloat (steps 3 and 6 without dispersion: nothing
  // floats after their move; step 2 disperses the oil that came up in it,
  // though the pass that opened it found nothing afloat).  Oil that is all
  // lost has nothing below to wait for: its slick keeps its water.  Steps
  // of 10 s, each weathered in one piece.
  weathering_run();
  ten_second_steps(6);
  const std::vector<std::vector<int32_t>> states = {{5, 5, 5},    {1, 5, -1}, {0, -1, -1},
                                                    {-1, -1, -1}, {-2, 5, 5}, {-2, -2, -2}};
  const std::vector<bool> suspended = {true, false, false, true, true, false};
  oil3d_calls rec;
  std::vector<int32_t> weathered;
  rec.hook = [&](const std::string& routine, int32_t s) {
    const int32_t step = rec.frame ? rec.frame->step : 0;
    if (routine == "posicion_3d") {
      for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = states[static_cast<std::size_t>(step - 1)][static_cast<std::size_t>(p - 1)];
      var4.agua(s) = 0.5;
      var4.diff_evp(s) = 0.25;
      var4.massdisp(s) = 9.0;
    }
    if (routine == "balance_masa") {
      const bool held = suspended[static_cast<std::size_t>(step - 1)];
      EXPECT_EQ(var4.agua(s) == 0.0, held) << step;
      EXPECT_EQ(var4.diff_evp(s) == 0.0, held) << step;
      EXPECT_EQ(var4.massdisp(s) == 0.0, held || step == 3 || step == 6) << step;
      weathered.push_back(rec.frame->weathered_now(s));
    }
  };
  const strings full = {"balance_vertido_tierra(1)", "evaporacion(1)", "verticaldispersion(1)",
                        "entrainedparticlesredistribution(1)", "emulsion(1)", "balance_masa(1)", "evaluo(1)"};
  const strings held = {"balance_vertido_tierra(1)", "balance_masa(1)", "evaluo(1)"};
  strings expected;
  for (int32_t step = 1; step <= 6; ++step) {
    for (const auto& c : suspended[static_cast<std::size_t>(step - 1)] ? held : full) {
      if ((step == 3 || step == 6) && c == "verticaldispersion(1)") continue;
      expected.push_back(std::to_string(step) + ":" + c);
    }
  }
  EXPECT_EQ(run_engine(rec, fate_calls, true), expected);
  // Once weathered, the spill records its current masses.
  EXPECT_EQ(weathered, (std::vector<int32_t>{0, 1, 1, 1, 1, 1}));
}

// One hourly weathering step of a spill whose particle 1 floats and 2 and
// 3 are in the column after the move: the masses below (in the column and
// on the floor) and the slick's water content before the step, and the
// masses the balance then finds afloat, in the column and on the floor;
// with `wind`, the wind over the slick the step sees (m/s).
struct water_masses {
  double below_before, floor_before;
  float y;
  double surf_after, below_after, floor_after;
  double wind = 0.0;
};
void water_step(const water_masses& w) {
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
  oil3d_calls rec;
  rec.hook = [&](const std::string& routine, int32_t s) {
    if (routine == "posicion_3d") {
      for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = p == 1 ? 1 : 5;
      var4.mass_column(s) = w.below_before;
      var4.mass_floor(s) = w.floor_before;
      var4.aguatot(s) = w.y;
      var4.agua(s) = static_cast<double>(w.y);
      if (w.wind > 0.0) {
        ensure(var_currwindwave.wind10, var_cfg.spills_number);
        var_currwindwave.wind10(s) = w.wind;
      }
    }
    if (routine == "balance_vertido_tierra") {
      var4.mass_surf(s) = w.surf_after;
      var4.mass_column(s) = w.below_after;
      var4.mass_floor(s) = w.floor_after;
    }
  };
  run_engine(rec, fate_calls);
}

TEST(Fuel3d, OilThatComesUpBringsNoWater) {
  // Before the step 40 kg are below the surface and the slick's emulsion
  // holds half water; the balance then finds 100 kg afloat, nothing below:
  // 60 kg of the slick carried 60 kg of water, which now emulsify 100 kg of
  // oil, 60 / 160 = 0.375.  Oil that comes up to no slick starts dry; a step
  // in which nothing comes up (or oil goes down) leaves the water content.
  // Oil that settles from the column on the floor has not come up; oil
  // that leaves the floor for the surface has: 10 kg of it join 30 kg that
  // carried 30 kg of water, 30 / 70 = 0.4285714.
  struct water_case {
    const char* what;
    double below_before, surf_after, below_after;
    float y, want;
    double floor_before = 0.0, floor_after = 0.0;
  };
  const water_case cases[] = {
      {"40 kg join 60 kg", 40.0, 100.0, 0.0, 0.5f, 0.375f},
      {"10 kg join 30 kg, 5 kg still below", 15.0, 40.0, 5.0, 0.6f, 0.5294118f},  // 45 / (45 + 40)
      {"up to no slick", 40.0, 40.0, 0.0, 0.7f, 0.0f},
      {"nothing comes up", 40.0, 60.0, 40.0, 0.5f, 0.5f},
      {"oil goes down", 40.0, 50.0, 50.0, 0.5f, 0.5f},
      {"all water", 40.0, 100.0, 0.0, 1.0f, 1.0f},
      {"20 kg settle on the floor", 40.0, 60.0, 20.0, 0.5f, 0.5f, 0.0, 20.0},
      {"10 kg come up from the floor", 0.0, 40.0, 0.0, 0.5f, 0.4285714f, 30.0, 20.0},
  };
  for (const auto& c : cases) {
    water_step({c.below_before, c.floor_before, c.y, c.surf_after, c.below_after, c.floor_after});
    EXPECT_FLOAT_EQ(var4.aguatot(1), c.want) << c.what;
    EXPECT_EQ(var4.agua(1), static_cast<double>(var4.aguatot(1))) << c.what;
  }
}

TEST(Fuel3d, OilThatComesUpWithinTheStepJoinsTheSlickWhenItCameUp) {
  // An hourly step in which oil comes up, worked in 360 pieces of 10 s.
  // Particle 1 (60 kg) floats from the start; particle 3 (30 kg) crossed
  // the surface half way through its move (afloat for 1800 s), particle 2
  // (10 kg) three quarters of the way (900 s): they join the slick at the
  // start of pieces 180 and 270, and count as below the surface until then.  The slick, half water,
  // takes them in dry: 60 x 0.5 / (60 + 30 x 0.5) = 0.4, then 90 x 0.4 /
  // (90 + 10 x 0.6) = 0.375 (the recording double takes up no water).  A
  // spill started at 900 s moves and weathers for 2700 s in that step, in
  // 270 pieces, and the shares are of that move: afloat for 1350 s and
  // 675 s, particles 3 and 2 join at pieces 135 and 202.5 (rounded to 203).
  // Taken as shares of the whole hour (1800 s and 900 s afloat) they joined
  // at 90 and 180, the oil weathering 7.5 and 3.75 minutes too long.
  struct join_case {
    const char* what;
    double start;
    int32_t piece_s;
    std::vector<int32_t> joins;  // first piece with 90 and with 100 kg afloat
  };
  const join_case cases[] = {
      {"a whole step", 0.0, 10, {180, 270}},
      {"a late start", 900.0, 10, {135, 203}},
  };
  for (const auto& c : cases) {
    weathering_run();
    var_run.deltat = 3600.0f;
    var_cfg.simulationtimehorizon = 3600.0f;
    var_cfg.spillstarttime(1) = c.start;
    oil3d_calls rec;
    std::vector<double> afloat;
    std::vector<int32_t> below;
    std::vector<float> seconds;
    rec.hook = [&](const std::string& routine, int32_t s) {
      if (routine == "posicion_3d") {
        ensure(var4.massparticle, 3, 1);
        for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = 1;
        var4.massparticle(1, s) = 60.0;
        var4.massparticle(2, s) = 10.0;
        var4.massparticle(3, s) = 30.0;
        var_part.surfaced_share(1, s) = -1.0;
        var_part.surfaced_share(2, s) = 0.25;
        var_part.surfaced_share(3, s) = 0.5;
        var4.mass_column(s) = 40.0;
        var4.aguatot(s) = 0.5f;
        var4.agua(s) = 0.5;
      }
      if (routine == "balance_vertido_tierra") {
        var4.mass_surf(s) = 100.0;
        var4.mass_column(s) = 0.0;
        var4.mass_floor(s) = 0.0;
      }
      if (routine == "evaporacion") {
        afloat.push_back(var4.mass_surf(s));
        below.push_back((var_part.indp(2, s) != 1 ? 1 : 0) + (var_part.indp(3, s) != 1 ? 1 : 0));
        seconds.push_back(weathering_seconds(s));
      }
    };
    run_engine(rec, {});
    const auto pieces = static_cast<std::size_t>((3600.0 - c.start) / c.piece_s);
    ASSERT_EQ(afloat.size(), pieces) << c.what;
    for (std::size_t k = 0; k < pieces; ++k) {
      const auto i = static_cast<int32_t>(k);
      const double want = i < c.joins[0] ? 60.0 : i < c.joins[1] ? 90.0 : 100.0;
      EXPECT_EQ(afloat[k], want) << c.what << ", piece " << k;
      EXPECT_EQ(below[k], (i < c.joins[0] ? 1 : 0) + (i < c.joins[1] ? 1 : 0)) << c.what << ", piece " << k;
      EXPECT_EQ(seconds[k], static_cast<float>(c.piece_s)) << c.what << ", piece " << k;
    }
    EXPECT_FLOAT_EQ(var4.aguatot(1), 0.375f) << c.what;
    EXPECT_EQ(weathering_seconds(1), static_cast<float>(3600.0 - c.start)) << c.what;
    EXPECT_EQ(var4.mass_column(1), 0.0) << c.what;
    EXPECT_EQ(below.back(), 0) << c.what;
  }
}

TEST(Fuel3d, AStepInWhichNothingComesUpIsWorkedInMinutesAndASlickThatDispersesFastInTenSeconds) {
  // An hourly step, 100 kg afloat, nothing coming up.  The slick's first
  // minute is cut into pieces of 10 s (how fast the waves take it is not
  // known yet); after it, a slick that loses 0.3 % of itself a minute to
  // the sea is worked in pieces of a minute, one that loses 3 % a minute in
  // pieces of 10 s (evaporating over a whole minute before the waves take
  // their share would evaporate what they took).
  struct piece_case {
    const char* what;
    double kg_per_s;
    std::vector<float> seconds;
  };
  std::vector<float> slow(6, 10.0f), fast(360, 10.0f);
  slow.insert(slow.end(), 59, 60.0f);
  const piece_case cases[] = {{"0.3 % a minute", 0.005, slow}, {"3 % a minute", 0.05, fast}};
  for (const auto& c : cases) {
    weathering_run();
    var_run.deltat = 3600.0f;
    var_cfg.simulationtimehorizon = 3600.0f;
    oil3d_calls rec;
    std::vector<float> seconds;
    rec.hook = [&](const std::string& routine, int32_t s) {
      if (routine == "posicion_3d") {
        for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = 1;
      }
      if (routine == "balance_vertido_tierra") var4.mass_surf(s) = 100.0;
      if (routine == "evaporacion") {
        seconds.push_back(weathering_seconds(s));
        // What the waves take in the piece (the double's dispersion takes
        // nothing of its own).
        var4.massdisp(s) = c.kg_per_s * static_cast<double>(weathering_seconds(s));
      }
    };
    run_engine(rec, {});
    EXPECT_EQ(seconds, c.seconds) << c.what;
    EXPECT_EQ(weathering_seconds(1), 3600.0f) << c.what;
  }
}

TEST(Fuel3d, TheBalancesWithinAStepKeepTheTotalsAndItsLastSharesTheSlickAmongTheParticles) {
  // An hourly step worked in 65 pieces (a first minute in 10 s, its rate
  // not known yet, then 59 minutes): the 64 balances between the pieces
  // keep the totals, and the step's own balance shares the slick out among
  // the particles, once.
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
  oil3d_calls rec;
  rec.hook = [&](const std::string& routine, int32_t s) {
    if (routine == "posicion_3d") {
      for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = 1;
    }
    if (routine == "balance_vertido_tierra") var4.mass_surf(s) = 100.0;
  };
  strings expected(64, "balance_masa_totals(1)");
  expected.push_back("balance_masa(1)");
  EXPECT_EQ(run_engine(rec, {"balance_masa", "balance_masa_totals"}), expected);
}

TEST(Fuel3d, WhereTheOilIsWhereverItsParticlesStand) {
  // Every particle rising (5) but a few placed in the first block of 256,
  // at its edges, in the last whole block or in the rest after it: afloat
  // (1) or beached (0) is up, on the floor (-1) below, outside (-2) and in
  // the air (4) neither.  What is looked for is found wherever it stands.
  for (const int32_t np : {3, 256, 257, 600}) {
    for (const int32_t at : {0, 255, 256, 511, 512, np - 1}) {
      if (at >= np) continue;
      for (const int32_t state : {1, 0, -1, -2, 4}) {
        reset_state();
        var_run.particle_number = np;
        var_part.indp.allocate(np, 1);
        for (const int32_t rest : {5, -2}) {
          var_part.indp.fill(rest);
          var_part.indp(at + 1, 1) = state;
          const auto p = fuel3d_engine::where_is_the_oil(1);
          EXPECT_EQ(p.up, state == 1 || state == 0) << np << " " << at << " " << state;
          EXPECT_EQ(p.below, rest == 5 || state == -1) << np << " " << at << " " << state << " " << rest;
        }
      }
    }
  }
}

TEST(Fuel3d, OilThatComesUpAtTheStepsEndLosesNothingInIt) {
  // An hourly step: particle 2 (40 kg) crossed the surface 3.6 s before the
  // step's end, nearer its end than the last piece's start (10 s): the last
  // piece's balance takes its evaporation and dispersion from the 60 kg
  // afloat before, and the oil joins after it, so that the step's last
  // balance takes nothing more (no evaporated fraction, no dispersed mass)
  // and shares out the 100 kg.
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
  oil3d_calls rec;
  std::vector<double> afloat, evaporated, dispersed;
  rec.hook = [&](const std::string& routine, int32_t s) {
    if (routine == "posicion_3d") {
      ensure(var4.massparticle, 3, 1);
      for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = p == 3 ? 5 : 1;
      var4.massparticle(1, s) = 60.0;
      var4.massparticle(2, s) = 40.0;
      var_part.surfaced_share(1, s) = -1.0;
      var_part.surfaced_share(2, s) = 0.001;
      var4.mass_column(s) = 45.0;
    }
    if (routine == "balance_vertido_tierra") {
      var4.mass_surf(s) = 100.0;
      var4.mass_column(s) = 5.0;
    }
    if (routine == "evaporacion") {
      var4.diff_evp(s) = 0.25;
      var4.massdisp(s) = 9.0;
    }
    if (routine == "balance_masa") {
      afloat.push_back(var4.mass_surf(s));
      evaporated.push_back(var4.diff_evp(s));
      dispersed.push_back(var4.massdisp(s));
    }
  };
  run_engine(rec, {});
  // 359 balances between the 360 pieces, the last piece's, the step's own.
  ASSERT_EQ(afloat.size(), 361u);
  EXPECT_EQ(afloat[359], 60.0);
  EXPECT_EQ(evaporated[359], 0.25);
  EXPECT_EQ(dispersed[359], 9.0);
  EXPECT_EQ(afloat[360], 100.0);
  EXPECT_EQ(evaporated[360], 0.0);
  EXPECT_EQ(dispersed[360], 0.0);
  EXPECT_EQ(var4.mass_column(1), 5.0);
}

TEST(Fuel3d, DropletsBelowRiseWithTheDensityOfTheOilAsItWasWhenTheSlickBeganToWeather) {
  // Hourly steps over 4 h; particle 1 afloat, 2 and 3 in the column until
  // the move of step 3 brings them up.  The oil's density is 850 kg/m3 at
  // the set-up; each step's weathering makes the slick denser (910, 920,
  // ...).  The droplets' velocities take 850 while some are below (steps 2
  // and 3, after the weathering began in step 1), the slick's density once
  // none is (step 4), and the slick keeps its own density throughout.
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 4.0f * 3600.0f;
  oil3d_calls rec;
  std::vector<double> rising, slick;
  rec.hook = [&](const std::string& routine, int32_t s) {
    const int32_t step = rec.frame ? rec.frame->step : 0;
    if (routine == "part_pro") var4.dens.fill(850.0);
    if (routine == "posicion_3d") {
      for (int32_t p = 2; p <= 3; ++p) var_part.indp(p, s) = step < 3 ? 5 : 1;
    }
    if (routine == "vel_adv_3d") rising.push_back(var4.dens(s));
    if (routine == "balance_vertido_tierra") {
      slick.push_back(var4.dens(s));
      var4.dens(s) = 900.0 + 10.0 * step;
    }
  };
  run_engine(rec, {});
  EXPECT_EQ(rising, (std::vector<double>{850.0, 850.0, 850.0, 930.0}));
  EXPECT_EQ(slick, (std::vector<double>{850.0, 910.0, 920.0, 930.0}));
}

TEST(Fuel3d, ARefusalWhileDropletsRiseLeavesTheSlickItsOwnDensity) {
  // As above, but the velocities of step 2 throw (a forcing refused
  // mid-run): the slick's density is 910 kg/m3 after step 1 and must still
  // be 910 after the throw, not the droplets' 850.
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 4.0f * 3600.0f;
  oil3d_calls rec;
  std::vector<double> rising;
  rec.hook = [&](const std::string& routine, int32_t s) {
    const int32_t step = rec.frame ? rec.frame->step : 0;
    if (routine == "part_pro") var4.dens.fill(850.0);
    if (routine == "posicion_3d") {
      for (int32_t p = 2; p <= 3; ++p) var_part.indp(p, s) = 5;
    }
    if (routine == "vel_adv_3d") {
      rising.push_back(var4.dens(s));
      if (step == 2) throw std::runtime_error("refused");
    }
    if (routine == "balance_vertido_tierra") var4.dens(s) = 900.0 + 10.0 * step;
  };
  EXPECT_THROW(run_engine(rec, {}), std::runtime_error);
  EXPECT_EQ(rising, (std::vector<double>{850.0, 850.0}));
  EXPECT_EQ(var4.dens(1), 910.0);
}

// The weathering run over three hourly steps, its slick 250 m2 at the start.
void three_hourly_steps() {
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3.0f * 3600.0f;
  var_cfg.area0(1) = 250.0;
}

TEST(Fuel3d, ThePulsesAfloatShareTheRectangleByTheirFloatingMass) {
  // Three pulses of a continuous release started at 0, 1 and 2 h, hourly
  // steps, a rectangle of 1000 m2.  After each step's move the balance
  // finds the floating masses of the table; each pulse's pieces of the step
  // weather over the rectangle times its share of what floats, and the
  // shares of the started pulses cover the rectangle once.  Nothing afloat
  // (step 4): the shares of the masses at the step's start.
  weathering_run(3);
  var_cfg.spill__instant_contin = 2;
  var_cfg.area0.fill(1000.0);
  for (int32_t s = 1; s <= 3; ++s) var_cfg.spillstarttime(s) = 3600.0 * (s - 1);
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 4.0f * 3600.0f;
  const double afloat[4][3] = {{400.0, 0.0, 0.0}, {300.0, 100.0, 0.0}, {200.0, 200.0, 400.0}, {0.0, 0.0, 0.0}};
  const double expected[4][3] = {{1000.0, 0.0, 0.0}, {750.0, 250.0, 0.0}, {250.0, 250.0, 500.0}, {250.0, 250.0, 500.0}};
  double seen[4][3] = {};
  oil3d_calls rec;
  rec.hook = [&](const std::string& routine, int32_t s) {
    const int32_t step = rec.frame ? rec.frame->step : 0;
    if (step < 1 || step > 4) return;
    if (routine == "evaporacion") seen[step - 1][s - 1] = rectangle_area(s);
    if (routine == "balance_vertido_tierra") var4.mass_surf(s) = afloat[step - 1][s - 1];
  };
  run_engine(rec, {});
  for (int k = 0; k < 4; ++k) {
    double sum = 0.0;
    for (int s = 0; s < 3; ++s) {
      EXPECT_NEAR(seen[k][s], expected[k][s], 1e-9) << "step " << k + 1 << ", pulse " << s + 1;
      sum += seen[k][s];
    }
    EXPECT_NEAR(sum, 1000.0, 1e-9) << "step " << k + 1;
  }
}

TEST(Fuel3d, ThePulsesShareTheRectangleAsTheyStandAtEachPieceOfTheStep) {
  // Two pulses of a continuous release, started at 0 and at 1800 s, an
  // hourly step, a rectangle of 1000 m2.  Pulse 1 floats 100 kg all the
  // step; pulse 2 moves for its 1800 s only, and its 100 kg particle
  // crossed the surface half way through that move, at 2700 s.  Pulse 1
  // holds the whole rectangle until then and half of it after (its pieces
  // of a minute, the first cut into six of 10 s while its rate of
  // dispersion is not known); pulse 2 half of it from
  // 2700 s (its pieces of 10 s): the rectangle's 3.6e6 m2 s of the step
  // are shared once, 3.15e6 and 0.45e6.  (Before, the shares held for the
  // whole step by the kg s each floated over it, 800 and 200 m2, and pulse
  // 2 took its share over its own 1800 s only: 2.88e6 and 0.36e6 m2 s, a
  // tenth of the rectangle's time to no pulse.)
  weathering_run(2);
  var_cfg.spill__instant_contin = 2;
  var_cfg.area0.fill(1000.0);
  var_cfg.spillstarttime(1) = 0.0;
  var_cfg.spillstarttime(2) = 1800.0;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
  double area_seconds[2] = {0.0, 0.0};
  double pulse1_seconds = 0.0;
  int32_t pulse1_pieces = 0;
  oil3d_calls rec;
  rec.hook = [&](const std::string& routine, int32_t s) {
    if (routine == "posicion_3d") {
      ensure(var4.massparticle, 3, 2);
      for (int32_t p = 1; p <= 3; ++p) {
        var_part.indp(p, s) = s == 1 || p == 1 ? 1 : 5;
        var4.massparticle(p, s) = s == 1 ? 100.0 / 3.0 : p == 1 ? 100.0 : 0.0;
        var_part.surfaced_share(p, s) = s == 2 && p == 1 ? 0.5 : -1.0;
      }
      var4.mass_surf(s) = s == 1 ? 100.0 : 0.0;
      var4.mass_column(s) = s == 1 ? 0.0 : 100.0;
    }
    if (routine == "balance_vertido_tierra") {
      // The move brought pulse 2's particle up.
      var4.mass_surf(s) = 100.0;
      var4.mass_column(s) = 0.0;
    }
    if (routine == "evaporacion") {
      area_seconds[s - 1] += rectangle_area(s) * static_cast<double>(weathering_seconds(s));
      if (s == 1) {
        EXPECT_NEAR(rectangle_area(1), pulse1_seconds < 2700.0 ? 1000.0 : 500.0, 1e-9) << pulse1_seconds << " s";
        pulse1_seconds += static_cast<double>(weathering_seconds(1));
        ++pulse1_pieces;
      }
    }
  };
  run_engine(rec, {});
  EXPECT_EQ(pulse1_pieces, 65);
  EXPECT_NEAR(pulse1_seconds, 3600.0, 1e-6);
  EXPECT_NEAR(area_seconds[0], 3.15e6, 1e-3);
  EXPECT_NEAR(area_seconds[1], 0.45e6, 1e-3);
}

TEST(Fuel3d, AVanishedSlickPrintsNoArea) {
  // Hourly steps over 3 h, the release rectangle 250 m2.  The balance of
  // each step leaves the floating mass of the case; a slick that had oil
  // afloat, at its release or after a step, and has none left prints an
  // area of 0 from then on; one that has not come up yet keeps the area.
  struct gone_case {
    const char* what;
    double afloat_at_release;
    std::vector<double> afloat;  // after steps 1, 2, 3
    std::vector<float> area;     // records 2, 3, 4
  };
  const gone_case cases[] = {
      {"afloat at the release, gone in the first step", 10.0, {0.0, 0.0, 0.0}, {0.0f, 0.0f, 0.0f}},
      {"afloat after the first step, gone in the second", 0.0, {5.0, 0.0, 0.0}, {250.0f, 0.0f, 0.0f}},
      {"not come up before the third step", 0.0, {0.0, 0.0, 5.0}, {250.0f, 250.0f, 250.0f}},
  };
  for (const auto& c : cases) {
    three_hourly_steps();
    oil3d_calls rec;
    rec.hook = [&](const std::string& routine, int32_t s) {
      if (routine == "part_pro") var4.mass_surf_ini.fill(c.afloat_at_release);
      if (routine == "balance_vertido_tierra") {
        var4.mass_surf(s) = c.afloat[static_cast<std::size_t>(rec.frame->step - 1)];
      }
    };
    run_engine(rec, {});
    for (int32_t r = 2; r <= 4; ++r) {
      EXPECT_EQ(var_spill.areaoila(1, r), c.area[static_cast<std::size_t>(r - 2)]) << c.what << ", record " << r;
      EXPECT_EQ(var_spill.thickoilt(1, r), 0.0f) << c.what << ", record " << r;
    }
  }
}

TEST(Fuel3d, NaturalDispersionWhileAParticleFloatsAfterTheMove) {
  // Every particle beached by the move of step 2: the sequence is not
  // suspended, evaporation runs, nothing floats and the dispersed mass of
  // the step is 0 without a dispersion call.  Steps of 10 s, one piece
  // each.
  weathering_run();
  ten_second_steps(2);
  oil3d_calls rec;
  rec.hook = [&rec](const std::string& routine, int32_t s) {
    if (routine == "posicion_3d" && rec.frame->step == 2) {
      for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = 0;
    }
    if (routine == "update_par") var4.massdisp(s) = 9.0;
  };
  EXPECT_EQ(run_engine(rec, {"evaporacion", "verticaldispersion"}, true),
            (strings{"1:evaporacion(1)", "1:verticaldispersion(1)", "2:evaporacion(1)"}));
  EXPECT_EQ(var4.massdisp(1), 0.0);
}

// Current masses 1 .. 7 and initial masses 11 .. 15 (surface, beached,
// column, floor, outside), marked per spill (+ 100 s).
void current_masses(int32_t s) {
  auto& m = var4;
  m.mass_surf(s) = 1 + 100 * s;
  m.mass_beached(s) = 2 + 100 * s;
  m.mass_column(s) = 3 + 100 * s;
  m.mass_floor(s) = 4 + 100 * s;
  m.massprodemuls_surf(s) = 5 + 100 * s;
  m.massprodemuls_beach(s) = 6 + 100 * s;
  m.mass_disp_cumul(s) = 7 + 100 * s;
  m.mass_radar(s) = 8 + 100 * s;
}
void initial_masses() {
  auto& m = var4;
  for (int32_t s = 1; s <= var_cfg.spills_number; ++s) {
    m.mass_surf_ini(s) = 11 + 100 * s;
    m.mass_beached_ini(s) = 12 + 100 * s;
    m.mass_column_ini(s) = 13 + 100 * s;
    m.mass_floor_ini(s) = 14 + 100 * s;
    m.mass_radar_ini(s) = 15 + 100 * s;
  }
}

// The compartment entries of record r of spill s: surface, beached, column,
// floor, emulsion afloat, emulsion beached, dispersed, outside.
std::vector<double> record(int32_t s, int32_t r) {
  const auto& m = var4;
  return {m.mass_surf_c(s, r),          m.mass_beachedc(s, r),         m.mass_columnc(s, r),
          m.mass_floorc(s, r),          m.massprodemuls_surf_c(s, r),  m.massprodemuls_beach_c(s, r),
          m.mass_disp_cumul_c(s, r),    m.mass_radarc(s, r)};
}

TEST(Fuel3d, CompartmentRowsOfASpillThatHasNotWeathered) {
  // An instantaneous blowout spill suspended for the whole run (its
  // particles stay in the column): the records take the current surface,
  // beached, column and outside masses, the current floor mass once the
  // spill has been active, and the initial emulsion masses with nothing
  // dispersed.
  weathering_run();
  var_run.blowout__y_n = 1;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 2.0f * 3600.0f;
  oil3d_calls rec;
  rec.hook = [](const std::string& routine, int32_t s) {
    if (routine == "part_pro") initial_masses();
    if (routine == "balance_vertido_tierra") current_masses(s);
  };
  run_engine(rec, {});
  EXPECT_EQ(record(1, 1), (std::vector<double>{111, 112, 113, 114, 111, 112, 0, 115}));
  for (int32_t r : {2, 3}) {
    EXPECT_EQ(record(1, r), (std::vector<double>{101, 102, 103, 104, 111, 112, 0, 108})) << r;
  }
}

TEST(Fuel3d, CompartmentRowsOfPulsesAnHourApart) {
  // Two pulses starting at 0 and 3600 s, 600 s steps, 2 h; every particle
  // in the column, so no pulse weathers.  Pulse 2 is not moved in the
  // sub-step ending at 3600 s: record 7 (3600 s) holds its initial budgets;
  // it moves from the sub-step ending at 4200 s (step 7, record 8) on.
  // Records before its start are not written.
  weathering_run(2);
  var_cfg.spill__instant_contin = 2;
  var_run.blowout__y_n = 1;
  var_run.deltat = 600.0f;
  var_cfg.simulationtimehorizon = 7200.0f;
  oil3d_calls rec;
  rec.hook = [](const std::string& routine, int32_t s) {
    if (routine == "part_pro") {
      initial_masses();
      for (auto* a : {&var4.mass_surf_c, &var4.mass_beachedc, &var4.mass_floorc}) a->fill(-1.0);
    }
    if (routine == "balance_vertido_tierra") current_masses(s);
  };
  // The blowout placement converts hours: give the second start in hours.
  var_cfg.spillstarttime(2) = 1.0;
  const auto moves = run_engine(rec, {"posicion_3d"}, true);
  EXPECT_EQ(moves.at(6), "7:posicion_3d(1,7)");
  EXPECT_EQ(moves.at(7), "7:posicion_3d(2,7)");
  EXPECT_EQ(moves.size(), 12u + 6u);
  for (int32_t r = 2; r <= 6; ++r) EXPECT_EQ(var4.mass_surf_c(2, r), -1.0) << r;
  // The outside mass is the current one in every row: 0 before the pulse's
  // first balance.
  EXPECT_EQ(record(2, 7), (std::vector<double>{211, 212, 213, 214, 211, 212, 0, 0}));
  for (int32_t r = 8; r <= 13; ++r) {
    EXPECT_EQ(record(2, r), (std::vector<double>{201, 202, 203, 204, 211, 212, 0, 208})) << r;
  }
  // Pulse 1, active from the first sub-step.
  EXPECT_EQ(record(1, 2), (std::vector<double>{101, 102, 103, 104, 111, 112, 0, 108}));
}

TEST(Fuel3d, FloorMassOfAnInstantaneousSpillBeforeItsStart) {
  // A spill starting at 1 h keeps its initial floor mass in the records of
  // the steps before it has moved, and takes the current one from then on.
  weathering_run();
  var_run.blowout__y_n = 1;
  var_cfg.spillstarttime(1) = 1.0;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3.0f * 3600.0f;
  oil3d_calls rec;
  rec.hook = [](const std::string& routine, int32_t s) {
    if (routine == "part_pro") {
      initial_masses();
      current_masses(1);
    }
    if (routine == "balance_vertido_tierra") var4.mass_floor(s) = 50.0;
  };
  run_engine(rec, {});
  EXPECT_EQ(var4.mass_floorc(1, 2), 114.0);  // 3600 s: not yet moved
  EXPECT_EQ(var4.mass_floorc(1, 3), 50.0);
  EXPECT_EQ(var4.mass_floorc(1, 4), 50.0);
}

TEST(Fuel3d, WeatheredSpillRecordsEveryCurrentMass) {
  weathering_run();
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
  oil3d_calls rec;
  rec.hook = [](const std::string& routine, int32_t s) {
    if (routine == "part_pro") initial_masses();
    if (routine == "balance_vertido_tierra") current_masses(s);
  };
  run_engine(rec, {});
  EXPECT_EQ(record(1, 2), (std::vector<double>{101, 102, 103, 104, 105, 106, 107, 108}));
}

TEST(Fuel3d, ReleaseTypeThatNeverStartsWritesNoCompartmentRecordAfterTheFirst) {
  weathering_run();
  var_cfg.spill__instant_contin = 3;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 2.0f * 3600.0f;
  oil3d_calls rec;
  rec.hook = [](const std::string& routine, int32_t) {
    if (routine == "part_pro") {
      initial_masses();
      var4.mass_surf_c.fill(-1.0);
    }
  };
  run_engine(rec, {});
  EXPECT_EQ(var4.mass_surf_c(1, 1), 111.0);
  EXPECT_EQ(var4.mass_surf_c(1, 2), -1.0);
  EXPECT_EQ(var4.mass_surf_c(1, 3), -1.0);
  // The centre stays where it was placed.
  EXPECT_EQ(var_part.xxc(1, 3), var_part.xxc(1, 1));
}

TEST(Fuel3d, PropertyFilesOnlyForOilThatWeathers) {
  struct file_case {
    const char* what;
    int32_t obj, degrado;
    bool file;
  };
  const file_case cases[] = {
      {"oil that weathers", 2, 1, true},
      {"oil without weathering", 2, 0, false},
      {"floating object", 1, 0, false},
  };
  for (const auto& c : cases) {
    oil3d_run();
    var_cfg.obj__floating_fuel = var_cfg.obj__floating_fuel_hns = c.obj;
    var_cfg.degrado = c.degrado;
    var_run.outputpropierties__y_n = 1;
    var_run.deltat = 3600.0f;
    var_cfg.simulationtimehorizon = 3600.0f;
    oil3d_calls rec;
    EXPECT_EQ(run_engine(rec, {"esc_propiedades_fuel"}),
              c.file ? strings{"esc_propiedades_fuel(OIL3,2,2)"} : strings{})
        << c.what;
  }
}

TEST(Fuel3d, AReleaseThatNeverFloatedHasNoSlickOnceNoneOfItCanComeUp) {
  // Oil released in the water column (nothing afloat at the release or
  // after any step), hourly steps over 3 h, release rectangle 250 m2.  After
  // the first step the three particles take the states of the case: once
  // every one is beached, on the floor or lost outside the grid, none can
  // come up again and the rows print no slick (area and thickness 0); one
  // particle still in the water, or over land where the coast search may
  // put it back in the sea, keeps the set-up area.
  struct final_case {
    const char* what;
    int32_t states[3];
    float area;
  };
  const final_case cases[] = {
      {"all beached", {indp_beached, indp_beached, indp_beached}, 0.0f},
      {"all on the floor", {indp_floor, indp_floor, indp_floor}, 0.0f},
      {"beached and lost", {indp_beached, indp_radar, indp_beached}, 0.0f},
      {"on the floor and lost", {indp_floor, indp_radar, indp_radar}, 0.0f},
      {"all lost", {indp_radar, indp_radar, indp_radar}, 0.0f},
      {"beached, floor and lost", {indp_beached, indp_floor, indp_radar}, 0.0f},
      {"one still in the water", {indp_floor, indp_radar, indp_column}, 250.0f},
      {"one over land", {indp_beached, indp_radar, indp_land}, 250.0f},
  };
  for (const auto& c : cases) {
    three_hourly_steps();
    oil3d_calls rec;
    rec.hook = [&](const std::string& routine, int32_t s) {
      if (routine == "part_pro") var4.mass_surf_ini.fill(0.0);
      if (routine == "balance_vertido_tierra") {
        for (int32_t p = 1; p <= 3; ++p) var_part.indp(p, s) = c.states[p - 1];
        var4.mass_surf(s) = 0.0;
      }
    };
    run_engine(rec, {});
    for (int32_t r = 2; r <= 4; ++r) {
      EXPECT_EQ(var_spill.areaoila(1, r), c.area) << c.what << ", record " << r;
      EXPECT_EQ(var_spill.thickoilt(1, r), 0.0f) << c.what << ", record " << r;
    }
  }
}

}  // namespace
}  // namespace orvel
