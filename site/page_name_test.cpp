/*
 * Runs pageNameOf over a table of relative paths and compares each result, flattened to a string
 * by shown, with the expected text.
 */
#include "site/page_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Section and Slug are printed only for Page, so the other rows check the kind alone.
std::string shown(PageName n) {
  switch (n.Kind) {
    case PageNameKind::NotPage: return "none";
    case PageNameKind::NoURL: return "no URL";
    case PageNameKind::Page: break;
  }
  return std::string(n.Section) + "|" + std::string(n.Slug);
}

TEST(PageName, WhichFileMakesWhichPage) {
  struct Case {
    const char* Rel;
    const char* Want;
  };
  // Only the last ".md" is cut off: "migrate/....md" leaves "...", an ordinary name, while
  // "migrate/...md" leaves "..", a path step.
  const Case cases[] = {
      {"migrate/move-email.md", "migrate|move-email"},
      {"migrate/deep/er/move-email.md", "migrate|move-email"},
      {"drafts/idea.md", "drafts|idea"},
      {"migrate/index.html.md", "migrate|index.html"},
      {"migrate/.hidden.md", "migrate|.hidden"},
      {"migrate/....md", "migrate|..."},
      {"migrate/a.md.md", "migrate|a.md"},
      // Names that are path steps or nothing.
      {"migrate/.md", "no URL"},
      {"migrate/..md", "no URL"},
      {"migrate/...md", "no URL"},
      {"migrate/sub/...md", "no URL"},
      // No page at all.
      {"index.md", "none"},
      {"migrate/notes.txt", "none"},
      {"migrate/README.MD", "none"},
      {"migrate/md", "none"},
      {"migrate", "none"},
      {"", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(pageNameOf(c.Rel)), c.Want) << c.Rel;
}

}  // namespace
