#pragma once
// ASCII character classes, one definition each for every reader in the tool: of Markdown,
// HTML, URLs, references and templates.

#include <string_view>

constexpr bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
constexpr bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
constexpr char asciiLower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }
// The white space of HTML: space, tab, line feed, form feed, carriage return.
constexpr bool isHtmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether s is lowerWord (in lower case) with ASCII letters of either case.
constexpr bool equalsAsciiLower(std::string_view s, std::string_view lowerWord) {
  if (s.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < s.size(); i++) {
    if (asciiLower(static_cast<unsigned char>(s[i])) != lowerWord[i]) return false;
  }
  return true;
}

constexpr bool isAsciiAlnum(unsigned char c) { return isAsciiDigit(c) || isAsciiLetter(c); }

// The printable characters that are neither letters, digits nor space: !"#$%&'()*+,-./
// :;<=>?@ [\]^_` {|}~.
constexpr bool isAsciiPunct(unsigned char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') || (c >= '{' && c <= '~');
}

constexpr bool isSpaceOrTab(unsigned char c) { return c == ' ' || c == '\t'; }
// Space, tab and the two line-ending bytes: the white space inside Markdown's tags and
// link labels (no form feed, unlike HTML's).
constexpr bool isSpaceOrLineEnd(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of a hex digit of either case, or -1.
constexpr int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
