/*
 * Sets up a spill's particle positions, either by scattering them over the disc where a subsea
 * blowout jet ends (read from FinalJetAxisPosition.txt) or by reading every spill's particles back
 * from a restart file. Both paths store longitudes shifted by 360 and depths divided by the grid
 * factor in var_part. They also fill the per-spill state tallies and centre of mass. The blowout
 * path allocates the state array only for spill 1, so spill 1 must be set up before any later
 * spill.
 */
#include "transport/blowout.hpp"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "common/errors.hpp"
#include "common/format.hpp"
#include "common/list_input.hpp"
#include "control/run_rules.hpp"
#include "control/data_folder.hpp"
#include "control/state/var2.hpp"
#include "control/state/var_blowout.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_part.hpp"
#include "control/state/var_run.hpp"
#include "control/state/var_spill.hpp"
#include "transport/grid_cell.hpp"
#include "transport/placement.hpp"
#include "transport/random.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

// The jet may end at or below the sea floor of its cell (bathymetry of a
// different resolution than the jet model's): its particles then start on
// the floor, which the run says once.
void warn_jet_below_floor(double x, double y, double level) {
  // Only the depth ground test has a floor to compare with; if the depth is unknown or not
  // positive, nothing is said.
  if (ground_test_of(true) != ground_test::depth) return;
  float depth = 0.0f;
  if (!model_depth(x, y, depth) || !(depth > 0.0f) || !(level >= depth)) return;
  // Formats to one decimal in a 14-wide field and then strips the padding, so 1234.5 prints as
  // "1234.5".
  auto metres = [](double v) {
    const std::string f = fmt_f(v, 14, 1);
    return f.substr(f.find_first_not_of(' '));
  };
  std::cerr << "orvel: warning: the blowout jet ends at " << metres(level) << " m, at or below the sea floor ("
            << metres(depth) << " m deep there): its particles start on the floor\n";
}

}  // namespace

void part_ini_blowout(int32_t spill) {
  const int32_t s = spill;
  const int32_t np = var_run.particle_number;
  // Seeded with 0 before the draws, so every call repeats the same sequence of positions.
  srand(0);
  // indp is allocated only here, so later spills depend on spill 1 having run first.
  if (s == 1) var_part.indp.allocate(np, var_cfg.spills_number);

  auto& jet = var_blowout;
  {
    list_reader r("FinalJetAxisPosition.txt");
    r.skip_line("a header line");
    if (!r.read({"jet-end longitude", "jet-end latitude", "jet-end depth", "jet-end radius"},
                jet.jetterminalcenterx, jet.jetterminalcentery, jet.jetterminallevel, jet.jetterminalradius)) {
      throw input_error(r.name(), r.record_line(), "the jet-end record ends before its four values");
    }
  }
  // Longitudes are kept shifted by 360, the same shift the restart reader applies.
  jet.jetterminalcenterx = jet.jetterminalcenterx + 360.0;
  const double radius = jet.jetterminalradius;
  if (var_spill.area_oil.allocated() && s <= var_spill.area_oil.ubound(1)) {
    // Surface area of the jet-end disc: a radius of 10 m gives about 314.16 m².
    var_spill.area_oil(s) = static_cast<float>(static_cast<double>(3.14159f) * (radius * radius));
  }

  // Every particle starts in the water column (state 5), with none beached or on the floor.
  for (int32_t p = 1; p <= np; ++p) var_part.indp(p, s) = 5;
  var_part.par_beached(s) = 0;
  var_part.par_floor(s) = 0;

  const double factor = var_mallas.factor;
  // Offsets in metres become grid units: north is divided by factor, and east also by the
  // mean-latitude cosine, since a degree of longitude spans fewer metres away from the equator.
  const double east_scale = cos_latmean() * factor;
  // The disc placement's release tests (bathymetry or current mask).
  const release_test test(release_test::rules::disc);
  test.check_release_point(s, jet.jetterminalcenterx, jet.jetterminalcentery);
  if (s == 1) warn_jet_below_floor(jet.jetterminalcenterx, jet.jetterminalcentery, jet.jetterminallevel);

  for (int32_t p = 1; p <= np; ++p) {
    const float r1 = rand(0);
    const float r2 = rand(0);
    const float theta = r1 * 6.28318f;
    // The radius scales linearly with r2 rather than with its square root, so points gather toward
    // the centre of the disc.
    const float r = static_cast<float>(static_cast<double>(r2) * radius);
    const float east = static_cast<float>(static_cast<double>(std::cos(theta) * r) / east_scale);
    const float north = static_cast<float>(static_cast<double>(std::sin(theta) * r) / factor);
    var_part.x_part(p, s) = jet.jetterminalcenterx + east;
    var_part.y_part(p, s) = jet.jetterminalcentery + north;
    var_part.z_part(p, s) = jet.jetterminallevel / factor;
    // Each particle is checked after placement, using the disc's release tests set up above.
    test.apply(p, s);
  }
  centre_of_mass(s);
}

