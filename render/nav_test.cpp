#include "render/nav.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "render/shapes.h"
#include "render/test_pages.h"

namespace {

using render_testing::Site;

// The navigation read back from its template values, one line per entry:
// "S Title URL" for a section, "  P Title URL *" for a page (the star when active).
std::string dump(const NavValues& nav) {
  std::string out;
  std::set<uint32_t> ids;
  const tmpl::Value& list = nav.List;
  EXPECT_EQ(list.Type, tmpl::Kind::List);
  for (size_t s = 0; s < list.Count; ++s) {
    const tmpl::Value& sec = list.Items[s];
    EXPECT_EQ(sec.RecordShape, &sidebarSectionShape);
    const tmpl::Value* f = sec.Items;
    out += "S " + std::string(f[kSectionTitle].Text) + " " + std::string(f[kSectionURL].Text) + "\n";
    const tmpl::Value& pages = f[kSectionPages];
    for (size_t p = 0; p < pages.Count; ++p) {
      const tmpl::Value& e = pages.Items[p];
      EXPECT_EQ(e.RecordShape, &sidebarPageShape);
      const tmpl::Value* pf = e.Items;
      EXPECT_EQ(pf[kNavPageActive].Type, tmpl::Kind::Bool);
      // A stable record is the same on every page: an active entry is not one.
      EXPECT_EQ(e.StableId == 0, pf[kNavPageActive].Bool) << pf[kNavPageURL].Text;
      EXPECT_TRUE(e.StableId == 0 || ids.insert(e.StableId).second) << "number shared: " << e.StableId;
      out += "  P " + std::string(pf[kNavPageTitle].Text) + " " + std::string(pf[kNavPageURL].Text) +
             (pf[kNavPageActive].Bool ? " *" : "") + "\n";
    }
  }
  return out;
}

TEST(BuildNav, WholeSidebarWithTheCurrentPageActive) {
  Site site;
  const Page* a = site.add("getting-started", "a", "Alpha");
  const Page* b = site.add("getting-started", "b", "Beta");
  const Page* c = site.add("migrate", "c", "Gamma");
  site.section("getting-started", "Getting Started", {b, a});
  site.section("migrate", "Migration Guides", {c});

  struct Case {
    std::string Current;
    std::string Want;
  };
  const std::string head = "S Getting Started /getting-started/\n";
  const Case cases[] = {
      {"/getting-started/a/", head + "  P Beta /getting-started/b/\n  P Alpha /getting-started/a/ *\nS Migration "
                                     "Guides /migrate/\n  P Gamma /migrate/c/\n"},
      {"/migrate/c/", head + "  P Beta /getting-started/b/\n  P Alpha /getting-started/a/\nS Migration Guides "
                             "/migrate/\n  P Gamma /migrate/c/ *\n"},
      // A section index and the home page mark nothing; neither does a near miss.
      {"/migrate/", head + "  P Beta /getting-started/b/\n  P Alpha /getting-started/a/\nS Migration Guides "
                           "/migrate/\n  P Gamma /migrate/c/\n"},
      {"/", head + "  P Beta /getting-started/b/\n  P Alpha /getting-started/a/\nS Migration Guides /migrate/\n  P "
                   "Gamma /migrate/c/\n"},
      {"/migrate/c", head + "  P Beta /getting-started/b/\n  P Alpha /getting-started/a/\nS Migration Guides "
                            "/migrate/\n  P Gamma /migrate/c/\n"},
  };
  // One nav reused in this order: marks of the previous page never carry over.
  NavValues nav;
  for (const Case& tc : cases) {
    buildNav(nav, site.Sections, tc.Current);
    EXPECT_EQ(dump(nav), tc.Want) << tc.Current;
  }
}

TEST(BuildNav, EqualUrlsAreActiveTogether) {
  Site site;
  const Page* x = site.add("migrate", "c", "Nested c");
  const Page* y = site.add("migrate", "d", "Dee");
  const Page* z = site.add("migrate", "c", "Top c");
  site.section("migrate", "Migration Guides", {x, y, z});
  NavValues nav;
  buildNav(nav, site.Sections, "/migrate/c/");
  EXPECT_EQ(dump(nav),
            "S Migration Guides /migrate/\n  P Nested c /migrate/c/ *\n  P Dee /migrate/d/\n  P Top c /migrate/c/ *\n");
  buildNav(nav, site.Sections, "/migrate/d/");
  EXPECT_EQ(dump(nav),
            "S Migration Guides /migrate/\n  P Nested c /migrate/c/\n  P Dee /migrate/d/ *\n  P Top c /migrate/c/\n");
}

TEST(BuildNav, NoSectionsGiveAnEmptyList) {
  SectionList none;
  NavValues nav;
  buildNav(nav, none, "/");
  EXPECT_EQ(nav.List.Type, tmpl::Kind::List);
  EXPECT_EQ(nav.List.Count, 0u);
}

TEST(BuildNav, ManyPagesStayCheapPerPage) {
  // Guards against a per-page rebuild turning the whole run quadratic: 20,000 pages each
  // marked once must finish far inside the bound.
  Site site;
  std::vector<const Page*> pages;
  for (int i = 0; i < 20000; ++i) pages.push_back(site.add("migrate", "p" + std::to_string(i), "P"));
  Section s;
  s.Slug = "migrate";
  s.Title = "Migration Guides";
  s.URL = "/migrate/";
  s.Pages = pages;
  site.Sections.push_back(s);
  NavValues nav;
  auto start = std::chrono::steady_clock::now();
  for (const Page* p : pages) buildNav(nav, site.Sections, p->URL);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  size_t active = 0;
  const tmpl::Value& list = nav.List.Items[0].Items[kSectionPages];
  for (size_t i = 0; i < list.Count; ++i) active += list.Items[i].Items[kNavPageActive].Bool;
  EXPECT_EQ(active, 1u);
  EXPECT_TRUE(list.Items[19999].Items[kNavPageActive].Bool);
}

}  // namespace
