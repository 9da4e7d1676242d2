// How finely a slick's weathering is cut within a step.  A step is worked in
// pieces of at most a minute; a slick that loses a large share of itself
// within such a piece (a few micrometres of oil under breaking waves, a
// spreading film of a volatile or soluble chemical gone within minutes)
// would be worked over the piece with the area, mass and rates of its start
// while 10 s steps follow it as it goes.  So a piece over which the slick
// may lose more than a hundredth of itself, by the rate of the piece before
// it, is cut into pieces of 10 s, as 10 s steps work it.  A slick whose rate
// is not known yet (its first piece, or one after nothing floated) counts as
// fast.  Each engine notes what its slick lost in each piece it worked (the
// oil engine its dispersed oil, the chemical engine all its floating loss).
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "fate/oil_step_laws.hpp"

namespace orvel {

class slick_pace {
 public:
  // The longest piece (s) of a slick that loses fast, and the share of
  // itself it may lose over a piece before the piece is cut.
  static constexpr double fast_piece_s = 10.0;
  static constexpr double fast_share = 0.01;

  // Every spill's rate unknown.
  void reset(int32_t spills) {
    rate_.assign(static_cast<std::size_t>(spills > 0 ? spills : 0), std::numeric_limits<double>::infinity());
  }

  // Whether spill s may lose more than a hundredth of its slick over
  // `seconds`, by the rate of its last piece.
  bool fast(int32_t s, double seconds) const {
    const auto k = static_cast<std::size_t>(s - 1);
    if (k >= rate_.size()) return true;
    return !(rate_[k] * seconds <= fast_share);
  }

  // The pieces into which a piece of `seconds` of spill s is cut: of 10 s
  // when its slick loses fast, else 1.
  int32_t pieces(int32_t s, double seconds) const {
    return fast(s, seconds) ? pieces_of_step(seconds, fast_piece_s) : 1;
  }

  // The piece just worked, of `seconds`, took `lost` kg of the `afloat` kg
  // the slick had at its start: the rate (per second, of the mass afloat)
  // that the next piece takes; unknown when nothing floated.  A piece of
  // less than half a fast piece leaves the rate as it was (the pieces a
  // longer step is cut into are longer): a spill that starts a moment
  // before a step time works a first step of milliseconds over its
  // starting area, and its rate there (a fresh slick that spreads sevenfold
  // within its first minute) would leave that whole minute uncut,
  // weathered over the starting area, where a step that starts on the
  // spill's start cuts it, its rate still unknown.
  void note(int32_t s, double afloat, double lost, double seconds) {
    const auto k = static_cast<std::size_t>(s - 1);
    if (k >= rate_.size()) return;
    if (seconds > 0.0 && seconds < 0.5 * fast_piece_s && afloat > 0.0) return;
    rate_[k] = afloat > 0.0 && seconds > 0.0 ? lost / (afloat * seconds) : std::numeric_limits<double>::infinity();
  }

 private:
  std::vector<double> rate_;  // (spill) share of the slick lost per second in its last piece
};

}  // namespace orvel
