#pragma once
// Heading identifiers, taken from the heading's source text and made unique per document.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace markdown {

// Writes into out the identifier that source gives before uniqueness: trimmed of ASCII
// white space, letters lower-cased, digits kept, white space, '-' and '_' as '-', all
// else dropped; "heading" when nothing is left.
void headingCandidate(std::string_view source, std::string& out);

// The identifiers given out in one document: an open-addressing table over the bytes of
// Names, since a page of many short headings would otherwise allocate a node for each.
// A slot is eight bytes (the hash's high half and the entry's number plus one; 0: empty)
// so that the table of a page of thousands of headings stays in cache. An identifier
// numbered from a base ("setup-3") has no entry: the base's Resume implies it.
struct HeadingIdEntry {
  size_t Off = 0;  // the identifier is Names[Off, Off + Len)
  size_t Len = 0;
  uint64_t Resume = 0;  // as a candidate: the number to try next (0: none tried yet)
};

struct HeadingIds {
  std::string Names;
  std::vector<HeadingIdEntry> Entries;
  std::vector<uint64_t> Slots;  // a power of two, at most half full
};

void clearHeadingIds(HeadingIds& ids);

// Turns candidate into the document's next identifier for it (candidate, or candidate-N
// for the smallest N not yet given out) and records it.
void takeHeadingId(HeadingIds& ids, std::string& candidate);

}  // namespace markdown
