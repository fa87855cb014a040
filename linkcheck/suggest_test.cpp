/*
 * Tests the id and page suggesters with tables of a broken reference and the wanted answer, where
 * an empty string means that no suggestion may be made. The id cases run twice, through the scan
 * of a short list and through the index of a long one, and must agree. The page cases share one
 * suggester with a slug that occurs in two sections and a URL with an escaped question mark.
 */
#include "linkcheck/suggest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SuggestId, TheOneIdThatFits) {
  const std::vector<std::string> ids = {"configuracin-rpida",
                                        "the-max-retries-option",
                                        "installation",
                                        "setup-1",
                                        "setup-2",
                                        "caf\xC3\xA9",
                                        "faq",
                                        "f-a-q",
                                        "x"};
  // A page of many ids is searched through its index, a page of few id by id: both alike.
  std::vector<std::string> many = ids;
  // Nine ids grow to 65, one more than the limit for searching without an index. The fillers must
  // stay more than one edit from the fragments below, or they would add candidates.
  for (size_t i = many.size(); i <= kIdsWithoutIndex; i++) many.push_back("filler-" + std::to_string(i * 1000));
  IdSuggester few, indexed;
  // The suggesters keep views into ids and many, so neither vector may change from here on.
  buildIdSuggester(few, std::vector<std::string_view>(ids.begin(), ids.end()));
  buildIdSuggester(indexed, std::vector<std::string_view>(many.begin(), many.end()));
  // Shows that the long list did take the index path; otherwise both halves of the loop below
  // would test the same code.
  ASSERT_FALSE(indexed.Loose.Keys.empty());
  struct Case {
    const char* Fragment;
    const char* Want;
  };
  // The accented fragment loses its non-ASCII bytes and equals the id's loose key. The id with an
  // accent has the loose key caf, one insertion from cafe. A lone y is one edit from x, but keys
  // under four characters get no near search, and three dashes leave an empty key.
  const Case cases[] = {
      {"configuraci\xC3\xB3n-r\xC3\xA1pida", "configuracin-rpida"},  // another tool kept the letters
      {"the_max_retries_option", "the-max-retries-option"},
      {"The-Max-Retries-Option", "the-max-retries-option"},
      {"instalation", "installation"},
      {"installaton", "installation"},
      {"setup-3", ""},  // two ids one edit away
      {"faq", ""},      // two ids of one loose key
      {"cafe", "caf\xC3\xA9"},
      {"y", ""},  // too short to be near anything
      {"---", ""},
      {"unrelated", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(suggestId(few, c.Fragment), c.Want) << c.Fragment;
    EXPECT_EQ(suggestId(indexed, c.Fragment), c.Want) << c.Fragment;
  }
}

TEST(SuggestPage, TheOnePageOrSectionThatFits) {
  PageSuggester s;
  buildPageSuggester(s,
                     {{"getting-started", "linux", "/getting-started/linux/"},
                      {"getting-started", "install", "/getting-started/install/"},
                      {"migrate", "move-email", "/migrate/move-email/"},
                      {"migrate", "install", "/migrate/install/"},
                      {"migrate", "caf\xC3\xA9 & co?", "/migrate/caf\xC3\xA9 & co%3F/"},
                      {"getting-started", "ch04-01-what-is-ownership", "/getting-started/ch04-01-what-is-ownership/"}},
                     {{"getting-started", "", "/getting-started/"}, {"migrate", "", "/migrate/"}});
  struct Case {
    const char* Path;
    const char* Want;
  };
  // The paths cover each step of the search in turn: a misspelt slug, file names in place of URLs,
  // a page moved to another folder, then sections. /mig/ is three edits from migrate and also too
  // short for a near match.
  const Case cases[] = {
      {"/migrate/moev-email/", "/migrate/move-email/"},
      {"/migrate/move-email.html", "/migrate/move-email/"},
      {"/migrate/move-email/index.html", "/migrate/move-email/"},
      {"/migrate/move-email.md", "/migrate/move-email/"},
      {"/getting-started/ch04-00/ch04-01-what-is-ownership.html", "/getting-started/ch04-01-what-is-ownership/"},
      {"/migrate/Linux/", "/getting-started/linux/"},        // the one page of that slug
      {"/migrate/install/x/install/", "/migrate/install/"},  // in the path's section
      {"/other/install/", ""},                               // one in each section
      {"/migrate/caf\xC3\xA9 & co?/x/", ""},
      {"/migrate/caf\xC3\xA9 & co?.html", "/migrate/caf\xC3\xA9 & co%3F/"},
      {"/migrat/", "/migrate/"},
      {"/getting-started.html", "/getting-started/"},
      {"/mig/", ""},
      {"/", ""},
      {"/migrate/nope/", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(suggestPage(s, c.Path), c.Want) << c.Path;
}

}  // namespace
