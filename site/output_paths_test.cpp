/*
 * Checks the three path builders against literal paths, with slugs that hold spaces, non-ASCII
 * bytes or path steps.
 */
#include "site/output_paths.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OutputPaths, KeepTheNamesOwnBytesUnderTheRoot) {
  struct Case {
    const char* Section;
    const char* Slug;
    const char* Want;
  };
  // With Section "migrate" and Slug "..", the joined dist/migrate/../index.html cleans to
  // dist/index.html, the same path that homePath gives.
  const Case cases[] = {
      {"migrate", "move-email", "dist/migrate/move-email/index.html"},
      {"getting-started", "café & co?", "dist/getting-started/café & co?/index.html"},
      // Files named ".md", "..md" and "...md": the section index's and the home page's paths.
      {"migrate", "", "dist/migrate/index.html"},
      {"migrate", ".", "dist/migrate/index.html"},
      {"migrate", "..", "dist/index.html"},
  };
  for (const Case& c : cases) {
    Page p;
    p.Section = c.Section;
    p.Slug = c.Slug;
    EXPECT_EQ(articlePath(p), c.Want) << c.Slug;
  }
  Section sec;
  sec.Slug = "migrate";
  EXPECT_EQ(sectionIndexPath(sec), "dist/migrate/index.html");
  EXPECT_EQ(homePath(), "dist/index.html");
}

}  // namespace
