/*
 * Writes text as a quoted JSON string, copying unchanged stretches in one append and escaping only
 * what falls between them. A table built at compile time picks out the bytes that need a closer
 * look: those from 0x80 up go through decodeUtf8, the rest through a switch.
 */
#include "base/json_string.h"

#include <array>
#include <cstdint>

#include "base/utf8.h"

namespace {
// 1 for the bytes that never pass unchanged: controls, '"', '\\', '<', '>', '&', and every
// byte of a multi-byte sequence (checked for validity and for U+2028/U+2029).
constexpr std::array<uint8_t, 256> kSpecial = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 0x20; ++b) t[b] = 1;
  for (int b = 0x80; b < 0x100; ++b) t[b] = 1;
  for (unsigned char b : {'"', '\\', '<', '>', '&'}) t[b] = 1;
  return t;
}();

constexpr char kHex[] = "0123456789abcdef";
}  // namespace

void appendJsonString(std::string& out, std::string_view text) {
  out.push_back('"');
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t run = 0;  // start of the bytes not yet appended
  for (size_t i = 0; i < n;) {
    unsigned char b = p[i];
    if (!kSpecial[b]) {
      ++i;
      continue;
    }
    if (b >= 0x80) {
      Utf8Char c = decodeUtf8(text, i);
      // A valid character other than the two separators stays in the current run: run does not
      // move, so its bytes go out with the next append.
      if (c.Valid && c.CodePoint != 0x2028 && c.CodePoint != 0x2029) {
        i += c.Length;
        continue;
      }
      out.append(text.data() + run, i - run);
      if (!c.Valid) {
        out.append("\\ufffd");
      } else {
        out.append(c.CodePoint == 0x2028 ? "\\u2028" : "\\u2029");
      }
      i += c.Length;
      run = i;
      continue;
    }
    out.append(text.data() + run, i - run);
    switch (b) {
      case '"': out.append("\\\""); break;
      case '\\': out.append("\\\\"); break;
      case '\b': out.append("\\b"); break;
      case '\t': out.append("\\t"); break;
      case '\n': out.append("\\n"); break;
      case '\f': out.append("\\f"); break;
      case '\r': out.append("\\r"); break;
      default: {
        const char esc[6] = {'\\', 'u', '0', '0', kHex[b >> 4], kHex[b & 0xF]};
        out.append(esc, sizeof esc);
        break;
      }
    }
    ++i;
    run = i;
  }
  out.append(text.data() + run, n - run);
  out.push_back('"');
}
