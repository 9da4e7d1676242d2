// The speed at which a droplet rises (or sinks) through still water: the
// Stokes law up to the critical diameter and the large-drop law above it.
// The 3-D transport moves droplets by it, and the dissolution of a droplet
// that drifts with the water takes it as the droplet's slip past the water.
#pragma once

#include <cmath>
#include <cstdint>

#include "control/state/var_cfg.hpp"
#include "control/state/var_spill.hpp"

namespace orvel {

// The buoyancy of a spill's droplets, constant over the spill: g' = 1 -
// rho / rho_w, its size, its sign and the critical diameter dc where the
// two laws give the same speed, g' g d^2 / (18 nu) = sqrt(2 g' g d), that is
// dc^3 = 2 (18 nu)^2 / (g' g), so that the speed is continuous.
struct droplet_buoyancy {
  double gp = 0.0, g_abs = 0.0, sign = 1.0, dc = 0.0;
};

// 18 nu of the sea water in the rise laws, m2/s.
inline constexpr float droplet_stokes_18nu = 2.07e-5f;

// The buoyancy of droplets of density rho (kg/m3) in water of density rho_w.
// A substance denser than the water (g' < 0) takes the laws with |g'| and
// sinks: the Stokes law keeps the sign of g', the large-drop law takes it
// explicitly.
inline droplet_buoyancy buoyancy_of(double rho, double rho_w) {
  droplet_buoyancy b;
  b.gp = 1.0 - rho / rho_w;
  b.g_abs = std::fabs(b.gp);
  b.sign = b.gp < 0.0 ? -1.0 : 1.0;
  const double stokes = static_cast<double>(droplet_stokes_18nu);
  b.dc = std::cbrt(2.0 * (stokes * stokes) / (b.g_abs * static_cast<double>(9.81f)));
  return b;
}

// The buoyancy of the droplets of `spill` (dens, its water's density).  A
// chemical of behaviour class 1 or 2 boils at the sea's pressure: under
// water it is bubbles of gas, whose density is nothing beside the water's,
// whatever that of its liquid.
inline droplet_buoyancy spill_buoyancy(int32_t spill, double dens) {
  droplet_buoyancy b = buoyancy_of(dens, static_cast<double>(var_spill.waterdensity(spill)));
  const auto& hc = var_spill.hnsbehaviourclass;
  if (var_cfg.obj__floating_fuel_hns == 3 && hc.allocated() && hc.size(1) >= spill &&
      (hc(spill) == 1 || hc(spill) == 2)) {
    b = buoyancy_of(0.0, 1.0);
  }
  return b;
}

// The vertical speed (m/s, negative rising) of a droplet of diameter d (m).
inline double droplet_velocity(const droplet_buoyancy& b, double d) {
  if (d <= b.dc) return b.gp * static_cast<double>(9.81f) * (d * d) / -static_cast<double>(droplet_stokes_18nu);
  return -b.sign * std::sqrt(b.g_abs * static_cast<double>(19.62f) * d);
}

}  // namespace orvel
