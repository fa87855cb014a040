#include "intake/frontmatter.h"

#include "base/lines.h"
#include "base/utf8.h"

namespace {
constexpr std::string_view kMarker = "---";

std::string_view stripQuotes(std::string_view v) {
  auto isQuote = [](char c) { return c == '"' || c == '\''; };
  while (!v.empty() && isQuote(v.front())) v.remove_prefix(1);
  while (!v.empty() && isQuote(v.back())) v.remove_suffix(1);
  return v;
}

// Splits a block line into key and value as written (trimmed, quotes kept); false for a
// line that sets nothing.
bool splitLine(std::string_view line, std::string_view& key, std::string_view& written) {
  line = trimWhiteSpace(line);
  if (line.empty()) return false;
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return false;
  key = trimWhiteSpace(line.substr(0, colon));
  written = trimWhiteSpace(line.substr(colon + 1));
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

// Calls fn(text, line) for each line of block; the block's first line is firstLine.
template <typename Fn>
void forEachLine(std::string_view block, uint32_t firstLine, Fn fn) {
  uint32_t line = firstLine;
  for (size_t start = 0;; line++) {
    size_t nl = block.find('\n', start);
    fn(block.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start), line);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
}

// Calls fn(key, written, line) for each line of block that sets a key, with the value as
// written (stripQuotes makes the value of it).
template <typename Fn>
void forEachField(std::string_view block, uint32_t firstLine, Fn fn) {
  forEachLine(block, firstLine, [&fn](std::string_view text, uint32_t line) {
    std::string_view key, written;
    if (splitLine(text, key, written)) fn(key, written, line);
  });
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
  fm.BodyLine = 1 + countLineFeeds(raw.substr(0, bodyStart));
  forEachField(block, 1, [&fm](std::string_view key, std::string_view written, uint32_t) {
    fm.Fields.insert_or_assign(std::string(key), std::string(stripQuotes(written)));
  });
  return fm;
}

uint32_t frontmatterKeyLine(std::string_view raw, std::string_view key) {
  std::string_view block;
  size_t blockStart = 0, bodyStart = 0;
  if (!findBlock(raw, block, blockStart, bodyStart)) return 0;
  uint32_t found = 0;
  forEachField(block, 1 + countLineFeeds(raw.substr(0, blockStart)),
               [&](std::string_view k, std::string_view, uint32_t line) {
                 if (k == key) found = line;
               });
  return found;
}

std::vector<FrontmatterField> frontmatterFields(std::string_view raw) {
  std::vector<FrontmatterField> fields;
  std::string_view block;
  size_t blockStart = 0, bodyStart = 0;
  if (!findBlock(raw, block, blockStart, bodyStart)) return fields;
  forEachField(block, 1 + countLineFeeds(raw.substr(0, blockStart)),
               [&](std::string_view key, std::string_view written, uint32_t line) {
                 fields.push_back(FrontmatterField{key, written, line});
               });
  return fields;
}

std::vector<FrontmatterKey> frontmatterKeys(std::string_view raw) {
  std::vector<FrontmatterKey> keys;
  std::string_view block;
  size_t blockStart = 0, bodyStart = 0;
  if (!findBlock(raw, block, blockStart, bodyStart)) return keys;
  // The key of a line as splitLine finds it, without the value, which is not wanted here.
  // A block has a few keys: a search of those seen so far costs less than a set.
  forEachLine(block, 1 + countLineFeeds(raw.substr(0, blockStart)), [&](std::string_view text, uint32_t line) {
    size_t colon = text.find(':');
    if (colon == std::string_view::npos) return;
    std::string_view k = trimWhiteSpace(text.substr(0, colon));
    for (const FrontmatterKey& seen : keys) {
      if (seen.Key == k) return;
    }
    keys.push_back(FrontmatterKey{std::string(k), line});
  });
  return keys;
}
