// Relations of the chemical engines over the members where one compartment
// fed another only by the route its first case took: a liquefied gas
// boils off whatever its density, a wave height of 0 means one sea in
// every engine, the waves' droplets dissolve by one law in both engines,
// dissolved chemical near the surface goes to the air whatever brought it
// there, and what the rows and grids show agrees with the balance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/invariants/sea_case.hpp"
#include "tests/scenarios/property_rows.hpp"
#include "tests/support/drag_law.hpp"

namespace orvel {
namespace {

using namespace testing;

std::vector<property_row> run_rows(const sea_case& c) {
  temp_dir dir;
  set_up_sea(c);
  run_ok("HNS3");
  return read_property_rows("HNS3_properties_001.txt");
}

// A liquefied gas-dissolver (330 kPa at 20 C, 107 g/L: sulphur dioxide's)
// of the given liquid density.
chemical liquefied_gas(double density) {
  static std::vector<std::string> items;
  char text[128];
  std::snprintf(text, sizeof text, "%.1f 20.0 0.3 20.0 107000.0 20.0 330.0 20.0 64.07 0.0", density);
  items.emplace_back(text);
  return {"liquefied gas", items.back().c_str()};
}

TEST(ChemicalFateRelations, ALiquefiedGasBoilsOffWhateverItsDensity) {
  // Sulphur dioxide (1460 kg/m3) and made-up liquefied gases of 1000 to
  // 1500 kg/m3 poured at the surface 8 km off a coast under 10 m/s
  // onshore: the pool boils off within the hour in both engines, nothing
  // stays afloat or reaches the beach, and no row depends on whether the
  // liquid is lighter or denser than the water (1025 kg/m3).  Before the
  // mend a liquid denser than the water had no pool to boil from in 2-D:
  // SO2 floated with area 0 and 0.00 % evaporated for 13 h and was all
  // beached from 15 h; at 1030 kg/m3 100 % afloat at 6 h, at 1020 kg/m3
  // 100 % evaporated at 1 h.
  for (const int dims : {1, 2}) {
    for (const double density : {1000.0, 1020.0, 1024.9, 1025.1, 1030.0, 1200.0, 1460.0, 1500.0}) {
      sea_case c;
      c.dims = dims;
      c.what = liquefied_gas(density);
      c.wind = 10.0;
      c.hours = 3;
      c.coast = true;
      const auto rows = run_rows(c);
      ASSERT_EQ(rows.size(), 4u);
      const std::string at = std::to_string(dims) + "-D, " + std::to_string(density) + " kg/m3";
      // At its minimum thickness of 0.5 mm the pool covers V / 0.5 mm.
      EXPECT_NEAR(rows[0].at("area"), 20000.0 / density / 0.0005, 0.01 * 20000.0 / density / 0.0005) << at;
      for (std::size_t h = 1; h < rows.size(); ++h) {
        EXPECT_NEAR(rows[h].at("evaporated (%)"), 100.0, 0.011) << at << " at " << h << " h";
        EXPECT_EQ(rows[h].at("surface (%)"), 0.0) << at << " at " << h << " h";
        EXPECT_EQ(rows[h].at("beached (%)"), 0.0) << at << " at " << h << " h";
      }
    }
  }
}

// Carbon tetrachloride's data (1594 kg/m3, 0.61 cSt, 12.2 kPa, 153.8
// g/mol) at a solubility of `solubility` mg/L (800 as it is).
chemical tetrachloride(double solubility) {
  static std::vector<std::string> items;
  char text[128];
  std::snprintf(text, sizeof text, "1594.0 20.0 0.61 20.0 %.1f 20.0 12.2 20.0 153.8 1.0", solubility);
  items.emplace_back(text);
  return {"carbon tetrachloride", items.back().c_str()};
}

// The shares of a dense chemical poured at the surface (2-D: booked on the
// 100 m floor, its drops of 1 mm dissolving as they fall and then resting
// there; 3-D: falling as drops of 1 mm to it), dissolving, sorbing and
// volatilising, still water, 24 h, hourly rows.
std::vector<property_row> dense_pour_rows(int dims, const chemical& what, std::string* out = nullptr) {
  temp_dir dir;
  sea_case c;
  c.dims = dims;
  c.what = what;
  c.hours = 24;
  c.step = 1800;
  c.kz = 0.0;
  c.particles = 20;
  c.processes = "0 2 0\n1\n0\n1\n1 1 1 0\n";
  set_up_sea(c);
  const auto r = run_orvel(std::filesystem::current_path(), "HNS3");
  EXPECT_EQ(r.status, 0) << r.err;
  if (out != nullptr) *out = r.out;
  return read_property_rows("HNS3_properties_001.txt");
}

TEST(ChemicalFateRelations, ASinkerDissolvesOnTheFloorAsASinkerDissolverDoesAtItsOwnSolubility) {
  // A dense chemical of 1000 mg/L or less is a sinker (class 12), above it
  // a sinker-dissolver (class 11).  Both keep their class and lie on the
  // floor, where they dissolve by the same law at their own solubility: a
  // resting drop of diameter d loses its squared diameter at 8 D S / rho a
  // second in still water (D by Hayduk-Laudie), faster while it falls
  // (the drag law's speed, Sh = 2 + 0.552 Sc^(1/3) Re^(1/2)).  So the
  // shares run on across 1000 mg/L in both engines: 999 against 1001
  // mg/L within 0.25 points at every row, the 0.2 % of solubility between
  // them (measured 0.1 at most; before: 0.00 % dissolved at 24 h
  // at 999 mg/L, the sinker lying for good, against some 49 % at 1001
  // mg/L).  The hand law: carbon tetrachloride's drops of 1 mm poured over
  // 100 m of still water, integrated by hand through their fall and on
  // the floor (pour_left), against the 2-D rows (within 2 % of what
  // dissolved); tetrachloroethylene, a sinker of 150 mg/L, dissolves too,
  // slower.
  const double rho = 1594.0 * (1.0 + 5.0 * 8e-4);  // at the water's 15 C
  const double vb = 4.9807 * std::pow(153.8, 0.651);
  const double dm = 13.26e-5 / std::pow(vb, 0.589) * 1e-4;
  for (const int dims : {1, 2}) {
    std::string out999, out1001;
    const auto below = dense_pour_rows(dims, tetrachloride(999.0), &out999);
    const auto above = dense_pour_rows(dims, tetrachloride(1001.0), &out1001);
    const std::string at = dims == 1 ? "2-D" : "3-D";
    EXPECT_NE(out999.find("behaviour class 12, sinker"), std::string::npos) << at << out999;
    EXPECT_NE(out1001.find("behaviour class 11, sinker-dissolver"), std::string::npos) << at << out1001;
    ASSERT_EQ(below.size(), 25u) << at;
    ASSERT_EQ(above.size(), 25u) << at;
    for (std::size_t h = 1; h < below.size(); ++h) {
      for (const char* share : {"dissolved (%)", "floor (%)", "column (%)", "sedimented (%)", "volatilized (%)"}) {
        EXPECT_NEAR(below[h].at(share), above[h].at(share), 0.25) << at << " " << share << " at " << h << " h";
      }
    }
    EXPECT_GT(below[6].at("dissolved (%)"), 0.5) << at;
    EXPECT_GT(below[24].at("dissolved (%)"), below[6].at("dissolved (%)")) << at;
    // As it is, 800 mg/L: its own solubility, a sinker dissolving.
    std::string out800;
    const auto own = dense_pour_rows(dims, tetrachloride(800.0), &out800);
    ASSERT_EQ(own.size(), 25u) << at;
    EXPECT_NE(out800.find("behaviour class 12, sinker"), std::string::npos) << at;
    if (dims == 1) {
      for (const int h : {6, 24}) {
        const double left = pour_left(3600.0 * h, 1e-3, rho, 100.0, dm, 0.8, 1e-6);
        const double dissolved = own[static_cast<std::size_t>(h)].at("dissolved (kg)") +
                                 own[static_cast<std::size_t>(h)].at("sedimented (kg)") +
                                 own[static_cast<std::size_t>(h)].at("volatilized (kg)");
        EXPECT_NEAR(dissolved, 20000.0 * (1.0 - left), 0.02 * 20000.0 * (1.0 - left)) << at << " at " << h << " h";
      }
    }
    const auto pce = dense_pour_rows(dims, {"tetrachloroethylene", "1623.0 20.0 0.54 20.0 150.0 25.0 2.47 25.0 165.83 1.0"},
                                     &out800);
    ASSERT_EQ(pce.size(), 25u) << at;
    EXPECT_NE(out800.find("behaviour class 12, sinker"), std::string::npos) << at;
    EXPECT_GT(pce[24].at("dissolved (%)"), 0.0) << at;
    EXPECT_LT(pce[24].at("dissolved (%)"), own[24].at("dissolved (%)")) << at;
  }
}

// 1-octanol (827 kg/m3, 8.9 cSt, 540 mg/L, 0.0106 kPa): it floats, is
// entrained by breaking waves and dissolves from its droplets.
const chemical octanol{"1-octanol", "827.0 20.0 8.9 20.0 540.0 25.0 0.0106 25.0 130.23 1.0"};

struct wave_run {
  std::vector<property_row> rows;
  std::string out;
};

wave_run run_with_waves(int dims, double waves) {
  sea_case c;
  c.dims = dims;
  c.what = octanol;
  c.wind = 15.0;
  c.waves = waves;
  c.hours = 6;
  temp_dir dir;
  set_up_sea(c);
  const auto r = run_orvel(dir.path(), "HNS3");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return {read_property_rows("HNS3_properties_001.txt"), r.out};
}

TEST(ChemicalFateRelations, AWaveHeightOfZeroIsTheWindSeaInBothEnginesAndTheStartUpSaysSo) {
  // Under 15 m/s a height of 0 stands for the fully developed sea of the
  // wind, 15^1.23 x 0.17253 / 9.81 = 0.492 m, in every engine: each
  // chemical engine gives at 0 what it gives for that height written out,
  // the two engines agree at 0 (before the mend the 3-D engine switched
  // entrainment off at 0: 1-octanol dissolved 25.9 % at 24 h in 2-D and
  // 4.15 % in 3-D), and the start-up line names the record and what to give
  // for a calm sea, which a height of 0.001 m is: no warning, next to nothing
  // entrained, the engines agreeing again.
  const double wind_sea = std::pow(15.0, 1.23) * 0.17253 / 9.81;
  EXPECT_NEAR(wind_sea, 0.4918, 1e-4);
  const char* const columns[] = {"surface (%)", "evaporated (%)", "dispersed (%)", "column (%)", "dissolved (%)",
                                 "volatilized (%)"};
  std::vector<std::vector<property_row>> at_zero;
  for (const int dims : {1, 2}) {
    const std::string at = std::to_string(dims) + "-D";
    const auto zero = run_with_waves(dims, 0.0);
    const auto written = run_with_waves(dims, 0.4918);
    const auto calm = run_with_waves(dims, 0.001);
    EXPECT_NE(zero.out.find(" Waves: lstwaves.pre:1: a wave height of 0 stands for the fully developed sea of the "
                            "wind: the slick is entrained by the breaking waves of that sea, as high as the wind "
                            "makes them; for a calm sea give a small height instead (0.001 m breaks next to "
                            "nothing).\n"),
              std::string::npos)
        << at << ": " << zero.out;
    EXPECT_EQ(calm.out.find("wave height of 0"), std::string::npos) << at << ": " << calm.out;
    EXPECT_EQ(written.out.find("wave height of 0"), std::string::npos) << at << ": " << written.out;
    ASSERT_EQ(zero.rows.size(), 7u) << at;
    ASSERT_EQ(written.rows.size(), 7u) << at;
    ASSERT_EQ(calm.rows.size(), 7u) << at;
    for (std::size_t h = 1; h < 7; ++h) {
      for (const char* col : columns) {
        EXPECT_NEAR(zero.rows[h].at(col), written.rows[h].at(col), 0.05) << at << " at " << h << " h, " << col;
      }
      // The calm sea entrains next to nothing.
      EXPECT_LT(calm.rows[h].at("dispersed (%)") + calm.rows[h].at("column (%)"), 0.1) << at << " at " << h << " h";
    }
    // The wind sea entrains (a sea state that entrains nothing would pass
    // the comparisons above for nothing).
    EXPECT_GT(zero.rows[6].at("dissolved (%)"), calm.rows[6].at("dissolved (%)") + 2.0) << at;
    at_zero.push_back(zero.rows);
  }
  for (std::size_t h = 1; h < 7; ++h) {
    const auto& a = at_zero[0][h];
    const auto& b = at_zero[1][h];
    for (const char* col : {"surface (%)", "evaporated (%)"}) {
      EXPECT_NEAR(b.at(col), a.at(col), 3.0) << "engines at " << h << " h, " << col;
    }
    const auto into_water = [](const property_row& r) {
      return r.at("dispersed (%)") + r.at("column (%)") + r.at("dissolved (%)") + r.at("volatilized (%)") +
             r.at("sedimented (%)");
    };
    EXPECT_NEAR(into_water(b), into_water(a), 3.0) << "engines at " << h << " h, into the water";
  }
}

// n-dodecane (749 kg/m3, 1.84 cSt, 0.018 kPa, 170.33 g/mol) of the given
// solubility (mg/L; its own is 0.0037).
chemical dodecane(double solubility) {
  static std::vector<std::string> items;
  char text[128];
  std::snprintf(text, sizeof text, "749.0 20.0 1.84 20.0 %g 25.0 0.018 25.0 170.33 1.0", solubility);
  items.emplace_back(text);
  return {"n-dodecane", items.back().c_str()};
}

// Share of the mass entrained t seconds ago that the droplets of n-dodecane
// of solubility s (kg/m3) have lost, by the shrinking-sphere law over the
// entrainment classes: ten classes from a tenth of the median size
// (25.71 x 1.84^0.34 = 31.53 um) to 70 um, each holding the share d^0.7 of
// the mass; the squared diameter falls by 4 Sh D S / rho a second, Sh = 2 +
// 0.552 Sc^(1/3) Re^(1/2) of the droplet's Stokes rise (18 nu = 2.07e-5
// m2/s), D the Hayduk-Laudie diffusivity 1.326e-4 / Vb^0.589 cm2/s, Vb =
// 4.9807 x 170.33^0.651 cm3/mol, in water of 1e-6 m2/s.
double dodecane_share_lost(double t, double s) {
  const double vb = 4.9807 * std::pow(170.33, 0.651);
  const double dm = 1.326e-4 / std::pow(vb, 0.589) * 1e-4;
  const double sc_third = std::cbrt(1e-6 / dm);
  const double d50 = 25.710402e-6 * std::pow(1.84, 0.34);
  const double dmin = 0.1 * d50, dd = (70e-6 - dmin) / 10.0;
  double weights = 0.0, lost = 0.0;
  for (int k = 0; k < 10; ++k) {
    const double d = dmin + (k + 0.5) * dd;
    const double w = std::pow(d, 0.7);
    const double rise = (1.0 - 749.0 / 1025.0) * 9.81 * d * d / 2.07e-5;
    const double sh = 2.0 + 0.552 * sc_third * std::sqrt(d * rise / 1e-6);
    const double fall = 4.0 * sh * dm * s * t / 749.0;
    weights += w;
    lost += w * (fall < d * d ? 1.0 - std::pow(1.0 - fall / (d * d), 1.5) : 1.0);
  }
  return lost / weights;
}

TEST(ChemicalFateRelations, TheWavesDropletsDissolveByTheShrinkingSphereLawInBothEngines) {
  // n-dodecane, 20 t, 10 m/s, waves of 1.5 m, 48 h: some 39 % is entrained
  // in both engines.  What dissolves by 48 h stands against the
  // shrinking-sphere law over the entrainment classes applied to the 2-D
  // run's own entrainment, hour by hour (each hour's entrained mass taken
  // in at the middle of its hour): 0.47 % of the release by hand, 0.45 % in
  // the run.  Before the mend 2-D dissolved 2.63 % (ten classes of equal
  // volume up to the median size, counted as pi r^3 droplets of fixed
  // size) against 0.17 % in 3-D; a made-up floater of 0.05 mg/L 23.6 %
  // against 2.4 %.  The 3-D engine's entrained particles carry the same
  // classes, each shrinking by its own law: against the same law over the
  // 3-D run's own entrainment they dissolve 0.45 % by 48 h (0.19 % while
  // they kept the droplets of the release's size classes).  The engines
  // relation for the dissolved share of a floater: within 3 points of the
  // release, the sparingly soluble floater of 0.5 mg/L too (13.72 / 13.66 %
  // at 24 h now; 13.72 / 10.42 % before).  (What dissolved, the chemical's
  // Henry constant being high, partly goes on to the air from the surface
  // layer: the volatilised share is counted with it.)
  for (const double solubility : {0.0037, 0.05, 0.5}) {
    sea_case c;
    c.what = dodecane(solubility);
    c.wind = 10.0;
    c.waves = 1.5;
    c.hours = 48;
    const auto two = run_rows(c);
    c.dims = 2;
    const auto three = run_rows(c);
    ASSERT_EQ(two.size(), 49u);
    ASSERT_EQ(three.size(), 49u);
    const std::string at = std::to_string(solubility) + " mg/L";
    const auto gone = [](const property_row& r) { return r.at("dissolved (%)") + r.at("volatilized (%)"); };
    EXPECT_NEAR(two[48].at("dispersed (%)") + gone(two[48]), 39.0, 2.0) << at;
    EXPECT_NEAR(three[48].at("column (%)") + gone(three[48]), 39.0, 2.0) << at;
    if (solubility == 0.0037) {
      // The law over each engine's own entrainment, hour by hour: what the
      // 2-D engine disperses, what the 3-D engine's particles carry down.
      const auto hand_of = [](const std::vector<property_row>& rows, const char* held) {
        double hand = 0.0;
        for (std::size_t h = 1; h <= 48; ++h) {
          const auto entrained = [&](std::size_t i) {
            return rows[i].at(held) + rows[i].at("dissolved (kg)") + rows[i].at("volatilized (kg)");
          };
          hand += (entrained(h) - entrained(h - 1)) * dodecane_share_lost((48.0 - h + 0.5) * 3600.0, 0.0037e-3);
        }
        return hand * 100.0 / 20000.0;
      };
      const double hand = hand_of(two, "dispersed (kg)");
      EXPECT_NEAR(hand, 0.47, 0.02);
      EXPECT_NEAR(gone(two[48]), hand, 0.1 * hand) << at;
      const double hand_3d = hand_of(three, "column (kg)");
      EXPECT_NEAR(hand_3d, 0.47, 0.03);
      EXPECT_NEAR(gone(three[48]), hand_3d, 0.1 * hand_3d) << at << " in 3-D";
    }
    for (const std::size_t h : {12u, 24u, 48u}) {
      EXPECT_NEAR(gone(three[h]), gone(two[h]), 3.0) << at << " at " << h << " h";
    }
  }
}

// The two-film transfer velocity Kv (m/s) of a chemical of molar mass mw
// (g/mol), vapour pressure p (kPa) and solubility s (mg/L) at 20 C: Henry
// constant H = p / (s / mw), H' = H / (R T), film coefficients of 20 and
// 3000 cm/h scaled by sqrt(44 / mw) and sqrt(18 / mw) (Liss and Slater),
// 1 / Kv = 1 / kL + 1 / (H' kG).
double two_film_kv(double mw, double p, double s) {
  const double h = 1000.0 * p / (s * 1e-3 / mw);
  const double hd = h / (8314.0 * 293.15);
  const double kl = std::sqrt(44.0 / mw) * 20.0 / 360000.0;
  const double kg = std::sqrt(18.0 / mw) * 3000.0 / 360000.0;
  return kl * hd * kg / (kl + hd * kg);
}

const chemical o_xylene{"o-xylene", "880.0 20.0 0.9 20.0 178.0 25.0 0.88 25.0 106.17 1.0"};
const chemical trichloroethylene{"trichloroethylene", "1464.0 20.0 0.37 20.0 1280.0 20.0 7.8 20.0 131.39 1.0"};

TEST(ChemicalFateRelations, DissolvedChemicalInTheSurfaceLayerGoesToTheAirWhateverItsSource) {
  // o-xylene, 20 t, 8 m/s, waves of 1.5 m (a mixing layer of half their
  // height, 0.75 m), 2-D: the slick is gone by 11 h; what dissolved from
  // its droplets stays in the breaking layer and goes to the air by the
  // two-film law, Kv = 3.41e-5 m/s, an e-folding time of 0.75 / Kv =
  // 6.1 h.  Before the mend it kept 2.43 % dissolved from 24 to 48 h: only
  // the slick's dissolved share volatilised.
  const double kv = two_film_kv(106.17, 0.88, 178.0);
  EXPECT_NEAR(kv, 3.411e-5, 0.001e-5);
  const double e_folding = 0.75 / kv / 3600.0;
  EXPECT_NEAR(e_folding, 6.107, 0.001);
  {
    sea_case c;
    c.what = o_xylene;
    c.waves = 1.5;
    c.hours = 24;
    const auto rows = run_rows(c);
    ASSERT_EQ(rows.size(), 25u);
    ASSERT_EQ(rows[12].at("surface (kg)"), 0.0);
    const double ratio = rows[12].at("dissolved (kg)") / rows[24].at("dissolved (kg)");
    EXPECT_NEAR(12.0 / std::log(ratio), e_folding, 0.02 * e_folding);
  }
  // Trichloroethylene (dense: on the floor in 2-D) in water 5 m deep,
  // 15 m/s, waves of 2 m (a layer of 1 m): the chemical that dissolves
  // from the floor fills the 2-D column, and the layer holds 1 / 5 of it:
  // it goes to the air at Kv / 5 m a second (Kv = 3.12e-5 m/s, an
  // e-folding time of 44.6 h), from 6 to 12 h the mean dissolved share
  // times 6 h x Kv / 5 m.  In 100 m of water a twentieth of that.  Before
  // the mend nothing volatilised by any route.
  const double kv_tce = two_film_kv(131.39, 7.8, 1280.0);
  EXPECT_NEAR(kv_tce, 3.116e-5, 0.001e-5);
  for (const double depth : {5.0, 100.0}) {
    sea_case c;
    c.what = trichloroethylene;
    c.wind = 15.0;
    c.waves = 2.0;
    c.hours = 12;
    temp_dir dir;
    set_up_sea(c);
    char d[16];
    std::snprintf(d, sizeof d, "%.1f", depth);
    std::string depths = read_file("grid.dat");
    for (std::size_t p = depths.find("100.0"); p != std::string::npos; p = depths.find("100.0", p + 1)) {
      depths.replace(p, 5, d);
    }
    write_file("grid.dat", depths);
    run_ok("HNS3");
    const auto rows = read_property_rows("HNS3_properties_001.txt");
    ASSERT_EQ(rows.size(), 13u);
    const double mean = 0.5 * (rows[6].at("dissolved (%)") + rows[12].at("dissolved (%)"));
    const double hand = mean * 6.0 * 3600.0 * kv_tce / depth;
    const double run = rows[12].at("volatilized (%)") - rows[6].at("volatilized (%)");
    EXPECT_NEAR(run, hand, 0.05 * hand + 0.005) << depth << " m";
    EXPECT_GT(rows[12].at("dissolved (%)"), 20.0) << depth << " m";
  }
  // 3-D: the same trichloroethylene let go 0.5 m down (within the layer;
  // a release below the surface keeps the size law of the droplets) breaks
  // into droplets that dissolve within the hour there (no vertical mixing
  // here): the share of it within the layer goes to the air, at most all
  // the dissolved chemical at the layer's rate.  Released 50 m down it
  // dissolves there: nothing goes to the air.  Poured at the surface it
  // falls as drops of 1 mm at some 6 cm/s, through the layer in some 16 s,
  // in which a drop loses under 0.5 % of itself (4 Sh D S / rho d^2 over
  // 16 s, Sh about 40): hardly any of it can go to the air.
  for (const double depth : {0.5, 50.0, 0.0}) {
    sea_case c;
    c.dims = 2;
    c.what = trichloroethylene;
    c.wind = 15.0;
    c.waves = 2.0;
    c.hours = 3;
    c.kz = 0.0;
    c.depth = depth;
    const auto rows = run_rows(c);
    ASSERT_EQ(rows.size(), 4u);
    for (std::size_t h = 1; h < 4; ++h) {
      const double vol = rows[h].at("volatilized (%)");
      if (depth > 1.0) {
        EXPECT_EQ(vol, 0.0) << "released 50 m down, at " << h << " h";
        continue;
      }
      if (depth == 0.0) {
        EXPECT_LT(vol, 0.5) << "poured at the surface, at " << h << " h";
        EXPECT_GT(rows[h].at("dissolved (%)"), 20.0) << "poured at the surface, at " << h << " h";
        continue;
      }
      EXPECT_GT(vol, 1.0) << "0.5 m down, at " << h << " h";
      const double all = (rows[h].at("dissolved (%)") + vol) * -std::expm1(-kv_tce / 1.0 * 3600.0 * h);
      EXPECT_LE(vol, all) << "0.5 m down, at " << h << " h";
    }
  }
}

TEST(ChemicalFateRelations, WhatTheWavesDropletsDissolveInTheLayerGoesToTheAirInBothEngines) {
  // The floater of 0.5 mg/L (n-dodecane's other properties), 20 t, 10 m/s,
  // waves of 1.5 m (a layer of 0.75 m), 24 h: its entrained droplets
  // dissolve slowly and stay droplets.  Its Henry constant is so high that
  // Kv is nearly the liquid film's, 20 cm/h sqrt(44 / 170.33): 2.81e-5
  // m/s, an e-folding time of 0.75 m / Kv = 7.4 h.  In 2-D the droplets
  // are in the breaking layer: hour by hour the air takes Kv / h of the
  // dissolved chemical (the mean of the hour's two rows), 10.2 % by hand,
  // 9.82 % in the run.  In 3-D with no vertical mixing their rise holds
  // them at the top of the column, but the waves put them down to 1.6 m,
  // and those below the layer dissolve there for their first half hour or
  // so, which never goes to the air: at most the hand law over the rows,
  // at least 0.9 of it (9.46 % against 10.20 %), and the engines agree.  Before the mend 3-D volatilised nothing (0.00 % at
  // 24 h against 9.82 % in 2-D): no parcel of the water held what droplets
  // that were not gone had dissolved.  With a vertical diffusivity of 0.001
  // m2/s the droplets are mixed some metres down (a fifth of them in the
  // layer at 24 h): less goes to the air than from the layer, but some.
  const double kv = two_film_kv(170.33, 0.018, 0.5);
  EXPECT_NEAR(kv, 2.812e-5, 0.002e-5);
  const double rate = kv / 0.75 * 3600.0;
  std::vector<std::vector<property_row>> runs;
  for (const auto& [dims, kz] : {std::pair<int, double>{1, 0.0}, {2, 0.0}, {2, 0.001}}) {
    sea_case c;
    c.dims = dims;
    c.kz = kz;
    c.what = dodecane(0.5);
    c.wind = 10.0;
    c.waves = 1.5;
    c.hours = 24;
    runs.push_back(run_rows(c));
    ASSERT_EQ(runs.back().size(), 25u);
  }
  for (std::size_t i = 0; i < 2; ++i) {
    const auto& rows = runs[i];
    const std::string at = i == 0 ? "2-D" : "3-D";
    double hand = 0.0;
    for (std::size_t h = 1; h <= 24; ++h) {
      hand += rate * 0.5 * (rows[h - 1].at("dissolved (%)") + rows[h].at("dissolved (%)"));
    }
    EXPECT_GT(hand, 5.0) << at;
    EXPECT_LE(rows[24].at("volatilized (%)"), hand) << at;
    EXPECT_GE(rows[24].at("volatilized (%)"), (i == 0 ? 0.95 : 0.9) * hand) << at;
  }
  for (const std::size_t h : {6u, 12u, 24u}) {
    EXPECT_NEAR(runs[1][h].at("volatilized (%)"), runs[0][h].at("volatilized (%)"), 3.0) << "engines at " << h << " h";
  }
  const auto& mixed = runs[2];
  EXPECT_GT(mixed[24].at("volatilized (%)"), 0.5);
  EXPECT_LT(mixed[24].at("volatilized (%)"), runs[1][24].at("volatilized (%)"));
}

TEST(ChemicalFateRelations, TheGridFilesHoldTheDissolvedChemicalOfASpentSlick) {
  // The benzene example: its slick is gone within 20 minutes, nearly all
  // of it to the air, and the particles leave the surface in the shares of
  // the air and the water; rounded, all 200 went to the air, and the 11 kg
  // dissolved at 0.5 h were in no grid row (the grid files held 0).  The
  // dissolved mass per area of each half-hourly grid file, over the cells'
  // area (0.01 degree square at the mean latitude 43.05 N), adds up to the
  // dissolved mass of the property row of its time.
  temp_dir dir;
  copy_example("costa_da_morte_benzene");
  run_ok("BENZ");
  const auto rows = read_property_rows("BENZ_properties_001.txt");
  const double cell = 0.01 * metres_per_degree_lon(43.05) * 0.01 * metres_per_degree;
  for (const int minutes : {30, 60, 180, 360}) {
    char name[40];
    std::snprintf(name, sizeof name, "BENZ_grid_001_%06d.txt", minutes);
    double held = 0.0;
    // Each row's mass per area is printed to 7 decimals: half a unit of the
    // last digit over the cell is the row's rounding.
    double rounding = 0.0;
    for (const auto& r : result_rows(name)) {
      held += r[4] * cell;
      rounding += 0.5e-7 * cell;
    }
    double dissolved = -1.0;
    for (const auto& r : rows) {
      if (std::fabs(r.at("time") - minutes / 60.0) < 1e-6) dissolved = r.at("dissolved (kg)");
    }
    ASSERT_GT(dissolved, 1.0) << minutes << " min";
    EXPECT_NEAR(held, dissolved, 0.02 * dissolved + rounding) << minutes << " min";
  }
}

TEST(ChemicalFateRelations, ADenseChemicalFromABlowoutHasNoSlickArea) {
  // Trichloroethylene from a blowout 60 m down: its drops settle (a
  // negative speed in the droplet file) and nothing ever floats; the rows
  // printed the jet-end disc (pi 5^2 = 78.5 m2) as its slick's area with
  // 0 kg afloat.
  sea_case c;
  c.dims = 2;
  c.what = trichloroethylene;
  c.hours = 3;
  c.particles = 20;
  temp_dir dir;
  set_up_sea(c);
  replace_text("HNS3.run", "forward\n1\n2\n0\n", "forward\n1\n2\n1\n");
  write_file("FinalJetAxisPosition.txt", "jet-end longitude, latitude, depth (m), radius (m)\n-9.0 43.0 60.0 5.0\n");
  write_file("DropletDiametersAndFlotSpeed.txt",
             "diameter (m), rise speed (m/s)\n" + lines(20, "0.001 -0.02"));
  run_ok("HNS3");
  const auto rows = read_property_rows("HNS3_properties_001.txt");
  ASSERT_EQ(rows.size(), 4u);
  for (const auto& r : rows) {
    EXPECT_EQ(r.at("surface (kg)"), 0.0) << r.at("time");
    EXPECT_EQ(r.at("area"), 0.0) << r.at("time");
  }
}

// The slick's rows against the floating mass of the same row: no area and
// no thickness where nothing floats, an area where something does.
void expect_area_only_afloat(const std::vector<property_row>& rows, const std::string& what, int* afloat_rows,
                             int* empty_rows) {
  for (const auto& r : rows) {
    const std::string at = what + " at " + std::to_string(r.at("time")) + " h";
    if (r.at("surface (kg)") == 0.0) {
      ++*empty_rows;
      EXPECT_EQ(r.at("area"), 0.0) << at;
      EXPECT_EQ(r.at("thickness"), 0.0) << at;
    } else {
      ++*afloat_rows;
      EXPECT_GT(r.at("area"), 0.0) << at << ", " << r.at("surface (kg)") << " kg afloat";
    }
  }
}

TEST(ChemicalFateRelations, NoSlickAreaWhereNothingFloatsInEveryClassAndBothEngines) {
  // Every behaviour class at the surface, in both engines: a row with
  // nothing afloat prints no area and no thickness, a row with something
  // afloat prints its slick's area.  Before the mend a gas that goes to the
  // air at once printed its volume over 0.5 mm at every row with 0 kg
  // afloat (20 t of propane: 81,136 m2; of chlorine: 28,369 m2), while a
  // dense pour printed 0.
  int afloat_rows = 0, empty_rows = 0;
  for (const auto& what : {propane, chlorine, ammonia, n_hexane, mtbe, propylene_oxide, p_xylene, styrene, n_butanol,
                           soybean_oil, aniline, phenol, sulphuric_acid, dichloroethane, dichloromethane,
                           ethylene_glycol, trichloroethylene}) {
    for (const int dims : {1, 2}) {
      sea_case c;
      c.dims = dims;
      c.what = what;
      c.wind = 10.0;
      c.waves = 1.0;
      c.hours = 3;
      c.particles = 20;
      const auto rows = run_rows(c);
      ASSERT_EQ(rows.size(), 4u) << what.name;
      const std::string at = std::string(what.name) + ", " + std::to_string(dims) + "-D";
      expect_area_only_afloat(rows, at, &afloat_rows, &empty_rows);
      if (&what == &propane || &what == &chlorine) {
        for (const auto& r : rows) EXPECT_EQ(r.at("surface (kg)"), 0.0) << at << " at " << r.at("time") << " h";
      }
      if (&what == &p_xylene || &what == &soybean_oil) {
        EXPECT_GT(rows[3].at("surface (kg)"), 0.0) << at;
      }
    }
  }
  // Below the surface in 3-D: p-xylene let go 2 m down and from a
  // blowout at 60 m (drops of 3 mm rising at 0.05 m/s, up within the
  // half hour) has no slick until its drops come up.
  for (const bool blowout : {false, true}) {
    sea_case c;
    c.dims = 2;
    c.what = p_xylene;
    c.hours = 3;
    c.step = 300;
    c.particles = 20;
    c.depth = blowout ? 0.0 : 2.0;
    temp_dir dir;
    set_up_sea(c);
    if (blowout) {
      replace_text("HNS3.run", "forward\n1\n2\n0\n", "forward\n1\n2\n1\n");
      write_file("FinalJetAxisPosition.txt",
                 "jet-end longitude, latitude, depth (m), radius (m)\n-9.0 43.0 60.0 5.0\n");
      write_file("DropletDiametersAndFlotSpeed.txt", "diameter (m), rise speed (m/s)\n" + lines(20, "0.003 0.05"));
    }
    run_ok("HNS3");
    const auto rows = read_property_rows("HNS3_properties_001.txt");
    ASSERT_EQ(rows.size(), 4u);
    const std::string at = blowout ? "p-xylene from a blowout" : "p-xylene from 2 m";
    EXPECT_EQ(rows[0].at("surface (kg)"), 0.0) << at;
    EXPECT_GT(rows[1].at("surface (kg)"), 0.0) << at;
    expect_area_only_afloat(rows, at, &afloat_rows, &empty_rows);
  }
  // The table reaches both sides of the relation.
  EXPECT_GT(afloat_rows, 20);
  EXPECT_GT(empty_rows, 20);
}

}  // namespace
}  // namespace orvel
