// The oil 2-D engine on the recording double: its set-up by release kind,
// the area of the particle cloud, the choice between the spreading chain and
// the transport chain in each sub-step, and the order and conditions of the
// weathering sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engines/fuel2d.hpp"
#include "tests/engines/frame_harness.hpp"

namespace orvel {
namespace {

using testing::recording_calls;
using testing::small_run;
using strings = std::vector<std::string>;

// The small run of the frame tests as oil, with the scenario arrays the
// engine reads: two spills of three particles unless told otherwise.
void fuel_run(int32_t spills = 1) {
  small_run(spills);
  auto& c = var_cfg;
  for (auto* a : {&c.vol0, &c.minspillthickness}) a->allocate(spills);
  c.vol0.fill(1.0);
  c.minspillthickness.fill(0.0001);
  for (auto* a : {&c.evaporo, &c.emulsiono, &c.flag_tierra}) a->allocate(spills);
  var_spill.maxemulsification.allocate(spills);
  var_spill.maxemulsification.fill(70.0f);
  for (auto* a : {&var_part.par_beached, &var_part.par_pause}) a->allocate(spills);
  // The slick properties that part_pro would make.
  for (auto* a : {&var4.per_evp, &var4.agua, &var4.dens, &var4.visc}) a->allocate(spills);
  var_mallas.latmean = 43.0;
  c.spreadalgorithm__adios2_leher_hns = 1;
  c.stoptimespreading = 24;
}

// The recording double with placements that put the particles on a line
// (as the frame harness does) and an initial area of 100 m2.
class fuel_calls : public recording_calls {
 public:
  std::function<void(const std::string& routine, int32_t spill, int32_t step)> hook;

  void part_ini_2d(int32_t sim) override {
    recording_calls::part_ini_2d(sim);
    place();
  }
  void part_ini_2d_circle(int32_t sim) override {
    recording_calls::part_ini_2d_circle(sim);
    place();
  }
  void lee_particle_positions(int32_t sim) override {
    recording_calls::lee_particle_positions(sim);
    place();
  }
  void initialarea(int32_t spill, farray<double, 1>& spill_tstart, int32_t sim) override {
    recording_calls::initialarea(spill, spill_tstart, sim);
    var_spill.area_oil(spill) = 100.0f;
  }
  void part_pro() override {
    recording_calls::part_pro();
    if (hook) hook("part_pro", 0, 0);
  }
  void update_par(int32_t spill, int32_t step) override {
    recording_calls::update_par(spill, step);
    if (hook) hook("update_par", spill, step);
  }
  void spreading(int32_t spill, int32_t step, farray<double, 1>& a, double& r, double& q) override {
    recording_calls::spreading(spill, step, a, r, q);
    if (hook) hook("spreading", spill, step);
  }
  void balance_masa(int32_t spill) override {
    recording_calls::balance_masa(spill);
    if (hook) hook("balance_masa", spill, frame ? frame->step : 0);
  }
  // The same balance of the totals, without the particles' shares.
  void balance_masa_totals(int32_t spill) override {
    recording_calls::balance_masa_totals(spill);
    if (hook) hook("balance_masa", spill, frame ? frame->step : 0);
  }

