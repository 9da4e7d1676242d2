// Droplet-size classes and convex-hull work of three-dimensional HNS runs.
#pragma once

#include <cstdint>

#include "common/farray.hpp"

namespace orvel {

struct var_hns_extra_block {
  int32_t nclases = 5;                                    // number of droplet-size classes; 5, never assigned
  farray<float, 2> partclass{"partclass"};                // (particle, spill) class number of each particle, held as a real
  farray<float, 2> equiv_part{"equiv_part"};              // (particle, spill) real droplets one model particle stands for
  farray<float, 2> massclass_particle{"massclass_particle"};  // (class, spill) mass of one droplet of the class, kg
  farray<float, 2> massclass_npart{"massclass_npart"};    // (class, spill) droplet mass times the class's particle count, kg
  farray<float, 1> masstotal_npart{"masstotal_npart"};    // (spill) sum of massclass_npart over the classes, kg
  farray<float, 2> massclass_real{"massclass_real"};      // (class, spill) real mass per class, kg
  farray<float, 2> numpartclass_npart{"numpartclass_npart"};  // (class, spill) model particles in each class
  farray<float, 2> numpartclass_real{"numpartclass_real"};    // (class, spill) real droplets in each class
  farray<int32_t, 1> vertex{"vertex"};                    // (particle) hull vertex indices
  farray<int32_t, 1> iwk{"iwk"};                          // (particle) work array of the convex-hull routine
  int32_t nvert = 0;                                      // number of hull vertices
  farray<double, 1> x_hull{"x_hull"};                     // (nvert) hull vertex longitudes, deg + 360
  farray<double, 1> y_hull{"y_hull"};                     // (nvert) hull vertex latitudes, deg
  float areahull = 0.0f;                                  // hull area, square degrees
  farray<double, 1> fitime{"fitime"};                     // (spill) start times, s; never read
  farray<int32_t, 2> entrained_part{"entrained_part"};    // (particle, spill) 1: droplets the waves entrained, held in the water column; 0 otherwise
  farray<double, 3> entrained_d2{"entrained_d2"};        // (class, particle, spill) 3-D: squared diameter of the droplets of each of the ten entrainment classes that an entrained particle carries, m2
  farray<double, 3> entrained_share{"entrained_share"};  // (class, particle, spill) 3-D: share of an entrained particle's mass in each of those classes (0 for a class gone)
  farray<int32_t, 2> floor_start{"floor_start"};          // (particle, spill) 1: on the sea floor as the step's move began (a 3-D chemical), 0 otherwise
  farray<double, 2> start_depth{"start_depth"};          // (particle, spill) depth as the step's move began (a 3-D chemical), m
  farray<double, 2> fall_ahead{"fall_ahead"};            // (particle, spill) metres of its fall that a drop the move put on the floor still had ahead at the step's end (a 3-D chemical), m
  farray<double, 2> pool_mass{"pool_mass"};              // (class, spill) 2-D: mass of the entrained droplets of each of the ten entrainment classes, kg
  farray<double, 2> pool_number{"pool_number"};          // (class, spill) 2-D: number of those droplets (spheres)
  farray<double, 1> entrained_owed{"entrained_owed"};     // (spill) 3-D entrained mass not yet carried down by whole particles, as a share of the floating mass (less than 0: carried ahead)
  farray<double, 1> entrained_owed_of{"entrained_owed_of"};  // (spill) 3-D floating mass (kg) that entrained_owed is a share of, as the waves left it; 0 for none
  farray<double, 1> dissolved_col_end{"dissolved_col_end"};  // (spill) 2-D: share of the step (0 to 1) by whose end the column's dissolved input of the step had come in: 1 along the whole step, less where the floor's drops were gone within it
};
// The one instance, defined in control/state/instances.cpp.
extern var_hns_extra_block var_hns_extra;

}  // namespace orvel
