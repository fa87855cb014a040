#pragma once
// The text escape of the two hand-built HTML fragments (section cards and the home list).
// Unlike the template engine's escaping it leaves "+" alone.
#include <string>
#include <string_view>

namespace render {

// Appends text with NUL, '"', '\'', '&', '<' and '>' replaced; every other byte is copied.
void appendHtmlEscaped(std::string& out, std::string_view text);
std::string htmlEscapeText(std::string_view text);

}  // namespace render
