// The layer of the frame shared by the chemical (HNS) engines: the HNS slick
// area and thickness series in place of the oil ones, the behaviour classes,
// the HNS compartments and cumulative masses with their series, the grid of
// dissolved mass per area (cleared at the start of every simulation) and the
// property files of an operational run with weathering on.  The HNS engines
// derive from it.
#pragma once

#include <cstdint>
#include <vector>

#include "engines/frame.hpp"

namespace orvel {

class hns_frame : public engine_frame {
 public:
  using engine_frame::engine_frame;

 protected:
  void allocate_engine_arrays() override;
  // conc_diss_tot := 0 in every cell.
  void start_simulation() override;
  // The chemical property files, when weathering is recorded and the files
  // are asked for.  A run with weathering off writes none.
  bool property_files_written() override;

  // The four HNS cumulative series (dissolved, volatilised, sedimented,
  // degraded) of record r: the single-precision totals widened, or 0.
  static void record_hns_cumulatives(int32_t spill, int32_t r, bool current);

  // Record 1 at time 0: centre, set-up area and thickness and, with
  // weathering recorded, the properties, the initial compartments, nothing
  // dispersed and 0 in the four HNS cumulative series.
  void series_first_record(int32_t spill) override;
  // The slick rows of record r: centre, thickness and the current slick
  // area once there is one (else the area kept so far).
  void record_slick(int32_t spill, int32_t r);
  // True while nothing of the spill floats (before its first step, nothing
  // afloat at its set-up), in either engine and whatever its class: a gas
  // gone to the air, a pour on its way down, a release at a depth or a
  // blowout whose droplets have not come up yet.  The property rows then
  // give no slick area or thickness.
  bool nothing_afloat(int32_t spill);

  // The slick's area (m2) over piece i (0 <= i < n) of the n equal pieces
  // of a step that ends at t_end (s) and of which the spill weathers
  // `whole` seconds.  Spreading, it grows from a0 at the step's start to a1
  // at its end along the spreading law's growth (at an even rate where the
  // law gives none), and the piece takes its mean area over the piece, or
  // with `at_start` its area at the piece's start; else it has a1.  At its
  // minimum thickness its area is no more than its floating volume covers,
  // the spill's own over `share` where the spill is that share of a slick.
  // With `own_law` a0 and a1 are areas of the spill's own slick, spread by
  // its law step by step (each step's area no smaller than the last): the
  // slick keeps a0 until the law's slick is as wide.  Without, the law gives
  // only the shape of the growth from a0 to a1.
  // Where the wind over the slick in piece i differs from the wind of the
  // step's pass (uwind), a wind-driven spreading law (Lehr's) grows the
  // slick over the piece by the law's slick in the piece's own wind in
  // place of the law's slick in the pass's wind, never below the area it
  // has reached, as steps as short as the piece would: the law in the wind
  // of the pass spread the slick over the whole step in the wind of one
  // moment, for a release that starts within the step a moment before it
  // was there.  With the two winds equal the area is the same.
  double slick_piece_area(int32_t spill, double a0, double a1, double t_end, double whole, int32_t i, int32_t n,
                          bool spreading, bool at_start = false, double share = 1.0, bool own_law = false) const;

 private:
  // The area the slick has reached by the end of the last piece worked in
  // the wind of its piece, by spill (index spill - 1).
  mutable std::vector<double> piece_law_area_;
};

}  // namespace orvel
