#include "linkcheck/suggest.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/one_edit.h"
#include "pagerefs/url.h"

namespace {

// Keys shorter than this are too short for a near match to mean anything.
constexpr size_t kMinNearKey = 4;

std::string lowerAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
  return out;
}

// Of entries, the one value that all of them agree on through same, or -1.
template <typename Same>
long onlyOne(const NearIndex& idx, const std::vector<uint32_t>& entries, Same same) {
  long found = -1;
  for (uint32_t e : entries) {
    uint32_t v = idx.Values[e];
    if (found < 0) {
      found = v;
    } else if (!same(static_cast<uint32_t>(found), v)) {
      return -1;
    }
  }
  return found;
}

// Of the pages entries name, the only one in section, else the only one at all; -1 when
// there is none or the choice is not clear.
long pickPage(const PageSuggester& s, const std::vector<uint32_t>& entries, std::string_view section) {
  long inSection = -1, any = -1;
  size_t inSectionCount = 0, anyCount = 0;
  for (uint32_t e : entries) {
    uint32_t page = s.Slugs.Values[e];
    if (s.Pages[page].Section == section) {
      inSection = page;
      inSectionCount++;
    }
    any = page;
    anyCount++;
  }
  if (inSectionCount == 1) return inSection;
  if (inSectionCount == 0 && anyCount == 1) return any;
  return -1;
}

// path without the forms that name a page's file rather than its URL, as its segments.
std::vector<std::string_view> pageSegments(std::string_view path) {
  std::vector<std::string_view> segs;
  for (size_t i = 0; i < path.size();) {
    size_t slash = path.find('/', i);
    if (slash == std::string_view::npos) slash = path.size();
    if (slash > i) segs.push_back(path.substr(i, slash - i));
    i = slash + 1;
  }
  if (segs.empty()) return segs;
  std::string_view& last = segs.back();
  if (last == "index.html" || last == "index.htm") {
    segs.pop_back();
    return segs;
  }
  for (std::string_view ext : {".html", ".htm", ".md"}) {
    if (last.size() > ext.size() && last.ends_with(ext)) {
      last.remove_suffix(ext.size());
      break;
    }
  }
  return segs;
}

}  // namespace

std::string looseKey(std::string_view s) {
  std::string out;
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (isAsciiAlnum(u)) out.push_back(static_cast<char>(asciiLower(u)));
  }
  return out;
}

void buildIdSuggester(IdSuggester& s, std::vector<std::string_view> ids) {
  s.Ids = std::move(ids);
  for (size_t i = 0; i < s.Ids.size(); i++) {
    std::string key = looseKey(s.Ids[i]);
    if (!key.empty()) addNearKey(s.Loose, key, static_cast<uint32_t>(i));
  }
  sortNearIndex(s.Loose);
}

std::string_view suggestId(const IdSuggester& s, std::string_view fragment) {
  std::string key = looseKey(fragment);
  if (key.empty()) return {};
  auto sameId = [&s](uint32_t a, uint32_t b) { return s.Ids[a] == s.Ids[b]; };
  std::vector<uint32_t> entries;
  findEqualKeys(s.Loose, key, entries);
  if (entries.empty() && key.size() >= kMinNearKey) findNearKeys(s.Loose, key, entries);
  long id = onlyOne(s.Loose, entries, sameId);
  if (id < 0 || s.Ids[static_cast<size_t>(id)] == fragment) return {};
  return s.Ids[static_cast<size_t>(id)];
}

void buildPageSuggester(PageSuggester& s, std::vector<SuggestedPage> pages, std::vector<SuggestedPage> sections) {
  s.Pages = std::move(pages);
  s.Sections = std::move(sections);
  for (size_t i = 0; i < s.Pages.size(); i++) {
    s.ByPath[percentDecode(s.Pages[i].URL)] = static_cast<uint32_t>(i);
    addNearKey(s.Slugs, lowerAscii(s.Pages[i].Slug), static_cast<uint32_t>(i));
  }
  sortNearIndex(s.Slugs);
}

std::string_view suggestPage(const PageSuggester& s, std::string_view path) {
  std::vector<std::string_view> segs = pageSegments(path);
  if (segs.empty()) return {};
  std::string asPage;
  for (std::string_view seg : segs) asPage.append("/").append(seg);
  asPage.push_back('/');
  if (asPage != path) {
    auto at = s.ByPath.find(asPage);
    if (at != s.ByPath.end()) return s.Pages[at->second].URL;
  }
  const std::string last = lowerAscii(segs.back());
  if (segs.size() == 1) {
    long found = -1;
    size_t count = 0;
    for (size_t i = 0; i < s.Sections.size(); i++) {
      std::string name = lowerAscii(s.Sections[i].Section);
      if (name == last || (last.size() >= kMinNearKey && oneEditApart(name, last))) {
        found = static_cast<long>(i);
        count++;
      }
    }
    if (count == 1) return s.Sections[static_cast<size_t>(found)].URL;
  }
  std::vector<uint32_t> entries;
  findEqualKeys(s.Slugs, last, entries);
  if (entries.empty() && last.size() >= kMinNearKey) findNearKeys(s.Slugs, last, entries);
  long page = pickPage(s, entries, segs.front());
  if (page < 0) return {};
  std::string_view url = s.Pages[static_cast<size_t>(page)].URL;
  return url == path ? std::string_view() : url;
}
