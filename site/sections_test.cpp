/*
 * Checks buildSections and unpublishedSections on page lists built in memory from short rows.
 * makePages turns the rows into owned pages, and describe flattens the resulting sections into one
 * line each, so a failed comparison shows grouping and order together. Sections point at pages the
 * list owns, so the list has to stay alive while they are read.
 */
#include "site/sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PageRow {
  std::string Section;
  std::string Title;
  int64_t Order;
};

// Each Page is its own heap object, so its address survives the list growing and being returned.
// Title doubles as Slug and as the last part of URL.
PageList makePages(const std::vector<PageRow>& rows) {
  PageList pages;
  for (const PageRow& s : rows) {
    auto p = std::make_unique<Page>();
    p->Section = s.Section;
    p->Title = s.Title;
    p->Order = s.Order;
    p->Slug = s.Title;
    p->URL = "/" + s.Section + "/" + s.Title + "/";
    pages.push_back(std::move(p));
  }
  return pages;
}

// "Section Title: page titles in order" for each section.
std::vector<std::string> describe(const SectionList& sections) {
  std::vector<std::string> out;
  for (const Section& s : sections) {
    std::string line = s.Slug + " " + s.Title + ":";
    for (const Page* p : s.Pages) line += " [" + p->Title + "]";
    out.push_back(line);
  }
  return out;
}

TEST(BuildSections, GroupsInTableOrderAndSortsByOrderThenTitle) {
  struct Case {
    const char* Name;
    std::vector<PageRow> Pages;
    std::vector<std::string> Want;
  };
  // Titles compare by bytes: "9" (0x39), "A" (0x41), "a" (0x61), then 0xC3, with "app" before
  // "apple" as its prefix. An Order of 0 sorts between -1 and 1 like any number, and "Migrate"
  // does not match "migrate". The accented literal is split because the "c" of "clair" would
  // otherwise be read as another hex digit.
  const Case cases[] = {
      {"no pages", {}, {}},
      {"only migrate", {{"migrate", "a", 0}}, {"migrate Migration Guides: [a]"}},
      {"table order, not collection order",
       {{"migrate", "m", 0}, {"getting-started", "g", 0}},
       {"getting-started Getting Started: [g]", "migrate Migration Guides: [m]"}},
      {"order values, then none",
       {{"migrate", "one", 1}, {"migrate", "minus", -1}, {"migrate", "none", 0}},
       {"migrate Migration Guides: [minus] [none] [one]"}},
      {"titles byte-wise",
       {{"migrate", "banana", 0},
        {"migrate", "apple", 0},
        {"migrate", "Apple", 0},
        {"migrate", "", 0},
        {"migrate",
         "\xC3\x89"
         "clair",
         0},
        {"migrate", "9 lives", 0},
        {"migrate", "app", 0}},
       {"migrate Migration Guides: [] [9 lives] [Apple] [app] [apple] [banana] [\xC3\x89"
        "clair]"}},
      {"64-bit extremes",
       {{"migrate", "max", INT64_MAX}, {"migrate", "min", INT64_MIN}, {"migrate", "zero", 0}},
       {"migrate Migration Guides: [min] [zero] [max]"}},
      {"unpublished sections are left out",
       {{"other", "o", 0}, {"getting-started", "g", 0}, {"Migrate", "M", 0}},
       {"getting-started Getting Started: [g]"}},
      {"nothing published", {{"other", "o", 0}}, {}},
  };
  for (const Case& c : cases) {
    PageList pages = makePages(c.Pages);
    SectionList sections = buildSections(pages);
    EXPECT_EQ(describe(sections), c.Want) << c.Name;
  }
}

TEST(BuildSections, SharesThePagesAndLeavesTheListAlone) {
  PageList pages = makePages({{"migrate", "b", 2}, {"migrate", "a", 1}, {"getting-started", "g", 0}});
  std::vector<const Page*> before;
  for (const auto& p : pages) before.push_back(p.get());
  SectionList sections = buildSections(pages);
  ASSERT_EQ(sections.size(), 2u);
  // before[0] is "b" with Order 2 and before[1] is "a" with Order 1, so the section reverses them.
  // Comparing pointers proves that no page was copied.
  EXPECT_EQ(sections[1].Pages, (std::vector<const Page*>{before[1], before[0]}));
  EXPECT_EQ(sections[0].Pages, (std::vector<const Page*>{before[2]}));
  EXPECT_EQ(sections[0].URL, "/getting-started/");
  EXPECT_EQ(sections[1].URL, "/migrate/");
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].get(), before[i]);
}

TEST(UnpublishedSections, InOrderOfFirstOccurrenceWithCounts) {
  // "zeta" stands at positions 0, 3 and 5, so it counts 3 and precedes "alpha", which would come
  // first if sorted by name.
  PageList pages = makePages({{"zeta", "1", 0},
                              {"migrate", "m", 0},
                              {"alpha", "2", 0},
                              {"zeta", "3", 0},
                              {"getting-started", "g", 0},
                              {"zeta", "4", 0}});
  std::vector<UnpublishedSection> got = unpublishedSections(pages);
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].Slug, "zeta");
  EXPECT_EQ(got[0].PageCount, 3u);
  EXPECT_EQ(got[1].Slug, "alpha");
  EXPECT_EQ(got[1].PageCount, 1u);
  EXPECT_TRUE(unpublishedSections(makePages({{"migrate", "m", 0}})).empty());
}

}  // namespace
