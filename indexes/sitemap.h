#pragma once
// dist/sitemap.xml: the home page, every published section's index and its pages.
#include <string>

#include "base/error.h"
#include "site/site.h"

std::string buildSitemap(const SectionList& sections);

// pages is not read: only published sections are listed.
Error generateSitemap(const PageList& pages, const SectionList& sections,
                      const std::string& path = std::string(kOutputRoot) + "/sitemap.xml");
