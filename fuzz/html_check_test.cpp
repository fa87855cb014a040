// The converter checker of the fuzz target must accept every correct rendering (the shared
// conformance examples, put into the converter's output profile) and catch broken ones.
#include "fuzz/html_check.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Example {
  int Number = 0;
  std::string Markdown, Html;
};

// Just enough JSON for the conformance files: an array of flat objects of strings and
// numbers.
struct Reader {
  std::string_view s;
  size_t i = 0;
  bool ok = true;
  void ws() { while (i < s.size() && (s[i] == ' ' || s[i] == '\n' || s[i] == '\t' || s[i] == '\r')) ++i; }
  bool eat(char c) { ws(); if (i < s.size() && s[i] == c) { ++i; return true; } return false; }
  void appendCp(std::string& out, unsigned cp) {
    if (cp < 0x80) { out += char(cp); }
    else if (cp < 0x800) { out += char(0xc0 | (cp >> 6)); out += char(0x80 | (cp & 0x3f)); }
    else if (cp < 0x10000) { out += char(0xe0 | (cp >> 12)); out += char(0x80 | ((cp >> 6) & 0x3f)); out += char(0x80 | (cp & 0x3f)); }
    else { out += char(0xf0 | (cp >> 18)); out += char(0x80 | ((cp >> 12) & 0x3f)); out += char(0x80 | ((cp >> 6) & 0x3f)); out += char(0x80 | (cp & 0x3f)); }
  }
  std::string str() {
    std::string out;
    if (!eat('"')) { ok = false; return out; }
    while (i < s.size() && s[i] != '"') {
      if (s[i] != '\\') { out += s[i++]; continue; }
      char e = s[i + 1];
      i += 2;
      switch (e) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'u': {
          unsigned cp = std::stoul(std::string(s.substr(i, 4)), nullptr, 16);
          i += 4;
          if (cp >= 0xd800 && cp < 0xdc00 && s.substr(i, 2) == "\\u") {
            unsigned lo = std::stoul(std::string(s.substr(i + 2, 4)), nullptr, 16);
            i += 6;
            cp = 0x10000 + ((cp - 0xd800) << 10) + (lo - 0xdc00);
          }
          appendCp(out, cp);
          break;
        }
        default: out += e;
      }
    }
    ++i;
    return out;
  }
  std::vector<Example> examples() {
    std::vector<Example> out;
    if (!eat('[')) { ok = false; return out; }
    while (ok && eat('{')) {
      Example ex;
      do {
        std::string key = str();
        if (!eat(':')) { ok = false; break; }
        ws();
        if (i < s.size() && s[i] == '"') {
          std::string v = str();
          if (key == "markdown") ex.Markdown = v;
          if (key == "html") ex.Html = v;
        } else {
          size_t start = i;
          while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
          if (key == "example") ex.Number = std::stoi(std::string(s.substr(start, i - start)));
        }
      } while (eat(','));
      if (!eat('}')) ok = false;
      out.push_back(ex);
      eat(',');
    }
    return out;
  }
};

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
  for (size_t at = s.find(from); at != s.npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

// The output profile: void elements without the closing slash, alignment as a style.
std::string toProfile(std::string html) {
  replaceAll(html, " />", ">");
  for (const char* a : {"left", "right", "center"}) {
    replaceAll(html, std::string("align=\"") + a + "\"", std::string("style=\"text-align:") + a + "\"");
  }
  return html;
}

std::vector<Example> load(const std::string& name) {
  const char* src = std::getenv("DOCS_SOURCE_DIR");
  std::string path = std::string(src ? src : "..") + "/../shared/conformance/" + name;
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Reader r{text};
  auto out = r.examples();
  EXPECT_TRUE(r.ok) << path;
  return out;
}

TEST(HtmlCheck, AcceptsEveryConformanceRendering) {
  size_t seen = 0;
  for (const char* file : {"commonmark-0.31.2.json", "gfm-extensions.json"}) {
    for (const Example& ex : load(file)) {
      ++seen;
      EXPECT_EQ(htmlcheck::checkConverterOutput(ex.Markdown, toProfile(ex.Html)), "")
          << file << " example " << ex.Number << "\n" << ex.Markdown << "\n---\n" << toProfile(ex.Html);
    }
  }
  if (seen == 0) GTEST_SKIP() << "conformance data not found";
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
    std::string problem = htmlcheck::checkConverterOutput(c.Input, c.Html);
    EXPECT_NE(problem.find(c.Problem), std::string::npos) << c.Html << " gave: " << problem;
  }
}

TEST(HtmlCheck, RawHtmlMentionedInTheInputIsNotJudged) {
  // A raw <div> with an unterminated attribute, and a raw </em>, are copied from the input;
  // the converter's own elements around them still have to nest.
  EXPECT_EQ(htmlcheck::checkConverterOutput("> <div title=\"x\n\n*a* </em>",
                                            "<blockquote>\n<div title=\"x\n</blockquote>\n<p><em>a</em> </em></p>\n"),
            "");
  EXPECT_NE(htmlcheck::checkConverterOutput("> <div title=\"x", "<blockquote>\n<div title=\"x\n"), "");
  // Found by the fuzzer: parent rules must not fire where a list or table element of the
  // input may be raw HTML, and the converter's own list around it is skipped with it.
  EXPECT_EQ(htmlcheck::checkConverterOutput("- a <ul\n", "<ul>\n<li>a &lt;ul</li>\n</ul>\n"), "");
  EXPECT_EQ(htmlcheck::checkConverterOutput("- *a* <li\n", "<ul>\n<li><em>a</em> &lt;li</li>\n</ul>\n"), "");
}

}  // namespace
