#pragma once
// The sidebar navigation that every page carries: every published section with all of its
// pages, the entries whose URL is the current page's marked Active.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "site/site.h"
#include "tmpl/tmpl.h"

// The navigation as template values (a list of SidebarSection records). The sections do
// not change during a run, so the tree is built on the first call and later calls only
// move the Active marks: a page costs no allocation and no walk over the whole sidebar.
// The values point into this record and into the pages: not copyable. Its texts are
// stable template values, so an executor that prints them must not outlive a rebuild of
// the tree from other sections.
struct NavValues {
  tmpl::Value List;                       // the list of SidebarSection records
  const SectionList* Sections = nullptr;  // what the tree was built from
  std::vector<tmpl::Value> SectionRecords;
  std::vector<tmpl::Value> SectionFields;  // kSectionFieldCount per section
  std::vector<tmpl::Value> PageRecords;    // every SidebarPage, section after section
  std::vector<tmpl::Value> PageFields;     // kNavPageFieldCount per page entry
  std::vector<uint32_t> ByURL;             // entry numbers sorted by their URL
  std::vector<uint32_t> Marked;            // entries now marked Active

  NavValues() = default;
  NavValues(const NavValues&) = delete;
  NavValues& operator=(const NavValues&) = delete;
};

// Makes nav the navigation of sections with Active set exactly on the entries whose page
// URL equals currentURL byte for byte. sections must stay unchanged between calls that
// pass the same nav.
void buildNav(NavValues& nav, const SectionList& sections, std::string_view currentURL);
