/*
 * Checks the sitemap document byte for byte, then the file made from it. Expected documents are
 * put together from a head and an entry helper spelled out here, apart from the code under test,
 * so a change of layout there fails the comparison. Pages come from pairs of section and slug and
 * pass through buildSections, which settles the order and the published sections that the sitemap
 * repeats.
 */
#include "indexes/sitemap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "site/sections.h"
#include "site/url.h"
#include "testing/support.h"

namespace {
using common_testing::TempDir;

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";

// Inserts loc as given, so a case must pass a location that is already escaped.
std::string entry(const std::string& loc, const std::string& priority) {
  return "  <url>\n    <loc>" + loc + "</loc>\n    <changefreq>monthly</changefreq>\n    <priority>" + priority +
         "</priority>\n  </url>\n";
}

PageList makePages(const std::vector<std::pair<std::string, std::string>>& sectionSlug) {
  PageList pages;
  // Counts down over all rows, whatever their section. In the case with four rows m1 gets 0 and m2
  // gets -3, so m2 is expected before m1.
  int64_t order = 0;
  for (const auto& [section, slug] : sectionSlug) {
    auto p = std::make_unique<Page>();
    p->Section = section;
    p->Slug = slug;
    p->Title = slug;
    p->Order = order--;  // reversed, so reading order differs from collection order
    p->URL = pageURL(section, slug);
    pages.push_back(std::move(p));
  }
  return pages;
}

TEST(BuildSitemap, ByteExactDocument) {
  const std::string o(siteOrigin);
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Pages;
    std::string Want;
  };
  // The last case mixes a control byte, a tab, a stray 0xff, an encoded surrogate, U+FFFE and
  // U+FFFF: each of their bytes turns into a percent escape, as does "?", while the space and the
  // valid two-byte letter stay as they are.
  const Case cases[] = {
      {"no published section", {}, kHead + entry(o + "/", "1.0") + "</urlset>\n"},
      {"one section, one page",
       {{"migrate", "move-email"}},
       kHead + entry(o + "/", "1.0") + entry(o + "/migrate/", "0.8") + entry(o + "/migrate/move-email/", "0.7") +
           "</urlset>\n"},
      {"sections in table order, pages in reading order, unpublished left out",
       {{"migrate", "m1"}, {"drafts", "d"}, {"getting-started", "g1"}, {"migrate", "m2"}},
       kHead + entry(o + "/", "1.0") + entry(o + "/getting-started/", "0.8") +
           entry(o + "/getting-started/g1/", "0.7") + entry(o + "/migrate/", "0.8") + entry(o + "/migrate/m2/", "0.7") +
           entry(o + "/migrate/m1/", "0.7") + "</urlset>\n"},
      {"locations are XML-escaped",
       {{"migrate", "Q&A <new> \"it's\""}},
       kHead + entry(o + "/", "1.0") + entry(o + "/migrate/", "0.8") +
           entry(o + "/migrate/Q&amp;A &lt;new&gt; &quot;it&apos;s&quot;/", "0.7") + "</urlset>\n"},
      {"bytes XML does not allow arrive percent-encoded in the URL",
       {{"migrate", "a\x01\t\xff\xed\xa0\x80\xef\xbf\xbe\xef\xbf\xbf? caf\xc3\xa9"}},
       kHead + entry(o + "/", "1.0") + entry(o + "/migrate/", "0.8") +
           entry(o + "/migrate/a%01%09%FF%ED%A0%80%EF%BF%BE%EF%BF%BF%3F caf\xc3\xa9/", "0.7") + "</urlset>\n"},
  };
  for (const Case& c : cases) {
    // Kept in a named variable because sections hold plain pointers to these pages, which must
    // outlive the buildSitemap call.
    PageList pages = makePages(c.Pages);
    EXPECT_EQ(buildSitemap(buildSections(pages)), c.Want) << c.Name;
  }
}

TEST(GenerateSitemap, WritesTheFileOrReturnsTheFailure) {
  TempDir t;
  PageList pages = makePages({{"migrate", "a"}});
  SectionList sections = buildSections(pages);
  // An Error converts to true on failure, so false here means the file was written.
  ASSERT_FALSE(generateSitemap(sections, t / "sitemap.xml"));
  EXPECT_EQ(common_testing::readAll(t / "sitemap.xml"), buildSitemap(sections));
  // The directory takes the output file's place, which forces the open error expected next.
  t.mkdir("dist/sitemap.xml");
  EXPECT_EQ(generateSitemap(sections, t / "dist/sitemap.xml").Text,
            "open " + (t / "dist/sitemap.xml") + ": is a directory");
}

}  // namespace
