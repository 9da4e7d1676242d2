// The three-dimensional spill pass, shared by the oil and HNS 3-D engines: in
// every pass the current at each particle's own depth (a horizontal stage
// that interpolates every current layer to the pass positions, then a
// vertical stage that picks the layer or the pair of layers around the
// particle), and after the state update the surface flag, the 3-D and
// surface velocities and their sums.  The presence statistics of the outputs
// are the 3-D ones.
//
// The Runge-Kutta stages move the horizontal pass positions only: the depth
// of every pass is z_pass, the depth at the start of the sub-step.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "common/farray.hpp"
#include "control/state/coast_polygon.hpp"
#include "control/state/var2.hpp"
#include "control/state/var_cfg.hpp"
#include "control/state/var_mallas.hpp"
#include "control/state/var_run.hpp"
#include "engines/frame.hpp"

namespace orvel {

// Vertical stage for the particles of `spill` at depths z_pass (m / factor):
// u_curr_int, v_curr_int, w_curr_int from the per-layer values at the
// particles (u_int_xypart, ...), the depth-mean current or the uniform
// series, by the current input form.  depth_above and depth_below receive
// the depths of the layers chosen for each particle (layered input only).
void currents_at_depth(int32_t spill, std::span<const double> z_pass, std::span<double> depth_above,
                       std::span<double> depth_below);

// The vertical stage of currents_at_depth, set up once for the pass (the
// input form, the layers, a uniform series's values) and then written block
// by block: block(first, last) writes the particles first .. last - 1 alone.
class depth_currents {
 public:
  depth_currents(int32_t spill, std::span<const double> z_pass, std::span<double> depth_above,
                 std::span<double> depth_below);
  // Whether the pass writes the currents at the particles (an input form
  // without a vertical stage leaves them as they are).
  bool writes() const { return form_ != form::none; }
  void block(int64_t first, int64_t last) const;

 private:
  enum class form { none, layered, depth_mean, one_series, series };
  form form_ = form::none;
  const double* z_;
  double* above_;
  double* below_;
  const int32_t* state_ = nullptr;
  double* u_ = nullptr;
  double* v_ = nullptr;
  double* w_ = nullptr;
  // Layered input: the layer depths, the per-layer currents at the
  // particles (particle, layer).
  int32_t nl_ = 0;
  const double* depth_ = nullptr;
  double factor_ = 0.0, dmin_ = 0.0, dmax_ = 0.0;
  bool vertical_ = false;
  int64_t stride_ = 0;
  const double* uxy_ = nullptr;
  const double* vxy_ = nullptr;
  const double* wxy_ = nullptr;
  // The depth mean (one_[0], one_[1]) or a uniform series (surface u, v,
  // column u, v); the surface and column values at the particles.
  double one_[4] = {};
  const double* usup_ = nullptr;
  const double* vsup_ = nullptr;
  const double* ucol_ = nullptr;
  const double* vcol_ = nullptr;
};

// The work of the 3-D pass that does not depend on the engine's own layer.
class pass_3d {
 public:
  // Allocates the layer-search arrays for particle_number particles (engine
  // entry); they are released with the engine.
  pass_3d();

  // Horizontal stage (current files) then vertical stage.  With
  // `with_velocities` (the pass's velocities follow with nothing between),
  // the vertical stage is left to velocities, which writes it block by
  // block with the velocities: one pass over the particles for both.
  void currents(engine_calls& calls, engine_frame& f, int32_t spill, bool with_velocities = false);
  // The W-current grid: from the W node list, or the U grid's (joint files,
  // grid-format files).  Located with the U and V grids.
  void locate_w_grid(engine_calls& calls);
  // Surface flag, vel_adv_3d, vel_adv_2d and the velocity sums; with a
  // frame `stage_of`, then its Runge-Kutta stage (at stage 1 the pass
  // positions kept as the step's start first), each block's right after
  // its velocities.
  void velocities(engine_calls& calls, int32_t spill, int32_t step, int32_t& surface_exhausted,
                  engine_frame* stage_of = nullptr);

