// The excerpt: at most maxLen + 1 code points, no tag left in it, and equal to a plain
// reference reading of the rules (tags become spaces, words joined by single spaces, a cut
// at maxLen code points with invalid kept bytes as U+FFFD, then the ellipsis).
// The first input byte picks maxLen: the collection's 220 for bytes below 0x80, else 0..127.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/ref_text.h"
#include "intake/excerpt.h"

namespace {

std::string stripTags(std::string_view h) {
  std::string out;
  size_t i = 0;
  while (i < h.size()) {
    if (h[i] == '<' && i + 1 < h.size() && h[i + 1] != '>') {
      size_t close = h.find('>', i + 1);
      if (close != std::string_view::npos) {
        out += ' ';
        i = close + 1;
        continue;
      }
    }
    out += h[i++];
  }
  return out;
}

std::string joinWords(std::string_view s) {
  std::string out;
  bool pendingSpace = false;
  for (size_t i = 0; i < s.size();) {
    fuzz_testing::Char c = fuzz_testing::decodeAt(s, i);
    if (c.Valid && fuzz_testing::isSpace(c.Cp)) {
      pendingSpace = !out.empty();
    } else {
      if (pendingSpace) out += ' ';
      pendingSpace = false;
      out.append(s.substr(i, c.Len));
    }
    i += c.Len;
  }
  return out;
}

std::string reference(std::string_view h, size_t maxLen) {
  std::string text = joinWords(stripTags(h));
  if (fuzz_testing::countCodePoints(text) <= maxLen) return text;
  std::string out;
  size_t i = 0;
  for (size_t n = 0; n < maxLen; ++n) {
    fuzz_testing::Char c = fuzz_testing::decodeAt(text, i);
    if (c.Valid)
      out.append(text, i, c.Len);
    else
      fuzz_testing::appendCp(out, 0xfffd);
    i += c.Len;
  }
  return out + "\xe2\x80\xa6";
}

// Any "<", one or more bytes other than ">", then ">".
bool holdsTag(std::string_view s) {
  for (size_t i = 0; i + 2 < s.size(); ++i) {
    if (s[i] == '<' && s[i + 1] != '>' && s.find('>', i + 2) != std::string_view::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  size_t maxLen = data[0] < 0x80 ? 220 : data[0] - 0x80;
  std::string_view html(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string got = htmlExcerpt(html, maxLen);

  if (fuzz_testing::countCodePoints(got) > maxLen + 1) {
    fuzz_testing::fail("excerpt longer than maxLen + 1 code points", fuzz_testing::shown(got));
  }
  if (holdsTag(got)) fuzz_testing::fail("excerpt still holds a tag", fuzz_testing::shown(got));
  fuzz_testing::expectEqual("excerpt (maxLen " + std::to_string(maxLen) + ")", got, reference(html, maxLen), html);
  return 0;
}
