/*
 * Counts line feeds with memchr, and goes byte by byte only when the text holds a carriage return.
 */
#include "base/lines.h"

#include <cstring>

uint32_t countLineFeeds(std::string_view s) {
  // memchr jumps from line to line faster than a byte loop counts.
  uint32_t n = 0;
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!nl) break;
    n++;
    p = static_cast<const char*>(nl) + 1;
  }
  return n;
}

uint32_t countLineEnds(std::string_view s) {
  if (std::memchr(s.data(), '\r', s.size()) == nullptr) return countLineFeeds(s);
  uint32_t n = 0;
  for (size_t i = 0; i < s.size(); i++) {
    // In "a\r\nb\rc" the first CR is passed over because a LF follows; the LF and the lone CR
    // count, giving 2.
    if (s[i] == '\n' || (s[i] == '\r' && (i + 1 == s.size() || s[i + 1] != '\n'))) n++;
  }
  return n;
}
