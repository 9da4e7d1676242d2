// The second half of the start-up validation: the input files the engine
// opens after the banner (restart, blowout and droplet files), the result
// names, the model grid against the spills, and the warnings of the run.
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

namespace validation_detail {

void check_three_d_current_inputs(const value_checks& v, bool layers) {
  const auto& c = var_cfg;
  if (var_run.sim__2d_3d != 2) return;
  std::string file;
  std::string chosen;
  std::string two_d;
  const bool layered = c.currenttype__file_constant == 1 && c.current3dinputformat_layers_average == 1;
  if (layers != layered) return;
  if (c.currenttype__file_constant == 2) {
    file = input_path("lstcurr3D.pre");
    chosen = "the uniform current series of currenttype__file_constant = 2";
    two_d = "; a two-dimensional run reads \"" + input_path("lstcurr.pre") + "\" instead";
  } else if (c.currenttype__file_constant == 1 && c.current3dinputformat_layers_average == 1) {
    file = "currents_layerDepths.pre";
    chosen = "the depths of the current layers of current3dinputformat_layers_average = 1";
  } else if (c.currenttype__file_constant == 1 && c.current3dinputformat_layers_average == 2) {
    file = input_path("lstcurr_UVW_col.pre");
    chosen = "the depth-mean current series of current3dinputformat_layers_average = 2";
  } else {
    return;
  }
  if (exists(file)) return;
  v.refuse("sim__2d_3d", 0,
           "sim__2d_3d = 2 (a three-dimensional run) reads " + chosen + " (" + v.cfg_file() + ") from \"" + file +
               "\", which does not exist" + two_d);
}

}  // namespace validation_detail

