#include "intake/frontmatter_notes.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "base/one_edit.h"
#include "intake/order.h"

namespace {

constexpr std::array<std::string_view, 3> kReadKeys = {"title", "description", "order"};

// Keys of other tools that mean what a read key means.
struct KeyAlias {
  std::string_view Key;
  std::string_view ReadKey;
};
constexpr std::array<KeyAlias, 6> kAliases = {{
    {"weight", "order"},
    {"nav_order", "order"},
    {"sidebar_position", "order"},
    {"position", "order"},
    {"summary", "description"},
    {"desc", "description"},
}};

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string field(const Frontmatter& fm, const std::string& key) {
  auto it = fm.Fields.find(key);
  return it == fm.Fields.end() ? std::string() : it->second;
}

// Whether key, ASCII letters compared without case, is readKey or one slip from it.
bool nearWord(std::string_view key, std::string_view readKey) {
  std::string lower(key);
  for (char& c : lower) c = asciiLower(static_cast<unsigned char>(c));
  return lower == readKey || oneEditApart(lower, readKey);
}

}  // namespace

std::string_view readKeyFor(std::string_view key) {
  for (std::string_view k : kReadKeys) {
    if (key == k) return {};
  }
  for (const KeyAlias& a : kAliases) {
    if (equalsAsciiLower(key, a.Key)) return a.ReadKey;
  }
  // A key of four letters or more one slip from a read key; shorter ones slip too easily.
  std::string_view found;
  for (std::string_view k : kReadKeys) {
    if (key.size() < 4 && !equalsAsciiLower(key, k)) continue;
    if (!nearWord(key, k)) continue;
    if (!found.empty()) return {};
    found = k;
  }
  return found;
}

void noteFrontmatter(std::string_view raw, const Frontmatter& fm, std::vector<SourceNote>& notes) {
  if (fm.Unclosed) {
    notes.push_back(SourceNote{1, "front matter opened here is never closed: none of its fields are read"});
    return;
  }
  if (raw.starts_with(kByteOrderMark) && raw.substr(kByteOrderMark.size()).starts_with("---")) {
    notes.push_back(SourceNote{1, "byte order mark before the front matter: it is not read"});
  }
  if (field(fm, "title").empty()) {
    uint32_t line = frontmatterKeyLine(raw, "title");
    notes.push_back(SourceNote{line > 0 ? line : 1, "page has no title"});
  }
  auto order = fm.Fields.find("order");
  if (order != fm.Fields.end() && !order->second.empty() && !isWholeNumber(order->second)) {
    notes.push_back(SourceNote{frontmatterKeyLine(raw, "order"), "order \"" + order->second +
                                                                     "\" is not a whole number: the page sorts as " +
                                                                     std::to_string(parseOrder(order->second))});
  }
  // Most blocks set only keys that are read: their lines are not gone through again.
  if (std::any_of(fm.Fields.begin(), fm.Fields.end(), [](const auto& f) {
        return std::find(kReadKeys.begin(), kReadKeys.end(), f.first) == kReadKeys.end();
      })) {
    for (const FrontmatterKey& k : frontmatterKeys(raw)) {
      // A YAML comment sets nothing.
      if (k.Key.empty() || k.Key.front() == '#') continue;
      if (std::find(kReadKeys.begin(), kReadKeys.end(), k.Key) != kReadKeys.end()) continue;
      std::string msg = "front matter key " + k.Key + " is not read";
      std::string_view fix = readKeyFor(k.Key);
      if (!fix.empty()) msg.append(": write ").append(fix);
      notes.push_back(SourceNote{k.Line, std::move(msg)});
    }
  }
  std::stable_sort(notes.begin(), notes.end(),
                   [](const SourceNote& a, const SourceNote& b) { return a.Line < b.Line; });
}
