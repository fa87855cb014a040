#pragma once
// Recognisers for the starts and ends of blocks, each looking at the rest of one line
// (no line ending) from its first non-blank character.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/ascii.h"

namespace markdown {

// True when s holds only spaces and tabs.
bool isBlankText(std::string_view s);

// Three or more '*', '-' or '_' of one kind, with only spaces and tabs between and after.
// When not, decidedAt is the offset at which that was decided: a later start before it,
// inside the same run, cannot succeed either.
bool isThematicBreak(std::string_view s, size_t& decidedAt);

// The level (1 to 6) of an ATX heading opening at s, or 0.
int atxLevel(std::string_view s);

// The content of an ATX heading line after its opening run of level '#': the leading
// white space and the optional closing sequence removed, as [start, end) of s.
void atxContent(std::string_view s, int level, size_t& start, size_t& end);

// A code fence opening at s: its character and length, or false.
bool fenceOpening(std::string_view s, char& fenceChar, uint32_t& length);

// A closing fence for a block opened with fenceChar repeated length times.
bool isClosingFence(std::string_view s, char fenceChar, uint32_t length);

// 1 for a "=" underline, 2 for a "-" underline, 0 for neither.
int setextLevel(std::string_view s);

struct ListMarker {
  bool Ordered = false;
  char Marker = 0;  // '-', '+', '*', or the delimiter '.' / ')'
  int64_t Start = 1;
  size_t Length = 0;  // bytes of the marker
};

// A list item marker at s followed by a space, a tab or the line end.
bool listMarker(std::string_view s, ListMarker& marker);

// The condition (1 to 7) by which an HTML block starts at s, or 0. The seventh is tried
// only when allowSeventh.
int htmlBlockStart(std::string_view s, bool allowSeventh);

// Whether the line s ends an HTML block of condition 1 to 5.
bool htmlBlockEnds(int condition, std::string_view s);

}  // namespace markdown
