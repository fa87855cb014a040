/*
 * Runs a table of word pairs through oneEditApart in both orders.
 */
#include "base/one_edit.h"

#include <gtest/gtest.h>

namespace {

TEST(OneEditApart, EachKindOfEditOnce) {
  struct Case {
    const char* A;
    const char* B;
    bool Want;
  };
  // "stepu" holds two swaps: the one at index 1 matches, but the rests "up" and "pu" differ.
  const Case cases[] = {
      {"setup", "setup", false},
      {"setup", "setupx", true},
      {"setup", "xsetup", true},
      {"setup", "setp", true},
      {"setup", "sxtup", true},
      {"setup", "estup", true},
      {"setup", "setpu", true},
      {"setup", "stepu", false},
      {"setup", "sexyp", false},
      {"setup", "set", false},
      {"", "a", true},
      {"ab", "ba", true},
      {"installation", "instalation", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(oneEditApart(c.A, c.B), c.Want) << c.A << " " << c.B;
    // The answer must not depend on the order, and this call also reaches the exchange of a
    // shorter first word.
    EXPECT_EQ(oneEditApart(c.B, c.A), c.Want) << c.B << " " << c.A;
  }
}

}  // namespace
