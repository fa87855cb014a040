// Link syntax shared by inline links and reference definitions.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "markdown/casefold.h"
#include "markdown/escape.h"
#include "markdown/inline_scan.h"
#include "markdown/link_ref.h"

namespace markdown {
namespace {

// Works on positions in a string_view: each scanner returns the end of its construct or kNoMatch
// and hands back the unresolved slice in raw. parseLinkRefDef chains them (label, colon,
// destination, optional title) and writes to its output arguments only once the whole definition
// has been accepted. The second half is a Bloom filter of missed labels that sets two bits per
// label and allocates its bits at the first recorded miss.
constexpr int kMaxParenDepth = 32;
constexpr size_t kMaxLabelChars = 999;

// Needs i inside text. A backslash as the last byte, or before a letter, escapes nothing and
// counts as an ordinary character.
bool isEscapable(std::string_view text, size_t i) {
  return text[i] == '\\' && i + 1 < text.size() && isAsciiPunct(static_cast<unsigned char>(text[i + 1]));
}

size_t skipSpaceTab(std::string_view text, size_t pos) {
  while (pos < text.size() && isSpaceOrTab(text[pos])) pos++;
  return pos;
}

}  // namespace

// A second line feed stops the skip, so a blank line is never crossed: for " \n\n/u" from 0 the
// result is 2, the second line feed.
size_t skipSpaceAndOneNewline(std::string_view text, size_t pos) {
  pos = skipSpaceTab(text, pos);
  if (pos < text.size() && text[pos] == '\n') pos = skipSpaceTab(text, pos + 1);
  return pos;
}

size_t scanLinkDestination(std::string_view text, size_t pos, std::string_view& raw) {
  size_t n = text.size();
  if (pos >= n) return kNoMatch;
  if (text[pos] == '<') {
    size_t i = pos + 1;
    while (i < n) {
      char c = text[i];
      if (isEscapable(text, i)) {
        i += 2;
      } else if (c == '>') {
        // "<>" matches here with an empty raw, whereas the bare form below refuses an empty
        // destination.
        raw = text.substr(pos + 1, i - pos - 1);
        return i + 1;
      } else if (c == '<' || c == '\n' || c == '\r') {
        return kNoMatch;
      } else {
        i++;
      }
    }
    return kNoMatch;
  }
  size_t i = pos;
  int depth = 0;
  while (i < n) {
    // Unsigned, so that UTF-8 bytes from 0x80 up don't compare as negative and end the destination
    // at the control character test.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isEscapable(text, i)) {
      i += 2;
    } else if (c == '(') {
      if (++depth > kMaxParenDepth) return kNoMatch;
      i++;
    } else if (c == ')') {
      // An unmatched ")" is left to the caller, as it may close the inline link: "/u)" returns 2,
      // while "(x))" returns 3.
      if (depth == 0) break;
      depth--;
      i++;
    } else if (c <= ' ' || c == 0x7F) {
      break;
    } else {
      i++;
    }
  }
  // Parentheses still open fail the whole scan: "(a b" stops at the space with depth 1.
  if (i == pos || depth != 0) return kNoMatch;
  raw = text.substr(pos, i - pos);
  return i;
}

size_t scanLinkTitle(std::string_view text, size_t pos, std::string_view& raw) {
  if (pos >= text.size()) return kNoMatch;
  char open = text[pos];
  char close = open == '(' ? ')' : open;
  if (open != '"' && open != '\'' && open != '(') return kNoMatch;
  for (size_t i = pos + 1; i < text.size();) {
    char c = text[i];
    if (isEscapable(text, i)) {
      i += 2;
    } else if (c == close) {
      raw = text.substr(pos + 1, i - pos - 1);
      return i + 1;
    } else if (open == '(' && c == '(') {
      // A nested "(" must be escaped in a title in parentheses; quoted titles may hold it freely.
      return kNoMatch;
    } else {
      i++;
    }
  }
  return kNoMatch;
}

size_t scanLinkLabel(std::string_view text, size_t pos, std::string_view& raw) {
  if (pos >= text.size() || text[pos] != '[') return kNoMatch;
  size_t chars = 0;
  for (size_t i = pos + 1; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == ']') {
      raw = text.substr(pos + 1, i - pos - 1);
      return i + 1;
    }
    if (c == '[') return kNoMatch;
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte
    // letter adds one.
    if ((c & 0xC0) != 0x80 && ++chars > kMaxLabelChars) return kNoMatch;
    if (isEscapable(text, i)) {
      chars++;
      i += 2;
    } else {
      i++;
    }
  }
  return kNoMatch;
}

