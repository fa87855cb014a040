/*
 * Turns the destination of a link into the path and fragment it leads to within the site. The
 * destination is first cleaned as a browser would, then sorted out if it has a scheme or a host of
 * its own. The fragment and the query are cut off next, and what is left is joined to the page's
 * URL, decoded and freed of dot segments.
 */
#include "linkcheck/url.h"

#include <vector>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// What a browser does to an href before it parses it: C0 controls and spaces at both ends
// go, tabs and line feeds anywhere go, and a backslash counts as a slash.
std::string prepare(std::string_view dest) {
  size_t b = 0, e = dest.size();
  while (b < e && static_cast<unsigned char>(dest[b]) <= 0x20) b++;
  while (e > b && static_cast<unsigned char>(dest[e - 1]) <= 0x20) e--;
  std::string out;
  out.reserve(e - b);
  for (size_t i = b; i < e; i++) {
    char c = dest[i];
    if (c == '\t' || c == '\n' || c == '\r') continue;
    out.push_back(c == '\\' ? '/' : c);
  }
  return out;
}

// A colon counts only while every character before it may stand in a scheme: mailto:x has one,
// a/b:c has none because the slash comes first.
bool hasScheme(std::string_view s) {
  if (s.empty() || !isAsciiLetter(s[0])) return false;
  for (size_t i = 1; i < s.size(); i++) {
    char c = s[i];
    if (c == ':') return true;
    if (!(isAsciiLetter(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.')) return false;
  }
  return false;
}

// "/a/./b/../c/" -> "/a/c/": no segment climbs above the root, empty segments go, and a
// path that ends in a directory ("/", "." or "..") keeps its trailing slash.
std::string removeDotSegments(std::string_view path) {
  // Most paths have nothing to remove.
  if (!path.empty() && path.front() == '/' && path.find("/.") == std::string_view::npos &&
      path.find("//") == std::string_view::npos) {
    return std::string(path);
  }
  std::vector<std::string_view> segs;
  bool trailing = false;
  size_t i = 0;
  // The bound includes path.size() so that a final slash yields one last empty segment, which sets
  // trailing. The empty segment before a leading slash sets it too, but the next real segment
  // clears it.
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view seg = path.substr(i, slash - i);
    bool last = slash == path.size();
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
      trailing = true;
    } else if (seg == ".") {
      trailing = true;
    } else if (seg.empty()) {
      trailing = true;
    } else {
      segs.push_back(seg);
      trailing = false;
    }
    if (last) break;
    i = slash + 1;
  }
  std::string out;
  for (std::string_view s : segs) out.append("/").append(s);
  if (out.empty() || trailing) out.push_back('/');
  return out;
}

}  // namespace

std::string percentDecode(std::string_view s) {
  if (s.find('%') == std::string_view::npos) return std::string(s);
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); i++) {
    int hi, lo;
    // Both digits must be there, so a cut-off %4 or a %zz is copied as it stands. Decoded bytes
    // are not read again: %2541 gives %41.
    if (s[i] == '%' && i + 2 < s.size() && (hi = hexValue(s[i + 1])) >= 0 && (lo = hexValue(s[i + 2])) >= 0) {
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

LinkTarget resolveLink(std::string_view pageURL, std::string_view dest) {
  LinkTarget t;
  std::string s = prepare(dest);
  // prepare has already turned backslashes into slashes, so two of them at the start count as a
  // host here too.
  if (hasScheme(s) || s.compare(0, 2, "//") == 0) return t;
  t.InSite = true;
  std::string_view rest = s;
  // The fragment goes first: a question mark after the hash belongs to it and starts no query.
  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    t.HasFragment = true;
    t.Fragment.assign(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  rest = rest.substr(0, rest.find('?'));
  if (rest.empty()) {
    t.SamePage = true;
    return t;
  }
  std::string merged;
  if (rest.front() == '/') {
    merged.assign(rest);
  } else {
    // Everything after the last slash of the page's URL is replaced: c on /a/b/ gives /a/b/c, on
    // /a/b it gives /a/c.
    merged.assign(pageURL.substr(0, pageURL.rfind('/') + 1));
    merged.append(rest);
  }
  // Decoding comes after the cuts above, so %23 and %3F stay part of the path, and before the dot
  // segments, so %2e%2e climbs like two plain dots.
  t.Path = removeDotSegments(percentDecode(merged));
  return t;
}
