#pragma once
// Reference text rules for the fuzz oracles, written apart from the code under test so that
// a fault in the shared helpers is not checked against itself: UTF-8 decoding (an invalid or
// truncated sequence is one invalid byte) and the Unicode White_Space set.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_testing {

struct Char {
  uint32_t Cp;  // U+FFFD for an invalid byte
  size_t Len;   // 1..4
  bool Valid;
};

inline Char decodeAt(std::string_view s, size_t i) {
  const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return {c, 1, true};
  size_t len = 0;
  uint32_t cp = 0, min = 0;
  if (c >= 0xc2 && c <= 0xdf) {
    len = 2;
    cp = c & 0x1f;
    min = 0x80;
  } else if (c >= 0xe0 && c <= 0xef) {
    len = 3;
    cp = c & 0x0f;
    min = 0x800;
  } else if (c >= 0xf0 && c <= 0xf4) {
    len = 4;
    cp = c & 0x07;
    min = 0x10000;
  } else
    return {0xfffd, 1, false};
  if (i + len > s.size()) return {0xfffd, 1, false};
  for (size_t k = 1; k < len; ++k) {
    unsigned char t = b(i + k);
    if ((t & 0xc0) != 0x80) return {0xfffd, 1, false};
    cp = (cp << 6) | (t & 0x3f);
  }
  if (cp < min || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return {0xfffd, 1, false};
  return {cp, len, true};
}

inline bool isSpace(uint32_t cp) {
  return (cp >= 0x09 && cp <= 0x0d) || cp == 0x20 || cp == 0x85 || cp == 0xa0 || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200a) || cp == 0x2028 || cp == 0x2029 || cp == 0x202f || cp == 0x205f || cp == 0x3000;
}

inline void appendCp(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

inline std::string_view trim(std::string_view s) {
  size_t start = 0;
  while (start < s.size()) {
    Char c = decodeAt(s, start);
    if (!c.Valid || !isSpace(c.Cp)) break;
    start += c.Len;
  }
  // From the end: find the last character that is not white space by a forward scan.
  size_t end = start, i = start;
  while (i < s.size()) {
    Char c = decodeAt(s, i);
    i += c.Len;
    if (!c.Valid || !isSpace(c.Cp)) end = i;
  }
  return s.substr(start, end - start);
}

inline size_t countCodePoints(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += decodeAt(s, i).Len) ++n;
  return n;
}

// s with each invalid byte replaced by U+FFFD.
inline std::string replaceInvalid(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    Char c = decodeAt(s, i);
    if (c.Valid)
      out.append(s.substr(i, c.Len));
    else
      appendCp(out, 0xfffd);
    i += c.Len;
  }
  return out;
}

}  // namespace fuzz_testing
