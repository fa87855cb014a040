#include "render/nav.h"

#include <algorithm>

#include "render/shapes.h"

namespace render {

namespace {

void buildTree(NavValues& nav, const SectionList& sections) {
  size_t entries = 0;
  for (const Section& sec : sections) entries += sec.Pages.size();

  nav.Sections = &sections;
  nav.SectionURLs.clear();
  nav.SectionRecords.clear();
  nav.SectionFields.clear();
  nav.PageRecords.clear();
  nav.PageFields.clear();
  nav.EntryPages.clear();
  nav.ByURL.clear();
  nav.Marked.clear();

  // Sized up front: values point into these arrays, so they must never reallocate.
  nav.SectionURLs.reserve(sections.size());
  nav.SectionRecords.resize(sections.size());
  nav.SectionFields.resize(sections.size() * kSectionFieldCount);
  nav.PageRecords.resize(entries);
  nav.PageFields.resize(entries * kNavPageFieldCount);
  nav.EntryPages.reserve(entries);

  size_t entry = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& sec = sections[s];
    std::string& url = nav.SectionURLs.emplace_back();
    url.reserve(sec.Slug.size() + 2);
    url.append("/").append(sec.Slug).append("/");

    const size_t first = entry;
    for (const Page* p : sec.Pages) {
      tmpl::Value* f = &nav.PageFields[entry * kNavPageFieldCount];
      f[kNavPageTitle] = tmpl::textValue(p->Title);
      f[kNavPageURL] = tmpl::textValue(p->URL);
      f[kNavPageActive] = tmpl::boolValue(false);
      nav.PageRecords[entry] = tmpl::recordValue(sidebarPageShape, f);
      nav.EntryPages.push_back(p);
      ++entry;
    }

    tmpl::Value* f = &nav.SectionFields[s * kSectionFieldCount];
    f[kSectionTitle] = tmpl::textValue(sec.Title);
    f[kSectionURL] = tmpl::textValue(url);
    f[kSectionPages] = tmpl::listValue(nav.PageRecords.data() + first, entry - first);
    nav.SectionRecords[s] = tmpl::recordValue(sidebarSectionShape, f);
  }
  nav.List = tmpl::listValue(nav.SectionRecords.data(), nav.SectionRecords.size());

  nav.ByURL.resize(entries);
  for (uint32_t i = 0; i < entries; ++i) nav.ByURL[i] = i;
  std::sort(nav.ByURL.begin(), nav.ByURL.end(), [&nav](uint32_t a, uint32_t b) {
    return nav.EntryPages[a]->URL < nav.EntryPages[b]->URL;
  });
}

}  // namespace

void buildNav(NavValues& nav, const SectionList& sections, std::string_view currentURL) {
  if (nav.Sections != &sections) buildTree(nav, sections);

  for (uint32_t e : nav.Marked) nav.PageFields[e * kNavPageFieldCount + kNavPageActive].Bool = false;
  nav.Marked.clear();

  // Every entry with this URL is marked, so two pages of equal URL are both active.
  struct ByEntryURL {
    const NavValues& N;
    bool operator()(uint32_t e, std::string_view url) const { return urlOf(e) < url; }
    bool operator()(std::string_view url, uint32_t e) const { return url < urlOf(e); }
    std::string_view urlOf(uint32_t e) const { return N.EntryPages[e]->URL; }
  };
  auto range = std::equal_range(nav.ByURL.begin(), nav.ByURL.end(), currentURL, ByEntryURL{nav});
  for (auto it = range.first; it != range.second; ++it) {
    nav.PageFields[*it * kNavPageFieldCount + kNavPageActive].Bool = true;
    nav.Marked.push_back(*it);
  }
}

}  // namespace render
