// Block-shaped inputs that make a careless block pass or writer quadratic, or deepen its
// stack with the input. Each must convert in a time that only a blow-up exceeds (the
// bound is generous, for sanitizer builds); each result is checked for its shape too.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "markdown/markdown.h"

namespace markdown {
namespace {

std::string repeat(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; i++) s.append(unit);
  return s;
}

// Counts matches that do not overlap, since the search resumes after each one found. The string
// searched for must not be empty: the search would then stay at the same offset forever.
size_t occurrences(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) n++;
  return n;
}

// Make is a function rather than a string, so that building a body stays outside the timed part
// and only the body of the running case is held. Check reports through EXPECT macros, which do not
// stop the case.
struct HostileCase {
  const char* Name;
  std::function<std::string()> Make;
  std::function<void(const std::string& html)> Check;
};

// Work that grows with its square means some 10^10 steps, against some 10^5 for linear work, which
// is what lets a plain time limit tell the two apart.
constexpr size_t kCount = 100000;

TEST(BlockHostile, ConvertsInLinearTime) {
  const HostileCase cases[] = {
      {"nested block quotes", [] { return repeat(">", kCount) + " a\n"; },
       [](const std::string& h) {
         EXPECT_EQ(occurrences(h, "<blockquote>\n"), kCount);
         // Only the innermost quote holds a paragraph, so nothing but the closing tags may follow
         // it, one per level.
         EXPECT_TRUE(h.ends_with("<p>a</p>\n" + repeat("</blockquote>\n", kCount)));
       }},
      {"nested block quotes with lazy lines", [] { return repeat("> ", kCount) + "a\n" + repeat("b\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "</blockquote>\n"), kCount); }},
      {"nested bullet list items", [] { return repeat("- ", kCount) + "a\n"; },
       [](const std::string& h) {
         EXPECT_EQ(occurrences(h, "<li>"), kCount);
         // The innermost item closes on its own line. Each of the kCount - 1 items around it
         // closes the list inside it and then itself; the outermost list has no item around it,
         // hence the single "</ul>" at the end.
         EXPECT_TRUE(h.ends_with("<li>a</li>\n" + repeat("</ul>\n</li>\n", kCount - 1) + "</ul>\n"));
       }},
      {"nested ordered list items", [] { return repeat("1. ", kCount) + "a\n"; },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<ol>\n"), kCount); }},
      {"nested quotes and items", [] { return repeat("> - ", kCount / 2) + "a\n"; },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<blockquote>"), kCount / 2); }},
      {"many sibling items", [] { return repeat("- a\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<li>a</li>"), kCount); }},
      {"many loose items", [] { return repeat("- a\n\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<p>a</p>"), kCount); }},
      {"table with many rows", [] { return "| a | b |\n|:-|-:|\n" + repeat("| x | y |\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<td style=\"text-align:right\">y</td>"), kCount); }},
      {"table with many columns",
       [] {
         return "|" + repeat(" a |", kCount) + "\n|" + repeat("-|", kCount) + "\n|" + repeat(" b |", kCount) + "\n";
       },
       [](const std::string& h) {
         EXPECT_EQ(occurrences(h, "<th>a</th>"), kCount);
         EXPECT_EQ(occurrences(h, "<td>b</td>"), kCount);
       }},
      {"lines of pipes that are no table", [] { return repeat("a | b\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<table>"), 0u); }},
      {"very long lines", [] { return repeat(repeat("word ", 20000) + "\n\n", 40); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<p>"), 40u); }},
      {"one huge line", [] { return repeat("a b ", 1000000); },
       [](const std::string& h) { EXPECT_EQ(h.size(), 4000000u + 7); }},
      {"thousands of definitions",
       [] {
         std::string s;
         for (size_t i = 0; i < kCount; i++) s += "[l" + std::to_string(i) + "]: /u" + std::to_string(i) + "\n";
         // Every 1000th label is used, which gives 100 links to be found among 100000 definitions.
         for (size_t i = 0; i < kCount; i += 1000) s += "[l" + std::to_string(i) + "]\n";
         return s;
       },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<a href=\"/u"), kCount / 1000); }},
      {"one definition repeated", [] { return repeat("[a]: /u\n", kCount) + "[a]\n"; },
       [](const std::string& h) { EXPECT_EQ(h, "<p><a href=\"/u\">a</a></p>\n"); }},
      {"definition-like paragraph lines", [] { return "[a]: /u\n" + repeat("[b] x\n", kCount) + "===\n"; },
       [](const std::string& h) { EXPECT_TRUE(h.starts_with("<h1 id=\"b-x\">")); }},
      {"many equal headings", [] { return repeat("# x\n", kCount); },
       [](const std::string& h) {
         // The first heading gets the plain id "x" and the second "x-1", so the last of 100000
         // ends in 99999. Counting up from 1 again to find each free suffix would be quadratic.
         EXPECT_TRUE(h.ends_with("<h1 id=\"x-" + std::to_string(kCount - 1) + "\">x</h1>\n"));
       }},
      {"unclosed fence", [] { return "```\n" + repeat("code\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "code\n"), kCount); }},
      {"many HTML blocks", [] { return repeat("<div>\n\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(h, repeat("<div>\n", kCount)); }},
      {"many unclosed comments", [] { return "<!--\n" + repeat("<!-- a\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<!--"), kCount + 1); }},
      {"deep list then blank lines and indented code",
       [] {
         // Each "- " moves the content two columns right, so the innermost content starts after
         // 200000 columns and four more spaces make indented code. The blank lines then arrive
         // while all the lists are open, where a walk over every level for each of them would be
         // quadratic.
         return repeat("- ", kCount) + "a\n\n" + repeat(" ", 2 * kCount + 4) + "code\n" + repeat("\n", kCount) + "b\n";
       },
       [](const std::string& h) { EXPECT_NE(h.find("<pre><code>code\n</code></pre>\n"), std::string::npos); }},
      {"deep list then white space lines in code",
       [] {
         std::string pad(2 * kCount + 4, ' ');
         // The white space lines fall far short of the item's indent, yet they belong to the code
         // block because y follows, and each comes out as an empty line.
         return repeat("- ", kCount) + "a\n\n" + pad + "x\n" + repeat("  \t\n", kCount) + pad + "y\n";
       },
       [](const std::string& h) {
         EXPECT_NE(h.find("<pre><code>x\n" + repeat("\n", kCount) + "y\n</code></pre>\n"), std::string::npos);
       }},
      {"deep list then blank lines in a fence",
       [] {
         std::string pad(2 * kCount, ' ');
         return repeat("- ", kCount) + "```\n" + pad + "x\n" + repeat("\n", kCount) + pad + "y\n" + pad + "```\n";
       },
       [](const std::string& h) {
         EXPECT_NE(h.find("<pre><code>x\n" + repeat("\n", kCount) + "y\n</code></pre>\n"), std::string::npos);
       }},
      {"many setext headings", [] { return repeat("a\n=\n", kCount); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "</h1>"), kCount); }},
      {"deep list then blank lines", [] { return repeat("- ", kCount) + "a\n" + repeat("\n", kCount) + "b\n"; },
       [](const std::string& h) { EXPECT_TRUE(h.ends_with("<p>b</p>\n")); }},
  };
  for (const HostileCase& c : cases) {
    std::string body = c.Make();
    Converter md;
    std::string html;
    // The clock starts once the body is built. The limit below is no timeout: a blow-up is
    // reported only after the conversion has returned.
    auto start = std::chrono::steady_clock::now();
    Error err = convert(md, body, html);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_FALSE(err) << c.Name;
    EXPECT_LT(seconds, 10.0) << c.Name;
    if (std::getenv("DOCS_HOSTILE_TIMES")) std::fprintf(stderr, "%-40s %8.3f s\n", c.Name, seconds);
    c.Check(html);
    // HasFailure covers the whole test so far, but the loop leaves at the first case that fails,
    // so a failure seen here belongs to this case. The checks do not name their case, so the added
    // message does.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "in case: " << c.Name;
      return;
    }
  }
}

}  // namespace
}  // namespace markdown
