// The findings of a build on standard error: the fixture project in fixtures/warnings has one
// of each kind, and links of every kind that work.
#include <gtest/gtest.h>

#include <string>

#include "base/testing.h"
#include "output/output.h"
#include "tests/project.h"

namespace {

using tool_testing::Project;
using tool_testing::RunResult;

// The fixture in p, with the sibling project's fonts beside it when fonts is set.
void useFixture(const Project& p, bool fonts = true) {
  EXPECT_FALSE(copyDir(DOCS_FIXTURES_DIR "/warnings", p.dir()));
  if (fonts) p.Base.write("website/static/public/fonts/body.woff2", "font");
}

TEST(Warnings, OneLinePerFindingInWalkAndSourceOrder) {
  Project p;
  useFixture(p);
  RunResult r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 17), "Built 6 pages in ") << r.Out;
  EXPECT_EQ(r.Err,
            "warn: section drafts is not published: 1 pages left out\n"
            "warn: content/getting-started/welcome.md:7: link to configure.md: write /getting-started/configure/\n"
            "warn: content/getting-started/welcome.md:7: link to configure.md#options: write "
            "/getting-started/configure/#options\n"
            "warn: content/getting-started/welcome.md:8: link to /migrate/nope/ leads to no page\n"
            "warn: content/getting-started/welcome.md:8: link to ../../drafts/staging/ goes to the unpublished "
            "section drafts\n"
            "warn: content/getting-started/welcome.md:9: link to /migrate/move-email/#imap names no heading there\n"
            "warn: content/getting-started/welcome.md:11: link to #nowhere names no heading on this page\n"
            "warn: content/getting-started/welcome.md:13: image images/nope.png names no file\n"
            "warn: content/getting-started/welcome.md:16: link to ../nope/ leads to no page\n"
            "warn: content/getting-started/welcome.md:16: image /images/gone.png names no file\n"
            "warn: content/migrate/half-order.md:3: order \"1.5\" is not a whole number: the page sorts as 0\n"
            "warn: content/migrate/no-title.md:1: page has no title\n"
            "warn: content/migrate/unclosed.md:1: front matter opened here is never closed: none of its fields "
            "are read\n");
}

TEST(Warnings, TheFontsAreTargetsOnlyWhenCopied) {
  Project p;
  useFixture(p, false);
  RunResult r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("warn: content/getting-started/welcome.md:25: link to /public/fonts/body.woff2 leads to no page\n"),
            std::string::npos)
      << r.Err;
}

// The check reads the finished site and writes nothing: the same project without a single
// finding builds the same dist, byte for byte, as the fixture does for the files they share.
TEST(Warnings, TheCheckLeavesDistAsItIs) {
  Project p;
  useFixture(p);
  ASSERT_EQ(p.run().Status, 0);
  const std::string before = p.read("dist/getting-started/welcome/index.html");
  const std::string search = p.read("dist/search.json");
  EXPECT_NE(before.find("<a href=\"configure.md\">the setup</a>"), std::string::npos);
  EXPECT_NE(search.find("\"title\":\"\""), std::string::npos) << "the untitled page keeps its empty title";
  ASSERT_EQ(p.run().Status, 0);
  EXPECT_EQ(p.read("dist/getting-started/welcome/index.html"), before);
  EXPECT_EQ(p.read("dist/search.json"), search);
}

TEST(Warnings, ABuildWithoutFindingsSaysNothingMore) {
  Project p;
  tool_testing::minimalProject(p);
  p.page("migrate/a.md", "title: A\norder: -2\n", "# Top\n\n[b](../b/#end) [self](#top-1) [css](/style.css)\n\n# Top\n");
  p.page("migrate/b.md", "title: B\norder: +3\n", "<h2 id=\"end\">End</h2>\n");
  RunResult r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
}

}  // namespace
