#pragma once
// The HTML writer: one walk over the block tree, appending each block's HTML, and for each
// leaf the items the inline pass makes of its text (html_inline.cpp).
#include <string>
#include <string_view>

#include "markdown/block.h"
#include "markdown/heading_id.h"
#include "markdown/inline.h"

namespace markdown {

struct BodyNotes;

struct HtmlScratch {
  std::string Text;  // a leaf's joined text
  std::string Cell;  // a table cell with its escaped pipes resolved
  std::string Id;
  std::string Info;
  std::string Resolved;  // an info string with its escapes and references resolved
  HeadingIds Ids;
  InlineScratch Inline;
  // When set, the heading identifiers, raw HTML, links and images written are noted there;
  // NotedOffset and NotedLine carry the line count on from block to block.
  BodyNotes* Notes = nullptr;
  size_t NotedOffset = 0;
  uint32_t NotedLine = 1;
};

// Parses the inline content of one leaf (see beginInlines) and appends its HTML. With
// notes, the links, images and raw HTML written are added to it; firstLine is the body
// line of the text's first line, each '\n' one line more.
void renderInlines(std::string_view text, const RefMap& refs, InlineScratch& scratch, std::string& out,
                   BodyNotes* notes = nullptr, uint32_t firstLine = 0);

enum class BodyFindingKind : uint8_t;

// Adds a finding of kind with its source text at a body line, next in source order.
void noteFinding(BodyNotes& notes, BodyFindingKind kind, std::string_view text, uint32_t line);

void writeHtml(std::string_view input, const BlockTree& tree, HtmlScratch& scratch, std::string& out);

// The same in pieces, for a streamed body: beginHtml once, then writeTopLevelHtml for each
// block of the document's top level in order.
void beginHtml(HtmlScratch& scratch);
void writeTopLevelHtml(std::string_view input, const BlockTree& tree, uint32_t id, HtmlScratch& scratch,
                       std::string& out);

}  // namespace markdown
