// The block pass: one walk over the lines, matching each against the open containers,
// opening new blocks, and adding the rest of the line to the deepest open leaf.
#include "markdown/block.h"

#include <algorithm>
#include <cstring>

#include "markdown/block_scan.h"
#include "markdown/page_advice.h"
#include "markdown/table.h"

namespace markdown {

namespace {

bool canContain(BlockKind parent, BlockKind child) {
  switch (parent) {
    case BlockKind::Document:
    case BlockKind::BlockQuote:
    case BlockKind::Item: return child != BlockKind::Item;
    case BlockKind::List: return child == BlockKind::Item;
    default: return false;
  }
}

struct Parser {
  std::string_view In;
  BlockTree& T;
  BlockScratch& S;

  // The current line: input bytes [LineStart, LineEnd), its number, and the position
  // reached in it, in bytes and in columns (tabs stop every four columns).
  size_t LineStart = 0;
  size_t LineEnd = 0;
  size_t LineNumber = 0;
  size_t Offset = 0;
  size_t Column = 0;
  bool PartialTab = false;  // the tab at Offset is consumed in part, up to Column

  size_t FirstNonspace = 0;
  size_t FirstNonspaceColumn = 0;
  size_t Indent = 0;
  bool Blank = false;

  size_t FillerCells = 0;  // empty cells added to short table rows so far
  size_t FillerLimit = 0;
  size_t Definitions = 0;  // blocks of kind Definitions in the tree

  // Thematic break scans of this line: a start before this position is known to fail
  // (nested list markers would otherwise rescan the rest of the line at every level).
  size_t BreakScannedTo = 0;
  bool PrevBlank = false;  // the previous line held only spaces and tabs
  static constexpr size_t kNoColumns = SIZE_MAX;
  size_t BlankRunColumns = kNoColumns;  // containerColumns() during a run of blank lines

  uint32_t Tip = 0;          // the deepest open block
  uint32_t LastMatched = 0;  // the deepest block the current line continues

  BlockStream* Stream = nullptr;

  Block& at(uint32_t i) { return T.Blocks[i]; }
  // Blocks keep line numbers in 32 bits, as they keep every index; past four thousand million
  // lines a number wraps, which only the line of a warning could show.
  uint32_t lineNumber32() const { return uint32_t(LineNumber); }

  char peek(size_t pos) const { return pos < LineEnd ? In[pos] : '\n'; }
  std::string_view restFrom(size_t pos) const { return In.substr(pos, LineEnd - pos); }

  // The first non-blank character at or after Offset, its column, and the indentation
  // up to it. Its position is kept while Offset stays before it: containers nested in
  // deep indentation would otherwise rescan the same white space at every level.
  void findFirstNonspace() {
    if (FirstNonspace > Offset) {
      Indent = FirstNonspaceColumn - Column;
      return;
    }
    size_t i = Offset;
    size_t col = Column;
    size_t toTab = 4 - (col % 4);
    while (i < LineEnd) {
      char c = In[i];
      if (c == ' ') {
        i++;
        col++;
        if (--toTab == 0) toTab = 4;
      } else if (c == '\t') {
        i++;
        col += toTab;
        toTab = 4;
      } else {
        break;
      }
    }
    FirstNonspace = i;
    FirstNonspaceColumn = col;
    Indent = col - Column;
    Blank = i >= LineEnd;
  }

  // Moves count bytes, or with columns count columns (entering a tab in part), forward.
  void advance(size_t count, bool columns) {
    while (count > 0 && Offset < LineEnd) {
      if (In[Offset] == '\t') {
        size_t toTab = 4 - (Column % 4);
        if (columns) {
          PartialTab = toTab > count;
          size_t step = std::min(count, toTab);
          Column += step;
          if (!PartialTab) Offset++;
          count -= step;
        } else {
          PartialTab = false;
          Column += toTab;
          Offset++;
          count--;
        }
      } else {
        PartialTab = false;
        Offset++;
        Column++;
        count--;
      }
    }
  }

  bool thematicBreakAt(std::string_view rest) {
    size_t decidedAt;
    if (isThematicBreak(rest, decidedAt)) return true;
    BreakScannedTo = FirstNonspace + decidedAt;
    return false;
  }

  void toLineEnd() {
    Offset = LineEnd;
    PartialTab = false;
  }

