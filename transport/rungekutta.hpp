// Stage of the fourth-order Runge-Kutta integration of the horizontal
// advection: stores the stage displacement, gives the positions of the next
// stage and re-blends the currents for that stage's time.
#pragma once

#include <cstdint>

namespace orvel {

// Blend of the currents at fraction f of the record interval, handed in by
// the engine for the current input form: for current files the node fields
// into u (U nodes) and v (V nodes), the forcing library's interp_corr; for a
// uniform series the at-particle currents themselves, u and v unused.
using current_blend = void (*)(float f, double* u, double* v);

// Stage `stage` (1 to 4, in order) of spill `spill`; k is the number of model
// steps already completed in the current record of currents.  x0, y0: the
// spill's positions at the start of the step; xs, ys: the positions of the
// next stage (written at stages 1 to 3); all four hold particle_number values,
// particle 1 first.  u, v: the current node fields, blended by `blend` at
// k_vtmed (the middle of the step for stages 1 and 2, or of the part of it
// after the start of a spill that started within it; its end for stage 3),
// so that the next stage sees the currents of its own time; `blend` may be
// null when currents are not blended in time.
void rungek(int32_t spill, int32_t stage, int32_t k, const double* x0, const double* y0,
            double* xs, double* ys, double* u, double* v, current_blend blend);

// rungek in two parts, for a pass that writes the stage's arithmetic along
// with the velocities it reads: rk_stage_blocks, set up with rungek's
// arguments, writes the stage displacements and the next stage's positions
// of particles first .. last - 1 (of every particle, block by block, once
// the spill's velocities are written); rungek_blend then sets the next
// stage's time and blends the currents for it.  Neither part reads what the
// other writes: the two give rungek's values.
class rk_stage_blocks {
 public:
  rk_stage_blocks(int32_t spill, int32_t stage, int32_t np, const double* x0, const double* y0, double* xs,
                  double* ys);
  void block(int64_t first, int64_t last) const;

 private:
  const double* x0_;
  const double* y0_;
  double* xs_;
  double* ys_;
  int32_t stage_;  // 0: nothing to write
  double ddt_ = 0.0;
  const double* ua_ = nullptr;
  const double* va_ = nullptr;
  double* kx_ = nullptr;
  double* ky_ = nullptr;
};
void rungek_blend(int32_t spill, int32_t stage, int32_t k, double* u, double* v, current_blend blend);

}  // namespace orvel
