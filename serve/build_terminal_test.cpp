/*
 * Compares the two text helpers of the build line with exact strings; no build is run and nothing
 * is written to the terminal.
 */
#include "serve/build_terminal.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(BuildTerminal, ChangedFilesAndWarningCounts) {
  EXPECT_EQ(changedFiles({}), "no file");
  EXPECT_EQ(changedFiles({"content/a.md"}), "content/a.md");
  EXPECT_EQ(changedFiles({"content/a.md", "static/b.css"}), "content/a.md, static/b.css");
  EXPECT_EQ(changedFiles({"a", "b", "c"}), "3 files");
  EXPECT_EQ(changedFiles({"content/\x1b[2Ja.md"}), "content/\\x1b[2Ja.md") << "a name cannot act on the terminal";
  EXPECT_EQ(warningCount(0, 0, 0), "0");
  EXPECT_EQ(warningCount(1201, 1, 2), "1,201 (+1, \xE2\x88\x92"
                                      "2)");
  EXPECT_EQ(warningCount(1234567, 0, 0), "1,234,567");
  // Each number is grouped by itself, and a zero is still shown once the other count has moved.
  EXPECT_EQ(warningCount(999, 1000, 0), "999 (+1,000, \xE2\x88\x92"
                                        "0)");
}

}  // namespace
