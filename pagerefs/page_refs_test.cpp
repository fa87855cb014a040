// What the check keeps of a converted page: in-site references in source order, with the
// destination a browser is given and the form a message quotes, and the ids.
#include "pagerefs/page_refs.h"

#include "markdown/convert_way.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// All of a page's notes kept at once, the way a page whose body holds fewer than one batch is.
void keepAll(const markdown::BodyNotes& notes, PageRefs& refs) {
  RefKeeper k;
  beginPageRefs(k, refs);
  keepNotes(k, notes, refs);
  endPageRefs(refs);
}

PageRefs keptOf(std::string_view body) {
  markdown::Converter md;
  markdown::BodyNotes notes;
  std::string html;
  Error err = markdown::convert(md, body, html, &notes);
  EXPECT_FALSE(err) << err.Text;
  PageRefs refs;
  keepAll(notes, refs);
  return refs;
}

// "LINE WORD DEST" and " (WRITTEN)" when the written form is kept apart.
Strings refsOf(const PageRefs& p) {
  Strings out;
  RefCursor at;
  PageRef r;
  while (nextRef(p, at, r)) {
    const char* word = r.Word == RefWord::Image     ? "image"
                       : r.Word == RefWord::Source  ? "source"
                       : r.Word == RefWord::Finding ? "finding"
                                                    : "link";
    std::string s = std::to_string(r.Line) + " " + word + " " + std::string(r.Dest);
    if (r.Written != r.Dest) s += " (" + std::string(r.Written) + ")";
    out.push_back(s);
  }
  return out;
}

Strings idsOf(const PageRefs& p) {
  Strings out;
  IdCursor at;
  while (nextId(p, at)) out.push_back(at.Id);
  return out;
}

