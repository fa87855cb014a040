#pragma once
// Whether two words are one slip apart, for suggesting the word that was meant.
#include <string_view>

// Whether b is one insertion, deletion, substitution or swap of neighbouring bytes from a
// (not equal to it).
bool oneEditApart(std::string_view a, std::string_view b);