namespace {

using namespace validation_detail;

// A value of a file read outside the control files, against its range.
void check_file_value(const list_reader& r, const char* name, double x) {
  const input_range& e = input_range_of(name);
  if (in_range(e, x)) return;
  throw input_error(r.name(), r.record_line(), std::string(name) + " = " + value_text(x) + ": must be " + allowed_text(e));
}

// The end of the blowout jet: on the globe, in the water column and not
// on land.  A jet end at or below the sea floor is placed on the floor by
// the engine.
void check_jet_end() {
  list_reader r("FinalJetAxisPosition.txt");
  r.skip_line("a header line");
  double x = 0.0, y = 0.0, depth = 0.0, radius = 0.0;
  if (!r.read({"jet-end longitude", "jet-end latitude", "jet-end depth", "jet-end radius"}, x, y, depth, radius)) {
    throw input_error(r.name(), r.record_line(), "the jet-end record ends before its four values");
  }
  check_file_value(r, "jet-end longitude", x);
  check_file_value(r, "jet-end latitude", y);
  if (std::isfinite(depth) && depth < 0.0) {
    throw input_error(r.name(), r.record_line(),
                      "jet-end depth = " + value_text(depth) + ": the jet ends above the sea surface (depths are "
                      "positive down)");
  }
  check_file_value(r, "jet-end depth", depth);
  check_file_value(r, "jet-end radius", radius);
  // A jet end whose disc lies wholly outside the model grid would never
  // enter the model's sea (a disc that straddles an edge keeps its warning).
  const auto& g = var_mallas;
  if (g.d.allocated() && g.lons > g.loni && g.lats > g.lati) {
    const double hy = radius / 111317.36;
    const double c = std::cos(y * 3.14159265358979 / 180.0);
    const double hx = c > 1.0e-6 ? hy / c : 360.0;
    const double xr = x + 360.0;
    if (xr + hx < g.loni || xr - hx > g.lons || y + hy < g.lati || y - hy > g.lats) {
      throw input_error(r.name(), r.record_line(),
                        "the jet end at longitude " + value_text(x) + ", latitude " + value_text(y) + " (radius " +
                            value_text(radius) + " m) lies wholly outside the model grid (longitudes " +
                            value_text(g.loni - 360.0) + " to " + value_text(g.lons - 360.0) + ", latitudes " +
                            value_text(g.lati) + " to " + value_text(g.lats) +
                            "): nothing of the release would enter the model's sea; check the position (degrees, "
                            "west and south negative)");
    }
  }
  float bottom = 0.0f;
  if (model_depth(x + 360.0, y, bottom) && bottom <= 0.0f) {
    throw input_error(r.name(), r.record_line(),
                      "the jet end at longitude " + value_text(x) + ", latitude " + value_text(y) +
                          " lies on land (model depth " + value_text(bottom) + " m)");
  }
}

// Every particle's droplet diameter and rise speed, before the first spill
// reads them.
void check_droplet_file() {
  const std::string name = "DropletDiametersAndFlotSpeed.txt";
  const int32_t np = var_run.particle_number;
  const int32_t ns = var_cfg.spills_number;
  list_reader r(name);
  for (int32_t s = 1; s <= ns; ++s) {
    r.skip_line("the heading line of spill " + std::to_string(s));
    for (int32_t p = 1; p <= np; ++p) {
      double diameter = 0.0, speed = 0.0;
      if (r.at_end()) {
        throw input_error(name, r.line_number(),
                          "end of file: expected the diameter and rise speed of particle " + std::to_string(p) +
                              " of spill " + std::to_string(s) + " (" + std::to_string(np) +
                              " particles per spill, " + std::to_string(ns) + " spills)");
      }
      if (!r.read({"diameter", "rise speed"}, diameter, speed)) {
        throw input_error(name, r.record_line(), "the droplet record ends before its two values");
      }
      check_file_value(r, "diameter", diameter);
      check_file_value(r, "rise speed", speed);
    }
  }
}

// What a position outside the model grid most likely is: a longitude given
// from 0 to 360 degrees, or longitude and latitude swapped.  `x` is the
// longitude as the file gives it, the box's longitudes are + 360.
// `first` says where the longitude comes first, `check` what to check.
std::string outside_hint(const domain_box& b, double x, double y, const char* first, const char* check) {
  // The last node's position is summed from the first's and the spacings:
  // a position given on the eastern or northern edge may lie a hair beyond.
  constexpr double hair = 1.0e-9;
  if (domain_box{b.loni - hair, b.lons + hair, b.lati - hair, b.lats + hair}.holds(x + 360.0, y)) {
    return ": it lies on the grid's edge, which the sums of its spacings put a hair inside; give positions inside "
           "the grid";
  }
  if (b.holds(x, y)) return ": the longitude is given from 0 to 360 degrees east; give one west of Greenwich as negative";
  if (b.holds(y + 360.0, x)) return std::string(": longitude and latitude seem swapped; ") + first + " the longitude first";
  return std::string(": check ") + check + " (degrees, west and south negative)";
}

std::string extent_text(const domain_box& b) {
  return "longitudes " + value_text(b.loni - 360.0) + " to " + value_text(b.lons - 360.0) + ", latitudes " +
         value_text(b.lati) + " to " + value_text(b.lats);
}

// A particle file of an earlier run given as the restart file: its rows
// (time, spill, pulse, longitude, latitude, depth, state) read as restart
// records would put the spill number in the longitude.  `header` is line 1,
// `r` stands at line 2.
void refuse_particle_file(const std::string& path, const std::string& header, list_reader r) {
  const std::size_t first = header.find_first_not_of(" \t");
  const bool heading = first != std::string::npos &&
                       (header.compare(first, 8, "time (h)") == 0 || header.compare(first, 7, "VERTIDO") == 0);
  while (!r.at_end()) {
    const int64_t line = r.line_number();
    const int32_t n = count_values(r.read_line("a particle record"));
    if (n == 0) continue;
    if (n != 7 && !heading) return;
    throw input_error(path, line,
                      std::to_string(n) + " values a line" + (heading ? " under the heading of a particle file" : "") +
                          ": a particle file? The restart takes 5 values a line: any value (not read), longitude, "
                          "latitude, depth (m) and state code; docs/input-files.md (continuing a run) turns a "
                          "particle file into a restart file");
  }
}

// Every particle of every spill in the restart file, on the globe and in
// the water column, with a state code the model knows.  Particles afloat,
// in the column or on the floor outside the model grid are lost from the
// start (the placement makes them so): a few strays are warned of, more
// than a tenth of the particles is a file that does not belong to the grid.
void check_restart_file(const std::string& path, std::ostream& warnings) {
  const int32_t np = var_run.particle_number;
  const int32_t ns = var_cfg.spills_number;
  list_reader r(path);
  const std::string header = r.read_line("a header line");
  refuse_particle_file(path, header, r);
  const domain_box box = current_domain_box();
  const bool box_known = box.lons > box.loni && box.lats > box.lati;
  int64_t outside = 0, first_line = 0;
  double first_x = 0.0, first_y = 0.0;
  int32_t first_p = 0, first_s = 0;
  for (int32_t s = 1; s <= ns; ++s) {
    for (int32_t p = 1; p <= np; ++p) {
      if (r.at_end()) {
        throw input_error(path, r.line_number(),
                          "end of file: expected the record of particle " + std::to_string(p) + " of spill " +
                              std::to_string(s) + " (" + std::to_string(np) + " particles per spill, " +
                              std::to_string(ns) + " spills)");
      }
      double unused = 0.0, x = 0.0, y = 0.0, depth = 0.0, code = 0.0;
      if (!r.read({"value", "longitude", "latitude", "depth", "state code"}, unused, x, y, depth, code)) {
        throw input_error(path, r.record_line(), "the particle record ends before its five values");
      }
      check_file_value(r, "longitude", x);
      check_file_value(r, "latitude", y);
      check_file_value(r, "depth", depth);
      check_file_value(r, "state code", code);
      if (code != std::trunc(code)) {
        throw input_error(path, r.record_line(), "state code = " + value_text(code) + ": must be a whole number");
      }
      const auto state = static_cast<int32_t>(code);
      const bool moves = state == indp_surf || state == indp_column || state == indp_floor;
      if (box_known && moves && !box.holds(x + 360.0, y)) {
        if (outside++ == 0) {
          first_line = r.record_line();
          first_x = x;
          first_y = y;
          first_p = p;
          first_s = s;
        }
      }
    }
  }
  if (outside == 0) return;
  const int64_t all = int64_t{np} * ns;
  const std::string first = "particle " + std::to_string(first_p) + " of spill " + std::to_string(first_s) +
                            " at longitude " + value_text(first_x) + ", latitude " + value_text(first_y);
  const std::string count = std::to_string(outside) + " of the " + std::to_string(all) + " particles";
  if (outside * 10 > all) {
    throw input_error(path, first_line,
                      first + " lies outside the model grid (" + extent_text(box) + "), as do " + count +
                          " of the file" + outside_hint(box, first_x, first_y, "each record gives", "the positions"));
  }
  warnings << "orvel: warning: " << path << ":" << first_line << ": " << count
           << " of the restart file lie outside the model grid (" << extent_text(box) << "), the first " << first
           << ": they are lost (state -2) from the start\n";
}

// The input files that the engine opens after the banner.
void check_engine_inputs(const value_checks& v, std::ostream& warnings) {
  const auto& r = var_run;
  if (restart_placement()) {
    const std::string restart = input_path("Particle_positions_restart.txt");
    if (!exists(restart)) {
      v.refuse("particle_inipositions__y_n", 0,
               "particle_inipositions__y_n = 1 takes the particles from the restart file \"" + restart +
                   "\", which does not exist");
    }
    check_restart_file(restart, warnings);
  }
  if (r.blowout__y_n == 1 && r.sim__2d_3d != 1) {
    for (const char* name : {"FinalJetAxisPosition.txt", "DropletDiametersAndFlotSpeed.txt"}) {
      if (!exists(name)) {
        v.refuse("blowout__y_n", 0,
                 std::string("blowout__y_n = 1 reads the blowout file \"") + name + "\", which does not exist");
      }
    }
    check_jet_end();
    check_droplet_file();
  }
}

// The output minute that ends a particle or grid file name of this run
// ("_000600.txt", as many digits as the run's names take), -1 for a name
// that does not end so.
int64_t name_minute(const std::string& n) {
  const std::size_t w = static_cast<std::size_t>(minute_digits());
  if (n.size() < w + 5 || n.compare(n.size() - 4, 4, ".txt") != 0 || n[n.size() - 5 - w] != '_') return -1;
  int64_t minute = 0;
  for (std::size_t i = n.size() - 4 - w; i < n.size() - 4; ++i) {
    if (n[i] < '0' || n[i] > '9') return -1;
    minute = minute * 10 + (n[i] - '0');
  }
  return minute;
}

// A result name of this run taken by a folder (or anything but a file)
// would stop the run when that result is written: refused now.  A particle
// or grid file name is one of this run's only while those files are
// written and its minute lies within the run's output times (from the
// first output to the horizon): a folder named like a later time, like no
// time at all, or like a kind of file the run does not write, is left
// alone.
void check_result_names(const std::string& clave) {
  const std::string key = fixchars(clave, 4);
  const int64_t first_minute = std::llround(var_run.firstoutput_time / 60.0f);
  const int64_t last_minute = std::llround(var_cfg.simulationtimehorizon / 60.0f) + 1;
  auto is_result = [&](const std::string& n) {
    if (n == "grid_coordinates.txt" || n == "diameter_distribution.txt") return true;
    if (n.size() < 4 || n.compare(n.size() - 4, 4, ".txt") != 0) return false;
    if (n.rfind(key + "_properties_", 0) == 0) return true;
    const bool particles = n.rfind(key + "_particles_", 0) == 0;
    const bool grids = n.rfind(key + "_grid_", 0) == 0;
    if (!particles && !grids) return false;
    if (particles ? var_run.outputparts__y_n != 1 : var_run.outputconcs__y_n != 1) return false;
    const int64_t minute = name_minute(n);
    return minute >= first_minute && minute <= last_minute;
  };
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(".", ec)) {
    const std::string n = e.path().filename().string();
    std::error_code type_ec;
    if (is_result(n) && !e.is_regular_file(type_ec)) {
      throw input_error(n, 0, "this run writes a result under this name, which is taken by a folder (or another "
                              "kind of entry that is not a file): move it away");
    }
  }
}


