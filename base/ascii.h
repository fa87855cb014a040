#pragma once
// ASCII character classes shared by the readers of HTML, URLs and references.

inline bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

inline bool isAsciiAlnum(unsigned char c) {
  return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
}

// The value of a hex digit of either case, or -1.
inline int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c |= 0x20;
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}
