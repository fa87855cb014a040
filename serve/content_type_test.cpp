/*
 * Checks the table of types by one name for nearly each extension, then the names where finding
 * the extension is the hard part, and last the HTML test, which has to ignore case in the same
 * way.
 */
#include "serve/content_type.h"

#include <gtest/gtest.h>

namespace {

TEST(ContentTypeFor, TheKindsOfADocumentationSite) {
  struct Case {
    std::string_view Name;
    std::string_view Type;
  };
  // The last five names fall back to the general type for different reasons: an extension outside
  // the table, no dot, a leading dot only, a dot in the directory, and nothing after the dot.
  const Case cases[] = {
      {"/a/index.html", "text/html; charset=utf-8"},
      {"/A/INDEX.HTML", "text/html; charset=utf-8"},
      {"docs.css", "text/css; charset=utf-8"},
      {"docs.js", "text/javascript; charset=utf-8"},
      {"m.mjs", "text/javascript; charset=utf-8"},
      {"search.json", "application/json"},
      {"docs.js.map", "application/json"},
      {"sitemap.xml", "application/xml"},
      {"logo.svg", "image/svg+xml"},
      {"a.png", "image/png"},
      {"a.jpg", "image/jpeg"},
      {"a.JPEG", "image/jpeg"},
      {"a.gif", "image/gif"},
      {"a.webp", "image/webp"},
      {"a.avif", "image/avif"},
      {"favicon.ico", "image/x-icon"},
      {"f.woff", "font/woff"},
      {"f.woff2", "font/woff2"},
      {"f.ttf", "font/ttf"},
      {"robots.txt", "text/plain; charset=utf-8"},
      {"guide.pdf", "application/pdf"},
      {"m.wasm", "application/wasm"},
      {"archive.tar.gz", "application/octet-stream"},
      {"Makefile", "application/octet-stream"},
      {".html", "application/octet-stream"},
      {"dir.css/file", "application/octet-stream"},
      {"trailing.", "application/octet-stream"},
  };
  for (const Case& c : cases) EXPECT_EQ(contentTypeFor(c.Name), c.Type) << c.Name;
  EXPECT_TRUE(isHtmlFile("/x/index.HTML"));
  // Only the last extension counts, so a compressed page is not taken for HTML.
  EXPECT_FALSE(isHtmlFile("/x/index.html.gz"));
}

}  // namespace
