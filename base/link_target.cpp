/*
 * Tells where a path leads: realpath resolves it, a comparison of the resolved texts places it,
 * and lstat with stat recognises a dangling lock link.
 */
#include "base/link_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

std::string resolvedPath(const std::string& path) {
  char buf[PATH_MAX];
  return ::realpath(path.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

bool liesWithin(std::string_view real, std::string_view dir) {
  if (dir == "/") return real.starts_with('/');
  // The byte after dir must be a slash, or "/site-old" would count as lying in "/site".
  return real.starts_with(dir) && (real.size() == dir.size() || real[dir.size()] == '/');
}

bool leadsOutside(const std::string& path, const std::string& within) {
  if (within.empty()) return false;
  const std::string target = resolvedPath(path);
  return !target.empty() && !liesWithin(target, within);
}

bool isEditorLockLink(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1).substr(0, 2) != ".#") return false;
  struct stat st;
  // lstat looks at the link itself and stat follows it. Only ENOENT counts, so a link that fails
  // for another reason, such as a loop, is not taken for a lock.
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}
