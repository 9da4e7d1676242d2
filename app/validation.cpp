#include "app/validation.hpp"
#include "app/validation_detail.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <system_error>

#include "common/errors.hpp"
#include "common/farray.hpp"
#include "common/list_input.hpp"
#include "common/text.hpp"
#include "control/data_folder.hpp"
#include "control/input_places.hpp"
#include "control/state/var_calib.hpp"
#include "control/input_ranges.hpp"
#include "control/memory_estimate.hpp"
#include "control/run_rules.hpp"
#include "control/scenario.hpp"
#include "control/state/all.hpp"
#include "engines/engine_settings.hpp"
#include "forcing/field_files.hpp"
#include "fate/droplets.hpp"
#include "forcing/forcing_options.hpp"
#include "forcing/regrid.hpp"
#include "output/result_layout.hpp"
#include "transport/diffusion.hpp"
#include "transport/grid_cell.hpp"
#include "transport/position.hpp"
#include "transport/states.hpp"

namespace orvel {
namespace {

using namespace validation_detail;

// The run-control file.
void check_run_options(const value_checks& v) {
  const auto& r = var_run;
  v.one_two("simenvironment__sea_river", r.simenvironment__sea_river, "1 (sea) or 2 (river)");
  v.one_two("sim__2d_3d", r.sim__2d_3d, "1 (two dimensions) or 2 (three dimensions)");
  v.yes_no("blowout__y_n", r.blowout__y_n);
  v.one_two("simdirection__fore_back", r.simdirection__fore_back, "1 (forward) or 2 (backward)");
  v.one_two("datafolder__same_other", r.datafolder__same_other,
            "1 (inputs in the working directory) or 2 (inputs in the data folder)");
  v.one_two("searchcoastalgorithm__lr_hr", r.searchcoastalgorithm__lr_hr,
            "1 (nearest coast point) or 2 (coast polygons)");
  if (r.search_land__mask_maskandcoast == 2 && r.searchcoastalgorithm__lr_hr == 2) {
    v.at_least("coast_polygonnumber", r.coast_polygonnumber, 0);
  }
  v.count("particle_number", r.particle_number);
  v.yes_no("particle_inipositions__y_n", r.particle_inipositions__y_n);
  v.range("deltat", r.deltat);
  v.yes_no("temporalinterpwind__y_n", r.temporalinterpwind__y_n);
  v.yes_no("temporalinterpwaves__y_n", r.temporalinterpwaves__y_n);
  v.yes_no("temporalinterpcurr__y_n", r.temporalinterpcurr__y_n);
  v.one_two("numericalmethod__euler_rungekut", r.numericalmethod__euler_rungekut, "1 (Euler) or 2 (Runge-Kutta)");
  // The first output time is read in hours and held in seconds.
  v.range("firstoutput_time", static_cast<double>(r.firstoutput_time) / 3600.0);
  v.yes_no("outputparts__y_n", r.outputparts__y_n);
  v.yes_no("outputconcs__y_n", r.outputconcs__y_n);
  v.yes_no("outputpropierties__y_n", r.outputpropierties__y_n);
  // An output interval is held to its range when its output is on, and to
  // a finite number whatever the switch (as the reader holds a number too
  // large for single precision).
  if (r.outputparts__y_n == 1) {
    v.range("deltatoutput_parts", r.deltatoutput_parts);
  } else {
    v.finite("deltatoutput_parts", r.deltatoutput_parts);
  }
  if (r.outputconcs__y_n == 1) {
    v.range("deltatoutput_concs", r.deltatoutput_concs);
  } else {
    v.finite("deltatoutput_concs", r.deltatoutput_concs);
  }
  if (r.outputpropierties__y_n == 1) v.range("deltatoutput_properties", static_cast<double>(r.deltatoutput_properties));
}

// A restart asked of any other run.
void check_restart_run(const value_checks& v) {
  if (var_run.particle_inipositions__y_n != 1 || restart_placement()) return;
  v.refuse("particle_inipositions__y_n", 0,
           "particle_inipositions__y_n = 1: only a two-dimensional run of a floating object "
           "(obj__floating_fuel_hns = 1 and sim__2d_3d = 1) starts its particles from the restart file; this run "
           "places them over the release of its spill lines and would not read it: give 0 here (or, to follow "
           "the drift of observed positions, run them as a floating object in two dimensions)");
}

// A regular grid given in the scenario file: origin, spacing and node
// counts.  `names` are those of x0, y0, dx, dy, nx, ny.
struct grid_names {
  const char* x0;
  const char* y0;
  const char* dx;
  const char* dy;
  const char* nx;
  const char* ny;
};
// `x0` is the origin's longitude as the file gives it (the forcing grids
// hold it + 360 by now).  The grid spans at most the globe: its last row at
// most at 90 degrees, its columns at most 360 degrees.
void check_regular_grid(const value_checks& v, const grid_names& n, double x0, double y0, double dx, double dy,
                        int32_t nx, int32_t ny) {
  v.range("grid0_x", x0, 0, n.x0);
  v.range("grid0_y", y0, 0, n.y0);
  v.range("deltax", dx, 0, n.dx);
  v.range("deltay", dy, 0, n.dy);
  v.count("xcells_number", nx, n.nx);
  v.count("ycells_number", ny, n.ny);
  if (static_cast<double>(nx - 1) * dx > 360.0) {
    v.refuse(n.nx, 0,
             option_text(n.nx, nx) + ": " + std::to_string(nx) + " nodes " + value_text(dx) +
                 " degrees apart span more than 360 degrees of longitude");
  }
  if (y0 + static_cast<double>(ny - 1) * dy > 90.0) {
    v.refuse(n.ny, 0,
             option_text(n.ny, ny) + ": " + std::to_string(ny) + " rows " + value_text(dy) + " degrees apart from " +
                 value_text(y0) + " reach beyond latitude 90");
  }
}

// Records 1 to 18 of the scenario file.
void check_scenario_head(const value_checks& v) {
  const auto& c = var_cfg;
  const auto& m = var_mallas;
  const auto& mc = var_mallasconc;
  if (c.gridformat__xyz_grid == 2) {
    check_regular_grid(v, {"grid0_x", "grid0_y", "deltax", "deltay", "xcells_number", "ycells_number"}, m.grid0_x,
                       m.grid0_y, m.deltax, m.deltay, m.xcells_number, m.ycells_number);
  }
  v.yes_no("concgrid_same_grid__y_n", c.concgrid_same_grid__y_n);
  if (c.concgrid_same_grid__y_n == 0 && c.concgridformat__xyz_grid == 2) {
    check_regular_grid(v,
                       {"concgrid0_x", "concgrid0_y", "concdeltax", "concdeltay", "concxcells_number",
                        "concycells_number"},
                       mc.concgrid0_x, mc.concgrid0_y, mc.concdeltax, mc.concdeltay, mc.concxcells_number,
                       mc.concycells_number);
    v.range("conclatmean", mc.conclatmean);
  }
  v.yes_no("coastline_sticknostick_option__y_n", c.coastline_sticknostick_option__y_n);
  v.yes_no("spreading__y_n", c.spreading__y_n);
  if (c.spreading__y_n == 1) v.range("stoptimespreading", static_cast<double>(c.stoptimespreading));
  v.yes_no("evaporation__y_n", c.evaporation__y_n);
  v.yes_no("emulsification__y_n", c.emulsification__y_n);
  v.yes_no("verticaldispersion__y_n", c.verticaldispersion__y_n);
  v.yes_no("dissolution__y_n", c.dissolution__y_n);
  v.yes_no("volatilization__y_n", c.volatilization__y_n);
  v.yes_no("sedimentation__y_n", c.sedimentation__y_n);
  v.yes_no("degradation__y_n", c.degradation__y_n);
  // Oil spreading and the HNS slick divide by the water's viscosity.
  v.range("kinemviscosity_water", var_spill.kinemviscosity_water);
  if (c.spill__instant_contin == 2) v.range("spillduration", c.spillduration);
}

// An oil spill's volume further than this share from mass / density (at
// the density's reference temperature) is a slip of a unit or a digit, not
// a difference of temperature, measurement or rounding.
constexpr double volume_tolerance = 0.25;

// The substance values of spill line k as they stand in the file, when the
// scenario reader kept them.
const spill_line_values* as_read(int32_t k) {
  const auto& lines = spill_lines_as_read();
  if (k < 1 || static_cast<std::size_t>(k) > lines.size()) return nullptr;
  return &lines[static_cast<std::size_t>(k) - 1];
}

// The substance of oil and HNS spill lines (record 19, items 12 to 28) and
// their sediment lines (record 20).
void check_substance(const value_checks& v, int32_t k) {
  const auto& c = var_cfg;
  const auto& s = var_spill;
  const bool hns = c.obj__floating_fuel_hns == 3;
  if (const spill_line_values* r = as_read(k)) {
    v.range("density", r->density, k);
    v.range("densityreferencetemperature", r->densityreferencetemperature, k);
    v.range("viscosity", r->viscosity, k);
    v.range("viscosityreferencetemperature", r->viscosityreferencetemperature, k);
    v.range("minevaporation", r->minevaporation, k);
    v.range("watertemperature", r->watertemperature, k);
    v.range("airtemperature", r->airtemperature, k);
  }
  v.range("maxevaporation", s.maxevaporation(k), k);
  v.range("maxemulsification", s.maxemulsification(k), k);
  v.range("waterdensity", s.waterdensity(k), k);
  v.finite("hnsorganic__y_n", s.hnsorganic__y_n(k), k);
  // Derived from the values above: finite once they are in range, checked
  // for the scenarios that did not come through the reader.
  v.finite("density", s.density(k), k, " (at the water temperature)");
  v.finite("viscosity", s.viscosity(k), k, " (at the water temperature)");
  // The chemical's own values: in range for an HNS, finite for oil.
  for (const auto& [name, a] : std::initializer_list<std::pair<const char*, const farray<float, 1>*>>{
           {"watersolubility", &s.watersolubility},
           {"vaporpressure", &s.vaporpressure},
           {"hnsmolweight", &s.hnsmolweight},
           {"sedimentsconcentration", &s.sedimentsconcentration},
           {"logkow", &s.logkow},
           {"degradation_rate", &s.degradation_rate}}) {
    if (hns) {
      v.range(name, (*a)(k), k);
    } else {
      v.finite(name, (*a)(k), k);
    }
  }
  if (!hns) v.code("oiltype__crude0_refined1", s.oiltype__crude0_refined1(k), {0, 1}, "0 (crude) or 1 (refined)", k);
}

// An oil spill's volume against its mass and density (an HNS takes its
// volume from them, a floating object has no density), as the spill line
// gives them: the whole release's.
void check_volume(const value_checks& v, int32_t k) {
  const spill_line_values* r = as_read(k);
  if (var_cfg.obj__floating_fuel_hns != 2 || r == nullptr) return;
  const double mass = r->spilledmass;
  const double volume = r->spillvolume;
  const double expected = mass / static_cast<double>(r->density);
  if (std::fabs(volume - expected) <= volume_tolerance * expected) return;
  v.refuse("spillvolume", k,
           "spillvolume of spill line " + std::to_string(k) + " = " + value_text(volume) +
               " m3 does not match spilledmass / density = " + value_text(mass) + " kg / " +
               value_text(r->density) + " kg/m3 = " + value_text(expected) +
               " m3: the two may differ by at most 25 %");
}

// The spill lines (record 19), the sediment lines (20) and the drift and
// diffusion coefficients (39), as many of each as the file holds.
void check_spill_lines(const value_checks& v) {
  const auto& c = var_cfg;
  const int32_t n = c.iternumber;
  const bool substance = c.obj__floating_fuel_hns == 2 || c.obj__floating_fuel_hns == 3;
  auto each = [&](const char* name, const auto& a) {
    v.each(a, n, [&v, name](auto x, int32_t k) { v.range(name, x, k); });
  };
  for (const auto& [name, a] : std::initializer_list<std::pair<const char*, const farray<double, 1>*>>{
           {"spillstarttime", &c.spillstarttime},
           {"spillposition_x", &c.spillposition_x},
           {"spillposition_y", &c.spillposition_y},
           {"spillposition_z", &c.spillposition_z},
           {"spillsize_sidex", &c.spillsize_sidex},
           {"spillsize_sidey", &c.spillsize_sidey}}) {
    each(name, *a);
  }
  // The whole release's mass and volume as the line gives them (a
  // continuous release shares them among its pulses).
  for (int32_t k = 1; k <= n; ++k) {
    const spill_line_values* r = as_read(k);
    // The depth as the line gives it: a 2-D run releases at the surface
    // whatever the line says, but a depth no sea has is a slip all the same.
    if (r) v.range("spillposition_z", r->spillposition_z, k);
    if (c.masa0.allocated() && k <= c.masa0.ubound(1)) v.range("spilledmass", r ? r->spilledmass : c.masa0(k), k);
    if (c.obj__floating_fuel_hns != 3 && c.vol0.allocated() && k <= c.vol0.ubound(1)) {
      v.range("spillvolume", r ? r->spillvolume : c.vol0(k), k);
    }
  }
  each("spillthickness", c.spillthickness);
  each("minspillthickness", c.minspillthickness);
  if (substance) {
    for (int32_t k = 1; k <= n; ++k) {
      check_substance(v, k);
      check_volume(v, k);
    }
  }
  // The drift coefficients are held negated in a backward run; their range
  // is that of the file.
  const double sign = var_run.simdirection__fore_back == 2 ? -1.0 : 1.0;
  auto drift = [&](const char* name, const farray<double, 1>& a) {
    v.each(a, n, [&v, name, sign](double x, int32_t k) { v.range(name, sign * x, k); });
  };
  for (const auto& [name, a] : std::initializer_list<std::pair<const char*, const farray<double, 1>*>>{
           {"currentcoeff", &c.currentcoeff},
           {"dragcoeff_a", &c.dragcoeff_a},
           {"dragcoeff_b", &c.dragcoeff_b},
           {"wavescoeff", &c.wavescoeff}}) {
    drift(name, *a);
  }
  for (const auto& [name, a] : std::initializer_list<std::pair<const char*, const farray<float, 1>*>>{
           {"diffusioncoeff_kh", &c.diffusioncoeff_kh},
           {"diffusioncoeff_kz", &c.diffusioncoeff_kz},
           {"riverfreesurfaceslope", &c.riverfreesurfaceslope}}) {
    each(name, *a);
  }
  // The diffusion switch keeps the stop text of the diffusion routine.
  check_diffusion_option(v.cfg_file());
}

// The 2-D oil engine follows floating oil only: an oil as dense as the water
// or denser (at the water temperature) would have no slick.  The 3-D engine
// refuses it with its droplet sizes.
void check_floating_oil(const value_checks& v) {
  const auto& c = var_cfg;
  const auto& s = var_spill;
  if (var_run.sim__2d_3d != 1 || c.obj__floating_fuel_hns != 2) return;
  v.each(s.density, c.spills_number, [&](float rho, int32_t k) {
    if (!(rho < s.waterdensity(k))) {
      v.refuse("density", k,
               "spill " + std::to_string(k) + ": the product density " + value_text(rho) +
                   " kg/m3 is not below the water density " + value_text(s.waterdensity(k)) +
                   " kg/m3: the 2-D oil engine follows floating oil only");
    }
  });
}

// One forcing (currents, waves or wind): its type, switches, record interval
// and count, node count or grid.
void check_field_forcing(const value_checks& v, const char* kind, const char* type_name, int32_t type,
                         const char* regular_name, int32_t regular, const char* format_name, int32_t format,
                         const char* interval_name, float interval, const char* count_name, int32_t count) {
  v.one_two(type_name, type, (std::string("1 (") + kind + " files) or 2 (a uniform series)").c_str());
  v.yes_no(regular_name, regular);
  if (type == 1) v.one_two(format_name, format, "1 (node lists) or 2 (regular grids)");
  v.range(interval_name, static_cast<double>(interval) / 3600.0);
  v.at_least(count_name, count, 1, " record");
}

void check_forcing(const value_checks& v) {
  const auto& c = var_cfg;
  const auto& m = var_mallas;
  const auto& f = var_mallasforz;
  v.range("simulationtimehorizon", static_cast<double>(c.simulationtimehorizon) / 3600.0);

  check_field_forcing(v, "current", "currenttype__file_constant", c.currenttype__file_constant,
                      "currentgrid_regular__y_n", m.currentgrid_regular__y_n, "currentgridformat__xyz_grid",
                      c.currentgridformat__xyz_grid, "deltat_currents", c.deltat_currents,
                      "currentfilesorlines_number", c.currentfilesorlines_number);
  v.yes_no("currentgrid_variable__y_n", c.currentgrid_variable__y_n);
  if (c.currentgrid_variable__y_n == 1) {
    v.one_two("variablecurrgrid__wetdry_radar", c.variablecurrgrid__wetdry_radar,
              "1 (wet/dry cells) or 2 (radar coverage)");
  }
  v.yes_no("currentcorrection__y_n", c.currentcorrection__y_n);
  v.yes_no("currentfilesjointuvw__y_n", c.currentfilesjointuvw__y_n);
  if (c.currenttype__file_constant == 1) {
    if (var_run.sim__2d_3d == 2) {
      v.one_two("current3dinputformat_layers_average", c.current3dinputformat_layers_average,
                "1 (layered files) or 2 (surface fields and a depth-mean series)");
    }
    if (c.currentcorrection__y_n == 1) {
      v.one_two("currcorrectgridformat__xyz_grid", c.currcorrectgridformat__xyz_grid,
                "1 (node lists) or 2 (regular grids)");
      v.at_least("currentcorrectionfiles_number", c.currentcorrectionfiles_number, 1);
    }
    const bool grids = c.currentgridformat__xyz_grid == 2 ||
                       (c.currentcorrection__y_n == 1 && c.currcorrectgridformat__xyz_grid == 2);
    // The reader moves the origins to the internal longitude for current
    // grids only.
    const double shift = c.currentgridformat__xyz_grid == 2 ? 360.0 : 0.0;
    if (grids) {
      check_regular_grid(v,
                         {"gridformatcurru_0x", "gridformatcurru_0y", "gridformatcurru_deltax",
                          "gridformatcurru_deltay", "gridformatcurru_xcells", "gridformatcurru_ycells"},
                         f.gridformatcurru_0x - shift, f.gridformatcurru_0y, f.gridformatcurru_deltax,
                         f.gridformatcurru_deltay, f.gridformatcurru_xcells, f.gridformatcurru_ycells);
      check_regular_grid(v,
                         {"gridformatcurrv_0x", "gridformatcurrv_0y", "gridformatcurrv_deltax",
                          "gridformatcurrv_deltay", "gridformatcurrv_xcells", "gridformatcurrv_ycells"},
                         f.gridformatcurrv_0x - shift, f.gridformatcurrv_0y, f.gridformatcurrv_deltax,
                         f.gridformatcurrv_deltay, f.gridformatcurrv_xcells, f.gridformatcurrv_ycells);
    }
    if (c.currentgridformat__xyz_grid == 1) {
      // Node lists: the U nodes always, the V nodes unless a joint file
      // gives both at the U nodes.
      const auto& n = c.xyzcurrentnodes_number;
      if (n[0] < 1) v.refuse("xyzcurrentnodes_number", 0, "xyzcurrentnodes_number(1) = " + std::to_string(n[0]) + ": the U current nodes must be at least 1");
      if (n[1] < 1) v.refuse("xyzcurrentnodes_number", 0, "xyzcurrentnodes_number(2) = " + std::to_string(n[1]) + ": the V current nodes must be at least 1");
      if (n[2] < 0) v.refuse("xyzcurrentnodes_number", 0, "xyzcurrentnodes_number(3) = " + std::to_string(n[2]) + ": the W current nodes must be at least 0");
    }
  }

  check_field_forcing(v, "wave", "wavestype__file_constant", c.wavestype__file_constant, "wavesgrid_regular__y_n",
                      m.wavesgrid_regular__y_n, "wavesgridformat__xyz_grid", c.wavesgridformat__xyz_grid,
                      "deltat_waves", c.deltat_waves, "wavesfilesorlines_number", c.wavesfilesorlines_number);
  if (c.wavestype__file_constant == 1) {
    if (c.wavesgridformat__xyz_grid == 2) {
      check_regular_grid(v,
                         {"gridformatwaves_0x", "gridformatwaves_0y", "gridformatwaves_deltax",
                          "gridformatwaves_deltay", "gridformatwaves_xcells", "gridformatwaves_ycells"},
                         f.gridformatwaves_0x - 360.0, f.gridformatwaves_0y, f.gridformatwaves_deltax,
                         f.gridformatwaves_deltay, f.gridformatwaves_xcells, f.gridformatwaves_ycells);
    } else {
      v.at_least("xyzwavesnodes_number", c.xyzwavesnodes_number, 1);
    }
  }

  check_field_forcing(v, "wind", "windtype__file_constant", c.windtype__file_constant, "windgrid_regular__y_n",
                      m.windgrid_regular__y_n, "windgridformat__xyz_grid", c.windgridformat__xyz_grid, "deltat_wind",
                      c.deltat_wind, "windfilesorlines_number", c.windfilesorlines_number);
  if (c.windtype__file_constant == 1) {
    if (c.windgridformat__xyz_grid == 2) {
      check_regular_grid(v,
                         {"gridformatwind_0x", "gridformatwind_0y", "gridformatwind_deltax", "gridformatwind_deltay",
                          "gridformatwind_xcells", "gridformatwind_ycells"},
                         f.gridformatwind_0x - 360.0, f.gridformatwind_0y, f.gridformatwind_deltax, f.gridformatwind_deltay,
                         f.gridformatwind_xcells, f.gridformatwind_ycells);
    } else {
      v.at_least("xyzwindnodes_number", c.xyzwindnodes_number, 1);
    }
  }
}

// The HNS calibration file, when it was read.
void check_calibration(const value_checks& v) {
  if (var_cfg.obj__floating_fuel_hns != 3) return;
  const auto& c = var_calib;
  // Each record carries one of two constants; the one not read stays 0.
  v.range("spreadingrateconstant", c.spreadingrateconstant);
  v.range("km", c.km);
  v.range("a", c.a);
  v.range("k2", c.k2);
  v.range("wind_min", c.wind_min);
  v.range("dissolparam", c.dissolparam);
  v.range("kd", c.kd);
}

// The memory that the particle count and the node counts ask for, before
// any of it is allocated.
void check_memory(const value_checks& v) {
  const auto& c = var_cfg;
  const int32_t np = var_run.particle_number;
  const int32_t ns = c.spills_number;
  const auto where = place_of("particle_number", 0, v.run_file());
  const uint64_t each = static_cast<uint64_t>(ns > 0 ? ns : 0) * bytes_per_particle_and_spill() +
                        bytes_per_particle(var_capas.numcapascorr > 0 ? var_capas.numcapascorr : 1);
  // Each spill line, or each pulse of a continuous release, has its own
  // particles.
  const bool pulses = c.spill__instant_contin == 2;
  const std::string of = pulses ? (ns == 1 ? " pulse" : " pulses") : (ns == 1 ? " spill" : " spills");
  check_fits_in_memory(where.file, where.line,
                       std::to_string(np) + " particles for each of " + std::to_string(ns) + of + ", " +
                           std::to_string(int64_t{np} * (ns > 0 ? ns : 0)) + " particles in all,",
                       np, each);
  // The node arrays of each forcing: coordinates, two time levels and blends.
  const auto nodes = place_of("xyzcurrentnodes_number", 0, v.cfg_file());
  const int64_t current_nodes = int64_t{c.xyzcurrentnodes_number[0]} + c.xyzcurrentnodes_number[1];
  check_fits_in_memory(nodes.file, nodes.line, std::to_string(current_nodes) + " current nodes", current_nodes,
                       (8 + 2 * static_cast<uint64_t>(var_capas.numcapascorr > 0 ? var_capas.numcapascorr : 1)) *
                           sizeof(double));
  const auto wind = place_of("xyzwindnodes_number", 0, v.cfg_file());
  check_fits_in_memory(wind.file, wind.line, std::to_string(c.xyzwindnodes_number) + " wind nodes",
                       c.xyzwindnodes_number, 10 * sizeof(double));
  const auto waves = place_of("xyzwavesnodes_number", 0, v.cfg_file());
  check_fits_in_memory(waves.file, waves.line, std::to_string(c.xyzwavesnodes_number) + " wave nodes",
                       c.xyzwavesnodes_number, 12 * sizeof(double));
}

}  // namespace

uint64_t bytes_per_particle_and_spill() {
  // Positions, start-of-step and circle positions, the Lehr reference (7 + 2
  // doubles); the crossing flag and the state (2 integers); the eight
  // velocity arrays; the engine's per-particle masses and droplet values
  // (about 12 doubles); and, where the spills move together, each spill's
  // own stage positions and diffusivities (4 doubles).
  return (7 + 2 + 8 + 12 + 4) * sizeof(double) + 2 * sizeof(int32_t);
}

uint64_t bytes_per_particle(int32_t layers) {
  // The forcing at the particles: three values per layer, 17 single values,
  // nine three-column arrays; the engine's pass and stage copies (about 10).
  return (3 * static_cast<uint64_t>(layers) + 17 + 27 + 10) * sizeof(double);
}

// The data folder is put directly before the names of the files it holds:
// a folder named without its trailing slash ("data") would make
// "datadepths.txt" of "depths.txt".  A folder line that is not a folder
// (a prefix of the names) is left alone.
void check_data_folder(const value_checks& v) {
  const bool used = var_run.datafolder__same_other == 2 || var_run.search_land__mask_maskandcoast == 2 ||
                    var_cfg.obj__floating_fuel_hns == 3;
  const std::string folder = data_folder();
  if (!used || folder.empty() || folder.back() == '/') return;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) return;
  v.refuse("ruta", 0,
           "record 40 (the data folder) gives \"" + folder +
               "\", a folder, without its trailing slash: the folder is put directly before each file name (\"" +
               folder + "depths.txt\" for \"depths.txt\"); end it with a slash (\"" + folder + "/\")");
}

