#pragma once
// Where the output goes: the output root and the files the three kinds of rendered page are
// written to, for the renderers, the log of written paths and the checks after the build.
#include <string>
#include <string_view>

#include "site/site.h"

// The output root, relative to the project root: deleted at the start of every run, then
// written anew.
inline constexpr std::string_view kOutputRoot = "dist";

// Output paths under kOutputRoot, cleaned: an empty slug gives dist/SECTION/index.html.
// They keep the names' own bytes, where the URLs percent-encode some of them (a server
// decodes them).
std::string articlePath(const Page& page);
std::string sectionIndexPath(const Section& sec);
std::string homePath();
