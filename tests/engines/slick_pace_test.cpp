#include "engines/slick_pace.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvel {
namespace {

TEST(SlickPace, APieceIsCutIntoTenSecondsWhileTheSlickMayLoseAHundredthOfItselfOverIt) {
  // A slick whose loss is not known yet (never noted, noted with nothing
  // afloat, or a spill the pace does not hold) is fast: a minute in six
  // pieces of 10 s, an hour in 360.  Noted losing 1 kg of 100 kg in 60 s,
  // a hundredth a minute exactly, it is not fast over a minute (1 % is
  // not more than 1 %) and is over 61 s; losing 2 kg in 60 s it is fast
  // over 31 s and not over 30.  A step of 10 s or less is one piece.
  slick_pace pace;
  pace.reset(2);
  EXPECT_TRUE(pace.fast(1, 60.0));
  EXPECT_EQ(pace.pieces(1, 60.0), 6);
  EXPECT_EQ(pace.pieces(1, 3600.0), 360);
  EXPECT_EQ(pace.pieces(1, 10.0), 1);
  EXPECT_EQ(pace.pieces(3, 60.0), 6);  // a spill outside the pace
  pace.note(1, 100.0, 1.0, 60.0);
  EXPECT_FALSE(pace.fast(1, 60.0));
  EXPECT_EQ(pace.pieces(1, 60.0), 1);
  EXPECT_TRUE(pace.fast(1, 61.0));
  EXPECT_EQ(pace.pieces(1, 61.0), 7);
  pace.note(1, 100.0, 2.0, 60.0);
  EXPECT_TRUE(pace.fast(1, 31.0));
  EXPECT_FALSE(pace.fast(1, 30.0));
  // Spill 2 keeps its own pace.
  EXPECT_TRUE(pace.fast(2, 60.0));
  // A piece that lost nothing: slow; one with nothing afloat: unknown.
  pace.note(2, 50.0, 0.0, 10.0);
  EXPECT_EQ(pace.pieces(2, 3600.0), 1);
  pace.note(2, 0.0, 0.0, 10.0);
  EXPECT_EQ(pace.pieces(2, 60.0), 6);
  // A sliver of a step (a spill started 1.2 ms before a step time) says
  // nothing of the slick's pace: the rate stays unknown, and the minute
  // after it is cut as a first minute is; a piece of 5 s or more (the
  // pieces a step longer than 10 s is cut into) sets it.
  pace.reset(2);
  pace.note(1, 100.0, 0.0015, 0.0012);
  EXPECT_EQ(pace.pieces(1, 60.0), 6);
  pace.note(1, 100.0, 0.01, 4.9);
  EXPECT_EQ(pace.pieces(1, 60.0), 6);
  pace.note(1, 100.0, 0.01, 5.0);
  EXPECT_EQ(pace.pieces(1, 60.0), 1);
  pace.note(1, 100.0, 0.0, 0.0012);  // and a known rate stays
  EXPECT_EQ(pace.pieces(1, 60.0), 1);
  // Set up again: every spill unknown.
  pace.reset(2);
  EXPECT_EQ(pace.pieces(1, 60.0), 6);
}

}  // namespace
}  // namespace orvel
