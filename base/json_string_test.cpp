/*
 * Checks the JSON writer against a table of inputs and expected texts, through a helper that
 * writes behind existing content.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/json_string.h"

namespace {

// Starting from a non-empty out shows that the function appends and keeps what was there.
std::string json(std::string_view text) {
  std::string out = "prefix:";
  appendJsonString(out, text);
  return out;
}

TEST(AppendJsonString, EscapeTable) {
  struct Case {
    std::string In, Want;
  };
  // The NUL case gives its length, since a string built from a plain literal would stop at the
  // zero byte. "a\xFF" and "b" are separate literals because a hex escape takes in every hex digit
  // that follows.
  const Case cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"say \"hi\"", "\"say \\\"hi\\\"\""},
      {"a\\b", "\"a\\\\b\""},
      {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
      {std::string("\0", 1), "\"\\u0000\""},
      {"\x01\x0b\x1b\x1f", "\"\\u0001\\u000b\\u001b\\u001f\""},
      {"Backups & restores <b>", "\"Backups \\u0026 restores \\u003cb\\u003e\""},
      {"/ ' \x7f ~", "\"/ ' \x7f ~\""},
      {"\xE2\x80\xA8|\xE2\x80\xA9", "\"\\u2028|\\u2029\""},
      {"caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x99\x82", "\"caf\xC3\xA9 \xE2\x80\xA6 \xF0\x9F\x99\x82\""},
      {"a\xFF"
       "b",
       "\"a\\ufffdb\""},
      {"\xE2\x82", "\"\\ufffd\\ufffd\""},                        // truncated: one per byte
      {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // an encoded surrogate
      {"\xC0\xAF", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xF4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // above U+10FFFF
      {"end\xC3", "\"end\\ufffd\""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json(c.In), "prefix:" + c.Want) << c.In;
  }
}

}  // namespace
