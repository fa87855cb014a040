// The converter checker of the fuzz target must accept every correct rendering (the
// conformance examples, put into the converter's output profile) and catch broken ones.
#include "fuzz/html_check.h"

#include <gtest/gtest.h>

#include <string>

#include "markdown/conformance/examples.h"

namespace {

TEST(HtmlCheck, AcceptsEveryConformanceRendering) {
  for (const char* file : {"commonmark-0.31.2.json", "gfm-extensions.json"}) {
    auto loaded = conformance_testing::loadExamples(conformance_testing::dataDir() + "/" + file);
    ASSERT_TRUE(loaded) << loaded.Err.Text;
    for (const conformance_testing::Example& ex : loaded.Value) {
      std::string html = conformance_testing::toProfile(ex.Html, ex.Markdown);
      EXPECT_EQ(fuzz_testing::checkConverterOutput(ex.Markdown, html), "") << file << " example " << ex.Number << "\n"
                                                                           << ex.Markdown << "\n---\n"
                                                                           << html;
    }
  }
}

TEST(HtmlCheck, CatchesBrokenOutput) {
  struct Case {
    const char* Input;
    const char* Html;
    const char* Problem;  // a part of the message
  };
  const Case cases[] = {
      {"*a*", "<p><em>a</p>\n", "closes <em>"},
      {"*a*", "<p><em>a</em>\n", "never closed"},
      {"a", "</p>", "closes nothing"},
      {"---", "<hr></hr>\n", "void element"},
      {"---", "<hr />\n", "closing slash"},
      {"a", "<p>a &copy; b</p>\n", "'&'"},
      {"a", "<p>a > b</p>\n", "raw '>'"},
      {"a", "<p>say \"hi\"</p>\n", "raw '\"'"},
      {"a", "<p>a < b</p>\n", "begins no tag"},
      {"a", "<div>a</div>\n", "does not write"},
      {"[a](b)", "<p><a href=\"b\" onclick=\"x\">a</a></p>\n", "attribute onclick"},
      {"[a](b)", "<p><a href='b'>a</a></p>\n", "not double-quoted"},
      {"[a](b)", "<p><a href=\"b&x\">a</a></p>\n", "'&'"},
      {"> a", "<em><blockquote>\n</blockquote>\n</em>\n", "inside inline"},
      {"a", "<p><p>a</p></p>\n", "inside <p>"},
      {"- a", "<li>a</li>\n", "directly inside"},
      {"- a", "<ul>\n<p>a</p>\n</ul>\n", "directly inside"},
      {"|a|\n|-|", "<table>\n<tr>\n<td>a</td>\n</tr>\n</table>\n", "directly inside"},
      {"    a", "<pre><code><em>a</em></code></pre>\n", "inside <pre><code>"},
  };
  for (const Case& c : cases) {
    std::string problem = fuzz_testing::checkConverterOutput(c.Input, c.Html);
    EXPECT_NE(problem.find(c.Problem), std::string::npos) << c.Html << " gave: " << problem;
  }
}

TEST(HtmlCheck, RawHtmlMentionedInTheInputIsNotJudged) {
  // A raw <div> with an unterminated attribute, and a raw </em>, are copied from the input;
  // the converter's own elements around them still have to nest.
  EXPECT_EQ(
      fuzz_testing::checkConverterOutput("> <div title=\"x\n\n*a* </em>",
                                         "<blockquote>\n<div title=\"x\n</blockquote>\n<p><em>a</em> </em></p>\n"),
      "");
  EXPECT_NE(fuzz_testing::checkConverterOutput("> <div title=\"x", "<blockquote>\n<div title=\"x\n"), "");
  // Found by the fuzzer: parent rules must not fire where a list or table element of the
  // input may be raw HTML, and the converter's own list around it is skipped with it.
  EXPECT_EQ(fuzz_testing::checkConverterOutput("- a <ul\n", "<ul>\n<li>a &lt;ul</li>\n</ul>\n"), "");
  EXPECT_EQ(fuzz_testing::checkConverterOutput("- *a* <li\n", "<ul>\n<li><em>a</em> &lt;li</li>\n</ul>\n"), "");
}

}  // namespace