size_t parseLinkRefDef(std::string_view text, std::string& label, LinkRef& ref) {
  size_t n = text.size();
  size_t pos = 0;
  while (pos < n && pos < 3 && text[pos] == ' ') pos++;
  std::string_view rawLabel;
  size_t p = scanLinkLabel(text, pos, rawLabel);
  if (p == kNoMatch || p >= n || text[p] != ':') return 0;
  bool blank = true;
  for (char c : rawLabel) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') blank = false;
  }
  // An empty label is refused too, since blank starts out true.
  if (blank) return 0;
  p = skipSpaceAndOneNewline(text, p + 1);
  std::string_view rawDest;
  size_t destEnd = scanLinkDestination(text, p, rawDest);
  if (destEnd == kNoMatch) return 0;

  // Where the definition ends without a title: the end of the destination's line.
  size_t q = skipSpaceTab(text, destEnd);
  // Stays kNoMatch when something follows the destination on its line; then only a valid title can
  // still make this a definition.
  size_t endNoTitle = kNoMatch;
  if (q >= n) {
    endNoTitle = n;
  } else if (text[q] == '\n') {
    endNoTitle = q + 1;
  }

  std::string_view rawTitle;
  bool hasTitle = false;
  size_t end = endNoTitle;
  size_t t = skipSpaceAndOneNewline(text, destEnd);
  // At least one white space character must part the title from the destination, so "</url>\"t\""
  // fails.
  if (t > destEnd && t < n) {
    size_t titleEnd = scanLinkTitle(text, t, rawTitle);
    if (titleEnd != kNoMatch) {
      size_t r = skipSpaceTab(text, titleEnd);
      // A title followed by other text is dropped, not fatal, if the destination ended its line:
      // "[foo]: /url\n\"t\" x" consumes 12 bytes and leaves the second line to the paragraph.
      if (r >= n || text[r] == '\n') {
        hasTitle = true;
        end = r >= n ? n : r + 1;
      }
    }
  }
  if (end == kNoMatch) return 0;

  label = normalizeLabel(rawLabel);
  // Cleared first because appendResolved appends and the caller may reuse ref.
  ref.Destination.clear();
  appendResolved(ref.Destination, rawDest);
  ref.Written.assign(rawDest);
  ref.Title.clear();
  ref.HasTitle = hasTitle;
  if (hasTitle) appendResolved(ref.Title, rawTitle);
  return end;
}

}  // namespace markdown

namespace markdown {
namespace {

constexpr size_t kMissBits = size_t{1} << 20;  // 128 KiB

// Two bit positions from one hash.
void missPositions(std::string_view label, size_t& a, size_t& b) {
  uint64_t h = std::hash<std::string_view>{}(label);
  // The mask works as a modulo only while kMissBits is a power of two.
  a = h & (kMissBits - 1);
  b = (h >> 32) & (kMissBits - 1);
}

}  // namespace

// Zeroes the words but keeps their memory for the next use.
void clearMisses(MissFilter& misses) {
  if (misses.Bits.empty()) return;
  std::fill(misses.Bits.begin(), misses.Bits.end(), 0);
}

void recordMiss(MissFilter& misses, std::string_view normalizedLabel) {
  if (misses.Bits.empty()) misses.Bits.assign(kMissBits / 64, 0);
  size_t a, b;
  missPositions(normalizedLabel, a, b);
  // Bit 70, for example, is bit 6 of word 1.
  misses.Bits[a / 64] |= uint64_t{1} << (a % 64);
  misses.Bits[b / 64] |= uint64_t{1} << (b % 64);
}

// False is certain; true may come from bits that other labels set.
bool mayHaveMissed(const MissFilter& misses, std::string_view normalizedLabel) {
  if (misses.Bits.empty()) return false;
  size_t a, b;
  missPositions(normalizedLabel, a, b);
  return (misses.Bits[a / 64] >> (a % 64) & 1) != 0 && (misses.Bits[b / 64] >> (b % 64) & 1) != 0;
}

}  // namespace markdown
