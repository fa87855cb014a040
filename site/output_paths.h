#pragma once
// Where the output goes: the output root and the files the three kinds of rendered page are
// written to, for the renderers, the log of written paths and the checks after the build.
#include <string>
#include <string_view>

#include "site/layout.h"
#include "site/site.h"

// Output paths under kOutputRoot, cleaned: an empty slug gives dist/SECTION/index.html.
// They keep the names' own bytes, where the URLs percent-encode some of them (a server
// decodes them).
std::string articlePath(const Page& page);
std::string sectionIndexPath(const Section& sec);
std::string homePath();
