#pragma once
// Heading identifiers, taken from the heading's source text and made unique per document.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace markdown {

// Writes into out the identifier that source gives before uniqueness: trimmed of ASCII
// white space, letters lower-cased, digits kept, white space, '-' and '_' as '-', all
// else dropped; "heading" when nothing is left.
void headingCandidate(std::string_view source, std::string& out);

// The identifiers given out in one document.
struct HeadingIds {
  std::unordered_set<std::string> Taken;
  std::unordered_map<std::string, uint64_t> NextNumber;  // per candidate: where to resume
};

void clearHeadingIds(HeadingIds& ids);

// Turns candidate into the document's next identifier for it (candidate, or candidate-N
// for the smallest N not yet given out) and records it.
void takeHeadingId(HeadingIds& ids, std::string& candidate);

}  // namespace markdown
