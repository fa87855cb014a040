/*
 * Runs the decoder, encoder, counter and trimmer on short byte strings with known answers. Many
 * cases sit on the edges of the valid ranges. The round trip uses the decoder to check the
 * encoder, so its result means something only while the table of decoder cases holds.
 */
#include "base/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, DecodeValidAndInvalid) {
  struct Case {
    std::string in;
    uint32_t cp;
    int len;
    bool valid;
  } cases[] = {
      {"a", 'a', 1, true},
      {"\xC3\xA9", 0xE9, 2, true},
      {"\xE2\x80\xA6", 0x2026, 3, true},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
      {"\xC0\xAF", 0xFFFD, 1, false},          // overlong
      {"\xE0\x80\xAF", 0xFFFD, 1, false},      // overlong
      {"\xED\xA0\x80", 0xFFFD, 1, false},      // surrogate
      {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
      {"\xE2\x80", 0xFFFD, 1, false},          // truncated
      {"\x80", 0xFFFD, 1, false},              // stray continuation
      {"\xFF", 0xFFFD, 1, false},
      {"\xEF\xBF\xBD", 0xFFFD, 3, true},  // a real U+FFFD is valid
  };
  for (const Case& c : cases) {
    Utf8Char got = decodeUtf8(c.in, 0);
    EXPECT_EQ(got.CodePoint, c.cp) << c.in;
    EXPECT_EQ(got.Length, c.len) << c.in;
    EXPECT_EQ(got.Valid, c.valid) << c.in;
  }
}

TEST(Utf8, CountCodePointsCountsInvalidBytesOneEach) {
  EXPECT_EQ(countCodePoints(""), 0u);
  EXPECT_EQ(countCodePoints("abc"), 3u);
  EXPECT_EQ(countCodePoints("caf\xC3\xA9"), 4u);
  // E2 asks for two continuation bytes and has one, so it counts alone, and the stray 80 counts
  // again.
  EXPECT_EQ(countCodePoints("\xE2\x80"), 2u);
  // The literal is split because \xFEb would be read as one longer hex escape.
  EXPECT_EQ(countCodePoints("a\xFF\xFE"
                            "b"),
            4u);
}

TEST(Utf8, AppendRoundTrips) {
  // The values cover each encoded length from one to four bytes; 0x10FFFF is the highest code
  // point.
  for (uint32_t cp : {0x41u, 0xE9u, 0x2026u, 0xFFFDu, 0x1F600u, 0x10FFFFu}) {
    std::string s;
    appendUtf8(s, cp);
    Utf8Char c = decodeUtf8(s, 0);
    EXPECT_TRUE(c.Valid);
    EXPECT_EQ(c.CodePoint, cp);
    EXPECT_EQ(c.Length, s.size());
  }
}

TEST(Utf8, WhiteSpaceSet) {
  for (uint32_t cp : {0x09u, 0x0Au, 0x0Bu, 0x0Cu, 0x0Du, 0x20u, 0x85u, 0xA0u, 0x1680u, 0x2000u, 0x200Au, 0x2028u,
                      0x2029u, 0x202Fu, 0x205Fu, 0x3000u}) {
    EXPECT_TRUE(isWhiteSpace(cp)) << cp;
  }
  // 0x08, 0x0E, 0x1F, 0x21 and 0x200B lie right beside members of the set; 0xFFFD is what an
  // invalid byte decodes to.
  for (uint32_t cp : {0x08u, 0x0Eu, 0x1Fu, 0x21u, 0x200Bu, 0xFEFFu, 0x180Eu, 0x200Bu, 0xFFFDu}) {
    EXPECT_FALSE(isWhiteSpace(cp)) << cp;
  }
}

TEST(Utf8, Trim) {
  EXPECT_EQ(trimWhiteSpace("  Hello \t"), "Hello");
  EXPECT_EQ(trimWhiteSpace("\t\xC2\xA0Hello\t"), "Hello");
  EXPECT_EQ(trimWhiteSpace("Hello\xE2\x80\x8B"), "Hello\xE2\x80\x8B");  // zero width space stays
  EXPECT_EQ(trimWhiteSpace("\xEF\xBB\xBFx"), "\xEF\xBB\xBFx");          // BOM stays
  EXPECT_EQ(trimWhiteSpace(" \r\n "), "");
  EXPECT_EQ(trimWhiteSpace("\xC2 x"), "\xC2 x");  // an invalid byte is never white space
  EXPECT_EQ(trimWhiteSpace("x \xC2"), "x \xC2");
  EXPECT_EQ(trimWhiteSpace("a\xE3\x80\x80"), "a");  // U+3000
}
