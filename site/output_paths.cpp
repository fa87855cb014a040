/*
 * Joins the output root, slugs and index.html, and the cleaned path can climb through a ".." slug.
 */
#include "site/output_paths.h"

#include "base/path.h"

std::string articlePath(const Page& page) { return joinPath({kOutputRoot, page.Section, page.Slug, "index.html"}); }
std::string sectionIndexPath(const Section& sec) { return joinPath({kOutputRoot, sec.Slug, "index.html"}); }
std::string homePath() { return joinPath({kOutputRoot, "index.html"}); }