  void addLine(uint32_t b) {
    BlockLine line;
    line.Start = Offset;
    line.End = LineEnd;
    if (PartialTab) {
      line.Start = Offset + 1;
      line.Spaces = uint8_t(4 - (Column % 4));
    }
    Block& blk = at(b);
    uint32_t skip;
    if (blk.Kind == BlockKind::Paragraph && blk.LineCount >= 2 && joinsEntryBefore(skip)) {
      // The lines before the last follow one another, each after a container prefix of
      // the same length: one entry holds them all (the last stays alone, for a table's
      // header or a heading).
      BlockLine& before = T.Lines[T.Lines.size() - 2];
      before.End = T.Lines.back().End;
      before.Several = true;
      before.Skip = skip;
      T.Lines.back() = line;
      return;
    }
    T.Lines.push_back(line);
    blk.LineCount++;
  }

  // Whether the paragraph's last line can join the entry before it: a line feed ends the
  // line before, skip bytes of container prefix follow (as many as before each line the
  // entry holds already), and the line begins with no white space or partial tab.
  bool joinsEntryBefore(uint32_t& skip) const {
    const BlockLine& before = T.Lines[T.Lines.size() - 2];
    const BlockLine& last = T.Lines.back();
    if (last.Spaces != 0 || last.Start <= before.End || last.Start >= last.End || In[before.End] != '\n' ||
        isSpaceOrTab(In[last.Start]))
      return false;
    const size_t gap = last.Start - before.End - 1;
    if (before.Several ? gap != before.Skip : gap > UINT32_MAX) return false;
    skip = uint32_t(gap);
    return true;
  }

  uint32_t addChild(uint32_t parent, BlockKind kind) {
    while (!canContain(at(parent).Kind, kind)) {
      uint32_t up = at(parent).Parent;
      finalize(parent, LineNumber);
      parent = up;
    }
    uint32_t id = uint32_t(T.Blocks.size());
    T.Blocks.emplace_back();
    Block& b = T.Blocks.back();
    Block& p = at(parent);
    b.Kind = kind;
    b.Parent = parent;
    b.StartLine = lineNumber32();
    b.EndLine = lineNumber32();
    b.FirstLine = uint32_t(T.Lines.size());
    if (p.LastChild != kNoBlock) {
      at(p.LastChild).Next = id;
    } else {
      p.FirstChild = id;
    }
    p.LastChild = id;
    Tip = id;
    LastMatched = id;
    return id;
  }

  // Drops the blocks of kind Definitions from the chains of children of the blocks
  // [first, last), in one pass.
  void dropDefinitions(size_t first, size_t last) {
    for (size_t i = first; i < last; i++) {
      Block& b = T.Blocks[i];
      if (b.FirstChild == kNoBlock) continue;
      uint32_t lastKept = kNoBlock;
      for (uint32_t c = b.FirstChild; c != kNoBlock; c = at(c).Next) {
        if (at(c).Kind == BlockKind::Definitions) continue;
        if (lastKept == kNoBlock) {
          b.FirstChild = c;
        } else {
          at(lastKept).Next = c;
        }
        lastKept = c;
      }
      if (lastKept == kNoBlock) {
        b.FirstChild = kNoBlock;
      } else {
        at(lastKept).Next = kNoBlock;
      }
      b.LastChild = lastKept;
    }
  }

  // Removes the link reference definitions at the start of a paragraph, storing them.
  // Returns whether any of its content remains.
  bool resolveRefs(uint32_t id) {
    Block& b = at(id);
    if (b.LineCount == 0) return false;
    const BlockLine& first = T.Lines[b.FirstLine];
    size_t p = first.Start;
    while (p < first.End && isSpaceOrTab(In[p])) p++;
    if (p >= first.End || In[p] != '[') return true;
    std::string_view text = leafText(In, T, b.FirstLine, b.LineCount, S.Joined);
    size_t pos = 0;
    size_t linesUsed = 0;
    while (pos < text.size()) {
      size_t n = parseLinkRefDef(text.substr(pos), S.Label, S.Ref);
      if (n == 0) break;
      bool added = T.Refs.try_emplace(S.Label, S.Ref).second;
      if (added && Stream && Stream->Misses && mayHaveMissed(*Stream->Misses, S.Label)) Stream->LateDefinition = true;
      linesUsed += size_t(std::count(text.begin() + pos, text.begin() + pos + n, '\n'));
      pos += n;
      if (pos >= text.size() && text.back() != '\n') linesUsed++;
    }
    // The entries of the lines taken go; an entry of several lines may keep its later ones.
    const uint32_t end = b.FirstLine + b.LineCount;
    uint32_t entry = b.FirstLine;
    for (; linesUsed > 0 && entry < end; entry++) {
      BlockLine& l = T.Lines[entry];
      size_t s = l.Start;
      const char* feed;
      while (linesUsed > 0 && l.Several &&
             (feed = static_cast<const char*>(std::memchr(In.data() + s, '\n', l.End - s)))) {
        s = size_t(feed - In.data()) + 1 + l.Skip;
        linesUsed--;
      }
      if (linesUsed == 0) {
        l.Start = s;
        l.Spaces = 0;
        break;
      }
      linesUsed--;  // the entry's last line
    }
    b.LineCount = end - entry;
    b.FirstLine = entry;
    return b.LineCount > 0;
  }

