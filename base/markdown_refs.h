#pragma once
// Character references as Markdown reads them: a name of HTML's table or a decimal (up to
// seven digits) or hexadecimal (up to six) number, always closed by ';'. Attribute values
// of raw HTML are read by the browser's rule instead (base/attr_refs.h).
#include <cstddef>
#include <string>
#include <string_view>

// Appends the characters of the reference at the start of text ("&amp;", "&#35;",
// "&#x22;") and returns its length, or returns 0 when text holds none there. A number
// that names no character (0, a surrogate, above U+10FFFF) stands for U+FFFD.
size_t readMarkdownCharRef(std::string_view text, std::string& out);
