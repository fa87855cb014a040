#pragma once
// ASCII character classes shared by the readers of HTML, URLs and references.

#include <string_view>

inline bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiLetter(unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }
inline char asciiLower(unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }
// The white space of HTML: space, tab, line feed, form feed, carriage return.
inline bool isHtmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// Whether s is lowerWord (in lower case) with ASCII letters of either case.
inline bool equalsAsciiLower(std::string_view s, std::string_view lowerWord) {
  if (s.size() != lowerWord.size()) return false;
  for (size_t i = 0; i < s.size(); i++) {
    if (asciiLower(static_cast<unsigned char>(s[i])) != lowerWord[i]) return false;
  }
  return true;
}

inline bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The value of a hex digit of either case, or -1.
inline int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
