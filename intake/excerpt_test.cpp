/*
 * Checks how htmlExcerpt turns tags and white space into single spaces, where it cuts, and that
 * long, awkward input finishes in time. Non-ASCII text is written as byte escapes, so that a case
 * can hold malformed UTF-8 beside valid characters.
 */
#include "intake/excerpt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {
const std::string kEllipsis = "\xE2\x80\xA6";
const std::string kReplacement = "\xEF\xBF\xBD";

// The fill constructor of std::string repeats one char; a character of several bytes needs this.
std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(HtmlExcerpt, TagsBecomeSpacesAndWordsAreJoined) {
  struct Case {
    std::string Html, Want;
  };
  // A tag runs to the first ">" whatever it holds: the one inside the comment ends it early, and
  // the "<" of the comparison in the script swallows everything up to the end of the closing tag.
  // An empty pair of brackets is text, as a tag needs a byte between them. U+200B is not white
  // space and keeps its two words together.
  const Case cases[] = {
      {"<p>Hello <strong>world</strong>.</p>\n", "Hello world ."},
      {"<p>wo<em>rd</em></p>", "wo rd"},
      {"<p><img src=\"a.png\" alt=\"x\"></p>", ""},
      {"", ""},
      {"  \n\t ", ""},
      {"a<>b", "a<>b"},
      {"a < b", "a < b"},
      {"a > b", "a > b"},
      {"tail <", "tail <"},
      {"x <y and <z", "x <y and <z"},
      {"<<a>b", "b"},
      {"<p>a\n<span\nclass=\"c\">d</span></p>", "a d"},
      {"x <!-- a > b --> y", "x b --> y"},
      {"<script>if (1 < 2) go();</script>", "if (1"},
      {"<p>&amp; &lt;tag&gt;</p>", "&amp; &lt;tag&gt;"},
      {"one\xC2\xA0two\xE3\x80\x80three\xE2\x80\x8B"
       "four",
       "one two three\xE2\x80\x8B"
       "four"},
      {"\xE2\x80\xA8 lead and trail \xC2\x85", "lead and trail"},
      {"bad\xFF"
       "byte \xC3",
       "bad\xFF"
       "byte \xC3"},  // kept as they are when not cut
      {"\xC3<b>\xA9", "\xC3 \xA9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(htmlExcerpt(c.Html, 220), c.Want) << c.Html;
  }
}

TEST(HtmlExcerpt, CutsAtMaxLenCodePoints) {
  struct Case {
    const char* Name;
    std::string Html;
    size_t MaxLen;
    std::string Want;
  };
  const std::string x219(219, 'x');
  // The space counts: 219 letters and the space make 220 code points, so y is cut and the space
  // stays before the ellipsis. A cut needs a further character to arrive, which is why a limit of
  // 0 adds no ellipsis to an empty paragraph.
  const Case cases[] = {
      {"exactly 220", std::string(220, 'a'), 220, std::string(220, 'a')},
      {"221", std::string(221, 'a'), 220, std::string(220, 'a') + kEllipsis},
      {"code points, not bytes", repeat("\xC3\xA9", 221), 220, repeat("\xC3\xA9", 220) + kEllipsis},
      {"220 multi-byte whole", repeat("\xF0\x9F\x99\x82", 220), 220, repeat("\xF0\x9F\x99\x82", 220)},
      {"220th is a space", "<p>" + x219 + " <b>yz</b></p>", 220, x219 + " " + kEllipsis},
      {"white space runs count once", "<p>" + std::string(110, 'a') + " \n\t " + std::string(110, 'b'), 220,
       std::string(110, 'a') + " " + std::string(109, 'b') + kEllipsis},
      {"inside a character reference", std::string(217, 'x') + "&amp;", 220, std::string(217, 'x') + "&am" + kEllipsis},
      {"invalid bytes replaced when cut", std::string(221, '\xFF'), 220, repeat(kReplacement, 220) + kEllipsis},
      {"invalid bytes kept when whole", std::string(220, '\xFF'), 220, std::string(220, '\xFF')},
      {"truncated sequence is one per byte",
       "\xE2\x80"
       "ab",
       3, kReplacement + kReplacement + "a" + kEllipsis},
      {"small limit", "abc", 2, "ab" + kEllipsis},
      {"zero limit", "a", 0, kEllipsis},
      {"zero limit, empty", "<p></p>", 0, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(htmlExcerpt(c.Html, c.MaxLen), c.Want) << c.Name;
  }
}

TEST(HtmlExcerpt, LinearOnHostileInput) {
  // Inputs that a careless tag scanner would rescan from every "<".
  const std::string inputs[] = {
      repeat("<a", 1 << 20),      repeat("<>", 1 << 20),        repeat("<a>", 1 << 20),
      repeat("<", 1 << 21) + ">", repeat(" \xC2\xA0", 1 << 20),
  };
  auto start = std::chrono::steady_clock::now();
  // The limit of 220 ends the first two inputs early; the other three yield no text, so they are
  // gone through to the end.
  for (const std::string& in : inputs) htmlExcerpt(in, 220);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
