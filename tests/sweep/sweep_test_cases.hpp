// Cases that the sweep's own tests start from.
#pragma once

#include <cmath>

#include "tests/sweep/sweep.hpp"

namespace orvel::sweep {

// The metres of a degree on the sweep's grid (mean latitude 43).
inline const double m_lon = std::cos(43.0 * static_cast<double>(3.1416f) / 180.0) * 111317.359375;
inline constexpr double m_lat = 111317.359375;

// A 2-D floating object at the grid's centre in still air, no varying field.
inline scenario plain() {
  scenario s;
  s.object = 1;
  s.dims = 1;
  s.current = 0.0;
  s.wind = 0.0;
  s.drag = 0.0;
  s.hours = 2;
  s.lon = -9.0;
  s.lat = 43.0;
  s.dx = s.dy = 0.1;
  return s;
}

}  // namespace orvel::sweep
