// A 2-D chemical slick held to the step and frame relations on the members
// the sweep of generated cases found outside them: a slick that thins out
// and is gone within a step, the first minute of a slick that spreads to
// its minimum thickness, a slick spreading from its set-up area within a
// long first step, a degrading slick, a dense pour's dissolved share
// volatilising from the mixed column, the parcels an undissolving
// chemical leaves in the water, and a slick held at its minimum thickness.
// Bounds: the step bound of a chemical (0.5 points, the physics table's
// step.chemical) and the frame's 0.5 m.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "fate/hns_slick_loss.hpp"
#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"

namespace orvel {
namespace {

using namespace testing;

struct sea_run {
  std::vector<property_row> rows;
  std::vector<std::vector<particle_row>> parts;  // by hour
};

// The case run with the current (m/s toward the east) and the degradation
// rate (per day) given.
sea_run run_sea(const sea_case& c, double current_east = 0.0, double degradation = -1.0) {
  temp_dir dir;
  set_up_sea(c);
  if (current_east != 0.0) {
    char record[64];
    std::snprintf(record, sizeof record, "%.3f 270.0", current_east);
    write_file("lstcurr.pre", lines(c.hours + 1, record));
    std::snprintf(record, sizeof record, "%.3f 270.0 %.3f 270.0", current_east, current_east);
    write_file("lstcurr3D.pre", "surface current speed and direction, column current speed and direction\n"
                                "(m/s, degrees from north, the direction it comes from)\n" +
                                    lines(c.hours + 1, record));
  }
  if (degradation >= 0.0) {
    char record[32];
    std::snprintf(record, sizeof record, "10.0 2.5 %.2f", degradation);
    replace_line("HNS3.cfg", "10.0 2.5 0.1", record);
  }
  run_ok("HNS3");
  sea_run r;
  r.rows = read_property_rows("HNS3_properties_001.txt");
  for (int h = 0; h <= c.hours; ++h) r.parts.push_back(read_particles(particle_file(h)));
  return r;
}

const char* const shares[] = {"surface (%)",     "evaporated (%)", "dispersed (%)", "volatilized (%)",
                              "dissolved (%)",   "floor (%)",      "degraded (%)",  "column (%)"};

// Step relation: every share at every hourly row of the long steps within
// the bound of 10 s steps.
TEST(Chemical2dSlick, StepsOfAMinuteToAnHourAgreeWithTenSecondSteps) {
  struct step_case {
    const char* what;
    sea_case c;
    double degradation;  // per day; < 0 the scenario's
  };
  std::vector<step_case> cases;
  {
    // Propylene oxide (59 kPa) is gone within minutes: its slick thins out
    // within a minute's piece, where a small slick dissolves a larger share
    // of what it loses (95.16 % evaporated with hourly steps, 94.59 with
    // 10 s before the rates followed the area).
    sea_case c;
    c.what = propylene_oxide;
    c.kg = 1650.0;
    c.wind = 6.0;
    c.waves = 0.12;
    c.hours = 1;
    c.step = 3600;
    c.particles = 16;
    cases.push_back({"propylene oxide, hourly steps", c, -1.0});
  }
  {
    // The first minute of a slick that spreads to its minimum thickness: a
    // step of a minute took the spreading law's area at its end for the
    // waves (2,266 m2 where the volume covers 189), entraining twelve
    // times what a longer step's first minute does.
    sea_case c;
    c.what = p_xylene;
    c.kg = 150.0;
    c.wind = 11.0;
    c.waves = 3.5;
    c.hours = 2;
    c.step = 60;
    c.particles = 15;
    cases.push_back({"p-xylene in breaking waves, 60 s steps", c, -1.0});
  }
  {
    // A degrading slick that evaporates within the hour: degraded at the
    // step's end, it lost its share of what still floated then only.
    sea_case c;
    c.what = p_xylene;
    c.wind = 3.0;
    c.hours = 2;
    c.step = 1200;
    c.particles = 8;
    c.processes = "1 2 0\n1\n0\n1\n1 1 1 1\n";
    cases.push_back({"p-xylene degrading at 1 a day, 1200 s steps", c, 1.0});
  }
  {
    // 1,2-dichloroethane poured at the surface falls to the floor and
    // dissolves there; the mixed column's share within the surface layer
    // volatilises.  Long steps emptied the layer once a step (0.57 %
    // volatilised with 900 s steps against 1.09 % with 10 s, 7.7 m deep).
    sea_case c;
    c.what = dichloroethane;
    c.wind = 1.7;
    c.hours = 2;
    c.step = 900;
    c.particles = 12;
    cases.push_back({"1,2-dichloroethane on the floor, 900 s steps", c, -1.0});
  }
  {
    // n-butanol in a gale, started at 0.75 h, spreads (Lehr) from its
    // set-up area to its minimum thickness within five minutes and loses
    // two thirds of itself in its first quarter hour.  A long first step
    // grew the slick of its pieces from the law's area at age 0 (none)
    // rather than from the set-up area, so adding that area to the law's:
    // afloat at 1 h 33.24 % with 900 s steps against 33.87 with 10 s (case
    // 1224 of the sweep's seed 1797118868: 31.64 against 32.28); now 33.89.
    sea_case c;
    c.what = n_butanol;
    c.kg = 244760.0;
    c.start = 0.75;
    c.wind = 17.5;
    c.waves = 1.3;
    c.hours = 2;
    c.step = 900;
    c.particles = 12;
    cases.push_back({"n-butanol spreading in a gale, 900 s steps", c, -1.0});
  }
  for (const auto& sc : cases) {
    SCOPED_TRACE(sc.what);
    sea_case fine = sc.c;
    fine.step = 10;
    const sea_run a = run_sea(sc.c, 0.0, sc.degradation);
    const sea_run b = run_sea(fine, 0.0, sc.degradation);
    ASSERT_EQ(a.rows.size(), b.rows.size());
    for (std::size_t h = 1; h < a.rows.size(); ++h) {
      for (const char* k : shares) {
        EXPECT_NEAR(a.rows[h].at(k), b.rows[h].at(k), 0.5) << k << " at " << h << " h";
      }
    }
    if (std::string(sc.what).find("degrading") != std::string::npos) {
      EXPECT_GT(a.rows.back().at("degraded (%)"), 1.0) << "the member degrades";
    }
    if (std::string(sc.what).find("floor") != std::string::npos) {
      // The volatilised share is small here (100 m of water): hold it within
      // a tenth of itself.
      const double fine_v = b.rows.back().at("volatilized (%)");
      EXPECT_GT(fine_v, 0.02);
      EXPECT_NEAR(a.rows.back().at("volatilized (%)"), fine_v, 0.1 * fine_v);
    }
  }
}

// Frame relation: a current added moves every particle by the current times
// the time, the parcels a spent slick leaves in the water among them, and
// changes no share.
TEST(Chemical2dSlick, ACurrentMovesTheSlickAndItsParcelsByTheCurrent) {
  struct frame_case {
    const char* what;
    sea_case c;
  };
  std::vector<frame_case> cases;
  {
    // p-xylene with dissolution off, in breaking waves: its slick evaporates
    // within the hour and what the waves took (4.9 %) stays in parcels of
    // the water (state 5), which stood still while the current moved on
    // (22.9 m a minute for MIBK, case 885 of the sweep's seed 1797110452).
    sea_case c;
    c.what = p_xylene;
    c.kg = 2000.0;
    c.wind = 12.0;
    c.waves = 3.5;
    c.hours = 3;
    c.step = 120;
    c.particles = 40;
    c.processes = "1 2 0\n1\n0\n1\n0 1 1 0\n";
    cases.push_back({"p-xylene, dissolution off", c});
  }
  {
    // MTBE spreading (Lehr) in a calm to its minimum thickness: its
    // thickness there, its volume over volume / minimum, may round a unit
    // above the minimum, and a spreading step taken then counted the
    // current of the steps before as growth (172.7 m at 1 h, 720 s steps).
    sea_case c;
    c.what = mtbe;
    c.kg = 606.7;
    c.wind = 0.0;
    c.hours = 2;
    c.step = 720;
    c.particles = 17;
    c.processes = "1 2 0\n0\n0\n1\n0 1 1 1\n";
    cases.push_back({"MTBE spreading in a calm", c});
  }
  // A current of 0.1 m/s toward the east, and 0.35 m/s added to it.
  const double base = 0.1, east = 0.35;
  for (const auto& fc : cases) {
    SCOPED_TRACE(fc.what);
    const sea_run a = run_sea(fc.c, base);
    const sea_run b = run_sea(fc.c, base + east);
    const double per_lon = metres_per_degree_lon(43.0);
    int parcels = 0;
    for (std::size_t h = 0; h < a.parts.size(); ++h) {
      ASSERT_EQ(a.parts[h].size(), b.parts[h].size());
      for (std::size_t i = 0; i < a.parts[h].size(); ++i) {
        const particle_row& p = a.parts[h][i];
        const particle_row& q = b.parts[h][i];
        EXPECT_EQ(q.state, p.state) << h << " h, particle " << i + 1;
        if (p.state == 4) continue;  // the air does not move with the water
        parcels += p.state == 5 ? 1 : 0;
        const double dx = (q.lon - p.lon) * per_lon - east * p.hours * 3600.0;
        const double dy = (q.lat - p.lat) * metres_per_degree;
        EXPECT_LT(std::hypot(dx, dy), 0.5) << h << " h, particle " << i + 1 << " in state " << p.state;
      }
    }
    if (fc.c.processes.find("0 1 1 0") != std::string::npos) {
      EXPECT_GT(parcels, 0) << "the member leaves parcels in the water";
    }
    for (std::size_t h = 0; h < a.rows.size(); ++h) {
      for (const char* k : shares) EXPECT_NEAR(b.rows[h].at(k), a.rows[h].at(k), 0.005) << k << " at " << h << " h";
    }
  }
}

// The hand law of a thin slick's loss: at its minimum thickness its area
// follows its mass x, evaporation takes e (x / m)^(17/18) and dissolution
// d (x / m)^(3/4) a unit of time.  Over a time in which it is all gone, the
// dissolved share is the integral over the mass of d / (e + d): worked here
// by Simpson's rule on 20,000 intervals, apart from the model's
// Runge-Kutta.
TEST(Chemical2dSlick, AThinSlickGoneWithinAStepSplitsItsLossByTheRatesOfItsArea) {
  const double pe = 17.0 / 18.0, pd = 0.75;
  struct split_case {
    double e, d;
  };
  for (const split_case sc : {split_case{20.0, 1.0}, split_case{5.0, 5.0}, split_case{1.0, 9.0}}) {
    const double m = 1.0;
    const int n = 20000;
    double sum = 0.0;
    for (int i = 0; i <= n; ++i) {
      const double x = m * i / n;
      const double a = x / m;
      const double de = sc.e * std::pow(a, pe), dd = sc.d * std::pow(a, pd);
      // At x = 0 the ratio's limit is 1 (the dissolution's lower power wins).
      const double f = x == 0.0 ? 1.0 : dd / (de + dd);
      sum += (i == 0 || i == n ? 1.0 : i % 2 == 1 ? 4.0 : 2.0) * f;
    }
    const double hand = sum * (m / n) / 3.0;
    // All of it goes within the step: rates far above the mass.
    const slick_loss l = shared_slick_loss(m, 50.0 * sc.e, 50.0 * sc.d, m, false, 2000, pe, pd);
    EXPECT_NEAR(l.evaporated + l.dissolved, m, 1e-9) << sc.e << " " << sc.d;
    EXPECT_NEAR(l.dissolved / m, hand, 2e-3) << sc.e << " " << sc.d;
    // With rates in proportion to the area the split is that of the rates.
    const slick_loss flat = shared_slick_loss(m, 50.0 * sc.e, 50.0 * sc.d, m, false, 2000);
    EXPECT_NEAR(flat.dissolved / m, sc.d / (sc.e + sc.d), 1e-9) << sc.e << " " << sc.d;
  }
}

}  // namespace
}  // namespace orvel
