#pragma once
// The parts of a build that docs-build and the preview's build in memory share: how a step's
// failure reads, the warnings and the summary line, the project's checks before reading.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "intake/collect.h"
#include "markdown/markdown.h"
#include "site/site.h"

// The failure of a step as its line says it: "collect pages: read content/a.md: ...".
Error stepError(std::string_view step, const Error& err);

// The converter of a run, built once; convert must outlive the function made of it.
ConvertFn convertWith(markdown::Converter& convert);

// A folder without content/ is not a project (it may hold another tool's dist/): the failure
// collecting would give, before anything else is done.
Error checkProjectFolder();

// "section drafts is not published: 1 page left out", one per unpublished section.
std::vector<std::string> unpublishedWarnings(const PageList& pages);

// The pages of the published sections.
int64_t publishedPageCount(const SectionList& sections);

// "Built N pages in T → dist/" and its line feed.
std::string summaryLine(int64_t pages, int64_t ms);

// Whether the shared fonts folder is there to be copied (a directory, links followed).
bool fontsPresent();

// The warning a failed copy of the shared fonts gives: that step's failure is no failure of
// the build.
std::string fontsCopyWarning(const Error& err);
