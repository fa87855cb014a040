/*
 * Treats paths as plain text: a path is split at its slashes, the components are resolved on a
 * stack, and what remains is joined again. Joining, taking the directory and relating two paths
 * build on cleanPath, so relPath can compare components byte for byte.
 */
#include "base/path.h"

#include <vector>

namespace {
// The views point into path, which must outlive them. Empty components are kept: "/a" gives "" and
// "a", and an empty path gives one empty part.
std::vector<std::string_view> splitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t i = 0;
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    parts.push_back(path.substr(i, j - i));
    i = j + 1;
  }
  return parts;
}
}  // namespace

std::string cleanPath(std::string_view path) {
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> out;
  for (std::string_view c : splitComponents(path)) {
    if (c.empty() || c == ".") continue;
    if (c == "..") {
      // A kept ".." must not be removed by the next one. "a/../../b" pops a, keeps the second ".."
      // and ends as "../b"; below "/" the surplus ".." is dropped.
      if (!out.empty() && out.back() != "..") {
        out.pop_back();
      } else if (!rooted) {
        out.push_back(c);
      }
      continue;
    }
    out.push_back(c);
  }
  std::string result;
  if (rooted) result.push_back('/');
  for (size_t i = 0; i < out.size(); ++i) {
    if (i > 0) result.push_back('/');
    result.append(out[i]);
  }
  if (result.empty()) result = ".";
  return result;
}

std::string joinPath(std::initializer_list<std::string_view> parts) {
  std::string joined;
  bool any = false;
  for (std::string_view p : parts) {
    if (p.empty()) continue;
    if (any) joined.push_back('/');
    joined.append(p);
    any = true;
  }
  // cleanPath would turn the empty text into ".".
  if (!any) return "";
  return cleanPath(joined);
}

std::string dirPart(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Cutting at 0 would leave an empty path, which cleans to "." instead of the root.
  if (slash == 0) return "/";
  return cleanPath(path.substr(0, slash));
}

std::string_view basePart(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return path;
  return path.substr(slash + 1);
}

Result<std::string> relPath(std::string_view base, std::string_view target) {
  std::string b = cleanPath(base);
  std::string t = cleanPath(target);
  if (b == t) return okResult<std::string>(".");
  auto unreachable = [&] {
    return errResult<std::string>(makeError("can't make " + std::string(target) + " relative to " + std::string(base)));
  };
  if ((b.front() == '/') != (t.front() == '/')) return unreachable();
  std::vector<std::string_view> bp, tp;
  // "." and "/" count as no components, and a leading slash is cut off so that it adds no empty
  // one.
  if (b != "." && b != "/")
    bp = splitComponents(b.front() == '/' ? std::string_view(b).substr(1) : std::string_view(b));
  if (t != "." && t != "/")
    tp = splitComponents(t.front() == '/' ? std::string_view(t).substr(1) : std::string_view(t));
  size_t common = 0;
  while (common < bp.size() && common < tp.size() && bp[common] == tp[common]) ++common;
  for (size_t i = common; i < bp.size(); ++i) {
    if (bp[i] == "..") return unreachable();  // cannot know what ".." of base leads back to
  }
  std::string result;
  // One ".." climbs out of each base component past the shared ones: from "a/b" to "a/c" common is
  // 1, giving "../c".
  for (size_t i = common; i < bp.size(); ++i) {
    if (!result.empty()) result.push_back('/');
    result.append("..");
  }
  for (size_t i = common; i < tp.size(); ++i) {
    if (!result.empty()) result.push_back('/');
    result.append(tp[i]);
  }
  if (result.empty()) result = ".";
  return okResult(std::move(result));
}
