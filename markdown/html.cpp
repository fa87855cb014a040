#include "markdown/html.h"

#include <algorithm>

#include "markdown/block_scan.h"
#include "markdown/markdown.h"
#include "markdown/table.h"

namespace markdown {

namespace {

using namespace std::string_view_literals;

struct Writer {
  std::string_view In;
  const BlockTree& T;
  HtmlScratch& S;
  std::string& Out;
  BodyNotes* Notes = nullptr;
  // The body line of input offset Seen: leaves are written in source order, so the line
  // of the next one is counted on from there.
  size_t Seen = 0;
  uint32_t SeenLine = 1;

  const Block& at(uint32_t i) const { return T.Blocks[i]; }

  uint32_t lineOf(size_t offset) {
    if (offset < Seen) {
      Seen = 0;
      SeenLine = 1;
    }
    offset = std::min(offset, In.size());
    SeenLine += countLineFeeds(In.substr(Seen, offset - Seen));
    Seen = offset;
    return SeenLine;
  }

  uint32_t leafLine(const Block& b) { return Notes && b.LineCount > 0 ? lineOf(T.Lines[b.FirstLine].Start) : 0; }

  void appendNumber(int64_t v) {
    char buf[24];
    int n = 0;
    bool neg = v < 0;
    uint64_t u = neg ? uint64_t(0) - uint64_t(v) : uint64_t(v);
    do {
      buf[n++] = char('0' + u % 10);
      u /= 10;
    } while (u != 0);
    if (neg) Out.push_back('-');
    while (n > 0) Out.push_back(buf[--n]);
  }

  void appendSpaces(uint32_t n) { Out.append(n, ' '); }

  std::string_view lineText(const BlockLine& l) const { return In.substr(l.Start, l.End - l.Start); }

  bool inTightList(const Block& b) const {
    if (b.Parent == noBlock) return false;
    const Block& p = at(b.Parent);
    return p.Kind == BlockKind::Item && at(p.Parent).Tight;
  }

  void writeParagraph(uint32_t id) {
    const Block& b = at(id);
    bool tight = inTightList(b);
    if (!tight) Out += "<p>"sv;
    std::string_view text = leafText(In, T, b.FirstLine, b.LineCount, S.Text);
    const Block& parent = at(b.Parent);
    if (parent.Kind == BlockKind::Item && parent.FirstChild == id && text.size() >= 3 &&
        text[0] == '[' && text[2] == ']' &&
        (text[1] == ' ' || text[1] == '\t' || text[1] == 'x' || text[1] == 'X')) {
      Out += text[1] == 'x' || text[1] == 'X' ? "<input checked=\"\" disabled=\"\" type=\"checkbox\"> "sv
                                              : "<input disabled=\"\" type=\"checkbox\"> "sv;
      size_t i = 3;
      while (i < text.size() && isSpaceOrTab(text[i])) i++;
      text.remove_prefix(i);
    }
    renderInlines(text, T.Refs, Out, Notes, leafLine(b));
    if (!tight) {
      Out += "</p>\n"sv;
    } else if (b.Next != noBlock) {
      Out.push_back('\n');
    }
  }

  void writeHeading(const Block& b) {
    char level = char('0' + b.Level);
    std::string_view source;
    if (b.LineCount > 0) source = lineText(T.Lines[b.FirstLine + b.LineCount - 1]);
    headingCandidate(source, S.Id);
    takeHeadingId(S.Ids, S.Id);
    if (Notes) Notes->HeadingIds.push_back(S.Id);
    Out += "<h"sv;
    Out.push_back(level);
    Out += " id=\""sv;
    Out += S.Id;
    Out += "\">"sv;
    renderInlines(leafText(In, T, b.FirstLine, b.LineCount, S.Text), T.Refs, Out, Notes, leafLine(b));
    Out += "</h"sv;
    Out.push_back(level);
    Out += ">\n"sv;
  }

  void writeCode(const Block& b) {
    Out += "<pre><code"sv;
    if (b.Fenced && b.InfoIndex != noInfo) {
      const InfoRange& info = T.Infos[b.InfoIndex];
      S.Info.clear();
      appendUnescapedHtml(S.Info, In.substr(info.Start, info.End - info.Start));
      size_t word = 0;
      while (word < S.Info.size() && !(S.Info[word] == ' ' || (S.Info[word] >= '\t' && S.Info[word] <= '\r'))) {
        word++;
      }
      if (word > 0) {
        Out += " class=\"language-"sv;
        Out.append(S.Info, 0, word);
        Out.push_back('"');
      }
    }
    Out.push_back('>');
    for (size_t i = 0; i < b.LineCount; i++) {
      const BlockLine& l = T.Lines[b.FirstLine + i];
      appendSpaces(l.Spaces);
      appendEscapedHtml(Out, lineText(l));
      Out.push_back('\n');
    }
    Out += "</code></pre>\n"sv;
  }

