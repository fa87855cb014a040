/*
 * Decodes UTF-8 one character at a time and builds counting and trimming on that step. The loops
 * advance by 1 for ASCII or by the Length that decodeUtf8 returns, which is at least 1, so they
 * end on any input. White space is judged on code points, so text passes through the decoder first
 * and Valid is checked before the code point is used.
 */
#include "base/utf8.h"

Utf8Char decodeUtf8(std::string_view s, size_t i) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const size_t n = s.size();
  const unsigned char b0 = p[i];
  if (b0 < 0x80) return {b0, 1, true};
  // Length 1 lets the caller try again at the next byte, so a good character after a broken lead
  // byte is not lost.
  const Utf8Char bad{0xFFFD, 1, false};
  // The bounds test comes first, so a sequence cut off by the end of s is refused without reading
  // past it.
  auto cont = [&](size_t k) { return i + k < n && (p[i + k] & 0xC0) == 0x80; };
  // 0xC0 and 0xC1 could only start overlong forms of ASCII. C3 A9 gives 3 << 6 | 0x29 = 0xE9.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    if (!cont(1)) return bad;
    return {static_cast<uint32_t>(((b0 & 0x1F) << 6) | (p[i + 1] & 0x3F)), 2, true};
  }
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (!cont(1) || !cont(2)) return bad;
    const unsigned char b1 = p[i + 1];
    if (b0 == 0xE0 && b1 < 0xA0) return bad;   // overlong
    if (b0 == 0xED && b1 >= 0xA0) return bad;  // surrogate
    return {static_cast<uint32_t>(((b0 & 0x0F) << 12) | ((b1 & 0x3F) << 6) | (p[i + 2] & 0x3F)), 3, true};
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (!cont(1) || !cont(2) || !cont(3)) return bad;
    const unsigned char b1 = p[i + 1];
    if (b0 == 0xF0 && b1 < 0x90) return bad;   // overlong
    if (b0 == 0xF4 && b1 >= 0x90) return bad;  // above U+10FFFF
    return {
        static_cast<uint32_t>(((b0 & 0x07) << 18) | ((b1 & 0x3F) << 12) | ((p[i + 2] & 0x3F) << 6) | (p[i + 3] & 0x3F)),
        4, true};
  }
  return bad;
}

size_t countCodePoints(std::string_view s) {
  size_t count = 0;
  for (size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
    } else {
      i += decodeUtf8(s, i).Length;
    }
    ++count;
  }
  return count;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool isWhiteSpace(uint32_t cp) {
  if (cp <= 0x20) return cp == 0x20 || (cp >= 0x09 && cp <= 0x0D);
  // 0x21 to 0x84 hold no white space, so printable ASCII leaves before the switch.
  if (cp < 0x85) return false;
  switch (cp) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

size_t leadingWhiteSpace(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    Utf8Char c = decodeUtf8(s, i);
    if (!c.Valid || !isWhiteSpace(c.CodePoint)) break;
    i += c.Length;
  }
  return i;
}

std::string_view trimWhiteSpace(std::string_view s) {
  size_t start = leadingWhiteSpace(s);
  // Scan forward so that an invalid byte is never mistaken for the tail of a sequence.
  size_t end = start;
  for (size_t i = start; i < s.size();) {
    Utf8Char c = decodeUtf8(s, i);
    i += c.Length;
    // end moves only past text, so inner spaces stay and trailing ones are left out: "  Hello \t"
    // gives start 2 and end 7. When s is all white space, end stays at start.
    if (!c.Valid || !isWhiteSpace(c.CodePoint)) end = i;
  }
  return s.substr(start, end - start);
}
