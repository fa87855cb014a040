#pragma once
// dist/sitemap.xml: the home page, every published section's index and its pages.
#include <string>

#include "base/error.h"
#include "site/output_paths.h"
#include "site/site.h"

// The whole document, built from the published sections alone: a page of an unpublished
// section has no entry.
std::string buildSitemap(const SectionList& sections);

Error generateSitemap(const SectionList& sections, const std::string& path = std::string(kOutputRoot) + "/sitemap.xml");