// A forcing of `count` records every `interval` seconds whose records end
// before the run does: the engines then hold the last record.
void warn_short_records(std::ostream& warnings, const char* kind, const char* count_name, int32_t count,
                        float interval) {
  if (!(interval > 0.0f)) return;
  if (static_cast<double>(var_cfg.simulationtimehorizon) <= static_cast<double>(count) * interval) return;
  warnings << "orvel: warning: the run lasts " << value_text(var_cfg.simulationtimehorizon, 9) << " s, but the "
           << count << " " << kind << " records (" << count_name << ") every " << value_text(interval, 9)
           << " s cover only " << value_text(static_cast<double>(count) * interval, 9)
           << " s: the last record is used for the rest of the run\n";
}

// A forcing of `count` records every `interval` seconds of which the run
// uses only the first one or two, the interval being longer than the whole
// run: most likely an interval typed in seconds where hours are read.
void warn_far_records(std::ostream& warnings, const char* kind, const char* interval_name, const char* count_name,
                      int32_t count, float interval) {
  const double horizon = var_cfg.simulationtimehorizon;
  if (!(interval > 0.0f) || !(horizon > 0.0) || !(static_cast<double>(interval) > horizon)) return;
  const int32_t used = 1 + static_cast<int32_t>(horizon / static_cast<double>(interval));
  if (count <= used) return;
  const double h = 3600.0;
  warnings << "orvel: warning: the " << kind << " records come every " << value_text(static_cast<double>(interval) / h, 9)
           << " h (" << interval_name << "), longer than the whole run of " << value_text(horizon / h, 9)
           << " h: the run uses " << used << " of the " << count << " records given (" << count_name << ")";
  // An interval of more than two days is most likely seconds typed where
  // hours are read; a shorter one is a run shorter than its records.
  if (static_cast<double>(interval) > 48.0 * h) {
    warnings << "; record intervals are in hours (was this one typed in seconds?)\n";
  } else {
    warnings << "; give a horizon of at least one record interval (" << value_text(static_cast<double>(interval) / h, 9)
             << " h), or records at a shorter interval\n";
  }
}

