/*
 * Pins the escape through both entry points: a table for the function that returns a new string,
 * and one case for the one that appends.
 */
#include "render/escape.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HtmlEscapeText, ReplacesExactlyTheSixCharacters) {
  struct Case {
    std::string In;
    std::string Out;
  };
  // The NUL row passes its length, since a plain literal would stop at "a". Its expected text is
  // split because "b" is a hex digit and would join the \xBD escape.
  const Case cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"Backups & restores", "Backups &amp; restores"},
      {"<b>\"q\" 'a'</b>", "&lt;b&gt;&#34;q&#34; &#39;a&#39;&lt;/b&gt;"},
      {"C++ & more", "C++ &amp; more"},  // the plus sign stays
      {std::string("a\0b", 3), "a\xEF\xBF\xBD"
                               "b"},
      {"caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x9A\x80", "caf\xC3\xA9 \xE2\x80\x94 \xF0\x9F\x9A\x80"},
      {"\xFF\xFE", "\xFF\xFE"},  // invalid UTF-8 is copied byte for byte
      {"/migrate/a b/", "/migrate/a b/"},
      {"&&", "&amp;&amp;"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(htmlEscapedNumericQuotes(c.In), c.Out) << c.In;
  }
}

TEST(HtmlEscapeText, AppendsToWhatIsThere) {
  std::string out = "x=";
  appendHtmlEscapedNumericQuotes(out, "<y>");
  EXPECT_EQ(out, "x=&lt;y&gt;");
}

}  // namespace
