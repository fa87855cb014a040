/*
 * Turns link labels into a form in which labels that should match are equal byte for byte, and
 * tells which code points are punctuation. Labels are read once from left to right: ASCII is
 * folded directly, other characters through a binary search in a table. Both included tables must
 * therefore be in ascending order.
 */
#include "markdown/casefold.h"

#include <algorithm>
#include <cstddef>

#include "base/ascii.h"
#include "base/utf8.h"

namespace markdown {
namespace {

struct FoldRow {
  uint32_t From;
  uint32_t To[3];  // unused slots are 0
};

constexpr FoldRow kFoldRows[] = {
#include "markdown/casefold_table.inc"
};

struct PunctRange {
  uint32_t First, Last;
};

constexpr PunctRange kPunctRanges[] = {
#include "markdown/casefold_punct.inc"
};

}  // namespace

void appendCaseFolded(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp));
    return;
  }
  const FoldRow* end = kFoldRows + std::size(kFoldRows);
  const FoldRow* row = std::lower_bound(kFoldRows, end, cp, [](const FoldRow& r, uint32_t v) { return r.From < v; });
  if (row == end || row->From != cp) {
    appendUtf8(out, cp);
    return;
  }
  for (uint32_t to : row->To) {
    if (to != 0) appendUtf8(out, to);
  }
}

bool isUnicodePunctuation(uint32_t cp) {
  const PunctRange* end = kPunctRanges + std::size(kPunctRanges);
  // Finds the first range that does not end before cp. With ranges 5 to 7 and 10 to 12, the value
  // 8 lands on the second, and the test of First then rejects it.
  const PunctRange* r =
      std::lower_bound(kPunctRanges, end, cp, [](const PunctRange& p, uint32_t v) { return p.Last < v; });
  return r != end && r->First <= cp;
}

std::string normalizeLabel(std::string_view label) {
  std::string out;
  out.reserve(label.size());
  appendNormalizedLabel(out, label);
  return out;
}

void appendNormalizedLabel(std::string& out, std::string_view label) {
  size_t i = 0;
  while (i < label.size() && isSpaceOrLineEnd(static_cast<unsigned char>(label[i]))) i++;
  bool pendingSpace = false;
  while (i < label.size()) {
    unsigned char c = static_cast<unsigned char>(label[i]);
    if (isSpaceOrLineEnd(c)) {
      pendingSpace = true;
      i++;
      continue;
    }
    // A run of white space is written only once another character follows, so " Foo \n Bar "
    // becomes "foo bar" and trailing space vanishes.
    if (pendingSpace) {
      out.push_back(' ');
      pendingSpace = false;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c));
      i++;
      continue;
    }
    Utf8Char ch = decodeUtf8(label, i);
    if (ch.Valid) {
      appendCaseFolded(out, ch.CodePoint);
    } else {
      out.push_back(static_cast<char>(c));  // an invalid byte matches only itself
    }
    i += ch.Length;
  }
}

}  // namespace markdown
