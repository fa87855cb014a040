#pragma once
// What a content file's front matter holds that the build reads otherwise than its writer
// likely meant, with the lines to report it at.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intake/frontmatter.h"

// Something wrong in a content file that still builds: its line (from 1) and what it is.
struct SourceNote {
  uint32_t Line = 0;
  std::string Message;
};

// Appends the findings of raw, whose front matter is fm, in line order: a block never
// closed, a byte order mark that hides the block, a missing title, an order that is not a
// whole number, each key that is not read (once, with the key that is read where one fits),
// each later line of a key that is read and given twice, and a value that is read whose
// quotes read otherwise than written (\" is no escape; the quotes at its ends go, those
// inside stay).
void noteFrontmatter(std::string_view raw, const Frontmatter& fm, std::vector<SourceNote>& notes);

// The key that is read which a key that is not most likely stands for ("Title", "weight"),
// or "" when none fits; "" for the keys that are read.
std::string_view readKeyFor(std::string_view key);
