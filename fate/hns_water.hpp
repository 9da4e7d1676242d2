// A chemical (HNS) in the water over one model step: wave entrainment of the
// floating slick (and, in 3-D, its particles sent into the water column),
// dissolution from the slick and from the droplets in the water, sorption of
// dissolved mass to suspended sediment, volatilisation of dissolved mass and
// first-order degradation.
//
// The HNS engines call them per spill and step in their fixed order, each
// under its process switch; they read and write the shared state.
// `slick_area` is the engine's array of slick areas (m2, one per spill), of
// which only element `spill` is used, and only where said.
#pragma once

#include <array>
#include <cstdint>

#include "common/farray.hpp"

namespace orvel {

struct droplet_buoyancy;

// Mass that breaking waves entrain from the floating slick in the step, over
// ten droplet classes from a tenth of the median size to 70 micrometres:
// massdisp(spill), at most the floating mass, taken from mass_surf.  The
// entraining area is the slick area that the 3-D re-sum left in
// areaparticlesurftotal in 3-D while the spill has surface particles, else
// slick_area(spill).  In 2-D the mass is added to the dispersed total
// mass_disp_cumul; in 3-D it is not: the particles that
// entrainedparticlesredistribution_hns3d sends down carry it into the column.
// Leaves the wave-breaking state, the class table and wind10 for the spill.
void verticaldispersion_hns(int32_t spill, farray<double, 1>& slick_area);

// Entrained chemical as particles (3-D), right after verticaldispersion_hns:
// class by class of its droplet table, the share of the step's dispersed
// mass in surface particles goes into the water column (state 5) at a random
// depth within one and a half breaking-wave heights; mass and diameter stay.
// Draw r picks the (floor(r * Ns) + 1)-th of the Ns particles still in state
// 1, in index order, then a second draw gives its depth; a moved particle
// cannot be drawn again, and drawing stops when none is left.  The move is
// booked at once: mass_surf gets back the step's entrained mass less the
// weight of the moved particles (equiv_part * massparticle), which goes to
// mass_column.  Nothing moves when massdisp or mass_surf is 0.  The slick
// areas are not read.
void entrainedparticlesredistribution_hns3d(int32_t spill, farray<double, 1>& slick_area);

// The ten droplet classes of the entrainment law for a slick of kinematic
// viscosity nu (cSt): their centres (m), from a tenth of the median size to
// 70 micrometres, and the shares of the entrained mass, as their rates,
// d^0.7 (no share for a class of 70 micrometres or more).
inline constexpr int32_t entrained_class_count = 10;
struct entrained_classes {
  std::array<float, entrained_class_count> d{};
  std::array<double, entrained_class_count> share{};
};
entrained_classes entrainment_classes(double nu);

// The droplets of the 3-D particles that breaking waves entrained: each
// carries its mass as the entrainment law's ten classes (entrained_d2,
// entrained_share of var_hns_extra), from the particle's first class at
// `d2` and `share` + entrained_class_count * j for particle j (from 0);
// null pointers without the arrays.  A particle with no share in any class
// carries the droplets of its own diameter.
struct entrained_split {
  double* d2 = nullptr;
  double* share = nullptr;
  bool of(int64_t j) const {
    if (share == nullptr) return false;
    const double* w = share + entrained_class_count * j;
    for (int32_t k = 0; k < entrained_class_count; ++k) {
      if (w[k] > 0.0) return true;
    }
    return false;
  }
};
entrained_split entrained_split_of(int32_t spill);

// The diameter (m) whose rise is that of an entrained particle's mass, its
// classes' squared diameters d2 weighted by their shares: the root of the
// mean square, at which Stokes' rise, as d^2, is the mean of the classes'.
double entrained_rise_diameter(const double* d2, const double* share);

// Droplets that breaking waves took from a 2-D slick (`entrained` kg) join
// the pool of entrained droplets of the spill: each of the ten classes of
// the entrainment law (from a tenth of the median size to 70 micrometres)
// takes its share d^0.7 of the mass, as spheres of its centre's diameter
// (pool_mass, pool_number of var_hns_extra).  Nothing without the pool's
// arrays or a density.
void entrained_droplets_2d(int32_t spill, double entrained);

// Dissolution of the step, 2-D: from the slick (a wind-driven mass-transfer
// coefficient over the slick area areaparticlesurftotal, or the calibrated
// kd) and from the entrained droplets of the dispersed mass mass_disp_cumul
// (the pool of entrained_droplets_2d, scaled to the dispersed mass as the
// balance books it: shrinking spheres, their Sherwood number from their own
// rise through the water), and from the mass on the sea
// floor as droplets of 1 mm in still water (diffusion alone, integrated
// exactly over the step).  The dissolved mass leaves mass_surf,
// mass_disp_cumul and mass_floor for mass_diss_cumul; mass_diss_dt,
// mdissolved_surf, mass_diss_surf_cumul; mass_diss_column_cumul is 0.  Also
// currmean(spill) and wind10(spill) when evaporation is off.  The slick
// areas are not read.
void dissolve_2d(int32_t spill, farray<double, 1>& slick_area);

// Dissolution of the step, 3-D: the floating particles form the slick,
// which dissolves as the 2-D slick does over areaparticlesurftotal (always
// the computed coefficient), its loss shared among them by their mass.  The
// droplets of the column particles, and of the particles on the sea floor,
// dissolve over their own surface and shrink: the squared diameter falls by
// 4 Sh D S / rho a second (Sh from the current past the droplet in the
// column, 2 in the still water of the floor), integrated exactly over the
// step with Sh held; the particle keeps its number of droplets, smaller
// (diam_part, massparticle), until they are gone: equiv_part 0, and a
// diameter and a rise speed (w_float) of 0, a parcel of the water that
// holds them.  The
// diffusivity is taken in m2/s.  The dissolved mass leaves mass_surf,
// mass_column and mass_floor; what leaves the column and the floor is booked
// in the column's dissolved part (mdissolved_col, mass_diss_column_cumul),
// but for what droplets that are not gone by the end of the piece released
// within the surface mixing layer (volatilisation on), booked in the
// layer's part (mdissolved_layer, mass_diss_layer_cumul): the share of the
// droplet's way over the step, from its depth as the move began to its
// depth at the end, that lies within the layer;
// the step's amounts are added up in double precision.  Particles in other
// states, and droplets of diameter 0 or of mass 0, dissolve nothing.
void dissolve_3d(int32_t spill);

// The current (m/s) past each particle of the spill being weathered over
// its whole step, particle by particle (from 0), where the current changes
// within the step in time or along the particles' paths: the speed whose
// square root is the mean of the square roots of the speeds it meets along
// the step (a Sherwood number grows with the square root of the speed past
// a droplet, so that a droplet that keeps its size loses over the step what
// it loses under the current of each moment).  Null for a current that is
// the same over the step: the processes take the current of the step's pass.
// Set by the engine before the fate of a spill, and cleared after it.
void set_step_current(const double* speed);
const double* step_current();
// With the current over the step, for each particle on the floor (index[j]
// its row, negative off the floor) the square roots of the current's speed
// (m/s) at the middles of n equal pieces of the `span` seconds of its step,
// row after row: what passes a droplet over a part of the step (the part
// after a drop lands, or a weathering piece) is the current of that part.
// Null for none.
void set_step_current_pieces(const int32_t* index, const double* roots, int32_t n, double span);
// In 2-D, with the current over the step: the mean speed (m/s) of the
// current at the spill's particles on the floor at the middle of each of n
// equal pieces of the `span` seconds of its step, which the floor's
// dissolution takes piece by piece after the pour's drops have landed;
// and the seconds of the step before the weathering piece that dissolve_2d
// works on (0 for a step worked whole).  Null and 0 for none.
void set_step_floor_current(const double* piece_means, int32_t n, double span);
void set_floor_current_offset(double seconds);

// Seconds of the step left after the piece that dissolve_3d works on (0
// for a step worked whole, or the last piece): the droplets the step's move
// took on past the moment they were gone are put back where they dissolved.
// Set by the engine before each piece.
void set_dissolution_time_after_piece(double seconds);
double dissolution_time_after_piece();
// Seconds of the step before that piece (0 for a step worked whole, or the
// first piece): a drop that lands on the floor within the step falls
// through the water for the part of the step before it lands.
void set_dissolution_time_before_piece(double seconds);
double dissolution_time_before_piece();

// Time (s) in which a droplet of diameter d (m) of the chemical of `spill`
// dissolves wholly in still water, rho d^2 / (8 D S): the product's density,
// its diffusivity in the water as the 3-D dissolution takes it and its
// solubility.  Infinite for a chemical that does not dissolve.
double droplet_dissolution_time(int32_t spill, double d);

// The mean vertical speed (m/s, negative rising) of a droplet of diameter d
// (m) and buoyancy b over the time in which it dissolves to nothing as it
// falls or rises through the water (kinematic viscosity nu, m2/s; sc_third
// the cube root of the Schmidt number), its Sherwood number that of its own
// speed: half its first speed in Stokes' range with a Sherwood number of
// 2, less where the Sherwood number is larger while the droplet is large
// (it spends less of its life large and fast).
double shrinking_speed(const droplet_buoyancy& b, double d, float nu, float sc_third);

// A droplet of diameter d0 (m) of the chemical of `spill` leaves depth z0
// (m) and rises at the terminal speed of its present size, slowing as it
// dissolves (its squared diameter falls as the 3-D dissolution has it, the
// Sherwood number that of its own speed), while the rest of its move
// (`other`, m/s, positive down: the walk over the step) goes on at one
// speed.  Gives the time (s) within `window` s at which it meets the
// surface, or, when it does not, -1 (still on its way at the window's end)
// or -2 (gone first); `end_depth` is then its depth (m) at the window's end
// or where it went, and `end_speed` its speed there (m/s, positive down; 0
// once gone).  Worked over its diameter, whose time and way to
// each size are integrals over the size (64 equal parts, midpoints), not
// over time.  Without dissolution it keeps its size and speed.
double droplet_meets_surface(int32_t spill, double d0, double z0, double other, double window, double& end_depth,
                             double& end_speed);

// Sorption to suspended sediment of the share k / (1 + k) of the step's
// dissolved mass, k the partition coefficient from log Kow times the
// sediment load: from mass_diss_cumul (and its slick-borne and column-borne
// parts in proportion to the step's dissolution) to mass_sed_cumul.
void settling(int32_t spill);

// Two-film volatilisation of the slick-borne dissolved mass across a mixing
// layer of half the wave height or half the height of the wind sea of the
// particles' mean wind (no less than calm_wind_speed), whichever is deeper,
// when the Henry constant is above 30.3975 Pa m3/mol: from
// mass_diss_surf_cumul and mass_diss_cumul to mass_vol_cumul.
// The loss is integrated over the step (the spill's weathering seconds),
// with the step's dissolution from the slick (mdissolved_surf) coming in
// along it.
void volatilize(int32_t spill);

// Depth (m) of the surface mixing layer from which dissolved chemical goes
// to the air: half the wave height in use or half the height of the wind
// sea of the particles' mean wind (no less than calm_wind_speed),
// whichever is deeper.
double volatilisation_layer_depth();

// Mass (kg) that a first-order loss of x = rate times the step takes over
// the step from `start` kg held at its start and `input` kg that come in at
// an even rate along it: start (1 - e^-x) + input (1 - (1 - e^-x) / x); 0
// for x of 0 or less (or not a number).
double volatilised_over_step(double start, double input, double x);

// The same where the input comes in at an even rate over the first share
// `within` (0 to 1) of the step only and is held for the rest of it: the
// input loses 1 - (1 - e^-y) / y of itself while it comes in (y = x
// within), and what it has left then loses 1 - e^-(x - y).  `within` 1 is
// volatilised_over_step, 0 an input that is there from the step's start.
double volatilised_over_step_early(double start, double input, double x, double within);

// Clearance (m) above the sea floor at which a particle of a chemical that
// does not sink is kept: it stays in the water column just above the floor.
inline constexpr float floor_clearance = 0.01f;

// Depth (m) just above a floor `depth` m deep (depth > 0): floor_clearance
// above it, or half way up a floor shallower than twice that.
double above_floor(float depth);

// True when the chemical of `spill` does not sink: a gas (bubbles under
// water), or a liquid not denser than the water (dens against waterdensity,
// as the rise speed of its droplets takes them).
bool rises_off_floor(int32_t spill);

// States of a 3-D chemical after a move.  A chemical that does not sink
// never rests on the sea floor: a particle of it that the move (or the state
// update) put on the floor goes back into the water column just above the
// floor of its cell, from where its droplets rise.  So does a particle on
// the floor whose droplets have all dissolved (equiv_part 0): it is the
// water that holds them, carried by the current.  A gas (class 1) that has
// come up to the surface goes into the air (state 4, counted in par_air), as
// one released at the surface does.
// A floating particle whose droplets are all gone (evaporated, dissolved,
// entrained) is a parcel of the water too: it takes state 5 where it is,
// and from then on only the current and the random walks move it.
void column_states_hns3d(int32_t spill);

// A slick left with less than this share of its release, which no printed
// percentage shows (half its last digit), is spent: its rest goes to the
// air with the evaporated mass.
inline constexpr double slick_spent_share = 5e-5;

// The mass under which a slick is spent: slick_spent_share of the whole
// release (masa0), the mass the printed percentages refer to.  For a
// continuous release that is every pulse together, not the pulse's own
// mass: a pulse's rest of a share of its pulse prints as 0.00 % of the
// release once the release is cut into more than one pulse, and the moment
// a pulse is spent would hang on how many pulses the release is cut into.
double slick_spent_mass(int32_t spill);

// A 3-D slick left with less than slick_spent_mass of the release, which
// no printed figure shows, is spent, as in 2-D: its rest goes to the air
// with the evaporated mass (masaevp) and its particles keep no droplet.
void slick_rest_to_air(int32_t spill);

// A 3-D particle afloat keeps its own droplets, and each of the slick's
// losses takes the same share of every particle afloat, so a particle
// afloat since early (beside droplets that came up later) can be left with
// a share that no printed figure shows.  One left with less than
// slick_spent_share of its share of the release (the release over the
// particle count: all of them together under what a slick is spent at) is
// spent as a slick is: its rest goes to the air with the evaporated mass
// (masaevp) and it keeps no droplet, so that it leaves the surface
// (parcels_leave_surface) and no coast stops a particle afloat carrying
// nothing.
void particle_rests_to_air(int32_t spill);

// The evaporated share (per_evp, of the spill's own mass: a pulse's for a
// continuous release), which the property rows print, follows the
// evaporated mass after a slick's rest has joined it, so that the rest is
// not lost from the balance.
void evaporated_share_follows(int32_t spill);

// The floating particles of `spill` left without a droplet by the step's
// fate (3-D), so that none drifts with the wind meanwhile, after a rest of
// the slick below slick_spent_mass has gone to the air:
// they leave the surface where the slick's mass went, the
// first of them in index order, in the share of the evaporated mass in the
// evaporated mass and the mass dissolved from the slick, into the air
// (state 4, counted in par_air), the others into the water as parcels
// (state 5).
void parcels_leave_surface(int32_t spill);

// In 2-D, once nothing floats (mass_surf 0), the floating particles leave
// the surface as in 3-D, the air's share the evaporated and volatilised
// mass, the water's the dissolved, dispersed and sorbed mass: those in the
// water are parcels that hold what dissolved (state 5, which no wind, wave
// drift or coast acts on; with dissolution on the current carries them,
// carry_with_current_2d).  Once nothing is left on the sea floor
// (mass_floor 0: every droplet there dissolved), the particles on the
// floor are parcels of the water too.  From then on, at every call, the
// parcels follow the water's chemical into the air
// (parcels_follow_the_water).
void slick_spent_2d(int32_t spill);

// The parcels of the spill (particles in the water, state 5, that carry no
// mass of their own) and its particles in the air share the mass in the
// air (`air` kg) and the mass the parcels stand for (`water` kg): while
// more parcels than the water's share of them, rounded, are in the water,
// the first in index order go to the air (state 4, counted in par_air),
// since what the water holds goes to the air as it volatilises; with
// `hold_water` (dissolved chemical that the rows show) one stays, so that
// the grid files hold it.
// None goes back to the water.
void parcels_follow_the_water(int32_t spill, double air, double water, bool hold_water);

// Dissolved chemical moves with the water.  In 2-D the particles of a
// dissolving chemical (dissolution on) that lie on the sea floor, the
// parcels of water (state 5) of any chemical once its slick is spent (they
// hold what dissolved and the entrained droplets), and an oil's particles in
// the water (those that a slick gone into it left there) carry it: each moves with the current at the particle (times
// currentcoeff, without the wind's or the waves' drift) and the transport
// random walk of the diffusivities dxx, dyy just built (two draws, x first,
// particle by particle in order; none without diffusivities).  A move that
// would end on land leaves the particle where it is; one that ends outside
// the model's box loses it there (state -2, the outside compartment).  Call it after the diffusivities and before the position update,
// which then takes the centre of mass.
void carry_with_current_2d(int32_t spill);

// First-order decay over the step at degradation_rate per day of every
// compartment that holds the substance in the sea (floating, beached, water
// column, sea floor, dispersed, dissolved with its two parts, sorbed), in
// double precision with the exact share 1 - e^(-k dt), into mass_degr_cumul.
// In 3-D the particles afloat, beached, in the column and on the floor lose
// their share of droplets with them (set_particle_mass), so that the next
// re-sum from the particles keeps the loss.
void degrade(int32_t spill);

}  // namespace orvel
