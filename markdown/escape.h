#pragma once
// Escaping helpers of the inline pass and the HTML writer: HTML escaping, the resolution
// of backslash escapes and character references, and the encoding of link destinations.
#include <cstddef>
#include <string>
#include <string_view>

#include "base/ascii.h"

namespace markdown {

// Appends text with "&", "<", ">" and '"' written as "&amp;", "&lt;", "&gt;" and the named
// "&quot;", and NUL as U+FFFD; the apostrophe is kept. (The template engine's escapers write
// numeric quotes instead.)
void appendHtmlEscapedNamedQuote(std::string& out, std::string_view text);

// Appends text with backslash escapes and character references resolved, then escaped as
// by appendHtmlEscapedNamedQuote (used for info strings); resolved is working memory.
void appendUnescapedHtml(std::string& out, std::string_view text, std::string& resolved);

// Appends text with backslash escapes of ASCII punctuation and character references
// resolved, without any HTML escaping.
void appendResolved(std::string& out, std::string_view text);

// Appends a destination (already resolved) as an attribute value: allowed bytes and
// existing %XX escapes pass, a space becomes %20, every other byte %XX, and then
// & < > " are escaped. NUL is first replaced by U+FFFD.
void appendEncodedUrl(std::string& out, std::string_view url);

}  // namespace markdown
