#pragma once
// The Content-Type of a served file, by the extension of its name (in any case).
#include <string_view>

// "application/octet-stream" for a kind a documentation site does not hold.
std::string_view contentTypeFor(std::string_view fileName);

// Whether the file is served as an HTML page (and so gets the reload script).
bool isHtmlFile(std::string_view fileName);
