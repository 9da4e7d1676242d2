// The layer of the frame shared by the oil and floating-object engines: the
// slick area and thickness series, the oil rows of the property series, the
// surface mass per area of the grid outputs and the oil or floating-object
// property files.  Only the oil engines derive from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engines/frame.hpp"
#include "engines/slick_pace.hpp"

namespace orvel {

class oil_frame : public engine_frame {
 public:
  using engine_frame::engine_frame;

 protected:
  // The oil area area_oil and the series areaoila, thickoilt.
  void allocate_engine_arrays() override;
  // concentracion.
  void grid_statistics(int32_t spill, int32_t stamp) override;
  // Centre of mass, area, thickness and, with weathering recorded, the
  // properties and compartments of record 1 (initial masses) and record r.
  void series_first_record(int32_t spill) override;
  void series_record(int32_t spill, int32_t r) override;
  // The oil or floating-object property files of an operational run.
  bool property_files_written() override;
  // The weathering masses of a new simulation: evaporated, dispersed, the
  // water and emulsion masses and their emulsion-product series at 0.
  static void zero_weathering_masses();
  // weathering_dt(spill) for the sub-step of step time t: the model step, or
  // the time from the spill's start when it starts within the step.
  static void weathering_time(int32_t spill, float t);

  // The pace at which a slick goes into the sea.  Within a piece of its
  // weathering a slick first evaporates over the piece, then disperses: the
  // oil that breaking waves take within the piece has evaporated as if it
  // had floated to the piece's end, some D E / 2 of the slick too much (D
  // the share of the slick dispersed, E the share evaporated in the piece).
  // A slick thin enough to be dispersed within a minute (micrometres thick
  // under breaking waves) would evaporate a whole piece's worth before it
  // goes: a piece in which the slick may lose more than a hundredth of
  // itself to the sea (by the rate of the piece before it) is cut into
  // pieces of fast_piece_s, as steps that short work it.
  //
  // Every spill's rate not known yet (at the set-up).
  void forget_dispersion_rates();
  // The number of pieces into which a piece of `seconds` of spill's
  // weathering is cut: 1, or pieces of at most fast_piece_s where the slick
  // disperses fast.  A slick whose rate is not known yet (its first piece,
  // or one after nothing floated) counts as fast.
  int32_t fast_pieces(int32_t spill, double seconds) const;
  // The share of the oil afloat (`afloat` kg before the piece) that the
  // piece just worked over weathering_dt dispersed, per second: the rate
  // that the next piece takes.
  void note_dispersion(int32_t spill, double afloat);
  static constexpr double fast_piece_s = slick_pace::fast_piece_s;

 private:
  slick_pace pace_;  // (spill) share of the oil afloat dispersed per second in its last piece
};

}  // namespace orvel
