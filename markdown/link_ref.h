#pragma once
// Link reference definitions: the record of one, the map of a document's, and the reader
// the block pass runs over a closed paragraph (defined in inline_link.cpp, beside the
// scanners of destinations, titles and labels it shares with inline links).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace markdown {

// A link reference definition, with backslash escapes and character references of the
// destination and title already resolved (the destination is not yet percent-encoded).
struct LinkRef {
  std::string Destination;
  std::string Title;
  bool HasTitle = false;
  std::string Written;  // the destination as it stands in the definition
};

// Keyed by normalizeLabel of the label; the first definition of a label wins.
using RefMap = std::unordered_map<std::string, LinkRef>;

// The normalised labels that reference lookups found no definition for, as a fixed-size
// Bloom filter: when a body is converted in one streaming pass, a definition that comes
// after a lookup of its label had missed means the pass must be redone. A false hit only
// costs that second pass.
struct MissFilter {
  std::vector<uint64_t> Bits;  // made on first use
};

void clearMisses(MissFilter& misses);
void recordMiss(MissFilter& misses, std::string_view normalizedLabel);
bool mayHaveMissed(const MissFilter& misses, std::string_view normalizedLabel);

// Tries to read one link reference definition at the start of text (the paragraph's text
// from the start of a line, lines joined by '\n', each line's indentation already removed).
// On success stores the normalised label and the definition and returns the bytes consumed,
// including the line end after it; returns 0 when text does not start with a definition.
size_t parseLinkRefDef(std::string_view text, std::string& label, LinkRef& ref);

}  // namespace markdown
