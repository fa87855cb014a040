#include "markdown/heading_id.h"

#include <algorithm>
#include <functional>

namespace markdown {

namespace {

bool isIdSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

uint64_t hashId(std::string_view s) { return std::hash<std::string_view>{}(s); }

uint64_t tagOf(uint64_t h) { return h & 0xFFFFFFFF00000000u; }

// The slot holding s, or the empty slot where it would go.
size_t findSlot(const HeadingIds& ids, std::string_view s, uint64_t h) {
  size_t mask = ids.Slots.size() - 1;
  uint64_t tag = tagOf(h);
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    uint64_t slot = ids.Slots[i];
    if (slot == 0) return i;
    if (tagOf(slot) == tag) {
      const HeadingIdEntry& e = ids.Entries[(slot & 0xFFFFFFFFu) - 1];
      if (std::string_view(ids.Names).substr(e.Off, e.Len) == s) return i;
    }
  }
}

void grow(HeadingIds& ids) {
  ids.Slots.assign(ids.Slots.empty() ? 64 : ids.Slots.size() * 2, 0);
  size_t mask = ids.Slots.size() - 1;
  for (size_t n = 0; n < ids.Entries.size(); n++) {
    const HeadingIdEntry& e = ids.Entries[n];
    uint64_t h = hashId(std::string_view(ids.Names).substr(e.Off, e.Len));
    size_t i = h & mask;
    while (ids.Slots[i] != 0) i = (i + 1) & mask;
    ids.Slots[i] = tagOf(h) | (n + 1);
  }
}

// The entry of s, or kNoEntry.
constexpr size_t kNoEntry = SIZE_MAX;

size_t findEntry(const HeadingIds& ids, std::string_view s) {
  if (ids.Slots.empty()) return kNoEntry;
  size_t i = findSlot(ids, s, hashId(s));
  return ids.Slots[i] == 0 ? kNoEntry : (ids.Slots[i] & 0xFFFFFFFFu) - 1;
}

// Records s, which has no entry yet; returns its entry.
size_t addEntry(HeadingIds& ids, std::string_view s) {
  // Entry numbers are 32-bit: more headings than that cannot fit in memory.
  if ((ids.Entries.size() + 1) * 2 > ids.Slots.size()) grow(ids);
  uint64_t h = hashId(s);
  size_t i = findSlot(ids, s, h);
  ids.Entries.push_back(HeadingIdEntry{ids.Names.size(), s.size(), 0});
  ids.Names.append(s);
  ids.Slots[i] = tagOf(h) | ids.Entries.size();
  return ids.Entries.size() - 1;
}

// Whether s has been given out: it has an entry, or it is "base-N" and N lies below its
// base's resume point, below which every number is taken.
bool isTaken(const HeadingIds& ids, std::string_view s) {
  if (findEntry(ids, s) != kNoEntry) return true;
  size_t dash = s.rfind('-');
  if (dash == std::string_view::npos || dash + 1 == s.size() || s[dash + 1] == '0' || s.size() - dash > 20)
    return false;
  uint64_t n = 0;
  for (size_t i = dash + 1; i < s.size(); i++) {
    if (s[i] < '0' || s[i] > '9') return false;
    n = n * 10 + uint64_t(s[i] - '0');
  }
  size_t base = findEntry(ids, s.substr(0, dash));
  return base != kNoEntry && n < ids.Entries[base].Resume;
}

}  // namespace

void headingCandidate(std::string_view source, std::string& out) {
  out.clear();
  size_t s = 0, e = source.size();
  while (s < e && isIdSpace(source[s])) s++;
  while (e > s && isIdSpace(source[e - 1])) e--;
  for (size_t i = s; i < e; i++) {
    char c = source[i];
    if (c >= 'A' && c <= 'Z') {
      out.push_back(char(c + 32));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '-' || c == '_') {
      out.push_back('-');
    }
    // Everything else, each byte of a non-ASCII character included, is dropped.
  }
  if (out.empty()) out = "heading";
}

void clearHeadingIds(HeadingIds& ids) {
  ids.Names.clear();
  ids.Entries.clear();
  // A table grown by a page of many headings is let go rather than cleared for every
  // later page.
  if (ids.Slots.size() > 4096) {
    ids.Slots = {};
  } else {
    std::fill(ids.Slots.begin(), ids.Slots.end(), 0);
  }
}

// An identifier given out by numbering is not recorded: its base's resume point implies
// it, so a page of many headings of one text keeps one entry for them all.
void takeHeadingId(HeadingIds& ids, std::string& candidate) {
  if (!isTaken(ids, candidate)) {
    addEntry(ids, candidate);
    return;
  }
  size_t base = findEntry(ids, candidate);
  if (base == kNoEntry) base = addEntry(ids, candidate);  // it was given out by numbering
  uint64_t next = ids.Entries[base].Resume != 0 ? ids.Entries[base].Resume : 1;
  size_t baseLen = candidate.size();
  for (;;) {
    candidate.resize(baseLen);
    candidate.push_back('-');
    candidate += std::to_string(next);
    next++;
    if (!isTaken(ids, candidate)) break;
  }
  ids.Entries[base].Resume = next;
}

}  // namespace markdown
