/*
 * Copies text in stretches and writes escapes for what a terminal would act on, judging ASCII by
 * its value and higher bytes with the help of decodeUtf8.
 */
#include "base/printable.h"

#include "base/utf8.h"

namespace {
constexpr char kHex[] = "0123456789abcdef";

bool isBidiControl(uint32_t cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

void appendByteEscape(std::string& out, unsigned char b) {
  const char esc[4] = {'\\', 'x', kHex[b >> 4], kHex[b & 15]};
  out.append(esc, 4);
}

void appendCodePointEscape(std::string& out, uint32_t cp) {
  // Four digits are enough: the code points passed here end at U+2069.
  const char esc[6] = {'\\', 'u', kHex[(cp >> 12) & 15], kHex[(cp >> 8) & 15], kHex[(cp >> 4) & 15], kHex[cp & 15]};
  out.append(esc, 6);
}
}  // namespace

void appendPrintable(std::string& out, std::string_view text) {
  size_t i = 0;
  size_t plain = 0;  // start of the bytes not yet copied
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0x20 && b < 0x7F) {
      ++i;
      continue;
    }
    if (b < 0x20 || b == 0x7F) {
      out.append(text, plain, i - plain);
      appendByteEscape(out, b);
      plain = ++i;
      continue;
    }
    const Utf8Char c = decodeUtf8(text, i);
    // b is at least 0x80 here. A stray 0x9B is escaped as a byte, while an invalid 0xE9 falls
    // through and is copied as it stands.
    if (!c.Valid && b <= 0x9F) {
      out.append(text, plain, i - plain);
      appendByteEscape(out, b);
      plain = ++i;
      continue;
    }
    if (c.Valid && ((c.CodePoint >= 0x80 && c.CodePoint <= 0x9F) || isBidiControl(c.CodePoint))) {
      out.append(text, plain, i - plain);
      appendCodePointEscape(out, c.CodePoint);
      i += c.Length;
      plain = i;
      continue;
    }
    i += c.Length;
  }
  out.append(text, plain, text.size() - plain);
}
