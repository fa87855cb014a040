/*
 * Decodes one character reference at an '&' in an attribute value: "&#" goes to numeric,
 * everything else to the entity table's prefix match. Both paths start from a default AttrCharRef,
 * so an early return means Count 0 and Length 1, a literal '&'.
 */
#include "base/attr_refs.h"

#include "base/ascii.h"
#include "base/entities.h"
#include "base/utf8.h"

namespace {

AttrCharRef numeric(std::string_view s, size_t i) {
  AttrCharRef r;
  size_t j = i + 2;
  bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
  if (hex) ++j;
  uint64_t v = 0;
  size_t digits = 0;
  for (; j < s.size(); ++j) {
    unsigned char c = static_cast<unsigned char>(s[j]);
    int d = hex ? hexDigitValue(c) : (isAsciiDigit(c) ? c - '0' : -1);
    if (d < 0) break;
    // Growth stops once v is past 0x10FFFF, so a long run of digits is still consumed but cannot
    // overflow: 99999999999 stays at 9999999, which still reads as out of range.
    if (v <= 0x10FFFF) v = v * (hex ? 16 : 10) + static_cast<uint64_t>(d);
    ++digits;
  }
  if (digits == 0) return r;  // "&#" and "&#x" stand as they are
  if (j < s.size() && s[j] == ';') ++j;
  r.Chars[0] = numericReferenceChar(v);
  r.Count = 1;
  r.Length = j - i;
  return r;
}

}  // namespace

AttrCharRef readAttrCharRef(std::string_view s, size_t i) {
  if (i + 1 < s.size() && s[i + 1] == '#') return numeric(s, i);
  AttrCharRef r;
  EntityMatch m = matchEntityPrefix(s.substr(i + 1));
  if (m.Entity == nullptr) return r;
  size_t end = i + 1 + m.Length;
  if (!m.Semicolon && end < s.size() && (s[end] == '=' || isAsciiAlnum(static_cast<unsigned char>(s[end])))) {
    return r;  // in an attribute, "&amp=" and "&ampx" are text
  }
  std::string_view chars = m.Entity->Chars;
  for (size_t k = 0; k < chars.size() && r.Count < 2;) {
    Utf8Char u = decodeUtf8(chars, k);
    r.Chars[r.Count++] = u.CodePoint;
    k += u.Length;
  }
  r.Length = end - i;
  return r;
}
