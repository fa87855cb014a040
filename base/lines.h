#pragma once
// Line counting for the readers that report lines: a content file, a body, raw HTML.
#include <cstdint>
#include <string_view>

// The number of line feeds in s.
uint32_t countLineFeeds(std::string_view s);

// The number of line ends in s: a line feed, a carriage return and line feed, or a carriage
// return alone each end one line. s should not end between the two bytes of a CR LF.
uint32_t countLineEnds(std::string_view s);
