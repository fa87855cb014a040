#include "markdown/heading_id.h"

namespace markdown {

namespace {

bool isIdSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

void headingCandidate(std::string_view source, std::string& out) {
  out.clear();
  size_t s = 0, e = source.size();
  while (s < e && isIdSpace(source[s])) s++;
  while (e > s && isIdSpace(source[e - 1])) e--;
  for (size_t i = s; i < e; i++) {
    char c = source[i];
    if (c >= 'A' && c <= 'Z') {
      out.push_back(char(c + 32));
    } else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '-' || c == '_') {
      out.push_back('-');
    }
    // Everything else, each byte of a non-ASCII character included, is dropped.
  }
  if (out.empty()) out = "heading";
}

void clearHeadingIds(HeadingIds& ids) {
  ids.Taken.clear();
  ids.NextNumber.clear();
}

void takeHeadingId(HeadingIds& ids, std::string& candidate) {
  if (ids.Taken.insert(candidate).second) return;
  // Numbers below the resume point are all taken, and taken identifiers stay taken.
  uint64_t& next = ids.NextNumber.try_emplace(candidate, 1).first->second;
  size_t base = candidate.size();
  for (;;) {
    candidate.resize(base);
    candidate.push_back('-');
    candidate += std::to_string(next);
    next++;
    if (ids.Taken.insert(candidate).second) return;
  }
}

}  // namespace markdown
