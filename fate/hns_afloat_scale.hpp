// While a 3-D chemical's step is weathered in pieces, each piece takes the
// same share of every particle afloat several times over: evaporation, the
// slick's dissolution and degradation scale them all alike.  Between the
// moments something reads them one by one (the waves choosing the particles
// they take down, droplets joining the slick, the end of the weathering),
// those shares are gathered into one factor, and the particles are scaled
// once by it: a pass over the particles where there were several in each
// piece.  Their masses are those of the shares taken one after the other,
// but for the rounding of the product.
#pragma once

#include <cstdint>

namespace orvel {

// Gathers the shares of the particles afloat of `spill` from its making to
// its end, when it scales the particles by what it holds.
class afloat_scaling {
 public:
  explicit afloat_scaling(int32_t spill);
  ~afloat_scaling();
  afloat_scaling(const afloat_scaling&) = delete;
  afloat_scaling& operator=(const afloat_scaling&) = delete;

 private:
  int32_t spill_;
};

// Whether the particles afloat of `spill` keep the share `kept` (0 to 1) of
// their masses through the gathered factor (while an afloat_scaling of the
// spill stands); false: the caller scales them.
bool defer_afloat_share(int32_t spill, double kept);

// The factor gathered for `spill` and not yet applied (1 when none).
double pending_afloat_share(int32_t spill);

// Scales the particles afloat of `spill` by the gathered factor, which
// starts again at 1, and keeps the least mass that one of them carries
// then as the bound below (afloat_lightest_bound).
void settle_afloat_share(int32_t spill);

// The smallest mass (kg) that a particle afloat carries as it stands, not
// yet scaled by the gathered factor (of those that carry any; infinity when
// none does), kept as the bound below while the gathering stands.  Scaled
// by pending_afloat_share it is the least of the particles' masses each
// scaled by the factor.
double afloat_lightest_unscaled(int32_t spill);

// Particle j (from 0) afloat of `spill` leaves the slick: it takes the
// gathered factor now, and keeps its mass from then on.
void settle_afloat_particle(int32_t spill, int32_t j);

// A lower bound, kept while the gathering stands, of the smallest mass (kg)
// that a particle afloat carries (of those that carry any) as the particles
// stand once settled: `known` is false when there is none.  The waves'
// check of which particle they may take down looks it up before it reads
// every particle.  Particles that leave the surface keep it a lower bound;
// the droplets that join the slick (settle_afloat_share first) forget it.
double afloat_lightest_bound(int32_t spill, bool& known);
void set_afloat_lightest(int32_t spill, double lightest);
void forget_afloat_lightest(int32_t spill);

}  // namespace orvel
