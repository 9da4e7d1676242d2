// The sizes at which a chemical slick's rest goes to the air, for the 2-D
// and 3-D rules alike: below 5e-5 of its own release, 0.05 kg of an
// instantaneous release of 1000 kg (masa0), 0.005 kg of a pulse of 100 kg
// (spilledmass) of a continuous release of 1000 kg, not the whole release's.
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
    {"pulse, above its own, below the release's", 2, 0.006, false},
};

}  // namespace orvel::testing
