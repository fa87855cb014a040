#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The plain-text excerpt of converted HTML: every tag ("<", one or more non-">" bytes, ">")
// becomes a space, words (split at White_Space) are joined by single spaces, and text longer
// than maxLen code points is cut to maxLen code points plus "…" (invalid bytes among the kept
// ones then come out as U+FFFD).
std::string htmlExcerpt(std::string_view html, size_t maxLen);
