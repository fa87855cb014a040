#pragma once
// Reads the content tree into Page records.
#include <functional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "site/site.h"

// Converts a Markdown body into HTML appended to out (out starts empty).
using ConvertFn = std::function<Error(std::string_view body, std::string& out)>;

// Walks root (pre-order, byte order, links never followed) and makes one Page for every
// file ending in ".md" at least one directory below root, in walk order. Files directly in
// root are read and converted but give no page. Errors: the walk's own errors unchanged,
// "read PATH: cause", "convert PATH: cause".
Result<PageList> collectPages(const ConvertFn& md, const std::string& root = "content");
