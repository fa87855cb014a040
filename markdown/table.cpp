/*
 * Splits a table row into cells at its pipes and checks delimiter rows with the same walk. The row
 * is first stripped of outer blanks and its leading pipe; the walk then advances a position
 * through that body, so a caller starts at 0 and passes the same body each time. Cells are offsets
 * into the body, and nothing is copied.
 */
#include "markdown/table.h"

#include <cstring>

#include "markdown/block_scan.h"

namespace markdown {

std::string_view rowBody(std::string_view line) {
  size_t s = 0, e = line.size();
  while (s < e && isSpaceOrTab(line[s])) s++;
  while (e > s && isSpaceOrTab(line[e - 1])) e--;
  // A trailing pipe stays, since it only ends the last cell: "a |" gives one cell, "a||" gives
  // two.
  if (s < e && line[s] == '|') s++;
  return line.substr(s, e - s);
}

bool nextCell(std::string_view body, size_t& pos, size_t& start, size_t& end, bool& escapes) {
  if (pos >= body.size()) return false;
  size_t i = pos;
  escapes = false;
  // A pipe right after a backslash is content, whatever stands before that backslash.
  for (;;) {
    const void* hit = std::memchr(body.data() + i, '|', body.size() - i);
    if (hit == nullptr) {
      i = body.size();
      break;
    }
    i = size_t(static_cast<const char*>(hit) - body.data());
    // When i equals pos there is no byte of this cell before the pipe, and at 0 none in the body.
    if (i == pos || body[i - 1] != '\\') break;
    escapes = true;
    i++;
  }
  size_t s = pos, e = i < body.size() ? i : body.size();
  while (s < e && isSpaceOrTab(body[s])) s++;
  while (e > s && isSpaceOrTab(body[e - 1])) e--;
  start = s;
  end = e;
  pos = i + 1;  // past the pipe, or past the end
  return true;
}

size_t countCells(std::string_view line) {
  std::string_view body = rowBody(line);
  size_t pos = 0, start = 0, end = 0, n = 0;
  bool escapes = false;
  while (nextCell(body, pos, start, end, escapes)) n++;
  return n;
}

bool parseDelimiterRow(std::string_view line, std::vector<Align>& aligns) {
  std::string_view body = rowBody(line);
  size_t pos = 0, start = 0, end = 0;
  bool escapes = false;
  bool any = false;
  while (nextCell(body, pos, start, end, escapes)) {
    std::string_view cell = body.substr(start, end - start);
    bool left = !cell.empty() && cell.front() == ':';
    bool right = cell.size() > 1 && cell.back() == ':';
    size_t a = left ? 1 : 0, b = cell.size() - (right ? 1 : 0);
    // Without a dash left between the colons the row fails: ":" and "::" both give a = 1, b = 1.
    if (a >= b) return false;
    for (size_t i = a; i < b; i++) {
      if (cell[i] != '-') return false;
    }
    aligns.push_back(left && right ? Align::Center : left ? Align::Left : right ? Align::Right : Align::None);
    any = true;
  }
  return any;
}

}  // namespace markdown