void check_data_folder(const std::string& clave) { check_data_folder(value_checks(clave)); }

void validate_control_files(const std::string& clave) {
  const value_checks v(clave);
  check_data_folder(v);
  check_run_options(v);
  check_restart_run(v);
  check_scenario_head(v);
  check_spill_lines(v);
  check_forcing(v);
  check_calibration(v);
  check_memory(v);
  check_droplet_inputs(clave);
  check_floating_oil(v);
  check_three_d_current_inputs(v, true);

  check_options(clave);
}

void check_options(const std::string& clave) {
  const value_checks v(clave);
  const int32_t mode = var_run.search_land__mask_maskandcoast;
  if (mode != 1 && mode != 2) {
    v.refuse("search_land__mask_maskandcoast", 0,
             "search_land__mask_maskandcoast must be 1 (mask) or 2 (mask and coastline), found " +
                 std::to_string(mode));
  }
  // The coast polygons exist only in land-search mode 2, and their crossing
  // test is two-dimensional.
  check_coast_algorithm(v.run_file());
  if (!model_grid_read() && var_run.outputconcs__y_n == 1) {
    v.refuse("outputconcs__y_n", 0,
             "outputconcs__y_n 1 (concentration output) needs the model grid, which is not read with "
             "search_land__mask_maskandcoast 1 and a time-varying current grid (currentgrid_variable__y_n 1 in " +
                 v.cfg_file() + ")");
  }
  // Scattered forcing is regridded onto the model grid, one layer of
  // separate U and V files.
  check_regridding(clave);
}


}  // namespace orvel
