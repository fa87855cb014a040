// What the check keeps of a converted page: in-site references in source order, with the
// destination a browser is given and the form a message quotes, and the ids.
#include "pagerefs/page_refs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

PageRefs keptOf(std::string_view body) {
  markdown::Converter md;
  markdown::BodyNotes notes;
  std::string html;
  Error err = markdown::convert(md, body, html, &notes);
  EXPECT_FALSE(err) << err.Text;
  PageRefs refs;
  keepPageRefs(notes, refs);
  return refs;
}

// "LINE WORD DEST" and " (WRITTEN)" when the written form is kept apart.
Strings refsOf(const PageRefs& p) {
  Strings out;
  for (const PageRef& r : p.Refs) {
    const char* word = r.Word == RefWord::Image ? "image" : r.Word == RefWord::Source ? "source" : "link";
    std::string s = std::to_string(r.Line) + " " + word + " " + std::string(refDest(p, r));
    if (r.WrittenApart) s += " (" + std::string(refWritten(p, r)) + ")";
    out.push_back(s);
  }
  return out;
}

Strings idsOf(const PageRefs& p) {
  Strings out;
  size_t start = 0;
  for (size_t end : p.IdEnds) {
    out.emplace_back(p.IdText.substr(start, end - start));
    start = end;
  }
  return out;
}

TEST(KeepPageRefs, InSiteRefsOfLinksAndRawHtmlInSourceOrder) {
  PageRefs p = keptOf(
      "# Start\n"
      "\n"
      "[a](/a/) <a href=\"/raw/?x=1&amp;y=2\">r</a> ![i](pic%20one.png)\n"
      "[off](https://example.com/) [mail](mailto:x@example.com) [cdn](//cdn.example.com/)\n"
      "<a href=\"HTTPS://example.com/\">off</a> [b](<b c.md>)\n"
      "\n"
      "<div>\n"
      "<img src=\"/i.png\"> <video><source src=\"/v.mp4\"></video>\n"
      "<a href=\" //host/\">x</a>\n"
      "</div>\n"
      "\n"
      "[last](#start)\n");
  EXPECT_EQ(refsOf(p), (Strings{"3 link /a/", "3 link /raw/?x=1&y=2 (/raw/?x=1&amp;y=2)", "3 image pic%20one.png",
                                "5 link b%20c.md (b c.md)", "8 image /i.png", "8 source /v.mp4", "12 link #start"}));
}

TEST(KeepPageRefs, HeadingIdsAndRawIdsDecoded) {
  PageRefs p = keptOf("# FAQ\n\n## FAQ\n\n<div id=\"caf&eacute;\"><a name=\"n&amp;m\"></a></div>\n\nx <span id=\"in\">y</span>\n");
  EXPECT_EQ(idsOf(p), (Strings{"faq", "faq-1", "caf\xC3\xA9", "n&m", "in"}));
}

TEST(KeepPageRefs, ReplacesWhatWasKeptBefore) {
  PageRefs p = keptOf("# A\n\n[a](/a/)\n");
  markdown::Converter md;
  markdown::BodyNotes notes;
  std::string html;
  ASSERT_FALSE(markdown::convert(md, "[b](/b/)\n", html, &notes));
  keepPageRefs(notes, p);
  EXPECT_EQ(refsOf(p), (Strings{"1 link /b/"}));
  EXPECT_TRUE(idsOf(p).empty());
}

}  // namespace
