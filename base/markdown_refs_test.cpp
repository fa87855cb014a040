// Markdown's reading of character references: names of the table, numbers, and what is
// no reference at all.
#include "base/markdown_refs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A length of 0 is paired with empty characters, so a refused reference must also append nothing.
TEST(MarkdownCharRef, Read) {
  struct EntityCase {
    std::string In;
    size_t Len;
    std::string Chars;
  };
  // The number rows sit on both sides of the digit limits: seven decimal digits give U+FFFD while
  // eight are no reference, and likewise six and seven hexadecimal ones.
  const EntityCase cases[] = {
      {"&amp;x", 5, "&"},
      {"&AElig;", 7, "\xC3\x86"},
      {"&zwnj;", 6, "\xE2\x80\x8C"},
      {"&CounterClockwiseContourIntegral;", 33, "\xE2\x88\xB3"},
      {"&nbsp", 0, ""},
      {"&xyz;", 0, ""},
      {"&#65;", 5, "A"},
      {"&#X41;", 6, "A"},
      {"&#9999999;", 10, "\xEF\xBF\xBD"},
      {"&#99999999;", 0, ""},
      {"&#xFFFFFF;", 10, "\xEF\xBF\xBD"},
      {"&#x1000000;", 0, ""},
      {"&#xDFFF;", 8, "\xEF\xBF\xBD"},
      {"&#x;", 0, ""},
      {"&", 0, ""},
      {"&;", 0, ""},
  };
  for (const EntityCase& c : cases) {
    std::string out;
    EXPECT_EQ(readMarkdownCharRef(c.In, out), c.Len) << c.In;
    EXPECT_EQ(out, c.Chars) << c.In;
  }
}

}  // namespace
