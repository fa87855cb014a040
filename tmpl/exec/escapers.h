#pragma once
// The escaping functions behind each escaping mode. Each writes at the writer's cursor.
#include <string_view>

#include "tmpl/exec/writer.h"

namespace tmpl {

// HTML text and quoted attributes: NUL, '"', '&', '\'', '+', '<', '>' replaced, nothing else,
// as U+FFFD, &#34;, &amp;, &#39;, &#43;, &lt; and &gt; (numeric quotes, never &quot; or &apos;).
void writeHtmlEscapedNumericQuotesAndPlus(Writer& w, std::string_view s);
// Unquoted attribute values: the above plus white space, '=' and '`' as numeric references.
void writeUnquotedAttrEscapedNumeric(Writer& w, std::string_view s);
// A URL normalised (bytes outside the unreserved and allowed reserved set become %xx),
// then escaped for a quoted (or unquoted) attribute. srcset also encodes commas.
void writeUrlEscaped(Writer& w, std::string_view s, bool srcset, bool unquoted);
// A part of a URL's query or fragment: every byte but letters, digits and "-._~" as %xx
// (what it writes needs no escaping in any attribute).
void writeUrlComponent(Writer& w, std::string_view s);
// Whether a value at the start of a URL names a scheme other than http, https or mailto
// (as a browser reads it: leading controls and spaces skipped, tabs and line breaks dropped).
bool hasUnsafeScheme(std::string_view s);
// The body of a JavaScript string literal (no quotes): quotes, back quote, backslash, '<',
// '>', '&', '/', controls, U+2028 and U+2029 as \uXXXX.
void writeJsStringEscaped(Writer& w, std::string_view s);

}  // namespace tmpl
