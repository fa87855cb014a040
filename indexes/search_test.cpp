/*
 * Checks the search index in two steps: the encoder's exact bytes, then the file written from
 * them. Both tests turn short rows into pages, let buildSections decide which sections are
 * published, and pass the two lists on together. The encoder test compares whole strings, so a
 * change in key order, escaping or white space fails it.
 */
#include "indexes/search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/sections.h"
#include "site/url.h"
#include "testing/support.h"

namespace {
using common_testing::TempDir;

struct PageRow {
  std::string Section, Slug, Title, Excerpt;
  // Set so that reading order can differ from row order: rows A with 2 and B with 1 must still
  // come out A, then B.
  int64_t Order;
};

PageList makePages(const std::vector<PageRow>& rows) {
  PageList pages;
  for (const PageRow& s : rows) {
    auto p = std::make_unique<Page>();
    p->Section = s.Section;
    p->Slug = s.Slug;
    p->Title = s.Title;
    p->Excerpt = s.Excerpt;
    p->Order = s.Order;
    p->URL = pageURL(s.Section, s.Slug);
    pages.push_back(std::move(p));
  }
  return pages;
}

TEST(EncodeSearch, ByteExactRecordsInCollectionOrder) {
  struct Case {
    const char* Name;
    std::vector<PageRow> Pages;
    std::string Want;
  };
  const Case cases[] = {
      {"no pages", {}, "[]"},
      {"one page",
       {{"getting-started", "backups", "Backups & restores", "Keep <copies>.", 0}},
       "[{\"title\":\"Backups \\u0026 restores\",\"url\":\"/getting-started/backups/\","
       "\"section\":\"Getting Started\",\"excerpt\":\"Keep \\u003ccopies\\u003e.\"}]"},
      {"collection order, not reading order",
       {{"migrate", "a", "A", "", 2}, {"migrate", "b", "B", "", 1}},
       "[{\"title\":\"A\",\"url\":\"/migrate/a/\",\"section\":\"Migration Guides\",\"excerpt\":\"\"},"
       "{\"title\":\"B\",\"url\":\"/migrate/b/\",\"section\":\"Migration Guides\",\"excerpt\":\"\"}]"},
      {"no title, cut excerpt",
       {{"migrate", "x", "", "cut\xE2\x80\xA6", 0}},
       "[{\"title\":\"\",\"url\":\"/migrate/x/\",\"section\":\"Migration Guides\","
       "\"excerpt\":\"cut\xE2\x80\xA6\"}]"},
      {"unpublished sections left out",
       {{"drafts", "d", "D", "", 0}, {"migrate", "m", "M", "", 0}, {"drafts", "e", "E", "", 0}},
       "[{\"title\":\"M\",\"url\":\"/migrate/m/\",\"section\":\"Migration Guides\",\"excerpt\":\"\"}]"},
      {"only unpublished", {{"drafts", "d", "D", "", 0}}, "[]"},
  };
  for (const Case& c : cases) {
    PageList pages = makePages(c.Pages);
    SectionList sections = buildSections(pages);
    EXPECT_EQ(encodeSearch(pages, sections), c.Want) << c.Name;
  }
}

TEST(GenerateSearch, WritesTheFileOrReturnsTheFailure) {
  TempDir t;
  PageList pages = makePages({{"migrate", "m", "M", "", 0}});
  SectionList sections = buildSections(pages);
  {
    // With the mask pinned to 022, the 0644 expected below does not depend on the environment the
    // test runs in.
    common_testing::UmaskGuard guard(022);
    ASSERT_FALSE(generateSearch(pages, sections, t / "search.json"));
  }
  EXPECT_EQ(common_testing::readAll(t / "search.json"), encodeSearch(pages, sections));
  EXPECT_EQ(common_testing::modeOf(t / "search.json"), 0644u);

  // A directory at the output path makes the write fail, and the exact text shows that the error
  // names both path and reason.
  t.mkdir("dist/search.json");  // brought in by the static copy
  EXPECT_EQ(generateSearch(pages, sections, t / "dist/search.json").Text,
            "open " + (t / "dist/search.json") + ": is a directory");
}

}  // namespace
