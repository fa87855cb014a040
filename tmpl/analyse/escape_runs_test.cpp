// The escapers look at values in blocks of bytes: a byte that needs escaping is found at
// every position of values of every length around the block size, bytes that only look
// like candidates pass, and long values with many escapes come out whole.
#include <gtest/gtest.h>

#include <string>

#include "tmpl/test_support.h"

namespace {

using tmpl_testing::run;
using tmpl_testing::Values;

std::string runX(std::string_view t, std::string_view x) {
  Values v;
  const tmpl::Shape& s = v.shape("D", {"X"});
  return run(t, v.record(s, {v.text(x)}));
}

struct RunCase {
  const char* Before;  // the template around {{.X}}
  const char* After;
  std::string Filler;  // a byte that passes unchanged
  std::string Special;
  std::string Escaped;
};

std::string repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

TEST(EscapeRuns, ASpecialByteIsFoundAtEveryPositionOfEveryLength) {
  const std::vector<RunCase> cases = {
      {"<p>", "</p>", "a", "&", "&amp;"},
      {"<p>", "</p>", "%", "<", "&lt;"},
      {"<p>", "</p>", "=", std::string(1, '\0'), "\xEF\xBF\xBD"},
      {"<p title=\"", "\">", "a", "\"", "&#34;"},
      {"<p title=\"", "\">", "*", "+", "&#43;"},
      {"<p title=", ">", "\v", "=", "&#61;"},
      {"<p title=", ">", "a", "\t", "&#9;"},
      {"<a href=\"/", "\">", "a", " ", "%20"},
      {"<a href=\"/", "\">", "_", "&", "&amp;"},
      {"<a href=\"/", "\">", "~", "\xC3\xA9", "%c3%a9"},
      {"<a href=\"/", "\">", "%41", "%", "%25"},
      {"<script>var s = \"", "\";</script>", "a", "/", "\\u002f"},
      {"<script>var s = \"", "\";</script>", "\xE2\x82\xAC", "\xE2\x80\xA8", "\\u2028"},
  };
  for (const RunCase& c : cases) {
    std::string t = std::string(c.Before) + "{{.X}}" + c.After;
    for (size_t len = 1; len <= 40; ++len) {
      for (size_t at = 0; at < len; ++at) {
        std::string x = repeat(c.Filler, at) + c.Special + repeat(c.Filler, len - at - 1);
        std::string want = c.Before + repeat(c.Filler, at) + c.Escaped + repeat(c.Filler, len - at - 1) + c.After;
        ASSERT_EQ(runX(t, x), want) << "template: " << t << "\nlength " << len << ", special at " << at;
      }
      // The filler alone passes whole.
      std::string clean = repeat(c.Filler, len);
      ASSERT_EQ(runX(t, clean), c.Before + clean + c.After) << "template: " << t << "\nlength " << len;
    }
  }
}

TEST(EscapeRuns, LongValuesWithManyEscapesComeOutWhole) {
  std::string x, want;
  for (int i = 0; i < 100000; ++i) {
    x += (i % 7 == 0) ? "<" : "ab";
    want += (i % 7 == 0) ? "&lt;" : "ab";
  }
  EXPECT_EQ(runX("<p>{{.X}}</p>", x), "<p>" + want + "</p>");
  EXPECT_EQ(runX("<p>{{.X}}{{.X}}</p>", x), "<p>" + want + want + "</p>");
}

}  // namespace
