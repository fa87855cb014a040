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

// Splits a block line into key and value; false for a line that sets nothing.
bool splitLine(std::string_view line, std::string_view& key, std::string_view& value) {
  line = trimWhiteSpace(line);
  if (line.empty()) return false;
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  key = trimWhiteSpace(line.substr(0, colon));
  value = stripQuotes(trimWhiteSpace(line.substr(colon + 1)));
  return true;
}

// The block between the markers, its offset in raw in blockStart, and where the body
// begins; false when raw has no complete block.
bool findBlock(std::string_view raw, std::string_view& block, size_t& blockStart, size_t& bodyStart) {
  if (raw.substr(0, kMarker.size()) != kMarker) return false;
  blockStart = kMarker.size();
  if (blockStart < raw.size() && raw[blockStart] == '\n') blockStart++;
  size_t close = raw.find(kMarker, blockStart);
  if (close == std::string_view::npos) return false;
  block = raw.substr(blockStart, close - blockStart);
  bodyStart = close + kMarker.size();
  if (bodyStart < raw.size() && raw[bodyStart] == '\n') bodyStart++;
  return true;
}

uint32_t linesBefore(std::string_view raw, size_t offset) {
  uint32_t n = 0;
  for (size_t i = 0; i < offset; i++) n += raw[i] == '\n';
  return n;
}
}  // namespace

Frontmatter parseFrontmatter(std::string_view raw) {
  Frontmatter fm;
  std::string_view block;
  size_t blockStart = 0, bodyStart = 0;
  if (!findBlock(raw, block, blockStart, bodyStart)) {
    fm.Unclosed = raw.substr(0, kMarker.size()) == kMarker;
    fm.Body.assign(raw);
    return fm;
  }
  fm.Body.assign(raw.substr(bodyStart));
  fm.BodyLine = 1 + linesBefore(raw, bodyStart);
  for (size_t start = 0;;) {
    size_t nl = block.find('\n', start);
    std::string_view key, value;
    if (splitLine(block.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), key,
                  value)) {
      fm.Fields.insert_or_assign(std::string(key), std::string(value));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return fm;
}

uint32_t frontmatterKeyLine(std::string_view raw, std::string_view key) {
  std::string_view block;
  size_t blockStart = 0, bodyStart = 0;
  if (!findBlock(raw, block, blockStart, bodyStart)) return 0;
  uint32_t line = 1 + linesBefore(raw, blockStart), found = 0;
  for (size_t start = 0;; line++) {
    size_t nl = block.find('\n', start);
    std::string_view k, v;
    if (splitLine(block.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), k, v) &&
        k == key) {
      found = line;
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return found;
}
