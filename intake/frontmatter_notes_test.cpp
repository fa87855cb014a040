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

}  // namespace
