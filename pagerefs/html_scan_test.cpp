/*
 * Feeds HTML strings to scanHtmlRefs and compares what it finds as short text lines, so that
 * order, line number, kind and value are checked together. A table covers the markup rules one by
 * one; the remaining tests cover the line offset, a script that never ends and very long malformed
 * input.
 */
#include "pagerefs/html_scan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "LINE kind=value" per ref; kind is href, src, img (an image's src or poster), srcset, id
// or base.
std::vector<std::string> scan(std::string_view html, uint32_t firstLine = 1) {
  std::vector<HtmlRef> refs;
  scanHtmlRefs(html, firstLine, refs);
  std::vector<std::string> out;
  for (const HtmlRef& r : refs) {
    // The kinds with a value of their own are told apart first, so OnImage is consulted for Src
    // alone. A srcset also has OnImage set and still prints as srcset.
    const char* kind = r.Kind == HtmlRefKind::Href     ? "href"
                       : r.Kind == HtmlRefKind::Id     ? "id"
                       : r.Kind == HtmlRefKind::SrcSet ? "srcset"
                       : r.Kind == HtmlRefKind::Base   ? "base"
                       : r.OnImage                     ? "img"
                                                       : "src";
    // Value is a view into html; the copy made here lets the result stand on its own.
    out.push_back(std::to_string(r.Line) + " " + kind + "=" + std::string(r.Value));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(ScanHtmlRefs, Attributes) {
  struct Case {
    const char* Name;
    std::string_view Html;
    Strings Want;
  };
  const Case cases[] = {
      {"quoted, single-quoted, unquoted",
       "<a href=\"/a/\" id='x' class=c>t</a><img src=i.png alt=\"\">",
       {"1 href=/a/", "1 id=x", "1 img=i.png"}},
      {"names in any case, spaces around =", "<A HREF = \"/a/\"><IMG Src='p'>", {"1 href=/a/", "1 img=p"}},
      {"src off img", "<script src=\"/s.js\"></script><iframe src=\"/f/\"></iframe>", {"1 src=/s.js", "1 src=/f/"}},
      {"a name counts as an id, other names do not", "<a name=\"old\"></a><input name=\"q\">", {"1 id=old"}},
      {"the first of two equal attributes", "<a href=\"/1/\" href=\"/2/\">", {"1 href=/1/"}},
      {"references are kept as written", "<a href=\"/a/?x=1&amp;y=2\">", {"1 href=/a/?x=1&amp;y=2"}},
      {"attribute without value", "<a href id=\"k\">", {"1 id=k"}},
      {"a '>' inside quotes", "<a title=\"a>b\" href=\"/q/\">", {"1 href=/q/"}},
      {"lines count from firstLine", "<div\nid=\"a\">\n\n<img\n  src=\"b\">", {"2 id=a", "5 img=b"}},
      {"comments are skipped", "<!-- <a href=\"/no/\"> --><a href=\"/yes/\">", {"1 href=/yes/"}},
      {"script and style text is skipped",
       "<script>var s = '<a href=\"/no/\">';</script><style>a{}</style><a href=/y/>",
       {"1 href=/y/"}},
      {"an end tag of another name does not end the script",
       "<script>x('</div><a href=\"/no/\">')</SCRIPT ><b id=z>",
       {"1 id=z"}},
      {"closing tags, declarations and stray '<' carry nothing",
       "</a href=\"/no/\"> <!doctype html> 1 < 2 <?x href=\"/no/\"?>",
       {}},
      {"an unclosed quote ends the scan", "<a id=\"one\"><a href=\"/never", {"1 id=one"}},
      {"nothing after the tag name", "<a", {}},
      {"srcset and poster",
       "<img srcset=\"a.png 1x, b.png 2x\"><video poster=p.png><source src=v.mp4 srcset=s.webp>",
       {"1 srcset=a.png 1x, b.png 2x", "1 img=p.png", "1 src=v.mp4", "1 srcset=s.webp"}},
      {"a base element's href", "<base href=\"/docs/\" target=_top><BASE HREF=x>", {"1 base=/docs/", "1 base=x"}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.Html), c.Want) << c.Name;
}

TEST(ScanHtmlRefs, FirstLineOffsetsEveryLine) {
  EXPECT_EQ(scan("<a href=\"x\">\n<a href=\"y\">", 40), (Strings{"40 href=x", "41 href=y"}));
}

TEST(ScanHtmlRefs, AnUnendedScriptHidesTheRest) { EXPECT_EQ(scan("<script>\n<a href=\"/no/\">"), Strings{}); }

TEST(ScanHtmlRefs, LongInputIsLinear) {
  // Inputs that would make a careless scan go back over the text again and again.
  std::string tag, script = "<script>", ends;
  // Each string leaves something open for its whole length. In tag the first start tag never
  // closes, so each later <a is read as an attribute without a value. In script each near miss of
  // the end tag moves the search forward past its </. In ends the first </a looks for a '>' that
  // never comes and goes straight to the end.
  for (int i = 0; i < 200000; i++) {
    tag += "<a x=1 ";
    script += "</scrip";
    ends += "</a <!- ";
  }
  EXPECT_EQ(scan(tag), Strings{});
  EXPECT_EQ(scan(script), Strings{});
  EXPECT_EQ(scan(ends), Strings{});
}

}  // namespace