TEST(PageRefs, InSiteRefsOfLinksAndRawHtmlInSourceOrder) {
  PageRefs p = keptOf("# Start\n"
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

TEST(PageRefs, HeadingIdsAndRawIdsDecoded) {
  PageRefs p = keptOf(
      "# FAQ\n\n## FAQ\n\n<div id=\"caf&eacute;\"><a name=\"n&amp;m\"></a></div>\n\nx <span id=\"in\">y</span>\n");
  EXPECT_EQ(idsOf(p), (Strings{"faq", "faq-1", "caf\xC3\xA9", "n&m", "in"}));
}

TEST(PageRefs, RawAttributesAreDecodedAsABrowserDecodesThem) {
  // In an attribute "&amp" needs no ';' unless a letter, digit or '=' follows ("&notit;"
  // stays); "&#150;" is the windows-1252 dash.
  PageRefs p =
      keptOf("<a href=\"/files/x&amp.txt\" id=\"n&amp\"></a> <a href=\"/a?x&ampy=1&#150;\" name=\"&notit;\"></a>\n");
  EXPECT_EQ(refsOf(p),
            (Strings{"1 link /files/x&.txt (/files/x&amp.txt)", "1 link /a?x&ampy=1\xE2\x80\x93 (/a?x&ampy=1&#150;)"}));
  EXPECT_EQ(idsOf(p), (Strings{"n&", "&notit;"}));
}

TEST(PageRefs, EachSrcsetCandidateAndThePoster) {
  PageRefs p = keptOf("<img srcset=\"/a.png 1x, /b&amp;c.png 2x,/d.png,, /e.png 100w\">\n"
                      "<img srcset=\"https://cdn.example.com/x.png 1x, /f.png (max-width: 9px, odd) 2x, "
                      "/g.png\"><video poster=\"/p.png\">\n");
  EXPECT_EQ(refsOf(p), (Strings{"1 image /a.png", "1 image /b&c.png (/b&amp;c.png)", "1 image /d.png", "1 image /e.png",
                                "2 image /f.png", "2 image /g.png", "2 image /p.png"}));
}

TEST(PageRefs, FindingsAsMessagesInSourceOrder) {
  PageRefs p = keptOf("- [x]Done [a](/a/) [t][no\n  label]\n"
                      "\n"
                      "[^note] <base href=\"/x/\"> <base href=\"/y/\"> [b](/b/)\n");
  EXPECT_EQ(
      refsOf(p),
      (Strings{"1 finding task marker: [x] becomes a checkbox; write \\[x] for text", "1 link /a/",
               "1 finding no definition for [no label]", "4 finding footnotes are not supported: [^note] stays text",
               "4 finding <base href> changes where the links of this page lead: they are not checked", "4 link /b/"}));
  EXPECT_TRUE(p.HasBase);
}

TEST(ForEachSrcsetUrl, UrlsWithoutDescriptors) {
  struct Case {
    const char* Srcset;
    Strings Want;
  };
  const Case cases[] = {
      {"a.png", {"a.png"}},
      {" a.png 1x , b.png 2x ", {"a.png", "b.png"}},
      {"a.png, b.png,", {"a.png", "b.png"}},
      {"a.png,b.png 1x", {"a.png,b.png"}},  // a comma ends a URL only at its end
      {"a.png (x, y) 1x, b.png", {"a.png", "b.png"}},
      {",, ,", {}},
      {"", {}},
  };
  for (const Case& c : cases) {
    Strings got;
    forEachSrcsetUrl(c.Srcset, [&](std::string_view url) { got.emplace_back(url); });
    EXPECT_EQ(got, c.Want) << c.Srcset;
  }
}

TEST(PageRefs, ReplacesWhatWasKeptBefore) {
  PageRefs p = keptOf("# A\n\n[a](/a/)\n");
  markdown::Converter md;
  markdown::BodyNotes notes;
  std::string html;
  ASSERT_FALSE(markdown::convert(md, "[b](/b/)\n", html, &notes));
  keepAll(notes, p);
  EXPECT_EQ(refsOf(p), (Strings{"1 link /b/"}));
  EXPECT_TRUE(idsOf(p).empty());
}

// Refs kept batch by batch while the converter notes them, the way a page is collected,
// read back as those kept of all the notes at once; a body with a definition after its use
// is noted twice when streamed, and the first pass's refs are dropped.
TEST(PageRefs, KeptInBatchesAsAtOnce) {
  std::string many = "# T\n\n# T\n\n";
  for (int i = 0; i < 700; i++) {
    many += "[d" + std::to_string(i) + "](/d/" + std::to_string(i) + "/) [r](/r/) <a href=\"/r/\">x</a>\n";
    if (i % 50 == 0) many += "\n## T\n\n![i](/i&amp;.png) [no][such]\n\n";
  }
  for (int i = 699; i >= 0; i -= 7) many += "[back](/d/" + std::to_string(i) + "/)\n";
  const std::string bodies[] = {
      many,
      "[late][r] and [b](/b/)\n\n# H\n\n# H\n\n<b id=\"x\">\n\n[r]: /r/\n",
      "- [x]y [z][none] [^1] <base href=\"/x/\">\n\n[late][r]\n\n[r]: /r/\n",
  };
  for (const std::string& body : bodies) {
    for (markdown::ConvertWay way : {markdown::ConvertWay::Whole, markdown::ConvertWay::Stream}) {
      markdown::Converter md;
      markdown::BodyNotes notes;
      std::string html;
      ASSERT_FALSE(markdown::convertWay(md, body, html, way, &notes));
      PageRefs whole;
      keepAll(notes, whole);
      ASSERT_FALSE(refsOf(whole).empty());
      for (size_t every : {1, 3, 64}) {
        RefKeeper k;
        PageRefs batched;
        beginPageRefs(k, batched);
        markdown::NotesDrain drain{[&](const markdown::BodyNotes& batch) { keepNotes(k, batch, batched); },
                                   [&] { beginPageRefs(k, batched); }, every};
        notes.Drain = &drain;
        html.clear();
        ASSERT_FALSE(markdown::convertWay(md, body, html, way, &notes));
        notes.Drain = nullptr;
        keepNotes(k, notes, batched);
        endPageRefs(batched);
        EXPECT_EQ(refsOf(batched), refsOf(whole)) << every << " " << body.substr(0, 40);
        EXPECT_EQ(idsOf(batched), idsOf(whole)) << every << " " << body.substr(0, 40);
        EXPECT_EQ(batched.HasBase, whole.HasBase);
      }
    }
  }
}

}  // namespace
