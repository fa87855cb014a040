/*
 * Pins the elapsed time's text form and its rounding in separate tables, then runs both in
 * sequence.
 */
#include "pipeline/elapsed.h"

#include <gtest/gtest.h>

namespace {

TEST(Elapsed, TextFormOfEveryRange) {
  struct Case {
    int64_t Ms;
    const char* Text;
  };
  // Rows sit on both sides of each unit change. 125100 is two minutes plus 5100 ms, so "2m5.1s":
  // trailing zeros of the fraction go, but zero minutes and seconds stay.
  const Case cases[] = {
      {0, "0s"},
      {1, "1ms"},
      {187, "187ms"},
      {999, "999ms"},
      {1000, "1s"},
      {1500, "1.5s"},
      {12034, "12.034s"},
      {1010, "1.01s"},
      {59999, "59.999s"},
      {60000, "1m0s"},
      {125100, "2m5.1s"},
      {61001, "1m1.001s"},
      {3599999, "59m59.999s"},
      {3600000, "1h0m0s"},
      {3723004, "1h2m3.004s"},
      {90000000, "25h0m0s"},
  };
  for (const Case& c : cases) EXPECT_EQ(formatMillis(c.Ms), c.Text) << c.Ms;
}

TEST(Elapsed, RoundsHalfAMillisecondUp) {
  using std::chrono::nanoseconds;
  struct Case {
    int64_t Ns;
    int64_t Ms;
  };
  const Case cases[] = {
      {0, 0},       {499999, 0},      {500000, 1},       {1499999, 1},
      {1500000, 2}, {186600000, 187}, {999500000, 1000}, {999499999, 999},
  };
  for (const Case& c : cases) EXPECT_EQ(roundToMillis(nanoseconds(c.Ns)), c.Ms) << c.Ns;
  // Rounding first gives 1000, so the text is in seconds and never "1000ms".
  EXPECT_EQ(formatMillis(roundToMillis(nanoseconds(999500000))), "1s");
}

}  // namespace