  void finalizeList(Block& list) {
    if (list.Loose) {  // its first items may be gone
      list.Tight = false;
      return;
    }
    if (list.Decided) return;
    list.Tight = true;
    for (uint32_t item = list.FirstChild; item != kNoBlock; item = at(item).Next) {
      const Block& it = at(item);
      if (it.Next != kNoBlock && at(it.Next).StartLine > it.EndLine + 1) {
        list.Tight = false;
        return;
      }
      for (uint32_t c = it.FirstChild; c != kNoBlock; c = at(c).Next) {
        const Block& child = at(c);
        if (child.Next != kNoBlock && at(child.Next).StartLine > child.EndLine + 1) {
          list.Tight = false;
          return;
        }
      }
    }
  }

  // Closes block id because line closeLine does not continue it.
  void finalize(uint32_t id, size_t closeLine) {
    Block& b = at(id);
    b.Open = false;
    switch (b.Kind) {
      case BlockKind::Paragraph:
        if (!resolveRefs(id)) {
          b.Kind = BlockKind::Definitions;
          Definitions++;
        }
        break;
      case BlockKind::CodeBlock:
        if (!b.Fenced) {
          while (b.LineCount > 0) {
            const BlockLine& l = T.Lines[b.FirstLine + b.LineCount - 1];
            if (!isBlankText(In.substr(l.Start, l.End - l.Start))) break;
            b.LineCount--;
          }
        }
        break;
      case BlockKind::BlockQuote: b.EndLine = uint32_t(std::max<size_t>(b.StartLine, closeLine - 1)); break;
      case BlockKind::Item: b.EndLine = b.LastChild != kNoBlock ? at(b.LastChild).EndLine : b.StartLine; break;
      case BlockKind::List:
        b.EndLine = at(b.LastChild).EndLine;
        finalizeList(b);
        if (Stream && Stream->ListTightness && !Stream->TightnessKnown && b.Parent == 0)
          Stream->ListTightness->push_back(b.Tight);
        break;
      default: break;
    }
    if (Tip == id) Tip = b.Parent;
  }

  void closeUnmatched() {
    while (Tip != LastMatched) finalize(Tip, LineNumber);
  }

  bool sameList(const Block& list, const ListMarker& m) const {
    return list.Ordered == m.Ordered && list.Marker == m.Marker;
  }

  // A delimiter row under a paragraph whose last line is a header row of as many cells
  // turns that line into a table. Returns the table, or kNoBlock.
  uint32_t tryTable(uint32_t para, std::string_view rest) {
    Block& p = at(para);
    if (p.LineCount == 0) return kNoBlock;
    size_t alignFirst = T.Aligns.size();
    if (!parseDelimiterRow(rest, T.Aligns)) {
      T.Aligns.resize(alignFirst);
      return kNoBlock;
    }
    size_t columns = T.Aligns.size() - alignFirst;
    size_t headerIndex = p.FirstLine + p.LineCount - 1;
    const BlockLine& header = T.Lines[headerIndex];
    if (countCells(In.substr(header.Start, header.End - header.Start)) != columns) {
      T.Aligns.resize(alignFirst);
      return kNoBlock;
    }
    uint32_t table;
    if (p.LineCount == 1) {
      table = para;
      p.Kind = BlockKind::Table;
    } else {
      p.LineCount--;
      p.EndLine = lineNumber32() - 2;
      uint32_t parent = p.Parent;
      finalize(para, LineNumber);
      LastMatched = parent;
      table = addChild(parent, BlockKind::Table);
      at(table).FirstLine = uint32_t(headerIndex);
      at(table).LineCount = 1;
      at(table).StartLine = lineNumber32() - 1;
    }
    at(table).Table.AlignFirst = uint32_t(alignFirst);
    at(table).Table.Columns = uint32_t(columns);
    return table;
  }

