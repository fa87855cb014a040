/*
 * Decodes one character reference at the start of a text, sending "&#" forms to the numeric reader
 * and looking the others up by name. Characters are appended only after the closing semicolon is
 * found, so a return of 0 leaves out untouched.
 */
#include "base/markdown_refs.h"

#include <cstdint>

#include "base/ascii.h"
#include "base/entities.h"
#include "base/utf8.h"

namespace {

void appendCodePoint(std::string& out, uint32_t cp) {
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
  appendUtf8(out, cp);
}

size_t decodeNumeric(std::string_view text, std::string& out) {
  // text starts with "&#"
  size_t i = 2;
  uint32_t cp = 0;
  size_t digits = 0;
  if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
    i++;
    int v;
    // Reads up to one digit more than allowed, so that a seventh is noticed and refused below;
    // seven hex digits still fit in 32 bits.
    while (i < text.size() && digits < 7 && (v = hexDigitValue(static_cast<unsigned char>(text[i]))) >= 0) {
      cp = cp * 16 + static_cast<uint32_t>(v);
      i++;
      digits++;
    }
    if (digits == 0 || digits > 6) return 0;
  } else {
    while (i < text.size() && digits < 8 && text[i] >= '0' && text[i] <= '9') {
      cp = cp * 10 + static_cast<uint32_t>(text[i] - '0');
      i++;
      digits++;
    }
    if (digits == 0 || digits > 7) return 0;
  }
  if (i >= text.size() || text[i] != ';') return 0;
  appendCodePoint(out, cp);
  // i stands on the semicolon: for "&#65;" it is 4, and the length returned is 5.
  return i + 1;
}

}  // namespace

size_t readMarkdownCharRef(std::string_view text, std::string& out) {
  if (text.size() < 3 || text[0] != '&') return 0;
  if (text[1] == '#') return decodeNumeric(text, out);
  size_t i = 1;
  while (i < text.size() && i <= kMaxEntityName && isAsciiAlnum(static_cast<unsigned char>(text[i]))) i++;
  if (i == 1 || i >= text.size() || text[i] != ';') return 0;
  const NamedEntity* e = findEntity(text.substr(1, i - 1));
  if (e == nullptr) return 0;
  out.append(e->Chars);
  return i + 1;
}
