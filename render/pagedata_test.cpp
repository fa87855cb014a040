/*
 * Checks the records that the fill functions and pageValue produce, and the field names of the
 * shapes. dump reads a record back through its template values, so a fill function and the
 * conversion are tested together by comparing one text. The fixtures come from Site, and the card
 * and home fragments are compared with what their own append functions return.
 */
#include "render/pagedata.h"

#include <gtest/gtest.h>

#include <string>

#include "render/fragments.h"
#include "render/shapes.h"
#include "render/test_pages.h"

namespace {

using render_testing::Site;

// The same bytes that kTitleSuffix and kHomeTitle contain, kept apart so that the expected texts
// can be joined around them.
const std::string kDash = "\xE2\x80\x94";

// PageData read back from its template values, one field per line.
std::string dump(const tmpl::Value& v) {
  // Compares addresses, not contents: a record has to refer to the shared shape object itself.
  EXPECT_EQ(v.RecordShape, &pageDataShape);
  const tmpl::Value* f = v.Items;
  std::string out;
  out += "Title=" + std::string(f[kDataTitle].Text) + "\n";
  out += "Description=" + std::string(f[kDataDescription].Text) + "\n";
  EXPECT_EQ(f[kDataContent].Type, tmpl::Kind::Markup);
  out += "Content=" + std::string(f[kDataContent].Text) + "\n";
  out += "Root=" + std::string(f[kDataRoot].Text) + "\n";
  out += "Canonical=" + std::string(f[kDataCanonical].Text) + "\n";
  // Only the number of sections is printed; the list itself is compared in
  // NavAndYearReachTheValues.
  out += "Nav=" + std::to_string(f[kDataNav].Count) + "\n";
  const tmpl::Value& crumbs = f[kDataBreadcrumbs];
  EXPECT_EQ(crumbs.Type, tmpl::Kind::List);
  for (size_t i = 0; i < crumbs.Count; ++i) {
    EXPECT_EQ(crumbs.Items[i].RecordShape, &breadcrumbShape);
    out += "Crumb=" + std::string(crumbs.Items[i].Items[kCrumbLabel].Text) + "|" +
           std::string(crumbs.Items[i].Items[kCrumbURL].Text) + "\n";
  }
  // Prev is printed before Next, so the first Link line is always the previous page.
  for (size_t k : {size_t(kDataPrev), size_t(kDataNext)}) {
    const tmpl::Value& l = f[k];
    if (l.Type == tmpl::Kind::Null) {
      out += "Link=null\n";
    } else {
      EXPECT_EQ(l.RecordShape, &pageLinkShape);
      out += "Link=" + std::string(l.Items[kLinkTitle].Text) + "|" + std::string(l.Items[kLinkURL].Text) + "\n";
    }
  }
  // The year's kind is checked but its value is not printed, so no expected text depends on it.
  EXPECT_EQ(f[kDataYear].Type, tmpl::Kind::Int);
  return out;
}

TEST(PageData, EachKindFillsItsFields) {
  Site site;
  const Page* a = site.add("migrate", "move-email", "Move email", "Keep mail.");
  const Page* b = site.add("migrate", "dns", "DNS & you");
  // Set through Pages because add returns a pointer to const.
  site.Pages[0]->Content = "<p>a &amp; b</p>";
  Section& sec = site.section("migrate", "Migration Guides", {a, b});
  PageLink prev{"Prev one", "/migrate/p/"};
  PageLink next{"Next one", "/migrate/n/"};

  // One set of buffers serves all four fills below, so a value left over from the kind before
  // would show up in the next dump.
  PageData d;
  PageText t;
  PageValues v;

  std::string_view cur = fillArticleData(d, t, *a, sec, &prev, &next);
  EXPECT_EQ(cur, "/migrate/move-email/");
  EXPECT_EQ(dump(pageValue(v, d)), "Title=Move email " + kDash +
                                       " Pelmora Docs\nDescription=Keep mail.\nContent=<p>a &amp; b</p>\n"
                                       "Root=../../\nCanonical=https://docs.pelmora.com/migrate/move-email/\nNav=0\n"
                                       "Crumb=Migration Guides|/migrate/\nCrumb=Move email|\nLink=Prev "
                                       "one|/migrate/p/\nLink=Next one|/migrate/n/\n");

  // The ampersand comes back unchanged, because these values hold plain text and no escaping has
  // happened yet. The null next link must replace the one from the fill before, although its old
  // field values are still in NextFields.
  cur = fillArticleData(d, t, *b, sec, &prev, nullptr);
  EXPECT_EQ(dump(pageValue(v, d)),
            "Title=DNS & you " + kDash +
                " Pelmora Docs\nDescription=\nContent=\n"
                "Root=../../\nCanonical=https://docs.pelmora.com/migrate/dns/\nNav=0\n"
                "Crumb=Migration Guides|/migrate/\nCrumb=DNS & you|\nLink=Prev one|/migrate/p/\nLink=null\n");

  cur = fillSectionIndexData(d, t, sec);
  EXPECT_EQ(cur, "/migrate/");
  // The expected cards come from the same function the fill uses, so this checks that the fragment
  // reaches Content whole, not what its markup looks like.
  std::string cards;
  appendCardFragment(cards, sec);
  EXPECT_EQ(dump(pageValue(v, d)), "Title=Migration Guides " + kDash +
                                       " Pelmora Docs\nDescription=Guides in the Migration Guides section.\n"
                                       "Content=" +
                                       cards +
                                       "\nRoot=../\nCanonical=https://docs.pelmora.com/migrate/\nNav=0\n"
                                       "Crumb=Migration Guides|\nLink=null\nLink=null\n");

  // The home page has no trail, so the crumb of the section index must be gone: its dump has no
  // Crumb line at all.
  cur = fillHomeData(d, t, site.Sections);
  EXPECT_EQ(cur, "/");
  std::string home;
  appendHomeFragment(home, site.Sections);
  EXPECT_EQ(dump(pageValue(v, d)),
            "Title=Pelmora Docs " + kDash +
                " Knowledge Base\n"
                "Description=Guides, tutorials, and reference docs for Pelmora hosting customers.\n"
                "Content=" +
                home + "\nRoot=\nCanonical=https://docs.pelmora.com/\nNav=0\nLink=null\nLink=null\n");
}

// An empty title is not replaced by anything: the suffix stands alone, with its leading space, and
// the trail still has two steps.
TEST(PageData, UntitledPageKeepsTheSuffixAndAnEmptyCrumb) {
  Site site;
  const Page* a = site.add("migrate", "x", "");
  Section& sec = site.section("migrate", "Migration Guides", {a});
  PageData d;
  PageText t;
  PageValues v;
  fillArticleData(d, t, *a, sec, nullptr, nullptr);
  const tmpl::Value& rec = pageValue(v, d);
  EXPECT_EQ(rec.Items[kDataTitle].Text, " " + kDash + " Pelmora Docs");
  // Compares only from the first crumb on, as the title was checked above.
  EXPECT_EQ(dump(rec).substr(dump(rec).find("Crumb=")),
            "Crumb=Migration Guides|/migrate/\nCrumb=|\nLink=null\nLink=null\n");
}

TEST(PageData, NavAndYearReachTheValues) {
  Site site;
  const Page* a = site.add("migrate", "x", "X");
  site.section("migrate", "Migration Guides", {a});
  NavValues nav;
  buildNav(nav, site.Sections, "/migrate/x/");
  PageData d;
  PageText t;
  PageValues v;
  fillHomeData(d, t, site.Sections);
  // Nav and Year are set after the fill, which would otherwise reset them to null and 0.
  d.Nav = &nav;
  d.Year = currentYear();
  const tmpl::Value& rec = pageValue(v, d);
  // Equal item pointers show that the record refers to the list buildNav made and not to a copy.
  EXPECT_EQ(rec.Items[kDataNav].Items, nav.List.Items);
  EXPECT_EQ(rec.Items[kDataNav].Count, 1u);
  EXPECT_EQ(rec.Items[kDataYear].Int, d.Year);
  // Catches a year left as a count from 1900, which would be 124 for 2024.
  EXPECT_GE(d.Year, 2024);
}

// The vectors are compared in order, so this fixes the position of each name as well as its
// spelling.
TEST(Shapes, FieldNamesAreTheTemplateContract) {
  using V = std::vector<std::string>;
  EXPECT_EQ(pageDataShape.Fields,
            (V{"Title", "Description", "Content", "Root", "Canonical", "Nav", "Breadcrumbs", "Prev", "Next", "Year"}));
  EXPECT_EQ(sidebarSectionShape.Fields, (V{"Title", "URL", "Pages"}));
  EXPECT_EQ(sidebarPageShape.Fields, (V{"Title", "URL", "Active"}));
  EXPECT_EQ(breadcrumbShape.Fields, (V{"Label", "URL"}));
  EXPECT_EQ(pageLinkShape.Fields, (V{"Title", "URL"}));
  EXPECT_EQ(pageDataShape.Name, "PageData");
}

}  // namespace
