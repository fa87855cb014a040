#pragma once
// Line counting for the readers that report lines: a content file, a body, raw HTML.
#include <cstdint>
#include <string_view>

// The number of line feeds in s.
uint32_t countLineFeeds(std::string_view s);