  farray<double, 1> depth_above{"depth_above"};  // (particle) depth of the layer at or above, m
  farray<double, 1> depth_below{"depth_below"};  // (particle) depth of the layer below, m
  // Current files blended in time: every layer at the nodes, blended at the
  // weight of the pass (allocated at the first blended pass).
  farray<double, 2> u_layers_blend{"u_layers_blend"};  // (U node, layer) eastward current, m/s
  farray<double, 2> v_layers_blend{"v_layers_blend"};  // (V node, layer) northward current, m/s
  farray<double, 2> w_layers_blend{"w_layers_blend"};  // (W node, layer) vertical current, m/s

 private:
  // The layer blends of the pass of frame f; kept while the simulation, the
  // step and the weight stay the same (the records change only between
  // steps), so spills and stages at one time blend once.
  void blend_layers(engine_calls& calls, const engine_frame& f);
  // The vertical stage left to the velocities: its spill (0: none) and
  // depths.
  int32_t depth_left_spill_ = 0;
  std::span<const double> depth_left_z_;
  int32_t blend_sim_ = 0;
  int32_t blend_step_ = 0;
  float blend_weight_ = 0.0f;
  bool blend_kept_ = false;
};

// A frame layer (oil_frame or the HNS one) with the 3-D pass and presence
// statistics; the 3-D engines derive from frame_3d<their layer>.
template <typename Base>
class frame_3d : public Base {
 public:
  using Base::Base;

  pass_3d pass;

 protected:
  void locate_current_grids() override {
    if (this->current_grid_located) return;
    this->locate_current_grid();
    pass.locate_w_grid(this->calls);
  }
  void pass_currents(int32_t spill) override {
    if (var_cfg.currenttype__file_constant == 1 && var_mallas.currentgrid_regular__y_n == 1) {
      locate_current_grids();
    }
    pass.currents(this->calls, *this, spill, this->velocities_follow());
  }
  void pass_velocities(int32_t spill) override {
    if (this->stage_follows()) {
      pass.velocities(this->calls, spill, this->step, this->surface_exhausted(spill), this);
      this->stage_written();
      return;
    }
    pass.velocities(this->calls, spill, this->step, this->surface_exhausted(spill));
  }
  void presence_statistics(int32_t spill) override { this->calls.probabilidad_3d(spill, this->step); }
  // The moves of a spill after its passes.  The vertical diffusivities of
  // the step come first; then the transport move (the horizontal
  // diffusivities, then the position update) or the spreading move (the
  // spreading diffusivity from coef_r when `diffusivity`, then the spreading
  // position update by coef_r, coef_q).  The position updates work in three
  // dimensions (surface and column particles, the depth kept at or below the
  // surface; they use the vertical diffusivities of the step) or, with the
  // coast polygons (searchcoastalgorithm__lr_hr 2), search the crossings of
  // the surface particles and resolve them against `polygons` in the
  // horizontal only.  The vertical diffusivities are per-particle arrays
  // written again at every step, so nothing is left over on either route.
  void vertical_diffusivities(int32_t spill) { this->calls.verticaldiffusionvelocity(spill, this->step); }
  void transport_move_3d(int32_t spill, const farray<coast_polygon>& polygons) {
    this->calls.dispersion_2d(spill);
    if (var_run.searchcoastalgorithm__lr_hr == 2) {
      this->calls.busca_parts_intersect(spill, this->step);
      this->calls.posicion_2d_local(spill, this->step, polygons);
    } else {
      this->calls.posicion_3d(spill, this->step);
    }
  }
  void spreading_move_3d(int32_t spill, bool diffusivity, const farray<coast_polygon>& polygons) {
    auto& c2 = var2;
    if (diffusivity) this->calls.dispersion_2d_spread(spill, c2.coef_r);
    if (var_run.searchcoastalgorithm__lr_hr == 2) {
      this->calls.busca_parts_inter_spread(spill, this->step, c2.coef_r, c2.coef_q);
      this->calls.posicion_2d_local_spread(spill, this->step, polygons);
    } else {
      this->calls.posicion_3d_spread(spill, this->step, c2.coef_r, c2.coef_q);
    }
  }
  // Both: the vertical diffusivities, then the transport move.
  void move_3d(int32_t spill, const farray<coast_polygon>& polygons) {
    vertical_diffusivities(spill);
    transport_move_3d(spill, polygons);
  }
};

}  // namespace orvel
