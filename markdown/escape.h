#pragma once
// Escaping helpers shared by the inline pass: the resolution of backslash escapes and
// character references, and the encoding of link destinations.
#include <string>
#include <string_view>

namespace markdown {

inline bool isAsciiPunct(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

// Appends text with backslash escapes of ASCII punctuation and character references
// resolved, without any HTML escaping.
void appendResolved(std::string& out, std::string_view text);

// Appends a destination (already resolved) as an attribute value: allowed bytes and
// existing %XX escapes pass, a space becomes %20, every other byte %XX, and then
// & < > " are escaped. NUL is first replaced by U+FFFD.
void appendEncodedUrl(std::string& out, std::string_view url);

}  // namespace markdown
