#pragma once
// The fixed section table and the grouping of pages into the published sections.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "site/site.h"

// The published sections, in the order the site presents them.
extern const std::array<SectionMetaRow, 2> sectionMeta;

// The table's sections that have pages, in table order, each with its pages ordered by
// Order and then byte-wise Title. The pages are referenced, not copied.
SectionList buildSections(const PageList& pages);

struct UnpublishedSection {
  std::string Slug;
  size_t PageCount;  // its pages, all left out
};
// The sections of pages that the table does not publish, in order of first occurrence.
std::vector<UnpublishedSection> unpublishedSections(const PageList& pages);