// A horizon that ends within a current record interval: the run is made of
// whole current record intervals, so it ends at the last whole one before
// the horizon.  The results up to there are complete; the warning says
// where the run ends and which horizon would cover the one asked for.
void warn_partial_record(std::ostream& warnings) {
  const float horizon = var_cfg.simulationtimehorizon;
  const float interval = current_record_interval();
  if (!(interval > 0.0f)) return;
  const int32_t n = current_record_count(horizon, interval);
  const double run_s = static_cast<double>(n) * static_cast<double>(interval);
  if (!(run_s < static_cast<double>(horizon))) return;
  const double h = 3600.0;
  warnings << "orvel: warning: the horizon of " << value_text(static_cast<double>(horizon) / h, 9)
           << " h (simulationtimehorizon) is not a whole number of current record intervals of "
           << value_text(static_cast<double>(interval) / h, 9) << " h: the run ends after " << n
           << " records, at " << value_text(run_s / h, 9) << " h; a horizon of "
           << value_text((run_s + static_cast<double>(interval)) / h, 9) << " h would cover it\n";
}

// Releases that the run carries out but that cannot do what the scenario
// asks of them.
void warn_idle_releases(std::ostream& warnings) {
  const auto& c = var_cfg;
  const auto& r = var_run;
  for (int32_t k = 1; k <= c.iternumber; ++k) {
    const double x = c.spillposition_x(k) + 360.0;
    const double y = c.spillposition_y(k);
    const std::string spill = "spill line " + std::to_string(k);
    float depth = 0.0f;
    const bool in_grid = model_depth(x, y, depth);
    // The oil and floating-object placements warn of their own.
    if (c.obj__floating_fuel_hns == 3 && var_mallas.d.allocated() && !in_grid && r.blowout__y_n != 1) {
      warnings << "orvel: warning: the chemical of " << spill << " is released at longitude "
               << value_text(c.spillposition_x(k)) << ", latitude " << value_text(y)
               << ", outside the model grid: its particles placed outside it are counted outside (lost) from the start\n";
    }
    if (r.sim__2d_3d == 2 && r.blowout__y_n != 1 && in_grid && depth > 0.0f) {
      // A chemical's particles drawn at or below the floor start just above
      // it; oil's start on it.
      const bool chemical = c.obj__floating_fuel_hns == 3;
      const double z = c.spillposition_z(k);
      if (chemical && z >= depth) {
        warnings << "orvel: warning: the release depth " << value_text(z) << " m of " << spill
                 << " lies at or below the sea floor (" << value_text(depth)
                 << " m there): its particles start just above the floor\n";
      } else if (!chemical && z > depth) {
        warnings << "orvel: warning: the release depth " << value_text(z) << " m of " << spill
                 << " lies below the sea floor (" << value_text(depth)
                 << " m there): its particles are on the floor from the first step\n";
      }
    }
    // Oil weathers over its slick's area (an HNS has processes of its own).
    const bool weathers = c.evaporo(k) == 1 || c.entrainment(k) == 1;
    if (c.obj__floating_fuel_hns == 2 && weathers && c.spreading__y_n != 1 && r.blowout__y_n != 1 && !(c.area0(k) > 0.0)) {
      warnings << "orvel: warning: the oil of " << spill << " is released at a point (spillsize_sidex x spillsize_sidey = 0) "
               << "and does not spread: its slick has no area, so it neither evaporates nor disperses\n";
    }
  }
}

