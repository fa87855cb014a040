#pragma once
// What the inline pass makes of a leaf's text and the HTML writer writes: a flat list of
// items (text ranges, code spans, raw HTML, delimiter runs, link and image edges) with
// the resolved emphasis and links they point to. A long leaf is handed over in pieces;
// each piece is final but for the delimiters that may still open emphasis, which are
// kept and written at the end of the leaf.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "markdown/link_ref.h"
#include "markdown/markdown.h"

namespace markdown {

enum class InlineKind : uint8_t {
  Text,     // source range, escaped
  Decoded,  // range of InlineItems::Decoded (a resolved character reference), escaped
  RawHtml,  // source range of raw HTML, copied
  Code,     // source range of a code span's content
  SoftBreak,
  HardBreak,
  Delim,     // a run of '*', '_' or '~' that could open or close emphasis; see Run
  Bracket,   // "[" or "![" that did not become a link: source range
  LinkOpen,  // see Link, as for the three below
  LinkClose,
  ImageOpen,
  ImageClose,
  Autolink,  // source range between the angle brackets
  EmailLink,
};

enum class EmphasisTag : uint8_t { Em, Strong, Del };

constexpr uint32_t kNoIndex = UINT32_MAX;
constexpr int64_t kNoTag = -1;

// Kept small: most items are text ranges.
struct InlineItem {
  InlineKind Kind = InlineKind::Text;
  char DelimChar = 0;           // Delim
  uint32_t Run = kNoIndex;      // Delim: InlineItems::Runs
  uint32_t Link = kNoIndex;     // link and image edges: InlineItems::Links
  uint32_t Finding = kNoIndex;  // Bracket: InlineItems::Findings, when it reads as one
  size_t Start = 0, End = 0;
};

// What a delimiter run has become: characters left as text and the tags around them.
struct DelimRun {
  size_t Count = 0;               // characters not used by a match
  int64_t OpenTags = kNoTag;      // first of the tags written after the leftover characters
  int64_t CloseTags = kNoTag;     // first of the tags written before them
  int64_t LastCloseTag = kNoTag;  // where the next closing tag is linked on
  // Set when the piece is handed over while the run's delimiter may still open emphasis:
  // the run goes on in InlineItems::KeptRuns[Kept], and the writer leaves a hole for it.
  uint32_t Kept = kNoIndex;
};

// One tag of a run, linked to the next of the same side (an index of InlineItems::Tags).
struct TagEvent {
  EmphasisTag Tag;
  int64_t Next;
};

struct LinkData {
  const LinkRef* Ref = nullptr;  // reference links; otherwise the Decoded ranges below
  size_t DestOff = 0, DestLen = 0, TitleOff = 0, TitleLen = 0;
  size_t WrittenOff = 0, WrittenLen = 0;  // the destination as written: a range of the text
  bool HasTitle = false;
};

// A bracket that stays text although its source reads as a reference another tool would
// resolve; Start and End are a range of the text.
struct UnresolvedRef {
  BodyFindingKind Kind;
  size_t Start, End;
};

struct InlineItems {
  std::vector<InlineItem> Items;
  std::vector<DelimRun> Runs;
  std::vector<TagEvent> Tags;
  std::vector<LinkData> Links;
  std::vector<UnresolvedRef> Findings;
  std::string Decoded;  // resolved references and inline destinations and titles
  // The runs of delimiters still open when a piece was handed over, and their tags: they
  // last to the end of the leaf, when the writer fills the holes it left for them.
  std::vector<DelimRun> KeptRuns;
  std::vector<TagEvent> KeptTags;
};

}  // namespace markdown
