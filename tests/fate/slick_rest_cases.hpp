// The sizes at which a chemical slick's rest goes to the air, for the 2-D
// and 3-D rules alike: below 5e-5 of the whole release (masa0), the mass the
// printed percentages refer to: 0.05 kg of an instantaneous release of 1000
// kg, and as much for a pulse of 100 kg (spilledmass) of a continuous
// release of 1000 kg, not 5e-5 of the pulse's own 100 kg (a rest of 0.006
// kg prints as 0.00 % of the release: its particles would float while the
// surface shows nothing).
#pragma once

#include <cstdint>

namespace orvel::testing {

struct slick_rest_case {
  const char* what;
  int32_t layout;  // 1 instantaneous, 2 pulses
  double rest;     // kg afloat
  bool to_air;
};

inline constexpr double slick_rest_release = 1000.0;  // masa0, kg
inline constexpr double slick_rest_pulse = 100.0;     // spilledmass, kg

inline constexpr slick_rest_case slick_rest_cases[] = {
    {"instantaneous, just below", 1, 0.0499, true},
    {"instantaneous, exactly at the size", 1, 0.05, false},
    {"instantaneous, just above", 1, 0.0501, false},
    {"pulse, just below its own", 2, 0.0049, true},
    {"pulse, above its own, below the release's", 2, 0.006, true},
    {"pulse, just below the release's", 2, 0.0499, true},
    {"pulse, exactly at the release's size", 2, 0.05, false},
    {"pulse, just above the release's", 2, 0.0501, false},
};

}  // namespace orvel::testing
