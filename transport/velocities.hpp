// Advection velocities of a spill's particles, in degrees per second, from the
// forcing interpolated to them: the surface drift (wind drag, wave drift and,
// in 2-D runs, the current) and, in 3-D runs, the current with the vertical
// velocity of droplets.
#pragma once

#include <cstdint>

#include "transport/rungekutta.hpp"

namespace orvel {

// Surface drift of the spill: uadv, vadv and their wind-and-wave parts for
// particles at the surface (0 wind-and-wave part below it, uadv untouched),
// and uwind(spill), the mean wind speed over the spill's particles.  A wave
// period of 0 gives no wave drift.  `step` is not used.
void vel_adv_2d(int32_t spill, int32_t step);

// Current part of the velocity (uadv_corrientes, vadv_corrientes) and the
// vertical velocity, vertical current plus droplet rise velocity
// (wadv_corrientes_y_float, in metres/factor per second).  Outside a blowout
// the rise velocity w_float is the droplet's terminal speed by the drag law
// of transport/droplet_speed.hpp (Stokes for small droplets, Schiller-Naumann
// at every Reynolds number); a substance denser than the water sinks by the
// same law.  `step` is not used.
void vel_adv_3d(int32_t spill, int32_t step);

// vel_adv_3d and then vel_adv_2d in one pass over the spill's particles:
// for each block of particles before(context, first, last) (when given),
// which writes what the two read for the block's particles (the currents
// at them), then both, then then(context, first, last), which uses what
// they wrote, and last the Runge-Kutta stage's arithmetic of the block
// (`stage`, when given), all on one thread while the block's values are in
// its cache.
// Each hook reads and writes only what belongs to the block's own
// particles.  The same values as before over every particle, the two calls
// and then over every particle, with a fraction of the passes through
// memory and of the waits for the threads.
void vel_adv_3d_2d(int32_t spill, int32_t step, void (*before)(void*, int64_t, int64_t),
                   void (*then)(void*, int64_t, int64_t), void* context, const rk_stage_blocks* stage = nullptr);

}  // namespace orvel