  // Matches the line against the open blocks; returns false when the line is used up
  // (a closing code fence).
  bool matchContainers(uint32_t& container, bool& allMatched) {
    container = 0;
    allMatched = true;
    for (;;) {
      uint32_t last = at(container).LastChild;
      if (last == kNoBlock || !at(last).Open) break;
      container = last;
      Block& b = at(container);
      findFirstNonspace();
      bool matched = false;
      switch (b.Kind) {
        case BlockKind::BlockQuote:
          if (Indent <= 3 && peek(FirstNonspace) == '>') {
            advance(Indent + 1, true);
            if (isSpaceOrTab(peek(Offset))) advance(1, true);
            matched = true;
          }
          break;
        case BlockKind::Item:
          // An item may begin with one blank line, not two: a blank line ends an item
          // still without content however far it is indented.
          if (Blank && b.FirstChild == kNoBlock) {
            matched = false;
          } else if (Indent >= b.Item.MarkerOffset + b.Item.Padding) {
            advance(b.Item.MarkerOffset + b.Item.Padding, true);
            matched = true;
          } else if (Blank) {
            advance(FirstNonspace - Offset, false);
            matched = true;
          }
          break;
        case BlockKind::CodeBlock:
          if (b.Fenced) {
            if (Indent <= 3 && isClosingFence(restFrom(FirstNonspace), b.FenceChar, b.Code.FenceLength)) {
              b.EndLine = lineNumber32();
              LastMatched = container;
              finalize(container, LineNumber + 1);
              return false;
            }
            for (uint32_t i = b.Code.FenceOffset; i > 0 && isSpaceOrTab(peek(Offset)); i--) advance(1, true);
            matched = true;
          } else if (Indent >= 4) {
            advance(4, true);
            matched = true;
          } else if (Blank) {
            advance(FirstNonspace - Offset, false);
            matched = true;
          }
          break;
        case BlockKind::HtmlBlock: matched = !(Blank && b.HtmlCondition >= 6); break;
        case BlockKind::Paragraph:
        case BlockKind::Table: matched = !Blank; break;
        case BlockKind::List:
        case BlockKind::Document: matched = true; break;
        case BlockKind::Heading:
        case BlockKind::ThematicBreak:
        case BlockKind::Definitions: break;
      }
      if (!matched) {
        container = b.Parent;
        allMatched = false;
        break;
      }
    }
    return true;
  }

