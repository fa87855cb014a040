#pragma once
// The block structure of one document: an arena of nodes linked by index, built line by
// line by parseBlocks. Leaves keep the byte ranges of their source lines; nothing of the
// text is copied.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/link_ref.h"

namespace markdown {

enum class BlockKind : uint8_t {
  Document,
  BlockQuote,
  List,
  Item,
  Paragraph,
  Heading,
  ThematicBreak,
  CodeBlock,
  HtmlBlock,
  Table,
  // A paragraph that held only link reference definitions. It stays a block of its
  // container while the lines are read (a blank line before or after it loosens a list,
  // and it is content of its item), and parseBlocks removes it before it returns.
  Definitions,
};

constexpr uint32_t kNoBlock = UINT32_MAX;
constexpr uint32_t kNoInfo = UINT32_MAX;

// One source line of a leaf: input bytes [Start, End) without the line ending, preceded by
// Spaces columns of a tab that a container prefix consumed only in part. A paragraph's
// lines may share one entry (Several): [Start, End) then spans them with their line feeds,
// and each line after the first begins Skip bytes (its container prefix) after its line feed.
struct BlockLine {
  size_t Start = 0;
  size_t End = 0;
  uint8_t Spaces = 0;
  bool Several = false;
  uint32_t Skip = 0;
};

// A paragraph of millions of short lines inside a quote or an item holds an entry per few
// of them: keep it from widening unseen.
static_assert(sizeof(BlockLine) <= 24);

enum class Align : uint8_t { None, Left, Right, Center };

// A fenced code block's info string: input bytes [Start, End), never empty.
struct InfoRange {
  size_t Start = 0;
  size_t End = 0;
};

// The fields of one kind of block each. They share their room in Block (a node of one
// kind never reads another's), and are set when the block is made.
struct ListFields {
  int32_t Start;  // an ordered list's first number (at most nine digits)
  // Streaming: the last item whose blank lines have been looked at (0: none yet).
  uint32_t CheckedItem;
};
struct ItemFields {
  uint32_t MarkerOffset;  // columns before the marker
  uint32_t Padding;       // the marker and the spaces after it: the content's indent beyond it
};
struct CodeFields {
  uint32_t FenceLength;  // fenced blocks, as the three below
  uint32_t FenceOffset;  // the opening fence's indent, taken from each line
  // The info string, BlockTree::Infos[InfoIndex], or kNoInfo: few blocks have one, and two
  // byte offsets in every node would widen the arena.
  uint32_t InfoIndex;
};
struct TableFields {
  uint32_t AlignFirst;  // the Columns alignments start at BlockTree::Aligns[AlignFirst]
  uint32_t Columns;
};

// Line numbers and line indices are 32-bit: a body has far fewer than 2^32 lines (the
// Lines array alone would not fit in memory), and the node stays small.
struct Block {
  BlockKind Kind = BlockKind::Document;
  char Marker = 0;            // lists and items: bullet character or ordered delimiter
  uint8_t Level = 0;          // headings
  uint8_t HtmlCondition = 0;  // HTML blocks: which of the seven kinds of start began it
  char FenceChar = 0;         // code blocks
  bool Open : 1 = true;
  bool Ordered : 1 = false;  // lists and items
  bool Tight : 1 = true;     // lists
  bool Setext : 1 = false;   // headings
  bool Fenced : 1 = false;   // code blocks
  // Streaming, for a list of the top level: a blank line between its items or inside one
  // has made it loose, whatever follows (Loose); Tight is known before it closes, from a
  // first pass (Decided); its opening tag and the items before its last have been written
  // and dropped (Flushed). For a table of the top level: its head and the rows it had have
  // been written and dropped, its lines are rows of the body (Flushed).
  bool Loose : 1 = false;
  bool Decided : 1 = false;
  bool Flushed : 1 = false;

  uint32_t Parent = kNoBlock;
  uint32_t FirstChild = kNoBlock;
  uint32_t LastChild = kNoBlock;
  uint32_t Next = kNoBlock;
  uint32_t StartLine = 0;  // number of the source line that opened the block
  uint32_t EndLine = 0;    // number of its last line that is not a trailing blank line

  // Leaves: their lines, a run of BlockTree::Lines.
  uint32_t FirstLine = 0;
  uint32_t LineCount = 0;

  union {
    CodeFields Code{};
    ListFields List;
    ItemFields Item;
    TableFields Table;
  };
};

// The arena holds a node for every few bytes of a dense body; keep it from widening unseen.
static_assert(sizeof(Block) <= 52);

struct BlockTree {
  std::vector<Block> Blocks;  // Blocks[0] is the document
  std::vector<BlockLine> Lines;
  std::vector<Align> Aligns;
  std::vector<InfoRange> Infos;
  RefMap Refs;
};

// Scratch buffers of the block pass, kept between documents for their capacity.
struct BlockScratch {
  std::string Joined;
  std::string Label;
  LinkRef Ref;
};

// A document's short table rows are filled with at most kTableFillerPerByte empty cells
// per byte of the body, and at least kTableFillerFloor in all: far more than a real table
// needs, but the output stays linear in the body. A row that would pass the bound ends
// its table and starts a paragraph.
constexpr size_t kTableFillerFloor = 65536;
constexpr size_t kTableFillerPerByte = 16;

constexpr uint32_t kTableRowsHeld = 4096;

// A list of the top level still tight is held whole up to this many blocks in the tree.
constexpr size_t kTightListBlocks = size_t{1} << 18;

// A large body is parsed as a stream: each block of the document's top level is handed to
// Write once it is closed and then dropped, so that the tree holds about one top-level
// block at a time. (Link reference definitions stay: they are needed to the end.) A list
// of the top level whose tightness is known, because it is loose already or from a first
// pass, hands over its closed items (all but its last) one by one as well; Write is then
// given an item, and the list's Flushed is set once the first has been written. A long
// table of the top level hands itself over while still open, every kTableRowsHeld rows;
// it is then Flushed.
struct BlockStream {
  void (*Write)(void* context, const BlockTree& tree, uint32_t id) = nullptr;
  void* Context = nullptr;
  // The labels the inline pass has looked up in vain so far; a new definition of one of
  // them sets LateDefinition.
  const MissFilter* Misses = nullptr;
  bool LateDefinition = false;
  // A list of the top level, still tight, grew past what the tree may hold before it is
  // known whether it stays so: like LateDefinition, this makes the rest of the pass only
  // gather what a second pass needs (its items are dropped unwritten).
  bool LongTightList = false;
  bool KeepRefs = false;  // tree.Refs already holds the body's definitions: keep them
  // Whether each list of the top level is tight, in order: filled by a first pass, and
  // read by the second when TightnessKnown.
  std::vector<bool>* ListTightness = nullptr;
  bool TightnessKnown = false;
  size_t TightListBlocks = kTightListBlocks;  // tests make it small

  bool writesVoid() const { return LateDefinition || LongTightList; }
};

// Parses input (which must hold no NUL byte) into tree, which is cleared first; with a
// stream, into a tree of one top-level block at a time, as above.
void parseBlocks(std::string_view input, BlockTree& tree, BlockScratch& scratch, BlockStream* stream = nullptr);

// The leaf's lines with leading spaces and tabs removed, joined by '\n', trailing spaces
// and tabs of the last line removed: the text the inline pass takes. Returns a view of
// the input when the lines lie there in that form already, else of buf.
std::string_view leafText(std::string_view input, const BlockTree& tree, size_t firstLine, size_t lineCount,
                          std::string& buf);

}  // namespace markdown
