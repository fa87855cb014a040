#pragma once
// The inline pass (inline.cpp): the block pass hands it each leaf's text (paragraphs,
// headings, table cells) with the document's link reference definitions, and it parses
// the text (delimiter stack, brackets, code spans, autolinks, raw HTML, entities, escapes)
// and writes its HTML.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "markdown/link_ref.h"

namespace markdown {

struct InlineParser;  // inline.cpp

// The inline pass's working memory, kept from leaf to leaf and document to document for
// its capacity; made on first use.
struct InlineScratch {
  std::unique_ptr<InlineParser> Parser;
  MissFilter* Misses = nullptr;  // when set, labels looked up in vain are recorded here
  InlineScratch();
  ~InlineScratch();
  InlineScratch(InlineScratch&&) noexcept;
  InlineScratch& operator=(InlineScratch&&) noexcept;
};

struct BodyNotes;

// Parses the inline content of one leaf and appends its HTML. text is the leaf's content:
// lines joined by '\n', the leading white space of each line removed, trailing white space
// of the last line removed. With notes, the links, images and raw HTML written are added
// to it; firstLine is the body line of the text's first line, each '\n' one line more.
void renderInlines(std::string_view text, const RefMap& refs, InlineScratch& scratch, std::string& out,
                   BodyNotes* notes = nullptr, uint32_t firstLine = 0);

enum class BodyFindingKind : uint8_t;

// Adds a finding of kind with its source text at a body line, next in source order.
void noteFinding(BodyNotes& notes, BodyFindingKind kind, std::string_view text, uint32_t line);

}  // namespace markdown
