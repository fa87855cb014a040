/*
 * Finds the one id or page that a broken reference most likely means, trying equal keys first and
 * keys one edit away when no equal one exists. Each suggester is filled once by its build function
 * and only read by the searches; the views it holds and returns point into the caller's texts. Ids
 * are matched by loose key, pages by decoded URL and then by the lower-cased last segment of the
 * path. Candidates that cannot be told apart give an empty answer.
 */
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
  // With an install page in two sections, a path into one of them gets that section's page;
  // /other/install/ has two candidates, none in its section, and gets -1. Two candidates inside
  // the section are not clear either.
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
  // The directory is what the link means: /migrate/x/index.html becomes migrate, x. A bare
  // /index.html leaves no segments, which suggestPage answers with nothing.
  if (last == "index.html" || last == "index.htm") {
    segs.pop_back();
    return segs;
  }
  for (std::string_view ext : {".html", ".htm", ".md"}) {
    // A segment that is nothing but an extension, such as .md, stays as it is, so no segment
    // becomes empty.
    if (last.size() > ext.size() && last.ends_with(ext)) {
      last.remove_suffix(ext.size());
      break;
    }
  }
  return segs;
}

}  // namespace

void appendLooseKey(std::string& out, std::string_view s) {
  out.reserve(out.size() + s.size());
  for (char c : s) {
    unsigned char u = static_cast<unsigned char>(c);
    if (isAsciiAlnum(u)) out.push_back(asciiLower(u));
  }
}

std::string looseKey(std::string_view s) {
  std::string out;
  appendLooseKey(out, s);
  return out;
}

void buildIdSuggester(IdSuggester& s, std::vector<std::string_view> ids) {
  s.Ids = std::move(ids);
  if (s.Ids.size() <= kIdsWithoutIndex) {
    for (std::string_view id : s.Ids) {
      appendLooseKey(s.LooseText, id);
      // An id without letters or digits still gets an end, equal to the one before it: the
      // position in LooseEnds must stay the index in Ids.
      s.LooseEnds.push_back(static_cast<uint32_t>(s.LooseText.size()));
    }
    return;
  }
  std::string key;
  for (size_t i = 0; i < s.Ids.size(); i++) {
    key.clear();
    appendLooseKey(key, s.Ids[i]);
    // Skipped ids make entry numbers fall behind the indexes in Ids, so the index is stored as the
    // entry's value.
    if (!key.empty()) addNearKey(s.Loose, key, static_cast<uint32_t>(i));
  }
  sortNearIndex(s.Loose);
}

std::string_view suggestId(const IdSuggester& s, std::string_view fragment) {
  std::string key = looseKey(fragment);
  if (key.empty()) return {};
  // The ids whose loose key equals key, else those one edit from it.
  std::vector<uint32_t> ids;
  // No ends means that the index was built, or that there are no ids at all; the index is then
  // empty and finds nothing.
  if (s.LooseEnds.empty()) {
    std::vector<uint32_t> entries;
    findEqualKeys(s.Loose, key, entries);
    if (entries.empty() && key.size() >= kMinNearKey) findNearKeys(s.Loose, key, entries);
    for (uint32_t e : entries) ids.push_back(s.Loose.Values[e]);
  } else {
    // The first pass takes equal loose keys, the second those one edit away, and it runs only if
    // the first found none.
    for (int near = 0; near < 2 && ids.empty(); near++) {
      if (near == 1 && key.size() < kMinNearKey) break;
      uint32_t start = 0;
      for (uint32_t i = 0; i < s.LooseEnds.size(); i++) {
        std::string_view loose = std::string_view(s.LooseText).substr(start, s.LooseEnds[i] - start);
        start = s.LooseEnds[i];
        if (near == 0 ? loose == key : !loose.empty() && oneEditApart(loose, key)) ids.push_back(i);
      }
    }
  }
  // One id, perhaps given twice (a heading's and a raw one), or none.
  for (uint32_t i : ids) {
    // Compared by text, not by index: the same id listed twice is one answer, while setup-1 and
    // setup-2 for setup-3 are two and give none.
    if (s.Ids[i] != s.Ids[ids.front()]) return {};
  }
  if (ids.empty() || s.Ids[ids.front()] == fragment) return {};
  return s.Ids[ids.front()];
}

void buildPageSuggester(PageSuggester& s, std::vector<SuggestedPage> pages, std::vector<SuggestedPage> sections) {
  s.Pages = std::move(pages);
  s.Sections = std::move(sections);
  for (size_t i = 0; i < s.Pages.size(); i++) {
    // suggestPage gets a decoded path, so a page at /a/co%3F/ has to be found as /a/co?/.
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
  // /migrate/move-email.html is rebuilt as /migrate/move-email/ and looked up. A path already in
  // that form is skipped, since it is the one that named nothing.
  if (asPage != path) {
    auto at = s.ByPath.find(asPage);
    if (at != s.ByPath.end()) return s.Pages[at->second].URL;
  }
  const std::string last = lowerAscii(segs.back());
  // A lone segment may name a section; when not exactly one section fits, the search goes on to
  // the slugs.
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
