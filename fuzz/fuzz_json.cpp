// The JSON string writer: the output is one valid JSON string (no raw control character),
// holds none of < > & U+2028 U+2029 raw and is valid UTF-8, parses back to the input with
// each invalid byte as U+FFFD, matches the escape table byte for byte, and leaves what was
// in the buffer before it untouched.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "base/json_string.h"
#include "fuzz/check.h"
#include "fuzz/ref_text.h"

namespace {

// Returns false in every case, so the parser can record the reason and give up in one statement.
bool fault(std::string* why, const char* text) {
  *why = text;
  return false;
}

// A strict JSON string parser. Returns false on any syntax fault; *decoded gets the UTF-8
// text.
bool parseJsonString(std::string_view s, std::string* decoded, std::string* why) {
  // The length test keeps a lone quote from serving as both ends and the subtraction below from
  // wrapping.
  if (s.size() < 2 || s.front() != '"' || s.back() != '"') return fault(why, "not quoted");
  std::string_view in = s.substr(1, s.size() - 2);
  for (size_t i = 0; i < in.size();) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c < 0x20) return fault(why, "raw control character");
    if (c == '"') return fault(why, "unescaped quote inside");
    if (c != '\\') {
      fuzz_testing::Char ch = fuzz_testing::decodeAt(in, i);
      if (!ch.Valid) return fault(why, "invalid UTF-8 in output");
      decoded->append(in.substr(i, ch.Len));
      i += ch.Len;
      continue;
    }
    // Catches "abc\", where the final quote is escaped and so closes nothing.
    if (i + 1 >= in.size()) return fault(why, "dangling backslash");
    char e = in[i + 1];
    i += 2;
    switch (e) {
      case '"': *decoded += '"'; break;
      case '\\': *decoded += '\\'; break;
      case '/': *decoded += '/'; break;
      case 'b': *decoded += '\b'; break;
      case 'f': *decoded += '\f'; break;
      case 'n': *decoded += '\n'; break;
      case 'r': *decoded += '\r'; break;
      case 't': *decoded += '\t'; break;
      case 'u': {
        // Reads four hex digits at the given position, checking the bound first. It sets *out only
        // on success and does not move i; the caller does.
        const auto unit = [&](size_t at, uint32_t* out) {
          if (at + 4 > in.size()) return false;
          uint32_t v = 0;
          for (size_t k = 0; k < 4; ++k) {
            int h = hexDigitValue(static_cast<unsigned char>(in[at + k]));
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
          }
          *out = v;
          return true;
        };
        uint32_t u = 0;
        if (!unit(i, &u)) return fault(why, "bad \\u escape");
        i += 4;
        if (u >= 0xd800 && u <= 0xdbff) {
          uint32_t lo = 0;
          // The order matters: the bound covers the reads of in[i] and in[i + 1], and unit must
          // fill lo before its range is tested.
          if (i + 6 > in.size() || in[i] != '\\' || in[i + 1] != 'u' || !unit(i + 2, &lo) || lo < 0xdc00 ||
              lo > 0xdfff) {
            return fault(why, "lone high surrogate");
          }
          i += 6;
          u = 0x10000 + ((u - 0xd800) << 10) + (lo - 0xdc00);
        } else if (u >= 0xdc00 && u <= 0xdfff) {
          return fault(why, "lone low surrogate");
        }
        fuzz_testing::appendCp(*decoded, u);
        break;
      }
      default: return fault(why, "unknown escape");
    }
  }
  return true;
}

std::string reference(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    fuzz_testing::Char c = fuzz_testing::decodeAt(text, i);
    std::string_view bytes = text.substr(i, c.Len);
    i += c.Len;
    if (!c.Valid) {
      out += "\\ufffd";
      continue;
    }
    // Each continue goes on to the next character of the for loop; only the default case reaches
    // the code below the switch.
    switch (c.Cp) {
      case '"': out += "\\\""; continue;
      case '\\': out += "\\\\"; continue;
      case '\b': out += "\\b"; continue;
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\f': out += "\\f"; continue;
      case '\r': out += "\\r"; continue;
      case '<': out += "\\u003c"; continue;
      case '>': out += "\\u003e"; continue;
      case '&': out += "\\u0026"; continue;
      case 0x2028: out += "\\u2028"; continue;
      case 0x2029: out += "\\u2029"; continue;
      default: break;
    }
    if (c.Cp < 0x20) {
      out += "\\u00";
      out += kHex[c.Cp >> 4];
      out += kHex[c.Cp & 15];
      continue;
    }
    out.append(bytes);
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // The prefix is not empty, so a writer that clears or overwrites the buffer shows up in the
  // comparison.
  const std::string before = "[{\"title\":";
  std::string out = before;
  appendJsonString(out, text);
  if (out.compare(0, before.size(), before) != 0) fuzz_testing::fail("earlier buffer contents changed");
  std::string_view str = std::string_view(out).substr(before.size());

  std::string decoded, why;
  if (!parseJsonString(str, &decoded, &why)) {
    fuzz_testing::fail("output is not a valid JSON string: " + why,
                       "input: \"" + fuzz_testing::shown(text) + "\"\n  output: \"" + fuzz_testing::shown(str) + "\"");
  }
  // This searches the undecoded output, since the parser above accepts these characters raw. The
  // last two byte strings are U+2028 and U+2029 in UTF-8.
  for (std::string_view raw : {"<", ">", "&", "\xe2\x80\xa8", "\xe2\x80\xa9"}) {
    if (str.find(raw) != std::string_view::npos)
      fuzz_testing::fail("raw character in output", fuzz_testing::shown(str));
  }
  // Invalid bytes cannot survive the round trip, so the decoded text is compared with the repaired
  // input and not with the input itself.
  fuzz_testing::expectEqual("parsed back", decoded, fuzz_testing::replaceInvalid(text), text);
  fuzz_testing::expectEqual("escape table", str, reference(text), text);
  return 0;
}
