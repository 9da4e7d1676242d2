// The value checks shared by the two halves of the start-up validation
// (app/validation.cpp, the control files; app/validation_inputs.cpp, the
// input files and the run's warnings).
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <system_error>

#include "common/errors.hpp"
#include "common/farray.hpp"
#include "common/text.hpp"
#include "control/input_places.hpp"
#include "control/input_ranges.hpp"
#include "control/state/all.hpp"

namespace orvel::validation_detail {

// Checks of single values.  Each refusal names the line of the value (its
// k-th reading for the values of the spill lines), the variable, the value
// and what is allowed.
class value_checks {
 public:
  explicit value_checks(const std::string& clave) : run_(clave + ".run"), cfg_(clave + ".cfg") {}

  const std::string& run_file() const { return run_; }
  const std::string& cfg_file() const { return cfg_; }

  [[noreturn]] void refuse(std::string_view name, int32_t k, const std::string& message) const {
    throw refusal_at(name, fallback(name), message, k);
  }

  // A code among `allowed`, described by `meaning` ("0 (no) or 1 (yes)").
  void code(const char* name, int32_t v, std::initializer_list<int32_t> allowed, const char* meaning,
            int32_t k = 0) const {
    for (int32_t a : allowed)
      if (v == a) return;
    refuse(name, k, option_text(name, v) + ": must be " + meaning);
  }
  void yes_no(const char* name, int32_t v, int32_t k = 0) const { code(name, v, {0, 1}, "0 (no) or 1 (yes)", k); }
  void one_two(const char* name, int32_t v, const char* meaning) const { code(name, v, {1, 2}, meaning); }

  void at_least(const char* name, int32_t v, int32_t low, const char* why = "") const {
    if (v < low) refuse(name, 0, option_text(name, v) + ": must be at least " + std::to_string(low) + why);
  }

  void finite(const char* name, double v, int32_t k = 0, const char* unit = "") const {
    if (!std::isfinite(v)) refuse(name, k, value_of(name, v, k) + ": must be a finite number" + unit);
  }
  // A value against its range in the table (the entry for the run's
  // object), compared in the precision it is held in.  `shown` names the
  // value in the message when the entry serves several (the grids).
  void range(const char* name, double x, int32_t k = 0, const char* shown = nullptr) const {
    check_range(name, x, var_cfg.obj__floating_fuel_hns, fallback(shown ? shown : name), k, shown ? shown : "");
  }
  void range(const char* name, float x, int32_t k = 0, const char* shown = nullptr) const {
    check_range(name, x, var_cfg.obj__floating_fuel_hns, fallback(shown ? shown : name), k, shown ? shown : "");
  }
  // A count against the lower bound of its range.
  void count(const char* name, int32_t x, const char* shown = nullptr) const {
    at_least(shown ? shown : name, x, static_cast<int32_t>(input_range_for(name, var_cfg.obj__floating_fuel_hns).low));
  }

  // Each of the first n values of a per-spill array.
  template <typename T, typename F>
  void each(const farray<T, 1>& a, int32_t n, F&& check) const {
    if (!a.allocated()) return;
    for (int32_t k = 1; k <= n && k <= a.ubound(1); ++k) check(a(k), k);
  }

 private:
  std::string value_of(const char* name, double v, int32_t k) const {
    return k >= 1 ? std::string(name) + " of spill line " + std::to_string(k) + " = " + value_text(v)
                  : option_text(name, v);
  }
  // The file that holds a value: the run-control file for its own options.
  const std::string& fallback(std::string_view name) const {
    static constexpr std::string_view run_values[] = {
        "simenvironment__sea_river", "sim__2d_3d", "blowout__y_n", "simdirection__fore_back",
        "datafolder__same_other", "search_land__mask_maskandcoast", "searchcoastalgorithm__lr_hr",
        "coast_polygonnumber", "particle_number", "particle_inipositions__y_n", "deltat",
        "temporalinterpwind__y_n", "temporalinterpwaves__y_n", "temporalinterpcurr__y_n",
        "numericalmethod__euler_rungekut", "firstoutput_time", "deltatoutput_parts", "deltatoutput_concs",
        "deltatoutput_properties", "outputparts__y_n", "outputconcs__y_n", "outputpropierties__y_n"};
    for (auto r : run_values)
      if (r == name) return run_;
    return cfg_;
  }

  std::string run_;
  std::string cfg_;
};

// A restart file starts the particles of a two-dimensional run of a
// floating object only; any other run would place its particles over the
// release of its spill lines and leave the file unread.
inline bool restart_placement() {
  return var_run.particle_inipositions__y_n == 1 && var_cfg.obj__floating_fuel_hns == 1 && var_run.sim__2d_3d == 1;
}

inline bool exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

// The current inputs that only a three-dimensional run reads: a missing one
// is refused at record 2 of KEY.run, the reason it is wanted, and the
// message names the file and the record of KEY.cfg that chose it.  The
// layer file is read with the control files (`layers` true), the two
// series after the forcing options have been checked.
void check_three_d_current_inputs(const value_checks& v, bool layers);

}  // namespace orvel::validation_detail
