#pragma once
// Unicode tables of the inline pass: full case folding (for matching link labels) and the
// punctuation class (P and S categories, for delimiter flanking). Tables come from
// gen_casefold.py.
#include <cstdint>
#include <string>
#include <string_view>

namespace markdown {

// Appends the full case folding of cp (one to three code points) in UTF-8.
void appendCaseFolded(std::string& out, uint32_t cp);

// Case-folded label with inner white space runs collapsed to one space and the ends trimmed.
std::string normalizeLabel(std::string_view label);

// Appends the label case-folded, with inner runs of spaces, tabs and line ends collapsed
// to one space and the ends trimmed (what normalizeLabel returns).
void appendNormalizedLabel(std::string& out, std::string_view label);

// True for a code point of general category P* or S* (ASCII punctuation included).
bool isUnicodePunctuation(uint32_t cp);

}  // namespace markdown
