#pragma once
// The HTML writer: one walk over the block tree, appending each block's HTML and handing
// each leaf's text to the inline pass.
#include <string>
#include <string_view>

#include "markdown/block.h"
#include "markdown/heading_id.h"

namespace markdown {

struct HtmlScratch {
  std::string Text;  // a leaf's joined text
  std::string Cell;  // a table cell with its escaped pipes resolved
  std::string Id;
  std::string Info;
  HeadingIds Ids;
};

struct BodyNotes;

// With notes, also records the heading identifiers, raw HTML, links and images written.
void writeHtml(std::string_view input, const BlockTree& tree, HtmlScratch& scratch, std::string& out,
               BodyNotes* notes = nullptr);

}  // namespace markdown
