#pragma once
// The contract between the block pass and the inline pass of the converter.
//
// The block pass finds the leaves (paragraphs, headings, table cells), collects link
// reference definitions, and hands each leaf's inline text to renderInlines, which parses
// it (delimiter stack, brackets, code spans, autolinks, raw HTML, entities, escapes) and
// writes its HTML. Both sides use the same escaping helpers.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace markdown {

// A link reference definition, with backslash escapes and character references of the
// destination and title already resolved (the destination is not yet percent-encoded).
struct LinkRef {
  std::string Destination;
  std::string Title;
  bool HasTitle = false;
  std::string Written;  // the destination as it stands in the definition
};

// Keyed by normalizeLabel of the label; the first definition of a label wins.
using RefMap = std::unordered_map<std::string, LinkRef>;

// Case-folded label with inner white space runs collapsed to one space and the ends trimmed.
std::string normalizeLabel(std::string_view label);

// Tries to read one link reference definition at the start of text (the paragraph's text
// from the start of a line, lines joined by '\n', each line's indentation already removed).
// On success stores the normalised label and the definition and returns the bytes consumed,
// including the line end after it; returns 0 when text does not start with a definition.
size_t parseLinkRefDef(std::string_view text, std::string& label, LinkRef& ref);

struct BodyNotes;

// Parses the inline content of one leaf and appends its HTML. text is the leaf's content:
// lines joined by '\n', the leading white space of each line removed, trailing white space
// of the last line removed. With notes, the links, images and raw HTML written are added
// to it; firstLine is the body line of the text's first line, each '\n' one line more.
void renderInlines(std::string_view text, const RefMap& refs, std::string& out,
                   BodyNotes* notes = nullptr, uint32_t firstLine = 0);

// Appends text with "&", "<", ">" and '"' escaped, and NUL written as U+FFFD.
void appendEscapedHtml(std::string& out, std::string_view text);

// Appends text with backslash escapes and character references resolved, then escaped as
// by appendEscapedHtml (used for info strings).
void appendUnescapedHtml(std::string& out, std::string_view text);

// Appends the characters of an entity or numeric reference at the start of text ("&amp;",
// "&#35;", "&#x22;") and returns its length, or returns 0 when text holds none there.
size_t decodeEntity(std::string_view text, std::string& out);

}  // namespace markdown
