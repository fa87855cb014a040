/*
 * Turns a parsed block tree into HTML appended to a string, walking the tree depth first without
 * recursion. Writer calls enter for what precedes a block's children, or for a whole leaf, and
 * leave for the end tag; headings, paragraphs and table cells hand their text to renderInlines.
 * What must last from block to block, the heading ids and the line count, sits in HtmlScratch, so
 * a new Writer can go on where another stopped. So beginHtml has to run before a document's first
 * block: writeHtml calls it itself, while a caller of writeTopLevelHtml must do so.
 */
#include "markdown/html.h"

#include <algorithm>

#include "base/lines.h"
#include "markdown/block_scan.h"
#include "markdown/escape.h"
#include "markdown/inline.h"
#include "markdown/markdown.h"
#include "markdown/output_room.h"
#include "markdown/table.h"

namespace markdown {

namespace {

using namespace std::string_view_literals;

struct Writer {
  std::string_view In;
  const BlockTree& T;
  HtmlScratch& S;
  std::string& Out;

  const Block& at(uint32_t i) const { return T.Blocks[i]; }

  // The body line of input offset offset, a line's start: leaves are written in source
  // order, so the line of the next one is counted on from the last. Lines end as the
  // block parser ends them, at a lone CR too; inside a leaf's text they end at '\n' alone.
  uint32_t lineOf(size_t offset) {
    if (offset < S.NotedOffset) {
      S.NotedOffset = 0;
      S.NotedLine = 1;
    }
    offset = std::min(offset, In.size());
    S.NotedLine += countLineEnds(In.substr(S.NotedOffset, offset - S.NotedOffset));
    S.NotedOffset = offset;
    return S.NotedLine;
  }

  // Gives 0 when nothing is noted, which spares the line count, and for a leaf with no lines,
  // which has no start to look up.
  uint32_t leafLine(const Block& b) { return S.Notes && b.LineCount > 0 ? lineOf(T.Lines[b.FirstLine].Start) : 0; }

