#include "base/attr_refs.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The characters a reference stands for, as UTF-32 in a string of code points; "" when the
// '&' stands for itself.
std::u32string chars(const AttrCharRef& r) { return std::u32string(r.Chars, r.Chars + r.Count); }

}  // namespace

TEST(AttrRefs, ReadsReferencesAsABrowserReadsAttributes) {
  struct Case {
    const char* Text;  // starts with '&'
    std::u32string Chars;
    size_t Length;
  };
  const Case cases[] = {
      {"&amp;x", U"&", 5},
      {"&amp x", U"&", 4},  // legacy name without ';'
      {"&ampx", U"", 1},    // ... but not before a letter or digit
      {"&amp=", U"", 1},    // ... nor before '='
      {"&amp;=", U"&", 5},  // with ';' the next byte does not matter
      {"&notin;", U"\u2209", 7},
      {"&notit;", U"", 1},  // "&not" is followed by a letter
      {"&not it", U"\u00AC", 4},
      {"&colon;", U":", 7},
      {"&colon", U"", 1},                            // not a legacy name: needs its ';'
      {"&NotNestedLessLess;", U"\u2AA1\u0338", 19},  // two characters
      {"&#106;", U"j", 6},
      {"&#106", U"j", 5},  // ';' optional for numbers
      {"&#x6A;", U"j", 6},
      {"&#X6a", U"j", 5},
      {"&#", U"", 1},
      {"&#x;", U"", 1},
      {"&#0;", U"\uFFFD", 4},
      {"&#x80;", U"\u20AC", 6},  // windows-1252 reading
      {"&#99999999999;", U"\uFFFD", 14},
      {"&", U"", 1},
      {"&zzz;", U"", 1},
  };
  for (const Case& c : cases) {
    AttrCharRef r = readAttrCharRef(c.Text, 0);
    EXPECT_EQ(chars(r), c.Chars) << c.Text;
    EXPECT_EQ(r.Length, c.Length) << c.Text;
  }
}

TEST(AttrRefs, ReadsFromTheMiddleOfAValue) {
  std::string v = "a=1&lt;b";
  AttrCharRef r = readAttrCharRef(v, 3);
  EXPECT_EQ(chars(r), U"<");
  EXPECT_EQ(r.Length, 4u);
}
