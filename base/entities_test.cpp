/*
 * Checks the entity lookups by exact name and by longest prefix, and the reading of numeric
 * values.
 */
#include "base/entities.h"

#include <gtest/gtest.h>

#include <string>

TEST(Entities, FindsExactNamesOnly) {
  ASSERT_NE(findEntity("amp"), nullptr);
  EXPECT_STREQ(findEntity("amp")->Chars, "&");
  EXPECT_STREQ(findEntity("DiacriticalGrave")->Chars, "`");
  EXPECT_EQ(findEntity("am"), nullptr);
  EXPECT_EQ(findEntity("AMp"), nullptr);  // case as written
}

// "notit;" begins with no longer name, so it falls back to the legacy "not" and takes 3 bytes,
// while "colon" needs its ';' and gives nothing.
TEST(Entities, PrefixMatchIsHtmlsLongestName) {
  struct Case {
    const char* Text;
    const char* Chars;  // nullptr: no reference
    size_t Length;
  };
  const Case cases[] = {
      {"quot;x", "\"", 5},
      {"QUOT;", "\"", 5},
      {"quot x", "\"", 4},
      {"quotx", "\"", 4},
      {"notin;", "\xE2\x88\x89", 6},
      {"notit;", "\xC2\xAC", 3},
      {"nbsp", "\xC2\xA0", 4},
      {"colon", nullptr, 0},
      {"colon;", ":", 6},
      {"Quot;", nullptr, 0},
      {"", nullptr, 0},
      {"DiacriticalGrave;", "`", 17},
  };
  for (const Case& c : cases) {
    EntityMatch m = matchEntityPrefix(c.Text);
    // Without a match the Length column is not compared.
    if (c.Chars == nullptr) {
      EXPECT_EQ(m.Entity, nullptr) << c.Text;
      continue;
    }
    ASSERT_NE(m.Entity, nullptr) << c.Text;
    EXPECT_STREQ(m.Entity->Chars, c.Chars) << c.Text;
    EXPECT_EQ(m.Length, c.Length) << c.Text;
  }
}

// 0x96 takes its windows-1252 character, U+2013; 0x81 has none there and stays itself. 0xD800 is
// the first surrogate and 0x110000 is one past the last code point.
TEST(Entities, NumericValuesAsHtmlReadsThem) {
  EXPECT_EQ(numericReferenceChar(0), 0xFFFDu);
  EXPECT_EQ(numericReferenceChar(0x22), 0x22u);
  EXPECT_EQ(numericReferenceChar(0x96), 0x2013u);
  EXPECT_EQ(numericReferenceChar(0x81), 0x81u);
  EXPECT_EQ(numericReferenceChar(0xD800), 0xFFFDu);
  EXPECT_EQ(numericReferenceChar(0x110000), 0xFFFDu);
}
