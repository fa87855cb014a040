#include "intake/frontmatter.h"

#include "base/utf8.h"

namespace {
constexpr std::string_view kMarker = "---";

std::string_view stripQuotes(std::string_view v) {
  auto isQuote = [](char c) { return c == '"' || c == '\''; };
  while (!v.empty() && isQuote(v.front())) v.remove_prefix(1);
  while (!v.empty() && isQuote(v.back())) v.remove_suffix(1);
  return v;
}

void readLine(std::string_view line, std::map<std::string, std::string>& fields) {
  line = trimWhiteSpace(line);
  if (line.empty()) return;
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  std::string_view key = trimWhiteSpace(line.substr(0, colon));
  std::string_view value = stripQuotes(trimWhiteSpace(line.substr(colon + 1)));
  fields.insert_or_assign(std::string(key), std::string(value));
}
}  // namespace

Frontmatter parseFrontmatter(std::string_view raw) {
  Frontmatter fm;
  if (raw.substr(0, kMarker.size()) != kMarker) {
    fm.Body.assign(raw);
    return fm;
  }
  std::string_view rest = raw.substr(kMarker.size());
  if (!rest.empty() && rest.front() == '\n') rest.remove_prefix(1);
  size_t close = rest.find(kMarker);
  if (close == std::string_view::npos) {
    fm.Body.assign(raw);
    return fm;
  }
  std::string_view block = rest.substr(0, close);
  std::string_view body = rest.substr(close + kMarker.size());
  if (!body.empty() && body.front() == '\n') body.remove_prefix(1);
  fm.Body.assign(body);
  for (size_t start = 0;;) {
    size_t nl = block.find('\n', start);
    readLine(block.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start),
             fm.Fields);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return fm;
}