  void appendNumber(int64_t v) {
    char buf[24];
    int n = 0;
    bool neg = v < 0;
    // Negating as unsigned keeps the lowest int64_t from overflowing. Digits come out last first
    // and are then written backwards; the do loop makes 0 give one digit.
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

  // Tight is kept on the list, two levels above the paragraph: the parent must be an item, and its
  // parent is the list asked.
  bool inTightList(const Block& b) const {
    if (b.Parent == kNoBlock) return false;
    const Block& p = at(b.Parent);
    return p.Kind == BlockKind::Item && at(p.Parent).Tight;
  }

  void writeParagraph(uint32_t id) {
    const Block& b = at(id);
    bool tight = inTightList(b);
    if (!tight) Out += "<p>"sv;
    std::string_view text = leafText(In, T, b.FirstLine, b.LineCount, S.Text);
    const Block& parent = at(b.Parent);
    // Only the first block of an item can carry a task marker. "[x] Done" writes a checked box and
    // leaves "Done" for the inline pass; the test on size keeps text[2] in range.
    if (parent.Kind == BlockKind::Item && parent.FirstChild == id && text.size() >= 3 && text[0] == '[' &&
        text[2] == ']' && (text[1] == ' ' || text[1] == '\t' || text[1] == 'x' || text[1] == 'X')) {
      Out += text[1] == 'x' || text[1] == 'X' ? "<input checked=\"\" disabled=\"\" type=\"checkbox\"> "sv
                                              : "<input disabled=\"\" type=\"checkbox\"> "sv;
      size_t i = 3;
      // Text right after the marker ("[x](/u)", "[x]Done") is easy to mistake for a link.
      if (S.Notes && i < text.size() && !isSpaceOrTab(text[i]) && text[i] != '\n') {
        noteFinding(*S.Notes, BodyFindingKind::TaskMarker, text.substr(0, 3), leafLine(b));
      }
      while (i < text.size() && isSpaceOrTab(text[i])) i++;
      text.remove_prefix(i);
    }
    renderInlines(text, T.Refs, S.Inline, Out, S.Notes, leafLine(b));
    if (!tight) {
      Out += "</p>\n"sv;
    } else if (b.Next != kNoBlock) {
      // A tight paragraph has no end tag to bring a line end, so one is written only when a
      // sibling follows; a lone one gives "<li>a</li>".
      Out.push_back('\n');
    }
  }

  void writeHeading(const Block& b) {
    char level = char('0' + b.Level);
    std::string_view source;
    // The id is made from the heading's last line alone, though the content below is rendered from
    // all its lines. A heading without lines passes an empty source.
    if (b.LineCount > 0) source = lineText(T.Lines[b.FirstLine + b.LineCount - 1]);
    headingCandidate(source, S.Id);
    // This comes before the note and the tag, so that both carry the same final id.
    takeHeadingId(S.Ids, S.Id);
    if (S.Notes) {
      S.Notes->HeadingIds.push_back(S.Id);
      notesAdded(*S.Notes);
    }
    reserveOutput(Out, roomFor(S.Id.size()));
    Out += "<h"sv;
    Out.push_back(level);
    Out += " id=\""sv;
    Out += S.Id;
    Out += "\">"sv;
    renderInlines(leafText(In, T, b.FirstLine, b.LineCount, S.Text), T.Refs, S.Inline, Out, S.Notes, leafLine(b));
    Out += "</h"sv;
    Out.push_back(level);
    Out += ">\n"sv;
  }

  void writeCode(const Block& b) {
    Out += "<pre><code"sv;
    if (b.Fenced && b.Code.InfoIndex != kNoInfo) {
      const InfoRange& info = T.Infos[b.Code.InfoIndex];
      S.Info.clear();
      // Escapes are resolved before the first word is cut, and the result is already HTML, so it
      // goes into the attribute as it is. An info string "c++ numbered" gives
      // class="language-c++".
      appendUnescapedHtml(S.Info, In.substr(info.Start, info.End - info.Start), S.Resolved);
      size_t word = 0;
      while (word < S.Info.size() && !(S.Info[word] == ' ' || (S.Info[word] >= '\t' && S.Info[word] <= '\r'))) {
        word++;
      }
      if (word > 0) {
        reserveOutput(Out, roomFor(word));
        Out += " class=\"language-"sv;
        Out.append(S.Info, 0, word);
        Out.push_back('"');
      }
    }
    Out.push_back('>');
    for (size_t i = 0; i < b.LineCount; i++) {
      const BlockLine& l = T.Lines[b.FirstLine + i];
      reserveOutput(Out, roomFor(l.Spaces + l.End - l.Start));
      // Spaces holds indentation counted apart from the source range, so it has to be written
      // ahead of the line's own bytes.
      appendSpaces(l.Spaces);
      appendHtmlEscapedNamedQuote(Out, lineText(l));
      Out.push_back('\n');
    }
    Out += "</code></pre>\n"sv;
  }

  void writeHtmlBlock(const Block& b) {
    for (size_t i = 0; i < b.LineCount; i++) {
      const BlockLine& l = T.Lines[b.FirstLine + i];
      reserveOutput(Out, roomFor(l.Spaces + l.End - l.Start));
      appendSpaces(l.Spaces);
      Out += lineText(l);
      Out.push_back('\n');
    }
    if (S.Notes && b.LineCount > 0) noteHtmlBlock(b);
  }

  void noteHtmlBlock(const Block& b) {
    BodyNotes& notes = *S.Notes;
    BodyHtml piece;
    // Start and End are offsets into notes.Text, which may move as it grows. Lines are joined by
    // '\n' with none at the end and without their Spaces: "<div>" and "</div>" take 12 bytes.
    piece.Start = notes.Text.size();
    piece.Line = leafLine(b);
    for (size_t i = 0; i < b.LineCount; i++) {
      if (i > 0) notes.Text.push_back('\n');
      notes.Text += lineText(T.Lines[b.FirstLine + i]);
    }
    piece.End = notes.Text.size();
    piece.Seq = notes.nextSeq();
    notes.RawHtml.push_back(piece);
    notesAdded(notes);
  }

  void cellOpen(std::string_view tag, Align a) {
    Out.push_back('<');
    Out += tag;
    switch (a) {
      case Align::Left: Out += " style=\"text-align:left\""sv; break;
      case Align::Right: Out += " style=\"text-align:right\""sv; break;
      case Align::Center: Out += " style=\"text-align:center\""sv; break;
      case Align::None: break;
    }
    Out.push_back('>');
  }

  void writeRow(const Block& b, const BlockLine& line, std::string_view tag) {
    // Room for the filler cells; each cell's inlines ask for their own.
    reserveOutput(Out, roomFor(b.Table.Columns * "<td></td>\n"sv.size()));
    Out += "<tr>\n"sv;
    const Align* aligns = T.Aligns.data() + b.Table.AlignFirst;
    const uint32_t lineNo = S.Notes ? lineOf(line.Start) : 0;
    // Counts the cells written, which picks each one's alignment and then tells how many fillers a
    // short row needs: two cells in a table of three columns leave one empty "<td></td>".
    size_t n = 0;
    forEachCell(lineText(line), b.Table.Columns, S.Cell, [&](std::string_view cell) {
      cellOpen(tag, aligns[n]);
      renderInlines(cell, T.Refs, S.Inline, Out, S.Notes, lineNo);
      Out += "</"sv;
      Out += tag;
      Out += ">\n"sv;
      n++;
    });
    for (; n < b.Table.Columns; n++) Out += "<td></td>\n"sv;
    Out += "</tr>\n"sv;
  }

  // A table still open writes the rows it has so far (its body open), and once Flushed,
  // its lines are all rows of the body.
  void writeTable(const Block& b) {
    size_t firstRow = 0;
    if (!b.Flushed) {
      Out += "<table>\n<thead>\n"sv;
      writeRow(b, T.Lines[b.FirstLine], "th"sv);
      Out += "</thead>\n"sv;
      firstRow = 2;
    }
    // A finished table with only a header gets no tbody. An open one gets it even with no rows
    // yet, since later pieces, being Flushed, write rows without opening it.
    if (b.Flushed || b.LineCount > 2 || b.Open) {
      if (!b.Flushed) Out += "<tbody>\n"sv;
      for (size_t i = firstRow; i < b.LineCount; i++) writeRow(b, T.Lines[b.FirstLine + i], "td"sv);
      if (b.Open) return;
      Out += "</tbody>\n"sv;
    }
    Out += "</table>\n"sv;
  }

  // Writes what stands before a block's children, or the whole of a leaf.
  void enter(uint32_t id) {
    const Block& b = at(id);
    reserveOutput(Out, kTagRoom);
    switch (b.Kind) {
      case BlockKind::Document: break;
      case BlockKind::BlockQuote: Out += "<blockquote>\n"sv; break;
      case BlockKind::List:
        if (b.Flushed) break;  // written with its first items
        if (!b.Ordered) {
          Out += "<ul>\n"sv;
        } else if (b.List.Start == 1) {
          Out += "<ol>\n"sv;
        } else {
          Out += "<ol start=\""sv;
          appendNumber(b.List.Start);
          Out += "\">\n"sv;
        }
        break;
      case BlockKind::Item: {
        Out += "<li>"sv;
        bool tightFirst =
            b.FirstChild != kNoBlock && at(b.FirstChild).Kind == BlockKind::Paragraph && at(b.Parent).Tight;
        // The line end is left out before a tight paragraph, whose text follows the tag directly,
        // and in an empty item, which becomes "<li></li>".
        if (b.FirstChild != kNoBlock && !tightFirst) Out.push_back('\n');
        break;
      }
      case BlockKind::Paragraph: writeParagraph(id); break;
      case BlockKind::Heading: writeHeading(b); break;
      case BlockKind::ThematicBreak: Out += "<hr>\n"sv; break;
      case BlockKind::CodeBlock: writeCode(b); break;
      case BlockKind::HtmlBlock: writeHtmlBlock(b); break;
      case BlockKind::Table: writeTable(b); break;
      case BlockKind::Definitions:  // written as nothing (a stream hands top-level ones here)
        break;
    }
  }

  // Writes what stands after a container's children.
  void leave(uint32_t id) {
    const Block& b = at(id);
    // Deep nesting closes with a long run of end tags: they too grow the buffer in steps.
    reserveOutput(Out, kTagRoom);
    switch (b.Kind) {
      case BlockKind::BlockQuote: Out += "</blockquote>\n"sv; break;
      case BlockKind::List: Out += b.Ordered ? "</ol>\n"sv : "</ul>\n"sv; break;
      case BlockKind::Item: Out += "</li>\n"sv; break;
      default: break;
    }
  }

  // Writes the block top and everything in it.
  void runSubtree(uint32_t top) {
    // Goes down to first children, then climbs while there is no next sibling, closing each parent
    // on the way. For a quote of two paragraphs: enter quote, first, second, then leave quote.
    // Stopping at top keeps the walk from going on to top's own siblings.
    uint32_t n = top;
    for (;;) {
      enter(n);
      const Block& b = at(n);
      if (b.FirstChild != kNoBlock) {
        n = b.FirstChild;
        continue;
      }
      leave(n);
      while (n != top && at(n).Next == kNoBlock) {
        n = at(n).Parent;
        leave(n);
      }
      if (n == top) return;
      n = at(n).Next;
    }
  }

  void run() {
    // Block 0 is the document itself, which has no tags, so only its children are walked.
    for (uint32_t n = at(0).FirstChild; n != kNoBlock; n = at(n).Next) runSubtree(n);
  }
};

}  // namespace

void writeHtml(std::string_view input, const BlockTree& tree, HtmlScratch& scratch, std::string& out) {
  beginHtml(scratch);
  Writer w{input, tree, scratch, out};
  w.run();
}

// Leaves scratch.Notes alone: whoever sets it decides whether this document is noted.
void beginHtml(HtmlScratch& scratch) {
  clearHeadingIds(scratch.Ids);
  scratch.NotedOffset = 0;
  scratch.NotedLine = 1;
}

// The tree is const here, so the caller has to mark a list Flushed after its first item, or the
// next item would write the list's opening again. Passing items never closes the list; its end tag
// comes from leave when the list itself is passed.
void writeTopLevelHtml(std::string_view input, const BlockTree& tree, uint32_t id, HtmlScratch& scratch,
                       std::string& out) {
  Writer w{input, tree, scratch, out};
  const Block& b = tree.Blocks[id];
  // An item of a list still open: the list's opening goes before the first.
  if (b.Kind == BlockKind::Item && !tree.Blocks[b.Parent].Flushed) w.enter(b.Parent);
  w.runSubtree(id);
}

}  // namespace markdown
