// The site's HTML output profile: the element forms the site depends on, beyond what the
// example suites check (they strip heading ids and accept several void-element forms).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "markdown/block.h"
#include "markdown/markdown.h"

namespace markdown {
namespace {

// Uses a new Converter for each body, so no case depends on the ones before it. On an error the
// test fails here, and the text written so far is still returned.
std::string toHtml(std::string_view body) {
  Converter md;
  std::string out;
  Error err = convert(md, body, out);
  EXPECT_FALSE(err) << err.Text;
  return out;
}

// A plain literal becomes a view that ends at its first NUL, so a body containing one has to be
// given with its length.
struct Case {
  const char* Name;
  std::string_view Markdown;
  std::string_view Html;
};

// Counts matches that do not overlap, since the search goes on after the whole match: "aa" occurs
// twice in "aaaa". The text looked for must not be empty, or the loop would find the same place
// forever.
size_t occurrences(std::string_view text, std::string_view what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string_view::npos; p = text.find(what, p + what.size())) n++;
  return n;
}

// Takes the count because the array arrives as a pointer. EXPECT lets the remaining cases run
// after a mismatch, and the name tells which one failed.
void expectCases(const Case* cases, size_t n) {
  for (size_t i = 0; i < n; i++) {
    EXPECT_EQ(toHtml(cases[i].Markdown), cases[i].Html) << cases[i].Name;
  }
}

TEST(Converter, ElementForms) {
  const Case cases[] = {
      {"empty body", "", ""},
      {"blank body", "\n  \n\t\n", ""},
      {"thematic break", "***\n", "<hr>\n"},
      {"hard line break", "a  \nb\n", "<p>a<br>\nb</p>\n"},
      {"soft line break", "a\nb\n", "<p>a\nb</p>\n"},
      {"image", "![a *b*](i.png \"t\")\n", "<p><img src=\"i.png\" alt=\"a b\" title=\"t\"></p>\n"},
      {"ordered list from 1", "1. a\n2. b\n", "<ol>\n<li>a</li>\n<li>b</li>\n</ol>\n"},
      {"ordered list from 3", "3. a\n4. b\n", "<ol start=\"3\">\n<li>a</li>\n<li>b</li>\n</ol>\n"},
      {"ordered list from 0", "0) a\n", "<ol start=\"0\">\n<li>a</li>\n</ol>\n"},
      {"tight list with a nested list", "- a\n  - b\n- c\n",
       "<ul>\n<li>a\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>c</li>\n</ul>\n"},
      {"tight item: paragraph after another block", "- ```\n  x\n  ```\n  after\n",
       "<ul>\n<li>\n<pre><code>x\n</code></pre>\nafter</li>\n</ul>\n"},
      {"loose list", "- a\n\n- b\n", "<ul>\n<li>\n<p>a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
      {"loose by blocks inside one item", "- a\n\n  b\n", "<ul>\n<li>\n<p>a</p>\n<p>b</p>\n</li>\n</ul>\n"},
      {"empty item", "-\n", "<ul>\n<li></li>\n</ul>\n"},
      {"block quote", "> a\n", "<blockquote>\n<p>a</p>\n</blockquote>\n"},
      {"indented code", "    a < b\n", "<pre><code>a &lt; b\n</code></pre>\n"},
      {"fenced code without info", "```\nx\n```\n", "<pre><code>x\n</code></pre>\n"},
      {"fenced code: first word of the info", "```go  run it\nx\n```\n",
       "<pre><code class=\"language-go\">x\n</code></pre>\n"},
      {"fenced code: info escaped and resolved", "~~~ a&amp;b\\<c\n~~~\n",
       "<pre><code class=\"language-a&amp;b&lt;c\"></code></pre>\n"},
      {"heading in a block quote and a list", "> # A\n- ## B\n",
       "<blockquote>\n<h1 id=\"a\">A</h1>\n</blockquote>\n<ul>\n<li>\n<h2 id=\"b\">B</h2>\n</li>\n</ul>\n"},
      {"setext heading keeps both lines", "About this\nGuide\n===\n", "<h1 id=\"guide\">About this\nGuide</h1>\n"},
      {"four characters escaped, apostrophe kept", "it's & \"q\" 1 < 2 > 0\n",
       "<p>it's &amp; &quot;q&quot; 1 &lt; 2 &gt; 0</p>\n"},
      {"bare web address stays text", "see https://example.com -- \"ok\"\n",
       "<p>see https://example.com -- &quot;ok&quot;</p>\n"},
      {"brace group stays text", "## Intro {#start}\n", "<h2 id=\"intro-start\">Intro {#start}</h2>\n"},
      {"strikethrough", "~a~ ~~b~~ ~~~c~~~\n", "<p><del>a</del> <del>b</del> ~~~c~~~</p>\n"},
      {"raw inline HTML copied", "a <span class=\"x\">b</span>\n", "<p>a <span class=\"x\">b</span></p>\n"},
      {"div block copied", "<div class=\"note\">\n*not emphasis*\n</div>\n",
       "<div class=\"note\">\n*not emphasis*\n</div>\n"},
      {"script block copied", "<script>\nif (a < b) {}\n\n</script>\nafter\n",
       "<script>\nif (a < b) {}\n\n</script>\n<p>after</p>\n"},
  };
  expectCases(cases, std::size(cases));
}

TEST(Converter, TaskListItems) {
  const Case cases[] = {
      {"unticked and ticked", "- [ ] a\n- [x] b\n- [X] c\n",
       "<ul>\n<li><input disabled=\"\" type=\"checkbox\"> a</li>\n"
       "<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> b</li>\n"
       "<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> c</li>\n</ul>\n"},
      {"no space after the marker", "- [x]Done\n",
       "<ul>\n<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> Done</li>\n</ul>\n"},
      {"marker alone", "- [ ]\n", "<ul>\n<li><input disabled=\"\" type=\"checkbox\"> </li>\n</ul>\n"},
      {"white space after the marker consumed", "- [x] \t  a\n",
       "<ul>\n<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> a</li>\n</ul>\n"},
      {"tab as the middle character", "- [\t] a\n",
       "<ul>\n<li><input disabled=\"\" type=\"checkbox\"> a</li>\n</ul>\n"},
      {"ordered item", "1. [x] a\n", "<ol>\n<li><input checked=\"\" disabled=\"\" type=\"checkbox\"> a</li>\n</ol>\n"},
      {"loose item", "- [x] a\n\n- b\n",
       "<ul>\n<li>\n<p><input checked=\"\" disabled=\"\" type=\"checkbox\"> "
       "a</p>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
      {"not at the start of the paragraph", "- a [x] b\n", "<ul>\n<li>a [x] b</li>\n</ul>\n"},
      {"not outside a list item", "[x] a\n", "<p>[x] a</p>\n"},
      {"not in a later paragraph", "- a\n\n  [x] b\n", "<ul>\n<li>\n<p>a</p>\n<p>[x] b</p>\n</li>\n</ul>\n"},
      {"not when the first block is a quote", "- > [x] a\n",
       "<ul>\n<li>\n<blockquote>\n<p>[x] a</p>\n</blockquote>\n</li>\n</ul>\n"},
      {"other middle character", "- [y] a\n", "<ul>\n<li>[y] a</li>\n</ul>\n"},
  };
  expectCases(cases, std::size(cases));
}

TEST(Converter, Tables) {
  // The delimiter row needs as many cells as the header, or both lines stay a paragraph. It needs
  // no pipe if it has a colon, but a bare "-" is a setext underline and "- | -" starts a list
  // item. Missing cells are filled without a style even in an aligned column, and extra ones are
  // dropped. Some lines that could not interrupt a paragraph still end a table: "2. b", a lone
  // span tag and indented code. Three spaces of indentation still make a row, four make code. An
  // escaped pipe loses its backslash even inside a code span.
  const Case cases[] = {
      {"alignments as style attributes", "| a | b | c | d |\n|:-|-:|:-:|-|\n| 1 | 2 | 3 | 4 |\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:left\">a</th>\n<th style=\"text-align:right\">b</th>\n"
       "<th style=\"text-align:center\">c</th>\n<th>d</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
       "<td style=\"text-align:left\">1</td>\n<td style=\"text-align:right\">2</td>\n"
       "<td style=\"text-align:center\">3</td>\n<td>4</td>\n</tr>\n</tbody>\n</table>\n"},
      {"no body rows, no tbody", "| a |\n|:-:|\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:center\">a</th>\n</tr>\n</thead>\n</table>\n"},
      {"short row filled with unstyled cells", "| a | b |\n|:-:|-:|\n| 1 |\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:center\">a</th>\n<th style=\"text-align:right\">b</th>\n"
       "</tr>\n</thead>\n<tbody>\n<tr>\n<td style=\"text-align:center\">1</td>\n<td></td>\n</tr>\n"
       "</tbody>\n</table>\n"},
      {"cells past the header dropped", "a | b\n--|--\n1 | 2 | 3\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n"
       "<td>2</td>\n</tr>\n</tbody>\n</table>\n"},
      {"escaped pipes, also in code", "| a \\| b | `c\\|d` |\n|-|-|\n",
       "<table>\n<thead>\n<tr>\n<th>a | b</th>\n<th><code>c|d</code></th>\n</tr>\n</thead>\n</table>\n"},
      {"paragraph lines before the header stay a paragraph", "intro\n| a |\n| - |\n| 1 |\n",
       "<p>intro</p>\n<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n"
       "</tr>\n</tbody>\n</table>\n"},
      {"row without a pipe is a row", "| a | b |\n| - | - |\nc\n\nd\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>c</td>\n"
       "<td></td>\n</tr>\n</tbody>\n</table>\n<p>d</p>\n"},
      {"cell counts differ: a paragraph", "| a | b |\n| - |\n", "<p>| a | b |\n| - |</p>\n"},
      {"a dash line alone is a setext underline", "a\n-\n", "<h2 id=\"a\">a</h2>\n"},
      {"a list item before a delimiter row", "a | b\n- | -\n", "<p>a | b</p>\n<ul>\n<li>| -</li>\n</ul>\n"},
      {"a delimiter row needs no pipe", "a\n:-:\nb\n",
       "<table>\n<thead>\n<tr>\n<th style=\"text-align:center\">a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
       "<td style=\"text-align:center\">b</td>\n</tr>\n</tbody>\n</table>\n"},
      {"indented code ends the table", "| a |\n| - |\n    code\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n<pre><code>code\n</code></pre>\n"},
      {"any list item ends the table", "| a |\n| - |\n2. b\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n<ol start=\"2\">\n<li>b</li>\n</ol>\n"},
      {"a tag alone ends the table", "| a |\n| - |\n<span>\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n<span>\n"},
      {"a lone pipe is no row", "| a |\n| - |\n|\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n<p>|</p>\n"},
      {"an indented row is a row", "| a |\n| - |\n   b\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>b</td>\n</tr>\n</tbody>\n</table>\n"},
      {"table in a list item", "- | a |\n  | - |\n  | 1 |\n",
       "<ul>\n<li>\n<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n<td>1</td>\n"
       "</tr>\n</tbody>\n</table>\n</li>\n</ul>\n"},
      {"a block quote ends the table", "| a |\n| - |\n> q\n",
       "<table>\n<thead>\n<tr>\n<th>a</th>\n</tr>\n</thead>\n</table>\n<blockquote>\n<p>q</p>\n</blockquote>\n"},
  };
  expectCases(cases, std::size(cases));
}

TEST(Converter, BlockTagNames) {
  // A block by the sixth condition may interrupt a paragraph; one by the seventh may not.
  const Case cases[] = {
      {"search is a block tag", "a\n<search>\nb\n", "<p>a</p>\n<search>\nb\n"},
      {"meta is a block tag", "a\n<meta charset=\"utf-8\">\n", "<p>a</p>\n<meta charset=\"utf-8\">\n"},
      {"closing block tag", "a\n</section>\n", "<p>a</p>\n</section>\n"},
      {"block tag in upper case", "a\n<DETAILS>\n", "<p>a</p>\n<DETAILS>\n"},
      {"source is not a block tag", "a\n<source src=\"v.webm\">\n", "<p>a\n<source src=\"v.webm\"></p>\n"},
      {"source alone starts a block by the seventh", "<source src=\"v.webm\">\nb\n", "<source src=\"v.webm\">\nb\n"},
      {"a name that only starts like a block tag", "a\n<divx>\n", "<p>a\n<divx></p>\n"},
  };
  expectCases(cases, std::size(cases));
}

TEST(Converter, NulAndLineEnds) {
  const Case cases[] = {
      {"NUL in an HTML block", std::string_view("<div>\n\0x\n</div>\n", 15), "<div>\n\xEF\xBF\xBDx\n</div>\n"},
      {"NUL in a code block", std::string_view("    a\0b\n", 8),
       "<pre><code>a\xEF\xBF\xBD"
       "b\n</code></pre>\n"},
      {"NUL in text", std::string_view("a\0b\n", 4),
       "<p>a\xEF\xBF\xBD"
       "b</p>\n"},
      {"NUL in a heading is dropped from its id", std::string_view("# a\0b\n", 6),
       "<h1 id=\"ab\">a\xEF\xBF\xBD"
       "b</h1>\n"},
      {"CR line ends", "# a\r\rb\rc\r", "<h1 id=\"a\">a</h1>\n<p>b\nc</p>\n"},
      {"CRLF line ends", "- a\r\n- b\r\n\r\n```\r\nx\r\n```\r\n",
       "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n<pre><code>x\n</code></pre>\n"},
      {"no final line end", "a\n    b", "<p>a\nb</p>\n"},
      {"invalid UTF-8 passes through", "\xff\xfe a\n", "<p>\xff\xfe a</p>\n"},
  };
  expectCases(cases, std::size(cases));
}

TEST(Converter, BlockStructure) {
  const Case cases[] = {
      {"a block opened on the line ends lazy continuation", "- a\n>     code\n",
       "<ul>\n<li>a</li>\n</ul>\n<blockquote>\n<pre><code>code\n</code></pre>\n</blockquote>\n"},
      {"a tag alone may not interrupt a lazy paragraph", "> a\n<span>\n",
       "<blockquote>\n<p>a\n<span></p>\n</blockquote>\n"},
      {"closing pre tag alone is an HTML block", "</pre>\nx\n", "</pre>\nx\n"},
      {"a paragraph of definitions only is no paragraph", "[x]: /u\n---\n", "<hr>\n"},
      {"a definition then an underline of '='", "[x]: /u\n===\n", "<p>===</p>\n"},
      {"items apart by a blank line after code are loose", "-     code\n\n- b\n",
       "<ul>\n<li>\n<pre><code>code\n</code></pre>\n</li>\n<li>\n<p>b</p>\n</li>\n</ul>\n"},
      {"a blank line inside a fence keeps the list tight", "- ```\n  a\n\n  b\n  ```\n- c\n",
       "<ul>\n<li>\n<pre><code>a\n\nb\n</code></pre>\n</li>\n<li>c</li>\n</ul>\n"},
      {"blank lines at the end keep the list tight", "- a\n- b\n\n\n", "<ul>\n<li>a</li>\n<li>b</li>\n</ul>\n"},
      {"a blank line in a nested list loosens the outer one", "- a\n  - b\n\n- c\n",
       "<ul>\n<li>\n<p>a</p>\n<ul>\n<li>b</li>\n</ul>\n</li>\n<li>\n<p>c</p>\n</li>\n</ul>\n"},
      {"an empty item ends at a blank line not indented past it", "-\n\t\n \n  x\n",
       "<ul>\n<li></li>\n</ul>\n<p>x</p>\n"},
      {"white space lines in code keep what the containers leave", "- a\n\n      x\n\n        \n\t\t \n      y\n",
       "<ul>\n<li>\n<p>a</p>\n<pre><code>x\n\n  \n   \ny\n</code></pre>\n</li>\n</ul>\n"},
      {"a tab after a lazy line's indentation is stripped", "1.    [x]: /u\n\t===\n", "<ol>\n<li>===</li>\n</ol>\n"},
  };
  expectCases(cases, std::size(cases));
}

// Item content and list looseness: a paragraph of definitions only is a block of its item
// (it writes nothing), and an item that begins with a blank line ends at the next one.
TEST(Converter, ListItemsWithDefinitionsAndBlankLines) {
  const Case cases[] = {
      {"definitions after code keep the list tight",
       "1. Install:\n   ```sh\n   npm i\n   ```\n   [npm]: https://npmjs.com\n2. Run it\n",
       "<ol>\n<li>Install:\n<pre><code class=\"language-sh\">npm i\n</code></pre>\n</li>\n<li>Run it</li>\n</ol>\n"},
      {"definitions between headings keep the list tight", "- a\n- # h\n  [r]: /u\n  # g\n",
       "<ul>\n<li>a</li>\n<li>\n<h1 id=\"h\">h</h1>\n<h1 id=\"g\">g</h1>\n</li>\n</ul>\n"},
      {"an item of one definition over two lines", "- [a]:\n  /u\n- c\n", "<ul>\n<li></li>\n<li>c</li>\n</ul>\n"},
      {"blank line between a definition and a paragraph loosens", "- [foo]: /url\n\n  text\n",
       "<ul>\n<li>\n<p>text</p>\n</li>\n</ul>\n"},
      {"blank line between a paragraph and a definition loosens", "- a\n\n  [ref]: /url\n",
       "<ul>\n<li>\n<p>a</p>\n</li>\n</ul>\n"},
      {"blank lines after a definition do not end the item", "- [r]: /u\n\n\n  q\n",
       "<ul>\n<li>\n<p>q</p>\n</li>\n</ul>\n"},
      {"definition used after the list", "- [r]: /u\n\n\n  [r]\n",
       "<ul>\n<li>\n<p><a href=\"/u\">r</a></p>\n</li>\n</ul>\n"},
      {"an empty item ends at an indented white-space line", "-\n   \n  foo\n", "<ul>\n<li></li>\n</ul>\n<p>foo</p>\n"},
      {"an empty item ends at an indented white-space line in a run", "-\n   \n     \n  foo\n",
       "<ul>\n<li></li>\n</ul>\n<p>foo</p>\n"},
      {"an empty nested item ends, its parent goes on", "- -\n     \n  foo\n",
       "<ul>\n<li>\n<ul>\n<li></li>\n</ul>\n<p>foo</p>\n</li>\n</ul>\n"},
      {"an empty item in a quote ends at an indented blank quote line", "> -\n>    \n>   foo\n",
       "<blockquote>\n<ul>\n<li></li>\n</ul>\n<p>foo</p>\n</blockquote>\n"},
  };
  expectCases(cases, std::size(cases));
}

// For two columns the head is "| h | h |" over "|:-:|:-:|". Each "x" row has one cell, so it needs
// columns - 1 fillers.
std::string tableOfShortRows(size_t columns, size_t rows) {
  std::string body = "|";
  for (size_t i = 0; i < columns; i++) body += " h |";
  body += "\n|";
  for (size_t i = 0; i < columns; i++) body += ":-:|";
  body += "\n";
  for (size_t i = 0; i < rows; i++) body += "x\n";
  return body;
}

TEST(Converter, TableFillerCellsAreBounded) {
  // A sparse table of 20 columns over 4,000 one-cell rows: 76,000 filler cells, all written.
  std::string sparse = toHtml(tableOfShortRows(20, 4000));
  EXPECT_EQ(sparse.find("<p>"), std::string::npos);
  EXPECT_EQ(occurrences(sparse, "<td></td>\n"), 19u * 4000);
  EXPECT_EQ(occurrences(sparse, "<td style=\"text-align:center\">x</td>\n"), 4000u);
  EXPECT_TRUE(sparse.ends_with("</tr>\n</tbody>\n</table>\n"));
  // Many columns over many one-cell rows would write columns x rows empty cells; past the
  // bound the rest is a paragraph, and the table before it is closed whole.
  const size_t columns = 2000;
  std::string body = tableOfShortRows(columns, 2000);
  std::string html = toHtml(body);
  size_t bound = std::max(kTableFillerFloor, kTableFillerPerByte * body.size());
  size_t filler = occurrences(html, "<td></td>\n");
  EXPECT_LE(filler, bound);
  EXPECT_GT(filler, bound - columns);
  EXPECT_LT(html.size(), 10 * bound + 64 * columns + 64 * body.size());
  size_t tableEnd = html.find("</tr>\n</tbody>\n</table>\n<p>x\n");
  ASSERT_NE(tableEnd, std::string::npos);
  EXPECT_EQ(occurrences(html, "<tr>\n"), occurrences(html, "</tr>\n"));
  EXPECT_TRUE(html.ends_with("x</p>\n"));
}

// The second body repeats the heading and uses [r] without defining it. A definition kept from the
// first would turn it into a link, and a kept identifier would force an id other than "x".
TEST(Converter, ReusedConverterKeepsNoDocumentState) {
  Converter md;
  std::string first, second;
  ASSERT_FALSE(convert(md, "[r]: /one\n# X\n[r]\n", first));
  ASSERT_FALSE(convert(md, "# X\n[r]\n", second));
  EXPECT_EQ(first, "<h1 id=\"x\">X</h1>\n<p><a href=\"/one\">r</a></p>\n");
  EXPECT_EQ(second, "<h1 id=\"x\">X</h1>\n<p>[r]</p>\n");
  // Output is appended to what the buffer holds.
  std::string out = "keep";
  ASSERT_FALSE(convert(md, "a", out));
  EXPECT_EQ(out, "keep<p>a</p>\n");
}

// Moving hands over the pointer to the state, so b works with what a had allocated; a is not used
// again.
TEST(Converter, MovedConverterStillWorks) {
  Converter a;
  Converter b(std::move(a));
  std::string out;
  ASSERT_FALSE(convert(b, "*a*", out));
  EXPECT_EQ(out, "<p><em>a</em></p>\n");
}

// A paragraph's lines inside containers may share a record; the text stays as written.
TEST(Converter, ParagraphLinesInContainers) {
  const Case cases[] = {
      {"quote lines after prefixes of different lengths", "> a\n> b\n>  c\n> d\nlazy\n> e\n",
       "<blockquote>\n<p>a\nb\nc\nd\nlazy\ne</p>\n</blockquote>\n"},
      {"item lines", "- a\n  b\n  c\n   d\n  e\n", "<ul>\n<li>a\nb\nc\nd\ne</li>\n</ul>\n"},
      {"hard breaks in a quote", "> a  \n> b\\\n> c\n> d\n",
       "<blockquote>\n<p>a<br>\nb<br>\nc\nd</p>\n</blockquote>\n"},
      {"a tab in the prefix", "> a\n>\tb\n> c\n> d\n", "<blockquote>\n<p>a\nb\nc\nd</p>\n</blockquote>\n"},
      {"nested quotes", "> > a\n> > b\n> > c\n> > d\n",
       "<blockquote>\n<blockquote>\n<p>a\nb\nc\nd</p>\n</blockquote>\n</blockquote>\n"},
      {"definitions in a quote, then text", "> [a]: /u\n> [b]: /v\n> text [a] [b]\n> more\n> end\n",
       "<blockquote>\n<p>text <a href=\"/u\">a</a> <a href=\"/v\">b</a>\nmore\nend</p>\n</blockquote>\n"},
      {"definitions, then a heading", "> [a]: /u\n> [b]: /v 'x\n> y'\n> [c]: /w\n> Head [c]\n> two\n> ===\n",
       "<blockquote>\n<h1 id=\"two\">Head <a href=\"/w\">c</a>\ntwo</h1>\n</blockquote>\n"},
      {"definitions, then a table", "[a]: /u\n[b]: /v\nt [a] [b]\nu\n| x |\n|-|\n",
       "<p>t <a href=\"/u\">a</a> <a "
       "href=\"/v\">b</a>\nu</p>\n<table>\n<thead>\n<tr>\n<th>x</th>\n</tr>\n</thead>\n</table>\n"},
      {"definitions only, in an item", "- [a]: /u\n  [b]: /v\n  [c]: /w\n\n  [a] [b] [c]\n",
       "<ul>\n<li>\n<p><a href=\"/u\">a</a> <a href=\"/v\">b</a> <a href=\"/w\">c</a></p>\n</li>\n</ul>\n"},
  };
  expectCases(cases, std::size(cases));
}

}  // namespace
}  // namespace markdown
