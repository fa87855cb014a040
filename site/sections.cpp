/*
 * Sorts pages into the fixed table of published sections and reports the sections that the table
 * lacks. Both functions decide through rowOf, so a page is either grouped or counted as left out,
 * never both. The match is exact: "Migrate" does not find "migrate".
 */
#include "site/sections.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "site/url.h"

const std::array<SectionMetaRow, 2> sectionMeta = {{
    {"getting-started", "Getting Started"},
    {"migrate", "Migration Guides"},
}};

namespace {
// Index of the table row for slug, or sectionMeta.size().
size_t rowOf(std::string_view slug) {
  for (size_t i = 0; i < sectionMeta.size(); ++i) {
    if (sectionMeta[i].Slug == slug) return i;
  }
  return sectionMeta.size();
}

// Order first, then the title byte by byte (std::string compares as unsigned bytes).
bool readingOrder(const Page* a, const Page* b) {
  // Compared rather than subtracted, since the difference of two extreme 64-bit values would
  // overflow.
  if (a->Order != b->Order) return a->Order < b->Order;
  return a->Title < b->Title;
}
}  // namespace

SectionList buildSections(const PageList& pages) {
  // Collecting by row number makes the result follow the table, whatever order the pages come in.
  std::array<std::vector<const Page*>, sectionMeta.size()> byRow;
  for (const auto& page : pages) {
    size_t row = rowOf(page->Section);
    if (row < sectionMeta.size()) byRow[row].push_back(page.get());
  }
  SectionList sections;
  for (size_t row = 0; row < sectionMeta.size(); ++row) {
    if (byRow[row].empty()) continue;
    Section s;
    s.Slug = std::string(sectionMeta[row].Slug);
    s.Title = std::string(sectionMeta[row].Title);
    s.URL = sectionURL(s.Slug);
    s.Pages = std::move(byRow[row]);
    std::sort(s.Pages.begin(), s.Pages.end(), readingOrder);
    sections.push_back(std::move(s));
  }
  return sections;
}

std::vector<UnpublishedSection> unpublishedSections(const PageList& pages) {
  std::vector<UnpublishedSection> out;
  std::unordered_map<std::string_view, size_t> seen;  // slug -> index in out
  for (const auto& page : pages) {
    if (rowOf(page->Section) < sectionMeta.size()) continue;
    // out.size() is the index a new entry is about to get. For zeta, alpha, zeta the map holds 0
    // and 1, and the third page raises out[0] to 2.
    auto [it, added] = seen.try_emplace(page->Section, out.size());
    if (added) {
      out.push_back({page->Section, 1});
    } else {
      ++out[it->second].PageCount;
    }
  }
  return out;
}
