// Escaping, character references and label normalisation.
#include <gtest/gtest.h>

#include <string>

#include "markdown/casefold.h"
#include "markdown/escape.h"

namespace markdown {
namespace {

TEST(Escape, HtmlText) {
  // Inputs holding NUL are given a length, since a bare literal would end at the first NUL. The
  // 0xFF case pins that invalid UTF-8 passes unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
      {std::string("\0x\0", 3), "\xEF\xBF\xBDx\xEF\xBF\xBD"},
      {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xFF"},
  };
  for (const auto& [in, want] : cases) {
    // The prefix shows that existing output is kept.
    std::string out = "keep:";
    appendHtmlEscapedNamedQuote(out, in);
    EXPECT_EQ(out, "keep:" + want) << in;
  }
}

// In the third case the backslash uses up the '&', so resolving gives "&amp;" and escaping then
// gives "&amp;amp;". "\q" keeps its backslash because q is not punctuation, and an unknown
// reference stays text whose '&' is escaped.
TEST(Escape, UnescapedHtml) {
  const std::pair<std::string, std::string> cases[] = {
      {"foo\\+bar", "foo+bar"},
      {"f&ouml;&ouml;", "f\xC3\xB6\xC3\xB6"},
      {"\\&amp; &lt; \\q", "&amp;amp; &lt; \\q"},
      {"&#0;&unknown;", "\xEF\xBF\xBD&amp;unknown;"},
  };
  std::string resolved;  // shared by the cases, as the writer shares it between blocks
  for (const auto& [in, want] : cases) {
    std::string out;
    appendUnescapedHtml(out, in, resolved);
    EXPECT_EQ(out, want) << in;
  }
}

// In "%41%4g%" only %41 is a complete escape. The second '%' lacks a second hex digit and the last
// has nothing after it, so both become %25.
TEST(Escape, Destinations) {
  const std::pair<std::string, std::string> cases[] = {
      {"aZ09!#$&'()*+,-./:;=?@_~", "aZ09!#$&amp;'()*+,-./:;=?@_~"},
      {"a b", "a%20b"},
      {"%41%4g%", "%41%254g%25"},
      {"\"<>[\\]^`{|}", "%22%3C%3E%5B%5C%5D%5E%60%7B%7C%7D"},
      {"\xC3\xA4\x7F\x01", "%C3%A4%7F%01"},
      {std::string("a\0", 2), "a%EF%BF%BD"},
  };
  for (const auto& [in, want] : cases) {
    std::string out;
    appendEncodedUrl(out, in);
    EXPECT_EQ(out, want) << in;
  }
}

// Labels that should match must normalise to the same bytes: both forms of sharp s give "ss". The
// last case shows that emphasis marks and backslash escapes are left as written.
TEST(Labels, Normalize) {
  const std::pair<std::string, std::string> cases[] = {
      {"  Foo \t\n Bar  ", "foo bar"},
      {"\xE1\xBA\x9E", "ss"},                    // capital sharp s
      {"\xC3\x9F", "ss"},                        // sharp s
      {"\xCE\xA3\xCE\xA3", "\xCF\x83\xCF\x83"},  // sigma
      {"\xEF\xAC\x80", "ff"},                    // ligature
      {"\xC3\x84pfel", "\xC3\xA4pfel"},
      {"\xFF\xC3", "\xFF\xC3"},  // invalid bytes stay
      {"*Emph* \\!", "*emph* \\!"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(normalizeLabel(in), want) << in;
}

}  // namespace
}  // namespace markdown
