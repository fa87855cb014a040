#pragma once
// dist/search.json: one record per page of a published section, in collection order.
#include <string>
#include <string_view>

#include "base/error.h"
#include "site/site.h"

// Appends text as a JSON string (quotes included) with the escapes of the search index:
// <, > and & as \u003c \u003e \u0026, U+2028/U+2029 escaped, each invalid byte as \ufffd.
void appendJsonString(std::string& out, std::string_view text);

// The whole file: one line, no white space, "[]" without records. Pages whose section is
// not published are left out (their URL has no page).
std::string encodeSearch(const PageList& pages, const SectionList& sections);

Error generateSearch(const PageList& pages, const SectionList& sections,
                     const std::string& path = std::string(kOutputRoot) + "/search.json");
