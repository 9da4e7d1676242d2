// The engine of a three-dimensional run of oil or of a floating object: the
// frame with the 3-D spill pass, its own set-up (placement over the release
// rectangle or on the disc at the end of a subsea blowout jet, droplet
// sizes, initial masses and properties), the activity by release type, the
// 3-D moves of every active spill, and the oil weathering sequence: the oil
// afloat weathers while the rest of the spill rises or lies on the sea floor
// with its mass unchanged, and joins the slick when it comes up; the
// sequence is suspended only while nothing is afloat or beached.  There is
// no spreading in three dimensions: a slick weathers over the release
// rectangle, which the pulses of a continuous release afloat share as one
// slick.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "control/state/coast_polygon.hpp"
#include "engines/frame_3d.hpp"
#include "engines/oil_frame.hpp"
#include "engines/surfacing.hpp"

namespace orvel {

class fuel3d_engine : public frame_3d<oil_frame> {
 public:
  fuel3d_engine(engine_calls& calls, const std::string& clave, const farray<coast_polygon>& coord_str);

  // Where the spill's particles are: some afloat (state 1) or beached (0);
  // some in the water column (5) or on the sea floor (-1).  The weathering
  // sequence is suspended while some are below and none up.
  struct oil_presence {
    bool up = false, below = false;
  };
  static oil_presence where_is_the_oil(int32_t spill);

 protected:
  void set_up() override;
  bool spill_active(int32_t spill, float t) override;
  void spill_chain(int32_t spill, float t) override;
  // Every moved spill weathers; the pulses of a continuous release afloat
  // share its rectangle.
  void after_spill_passes(float t) override;
  // The spills weather once all have moved: each keeps its wind along the
  // step.
  bool winds_by_spill() const override { return true; }
  void pass_velocities(int32_t spill) override;
  void series_record(int32_t spill, int32_t r) override;
  bool property_files_written() override;

 private:
  // A spill's weathering of the step: its start (the balances and the plan
  // of its pieces, or all of it while nothing floats), its pieces, its end.
  void begin_weathering(int32_t spill);
  void finish_weathering(int32_t spill);
  // The plan of the step's weathering of the oil afloat, `surfaced` kg of
  // which came up in the step; piece k of it; oil come up joining at a
  // piece boundary; the step's end.
  void plan_afloat(int32_t spill, double surfaced);
  void weather_afloat_piece(int32_t spill, int32_t k);
  void start_afloat_piece(int32_t spill, int32_t k);
  void work_afloat_piece(int32_t spill, int32_t k);
  void join_afloat(int32_t spill, std::size_t k, double kg);
  void end_weathering(int32_t spill);
  void weather_pulses_together();
  double share_now(int32_t spill, double at);
  double share_over(int32_t spill, double from, double to);
  void weather_piece(int32_t spill);
  double dispersing_share(int32_t spill);
  // The number of the spill's particles afloat (state 1).
  static int64_t count_afloat(int32_t spill);
  // The slick takes in `surfaced` kg of dry oil that has come up.
  void take_in_surfaced_oil(int32_t spill, double surfaced);
  void record_compartment_rows(int32_t spill, int32_t r);
  void share_the_rectangle(float t);
  double mass_afloat_over_step(int32_t spill);

  const farray<coast_polygon>& polygons_;
  // (spill) density of the droplets still below the surface: the spill's
  // when its weathering began, kg/m3.
  farray<double, 1> droplet_density_{"droplet_density"};
  // (spill) the oil come up in the step, by the boundary of the step's
  // pieces at which it joins the slick.
  std::vector<surfacing> arrivals_;
  surfacing& arrivals_of(int32_t spill) {
    if (arrivals_.size() < static_cast<std::size_t>(spill)) arrivals_.resize(static_cast<std::size_t>(spill));
    return arrivals_[static_cast<std::size_t>(spill - 1)];
  }
  // (spill) the step's weathering in pieces: whether the oil afloat
  // weathers in this step, its time in the step (s), the share of the
  // rectangle by the step's masses, the pieces and their length, the piece
  // to work next, the oil come up in the step, the boundary at which the
  // last of it joins and what has not joined yet, the oil below before.
  struct weathering_plan {
    bool moved = false;  // moved in this step (a pulse started by its end)
    bool weathers = false;
    float window = 0.0f;
    double step_share = 1.0;
    int32_t pieces = 1;
    float piece_dt = 0.0f;
    int32_t next = 0;
    bool starting = false;  // its piece `next` begins now
    double surfaced = 0.0;
    std::size_t last = 0;
    double pending = 0.0;
    double column = 0.0;
    // The particles afloat (state 1) as the pieces go: counted once the
    // step's arrivals are planned, then raised by those that join.
    int64_t afloat = 0;
  };
  std::vector<weathering_plan> plans_;
  static bool begun(const weathering_plan& plan, double at);
  double next_begin(double at);
  // The pulses begun by a time, as they stand then (kg).
  struct pulses_then {
    double afloat = 0.0, below = 0.0, released = 0.0;
  };
  pulses_then pulses_now(double at);
  // pulses_now and next_begin at the time `at` at which a set of pieces
  // begins, while nothing has moved them.
  struct {
    bool valid = false;
    double at = 0.0;
    pulses_then then;
    double next_begin = 0.0;
  } pulses_cache_;
  // The time into the step of the piece being weathered, s.
  double piece_at_ = 0.0;
  std::vector<char> moved_;  // (spill) moved in this step, to weather: kept from step to step
  std::vector<double> afloat_over_step_;  // (spill) mass_afloat_over_step of the step's sharing, kept from step to step
};

}  // namespace orvel
