#include "base/link_target.h"

#include <climits>
#include <cstdlib>

std::string resolvedDir(const std::string& dir) {
  char buf[PATH_MAX];
  return ::realpath(dir.c_str(), buf) != nullptr ? std::string(buf) : std::string();
}

bool leadsOutside(const std::string& path, const std::string& within) {
  if (within.empty()) return false;
  char buf[PATH_MAX];
  if (::realpath(path.c_str(), buf) == nullptr) return false;
  const std::string_view target(buf);
  if (within == "/") return false;
  return !(target.starts_with(within) && (target.size() == within.size() || target[within.size()] == '/'));
}
