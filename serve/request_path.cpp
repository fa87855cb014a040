#include "serve/request_path.h"

#include <limits.h>

#include "base/ascii.h"

namespace {
// Longer than any path or name the file system takes: nothing of the tree can be named so.
constexpr size_t kMaxPath = PATH_MAX;
constexpr size_t kMaxName = NAME_MAX;

// path below the root with its runs of "/" as one, as a file system reads them.
std::string relativeOf(std::string_view path) {
  std::string rel;
  rel.reserve(path.size());
  for (char c : path.substr(1)) {
    if (c == '/' && (rel.empty() || rel.back() == '/')) continue;
    rel.push_back(c);
  }
  return rel;
}
}  // namespace

bool percentDecode(std::string_view raw, std::string& out) {
  out.clear();
  out.reserve(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '%') {
      out.push_back(raw[i]);
      continue;
    }
    if (i + 2 >= raw.size()) return false;
    const int hi = hexDigitValue(static_cast<unsigned char>(raw[i + 1]));
    const int lo = hexDigitValue(static_cast<unsigned char>(raw[i + 2]));
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return true;
}

PathVerdict checkDecodedPath(std::string_view path) {
  if (path.empty() || path[0] != '/') return PathVerdict::BadRequest;
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos) {
    return PathVerdict::BadRequest;
  }
  if (path.size() > kMaxPath) return PathVerdict::NotFound;
  size_t start = 1;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view segment = path.substr(start, end - start);
    if (segment == "." || segment == "..") return PathVerdict::BadRequest;
    if (segment.size() > kMaxName) return PathVerdict::NotFound;
    start = end + 1;
  }
  return PathVerdict::Serve;
}

PathAnswer resolveRequestPath(std::string_view rawPath, const TreeKindFn& kindOf) {
  PathAnswer a;
  // A backslash is refused as written too: some clients read it as a separator.
  if (rawPath.empty() || rawPath[0] != '/' || rawPath.find('\\') != std::string_view::npos) {
    a.Verdict = PathVerdict::BadRequest;
    return a;
  }
  std::string path;
  if (!percentDecode(rawPath, path)) {
    a.Verdict = PathVerdict::BadRequest;
    return a;
  }
  a.Verdict = checkDecodedPath(path);
  if (a.Verdict != PathVerdict::Serve) return a;
  a.Verdict = PathVerdict::NotFound;
  const std::string_view reservedDir = kReservedPrefix.substr(0, kReservedPrefix.size() - 1);
  if (path.starts_with(kReservedPrefix) || path == reservedDir) {
    a.Verdict = PathVerdict::Reserved;
    if (path.size() > kReservedPrefix.size()) a.Rest = path.substr(kReservedPrefix.size());
    return a;
  }
  if (!kindOf) return a;  // no tree: nothing but the reserved paths
  std::string rel = relativeOf(path);
  const bool slashed = rel.empty() || rel.back() == '/';
  if (slashed && !rel.empty()) rel.pop_back();
  const EntryKind kind = kindOf(rel);
  if (kind == EntryKind::Directory) {
    if (!slashed) {
      // Built from the path as sent, so its escapes stay; leading slashes become one, or
      // "//host" would send the browser to another host.
      const size_t firstKept = rawPath.find_first_not_of('/');
      a.Verdict = PathVerdict::Redirect;
      a.Location = "/" + std::string(rawPath.substr(firstKept)) + "/";
      return a;
    }
    rel = rel.empty() ? std::string("index.html") : rel + "/index.html";
  } else if (slashed) {
    return a;
  }
  if (kindOf(rel) != EntryKind::Regular) return a;
  a.File = std::move(rel);
  a.Verdict = PathVerdict::Serve;
  return a;
}
