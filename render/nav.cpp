#include "render/nav.h"

#include <algorithm>

#include "render/shapes.h"

namespace render {

namespace {

std::string_view entryURL(const NavValues& nav, uint32_t e) {
  return nav.PageFields[e * kNavPageFieldCount + kNavPageURL].Text;
}

void buildTree(NavValues& nav, const SectionList& sections) {
  size_t entries = 0;
  size_t textBytes = 0;
  for (const Section& sec : sections) {
    entries += sec.Pages.size();
    textBytes += sec.Title.size() + sec.URL.size();
    for (const Page* p : sec.Pages) textBytes += p->Title.size() + p->URL.size();
  }

  nav.Sections = &sections;
  nav.Text.clear();
  nav.SectionRecords.clear();
  nav.SectionFields.clear();
  nav.PageRecords.clear();
  nav.PageFields.clear();
  nav.ByURL.clear();
  nav.Marked.clear();

  // Sized up front: values point into these buffers, so they must never reallocate.
  nav.Text.reserve(textBytes);
  nav.SectionRecords.resize(sections.size());
  nav.SectionFields.resize(sections.size() * kSectionFieldCount);
  nav.PageRecords.resize(entries);
  nav.PageFields.resize(entries * kNavPageFieldCount);

  // Every page prints the whole sidebar, so its texts are copied into one buffer in the
  // order the template reads them: one sequential pass per page instead of thousands of
  // scattered strings between the pages' contents.
  uint32_t kept = 0;
  auto keep = [&nav, &kept](std::initializer_list<std::string_view> parts) {
    size_t at = nav.Text.size();
    for (std::string_view part : parts) nav.Text.append(part);
    return tmpl::stableTextValue(std::string_view(nav.Text).substr(at), ++kept);
  };

  size_t entry = 0;
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& sec = sections[s];
    tmpl::Value* sf = &nav.SectionFields[s * kSectionFieldCount];
    sf[kSectionTitle] = keep({sec.Title});
    sf[kSectionURL] = keep({sec.URL});

    const size_t first = entry;
    for (const Page* p : sec.Pages) {
      tmpl::Value* f = &nav.PageFields[entry * kNavPageFieldCount];
      f[kNavPageTitle] = keep({p->Title});
      f[kNavPageURL] = keep({p->URL});
      f[kNavPageActive] = tmpl::boolValue(false);
      nav.PageRecords[entry] = tmpl::recordValue(sidebarPageShape, f);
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

  for (uint32_t e : nav.Marked) nav.PageFields[e * kNavPageFieldCount + kNavPageActive].Bool = false;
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
    nav.Marked.push_back(*it);
  }
}

}  // namespace render
