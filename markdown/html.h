#pragma once
// The HTML writer: one walk over the block tree, appending each block's HTML and handing
// each leaf's text to the inline pass.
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

void writeHtml(std::string_view input, const BlockTree& tree, HtmlScratch& scratch, std::string& out);

// The same in pieces, for a streamed body: beginHtml once, then writeTopLevelHtml for each
// block of the document's top level in order.
void beginHtml(HtmlScratch& scratch);
void writeTopLevelHtml(std::string_view input, const BlockTree& tree, uint32_t id, HtmlScratch& scratch,
                       std::string& out);

}  // namespace markdown
