#include "intake/frontmatter_notes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(ReadKeyFor, TheReadKeyAKeyStandsFor) {
  struct Case {
    const char* Key;
    const char* Want;
  };
  const Case cases[] = {
      {"title", ""},
      {"order", ""},
      {"description", ""},
      {"Title", "title"},
      {"ORDER", "order"},
      {"Description", "description"},
      {"weight", "order"},
      {"Weight", "order"},
      {"nav_order", "order"},
      {"sidebar_position", "order"},
      {"summary", "description"},
      {"titel", "title"},
      {"tilte", "title"},
      {"descripton", "description"},
      {"ordr", "order"},
      {"draft", ""},
      {"date", ""},
      {"tags", ""},
      {"tile", "title"},
      {"odr", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(readKeyFor(c.Key), c.Want) << c.Key;
}

std::vector<std::string> notesOf(const std::string& raw) {
  std::vector<SourceNote> notes;
  noteFrontmatter(raw, parseFrontmatter(raw), notes);
  std::vector<std::string> out;
  for (const SourceNote& n : notes) out.push_back(std::to_string(n.Line) + " " + n.Message);
  return out;
}

TEST(NoteFrontmatter, KeysNotReadOnceEachInLineOrder) {
  using Strings = std::vector<std::string>;
  EXPECT_EQ(notesOf("---\ndraft: true\ntitle: A\norder: x\ndraft: false\n# a: b\n: c\nweight: 1\n---\nBody\n"),
            (Strings{"2 front matter key draft is not read", "4 order \"x\" is not a whole number: the page sorts as 0",
                     "8 front matter key weight is not read: write order"}));
  EXPECT_EQ(notesOf("---\ntitle: A\ndescription: D\norder: 1\n---\n"), Strings{});
  // Without a complete block no key is read, and none is named.
  EXPECT_EQ(notesOf("---\ndraft: true\n"),
            Strings{"1 front matter opened here is never closed: none of its fields are read"});
  EXPECT_EQ(notesOf("\xEF\xBB\xBF---\ntitle: A\n---\n"),
            (Strings{"1 byte order mark before the front matter: it is not read", "1 page has no title"}));
  EXPECT_EQ(notesOf("\xEF\xBB\xBFtitle\n"), Strings{"1 page has no title"});
}

// A key that is read, given twice: each later line is named; the last one counts.
TEST(NoteFrontmatter, ReadKeysGivenTwice) {
  using Strings = std::vector<std::string>;
  EXPECT_EQ(notesOf("---\norder: 1\ntitle: A\norder: 2\norder: 3\n---\n"),
            (Strings{"4 key order given twice: the last one counts", "5 key order given twice: the last one counts"}));
  EXPECT_EQ(notesOf("---\ntitle: A\ntitle:\n---\n"),
            (Strings{"3 key title given twice: the last one counts", "3 page has no title"}));
  // A key that is not read is named once as such, however often it comes.
  EXPECT_EQ(notesOf("---\ntitle: A\ndraft: 1\ndraft: 2\nTitle: B\n---\n"),
            (Strings{"3 front matter key draft is not read", "5 front matter key Title is not read: write title"}));
}

// The quotes of a value that is read: only the shapes that read otherwise than written are
// named; plain quoting and the quotes of prose are not.
TEST(NoteFrontmatter, QuotesThatReadOtherwiseThanWritten) {
  struct Case {
    const char* Line;  // the block's line after "title: A" for a key other than title
    const char* Want;  // the note on it, "" for none
  };
  const Case cases[] = {
      // Named.
      {R"(title: "Say \"hi\"")", "quoted value: \\\" is not an escape here"},
      {R"(title: "C:\dir\" and \"x\")", "quoted value: \\\" is not an escape here"},
      {R"(description: "Use \"--force\" with care")", "quoted value: \\\" is not an escape here"},
      {R"(title: The word "async")",
       R"(quoted value: only the quotes at its ends are dropped: title is The word "async)"},
      {R"(title: "async" is a keyword)",
       R"(quoted value: only the quotes at its ends are dropped: title is async" is a keyword)"},
      {R"(title: "Say 'hi'")", R"(quoted value: only the quotes at its ends are dropped: title is Say 'hi)"},
      {R"(title: Say 'hi')", R"(quoted value: only the quotes at its ends are dropped: title is Say 'hi)"},
      {R"(title: "The word "async"")",
       R"(quoted value: only the quotes at its ends are dropped: title is The word "async)"},
      {R"(title: 'Say \"hi\"')", R"(quoted value: only the quotes at its ends are dropped: title is Say \"hi\)"},
      // Plain quoting, and quotes of prose.
      {R"(title: "Move your email")", ""},
      {R"(title: 'Move your email')", ""},
      {R"(title: "Don't panic")", ""},
      {R"(title: 'Don't panic')", ""},
      {R"(title: "A 'quoted' word")", ""},
      {R"(title: "A "quoted" word")", ""},
      {R"(title: '"Both"')", ""},
      {R"(title: Rock 'n' roll)", ""},
      {R"(title: It's "the" one we use)", ""},
      {R"(title: Use \"quotes\" in shell)", ""},
      {R"(title: "Unclosed)", ""},
      {R"(title: 'Unclosed and it's fine)", ""},
      {R"(title: '90s music)", ""},
      {R"(title: It's the users')", ""},
      {R"(title: 'Café's menu)", ""},
      {R"(title: "")", "page has no title"},
      {R"(order: "3")", ""},
      {R"(draft: The word "async")", "front matter key draft is not read"},
  };
  for (const Case& c : cases) {
    const std::string key = std::string(c.Line).substr(0, std::string(c.Line).find(':'));
    const std::string raw = key == "title" ? "---\n" + std::string(c.Line) + "\n---\n"
                                           : "---\ntitle: A\n" + std::string(c.Line) + "\n---\n";
    const std::vector<std::string> got = notesOf(raw);
    const std::string line = key == "title" ? "2 " : "3 ";
    if (c.Want[0] == 0) {
      EXPECT_EQ(got, std::vector<std::string>{}) << c.Line;
    } else {
      EXPECT_EQ(got, std::vector<std::string>{line + c.Want}) << c.Line;
    }
  }
  // Only the line that counts is read for its quotes.
  EXPECT_EQ(notesOf("---\ntitle: The word \"async\"\ntitle: Fine\n---\n"),
            std::vector<std::string>{"3 key title given twice: the last one counts"});
}

}  // namespace
