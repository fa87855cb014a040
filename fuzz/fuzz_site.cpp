// Sections, search index and sitemap over arbitrary collected pages:
//  - buildSections keeps the section table's order, holds exactly the pages of each
//    published section, ordered by Order and then byte-wise Title;
//  - encodeSearch is one JSON array of {title, url, section, excerpt} records, one per page
//    of a published section in collection order, each member decoding to its text (invalid
//    bytes as U+FFFD);
//  - buildSitemap has the fixed line layout, one entry for home, each section and each of
//    its pages in order, and each location reads back (entities decoded) as origin + URL.
// Input: a count byte, then per page a section byte, an order byte and length-prefixed
// title, slug and excerpt.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/check.h"
#include "fuzz/reader.h"
#include "fuzz/ref_text.h"
#include "indexes/search.h"
#include "indexes/sitemap.h"
#include "site/sections.h"

namespace {

using fuzz_testing::Reader;
constexpr size_t kTextBound = 48;  // titles, slugs and excerpts stay short

// A small JSON reader for the index: strings decode \uXXXX and the short escapes.
struct Json {
  std::string_view S;
  size_t I = 0;
  bool eat(char c) {
    if (I < S.size() && S[I] == c) {
      ++I;
      return true;
    }
    return false;
  }
  bool str(std::string* out) {
    if (!eat('"')) return false;
    while (I < S.size() && S[I] != '"') {
      char c = S[I++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        *out += c;
        continue;
      }
      if (I >= S.size()) return false;
      char e = S[I++];
      if (e == 'u') {
        if (I + 4 > S.size()) return false;
        uint32_t cp = static_cast<uint32_t>(std::stoul(std::string(S.substr(I, 4)), nullptr, 16));
        I += 4;
        fuzz_testing::appendCp(*out, cp);
      } else {
        const std::string_view from = "\"\\/bfnrt", to = "\"\\/\b\f\n\r\t";
        size_t k = from.find(e);
        if (k == std::string_view::npos) return false;
        *out += to[k];
      }
    }
    return eat('"');
  }
};

std::string xmlDecode(std::string_view s) {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      for (auto [ref, ch] : {std::pair<std::string_view, char>{"&amp;", '&'},
                             {"&lt;", '<'},
                             {"&gt;", '>'},
                             {"&quot;", '"'},
                             {"&apos;", '\''}}) {
        if (s.substr(i, ref.size()) == ref) {
          out += ch;
          i += ref.size();
          goto next;
        }
      }
      fuzz_testing::fail("a bare '&' in a sitemap location", fuzz_testing::shown(s));
    }
    if (s[i] == '<' || s[i] == '>' || s[i] == '"' || s[i] == '\'') {
      fuzz_testing::fail("a raw markup character in a sitemap location", fuzz_testing::shown(s));
    }
    out += s[i++];
  next:;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader r{data, size};
  const char* const slugs[] = {"getting-started", "migrate", "drafts", "migrate-old"};
  PageList pages;
  size_t count = r.byte() % 24;
  for (size_t i = 0; i < count; ++i) {
    auto p = std::make_unique<Page>();
    p->Section = slugs[r.byte() % 4];
    p->Order = static_cast<int8_t>(r.byte()) / 16;
    p->Title = r.text(kTextBound);
    p->Slug = r.text(kTextBound);
    p->Excerpt = r.text(kTextBound);
    p->URL = "/" + p->Section + "/" + p->Slug + "/";
    pages.push_back(std::move(p));
  }

