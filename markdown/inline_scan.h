#pragma once
// Scanners of the inline pass that stand on their own: link destinations, titles and
// labels (shared with reference definitions), autolinks and raw HTML. Each looks at the
// text from a position and reports where the construct ends; none allocates.
#include <cstddef>
#include <string_view>

namespace markdown {

constexpr size_t kNoMatch = static_cast<size_t>(-1);

// Skips spaces and tabs, at most one line feed, then spaces and tabs again.
size_t skipSpaceAndOneNewline(std::string_view text, size_t pos);

// A link destination at pos: "<...>" or a run without spaces or control characters whose
// parentheses balance (nesting up to 32). Returns the end, or kNoMatch; raw is the
// destination without the angle brackets, escapes and references unresolved.
size_t scanLinkDestination(std::string_view text, size_t pos, std::string_view& raw);

// A link title at pos ('"', '\'' or '('). Returns the end after the closing character,
// or kNoMatch; raw is the title between the delimiters, unresolved.
size_t scanLinkTitle(std::string_view text, size_t pos, std::string_view& raw);

// A link label at pos ('['): no unescaped brackets, at most 999 characters. Returns the
// end after ']', or kNoMatch; raw is the text between the brackets.
size_t scanLinkLabel(std::string_view text, size_t pos, std::string_view& raw);

// Remembers the last forward search for a terminator so that searches from increasing
// positions cost linear time in total.
struct ForwardFind {
  size_t From = kNoMatch;
  size_t At = kNoMatch;
};

struct HtmlScanMemo {
  ForwardFind CommentEnd, PiEnd, CdataEnd, DeclEnd;
};

// An open tag ("<name", attributes, optional "/", ">") or a closing tag ("</name>") at pos
// ('<'), spanning lines or not; both the inline pass and the HTML block start (seventh
// condition) read tags so. Return the end after '>', or kNoMatch.
size_t scanOpenTag(std::string_view text, size_t pos);
size_t scanClosingTag(std::string_view text, size_t pos);

// Raw inline HTML at pos ('<'): open or closing tag, comment, processing instruction,
// declaration or CDATA section. Returns its length, or 0.
size_t scanInlineHtml(std::string_view text, size_t pos, HtmlScanMemo& memo);

// An autolink at pos ('<'): absolute URI or e-mail address in angle brackets. Returns its
// length (brackets included), or 0; email tells which kind.
size_t scanAutolink(std::string_view text, size_t pos, bool& email);

}  // namespace markdown