void lee_particle_positions(int32_t sim) {
  const int32_t np = var_run.particle_number;
  const int32_t ns = var_cfg.spills_number;
  var_part.indp.allocate(np, ns);

  list_reader r(input_path("Particle_positions_restart.txt"));
  r.skip_line("a header line");
  const double factor = var_mallas.factor;
  // Positions are taken as they are, but a particle in the sea outside the
  // model's domain would never move: it is lost from the start.
  const domain_box box = current_domain_box();
  // Records are read spill by spill with np per spill, so the file must hold ns times np records
  // in that order.
  for (int32_t s = 1; s <= ns; ++s) {
    for (int32_t p = 1; p <= np; ++p) {
      double unused = 0.0, lon = 0.0, lat = 0.0, depth = 0.0, code = 0.0;
      if (!r.read({"value", "longitude", "latitude", "depth", "state code"}, unused, lon, lat, depth, code)) {
        throw input_error(r.name(), r.record_line(), "the particle record ends before its five values");
      }
      // The code must be a whole number from -2 to 5; a value such as 2.5 or 6 stops the read with
      // an error that quotes it.
      if (!(code == std::trunc(code) && code >= -2.0 && code <= 5.0)) {
        char text[40];
        std::snprintf(text, sizeof text, "%g", code);
        throw input_error::mismatch(r.name(), r.record_line(), "a state code from -2 to 5", text);
      }
      var_part.indp(p, s) = static_cast<int32_t>(code);
      var_part.z_part(p, s) = depth / factor;
      var_part.y_part(p, s) = lat;
      var_part.x_part(p, s) = lon + 360.0;
      lose_if_placed_outside(box, p, s);
    }
  }

  for (int32_t s = 1; s <= ns; ++s) {
    int32_t surf = 0, column = 0, floor = 0, beached = 0;
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int32_t p = 1; p <= np; ++p) {
      // Only codes 1, 5, -1 and 0 are tallied; any other code falls into no count.
      switch (var_part.indp(p, s)) {
        case 1: ++surf; break;
        case 5: ++column; break;
        case -1: ++floor; break;
        case 0: ++beached; break;
        default: break;
      }
      sx += var_part.x_part(p, s);
      sy += var_part.y_part(p, s);
      sz += var_part.z_part(p, s);
    }
    var_part.par_surf(s) = surf;
    var_part.par_column(s) = column;
    var_part.par_floor(s) = floor;
    var_part.par_beached(s) = beached;
    // The centre is the mean over all np particles whatever their state; with no particles it is
    // left unchanged.
    if (np >= 1) {
      var_part.x_cg(s) = sx / np;
      var_part.y_cg(s) = sy / np;
      var_part.z_cg(s) = sz / np;
    }
  }

  if (sim == 1) {
    // Start times are scaled by 3600 only on the first simulation, so 2 h becomes 7200 s.
    for (int32_t s = 1; s <= ns; ++s) var_cfg.spillstarttime(s) = var_cfg.spillstarttime(s) * 3600.0;
  }
}

}  // namespace orvel
