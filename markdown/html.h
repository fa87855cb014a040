#pragma once
// The HTML writer: one walk over the block tree, appending each block's HTML and handing
// each leaf's text to the inline pass.
#include <string>
#include <string_view>

#include "markdown/block.h"
#include "markdown/heading_id.h"
#include "markdown/inline.h"

namespace markdown {

struct HtmlScratch {
  std::string Text;  // a leaf's joined text
  std::string Cell;  // a table cell with its escaped pipes resolved
  std::string Id;
  std::string Info;
  std::string Resolved;  // an info string with its escapes and references resolved
  HeadingIds Ids;
  InlineScratch Inline;
};

void writeHtml(std::string_view input, const BlockTree& tree, HtmlScratch& scratch, std::string& out);

// The same in pieces, for a streamed body: beginHtml once, then writeTopLevelHtml for each
// block of the document's top level in order.
void beginHtml(HtmlScratch& scratch);
void writeTopLevelHtml(std::string_view input, const BlockTree& tree, uint32_t id, HtmlScratch& scratch,
                       std::string& out);

}  // namespace markdown
