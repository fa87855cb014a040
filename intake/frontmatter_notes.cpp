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

bool isQuote(char c) { return c == '"' || c == '\''; }
// A letter or digit, or a byte of a non-ASCII character.
bool isWordByte(char c) { return isAsciiAlnum(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80; }

// What a value written with quotes at its ends reads as otherwise than its writer likely
// meant, or "": the quotes at the ends go, in any number and mix, and nothing else does.
// Quotes that pair up at the two ends are plain quoting ('Don't panic', "a 'b' c"). A lone
// quote at one end is worth a word only when its partner stays inside (The word "async"
// keeps one), and \" in a value opened by a double quote reads as an escape but is not one.
std::string quoteNote(std::string_view key, std::string_view written) {
  size_t open = 0;
  while (open < written.size() && isQuote(written[open])) open++;
  if (open == written.size()) return {};  // nothing but quotes: an empty value
  size_t close = written.size();
  while (isQuote(written[close - 1])) close--;
  const std::string_view prefix = written.substr(0, open), suffix = written.substr(close);
  const std::string_view value = written.substr(open, close - open);
  if (prefix.find('"') != std::string_view::npos && written.substr(open).find("\\\"") != std::string_view::npos) {
    return "quoted value: \\\" is not an escape here";
  }
  if (std::equal(prefix.begin(), prefix.end(), suffix.rbegin(), suffix.rend())) return {};
  // A quote that lost its partner at an end, while another of its kind stays inside; an
  // apostrophe within a word (it's) is no partner.
  auto lostPartner = [&](char q) {
    if (prefix.find(q) == std::string_view::npos && suffix.find(q) == std::string_view::npos) return false;
    for (size_t i = value.find(q); i != std::string_view::npos; i = value.find(q, i + 1)) {
      if (q == '"' || i == 0 || i + 1 == value.size() || !isWordByte(value[i - 1]) || !isWordByte(value[i + 1])) {
        return true;
      }
    }
    return false;
  };
  if (!lostPartner('"') && !lostPartner('\'')) return {};
  std::string msg = "quoted value: only the quotes at its ends are dropped: ";
  msg.append(key).append(" is ").append(value);
  return msg;
}

// The keys that are read: a key given twice (the last line counts) and the quotes of the
// value that counts.
void noteReadFields(std::string_view raw, std::vector<SourceNote>& notes) {
  const std::vector<FrontmatterField> fields = frontmatterFields(raw);
  for (std::string_view key : kReadKeys) {
    const FrontmatterField* last = nullptr;
    for (const FrontmatterField& f : fields) {
      if (f.Key != key) continue;
      if (last != nullptr) {
        notes.push_back(SourceNote{f.Line, "key " + std::string(key) + " given twice: the last one counts"});
      }
      last = &f;
    }
    if (last == nullptr) continue;
    std::string msg = quoteNote(key, last->Written);
    if (!msg.empty()) notes.push_back(SourceNote{last->Line, std::move(msg)});
  }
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
  noteReadFields(raw, notes);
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