  // Opens the blocks that start on the line; returns the deepest.
  uint32_t openBlocks(uint32_t container, bool allMatched) {
    for (;;) {
      // The line may still continue the open paragraph lazily while no block has been
      // opened on it: a block opened here becomes the tip.
      bool maybeLazy = at(Tip).Kind == BlockKind::Paragraph;
      BlockKind kind = at(container).Kind;
      if (kind == BlockKind::CodeBlock || kind == BlockKind::HtmlBlock) break;
      findFirstNonspace();
      bool indented = Indent >= 4;
      char c = peek(FirstNonspace);
      std::string_view rest = restFrom(FirstNonspace);
      // Any block start ends a table, as it does no paragraph.
      bool inPara = kind == BlockKind::Paragraph;
      ListMarker marker;
      int n;
      char fenceChar;
      uint32_t length;
      if (!indented && c == '>') {
        advance(FirstNonspace + 1 - Offset, false);
        if (isSpaceOrTab(peek(Offset))) advance(1, true);
        closeUnmatched();
        container = addChild(container, BlockKind::BlockQuote);
      } else if (!indented && c == '#' && (n = atxLevel(rest)) > 0) {
        closeUnmatched();
        container = addChild(container, BlockKind::Heading);
        size_t s, e;
        atxContent(rest, n, s, e);
        at(container).Level = uint8_t(n);
        T.Lines.push_back(BlockLine{FirstNonspace + s, FirstNonspace + e});
        at(container).LineCount = 1;
        toLineEnd();
        break;
      } else if (!indented && (c == '`' || c == '~') && fenceOpening(rest, fenceChar, length)) {
        closeUnmatched();
        uint32_t fenceOffset = uint32_t(Indent);
        container = addChild(container, BlockKind::CodeBlock);
        Block& b = at(container);
        b.Fenced = true;
        b.FenceChar = c;
        b.Code.FenceLength = length;
        b.Code.FenceOffset = fenceOffset;
        size_t i = FirstNonspace + length;
        while (i < LineEnd && isSpaceOrTab(In[i])) i++;
        size_t e = LineEnd;
        while (e > i && isSpaceOrTab(In[e - 1])) e--;
        b.Code.InfoIndex = kNoInfo;
        if (e > i) {
          b.Code.InfoIndex = uint32_t(T.Infos.size());
          T.Infos.push_back(InfoRange{i, e});
        }
        toLineEnd();
        break;
      } else if (!indented && c == '<' && (n = htmlBlockStart(rest, !inPara && !(maybeLazy && !allMatched))) > 0) {
        closeUnmatched();
        container = addChild(container, BlockKind::HtmlBlock);
        at(container).HtmlCondition = uint8_t(n);
        break;
      } else if (!indented && kind == BlockKind::Paragraph && (n = setextLevel(rest)) > 0 && resolveRefs(container)) {
        Block& b = at(container);
        b.Kind = BlockKind::Heading;
        b.Setext = true;
        b.Level = uint8_t(n);
        b.EndLine = lineNumber32();
        toLineEnd();
        break;
      } else if (!indented && !(kind == BlockKind::Paragraph && !allMatched) && FirstNonspace >= BreakScannedTo &&
                 thematicBreakAt(rest)) {
        closeUnmatched();
        container = addChild(container, BlockKind::ThematicBreak);
        toLineEnd();
        break;
      } else if (!indented && listMarker(rest, marker) &&
                 (!inPara || ((!marker.Ordered || marker.Start == 1) && !isBlankText(rest.substr(marker.Length))))) {
        advance(FirstNonspace + marker.Length - Offset, false);
        size_t savedOffset = Offset, savedColumn = Column;
        bool savedPartial = PartialTab;
        size_t startColumn = Column;
        while (Column - startColumn < 5 && isSpaceOrTab(peek(Offset))) advance(1, true);
        size_t spaces = Column - startColumn;
        uint32_t padding;
        if (spaces >= 5 || spaces < 1 || Offset >= LineEnd) {
          padding = uint32_t(marker.Length + 1);
          Offset = savedOffset;
          Column = savedColumn;
          PartialTab = savedPartial;
          if (isSpaceOrTab(peek(Offset))) advance(1, true);
        } else {
          padding = uint32_t(marker.Length + spaces);
        }
        uint32_t markerOffset = uint32_t(Indent);
        closeUnmatched();
        if (at(container).Kind != BlockKind::List || !sameList(at(container), marker)) {
          container = addChild(container, BlockKind::List);
          Block& list = at(container);
          list.Ordered = marker.Ordered;
          list.Marker = marker.Marker;
          list.List.Start = int32_t(marker.Start);  // at most nine digits
          if (Stream && list.Parent == 0) decideTightness(list);
        }
        container = addChild(container, BlockKind::Item);
        Block& item = at(container);
        item.Ordered = marker.Ordered;
        item.Marker = marker.Marker;
        item.Item.MarkerOffset = markerOffset;
        item.Item.Padding = padding;
      } else if (!indented && kind == BlockKind::Paragraph && allMatched && tryTable(container, rest) != kNoBlock) {
        // After the list item check: "- | -" under a header starts a list.
        container = Tip;
        break;
      } else if (indented && !maybeLazy && !Blank) {
        advance(4, true);
        closeUnmatched();
        container = addChild(container, BlockKind::CodeBlock);
        break;
      } else {
        break;
      }
    }
    return container;
  }

