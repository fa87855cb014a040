/*
 * Runs small inputs through parseFrontmatter and frontmatterKeyLine and compares the results with
 * tables of expected values. Together the tables fix one reading order: markers are matched as
 * bytes, the text between them is split at line feeds, each line is split at its first colon, then
 * key and value are trimmed. Fields is compared as a whole map, so an extra key fails a row just
 * as a missing one does. Rows share no state and may stand in any order.
 */
#include "intake/frontmatter.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {
using Fields = std::map<std::string, std::string>;

// A row of the block and key tests. When Raw has no complete block, Want is empty and Body equals
// Raw, byte for byte.
struct Case {
  const char* Name;
  std::string Raw;
  Fields Want;
  std::string Body;
};

// The opening marker must be the first three bytes; the next "---" closes the block, wherever it
// stands. So "------" opens and closes at once and leaves "", while "title: A---B" ends the title
// at A and starts the body at B. One line feed directly after the closing marker is dropped, but a
// carriage return there stays, and so does the line feed behind it.
TEST(ParseFrontmatter, FindsTheBlockByteExactly) {
  const std::string para = "Para\n";
  const Case cases[] = {
      {"no marker", "title: A\n\nText", {}, "title: A\n\nText"},
      {"empty input", "", {}, ""},
      {"shorter than a marker", "--", {}, "--"},
      {"leading blank line", "\n---\ntitle: A\n---\nB", {}, "\n---\ntitle: A\n---\nB"},
      {"leading space", " ---\ntitle: A\n---\nB", {}, " ---\ntitle: A\n---\nB"},
      {"byte-order mark", "\xEF\xBB\xBF---\ntitle: A\n---\nB", {}, "\xEF\xBB\xBF---\ntitle: A\n---\nB"},
      {"no closing marker", "---\ntitle: A\nText\n", {}, "---\ntitle: A\nText\n"},
      {"a marker alone", "---", {}, "---"},
      {"a marker and a line feed", "---\n", {}, "---\n"},
      {"empty block", "---\n---\n" + para, {}, para},
      {"only one line feed dropped", "---\n---\n\n" + para, {}, "\n" + para},
      {"six hyphens", "------", {}, ""},
      {"four-hyphen opening", "----\ntitle: A\n---\nB", {{"title", "A"}}, "B"},
      {"four-hyphen closing", "---\ntitle: A\n----\nB", {{"title", "A"}}, "-\nB"},
      {"marker inside a value", "---\ntitle: A---B\nx: y\n---\nBody", {{"title", "A"}}, "B\nx: y\n---\nBody"},
      {"text on the opening line", "---title: A\n---\nB", {{"title", "A"}}, "B"},
      {"CRLF lines",
       "---\r\ntitle: A\r\ndescription: D\r\n---\r\nBody\r\n",
       {{"title", "A"}, {"description", "D"}},
       "\r\nBody\r\n"},
      {"CR-only lines are one line", "---\rtitle: A\rorder: 2\r---\rBody", {{"title", "A\rorder: 2"}}, "\rBody"},
      {"closing marker mid-line", "---\ntitle: A\nnote---rest\n", {{"title", "A"}}, "rest\n"},
      {"body is not trimmed", "---\ntitle: A\n---  \n  Body", {{"title", "A"}}, "  \n  Body"},
  };
  for (const Case& c : cases) {
    Frontmatter fm = parseFrontmatter(c.Raw);
    EXPECT_EQ(fm.Fields, c.Want) << c.Name;
    EXPECT_EQ(fm.Body, c.Body) << c.Name;
  }
}

