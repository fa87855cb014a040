#pragma once
// The text escape of the two hand-built HTML fragments (section cards and the home list).
// Unlike the template engine's escaping it leaves "+" alone.
#include <string>
#include <string_view>

// Appends text with NUL, '"', '\'', '&', '<' and '>' written as U+FFFD, &#34;, &#39;, &amp;,
// &lt; and &gt; (numeric quotes, as the template engine writes them); every other byte is copied.
void appendHtmlEscapedNumericQuotes(std::string& out, std::string_view text);
std::string htmlEscapedNumericQuotes(std::string_view text);
