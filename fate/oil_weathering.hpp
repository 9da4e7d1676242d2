// Oil weathering of one spill over one model step: the growth of a spreading
// slick, evaporation, water uptake (emulsification), natural dispersion by
// breaking waves, the mass balance over the compartments and the update of
// the slick's density, viscosity, volume and thickness.
//
// The engine calls them per spill and step in its fixed order; each reads and
// writes the shared state.  `slick_area` is the engine's array of slick areas
// (m2, one per spill, 0 while no spreading area is known), of which only
// element `spill` is used.  Results that describe "the spill processed last"
// (the wave-breaking scalars, the droplet-class table) are overwritten at
// every call.
#pragma once

#include <cstdint>

#include "common/farray.hpp"

namespace orvel {

// Slick area after the step into slick_area(spill) and the spreading
// coefficients of the step.  Algorithm 1 (Fay-type growth): the area from the
// time since the spill's release, coef_r from the spreading diffusivity,
// coef_q 0.  Every other algorithm (Lehr): the wind-elongated area, and
// coef_r, coef_q the factors of the east-west and north-south growth of the
// particle offsets.  The area never falls below area_oil(spill).
// A step that ends after the stop hour of the spreading (counted from the
// spill's release) spreads up to the stop hour only.
void spreading(int32_t spill, int32_t step, farray<double, 1>& slick_area, double& coef_r, double& coef_q);

// Age (s since the release) at which spill's slick stops spreading: the
// stop hour of the scenario.
double spreading_stop_age();

// Area (m2) that the spreading law gives spill's slick at `age` s after its
// release, with its present volume and density (Fay) or its released
// volume and the wind (Lehr), never below area_oil(spill): the area of
// spreading() at that age.
double oil_spread_area(int32_t spill, double age);

// Seconds of the current step over which `spill` weathers: weathering_dt
// when the engine keeps it (a spill that starts within a step weathers from
// its own start), else the model step.
float weathering_seconds(int32_t spill);

// Sets the seconds over which `spill` weathers in the step that ends at t
// (s): the model step, or the time from the spill's start when it starts
// within the step.  Nothing is kept when the engine keeps no such array.
void weathering_time(int32_t spill, float t);

// Area (m2) over which a slick that does not spread evaporates and
// disperses: the release rectangle area0, times area_share(spill) when the
// engine keeps one (a pulse of a continuous 3-D release weathers over its
// share of the rectangle).
double rectangle_area(int32_t spill);

// The wind (m/s) below which the wind no longer sets an oil's evaporation:
// in a calm the air over a slick is stirred by its own convection, and pan
// and wind-tunnel measurements find oil evaporating in still air at about
// the rate of a light breeze (Fingas, J. Hazard. Mater. 57 (1998) 41-58).
// The transfer coefficient takes the wind as no less than this, the calm-wind
// speed that the chemicals' calibration gives (1 to 2 m/s).
inline constexpr float calm_wind_speed = 1.0f;

// Evaporated fraction of the step into diff_evp(spill), and the mean wind of
// all the spill's particles into wind10(spill): the transfer coefficient
// takes it as no less than calm_wind_speed.  The plain routine takes the
// slick area when spreading is on, else rectangle_area; the spreading
// variant takes the slick area up to area_maxima.
void evaporacion(int32_t spill, farray<double, 1>& slick_area);
void evaporacion_spread(int32_t spill, farray<double, 1>& slick_area);

// Water uptake of the floating slick over the step (weathering_seconds):
// aguatot and agua.
void emulsion(int32_t spill);

// Mass entrained by breaking waves in the step into massdisp(spill), with
// the droplet-class table of the step and the wave-breaking scalars; over
// the slick area when spreading is on, else over rectangle_area.
void verticaldispersion(int32_t spill, farray<double, 1>& slick_area);

// Entrained oil as particles (3-D): the step's dispersed mass, class by
// class of the droplet table left by verticaldispersion, is given to
// surface particles drawn at random, each sent to a random depth within one
// and a half breaking-wave heights with its class's diameter and mass share.
// The particles keep state 1 (the state update of the next pass puts them
// in the column), so a particle can be drawn again and keeps its later
// class.  Draw r picks the (floor(r * Ns) + 1)-th particle in state 1 in
// index order (Ns of them), before the draw of its depth.  The class shares
// take slick_area(spill): an area of 0 moves no particle.  Nothing but the
// breaking-wave height changes when massdisp or mass_surf is 0.
void entrainedparticlesredistribution(int32_t spill, farray<double, 1>& slick_area);

// Compartment masses of the spill re-summed from its particles by state.
void balance_vertido_tierra(int32_t spill);

// The step's evaporation and dispersion taken from the floating mass, the
// water and emulsion masses, and (with share_particles) the floating mass
// shared out equally among the surface particles.  A step worked in pieces
// needs the particles' shares after its last piece only: the pieces before
// keep the totals.
void balance_masa(int32_t spill, bool share_particles = true);

// An oil slick that holds nothing any more (every kilogram afloat has
// evaporated or dispersed) leaves its particles afloat holding nothing: they
// leave the surface where the slick's mass went, the first of them in index
// order, in the share of the evaporated mass in the evaporated and the
// dispersed mass, into the air (state 4), the others into the water
// (state 5), so that none drifts on and beaches with no oil.  Those in the
// water move with it: in 2-D the current and the walk carry them
// (carry_with_current_2d); in 3-D they are parcels of it, without a droplet
// (diameter and rise speed 0): the current and the random walks move them,
// the surface reflects them and they never go ashore.  Particles still
// below the surface keep their oil and come up later as before.  Called
// once the step's weathering is done: within it, oil that comes up (or
// that the balance takes for oil come up) joins the slick at a later piece,
// and a slick empty between two pieces is not gone.
void oil_slick_gone(int32_t spill);

// Slick density, viscosity and volume from the water content and the
// evaporated fraction; the spreading variant also updates deltarho (Fay
// spreading) and the thickness over the slick area.
void evaluo(int32_t spill);
void evaluo_spread(int32_t spill, farray<double, 1>& slick_area);

// Mean wind speed over all `n` particles of a spill from its wind columns:
// each speed in double precision, the running sum and the quotient in single
// precision.
float mean_wind_all(const double* wx, const double* wy, int32_t n);

// Whether the `n` (at least 1) particles all have the same wind (a series
// gives every particle one value), and then their speed in double precision.
bool one_wind_speed(const double* wx, const double* wy, int32_t n, double& speed);

// The wind at the run's particles (wintx, winty): true and its speed in
// double precision where a uniform series gives every particle one value,
// which is then not written at the particles; else false and the two
// columns, written.
bool one_particles_wind(double& speed, const double*& wx, const double*& wy);

// mean_wind_all over the first `n` particles of the run's wind (wintx,
// winty), from the one value of a uniform series without reading the
// columns.
float mean_wind_of_particles(int32_t n);

}  // namespace orvel