  const SectionList sections = buildSections(pages);
  size_t row = 0;
  size_t published = 0;
  for (const Section& s : sections) {
    while (row < sectionMeta.size() && sectionMeta[row].Slug != s.Slug) ++row;
    if (row == sectionMeta.size()) fuzz_testing::fail("section out of table order: " + s.Slug);
    if (s.Title != sectionMeta[row].Title) fuzz_testing::fail("section title differs from the table: " + s.Slug);
    if (s.Pages.empty()) fuzz_testing::fail("a published section without pages: " + s.Slug);
    size_t mine = 0;
    for (const auto& p : pages) mine += p->Section == s.Slug;
    if (mine != s.Pages.size()) fuzz_testing::fail("section " + s.Slug + " does not hold exactly its pages");
    for (size_t i = 0; i < s.Pages.size(); ++i) {
      if (s.Pages[i]->Section != s.Slug) fuzz_testing::fail("a page of another section in " + s.Slug);
      for (size_t j = 0; j < i; ++j) {
        if (s.Pages[j] == s.Pages[i]) fuzz_testing::fail("a page listed twice in " + s.Slug);
      }
      if (i > 0) {
        const Page& a = *s.Pages[i - 1];
        const Page& b = *s.Pages[i];
        if (a.Order > b.Order || (a.Order == b.Order && a.Title > b.Title)) {
          fuzz_testing::fail("pages out of order in " + s.Slug,
                             fuzz_testing::shown(a.Title) + " (" + std::to_string(a.Order) + ") before " +
                                 fuzz_testing::shown(b.Title) + " (" + std::to_string(b.Order) + ")");
        }
      }
    }
    published += s.Pages.size();
    ++row;
  }
  for (const auto& p : pages) {
    bool inTable = false;
    for (const auto& m : sectionMeta) inTable |= m.Slug == p->Section;
    bool listed = false;
    for (const Section& s : sections) listed |= s.Slug == p->Section;
    if (inTable != listed) fuzz_testing::fail("published sections differ from the table's sections with pages");
  }

  // The search index, in collection order.
  const std::string search = encodeSearch(pages, sections);
  Json j{search};
  if (!j.eat('[')) fuzz_testing::fail("search index does not open with [", fuzz_testing::shown(search));
  size_t records = 0;
  for (const auto& p : pages) {
    const Section* sec = nullptr;
    for (const Section& s : sections) {
      if (s.Slug == p->Section) sec = &s;
    }
    if (sec == nullptr) continue;
    if (records > 0 && !j.eat(',')) fuzz_testing::fail("records not separated by ,", fuzz_testing::shown(search));
    const std::string want[4] = {fuzz_testing::replaceInvalid(p->Title), fuzz_testing::replaceInvalid(p->URL),
                                 sec->Title, fuzz_testing::replaceInvalid(p->Excerpt)};
    const char* keys[4] = {"title", "url", "section", "excerpt"};
    if (!j.eat('{')) fuzz_testing::fail("record does not open with {", fuzz_testing::shown(search));
    for (int k = 0; k < 4; ++k) {
      std::string key, value;
      if ((k > 0 && !j.eat(',')) || !j.str(&key) || key != keys[k] || !j.eat(':') || !j.str(&value)) {
        fuzz_testing::fail(std::string("malformed member ") + keys[k], fuzz_testing::shown(search));
      }
      fuzz_testing::expectEqual(std::string("search member ") + keys[k], value, want[k], search);
    }
    if (!j.eat('}')) fuzz_testing::fail("record does not close with }", fuzz_testing::shown(search));
    ++records;
  }
  if (!j.eat(']') || j.I != search.size())
    fuzz_testing::fail("search index has extra records or bytes", fuzz_testing::shown(search));
  if (records != published) fuzz_testing::fail("search records differ from the published pages");

  // The sitemap, read in order: its layout is fixed, and a location ends at the first
  // "</loc>" (a "<" inside is always escaped). A URL may itself hold a line feed.
  const std::string map = buildSitemap(sections);
  size_t at = 0;
  const auto expect = [&](std::string_view text) {
    if (map.compare(at, text.size(), text) != 0) {
      fuzz_testing::fail("sitemap layout: expected \"" + fuzz_testing::shown(text) + "\" at byte " + std::to_string(at),
                         fuzz_testing::shown(map));
    }
    at += text.size();
  };
  const auto entry = [&](const std::string& url, std::string_view priority) {
    expect("  <url>\n    <loc>");
    size_t end = map.find("</loc>", at);
    if (end == std::string::npos) fuzz_testing::fail("unterminated sitemap location", fuzz_testing::shown(map));
    fuzz_testing::expectEqual("sitemap location", xmlDecode(std::string_view(map).substr(at, end - at)),
                              std::string(siteOrigin) + url, map);
    at = end;
    expect("</loc>\n    <changefreq>monthly</changefreq>\n    <priority>");
    expect(priority);
    expect("</priority>\n  </url>\n");
  };
  expect(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n");
  entry("/", "1.0");
  for (const Section& s : sections) {
    entry("/" + s.Slug + "/", "0.8");
    for (const Page* p : s.Pages) entry(p->URL, "0.7");
  }
  expect("</urlset>\n");
  if (at != map.size()) fuzz_testing::fail("bytes after the sitemap's end", fuzz_testing::shown(map));
  return 0;
}
