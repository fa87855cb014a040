#pragma once
// Reading the links of a built page as a browser would, to check where they lead.
#include <string>
#include <string_view>

namespace tool_testing {

// text with the character references the tool's escapers write resolved: &amp; &lt; &gt;
// &quot; &#34; &#39; &apos; &#43;. Any other "&" stays as it is.
std::string decodeReferences(std::string_view text);

// text with every "%" and two hex digits replaced by the byte they name.
std::string percentDecode(std::string_view text);

}  // namespace tool_testing
