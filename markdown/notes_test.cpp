// What a conversion reports besides its HTML: links and images with their lines, heading
// identifiers, raw HTML pieces; and that asking for it leaves the HTML as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/convert_way.h"
#include "markdown/markdown.h"

namespace markdown {
namespace {

struct Noted {
  std::string Html;
  BodyNotes Notes;
};

Noted convertNoted(std::string_view body) {
  Converter md;
  Noted n;
  Error err = convert(md, body, n.Html, &n.Notes);
  EXPECT_FALSE(err) << err.Text;
  std::string plain;
  EXPECT_FALSE(convert(md, body, plain));
  EXPECT_EQ(n.Html, plain) << "notes change the HTML";
  return n;
}

// "LINE:WRITTEN>HREF" (an image with "!" in front) for each link, in order; WRITTEN is
// "=" when the notes give the href's own range for it.
std::vector<std::string> links(const BodyNotes& n) {
  std::vector<std::string> out;
  for (const BodyLink& l : n.Links) {
    const bool same = l.WrittenStart == l.HrefStart && l.WrittenEnd == l.HrefEnd;
    out.push_back(std::string(l.Image ? "!" : "") + std::to_string(l.Line) + ":" +
                  (same ? std::string("=") : std::string(linkWritten(n, l))) + ">" + std::string(linkHref(n, l)));
  }
  return out;
}

std::vector<std::string> raw(const BodyNotes& n) {
  std::vector<std::string> out;
  for (const BodyHtml& h : n.RawHtml) {
    out.push_back(std::to_string(h.Line) + ":" + std::string(htmlText(n, h)));
  }
  return out;
}

// "LINE:KIND:TEXT#SEQ" for each finding; KIND is def, footnote or task.
std::vector<std::string> findings(const BodyNotes& n) {
  std::vector<std::string> out;
  for (const BodyFinding& f : n.Findings) {
    const char* kind = f.Kind == BodyFindingKind::NoDefinition ? "def"
                       : f.Kind == BodyFindingKind::Footnote   ? "footnote"
                                                               : "task";
    out.push_back(std::to_string(f.Line) + ":" + kind + ":" + std::string(findingText(n, f)) + "#" +
                  std::to_string(f.Seq));
  }
  return out;
}

using Strings = std::vector<std::string>;

TEST(Notes, LinksAndImagesWithTheLineWhereTheyStart) {
  Noted n = convertNoted("# Title\n"
                         "\n"
                         "See [one](a.md) and\n"
                         "[two\n"
                         "lines](/b/#x \"t\") and ![pic](<img/a b.png>).\n"
                         "\n"
                         "> - item [ref][r] and [esc](c\\_d%20e&amp;f)\n"
                         "\n"
                         "| h | [cell](/t/) |\n"
                         "|---|---|\n"
                         "| x | ![](y.png) |\n"
                         "\n"
                         "[r]: <../ref target.md>\n"
                         "[unused]: /never/\n");
  EXPECT_EQ(links(n.Notes),
            (Strings{"3:=>a.md", "4:=>/b/#x", "!5:img/a b.png>img/a%20b.png", "7:../ref target.md>../ref%20target.md",
                     "7:c\\_d%20e&amp;f>c_d%20e&amp;f", "9:=>/t/", "!11:=>y.png"}));
}

TEST(Notes, OnlyWhatIsWrittenAsALinkCounts) {
  // A link inside an image description is written as text; code and autolinks are no
  // destinations to check; a reference without a definition is text.
  Noted n =
      convertNoted("![a [b](/in-alt/)](/img.png) `[c](/code/)` <https://x.org/> [d][none]\n\n    [e](/indented/)\n");
  EXPECT_EQ(links(n.Notes), (Strings{"!1:=>/img.png"}));
}

// Source that stays text or becomes a checkbox where the writer likely meant a link or a
// footnote; its Seq places it among the links.
TEST(Notes, FindingsWhereTheSourceHasTheirForm) {
  Noted n = convertNoted("[a](/a/) [t][no\nlabel] [Up][] [^1] ![i][pic]\n"
                         "\n"
                         "- [x](/u/) on X\n"
                         "- [ ]Extract\n"
                         "- [x] fine\n"
                         "\n"
                         "[sic] a[i][j] `[c][d]` \\[e][f] [g]\\[h] [^ no] [^x y] [k][ ] # [^2]\n");
  EXPECT_EQ(findings(n.Notes), (Strings{"1:def:no\nlabel#1", "2:def:Up#2", "2:footnote:[^1]#3", "2:def:pic#4",
                                        "4:task:[x]#5", "5:task:[ ]#6", "8:footnote:[^2]#7"}));
  EXPECT_EQ(links(n.Notes), (Strings{"1:=>/a/"}));
  EXPECT_EQ(n.Notes.Links[0].Seq, 0u);
}

TEST(Notes, LinesCountFromTheStartOfTheBody) {
  Noted n = convertNoted("\n\n- a\n\n  b [x](/x/)\n\n1. c\n   d\n   e [y](/y/)\n\nSetext [z](/z/)\nheading\n===\n");
  EXPECT_EQ(links(n.Notes), (Strings{"5:=>/x/", "9:=>/y/", "11:=>/z/"}));
}

// A lone CR ends a line as a line feed does, and so does CR LF: every note of a body has
// the same line whichever ending its lines have, mixed ones too.
TEST(Notes, LinesAreTheSameWhicheverLineEndsTheBodyHas) {
  const std::string lines[] = {
      "para one",
      "",
      "line two",
      "line three [x](/x/) [y][none]",
      "",
      "# H [h](/h/)",
      "",
      "> q",
      "> [q](/q/) <b>",
      "",
      "| a | [t](/t/) |",
      "|---|---|",
      "| [c](/c/) | b |",
      "",
      "<div>",
      "</div>",
  };
  const std::string_view ends[] = {"\n", "\r\n", "\r"};
  Noted lf;
  for (const std::string& line : lines) lf.Html += line + "\n";
  lf = convertNoted(lf.Html);
  ASSERT_EQ(links(lf.Notes), (Strings{"4:=>/x/", "6:=>/h/", "9:=>/q/", "11:=>/t/", "13:=>/c/"}));
  for (size_t mixed = 0; mixed < 4; mixed++) {
    std::string body;
    // Mixed: an empty line never ends in a lone LF, which would join the CR before it.
    for (size_t i = 0; i < std::size(lines); i++) {
      body += lines[i] + std::string(ends[mixed < 3 ? mixed : lines[i].empty() ? 1 : i % 3]);
    }
    Noted n = convertNoted(body);
    EXPECT_EQ(links(n.Notes), links(lf.Notes)) << mixed;
    EXPECT_EQ(findings(n.Notes), findings(lf.Notes)) << mixed;
    EXPECT_EQ(raw(n.Notes), raw(lf.Notes)) << mixed;
  }
}

TEST(Notes, HeadingIdsAsWritten) {
  Noted n = convertNoted("# FAQ\n\nFAQ\n---\n\n> ## Café au lait\n\n# FAQ-1\n");
  EXPECT_EQ(n.Notes.HeadingIds, (Strings{"faq", "faq-1", "caf-au-lait", "faq-1-1"}));
}

TEST(Notes, RawHtmlInlineAndInBlocks) {
  Noted n = convertNoted("Text <a href=\"/x/\"\n"
                         "id=\"y\">in</a> line.\n"
                         "\n"
                         "<div id=\"box\">\n"
                         "<img src=\"/i.png\">\n"
                         "</div>\n"
                         "\n"
                         "`<span id=\"code\">` and ![alt <b id=\"no\">](/p.png)\n");
  EXPECT_EQ(raw(n.Notes),
            (Strings{"1:<a href=\"/x/\"\nid=\"y\">", "2:</a>", "4:<div id=\"box\">\n<img src=\"/i.png\">\n</div>"}));
}

TEST(Notes, AReusedConverterStartsEachBodyAfresh) {
  Converter md;
  BodyNotes notes;
  std::string out;
  ASSERT_FALSE(convert(md, "# A\n\n[a](/a/) <b>\n", out, &notes));
  out.clear();
  ASSERT_FALSE(convert(md, "# A\n\n[b](/b/)\n", out, &notes));
  EXPECT_EQ(links(notes), (Strings{"3:=>/b/"}));
  EXPECT_EQ(notes.HeadingIds, (Strings{"a"}));
  EXPECT_TRUE(notes.RawHtml.empty());
}

// A huge body goes through as a stream; its notes are those of the whole tree, also when a
// late definition makes the stream write the body a second time.
TEST(Notes, AStreamedBodyNotesWhatTheWholeTreeDoes) {
  const std::string bodies[] = {
      "# A\n\n[a](/a/) <b id=\"x\">\n\n<div>\n<a href=\"/d/\">\n</div>\n\n## A\n\n| [t](/t/) |\n|---|\n",
      "[late][r] and [b](/b/)\n\n# H\n\n[r]: /r/\n",
      "- [x]y [z][none] [^1]\n\n[late][r]\n\n[r]: /r/\n",
  };
  for (const std::string& body : bodies) {
    Converter md;
    BodyNotes whole, stream;
    std::string a, b;
    ASSERT_FALSE(convertWay(md, body, a, ConvertWay::Whole, &whole));
    ASSERT_FALSE(convertWay(md, body, b, ConvertWay::Stream, &stream));
    EXPECT_EQ(a, b);
    EXPECT_EQ(links(stream), links(whole)) << body;
    EXPECT_EQ(raw(stream), raw(whole)) << body;
    EXPECT_EQ(stream.HeadingIds, whole.HeadingIds) << body;
    EXPECT_EQ(findings(stream), findings(whole)) << body;
    EXPECT_FALSE(links(whole).empty());
  }
}

}  // namespace
}  // namespace markdown