  void writeHtmlBlock(const Block& b) {
    for (size_t i = 0; i < b.LineCount; i++) {
      const BlockLine& l = T.Lines[b.FirstLine + i];
      appendSpaces(l.Spaces);
      Out += lineText(l);
      Out.push_back('\n');
    }
    if (Notes && b.LineCount > 0) noteHtmlBlock(b);
  }

  void noteHtmlBlock(const Block& b) {
    BodyHtml piece;
    piece.Start = Notes->Text.size();
    piece.Line = leafLine(b);
    for (size_t i = 0; i < b.LineCount; i++) {
      if (i > 0) Notes->Text.push_back('\n');
      Notes->Text += lineText(T.Lines[b.FirstLine + i]);
    }
    piece.End = Notes->Text.size();
    piece.Seq = Notes->nextSeq();
    Notes->RawHtml.push_back(piece);
  }

  void cellOpen(std::string_view tag, Align a) {
    Out.push_back('<');
    Out += tag;
    switch (a) {
      case Align::Left:
        Out += " style=\"text-align:left\""sv;
        break;
      case Align::Right:
        Out += " style=\"text-align:right\""sv;
        break;
      case Align::Center:
        Out += " style=\"text-align:center\""sv;
        break;
      case Align::None:
        break;
    }
    Out.push_back('>');
  }

  void writeRow(const Block& b, const BlockLine& line, std::string_view tag) {
    Out += "<tr>\n"sv;
    const Align* aligns = T.Aligns.data() + b.AlignFirst;
    const uint32_t lineNo = Notes ? lineOf(line.Start) : 0;
    size_t n = 0;
    forEachCell(lineText(line), b.Columns, S.Cell, [&](std::string_view cell) {
      cellOpen(tag, aligns[n]);
      renderInlines(cell, T.Refs, Out, Notes, lineNo);
      Out += "</"sv;
      Out += tag;
      Out += ">\n"sv;
      n++;
    });
    for (; n < b.Columns; n++) Out += "<td></td>\n"sv;
    Out += "</tr>\n"sv;
  }

  void writeTable(const Block& b) {
    Out += "<table>\n<thead>\n"sv;
    writeRow(b, T.Lines[b.FirstLine], "th"sv);
    Out += "</thead>\n"sv;
    if (b.LineCount > 2) {
      Out += "<tbody>\n"sv;
      for (size_t i = 2; i < b.LineCount; i++) writeRow(b, T.Lines[b.FirstLine + i], "td"sv);
      Out += "</tbody>\n"sv;
    }
    Out += "</table>\n"sv;
  }

  // Writes what stands before a block's children, or the whole of a leaf.
  void enter(uint32_t id) {
    const Block& b = at(id);
    switch (b.Kind) {
      case BlockKind::Document:
        break;
      case BlockKind::BlockQuote:
        Out += "<blockquote>\n"sv;
        break;
      case BlockKind::List:
        if (!b.Ordered) {
          Out += "<ul>\n"sv;
        } else if (b.Start == 1) {
          Out += "<ol>\n"sv;
        } else {
          Out += "<ol start=\""sv;
          appendNumber(b.Start);
          Out += "\">\n"sv;
        }
        break;
      case BlockKind::Item: {
        Out += "<li>"sv;
        bool tightFirst = b.FirstChild != noBlock && at(b.FirstChild).Kind == BlockKind::Paragraph &&
                          at(b.Parent).Tight;
        if (b.FirstChild != noBlock && !tightFirst) Out.push_back('\n');
        break;
      }
      case BlockKind::Paragraph:
        writeParagraph(id);
        break;
      case BlockKind::Heading:
        writeHeading(b);
        break;
      case BlockKind::ThematicBreak:
        Out += "<hr>\n"sv;
        break;
      case BlockKind::CodeBlock:
        writeCode(b);
        break;
      case BlockKind::HtmlBlock:
        writeHtmlBlock(b);
        break;
      case BlockKind::Table:
        writeTable(b);
        break;
    }
  }

  // Writes what stands after a container's children.
  void leave(uint32_t id) {
    const Block& b = at(id);
    switch (b.Kind) {
      case BlockKind::BlockQuote:
        Out += "</blockquote>\n"sv;
        break;
      case BlockKind::List:
        Out += b.Ordered ? "</ol>\n"sv : "</ul>\n"sv;
        break;
      case BlockKind::Item:
        Out += "</li>\n"sv;
        break;
      default:
        break;
    }
  }

  void run() {
    uint32_t n = at(0).FirstChild;
    while (n != noBlock) {
      enter(n);
      const Block& b = at(n);
      if (b.FirstChild != noBlock) {
        n = b.FirstChild;
        continue;
      }
      leave(n);
      while (at(n).Next == noBlock) {
        n = at(n).Parent;
        if (n == 0) return;
        leave(n);
      }
      n = at(n).Next;
    }
  }
};

}  // namespace

void writeHtml(std::string_view input, const BlockTree& tree, HtmlScratch& scratch, std::string& out,
               BodyNotes* notes) {
  clearHeadingIds(scratch.Ids);
  Writer w{input, tree, scratch, out, notes};
  w.run();
}

}  // namespace markdown