// White space goes first, then the run of quotes at either end, of both kinds and without pairing.
// White space that the quotes enclosed therefore survives: "\" Hello \"" gives " Hello ".
TEST(ParseFrontmatter, Values) {
  struct ValueCase {
    std::string AfterColon;
    std::string Want;
  };
  const ValueCase cases[] = {
      {"Hello", "Hello"},
      {"   Hello   ", "Hello"},
      {"\"Hello\"", "Hello"},
      {"'Hello'", "Hello"},
      {"\"Hello'", "Hello"},
      {"\"Say 'hi'\"", "Say 'hi"},
      {"\" Hello \"", " Hello "},
      {" '\"\"'Hello\"' ", "Hello"},
      {"\"\"", ""},
      {"", ""},
      {"Step 1: Intro", "Step 1: Intro"},
      {"it's \"quoted\" inside", "it's \"quoted\" inside"},
      {"\t\xC2\xA0Hello\t", "Hello"},
      {"\xE3\x80\x80Hello\xE2\x80\xA8", "Hello"},  // U+3000, U+2028
      {"Hello\xE2\x80\x8B", "Hello\xE2\x80\x8B"},  // U+200B is not white space
      {"\xEF\xBB\xBFHello", "\xEF\xBB\xBFHello"},  // nor is U+FEFF
      {"\xA0Hello\xC2", "\xA0Hello\xC2"},          // invalid bytes never are
      {"Hello\r", "Hello"},
  };
  for (const ValueCase& c : cases) {
    // No space is added after the colon, so each row controls its own white space; "Hello\r"
    // becomes a line ending in CRLF.
    Frontmatter fm = parseFrontmatter("---\nk:" + c.AfterColon + "\n---\n");
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_EQ(fm.Fields, (Fields{{"k", c.Want}})) << "after colon: [" << c.AfterColon << "]";
  }
}

// Keys lose the white space around them but, unlike values, keep their quotes and their case.
TEST(ParseFrontmatter, Keys) {
  const Case cases[] = {
      {"case-sensitive", "---\nTitle: X\n---\n", {{"Title", "X"}}, ""},
      {"quoted key keeps quotes", "---\n\"title\": X\n---\n", {{"\"title\"", "X"}}, ""},
      {"empty key", "---\n: v\n---\n", {{"", "v"}}, ""},
      {"lines without a colon are skipped", "---\n- item\nword\n\n   \ntitle: T\n---\n", {{"title", "T"}}, ""},
      {"white space around the key", "---\n\t\xC2\xA0title \xC2\xA0: X\n---\n", {{"title", "X"}}, ""},
      {"later line wins, even empty",
       "---\ntitle: First\ndescription: D\ntitle:\n---\n",
       {{"title", ""}, {"description", "D"}},
       ""},
      {"indented line", "---\n   order: 3\n---\n", {{"order", "3"}}, ""},
  };
  for (const Case& c : cases) {
    Frontmatter fm = parseFrontmatter(c.Raw);
    EXPECT_EQ(fm.Fields, c.Want) << c.Name;
    EXPECT_EQ(fm.Body, c.Body) << c.Name;
  }
}

// Where the body begins and whether an opened block is left open, for the warnings.
TEST(ParseFrontmatter, BodyLineAndUnclosed) {
  struct LineCase {
    const char* Name;
    std::string Raw;
    uint32_t BodyLine;
    bool Unclosed;
  };
  const LineCase cases[] = {
      {"no front matter", "# Body\n", 1, false},
      {"a block of two lines", "---\ntitle: T\norder: 1\n---\nBody", 5, false},
      {"a blank line after the block", "---\ntitle: T\n---\n\nBody", 4, false},
      {"CRLF lines", "---\r\ntitle: T\r\n---\r\nBody", 3, false},
      {"closed inside a line", "---\ntitle: A---B\nmore\n---\n", 2, false},
      {"never closed", "---\ntitle: T\n\nBody", 1, true},
      {"the marker alone", "---", 1, true},
      {"a leading space is no marker", " ---\ntitle: T\n", 1, false},
  };
  for (const LineCase& c : cases) {
    Frontmatter fm = parseFrontmatter(c.Raw);
    EXPECT_EQ(fm.BodyLine, c.BodyLine) << c.Name;
    EXPECT_EQ(fm.Unclosed, c.Unclosed) << c.Name;
  }
}

TEST(FrontmatterKeyLine, TheLastLineThatSetsTheKey) {
  const std::string raw = "---\ntitle: A\n  order : 2\nno colon\norder: 3\nTitle: B\n---\norder: 9\n";
  EXPECT_EQ(frontmatterKeyLine(raw, "title"), 2u);
  EXPECT_EQ(frontmatterKeyLine(raw, "order"), 5u);
  EXPECT_EQ(frontmatterKeyLine(raw, "description"), 0u);
  EXPECT_EQ(frontmatterKeyLine("---\norder: 1\n", "order"), 0u);     // never closed
  EXPECT_EQ(frontmatterKeyLine("---order: 1\n---\n", "order"), 1u);  // on the marker's line
}

}  // namespace
