// A streamed body writes what the whole tree writes: the cases where a stream could go
// wrong (definitions after their uses, definitions inside containers, a table taking a
// paragraph's last line, identifiers shared across top-level blocks), then every seed of
// the converter's fuzz corpus.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "markdown/convert_way.h"

namespace markdown {
namespace {

std::string convertedBy(ConvertWay way, std::string_view body, std::string prefix = {}, size_t tightListBlocks = 0) {
  Converter md;
  if (tightListBlocks > 0) setTightListBlocks(md, tightListBlocks);
  std::string out = std::move(prefix);
  Error err = convertWay(md, body, out, way);
  EXPECT_FALSE(err) << err.Text;
  return out;
}

// Streamed as it comes, and with tight lists found out by a first pass.
void expectSameBothWays(std::string_view body, std::string_view name) {
  const std::string whole = convertedBy(ConvertWay::Whole, body);
  EXPECT_EQ(convertedBy(ConvertWay::Stream, body), whole) << name;
  EXPECT_EQ(convertedBy(ConvertWay::Stream, body, {}, 2), whole) << name << ", in two passes";
}

TEST(ConvertWay, StreamWritesWhatTheWholeTreeWrites) {
  struct Case {
    const char* Name;
    std::string_view Markdown;
  } cases[] = {
      {"definition after its use", "[a] and [b][]\n\n# T\n\n[a]: /a\n[b]: /b 'B'\n"},
      {"definition before its use", "[a]: /a\n\n[a]\n"},
      {"first definition wins, late", "[x]\n\n[x]: /one\n\n[x]: /two\n"},
      {"definition in a list item, used above", "- [d]\n\n1. x\n\n   [d]: /d\n"},
      {"definitions loosening a list", "- a\n\n  [r]: /r\n- b\n\n[r]\n"},
      {"only definitions in an item", "- [r]: /r\n- b [r]\n"},
      {"definition in a quote", "> [q]: /q\n\n[q]\n"},
      {"table under a paragraph line", "para\nh | i\n--|--\n1 | 2\n\nafter\n"},
      {"table then a block", "a | b\n-|-\nc | d\n# H\n"},
      {"same headings in separate blocks", "# A\n\npara\n\n# A\n\n- # A\n\n# A-1\n"},
      {"code block through blank lines", "    code\n\n\n    more\n\ntext\n"},
      {"fenced code to the end", "```\nx\n\n\n"},
      {"html block ends on its line", "<!-- c -->\n<div>\n\nx\n"},
      {"setext heading over definitions", "[s]: /s\nTitle [s]\n===\n"},
      {"lazy continuation", "> a\nb\n\nc\n"},
      {"task list", "- [ ] a\n- [x] b\n\n[ ]: /no\n"},
      {"nested lists closing together", "1. a\n   1. b\n      1. c\n\nd\n"},
      {"empty", ""},
      // A loose list of the top level writes its items as they close.
      {"loose list", "- a\n\n- b\n- c\n  > q\n\n  more\n- d\n"},
      {"list loose inside an item", "- a\n- b\n\n  c\n- d\n- e\n"},
      {"loose list after blocks", "# H\n\npara\n\n1. a\n\n2. b\n3. c\n\n\nafter\n"},
      {"loose list of nested lists", "- - - a\n\n- - - b\n    - c\n\n-\n- e\n"},
      {"loose list with definitions", "- [r]\n\n- [r]: /r\n- [s]: /s\n  x\n- [s]\n"},
      {"loose list with code and tables", "- ```\n  a\n\n  ```\n\n- a | b\n  -|-\n  c | d\n-     code\n- x\n"},
      {"loose list ending in blank lines", "- a\n\n- b\n\n\n\n"},
      {"loose list, lazy line", "- a\n\n- b\nlazy\n- c\n"},
      {"task items of a loose list", "- [x] a\n\n- [ ] b\n- [x]c\n"},
      {"tight lists and loose ones", "- a\n- b\n\npara\n\n1. c\n\n2. d\n\n* e\n* f\n  - g\n\n    h\n"},
  };
  for (const Case& c : cases) expectSameBothWays(c.Markdown, c.Name);
}

// A tight list of the top level too long to hold until it closes: a first pass finds out
// whether it stays tight, and the second writes its items as they close.
TEST(ConvertWay, LongListsWriteWhatTheWholeTreeWrites) {
  std::string items;
  for (int i = 0; i < 200; i++) items += "- item *" + std::to_string(i) + "*\n";
  const std::string cases[] = {
      items + "\npara\n\n" + items,
      items + "\n- loose at the end\n",
      "- [r]\n" + items + "- [r]: /late\n\n" + items.substr(0, 100) + "\n1. other\n1. list\n\n\n2. loose\n",
      "> " + items.substr(0, 1000) + "\n" + items + "  > in the last item\n  >\n  > still\n",
      items + "1. " + items + "\n- " + items,
  };
  for (const std::string& body : cases) {
    for (size_t blocks : {8, 64, 1000}) {
      EXPECT_EQ(convertedBy(ConvertWay::Stream, body, {}, blocks), convertedBy(ConvertWay::Whole, body))
          << body.substr(0, 30) << " held up to " << blocks;
    }
  }
}

// A table of the top level writes its rows as they come once it has many.
TEST(ConvertWay, LongTablesWriteWhatTheWholeTreeWrites) {
  std::string rows;
  for (int i = 0; i < 10000; i++) rows += "| " + std::to_string(i) + " | *b* [r] |\n";
  const std::string head = "| a | b |\n|:-|-:|\n";
  const std::string cases[] = {
      head + rows,
      "para\n" + head + rows + "\nafter\n",
      head + rows + "|\n" + head + rows.substr(0, 500) + "# H\n",
      head + rows + "lazy line ends it\n\n[r]: /late\n",
      "- " + head + rows,
  };
  for (const std::string& body : cases) expectSameBothWays(body, body.substr(0, 30));
}

// The definition follows its use, so the first pass's output is dropped. That must cut the buffer
// back to where the conversion began, not to zero, or "keep" would be lost.
TEST(ConvertWay, StreamAppendsAfterWhatTheBufferHolds) {
  std::string_view body = "[a]\n\n[a]: /a\n";
  EXPECT_EQ(convertedBy(ConvertWay::Stream, body, "keep"), "keep" + convertedBy(ConvertWay::Whole, body));
}

TEST(ConvertWay, FuzzSeedsBothWays) {
  const char* root = std::getenv("DOCS_SOURCE_DIR");
  // Stops here, because a path cannot be built from a null pointer.
  ASSERT_NE(root, nullptr);
  std::filesystem::path dir = std::filesystem::path(root) / "fuzz" / "corpus" / "markdown";
  size_t seen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    // Binary mode hands over the seed's bytes, line ends included, as they are stored.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    expectSameBothWays(text.str(), entry.path().filename().string());
    seen++;
  }
  // An empty folder would otherwise pass without a single comparison.
  EXPECT_GT(seen, 0u);
}

}  // namespace
}  // namespace markdown