  void addText(uint32_t container) {
    if (Tip != LastMatched && container == LastMatched && !Blank && at(Tip).Kind == BlockKind::Paragraph) {
      addLine(Tip);  // lazy continuation
      at(Tip).EndLine = lineNumber32();
      return;
    }
    closeUnmatched();
    Block& b = at(container);
    switch (b.Kind) {
      case BlockKind::CodeBlock:
        if (b.Fenced && b.StartLine == LineNumber) break;  // the opening fence
        addLine(container);
        if (b.Fenced || !Blank) b.EndLine = lineNumber32();
        break;
      case BlockKind::HtmlBlock:
        addLine(container);
        b.EndLine = lineNumber32();
        if (b.HtmlCondition <= 5 && htmlBlockEnds(b.HtmlCondition, restFrom(Offset)))
          finalize(container, LineNumber + 1);
        break;
      case BlockKind::Heading:
      case BlockKind::ThematicBreak: break;
      case BlockKind::Table:
        if (!Blank) {
          // The empty cells that fill short rows are bounded by a multiple of the
          // body's size, so that the output stays linear in it: past the bound the
          // table ends.
          // A line of no cells (a lone pipe) is no row either, and ends the table too.
          size_t cells = std::min<size_t>(countCells(restFrom(Offset)), b.Table.Columns);
          size_t filler = b.Table.Columns - cells;
          if (cells == 0 || FillerCells + filler > FillerLimit) {
            uint32_t parent = b.Parent;
            finalize(container, LineNumber);
            LastMatched = parent;
            uint32_t para = addChild(parent, BlockKind::Paragraph);
            addLine(para);
            break;
          }
          FillerCells += filler;
          addLine(container);
          b.EndLine = lineNumber32();
        }
        break;
      case BlockKind::Paragraph:
        if (!Blank) {
          addLine(container);
          b.EndLine = lineNumber32();
        }
        break;
      default:
        if (!Blank) {
          uint32_t para = addChild(container, BlockKind::Paragraph);
          addLine(para);
        }
        break;
    }
  }

  // The columns that the open blocks take from a blank line that continues them all.
  size_t containerColumns() {
    size_t sum = 0;
    for (uint32_t b = at(0).LastChild; b != kNoBlock && at(b).Open; b = at(b).LastChild) {
      const Block& x = at(b);
      if (x.Kind == BlockKind::Item) {
        sum += x.Item.MarkerOffset + x.Item.Padding;
      } else if (x.Kind == BlockKind::CodeBlock) {
        sum += x.Fenced ? x.Code.FenceOffset : 4;
      }
    }
    return sum;
  }

  // A second pass knows whether each list of the top level is tight, in order.
  size_t TopLists = 0;
  void decideTightness(Block& list) {
    const size_t n = TopLists++;
    if (!Stream->TightnessKnown || n >= Stream->ListTightness->size()) return;
    list.Decided = true;
    list.Tight = (*Stream->ListTightness)[n];
    list.Loose = !list.Tight;
  }

  // Whether a blank line lies between the items of list before its last, or between the
  // blocks of one of them: the list is then loose whatever follows (as finalizeList finds
  // once it closes). Those items are all closed; each is looked at once.
  bool knownLoose(Block& list) {
    if (list.Loose) return true;
    uint32_t item = list.List.CheckedItem == 0 ? list.FirstChild : at(list.List.CheckedItem).Next;
    for (; item != list.LastChild; item = at(item).Next) {
      const Block& it = at(item);
      bool gap = at(it.Next).StartLine > it.EndLine + 1;
      for (uint32_t c = it.FirstChild; c != kNoBlock && !gap; c = at(c).Next) {
        const Block& child = at(c);
        gap = child.Next != kNoBlock && at(child.Next).StartLine > child.EndLine + 1;
      }
      if (gap) {
        list.Loose = true;
        list.Tight = false;
        return true;
      }
      list.List.CheckedItem = item;
    }
    return false;
  }

  // Streaming, the open block of the top level being a loose list at id: hands the items
  // before its last to the stream, then keeps only the document, the list and the last
  // item's blocks and lines, moved down to the front of the tree.
  void flushItems(uint32_t id) {
    for (uint32_t item = at(id).FirstChild; item != at(id).LastChild;) {
      uint32_t next = at(item).Next;
      if (Definitions > 0) dropDefinitions(item, next);
      if (Stream->Write) Stream->Write(Stream->Context, T, item);
      at(id).Flushed = true;
      item = next;
    }
    const uint32_t last = at(id).LastChild;
    const uint32_t shift = last - 2;  // the last item moves to 2, the list to 1
    auto moved = [&](uint32_t i) { return i == kNoBlock ? kNoBlock : i == id ? 1 : i == 0 ? 0 : i - shift; };
    const size_t lineShift = at(last).FirstLine;
    T.Blocks[1] = T.Blocks[id];
    Block& list = T.Blocks[1];
    list.FirstChild = list.LastChild = 2;
    list.FirstLine = 0;
    list.List.CheckedItem = 0;  // the last item is not yet looked at
    for (size_t i = last; i < T.Blocks.size(); i++) {
      Block& b = T.Blocks[i - shift];
      b = T.Blocks[i];
      b.Parent = moved(b.Parent);
      b.FirstChild = moved(b.FirstChild);
      b.LastChild = moved(b.LastChild);
      b.Next = moved(b.Next);
      b.FirstLine -= uint32_t(lineShift);
    }
    T.Blocks.resize(T.Blocks.size() - shift);
    T.Lines.erase(T.Lines.begin(), T.Lines.begin() + std::ptrdiff_t(lineShift));
    Block& doc = at(0);
    doc.FirstChild = doc.LastChild = 1;
    Tip = moved(Tip);   // the list or a block of its last item
    LastMatched = Tip;  // set again before the next line is matched
  }

