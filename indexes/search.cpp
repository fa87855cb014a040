#include "indexes/search.h"

#include "base/json_string.h"
#include "output/output.h"

namespace {
// The published section's title for slug, or nullptr when the section is not published.
const std::string* sectionTitle(const SectionList& sections, const std::string& slug) {
  for (const Section& s : sections) {
    if (s.Slug == slug) return &s.Title;
  }
  return nullptr;
}
}  // namespace

std::string encodeSearch(const PageList& pages, const SectionList& sections) {
  // Size the buffer once: the texts plus the fixed keys, quotes and separators of a record.
  size_t size = 2;
  for (const auto& p : pages) {
    size += p->Title.size() + p->URL.size() + p->Excerpt.size() + 64;
  }
  std::string out;
  out.reserve(size + size / 8);
  out.push_back('[');
  bool first = true;
  for (const auto& p : pages) {
    const std::string* title = sectionTitle(sections, p->Section);
    if (title == nullptr) continue;
    if (!first) out.push_back(',');
    first = false;
    out.append("{\"title\":");
    appendJsonString(out, p->Title);
    out.append(",\"url\":");
    appendJsonString(out, p->URL);
    out.append(",\"section\":");
    appendJsonString(out, *title);
    out.append(",\"excerpt\":");
    appendJsonString(out, p->Excerpt);
    out.push_back('}');
  }
  out.push_back(']');
  return out;
}

Error generateSearch(const PageList& pages, const SectionList& sections, const std::string& path) {
  return writeWholeFile(path, encodeSearch(pages, sections));
}
