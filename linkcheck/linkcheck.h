#pragma once
// The checks after a build: what a reader of the finished site would trip over. Links and
// images that lead to no file of dist, into a section that is not published, or to a
// page's Markdown file instead of its URL; fragments that name no element of their page;
// and the front-matter findings of page collection.
#include <functional>
#include <string>
#include <vector>

#include "base/fs.h"

#include "intake/collect.h"
#include "site/site.h"

// What the finished output holds at a path relative to the output root ("migrate/a"): a
// Regular file, a Directory, or Missing (following links, as a server does); or why it
// could not be asked.
using OutputKindFn = std::function<Result<EntryKind>(const std::string& rel)>;

// The kinds in the dist folder of the current directory.
Result<EntryKind> kindInOutputRoot(const std::string& rel);

// One text per finding, "FILE:LINE: MESSAGE", for the pages of the published sections: in
// walk order of the files, in source order within a file. sources holds the PageSource of
// each page at its index. Asks kindOf about the finished output and reads static and
// templates/page.html of the current directory; what cannot be read counts as absent.
std::vector<std::string> checkSite(const PageList& pages, const SourceList& sources, const SectionList& sections,
                                   const OutputKindFn& kindOf = kindInOutputRoot);

// The same findings page by page, at each page's index: only for the pages whose entry in
// only is set (every page when only is null); the others' lists stay empty. checkSite's
// findings are these lists one after another.
std::vector<std::vector<std::string>> checkPages(const PageList& pages, const SourceList& sources,
                                                 const SectionList& sections, const OutputKindFn& kindOf,
                                                 const std::vector<bool>* only);