  // Streaming, the open block of the top level being a long table at id: hands the rows
  // it has to the stream, then drops them with every line before them.
  void flushRows(uint32_t id) {
    if (Stream->Write) Stream->Write(Stream->Context, T, id);
    Block& table = at(id);
    table.Flushed = true;
    T.Lines.clear();
    table.FirstLine = 0;
    table.LineCount = 0;
  }

  // Streaming: hands the closed blocks of the top level to the stream, then drops them,
  // and with them the lines, alignments and info strings, unless a block of the top level
  // is still open (only the last can be), whose nodes and lines lie above theirs.
  void flushClosed() {
    uint32_t c = at(0).FirstChild;
    if (c == kNoBlock) return;
    while (c != kNoBlock && !at(c).Open) {
      uint32_t next = at(c).Next;
      // A closed block's descendants were all made after it and before its next sibling.
      if (Definitions > 0) dropDefinitions(c, next != kNoBlock ? next : T.Blocks.size());
      if (Stream->Write) Stream->Write(Stream->Context, T, c);
      c = next;
    }
    Block& doc = at(0);
    if (c == kNoBlock) {
      T.Blocks.resize(1);
      doc.FirstChild = doc.LastChild = kNoBlock;
      T.Lines.clear();
      T.Aligns.clear();
      T.Infos.clear();
      Definitions = 0;
      Tip = LastMatched = 0;
    } else {
      doc.FirstChild = c;
      Block& open = at(c);
      if (open.Kind == BlockKind::Table && open.LineCount >= kTableRowsHeld) flushRows(c);
      if (open.Kind != BlockKind::List || open.FirstChild == open.LastChild) return;
      // Still tight: its items wait until it is known whether it stays so, unless there is
      // no room for them; then a second pass tells.
      if (!knownLoose(open) && !open.Decided && !Stream->writesVoid()) {
        if (T.Blocks.size() < Stream->TightListBlocks || !Stream->ListTightness) return;
        Stream->LongTightList = true;
      }
      flushItems(c);
    }
  }