// A horizontal random walk that is on but cannot move a particle: at sea a
// coefficient of 0; in a river no surface slope (its coefficients follow
// from the friction velocity).  A river does not read the spill's own
// coefficient, which a user may take for the river's.
void warn_idle_walks(std::ostream& warnings) {
  const auto& c = var_cfg;
  const auto& option = c.turbdiffusion__y_n;
  if (!option.allocated() || !c.diffusioncoeff_kh.allocated() || !c.riverfreesurfaceslope.allocated()) return;
  const bool river = var_run.simenvironment__sea_river == 2;
  // Pulses copy the one spill line of a continuous release.
  const int32_t lines = c.spill__instant_contin == 2 ? 1 : option.ubound(1);
  const char* river_law =
      "a river's random walk mixes by 5.93 h u* along the flow and 0.6 h u* across it (h the depth, "
      "u* = sqrt(9.81 h S) the friction velocity, S riverfreesurfaceslope)";
  for (int32_t k = option.lbound(1); k <= lines; ++k) {
    if (option(k) != 1) continue;
    const std::string spill = " of spill line " + std::to_string(k);
    const float kh = c.diffusioncoeff_kh(k);
    if (!river && kh == 0.0f) {
      const auto at = place_of("diffusioncoeff_kh", k, "KEY.cfg");
      warnings << "orvel: warning: " << at.file << ":" << at.line << ": diffusioncoeff_kh = 0" << spill
               << ": the horizontal random walk is on (turbdiffusion__y_n = 1) but its coefficient is 0, so it does "
                  "not spread the particles\n";
    }
    if (river && c.riverfreesurfaceslope(k) == 0.0f) {
      const auto at = place_of("riverfreesurfaceslope", k, "KEY.cfg");
      warnings << "orvel: warning: " << at.file << ":" << at.line << ": riverfreesurfaceslope = 0" << spill << ": "
               << river_law
               << ", so with no slope the walk does not spread the particles although it is on (turbdiffusion__y_n = 1)\n";
    }
    if (river && kh != 0.0f) {
      const auto at = place_of("diffusioncoeff_kh", k, "KEY.cfg");
      warnings << "orvel: warning: " << at.file << ":" << at.line << ": diffusioncoeff_kh = " << value_text(kh)
               << spill << " is not used in a river run: " << river_law << "\n";
    }
  }
}

