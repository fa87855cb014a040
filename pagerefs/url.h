#pragma once
// Where a link on a page of the site leads, worked out as a browser and a plain file
// server do: relative to the page's own URL, query and fragment aside, percent escapes
// decoded.
#include <string>
#include <string_view>

struct LinkTarget {
  bool InSite = false;    // false: a scheme ("https:", "mailto:") or "//host"
  bool SamePage = false;  // no path: only a query or a fragment, or nothing at all
  bool Relative = false;  // a path resolved on the page's own URL
  std::string Path;       // the absolute path named, decoded, dot segments removed
  bool HasFragment = false;
  std::string Fragment;  // after '#', as in the link
};

// dest is the link as the page's HTML gives it to a browser (character references
// decoded); pageURL is the page's site-relative URL as its links write it, such as
// "/migrate/move-email/" or "/migrate/100%25/".
LinkTarget resolveLink(std::string_view pageURL, std::string_view dest);
// The same into t, whose strings keep their capacity from call to call.
void resolveLink(std::string_view pageURL, std::string_view dest, LinkTarget& t);

// Whether dest leaves the site: a scheme ("https:", "mailto:") or "//host", once the
// browser's clean-up of an href is done. resolveLink gives such a dest InSite false.
bool leavesSite(std::string_view dest);

// Replaces every "%" and two hexadecimal digits by the byte they give; other "%" stay.
std::string percentDecode(std::string_view s);
