#pragma once
// Site-relative URLs of pages and sections. A section or slug is a file or directory name:
// the bytes of it that would not stand for themselves in a URL path are percent-encoded,
// everything else is kept as it is (a space, valid non-ASCII text), so that every link to a
// page leads to the file it is written to.
#include <string>
#include <string_view>

// Appends name as one segment of a URL path. Written as "%" and two upper-case hex digits:
// "?", "#", "%", the bytes 0x00-0x1F and 0x7F, every byte that is not part of a valid UTF-8
// sequence (overlong forms and encoded surrogates are not valid), and the bytes of U+FFFE
// and U+FFFF, which XML does not allow. Every other byte is copied.
void appendPathSegment(std::string& out, std::string_view name);

// "/" + section + "/" + slug + "/", both names as path segments.
std::string pageURL(std::string_view section, std::string_view slug);
// "/" + slug + "/", the slug as a path segment.
std::string sectionURL(std::string_view slug);
