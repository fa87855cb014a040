#pragma once
// The shared records of a build: pages, sections and neighbour links.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The fixed absolute origin of the public site; canonical URLs and sitemap locations are
// this followed by a site-relative URL that begins with "/".
// Its name is one of the two exceptions to the k prefix.
// NOLINTNEXTLINE(readability-identifier-naming)
inline constexpr std::string_view siteOrigin = "https://docs.pelmora.com";

// One content page. Made by page collection and never changed afterwards; every later
// stage holds pointers to the same records.
struct Page {
  std::string Title;
  std::string Description;
  std::string Section;  // the first directory below content
  int64_t Order = 0;
  std::string Slug;        // the file name without ".md"
  std::string URL;         // pageURL(Section, Slug): the one URL every link to the page uses
  std::string Content;     // converted HTML: trusted markup
  std::string Excerpt;     // plain text
  std::string SourcePath;  // the content file, e.g. "content/migrate/b/c.md", for messages
};

// The collected pages in walk order; the pointers stay valid for the whole run (a preview
// shares the pages of unchanged files between its builds).
using PageList = std::vector<std::shared_ptr<Page>>;

struct Section {
  std::string Slug;
  std::string Title;
  std::string URL;                 // sectionURL(Slug): the index page's URL, used by every link to it
  std::vector<const Page*> Pages;  // reading order
};

// The published sections, in the order of the section table.
using SectionList = std::vector<Section>;

// A link to a neighbouring page of the same section.
struct PageLink {
  std::string Title;
  std::string URL;
};

struct SectionMetaRow {
  std::string_view Slug;
  std::string_view Title;
};
