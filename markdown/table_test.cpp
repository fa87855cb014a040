// Splitting table rows into cells, and recognising delimiter rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/table.h"

namespace markdown {
namespace {

// Each cell is copied into a string at once: the view may point into buf, which the next cell with
// an escape overwrites.
std::vector<std::string> cellsOf(std::string_view row, size_t max = 100) {
  std::vector<std::string> cells;
  std::string buf;
  forEachCell(row, max, buf, [&](std::string_view c) { cells.emplace_back(c); });
  return cells;
}

TEST(Table, RowsSplitAtUnescapedPipes) {
  struct Row {
    std::string_view Line;
    std::vector<std::string> Cells;
  };
  // A leading or closing pipe opens no cell of its own, but nothing between two pipes is an empty
  // cell: "|" has none, "a||" has two. Only the backslash directly before a pipe is dropped, so
  // two backslashes and a pipe leave one backslash and the pipe.
  const Row rows[] = {
      {"| a | b |", {"a", "b"}},
      {"a | b", {"a", "b"}},
      {"  |a|b|  ", {"a", "b"}},
      {"| a |", {"a"}},
      {"abc", {"abc"}},
      {"|", {}},
      {"", {}},
      {"| a | |", {"a", ""}},
      {"a||", {"a", ""}},
      {"| a \\| b |", {"a | b"}},      // an escaped pipe is content, written as a pipe
      {"| a \\\\| b |", {"a \\| b"}},  // a pipe after any backslash is content
      {"| `x\\|y` |", {"`x|y`"}},      // also inside a code span
      {"| `x\\\\|` | y |", {"`x\\|`", "y"}},
      {"| a \\", {"a \\"}},
      {"|\ta\t|\tb", {"a", "b"}},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(cellsOf(r.Line), r.Cells) << r.Line;
    // The count comes from a separate function, which must agree with the walk for every row here,
    // those without cells included.
    EXPECT_EQ(countCells(r.Line), r.Cells.size()) << r.Line;
  }
  // The limit ends the walk early, so the third cell is never handed over.
  EXPECT_EQ(cellsOf("| a | b | c |", 2), (std::vector<std::string>{"a", "b"}));
}

TEST(Table, DelimiterRows) {
  struct Row {
    std::string_view Line;
    bool Valid;
    std::vector<Align> Aligns;
  };
  // A colon at the left, right or both ends gives Left, Right or Center; each cell needs at least
  // one dash.
  const Row rows[] = {
      {"|---|:--|--:|:-:|", true, {Align::None, Align::Left, Align::Right, Align::Center}},
      {"-- | :-", true, {Align::None, Align::Left}},
      {"| - |", true, {Align::None}},
      {" |:-:| ", true, {Align::Center}},
      {"---", true, {Align::None}},
      {":-", true, {Align::Left}},
      {"| : |", false, {}},  // a colon alone
      {"| :: |", false, {}},
      {"| -x- |", false, {}},
      {"| - - |", false, {}},
      {"| --- | |", false, {}},  // an empty cell
      {"|", false, {}},
  };
  for (const Row& r : rows) {
    std::vector<Align> aligns;
    EXPECT_EQ(parseDelimiterRow(r.Line, aligns), r.Valid) << r.Line;
    // A refused row may leave entries behind, so the alignments are compared only on success.
    if (r.Valid) {
      EXPECT_EQ(aligns, r.Aligns) << r.Line;
    }
  }
}

}  // namespace
}  // namespace markdown
