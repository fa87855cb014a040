#include "markdown/heading_id.h"

#include <algorithm>
#include <functional>

namespace markdown {

namespace {

bool isIdSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

uint64_t hashId(std::string_view s) {
  uint64_t h = std::hash<std::string_view>{}(s);
  return h != 0 ? h : 1;
}

// The slot holding s, or the empty slot where it would go.
size_t findSlot(const HeadingIds& ids, std::string_view s, uint64_t h) {
  size_t mask = ids.Slots.size() - 1;
  for (size_t i = h & mask;; i = (i + 1) & mask) {
    const HeadingIdSlot& slot = ids.Slots[i];
    if (slot.Hash == 0) return i;
    if (slot.Hash == h && std::string_view(ids.Names).substr(slot.Off, slot.Len) == s) return i;
  }
}

void grow(HeadingIds& ids) {
  std::vector<HeadingIdSlot> old = std::move(ids.Slots);
  ids.Slots.assign(old.empty() ? 64 : old.size() * 2, HeadingIdSlot{});
  size_t mask = ids.Slots.size() - 1;
  for (const HeadingIdSlot& slot : old) {
    if (slot.Hash == 0) continue;
    size_t i = slot.Hash & mask;
    while (ids.Slots[i].Hash != 0) i = (i + 1) & mask;
    ids.Slots[i] = slot;
  }
}

// Records s as given out unless it is already; returns its slot and whether it was new.
size_t take(HeadingIds& ids, std::string_view s, bool& added) {
  if ((ids.Used + 1) * 2 > ids.Slots.size()) grow(ids);
  uint64_t h = hashId(s);
  size_t i = findSlot(ids, s, h);
  added = ids.Slots[i].Hash == 0;
  if (added) {
    ids.Slots[i] = HeadingIdSlot{h, ids.Names.size(), s.size(), 0};
    ids.Names.append(s);
    ids.Used++;
  }
  return i;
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
  ids.Used = 0;
  // A table grown by a page of many headings is let go rather than cleared for every
  // later page.
  if (ids.Slots.size() > 4096) {
    ids.Slots = {};
  } else {
    std::fill(ids.Slots.begin(), ids.Slots.end(), HeadingIdSlot{});
  }
}

void takeHeadingId(HeadingIds& ids, std::string& candidate) {
  bool added;
  size_t slot = take(ids, candidate, added);
  if (added) return;
  // Numbers below the resume point are all taken, and taken identifiers stay taken.
  uint64_t next = ids.Slots[slot].Resume != 0 ? ids.Slots[slot].Resume : 1;
  size_t base = candidate.size();
  uint64_t baseHash = ids.Slots[slot].Hash;
  for (;;) {
    candidate.resize(base);
    candidate.push_back('-');
    candidate += std::to_string(next);
    next++;
    take(ids, candidate, added);
    if (added) break;
  }
  // The table may have grown meanwhile: find the candidate's slot again.
  std::string_view baseId = std::string_view(candidate).substr(0, base);
  ids.Slots[findSlot(ids, baseId, baseHash)].Resume = next;
}

}  // namespace markdown
