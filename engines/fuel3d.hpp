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

#include <cstdint>
#include <string>
#include <vector>

#include "common/farray.hpp"
#include "control/state/coast_polygon.hpp"
#include "engines/frame_3d.hpp"
#include "engines/oil_frame.hpp"
#include "engines/slick_pace.hpp"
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
  void pass_velocities(int32_t spill) override;
  void series_record(int32_t spill, int32_t r) override;
  bool property_files_written() override;

 private:
  void weathering(int32_t spill);
  // The step's weathering of the oil afloat, `surfaced` kg of which came up
  // in the step; one piece of it.
  void weather_afloat(int32_t spill, double surfaced);
  void weather_piece(int32_t spill);
  void note_dispersion(int32_t spill, double afloat);
  double dispersing_share(int32_t spill);
  double mass_below_over_step(int32_t spill);
  static bool any_afloat(int32_t spill);
  // The slick takes in `surfaced` kg of dry oil that has come up.
  void take_in_surfaced_oil(int32_t spill, double surfaced);
  void record_compartment_rows(int32_t spill, int32_t r);
  void share_the_rectangle(float t);
  double mass_afloat_over_step(int32_t spill);

  const farray<coast_polygon>& polygons_;
  // (spill) density of the droplets still below the surface: the spill's
  // when its weathering began, kg/m3.
  farray<double, 1> droplet_density_{"droplet_density"};
  // The oil come up in the step, by the boundary of the step's pieces at
  // which it joins the slick.
  surfacing arrivals_;
  std::vector<char> moved_;  // (spill) moved in this step, to weather: kept from step to step
  // A continuous release: its started pulses' oil, and the part of it below
  // the surface over the step, in all and (spill) by pulse, kg.
  double pulses_released_ = 0.0, pulses_below_ = 0.0;
  std::vector<double> below_over_step_;
  // How finely each spill's slick is weathered: by the share of the oil
  // afloat that its last piece dispersed.
  slick_pace pace_;
};

}  // namespace orvel
