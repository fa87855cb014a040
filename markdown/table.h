#pragma once
// The rows of a table: splitting a line into cells at the pipes that are not escaped.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/block.h"

namespace markdown {

// Appends the alignment of each cell when line is a delimiter row (cells of one or more
// '-' with an optional ':' at either end). A line of dashes alone is one too, but the
// block pass reads it as a setext underline first. On false the contents of aligns past
// their former size are unspecified.
bool parseDelimiterRow(std::string_view line, std::vector<Align>& aligns);

// The number of cells of a row.
size_t countCells(std::string_view line);

// Walks the cells of a row: calls cell(text) for at most maxCells of them, text being the
// cell trimmed of spaces and tabs, with each "\|" written as "|" (in buf when needed).
template <class F>
void forEachCell(std::string_view line, size_t maxCells, std::string& buf, F&& cell);

// The cell boundaries of a row: the next cell [start, end) from pos, trimmed; returns
// false when the row has no more cells.
bool nextCell(std::string_view line, size_t& pos, size_t& start, size_t& end, bool& escapes);

// The row line trimmed, with its leading pipe removed.
std::string_view rowBody(std::string_view line);

template <class F>
void forEachCell(std::string_view line, size_t maxCells, std::string& buf, F&& cell) {
  std::string_view body = rowBody(line);
  size_t pos = 0, start = 0, end = 0;
  bool escapes = false;
  for (size_t n = 0; n < maxCells && nextCell(body, pos, start, end, escapes); n++) {
    std::string_view text = body.substr(start, end - start);
    if (escapes) {
      buf.clear();
      for (size_t i = 0; i < text.size(); i++) {
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == '|') continue;
        buf.push_back(text[i]);
      }
      text = buf;
    }
    cell(text);
  }
}

}  // namespace markdown
