#include "render/nav.h"

#include <algorithm>

#include "render/shapes.h"

namespace {

std::string_view entryURL(const NavValues& nav, uint32_t e) {
  return nav.PageFields[e * kNavPageFieldCount + kNavPageURL].Text;
}

// An entry not marked active is the same record on every page: a stable record, so the
// executor copies its rendered form. Numbers run from 1; a marked entry has none.
uint32_t stableEntryId(size_t entry) { return static_cast<uint32_t>(entry + 1); }

void buildTree(NavValues& nav, const SectionList& sections) {
  size_t entries = 0;
  for (const Section& sec : sections) entries += sec.Pages.size();

  nav.Sections = &sections;
  nav.SectionRecords.clear();
  nav.SectionFields.clear();
  nav.PageRecords.clear();
  nav.PageFields.clear();
  nav.ByURL.clear();
  nav.Marked.clear();

  // Sized up front: values point into these buffers, so they must never reallocate.
  nav.SectionRecords.resize(sections.size());
  nav.SectionFields.resize(sections.size() * kSectionFieldCount);
  nav.PageRecords.resize(entries);
  nav.PageFields.resize(entries * kNavPageFieldCount);

  // The texts are the sections' and pages' own, unchanged for the run: stable texts. The
  // sections' come first, so that the executor's table of forms stays short when the
  // entries are kept whole (their texts then get no forms).
  uint32_t kept = 0;
  auto stable = [&kept](const std::string& s) { return tmpl::stableTextValue(s, ++kept); };
  for (size_t s = 0; s < sections.size(); ++s) {
    tmpl::Value* sf = &nav.SectionFields[s * kSectionFieldCount];
    sf[kSectionTitle] = stable(sections[s].Title);
    sf[kSectionURL] = stable(sections[s].URL);
  }

  size_t entry = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& sec = sections[s];
    tmpl::Value* sf = &nav.SectionFields[s * kSectionFieldCount];
    const size_t first = entry;
    for (const Page* p : sec.Pages) {
      tmpl::Value* f = &nav.PageFields[entry * kNavPageFieldCount];
      f[kNavPageTitle] = stable(p->Title);
      f[kNavPageURL] = stable(p->URL);
      f[kNavPageActive] = tmpl::boolValue(false);
      nav.PageRecords[entry] = tmpl::recordValue(sidebarPageShape, f);
      nav.PageRecords[entry].StableId = stableEntryId(entry);
      ++entry;
    }

    sf[kSectionPages] = tmpl::listValue(nav.PageRecords.data() + first, entry - first);
    nav.SectionRecords[s] = tmpl::recordValue(sidebarSectionShape, sf);
  }
  nav.List = tmpl::listValue(nav.SectionRecords.data(), nav.SectionRecords.size());

  nav.ByURL.resize(entries);
  for (uint32_t i = 0; i < entries; ++i) nav.ByURL[i] = i;
  std::sort(nav.ByURL.begin(), nav.ByURL.end(),
            [&nav](uint32_t a, uint32_t b) { return entryURL(nav, a) < entryURL(nav, b); });
}

}  // namespace

void buildNav(NavValues& nav, const SectionList& sections, std::string_view currentURL) {
  if (nav.Sections != &sections) buildTree(nav, sections);

  for (uint32_t e : nav.Marked) {
    nav.PageFields[e * kNavPageFieldCount + kNavPageActive].Bool = false;
    nav.PageRecords[e].StableId = stableEntryId(e);
  }
  nav.Marked.clear();

  // Every entry with this URL is marked, so two pages of equal URL are both active.
  struct ByEntryURL {
    const NavValues& N;
    bool operator()(uint32_t e, std::string_view url) const { return urlOf(e) < url; }
    bool operator()(std::string_view url, uint32_t e) const { return url < urlOf(e); }
    std::string_view urlOf(uint32_t e) const { return entryURL(N, e); }
  };
  auto range = std::equal_range(nav.ByURL.begin(), nav.ByURL.end(), currentURL, ByEntryURL{nav});
  for (auto it = range.first; it != range.second; ++it) {
    nav.PageFields[*it * kNavPageFieldCount + kNavPageActive].Bool = true;
    nav.PageRecords[*it].StableId = 0;  // differs from the entry every other page prints
    nav.Marked.push_back(*it);
  }
}