  void processLine() {
    if (Stream) flushClosed();
    LineNumber++;
    Offset = LineStart;
    Column = 0;
    PartialTab = false;
    Blank = false;
    // A blank line after a blank line continues every open block the first one left
    // open: skip the walk, which would cost the nesting depth per line. (The first one
    // ended any item still without content, and no item opens on a blank line.) It adds
    // nothing unless a code or HTML block is open; to those it adds what is left of it
    // once the containers have taken their indentation, which for white space comes to
    // the sum of their widths.
    bool rawBlank = isBlankText(restFrom(LineStart));
    bool afterBlank = PrevBlank;
    PrevBlank = rawBlank;
    if (!rawBlank) BlankRunColumns = kNoColumns;
    if (rawBlank && afterBlank) {
      Block& tip = at(Tip);
      if (tip.Kind != BlockKind::CodeBlock && tip.Kind != BlockKind::HtmlBlock) return;
      if (BlankRunColumns == kNoColumns) BlankRunColumns = containerColumns();
      advance(BlankRunColumns, true);
      addLine(Tip);
      if (tip.Kind == BlockKind::HtmlBlock || tip.Fenced) tip.EndLine = uint32_t(LineNumber);
      return;
    }
    FirstNonspace = LineStart;
    BreakScannedTo = 0;
    uint32_t container;
    bool allMatched;
    if (!matchContainers(container, allMatched)) return;
    LastMatched = container;
    container = openBlocks(container, allMatched);
    addText(container);
  }
};

}  // namespace

void parseBlocks(std::string_view input, BlockTree& tree, BlockScratch& scratch, BlockStream* stream) {
  tree.Blocks.clear();
  tree.Lines.clear();
  tree.Aligns.clear();
  tree.Infos.clear();
  if (!(stream && stream->KeepRefs)) tree.Refs.clear();
  tree.Blocks.emplace_back();
  // Room for a typical document's blocks and lines up front: reserving address space
  // costs nothing until it is touched, and growing would copy everything built so far.
  // (A stream keeps the tree small.)
  if (!stream) {
    // Advised once, when they grow: the buffers serve every later body as they are.
    if (tree.Blocks.capacity() < input.size() / 16) {
      tree.Blocks.reserve(input.size() / 16);
      adviseHugePages(tree.Blocks.data(), tree.Blocks.capacity() * sizeof(Block));
    }
    if (tree.Lines.capacity() < input.size() / 24) {
      tree.Lines.reserve(input.size() / 24);
      adviseHugePages(tree.Lines.data(), tree.Lines.capacity() * sizeof(BlockLine));
    }
  }
  Parser p{input, tree, scratch};
  p.Stream = stream;
  p.FillerLimit = std::max<size_t>(kTableFillerFloor, kTableFillerPerByte * input.size());
  const char* data = input.data();
  // The next line feed and the next carriage return at or after pos, found by one scan
  // each over the input as pos passes them.
  auto find = [&](char c, size_t from) {
    const void* hit = std::memchr(data + from, c, input.size() - from);
    return hit != nullptr ? size_t(static_cast<const char*>(hit) - data) : input.size();
  };
  size_t nextLF = find('\n', 0), nextCR = find('\r', 0);
  size_t pos = 0;
  while (pos < input.size()) {
    if (nextLF < pos) nextLF = find('\n', pos);
    if (nextCR < pos) nextCR = find('\r', pos);
    size_t end = std::min(nextLF, nextCR);
    p.LineStart = pos;
    p.LineEnd = end;
    p.processLine();
    if (end < input.size() && input[end] == '\r' && end + 1 < input.size() && input[end + 1] == '\n') {
      pos = end + 2;
    } else {
      pos = end + 1;
    }
  }
  p.LineNumber++;
  while (p.Tip != 0) p.finalize(p.Tip, p.LineNumber);
  tree.Blocks[0].Open = false;
  if (stream) p.flushClosed();
  if (p.Definitions > 0) p.dropDefinitions(0, tree.Blocks.size());
}

std::string_view leafText(std::string_view input, const BlockTree& tree, size_t firstLine, size_t lineCount,
                          std::string& buf) {
  if (lineCount == 0) return {};
  const BlockLine* lines = tree.Lines.data() + firstLine;
  size_t start = lines[0].Start;
  while (start < lines[0].End && isSpaceOrTab(input[start])) start++;
  bool inPlace = lines[0].Skip == 0;
  for (size_t i = 1; i < lineCount && inPlace; i++) {
    const BlockLine& l = lines[i];
    if (l.Start != lines[i - 1].End + 1 || input[lines[i - 1].End] != '\n' ||
        (l.Start < l.End && isSpaceOrTab(input[l.Start])) || l.Spaces != 0 || l.Skip != 0)
      inPlace = false;
  }
  if (inPlace) {
    size_t end = lines[lineCount - 1].End;
    while (end > start && isSpaceOrTab(input[end - 1])) end--;
    if (end < start) end = start;
    return input.substr(start, end - start);
  }
  buf.clear();
  auto appendLine = [&](size_t s, size_t e, bool last) {
    while (s < e && isSpaceOrTab(input[s])) s++;
    if (last) {
      while (e > s && isSpaceOrTab(input[e - 1])) e--;
    }
    buf.append(input.data() + s, e - s);
  };
  for (size_t i = 0; i < lineCount; i++) {
    const BlockLine& l = lines[i];
    const bool lastEntry = i + 1 == lineCount;
    size_t s = l.Start;
    if (l.Skip != 0) {
      // Its lines but the last, each without the container prefix after its line feed.
      for (const char* feed; (feed = static_cast<const char*>(std::memchr(input.data() + s, '\n', l.End - s)));) {
        const size_t e = size_t(feed - input.data());
        appendLine(s, e, false);
        buf.push_back('\n');
        s = e + 1 + l.Skip;
      }
    }
    appendLine(s, l.End, lastEntry);
    if (!lastEntry) buf.push_back('\n');
  }
  return buf;
}

}  // namespace markdown
