/*
 * Compares the hand-built card list and home page with their exact HTML, so any change to a tag,
 * class or space in the fragments must be made here too. Each test fills a Site with pages and
 * sections, appends one fragment to an empty string and checks it whole, or searches it for the
 * links in question.
 */
#include "render/fragments.h"

#include <gtest/gtest.h>

#include "render/test_pages.h"

namespace {

using render_testing::Site;

TEST(CardFragment, ByteForByte) {
  Site site;
  const Page* a = site.add("migrate", "move-email", "Move your email", "Keep every message.");
  // Without a description the card closes right after its title, with no empty span.
  const Page* b = site.add("migrate", "dns", "DNS & TTL <fast>");
  // Three spaces are not an empty description, so the span is still written with the spaces kept.
  // The plus signs stay as they are in both the URL and the title.
  const Page* c = site.add("migrate", "c++", "C++ \"apps\"", "   ");
  const Section& sec = site.section("migrate", "Migration Guides", {a, b, c});
  std::string out;
  appendCardFragment(out, sec);
  EXPECT_EQ(out, "<div class=\"section-index\">"
                 "<a href=\"/migrate/move-email/\" class=\"section-index__card\">"
                 "<span class=\"section-index__title\">Move your email</span>"
                 "<span class=\"section-index__desc\">Keep every message.</span></a>"
                 "<a href=\"/migrate/dns/\" class=\"section-index__card\">"
                 "<span class=\"section-index__title\">DNS &amp; TTL &lt;fast&gt;</span></a>"
                 "<a href=\"/migrate/c++/\" class=\"section-index__card\">"
                 "<span class=\"section-index__title\">C++ &#34;apps&#34;</span>"
                 "<span class=\"section-index__desc\">   </span></a>"
                 "</div>");
}

TEST(CardFragment, UrlsAreEscapedButSpacesStay) {
  struct Case {
    std::string Slug;
    std::string Href;
  };
  // Each Href is the page's URL after escaping: the slug "it's" in section "s" gives /s/it's/,
  // written as /s/it&#39;s/. An empty slug leaves two slashes in a row, which pass through
  // unchanged.
  const Case cases[] = {
      {"a b", "/s/a b/"},
      {"say-\"hi\"", "/s/say-&#34;hi&#34;/"},
      {"it's", "/s/it&#39;s/"},
      {"a&b<c>", "/s/a&amp;b&lt;c&gt;/"},
      {"", "/s//"},
  };
  for (const Case& c : cases) {
    Site site;
    const Page* p = site.add("s", c.Slug, "T");
    std::string out;
    appendCardFragment(out, site.section("s", "S", {p}));
    // Searching up to " class=" takes in the closing quote, so an href that ended early or ran on
    // would not match.
    EXPECT_NE(out.find("<a href=\"" + c.Href + "\" class="), std::string::npos) << c.Slug << ": " << out;
  }
}

TEST(HomeFragment, ByteForByte) {
  Site site;
  const Page* a = site.add("getting-started", "first-site", "Your first site", "Go live in ten minutes.");
  const Page* b = site.add("getting-started", "ssh", "SSH & SFTP");
  const Page* c = site.add("migrate", "from-x", "From X", "A <quick> move");
  // The returned references are not needed here: the fragment reads the sections from
  // site.Sections, in the order they were added.
  site.section("getting-started", "Getting Started", {a, b});
  site.section("migrate", "Migration & Moves", {c});
  std::string out;
  appendHomeFragment(out, site.Sections);
  // The dash belongs to the description: "SSH & SFTP" has none, so its item ends right after the
  // link.
  EXPECT_EQ(out, "<p class=\"docs-home__intro\">Find guides on getting connected, migrating from other hosts, "
                 "and managing your Pelmora hosting account.</p>"
                 "<div class=\"docs-home__section\"><h2 class=\"docs-home__section-title\">"
                 "<a href=\"/getting-started/\">Getting Started</a></h2><ul class=\"docs-home__list\">"
                 "<li><a href=\"/getting-started/first-site/\">Your first site</a>"
                 " \xE2\x80\x94 <span class=\"docs-home__desc\">Go live in ten minutes.</span></li>"
                 "<li><a href=\"/getting-started/ssh/\">SSH &amp; SFTP</a></li>"
                 "</ul></div>"
                 "<div class=\"docs-home__section\"><h2 class=\"docs-home__section-title\">"
                 "<a href=\"/migrate/\">Migration &amp; Moves</a></h2><ul class=\"docs-home__list\">"
                 "<li><a href=\"/migrate/from-x/\">From X</a>"
                 " \xE2\x80\x94 <span class=\"docs-home__desc\">A &lt;quick&gt; move</span></li>"
                 "</ul></div>");
}

// The intro is written before the loop over the sections, so an empty list still gives a page
// body, with no empty list markup after it.
TEST(HomeFragment, NoSectionsGivesTheIntroAlone) {
  std::string out;
  appendHomeFragment(out, SectionList{});
  EXPECT_EQ(out, "<p class=\"docs-home__intro\">Find guides on getting connected, migrating from other hosts, "
                 "and managing your Pelmora hosting account.</p>");
}

// Section and page URLs are escaped by separate calls, so the quote is put in both slugs and each
// link is checked.
TEST(HomeFragment, QuoteInUrlOrSlugCannotEndTheAttribute) {
  Site site;
  const Page* p = site.add("s\"x", "a\"b", "T");
  site.section("s\"x", "S", {p});
  std::string out;
  appendHomeFragment(out, site.Sections);
  EXPECT_NE(out.find("<a href=\"/s&#34;x/\">S</a>"), std::string::npos) << out;
  EXPECT_NE(out.find("<li><a href=\"/s&#34;x/a&#34;b/\">T</a></li>"), std::string::npos) << out;
}

}  // namespace
