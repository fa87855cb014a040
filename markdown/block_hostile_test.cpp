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

// Reserves the exact final size, so a body of several megabytes is built with one allocation.
std::string repeat(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; i++) s.append(unit);
  return s;
}

// Counts matches that do not overlap, since each search resumes behind the last match. The word
// must not be empty: find would return the same p again and the loop would not end.
size_t occurrences(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) n++;
  return n;
}

// Make is a function, not a finished string, so a large body exists only while its own case runs.
// Check sees only the HTML and tests its shape; the loop in the test does the timing.
struct HostileCase {
  const char* Name;
  std::function<std::string()> Make;
  std::function<void(const std::string& html)> Check;
};

// Large enough to tell the growth rates apart: 100000 linear steps are quick, while their square
// is 10^10. It is a constant at namespace scope, so the lambdas below use it without a capture.
constexpr size_t n = 100000;

TEST(BlockHostile, ConvertsInLinearTime) {
  const HostileCase cases[] = {
      {"nested block quotes", [] { return repeat(">", n) + " a\n"; },
       [](const std::string& h) {
         // The count shows that no level was dropped, and the tail below shows that every level is
         // closed after the innermost paragraph.
         EXPECT_EQ(occurrences(h, "<blockquote>\n"), n);
         EXPECT_TRUE(h.ends_with("<p>a</p>\n" + repeat("</blockquote>\n", n)));
       }},
      {"nested block quotes with lazy lines", [] { return repeat("> ", n) + "a\n" + repeat("b\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "</blockquote>\n"), n); }},
      {"nested bullet list items", [] { return repeat("- ", n) + "a\n"; },
       [](const std::string& h) {
         EXPECT_EQ(occurrences(h, "<li>"), n);
         // The innermost item is tight and closes on its own line. Each of the n - 1 items around
         // it then closes its inner list and itself, and the last list has no item around it. With
         // n = 2 the tail is li, then ul and li closed, then ul closed.
         EXPECT_TRUE(h.ends_with("<li>a</li>\n" + repeat("</ul>\n</li>\n", n - 1) + "</ul>\n"));
       }},
      {"nested ordered list items", [] { return repeat("1. ", n) + "a\n"; },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<ol>\n"), n); }},
      {"nested quotes and items", [] { return repeat("> - ", n / 2) + "a\n"; },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<blockquote>"), n / 2); }},
      {"many sibling items", [] { return repeat("- a\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<li>a</li>"), n); }},
      {"many loose items", [] { return repeat("- a\n\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<p>a</p>"), n); }},
      {"table with many rows", [] { return "| a | b |\n|:-|-:|\n" + repeat("| x | y |\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<td style=\"text-align:right\">y</td>"), n); }},
      {"table with many columns",
       [] { return "|" + repeat(" a |", n) + "\n|" + repeat("-|", n) + "\n|" + repeat(" b |", n) + "\n"; },
       [](const std::string& h) {
         // A plain "-" delimiter cell sets no alignment, so these cells carry no style attribute
         // and the bare tags can be counted.
         EXPECT_EQ(occurrences(h, "<th>a</th>"), n);
         EXPECT_EQ(occurrences(h, "<td>b</td>"), n);
       }},
      {"lines of pipes that are no table", [] { return repeat("a | b\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<table>"), 0u); }},
      {"very long lines", [] { return repeat(repeat("word ", 20000) + "\n\n", 40); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<p>"), 40u); }},
      {"one huge line", [] { return repeat("a b ", 1000000); },
       [](const std::string& h) { EXPECT_EQ(h.size(), 4000000u + 7); }},
      {"thousands of definitions",
       [] {
         std::string s;
         for (size_t i = 0; i < n; i++) s += "[l" + std::to_string(i) + "]: /u" + std::to_string(i) + "\n";
         // References l0, l1000, up to l99000: 100 of them, the n / 1000 links that Check expects.
         // A lookup that walked all definitions would show in the time.
         for (size_t i = 0; i < n; i += 1000) s += "[l" + std::to_string(i) + "]\n";
         return s;
       },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<a href=\"/u"), n / 1000); }},
      {"one definition repeated", [] { return repeat("[a]: /u\n", n) + "[a]\n"; },
       [](const std::string& h) { EXPECT_EQ(h, "<p><a href=\"/u\">a</a></p>\n"); }},
      {"definition-like paragraph lines", [] { return "[a]: /u\n" + repeat("[b] x\n", n) + "===\n"; },
       [](const std::string& h) { EXPECT_TRUE(h.starts_with("<h1 id=\"b-x\">")); }},
      {"many equal headings", [] { return repeat("# x\n", n); },
       [](const std::string& h) { EXPECT_TRUE(h.ends_with("<h1 id=\"x-" + std::to_string(n - 1) + "\">x</h1>\n")); }},
      {"unclosed fence", [] { return "```\n" + repeat("code\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "code\n"), n); }},
      {"many HTML blocks", [] { return repeat("<div>\n\n", n); },
       [](const std::string& h) { EXPECT_EQ(h, repeat("<div>\n", n)); }},
      {"many unclosed comments", [] { return "<!--\n" + repeat("<!-- a\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "<!--"), n + 1); }},
      {"deep list then blank lines and indented code",
       [] { return repeat("- ", n) + "a\n\n" + repeat(" ", 2 * n + 4) + "code\n" + repeat("\n", n) + "b\n"; },
       [](const std::string& h) { EXPECT_NE(h.find("<pre><code>code\n</code></pre>\n"), std::string::npos); }},
      {"deep list then white space lines in code",
       [] {
         // Each "- " moves the content two columns in, so the innermost item's content starts at
         // column 2 * n. The four extra columns make the line indented code inside that item.
         std::string pad(2 * n + 4, ' ');
         // The lines of white space between x and y are too short to reach the item's content, yet
         // they belong to the code and must come out as empty lines.
         return repeat("- ", n) + "a\n\n" + pad + "x\n" + repeat("  \t\n", n) + pad + "y\n";
       },
       [](const std::string& h) { EXPECT_NE(h.find("<pre><code>x\n" + repeat("\n", n) + "y\n</code></pre>\n"), std::string::npos); }},
      {"deep list then blank lines in a fence",
       [] {
         // No four extra columns here: the fence already makes the lines code, and the padding
         // only keeps them inside the innermost item. With more of it, x would keep leading spaces
         // in the output.
         std::string pad(2 * n, ' ');
         // The closing fence needs the padding too, or it would lie outside the item that holds
         // the opening one.
         return repeat("- ", n) + "```\n" + pad + "x\n" + repeat("\n", n) + pad + "y\n" + pad + "```\n";
       },
       [](const std::string& h) { EXPECT_NE(h.find("<pre><code>x\n" + repeat("\n", n) + "y\n</code></pre>\n"), std::string::npos); }},
      {"many setext headings", [] { return repeat("a\n=\n", n); },
       [](const std::string& h) { EXPECT_EQ(occurrences(h, "</h1>"), n); }},
      {"deep list then blank lines", [] { return repeat("- ", n) + "a\n" + repeat("\n", n) + "b\n"; },
       [](const std::string& h) { EXPECT_TRUE(h.ends_with("<p>b</p>\n")); }},
  };
  for (const HostileCase& c : cases) {
    std::string body = c.Make();
    // A new Converter for each case, so that no buffer grown by an earlier body can influence the
    // time measured.
    Converter md;
    std::string html;
    // The clock runs around convert alone; building the body and checking the result stay outside.
    // A steady clock does not jump when the system time is set.
    auto start = std::chrono::steady_clock::now();
    Error err = convert(md, body, html);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A non-fatal expectation, so a failed conversion still reports its time and its shape.
    EXPECT_FALSE(err) << c.Name;
    EXPECT_LT(seconds, 10.0) << c.Name;
    // Any value of the variable turns the times on, even an empty one, since only its presence is
    // tested.
    if (std::getenv("DOCS_HOSTILE_TIMES")) std::fprintf(stderr, "%-40s %8.3f s\n", c.Name, seconds);
    c.Check(html);
    // HasFailure covers the whole test up to here, but the loop returns at the first failing case,
    // so a failure seen now belongs to this one. Check does not know the name, hence the extra
    // message.
    if (::testing::Test::HasFailure()) {
      ADD_FAILURE() << "in case: " << c.Name;
      return;
    }
  }
}

}  // namespace
}  // namespace markdown
