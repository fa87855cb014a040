#pragma once
// The inline pass (inline.cpp): parses one leaf's text (a paragraph, a heading, a table
// cell) with the document's link reference definitions into inline items (delimiter
// stack, brackets, code spans, autolinks, raw HTML, entities, escapes). The HTML writer
// writes the items (html_inline.cpp).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "markdown/inline_items.h"
#include "markdown/link_ref.h"

namespace markdown {

struct InlineParser;  // inline.cpp

// A piece is handed over once it holds about this many items and is final.
constexpr size_t kPieceItems = 4096;

// The inline pass's working memory, kept from leaf to leaf and document to document for
// its capacity; made on first use.
struct InlineScratch {
  std::unique_ptr<InlineParser> Parser;
  MissFilter* Misses = nullptr;     // when set, labels looked up in vain are recorded here
  size_t PieceItems = kPieceItems;  // tests make pieces as small as they can be
  InlineScratch();
  ~InlineScratch();
  InlineScratch(InlineScratch&&) noexcept;
  InlineScratch& operator=(InlineScratch&&) noexcept;
};

// Starts the parse of a leaf's text: lines joined by '\n', the leading white space of each
// line removed, trailing white space of the last line removed. text and refs must outlive
// the parse. With findings, brackets that stay text although they read as a reference
// or a footnote are marked for the notes (InlineItem::Finding). The scan starts after
// plainPrefix bytes, when plainInlinePrefix has told them.
void beginInlines(InlineScratch& scratch, std::string_view text, const RefMap& refs, bool findings = false,
                  size_t plainPrefix = 0);

// Parses on until a piece of items is final, which it returns; nullptr once the text is
// done. A piece stays valid until the next call, and the last until the next leaf begins:
// its KeptRuns are then resolved. A long text comes in many pieces, so that its items
// never all exist at once.
const InlineItems* nextInlinePiece(InlineScratch& scratch);

// The length of text's first run of bytes that begin no inline construct and no line
// break: the whole of it when its items would be the text alone.
size_t plainInlinePrefix(std::string_view text);

// Lets go of a huge leaf's memory, which should not stay pinned for the rest of the run.
void endInlines(InlineScratch& scratch);

}  // namespace markdown
