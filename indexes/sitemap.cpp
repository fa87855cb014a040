/*
 * Builds the sitemap as one string in memory and hands it to writeWholeFile. The home page comes
 * first, then each section's index followed at once by its pages, in the order the section list
 * holds them. Nothing is sorted or filtered here, so the caller's list decides both.
 */
#include "indexes/sitemap.h"

#include <string_view>

#include "output/output.h"

namespace {
constexpr std::string_view kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                   "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
constexpr std::string_view kTail = "</urlset>\n";

// Locations are escaped so that a name's "&", "<" or quote leaves the document well-formed;
// the bytes XML does not allow are percent-encoded in the URLs already.
void appendXmlText(std::string& out, std::string_view text) {
  // Start of the stretch not yet copied. For "Q&A" the "&" at 1 appends "Q" and "&amp;" and moves
  // run to 2; the append after the loop adds "A".
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view ref;
    switch (text[i]) {
      case '&': ref = "&amp;"; break;
      case '<': ref = "&lt;"; break;
      case '>': ref = "&gt;"; break;
      case '"': ref = "&quot;"; break;
      case '\'': ref = "&apos;"; break;
      // Continues the for loop, not just the switch, so an ordinary byte stays in the pending
      // stretch.
      default: continue;
    }
    out.append(text.substr(run, i - run)).append(ref);
    run = i + 1;
  }
  out.append(text.substr(run));
}

void appendEntry(std::string& out, std::string_view url, std::string_view priority) {
  out.append("  <url>\n    <loc>");
  appendXmlText(out, siteOrigin);
  appendXmlText(out, url);
  out.append("</loc>\n    <changefreq>monthly</changefreq>\n    <priority>");
  // Goes in unescaped, so it must be plain text such as the literals passed below.
  out.append(priority);
  out.append("</priority>\n  </url>\n");
}
}  // namespace

std::string buildSitemap(const SectionList& sections) {
  std::string out;
  out.append(kHead);
  appendEntry(out, "/", "1.0");
  for (const Section& s : sections) {
    appendEntry(out, s.URL, "0.8");
    for (const Page* p : s.Pages) appendEntry(out, p->URL, "0.7");
  }
  out.append(kTail);
  return out;
}

Error generateSitemap(const SectionList& sections, const std::string& path) {
  return writeWholeFile(path, buildSitemap(sections));
}
