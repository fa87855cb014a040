#include "intake/excerpt.h"

#include <cstring>

#include "base/utf8.h"

namespace {
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

// Collects words joined by single spaces and stops once the text exceeds maxLen code points.
struct Words {
  size_t MaxLen;
  std::string Out;
  size_t CodePoints = 0;      // in Out
  bool PendingSpace = false;  // white space or a tag since the last word
  bool HasInvalid = false;
  bool Cut = false;

  // Returns false once the text is cut.
  bool add(std::string_view bytes, bool valid) {
    if (PendingSpace && !Out.empty()) {
      if (CodePoints == MaxLen) return cut();
      Out.push_back(' ');
      ++CodePoints;
    }
    PendingSpace = false;
    if (CodePoints == MaxLen) return cut();
    Out.append(bytes);
    ++CodePoints;
    HasInvalid |= !valid;
    return true;
  }
  bool cut() {
    Cut = true;
    return false;
  }
};

// Feeds the text between two tags; false once the excerpt is cut.
bool addText(Words& w, std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (b == ' ' || (b >= 0x09 && b <= 0x0D)) {
        w.PendingSpace = true;
      } else if (!w.add(s.substr(i, 1), true)) {
        return false;
      }
      ++i;
      continue;
    }
    Utf8Char c = decodeUtf8(s, i);
    if (c.Valid && isWhiteSpace(c.CodePoint)) {
      w.PendingSpace = true;
    } else if (!w.add(s.substr(i, c.Length), c.Valid)) {
      return false;
    }
    i += c.Length;
  }
  return true;
}

// The kept text with every invalid byte as U+FFFD.
std::string replaceInvalid(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 16);
  for (size_t i = 0; i < s.size();) {
    Utf8Char c = decodeUtf8(s, i);
    if (c.Valid) {
      out.append(s.substr(i, c.Length));
    } else {
      appendUtf8(out, 0xFFFD);
    }
    i += c.Length;
  }
  return out;
}
}  // namespace

std::string htmlExcerpt(std::string_view html, size_t maxLen) {
  Words w{maxLen, {}};
  w.Out.reserve(html.size() < maxLen * 4 ? html.size() : maxLen * 4 + 8);
  size_t i = 0;
  const size_t n = html.size();
  while (i < n) {
    // A tag is "<", at least one byte other than ">", and the first ">" after them.
    const void* lt = std::memchr(html.data() + i, '<', n - i);
    size_t tag = lt ? static_cast<size_t>(static_cast<const char*>(lt) - html.data()) : n;
    size_t end = std::string_view::npos;
    if (tag + 1 < n && html[tag + 1] != '>') end = html.find('>', tag + 2);
    if (end == std::string_view::npos) {
      // Not a tag: the "<" is text. Without any later ">" no later "<" starts a tag either.
      size_t upto = tag == n ? n : tag + 1;
      if (tag + 1 < n && html.find('>', tag + 1) == std::string_view::npos) upto = n;
      if (!addText(w, html.substr(i, upto - i))) break;
      i = upto;
      continue;
    }
    if (!addText(w, html.substr(i, tag - i))) break;
    w.PendingSpace = true;
    i = end + 1;
  }
  if (!w.Cut) return std::move(w.Out);
  std::string out = w.HasInvalid ? replaceInvalid(w.Out) : std::move(w.Out);
  out.append(kEllipsis);
  return out;
}