 private:
  static void place() {
    const int32_t np = var_run.particle_number;
    const int32_t ns = var_cfg.spills_number;
    auto& vp = var_part;
    if (!vp.x_part.allocated()) {
      for (auto* a : {&vp.x_part, &vp.y_part, &vp.z_part}) a->allocate(np, ns);
      vp.x_cg.allocate(ns);
      vp.y_cg.allocate(ns);
    }
    vp.indp.allocate(np, ns);
    vp.indp.fill(1);
    for (int32_t s = 1; s <= ns; ++s) {
      for (int32_t p = 1; p <= np; ++p) {
        vp.x_part(p, s) = 351.0 + 0.1 * s + 0.001 * p;
        vp.y_part(p, s) = 43.0 + 0.001 * p * p;
      }
    }
  }
};

strings run_engine(fuel_calls& rec, const std::set<std::string>& routines, bool with_step = false) {
  farray<coast_polygon> polygons;
  fuel2d_engine e(rec, "FUEL", polygons);
  rec.frame = &e;
  e.run();
  rec.frame = nullptr;
  return rec.of(routines, with_step);
}

// The calls of the first step, without their step prefix ("1:").
strings first_step(const strings& calls) {
  strings out;
  for (const auto& c : calls) {
    if (c.rfind("1:", 0) == 0) out.push_back(c.substr(2));
  }
  return out;
}

const std::set<std::string> set_up_calls = {"part_ini_2d", "part_ini_2d_circle", "lee_particle_positions",
                                            "envelope",    "polyarea",           "initialarea",
                                            "part_pro"};

TEST(Fuel2d, SetUpByReleaseKind) {
  struct set_up_case {
    const char* what;
    std::function<void()> change;
    strings calls;
  };
  const strings hulls = {"envelope(3)", "polyarea(3)", "envelope(3)", "polyarea(3)"};
  auto with = [](strings a, const strings& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<set_up_case> cases = {
      {"floating object from the restart file",
       [] {
         var_cfg.obj__floating_fuel = 1;
         var_run.particle_inipositions__y_n = 1;
       },
       with({"lee_particle_positions(1)"}, hulls)},
      {"floating object over the rectangle", [] { var_cfg.obj__floating_fuel = 1; },
       with({"part_ini_2d(1)"}, hulls)},
      {"floating object with spreading switched on",
       [] {
         var_cfg.obj__floating_fuel = 1;
         var_cfg.spreading__y_n = 1;
       },
       with({"part_ini_2d(1)"}, hulls)},
      {"oil without weathering", [] {}, with({"part_ini_2d(1)"}, hulls)},
      {"oil with weathering", [] { var_cfg.degrado = 1; }, with(with({"part_ini_2d(1)"}, hulls), {"part_pro()"})},
      {"oil restart switch is for floating objects only", [] { var_run.particle_inipositions__y_n = 1; },
       with({"part_ini_2d(1)"}, hulls)},
      {"spreading oil: initial areas, then the discs; no hull", [] { var_cfg.spreading__y_n = 1; },
       {"initialarea(1,1)", "initialarea(2,1)", "part_ini_2d_circle(1)"}},
      {"spreading oil with weathering",
       [] {
         var_cfg.spreading__y_n = 1;
         var_cfg.degrado = 1;
       },
       {"initialarea(1,1)", "initialarea(2,1)", "part_ini_2d_circle(1)", "part_pro()"}},
  };
  for (const auto& c : cases) {
    fuel_run(2);
    c.change();
    var_cfg.obj__floating_fuel_hns = var_cfg.obj__floating_fuel;
    fuel_calls rec;
    EXPECT_EQ(run_engine(rec, set_up_calls), c.calls) << c.what;
  }
}

TEST(Fuel2d, SpreadingSetUpGivesThicknessFromVolumeOverArea) {
  fuel_run(2);
  var_cfg.spreading__y_n = 1;
  var_cfg.vol0(2) = 3.0;
  var_cfg.simulationtimehorizon = 0.0f;  // set-up and time 0 only
  fuel_calls rec;
  run_engine(rec, {});
  EXPECT_EQ(var_cfg.thick(1), 1.0 / 100.0);
  EXPECT_EQ(var_cfg.thick(2), 3.0 / 100.0);
  EXPECT_EQ(var_spill.thickoilt(2, 1), static_cast<float>(0.03));
  EXPECT_EQ(var_spill.areaoila(2, 1), 100.0f);
}

TEST(Fuel2d, HullAreaInSquareMetresAtTheMeanLatitude) {
  fuel_run(2);
  var_cfg.obj__floating_fuel = var_cfg.obj__floating_fuel_hns = 1;
  var_cfg.simulationtimehorizon = 0.0f;
  fuel_calls rec;
  rec.hull_area = 2.5e-6f;
  run_engine(rec, {});
  // 2.5e-6 square degrees at 43 N: cos(43 deg) * 2.5e-6 * 111317.359375^2.
  const double f = 111317.359375;
  const float expected = static_cast<float>(((std::cos(43.0 * 3.1415998935699463 / 180.0) * 2.5e-6f) * f) * f);
  EXPECT_NEAR(expected, 22656.49f, 0.01f);
  for (int32_t s = 1; s <= 2; ++s) {
    EXPECT_EQ(var_spill.area_oil(s), expected);
    EXPECT_EQ(var_spill.areaoila(s, 1), expected);
    // No initial slick: no thickness.
    EXPECT_EQ(var_cfg.thick(s), 0.0);
  }
}

// The chain of each step: "spreading" or "dispersion_2d" with the step.
const std::set<std::string> chain_calls = {"spreading", "dispersion_2d"};

strings chains(int32_t from, int32_t to, const char* routine) {
  strings r;
  for (int32_t n = from; n <= to; ++n) {
    const std::string args = routine[0] == 's' ? "(1," + std::to_string(n) + ")" : "(1)";
    r.push_back(std::to_string(n) + ":" + routine + args);
  }
  return r;
}

TEST(Fuel2d, SpreadingStopsAtTheStopHour) {
  // Stop at 3 h with 600 s steps: the step ending at 10800 s (exactly 3 h)
  // begins before the stop hour and still spreads, up to it; the one ending
  // at 11400 s and every later one takes the transport chain.
  fuel_run();
  var_cfg.spreading__y_n = 1;
  var_cfg.stoptimespreading = 3;
  var_run.deltat = 600.0f;
  var_cfg.simulationtimehorizon = 4.0f * 3600.0f;
  fuel_calls rec;
  auto expected = chains(1, 18, "spreading");
  const auto transport = chains(19, 24, "dispersion_2d");
  expected.insert(expected.end(), transport.begin(), transport.end());
  EXPECT_EQ(run_engine(rec, chain_calls, true), expected);
}

TEST(Fuel2d, SpreadingChainCallsByAlgorithmAndCoastSearch) {
  const std::set<std::string> calls = {"spreading", "dispersion_2d_spread", "busca_parts_inter_spread",
                                       "posicion_2d_local_spread", "posicion_2d_spread"};
  struct spread_case {
    int32_t algorithm, coast;
    strings calls;
  };
  const spread_case cases[] = {
      {1, 1, {"spreading(1,1)", "dispersion_2d_spread(1)", "posicion_2d_spread(1,1)"}},
      {2, 1, {"spreading(1,1)", "posicion_2d_spread(1,1)"}},
      {1, 2, {"spreading(1,1)", "dispersion_2d_spread(1)", "busca_parts_inter_spread(1,1)",
              "posicion_2d_local_spread(1,1)"}},
      {2, 2, {"spreading(1,1)", "busca_parts_inter_spread(1,1)", "posicion_2d_local_spread(1,1)"}},
  };
  for (const auto& c : cases) {
    fuel_run();
    var_run.deltat = 3600.0f;
    var_cfg.simulationtimehorizon = 3600.0f;
    var_cfg.spreading__y_n = 1;
    var_cfg.spreadalgorithm__adios2_leher_hns = c.algorithm;
    var_run.searchcoastalgorithm__lr_hr = c.coast;
    fuel_calls rec;
    EXPECT_EQ(run_engine(rec, calls), c.calls) << c.algorithm << "," << c.coast;
  }
}

TEST(Fuel2d, TransportChainCallsByCoastSearch) {
  const std::set<std::string> calls = {"dispersion_2d", "busca_parts_intersect", "posicion_2d_local", "posicion_2d"};
  for (int32_t coast : {1, 2}) {
    fuel_run();
    var_run.deltat = 3600.0f;
    var_cfg.simulationtimehorizon = 3600.0f;
    var_run.searchcoastalgorithm__lr_hr = coast;
    fuel_calls rec;
    const strings expected = coast == 1 ? strings{"dispersion_2d(1)", "posicion_2d(1,1)"}
                                        : strings{"dispersion_2d(1)", "busca_parts_intersect(1,1)",
                                                  "posicion_2d_local(1,1)"};
    EXPECT_EQ(run_engine(rec, calls), expected);
  }
}

TEST(Fuel2d, SpreadingTestEachStep) {
  // Hourly steps.  Step 2: one beached particle (counted by the pass) sends
  // the whole spill to the transport chain for that step only.  Step 3: one
  // paused particle, the same.  The spreading at step 4 brings the thickness
  // down to exactly its minimum: transport from step 5 on.
  fuel_run();
  var_cfg.spreading__y_n = 1;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 7.0f * 3600.0f;
  fuel_calls rec;
  rec.hook = [](const std::string& routine, int32_t s, int32_t step) {
    if (routine == "update_par") {
      var_part.par_beached(s) = step == 2 ? 1 : 0;
      var_part.par_pause(s) = step == 3 ? 1 : 0;
    }
    if (routine == "spreading" && step == 4) var_cfg.thick(s) = var_cfg.minspillthickness(s);
  };
  EXPECT_EQ(run_engine(rec, chain_calls, true),
            (strings{"1:spreading(1,1)", "2:dispersion_2d(1)", "3:dispersion_2d(1)", "4:spreading(1,4)",
                     "5:dispersion_2d(1)", "6:dispersion_2d(1)", "7:dispersion_2d(1)"}));
}

TEST(Fuel2d, ASpillNotYetStartedAtTheSpreadingTest) {
  // The spreading test compares the start time with the step time: a spill
  // starting at 1 h spreads from the step ending at 2 h (the step ending at
  // 1 h does not move it).
  fuel_run();
  var_cfg.spreading__y_n = 1;
  var_cfg.spillstarttime(1) = 3600.0;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3.0f * 3600.0f;
  fuel_calls rec;
  EXPECT_EQ(run_engine(rec, chain_calls, true), (strings{"2:spreading(1,2)", "3:spreading(1,3)"}));
}

const std::set<std::string> weathering_calls = {
    "spreading",          "dispersion_2d",          "evaporacion",  "evaporacion_spread", "verticaldispersion",
    "emulsion",           "balance_vertido_tierra", "balance_masa", "evaluo",             "evaluo_spread"};

// Oil with every process on, one hourly step.
void weathering_run() {
  fuel_run();
  var_cfg.degrado = 1;
  var_cfg.evaporo(1) = 1;
  var_cfg.emulsiono(1) = 1;
  var_cfg.verticaldispersion__y_n = 1;
  var_run.deltat = 3600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
}

// A balance that leaves 5 kg afloat after each piece, of which the waves
// took `per_minute` a minute (the share of the slick, over the piece's
// length).
std::function<void(const std::string&, int32_t, int32_t)> dispersing(double per_minute) {
  return [per_minute](const std::string& routine, int32_t s, int32_t) {
    if (routine != "balance_masa") return;
    var4.mass_surf(s) = 5.0;
    var4.massdisp(s) = 5.0 * per_minute * static_cast<double>(var4.weathering_dt(s)) / 60.0;
  };
}

// The area a slick weathers over in a step: while it spreads, the step is
// worked in pieces of 10 s, each over the mean of the law's areas at its
// start and end; once spreading has stopped, the area it has reached.  A
// slick whose law gives 100 m2 and 1 m2 more each 6 s (100 m2 a 600 s
// step) over the 3 h of spreading (steps 1 to 18 spread, as in
// SpreadingStopsAtTheStopHour) evaporates and disperses over 100 + 5/6,
// 100 + 15/6, ..., 1900 - 5/6 m2 (1080 pieces), then over its 1900 m2 in
// steps 19 to 24 (each of them ten pieces of a minute, but the first minute
// of step 19, which is six of 10 s: the massless slick gave no rate of
// dispersion, which counts as fast, and is found exhausted after its first
// piece).
TEST(Fuel2d, TheAreaEachStepWeathersOver) {
  class area_calls : public fuel_calls {
   public:
    std::vector<double> evaporation, dispersion;
    void spreading(int32_t spill, int32_t step, farray<double, 1>& a, double& r, double& q) override {
      fuel_calls::spreading(spill, step, a, r, q);
      a(spill) += 100.0;
    }
    void evaporacion(int32_t spill, farray<double, 1>& a) override {
      fuel_calls::evaporacion(spill, a);
      evaporation.push_back(a(spill));
    }
    void evaporacion_spread(int32_t spill, farray<double, 1>& a) override {
      fuel_calls::evaporacion_spread(spill, a);
      evaporation.push_back(a(spill));
    }
    void verticaldispersion(int32_t spill, farray<double, 1>& a) override {
      fuel_calls::verticaldispersion(spill, a);
      dispersion.push_back(a(spill));
    }
  };
  weathering_run();
  var_cfg.spreading__y_n = 1;
  var_cfg.stoptimespreading = 3;
  var_run.deltat = 600.0f;
  var_cfg.simulationtimehorizon = 4.0f * 3600.0f;
  area_calls rec;
  rec.spread_law = [](double age) { return 100.0 + age / 6.0; };
  run_engine(rec, {});
  std::vector<double> expected;
  for (int piece = 0; piece < 1080; ++piece) expected.push_back(100.0 + (10.0 * piece + 5.0) / 6.0);
  for (int piece = 0; piece < 6 + 9 + 5 * 10; ++piece) expected.push_back(1900.0);
  ASSERT_EQ(rec.evaporation.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(rec.evaporation[i], expected[i], 1e-9) << i;
  // Dispersion stops once the (here massless) surface is found exhausted,
  // after the first step of the transport chain.
  ASSERT_EQ(rec.dispersion.size(), 1081u);
  for (std::size_t i = 0; i < rec.dispersion.size(); ++i) EXPECT_NEAR(rec.dispersion[i], expected[i], 1e-9) << i;
}

// A slick does not contract within a step: where the law's area falls (its
// volume shrinking faster than its age grows it), each piece keeps the area
// the piece before reached.  A law rising 1 m2 each 6 s for 300 s, then
// falling as fast: the first 600 s step weathers over 100 + 5/6, ...,
// 150 - 5/6 m2 (30 pieces), then over 150 m2, and so do the later steps,
// never less.
TEST(Fuel2d, ASlickKeepsTheAreaItReachedWhereItsLawFalls) {
  class area_calls : public fuel_calls {
   public:
    std::vector<double> evaporation;
    void evaporacion_spread(int32_t spill, farray<double, 1>& a) override {
      fuel_calls::evaporacion_spread(spill, a);
      evaporation.push_back(a(spill));
    }
  };
  weathering_run();
  var_cfg.spreading__y_n = 1;
  var_cfg.stoptimespreading = 3;
  var_run.deltat = 600.0f;
  var_cfg.simulationtimehorizon = 3600.0f;
  area_calls rec;
  rec.spread_law = [](double age) { return age <= 300.0 ? 100.0 + age / 6.0 : 200.0 - age / 6.0; };
  run_engine(rec, {});
  ASSERT_GE(rec.evaporation.size(), 60u);
  for (std::size_t i = 0; i < rec.evaporation.size(); ++i) {
    const double expected = i < 30 ? 100.0 + (10.0 * static_cast<double>(i) + 5.0) / 6.0 : 150.0;
    EXPECT_NEAR(rec.evaporation[i], expected, 1e-9) << i;
  }
}

// A slick that stops spreading goes on at the rate of dispersion its last
// spreading piece gave: 5 kg afloat losing 0.9 % of itself to the waves a
// minute is worked in pieces of a minute from its first step in the
// transport chain (ten a step of 600 s, steps 7 to 12 after the stop hour),
// one losing 1.1 % in pieces of 10 s (sixty a step).
TEST(Fuel2d, ASlickThatStopsSpreadingKeepsTheRateOfDispersionOfItsLastPiece) {
  for (const double per_minute : {0.009, 0.011}) {
    weathering_run();
    var_cfg.spreading__y_n = 1;
    var_cfg.stoptimespreading = 1;
    var_run.deltat = 600.0f;
    var_cfg.simulationtimehorizon = 2.0f * 3600.0f;
    fuel_calls rec;
    rec.spread_law = [](double age) { return 100.0 + age / 6.0; };
    rec.hook = dispersing(per_minute);
    const strings calls = run_engine(rec, {"evaporacion", "evaporacion_spread"}, true);
    std::map<std::string, int> count;
    for (const auto& c : calls) ++count[c.substr(c.find(':') + 1)];
    EXPECT_EQ(count["evaporacion_spread(1)"], 6 * 60) << per_minute;
    EXPECT_EQ(count["evaporacion(1)"], 6 * (per_minute > 0.01 ? 60 : 10)) << per_minute;
  }
}

TEST(Fuel2d, WeatheringSequenceInItsOrder) {
  // A step of 10 s of a slick that keeps its area is one piece.
  weathering_run();
  var_run.deltat = 10.0f;
  {
    fuel_calls rec;
    EXPECT_EQ(first_step(run_engine(rec, weathering_calls, true)),
              (strings{"dispersion_2d(1)", "evaporacion(1)", "verticaldispersion(1)", "balance_vertido_tierra(1)",
                       "emulsion(1)", "balance_masa(1)", "evaluo(1)"}));
  }
  // A slick's first minute, its rate of dispersion not known yet, is six
  // pieces of 10 s, each in the same order.  The compartments are summed
  // from the particles in the first only; the (massless) surface is found
  // exhausted after it, and dispersion is called no more.  The pieces
  // before the last keep the balance's totals, the particles take their
  // shares after the last.
  auto with_totals = weathering_calls;
  with_totals.insert("balance_masa_totals");
  weathering_run();
  var_run.deltat = 60.0f;
  {
    fuel_calls rec;
    strings expected{"dispersion_2d(1)",          "evaporacion(1)", "verticaldispersion(1)",
                     "balance_vertido_tierra(1)", "emulsion(1)",    "balance_masa_totals(1)",
                     "evaluo(1)"};
    for (int piece = 1; piece < 6; ++piece) {
      for (const char* call : {"evaporacion(1)", "emulsion(1)"}) expected.push_back(call);
      expected.push_back(piece == 5 ? "balance_masa(1)" : "balance_masa_totals(1)");
      expected.push_back("evaluo(1)");
    }
    EXPECT_EQ(first_step(run_engine(rec, with_totals, true)), expected);
  }
  // Once its rate is known, a minute of a slick that may lose more than a
  // hundredth of itself to the waves in it is six pieces, one that loses
  // less is one piece: 5 kg afloat after each piece, and a piece of 10 s
  // that disperses 1.1 % or 0.9 % of a minute's worth (the second step,
  // of a minute).
  for (const double per_minute : {0.011, 0.009}) {
    weathering_run();
    var_run.deltat = 60.0f;
    fuel_calls rec;
    rec.hook = dispersing(per_minute);
    strings second;
    for (const auto& c : run_engine(rec, with_totals, true)) {
      if (c.rfind("2:", 0) == 0) second.push_back(c.substr(2));
    }
    const strings piece{"evaporacion(1)", "verticaldispersion(1)", "emulsion(1)", "balance_masa_totals(1)",
                        "evaluo(1)"};
    strings expected{"dispersion_2d(1)", "evaporacion(1)", "verticaldispersion(1)", "balance_vertido_tierra(1)",
                     "emulsion(1)"};
    const int pieces = per_minute > 0.01 ? 6 : 1;
    expected.push_back(pieces == 1 ? "balance_masa(1)" : "balance_masa_totals(1)");
    expected.push_back("evaluo(1)");
    for (int k = 1; k < pieces; ++k) {
      for (const auto& call : piece) {
        expected.push_back(k == pieces - 1 && call == "balance_masa_totals(1)" ? "balance_masa(1)" : call);
      }
    }
    EXPECT_EQ(second, expected) << per_minute;
  }
  // An hourly step of it is 60 pieces of a minute, the first of them six
  // of 10 s (its rate not known yet): evaporation and dispersion draw on
  // the same floating mass piece by piece.  The compartments are summed
  // from the particles in the first only; the (massless) surface is found
  // exhausted after it, and dispersion is called no more.  The particles
  // take their shares after the last piece (the pieces before keep the
  // totals only, a call this list leaves out).
  weathering_run();
  {
    fuel_calls rec;
    strings expected{"dispersion_2d(1)", "evaporacion(1)", "verticaldispersion(1)", "balance_vertido_tierra(1)",
                     "emulsion(1)", "evaluo(1)"};
    for (int piece = 1; piece < 5 + 60; ++piece) {
      for (const char* call : {"evaporacion(1)", "emulsion(1)"}) expected.push_back(call);
      if (piece == 5 + 59) expected.push_back("balance_masa(1)");
      expected.push_back("evaluo(1)");
    }
    EXPECT_EQ(run_engine(rec, weathering_calls), expected);
  }
  // A spreading step of 10 s is one piece.
  weathering_run();
  var_cfg.spreading__y_n = 1;
  var_run.deltat = 10.0f;
  {
    fuel_calls rec;
    const strings calls = run_engine(rec, weathering_calls, true);
    ASSERT_GE(calls.size(), 7u);
    EXPECT_EQ(strings(calls.begin(), calls.begin() + 7),
              (strings{"1:spreading(1,1)", "1:evaporacion_spread(1)", "1:verticaldispersion(1)",
                       "1:balance_vertido_tierra(1)", "1:emulsion(1)", "1:balance_masa(1)", "1:evaluo_spread(1)"}));
  }
  // An hourly spreading step is 360 pieces, each with the law's area at its
  // end; the compartments are summed from the particles in the first only,
  // and the floating mass is shared among them after the last only.
  weathering_run();
  var_cfg.spreading__y_n = 1;
  {
    fuel_calls rec;
    strings expected{"spreading(1,1)"};
    for (int piece = 0; piece < 360; ++piece) {
      for (std::string call : {"oil_spread_area(1)", "evaporacion_spread(1)", "verticaldispersion(1)",
                               "balance_vertido_tierra(1)", "emulsion(1)", "balance_masa(1)", "evaluo_spread(1)"}) {
        if (call == "balance_vertido_tierra(1)" && piece > 0) continue;
        if (call == "balance_masa(1)" && piece < 359) call = "balance_masa_totals(1)";
        expected.push_back(call);
      }
    }
    auto with_area = weathering_calls;
    with_area.insert("oil_spread_area");
    with_area.insert("balance_masa_totals");
    EXPECT_EQ(run_engine(rec, with_area), expected);
  }
}

TEST(Fuel2d, WeatheringSwitches) {
  const std::set<std::string> fate = {"evaporacion", "verticaldispersion", "emulsion", "balance_vertido_tierra",
                                      "balance_masa", "evaluo"};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct switch_case {
    const char* what;
    std::function<void()> change;
    strings calls;
  };
  const std::vector<switch_case> cases = {
      {"evaporation off for the spill", [] { var_cfg.evaporo(1) = 0; },
       {"verticaldispersion(1)", "balance_vertido_tierra(1)", "emulsion(1)", "balance_masa(1)", "evaluo(1)"}},
      {"no natural dispersion", [] { var_cfg.verticaldispersion__y_n = 0; },
       {"evaporacion(1)", "balance_vertido_tierra(1)", "emulsion(1)", "balance_masa(1)", "evaluo(1)"}},
      {"emulsification off for the spill", [] { var_cfg.emulsiono(1) = 0; },
       {"evaporacion(1)", "verticaldispersion(1)", "balance_vertido_tierra(1)", "balance_masa(1)", "evaluo(1)"}},
      {"maximum water content 0", [] { var_spill.maxemulsification(1) = 0.0f; },
       {"evaporacion(1)", "verticaldispersion(1)", "balance_vertido_tierra(1)", "balance_masa(1)", "evaluo(1)"}},
      {"maximum water content not a number", [=] { var_spill.maxemulsification(1) = nan; },
       {"evaporacion(1)", "verticaldispersion(1)", "balance_vertido_tierra(1)", "emulsion(1)", "balance_masa(1)",
        "evaluo(1)"}},
      {"spill wholly on land: no evaporation, no property update, the balances still",
       [] {
         var_cfg.evaporo(1) = 0;
         var_cfg.emulsiono(1) = 0;
         var_cfg.flag_tierra(1) = 1;
       },
       {"verticaldispersion(1)", "balance_vertido_tierra(1)", "balance_masa(1)"}},
      {"no weathering", [] { var_cfg.degrado = 0; }, {}},
      {"probabilistic run", [] { var_run.simtype__operat_probabil = 2; }, {}},
  };
  for (const auto& c : cases) {
    // The first step, of 10 s: one piece (a minute would be six, the
    // slick's rate of dispersion not known yet).
    weathering_run();
    var_run.deltat = 10.0f;
    c.change();
    fuel_calls rec;
    EXPECT_EQ(first_step(run_engine(rec, fate, true)), c.calls) << c.what;
  }
}

TEST(Fuel2d, SurfaceExhaustedInTheTransportChainOnly) {
  // The balance of step 2's first piece leaves exactly 0 kg afloat: from
  // its next piece natural dispersion is no longer called and the dispersed
  // mass is 0.  A slick that disperses 1 g of its 5 kg a piece is
  // worked in pieces of a minute, 60 an hourly step, but the first minute,
  // six of 10 s (its rate not known yet); one that disperses 7 kg a piece
  // in pieces of 10 s, 360 an hourly step.
  const std::set<std::string> calls = {"verticaldispersion"};
  for (const double dispersed : {0.001, 7.0}) {
    weathering_run();
    var_cfg.simulationtimehorizon = 4.0f * 3600.0f;
    fuel_calls rec;
    rec.hook = [dispersed](const std::string& routine, int32_t s, int32_t step) {
      if (routine == "balance_masa") var4.mass_surf(s) = step == 2 ? 0.0 : 5.0;
      if (routine == "update_par") var4.massdisp(s) = dispersed;
    };
    strings expected(dispersed < 1.0 ? 6 + 59 : 360, "1:verticaldispersion(1)");
    expected.push_back("2:verticaldispersion(1)");
    EXPECT_EQ(run_engine(rec, calls, true), expected) << dispersed;
    EXPECT_EQ(var4.massdisp(1), 0.0) << dispersed;
  }

  // A surface mass just above 0 does not stop it (nothing disperses: a
  // minute a piece after the first).
  weathering_run();
  var_cfg.simulationtimehorizon = 3.0f * 3600.0f;
  fuel_calls above;
  above.hook = [](const std::string& routine, int32_t s, int32_t) {
    if (routine == "balance_masa") {
      var4.mass_surf(s) = std::numeric_limits<double>::denorm_min();
      var4.massdisp(s) = 0.0;
    }
  };
  EXPECT_EQ(run_engine(above, calls).size(), 5u + 3u * 60u);

  // The spreading chain never sets it (each hourly step 360 pieces).
  weathering_run();
  var_cfg.spreading__y_n = 1;
  var_cfg.simulationtimehorizon = 3.0f * 3600.0f;
  fuel_calls spreading;
  spreading.hook = [](const std::string& routine, int32_t s, int32_t) {
    if (routine == "balance_masa") var4.mass_surf(s) = 0.0;
  };
  EXPECT_EQ(run_engine(spreading, calls).size(), 3u * 360u);
}

TEST(Fuel2d, WeatheredSpillsRecordTheirCurrentMasses) {
  // Before the sequence has run the series holds the initial masses; once it
  // has run, the current ones.
  weathering_run();
  var_cfg.spillstarttime(1) = 3600.0;
  var_cfg.simulationtimehorizon = 2.0f * 3600.0f;
  fuel_calls rec;
  rec.hook = [](const std::string& routine, int32_t, int32_t) {
    if (routine == "part_pro") {
      var4.mass_surf_ini(1) = 1000.0;
      var4.mass_surf(1) = 600.0;
    }
  };
  run_engine(rec, {});
  EXPECT_EQ(var4.mass_surf_c(1, 2), 1000.0);  // after step 1: not started
  EXPECT_EQ(var4.mass_surf_c(1, 3), 600.0);   // after step 2: weathered
}

}  // namespace
}  // namespace orvel