void warnings_of_the_run(std::ostream& warnings) {
  const auto& c = var_cfg;
  const auto& r = var_run;
  warn_idle_releases(warnings);
  warn_idle_walks(warnings);
  // A legal calibration that switches a process off.
  if (c.obj__floating_fuel_hns == 3 && c.evaporation__y_n == 1 && var_calib.calibevap_option == 1 &&
      var_calib.a == 0.0) {
    const auto at = place_of("a", 0, "KEY_HNS.calib");
    warnings << "orvel: warning: " << at.file << ":" << at.line
             << ": a = 0: the evaporation coefficient is 0, so the chemical does not evaporate although evaporation "
                "is on (evaporation__y_n = 1)\n";
  }
  warn_partial_record(warnings);
  // Over a time-varying current grid in land-search mode 1 the depths of the
  // water come from the model grid file alone, where it is given.
  if (r.search_land__mask_maskandcoast == 1 && c.currentgrid_variable__y_n == 1 &&
      !var_mallas.water_d.allocated() && (c.obj__floating_fuel_hns == 3 || r.simenvironment__sea_river == 2)) {
    warnings << "orvel: warning: the model grid file " << trimmed(var_mallas.gridname)
             << " is not found: without the water's depths "
             << (c.obj__floating_fuel_hns == 3 ? "a chemical mixes and rests as in water of no depth" : "")
             << (c.obj__floating_fuel_hns == 3 && r.simenvironment__sea_river == 2 ? ", and " : "")
             << (r.simenvironment__sea_river == 2 ? "the river walk does not spread the particles" : "")
             << "; give the model grid file for them\n";
  }
  warn_far_records(warnings, "current", "deltat_currents", "currentfilesorlines_number", c.currentfilesorlines_number,
                   c.deltat_currents);
  warn_far_records(warnings, "wave", "deltat_waves", "wavesfilesorlines_number", c.wavesfilesorlines_number,
                   c.deltat_waves);
  warn_far_records(warnings, "wind", "deltat_wind", "windfilesorlines_number", c.windfilesorlines_number,
                   c.deltat_wind);
  // A uniform series of one record is a constant: one warning names every
  // such series.  Other forcings are warned about one by one when their
  // records end before the run does.
  struct forcing {
    const char* kind;
    const char* count_name;
    int32_t type;
    int32_t count;
    float interval;
  };
  const forcing forcings[] = {
      {"current", "currentfilesorlines_number", c.currenttype__file_constant, c.currentfilesorlines_number,
       current_record_interval()},
      {"wave", "wavesfilesorlines_number", c.wavestype__file_constant, c.wavesfilesorlines_number, c.deltat_waves},
      {"wind", "windfilesorlines_number", c.windtype__file_constant, c.windfilesorlines_number, c.deltat_wind},
  };
  std::string constant;
  std::string constant_counts;
  int32_t constants = 0;
  for (const auto& f : forcings) {
    if (f.type == 2 && f.count == 1) {
      constant += std::string(constant.empty() ? "" : ", ") + f.kind;
      constant_counts += std::string(constant_counts.empty() ? "" : ", ") + f.count_name;
      ++constants;
    } else {
      warn_short_records(warnings, f.kind, f.count_name, f.count, f.interval);
    }
  }
  if (constants > 0) {
    const auto last = constant.rfind(", ");
    if (last != std::string::npos) constant.replace(last, 2, " and ");
    warnings << "orvel: warning: the " << constant << (constants == 1 ? " series has" : " series have")
             << " one record (" << constant_counts << " = 1): "
             << (constants == 1 ? "it is" : "each is") << " held constant for the whole run\n";
  }
  const bool outputs = r.outputparts__y_n == 1 || r.outputconcs__y_n == 1;
  if (outputs && r.firstoutput_time > c.simulationtimehorizon) {
    warnings << "orvel: warning: the first output time " << value_text(r.firstoutput_time, 9)
             << " s (firstoutput_time) comes after the end of the run at " << value_text(c.simulationtimehorizon, 9)
             << " s, so no particle or grid file is written\n";
  }
  if (r.search_land__mask_maskandcoast == 2 && var_costa.ptos_lc == 0) {
    warnings << "orvel: warning: the coastline file has no point inside the model grid, so particles that reach "
                "land are lost (state -2) instead of beaching\n";
  }
}

