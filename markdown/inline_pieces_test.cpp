// The inline pass hands a leaf's items over in pieces whenever what came before is final.
// Cut as often as it can be (pieces of one item), every body must convert, and be noted,
// as it does in one piece: the cases where a cut could go wrong (emphasis settled across
// cuts, openers waiting, links and images around emphasis, code spans, breaks), then the
// example suites and the fuzz seeds.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "markdown/conformance/examples.h"
#include "markdown/convert_way.h"

namespace markdown {
namespace {

// Converts each body twice, with no limit on piece size and with pieces of one item, and compares
// the HTML and the notes of the two runs. The uncut run is the reference: no expected HTML is
// written down here, so a mistake that both runs share does not show. Hand-made bodies come first,
// then the example files and the fuzz seeds, all through expectSameInPieces.
struct Converted {
  std::string Html;
  BodyNotes Notes;
};

// Builds a new Converter per call, so that no scratch memory passes from the uncut run to the cut
// one. The piece size has to be set before the conversion starts.
Converted convertedInPieces(std::string_view body, size_t pieceItems) {
  Converter md;
  setInlinePieceItems(md, pieceItems);
  Converted c;
  Error err = convertWay(md, body, c.Html, ConvertWay::Whole, &c.Notes);
  // A failed conversion is recorded but does not stop the test; whatever was written so far is
  // still returned and compared.
  EXPECT_FALSE(err) << err.Text;
  return c;
}

// Flattens links, raw HTML and findings to one line each, so that a single string comparison
// covers them. Ranges are turned into their texts first, so the comparison is of what was noted
// and not of buffer offsets.
std::string notesText(const BodyNotes& n) {
  std::string s;
  for (const BodyLink& l : n.Links) {
    // The line and sequence number go in as well: a link with the right text but noted at the
    // wrong place or in the wrong order makes the strings differ.
    s += std::string(linkHref(n, l)) + " " + std::string(linkWritten(n, l)) + " " + std::to_string(l.Line) + " " +
         std::to_string(l.Seq) + (l.Image ? " image\n" : "\n");
  }
  for (const BodyHtml& h : n.RawHtml) s += std::string(htmlText(n, h)) + " " + std::to_string(h.Line) + "\n";
  for (const BodyFinding& f : n.Findings) {
    s += std::string(findingText(n, f)) + " " + std::to_string(f.Line) + " " + std::to_string(f.Seq) + " " +
         std::to_string(static_cast<int>(f.Kind)) + "\n";
  }
  return s;
}

void expectSameInPieces(std::string_view body, std::string_view name) {
  // SIZE_MAX is a limit no body here reaches, so the leaf stays in one piece.
  Converted whole = convertedInPieces(body, SIZE_MAX);
  Converted cut = convertedInPieces(body, 1);
  EXPECT_EQ(cut.Html, whole.Html) << name;
  EXPECT_EQ(notesText(cut.Notes), notesText(whole.Notes)) << name;
}

std::string repeat(std::string_view unit, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; i++) s.append(unit);
  return s;
}

// The repeated units put many items between an opener and its closer, so the two fall into
// different pieces. In "***a ... d* ... h**" the opening run of three gives one character to "d*"
// and the other two to "h**", and must keep its count across the cuts in between. Two bodies
// define their reference only after the last use.
TEST(InlinePieces, CutsChangeNothing) {
  struct Case {
    const char* Name;
    std::string Markdown;
  } cases[] = {
      {"emphasis between plain runs", repeat("a *b* c **d** e ~~f~~ g\n", 50)},
      {"opener at the start, closer at the end", "*a " + repeat("b `c` [d](/e) ", 200) + "f*\n"},
      {"an opener that never closes", "*a " + repeat("b *c* d ", 200) + "\n"},
      {"a closer settled before its opener's partner comes", repeat("a* b *c ", 100) + "d*\n"},
      {"rule of three across cuts", repeat("a***b c*d ", 100) + "e**\n"},
      {"underscores inside and between words", repeat("snake_case _x_ __y__ ", 100) + "\n"},
      {"emphasis inside and around links", repeat("*[a](/b)* [*c*](/d) **[e][r] f** ", 100) + "\n\n[r]: /r\n"},
      {"images with markup in the description", repeat("![*a* `b` [c](/d)](/e \"t\") x ", 100) + "\n"},
      {"closers dropped while an opener waits, then emphasis in brackets",
       "_p " + repeat("x* y* [z [a](/b) *c d*] e ", 50) + "\n"},
      {"links left open", repeat("[a ", 100) + repeat("b] *c*", 100) + "\n"},
      {"code spans and lone backticks", repeat("`a` ``b ` c`` ` d ", 100) + "\n"},
      {"raw HTML and autolinks over lines",
       repeat("<span a=\"1\">x</span>\n<https://e.x/> <m@e.x> &amp; ", 100) + "\n"},
      {"brackets that read as references or footnotes", repeat("[a][none] *b* [^1]\n[c][] `d` a[i][j] ", 100) + "\n"},
      {"breaks", repeat("a  \nb\\\nc *d*\ne\n", 100)},
      {"an opener used by closers pieces apart",
       "***a " + repeat("b `c` ", 100) + "d* " + repeat("e [f](/g) ", 100) + "h**\n"},
      {"openers waiting while dead ones pile up",
       "_p " + repeat("x* ", 100) + repeat("*y ", 100) + repeat("z* ", 150) + "\n"},
      {"a closer that also opens, kept with its closing tags", repeat("*a*b ", 3) + "*c " + repeat("d ", 100) + "e*\n"},
      {"strikethrough waiting", "~~a " + repeat("b ~c~ ", 200) + "d~~\n"},
      // Openers and brackets that nothing after them can close are let go.
      {"openers with no closer after them", repeat("_a *b ~~c ", 100) + "d\n"},
      {"openers whose closers come before them", repeat("x_ y* z~~ ", 50) + repeat("_a *b ~~c ", 100) + "\n"},
      {"an opener closed by the last run", repeat("_a ", 100) + "b_\n"},
      {"an escaped closer and one in code", repeat("*a ", 100) + "b\\* `c*`\n"},
      {"a closer after white space", repeat("*a ", 100) + "b *\n"},
      {"brackets with no ']' after them", repeat("[a ![b ", 100) + "*c* [d](/e)\n"},
      {"brackets, then one ']' at the end", repeat("[a ", 100) + "*b* [c](/d)]\n"},
      {"brackets with emphasis and a late link", repeat("[ a_ *b* ", 100) + "[c]\n\n[c]: /c\n"},
      {"an escaped ']' and one in code", repeat("[a ", 100) + "\\] `]` *b*\n"},
      {"bracket after a link, no ']' after", "[a](/b) " + repeat("[c *d* ", 100) + "\n"},
  };
  for (const Case& c : cases) expectSameInPieces(c.Markdown, c.Name);
}

TEST(InlinePieces, ExamplesAndFuzzSeedsInPieces) {
  for (const char* file : {"commonmark-0.31.2.json", "gfm-extensions.json", "profile.json"}) {
    auto examples = conformance_testing::loadExamples(conformance_testing::dataDir() + "/" + file);
    // Stops the test here, before Value is read from a failed load.
    ASSERT_TRUE(examples) << examples.Err.Text;
    // Only the Markdown of an example is used; its expected HTML plays no part in this comparison.
    for (const conformance_testing::Example& ex : examples.Value)
      expectSameInPieces(ex.Markdown, conformance_testing::caseName(ex));
  }
  const char* root = std::getenv("DOCS_SOURCE_DIR");
  // The variable must be set by whoever runs the test. The assertion ends the test before a path
  // is built from a null pointer.
  ASSERT_NE(root, nullptr);
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(root) / "fuzz" / "corpus" / "markdown")) {
    // Binary mode keeps the seed's bytes as they are, line ends included, on platforms that
    // translate text files.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    // An empty seed makes the insertion above set the stream's fail bit, but str() still returns
    // an empty string, so the empty body is tested too.
    expectSameInPieces(text.str(), entry.path().filename().string());
  }
}

}  // namespace
}  // namespace markdown
