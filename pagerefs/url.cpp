#include "pagerefs/url.h"

#include <vector>

#include "base/ascii.h"

namespace {

// What a browser does to an href before it parses it: C0 controls and spaces at both ends
// go, tabs and line feeds anywhere go, and a backslash counts as a slash. Returns dest
// itself when that changes nothing, else the result in scratch.
std::string_view prepare(std::string_view dest, std::string& scratch) {
  size_t b = 0, e = dest.size();
  while (b < e && static_cast<unsigned char>(dest[b]) <= 0x20) b++;
  while (e > b && static_cast<unsigned char>(dest[e - 1]) <= 0x20) e--;
  dest = dest.substr(b, e - b);
  // One test per byte for the rare case (find_first_of would call memchr for each byte):
  // any byte up to '\r' or a backslash sends the link the slow way, which keeps the rest.
  bool plain = true;
  for (char c : dest) plain &= static_cast<unsigned char>(c) > '\r' && c != '\\';
  if (plain) return dest;
  scratch.reserve(dest.size());
  for (char c : dest) {
    if (c == '\t' || c == '\n' || c == '\r') continue;
    scratch.push_back(c == '\\' ? '/' : c);
  }
  return scratch;
}

// Decodes the escapes of s where it stands: the result is never longer.
void percentDecodeInPlace(std::string& s) {
  size_t w = s.find('%');
  if (w == std::string::npos) return;
  for (size_t r = w; r < s.size(); r++) {
    int hi, lo;
    if (s[r] == '%' && r + 2 < s.size() && (hi = hexDigitValue(static_cast<unsigned char>(s[r + 1]))) >= 0 &&
        (lo = hexDigitValue(static_cast<unsigned char>(s[r + 2]))) >= 0) {
      s[w++] = static_cast<char>(hi * 16 + lo);
      r += 2;
    } else {
      s[w++] = s[r];
    }
  }
  s.resize(w);
}

bool hasScheme(std::string_view s) {
  if (s.empty() || !isAsciiLetter(static_cast<unsigned char>(s[0]))) return false;
  for (size_t i = 1; i < s.size(); i++) {
    char c = s[i];
    if (c == ':') return true;
    if (!(isAsciiAlnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.')) return false;
  }
  return false;
}

// Whether an href made ready by prepare names a scheme or another host.
bool leavesPrepared(std::string_view rest) { return hasScheme(rest) || rest.substr(0, 2) == "//"; }

// "/a/./b/../c/" -> "/a/c/": no segment climbs above the root, empty segments go, and a
// path that ends in a directory ("/", "." or "..") keeps its trailing slash.
// Whether path has a segment that is empty, "." or "..": most paths have none. One loop,
// as a search for "/." and then "//" would stop at every slash twice.
bool needsDotSegmentsRemoved(std::string_view path) {
  if (path.empty() || path.front() != '/') return true;
  for (size_t i = 1; i < path.size(); i++) {
    if (path[i - 1] == '/' && (path[i] == '.' || path[i] == '/')) return true;
  }
  return false;
}

std::string removeDotSegments(std::string_view path) {
  std::vector<std::string_view> segs;
  bool trailing = false;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    std::string_view seg = path.substr(i, slash - i);
    bool last = slash == path.size();
    if (seg == "..") {
      if (!segs.empty()) segs.pop_back();
      trailing = true;
    } else if (seg == "." || seg.empty()) {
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
  std::string out(s);
  percentDecodeInPlace(out);
  return out;
}

bool leavesSite(std::string_view dest) {
  std::string scratch;
  return leavesPrepared(prepare(dest, scratch));
}

void resolveLink(std::string_view pageURL, std::string_view dest, LinkTarget& t) {
  t.InSite = t.SamePage = t.HasFragment = t.Relative = false;
  t.Path.clear();
  t.Fragment.clear();
  std::string scratch;
  std::string_view rest = prepare(dest, scratch);
  if (leavesPrepared(rest)) return;
  t.InSite = true;
  size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    t.HasFragment = true;
    t.Fragment.assign(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  rest = rest.substr(0, rest.find('?'));
  if (rest.empty()) {
    t.SamePage = true;
    return;
  }
  std::string& path = t.Path;
  t.Relative = rest.front() != '/';
  if (t.Relative) path.assign(pageURL.substr(0, pageURL.rfind('/') + 1));
  path.append(rest);
  percentDecodeInPlace(path);
  if (needsDotSegmentsRemoved(path)) path = removeDotSegments(path);
}

LinkTarget resolveLink(std::string_view pageURL, std::string_view dest) {
  LinkTarget t;
  resolveLink(pageURL, dest, t);
  return t;
}