// A model grid with no water node: every particle would be beached at
// once.  Depths are positive downward; a file of elevations has them the
// other way.
void check_grid_has_water() {
  const auto& g = var_mallas;
  if (!g.d.allocated() || g.d.size(1) < 1 || g.d.size(2) < 1) return;
  float deepest = g.d(1, 1);
  for (int32_t j = 1; j <= g.d.size(2); ++j) {
    for (int32_t i = 1; i <= g.d.size(1); ++i) {
      if (g.d(i, j) > 0.0f) return;
      deepest = std::max(deepest, g.d(i, j));
    }
  }
  throw input_error(input_path(trimmed(g.gridname)), 0,
                    "no node of the model grid holds water: every depth is 0 or less (the largest is " +
                        value_text(deepest) +
                        " m); depths are positive downward (water 0 m deep or less is land), so a file of "
                        "elevations (sea negative) needs its signs turned");
}

// A spill whose release area lies wholly outside the model grid would
// never enter the model's sea: refused at its spill line.  (A blowout
// starts at the jet end, a restart at its own positions.)
void check_spills_meet_grid(const value_checks& v) {
  const auto& c = var_cfg;
  const auto& g = var_mallas;
  if (!g.d.allocated() || !(g.lons > g.loni) || !(g.lats > g.lati)) return;
  if (var_run.blowout__y_n == 1 || restart_placement()) return;
  if (!c.spillposition_x.allocated() || !c.spillposition_y.allocated()) return;
  const domain_box box{g.loni, g.lons, g.lati, g.lats};
  const double metres_lon = 111317.36 * std::cos(g.latmean * 3.14159265358979 / 180.0);
  for (int32_t k = 1; k <= c.iternumber && k <= c.spillposition_x.ubound(1); ++k) {
    const double x = c.spillposition_x(k) + 360.0;
    const double y = c.spillposition_y(k);
    double hx = 0.0, hy = 0.0;
    if (c.spillsize_sidex.allocated() && k <= c.spillsize_sidex.ubound(1) && metres_lon > 0.0) {
      hx = 0.5 * std::fabs(c.spillsize_sidex(k)) / metres_lon;
    }
    if (c.spillsize_sidey.allocated() && k <= c.spillsize_sidey.ubound(1)) hy = 0.5 * std::fabs(c.spillsize_sidey(k)) / 111317.36;
    if (!(x + hx < g.loni || x - hx > g.lons || y + hy < g.lati || y - hy > g.lats)) continue;
    v.refuse("spillposition_x", k,
             "the release of spill line " + std::to_string(k) + " at longitude " + value_text(x - 360.0) +
                 ", latitude " + value_text(y) + " lies wholly outside the model grid (" + extent_text(box) +
                 "): nothing of it would enter the model's sea" +
                 outside_hint(box, x - 360.0, y, "the spill line gives", "the release position"));
  }
}

