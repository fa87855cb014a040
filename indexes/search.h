#pragma once
// dist/search.json: one record per page of a published section, in collection order.
#include <string>

#include "base/error.h"
#include "site/output_paths.h"
#include "site/site.h"

// The whole file: one line, no white space, "[]" without records. Pages whose section is
// not published are left out (their URL has no page).
std::string encodeSearch(const PageList& pages, const SectionList& sections);

Error generateSearch(const PageList& pages, const SectionList& sections,
                     const std::string& path = std::string(kOutputRoot) + "/search.json");
