#pragma once
// Escaping helpers of the inline pass and the HTML writer: HTML escaping, the resolution
// of backslash escapes and character references, and the encoding of link destinations.
#include <cstddef>
#include <string>
#include <string_view>

namespace markdown {

inline bool isAsciiPunct(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

// Appends text with "&", "<", ">" and '"' written as "&amp;", "&lt;", "&gt;" and the named
// "&quot;", and NUL as U+FFFD; the apostrophe is kept. (The template engine's escapers write
// numeric quotes instead.)
void appendHtmlEscapedNamedQuote(std::string& out, std::string_view text);

// Appends text with backslash escapes and character references resolved, then escaped as
// by appendHtmlEscapedNamedQuote (used for info strings); resolved is working memory.
void appendUnescapedHtml(std::string& out, std::string_view text, std::string& resolved);

// Appends the characters of an entity or numeric reference at the start of text ("&amp;",
// "&#35;", "&#x22;") and returns its length, or returns 0 when text holds none there.
// Defined in entities.cpp, with the table of entity names.
size_t decodeEntity(std::string_view text, std::string& out);

// Appends text with backslash escapes of ASCII punctuation and character references
// resolved, without any HTML escaping.
void appendResolved(std::string& out, std::string_view text);

// Appends a destination (already resolved) as an attribute value: allowed bytes and
// existing %XX escapes pass, a space becomes %20, every other byte %XX, and then
// & < > " are escaped. NUL is first replaced by U+FFFD.
void appendEncodedUrl(std::string& out, std::string_view url);

}  // namespace markdown
