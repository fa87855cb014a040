#pragma once
// The checks after a build: what a reader of the finished site would trip over. Links and
// images that lead to no file of dist, into a section that is not published, or to a
// page's Markdown file instead of its URL; fragments that name no element of their page;
// and the front-matter findings of page collection.
#include <string>
#include <vector>

#include "intake/collect.h"
#include "site/site.h"

// One text per finding, "FILE:LINE: MESSAGE", for the pages of the published sections: in
// walk order of the files, in source order within a file. sources holds the PageSource of
// each page at its index. Reads the finished dist, static and templates/page.html of the
// current directory; what cannot be read counts as absent.
std::vector<std::string> checkSite(const PageList& pages, const std::vector<PageSource>& sources,
                                   const SectionList& sections);