// The mean latitude of a regular model grid (record 3) turns eastward
// metres into degrees for the whole grid: one outside the grid's own
// latitudes (0 typed for a grid at 43 N) bends every east-west drift.
void check_latmean_in_grid(const value_checks& v) {
  const auto& m = var_mallas;
  if (var_cfg.gridformat__xyz_grid != 2 || m.ycells_number < 1) return;
  const double south = m.grid0_y;
  const double north = m.grid0_y + static_cast<double>(m.ycells_number - 1) * m.deltay;
  const double low = std::min(south, north);
  const double high = std::max(south, north);
  // A hundredth of a spacing of slack for the rounding of a typed value.
  const double slack = 0.01 * std::fabs(m.deltay);
  if (m.latmean >= low - slack && m.latmean <= high + slack) return;
  v.refuse("latmean", 0,
           "latmean = " + value_text(m.latmean) + ": the mean latitude must lie within the grid's own latitudes, " +
               value_text(low) + " to " + value_text(high) +
               " (it turns eastward metres into degrees of longitude for the whole grid; the middle is " +
               value_text(0.5 * (low + high)) + ")");
}

}  // namespace

void validate_before_writing(const std::string& clave, std::ostream& warnings) {
  const value_checks v(clave);
  const auto& m = var_mallas;
  if (model_grid_read() || var_cfg.gridformat__xyz_grid == 2) {
    v.range("latmean", m.latmean);
    check_latmean_in_grid(v);
  }
  check_forcing_options(clave);
  check_three_d_current_inputs(v, false);
  check_current_grid_in_model_grid(v.cfg_file());
  check_engine_inputs(v, warnings);
  check_grid_has_water();
  check_spills_meet_grid(v);
  check_result_names(clave);
  check_forcing_lists();
  check_first_node_files();
  check_engine_settings(warnings);
  warnings_of_the_run(warnings);
}

std::string zero_wave_height_text() {
  // Every engine takes a height of 0 for the fully developed sea of the
  // wind, whose breaking waves entrain the slick; a height a hair above 0
  // breaks next to nothing.  The first such record is named, with what to
  // give for a calm sea.
  const auto& c = var_cfg;
  if (c.wavestype__file_constant != 2 || c.verticaldispersion__y_n != 1 || c.wavesfilesorlines_number < 1) return {};
  const std::string path = input_path("lstwaves.pre");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return {};
  list_reader r(path);
  r.finite_only();
  for (int32_t i = 1; i <= c.wavesfilesorlines_number && !r.at_end(); ++i) {
    const int64_t line = r.line_number();
    float height = 0.0f, direction = 0.0f, period = 0.0f;
    r.read({"wave height", "wave direction", "wave period"}, height, direction, period);
    if (height != 0.0f) continue;
    return "Waves: lstwaves.pre:" + std::to_string(line) +
           ": a wave height of 0 stands for the fully developed sea of the wind: the slick is entrained by the "
           "breaking waves of that sea, as high as the wind makes them; for a calm sea give a small height instead "
           "(0.001 m breaks next to nothing).";
  }
  return {};
}

}  // namespace orvel
