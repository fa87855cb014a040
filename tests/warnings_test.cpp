// The findings of a build on standard error: the fixture project in fixtures/warnings has one
// of each kind, and links of every kind that work.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "output/output.h"
#include "testing/support.h"
#include "tests/project.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

// The fixture in p, with the sibling project's fonts beside it when fonts is set.
void useFixture(const Project& p, bool fonts = true) {
  EXPECT_FALSE(copyDir(DOCS_FIXTURES_DIR "/warnings", p.Dir));
  if (fonts) p.Root.write("website/static/public/fonts/body.woff2", "font");
}

TEST(Warnings, OneLinePerFindingInWalkAndSourceOrder) {
  Project p;
  useFixture(p);
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Out.substr(0, 17), "Built 6 pages in ") << r.Out;
  EXPECT_EQ(r.Err,
            "warn: section drafts is not published: 1 page left out\n"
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
            "warn: content/getting-started/welcome.md:29: link to /downloads/guide.pdf names no file\n"
            "warn: content/getting-started/welcome.md:29: source /assets/old.js names no file\n"
            "warn: content/migrate/half-order.md:3: order \"1.5\" is not a whole number: the page sorts as 0\n"
            "warn: content/migrate/no-title.md:1: page has no title\n"
            "warn: content/migrate/unclosed.md:1: front matter opened here is never closed: none of its fields "
            "are read\n");
}

TEST(Warnings, TheFontsAreTargetsOnlyWhenCopied) {
  Project p;
  useFixture(p, false);
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_NE(r.Err.find("warn: content/getting-started/welcome.md:25: link to /public/fonts/body.woff2 names no file\n"),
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

// Small projects, each with the findings it should give: the files (a path below the
// project root and its bytes) and standard error after the build.
struct Case {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;
  std::string Err;
};

const std::string kTemplate = "<title>{{.Title}}</title><main id=\"main\">{{.Content}}</main>\n";

TEST(Warnings, Cases) {
  const Case cases[] = {
      {"a static file that takes a page's place is a target, its fragments unknown",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n[b](/migrate/b/#x) [c](/c/#y) [gone](/migrate/b/gone/)\n"},
        {"content/migrate/b.md", "---\ntitle: B\n---\nB\n"},
        {"static/migrate/b/index.html", "<p>static</p>"},
        {"static/c/index.html", "<p>static</p>"}},
       "warn: content/migrate/a.md:4: link to /migrate/b/gone/ leads to no page\n"},
      {"section index and home pages carry the template's ids",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n[i](/migrate/#main) [h](/#main) [n](/#none) [t](../#top)\n"}},
       "warn: content/migrate/a.md:4: link to /#none names no heading there\n"},
      {"of two pages at one URL, the later one's ids count",
       {{"content/migrate/b.md", "---\ntitle: B1\n---\n# First\n\n[x](/migrate/b/#first) [y](/migrate/b/#second)\n"},
        {"content/migrate/sub/b.md", "---\ntitle: B2\n---\n# Second\n"}},
       "warn: dist/migrate/b/index.html written twice: content/migrate/sub/b.md replaces content/migrate/b.md\n"
       "warn: content/migrate/b.md:6: link to /migrate/b/#first names no heading there\n"},
      {"Markdown file links: by file or by URL, unpublished, unknown",
       {{"content/getting-started/a.md",
         "---\ntitle: A\n---\n[1](b.md) [2](../getting-started/b.md) [3](/getting-started/b.md)\n"
         "[4](../migrate/sub/c.md) [5](../../drafts/d.md) [6](nope.md) [7](/migrate/c.md)\n"},
        {"content/getting-started/b.md", "---\ntitle: B\n---\nB\n"},
        {"content/migrate/sub/c.md", "---\ntitle: C\n---\nC\n"},
        {"content/drafts/d.md", "---\ntitle: D\n---\nD\n"}},
       "warn: section drafts is not published: 1 page left out\n"
       "warn: content/getting-started/a.md:4: link to b.md: write /getting-started/b/\n"
       "warn: content/getting-started/a.md:4: link to ../getting-started/b.md: write /getting-started/b/\n"
       "warn: content/getting-started/a.md:4: link to /getting-started/b.md: write /getting-started/b/\n"
       "warn: content/getting-started/a.md:5: link to ../migrate/sub/c.md: write /migrate/c/\n"
       "warn: content/getting-started/a.md:5: link to ../../drafts/d.md goes to the unpublished section drafts\n"
       "warn: content/getting-started/a.md:5: link to nope.md leads to no page\n"
       "warn: content/getting-started/a.md:5: link to /migrate/c.md: write /migrate/c/\n"},
      {"an unpublished section's own index",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n[d](/drafts/) [e](/drafts) [f](/drafts/nope.png)\n"},
        {"content/drafts/d.md", "---\ntitle: D\n---\nD\n"}},
       "warn: section drafts is not published: 1 page left out\n"
       "warn: content/migrate/a.md:4: link to /drafts/ goes to the unpublished section drafts\n"
       "warn: content/migrate/a.md:4: link to /drafts goes to the unpublished section drafts\n"
       "warn: content/migrate/a.md:4: link to /drafts/nope.png names no file\n"},
      {"directories, trailing slashes and escapes as a server takes them",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n[1](/img/) [2](/img/x.png/) [3](/img/x.png) [4](/img/a%20b.png) [5](</img/a b.png>)\n"},
        {"static/img/x.png", "png"},
        {"static/img/a b.png", "png"}},
       "warn: content/migrate/a.md:4: link to /img/ leads to no page\n"
       "warn: content/migrate/a.md:4: link to /img/x.png/ leads to no page\n"},
      {"pages whose names need escapes: their URLs are the base of their links",
       {{"content/migrate/100%.md",
         "---\ntitle: P\n---\n# H\n\n[1](x.png) [2](../what%3F/#k) [3](#h) [4](what%3F.md) [5](../what%3F/#h)\n"},
        {"content/migrate/what?.md", "---\ntitle: W\n---\n## K\n\n[1](y.png) [2](../100%25/#h) [3](z.png)\n"},
        {"static/migrate/100%/x.png", "png"},
        {"static/migrate/what?/y.png", "png"}},
       "warn: content/migrate/100%.md:6: link to what%3F.md: write /migrate/what%3F/\n"
       "warn: content/migrate/100%.md:6: link to ../what%3F/#h names no heading there\n"
       "warn: content/migrate/what?.md:6: link to z.png names no file\n"},
      {"a Markdown destination is checked as the converter writes it, a raw one as a browser reads it",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n[1](/migrate/a/\\\n) [2](< /migrate/a/>) [3](/migrate/a/?q=\\)\n\n"
         "<a href=\" \\migrate\\a\\ \">4</a> <a href=\"/migrate/a/%5C\">5</a>\n"}},
       "warn: content/migrate/a.md:4: link to /migrate/a/\\ leads to no page\n"
       "warn: content/migrate/a.md:5: link to  /migrate/a/ leads to no page\n"
       "warn: content/migrate/a.md:7: link to /migrate/a/%5C leads to no page\n"},
      {"fragments: raw ids, a names, escaped and non-ASCII ids",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n<span id=\"caf\xC3\xA9\"></span><a name=\"n&amp;m\"></a>\n\n"
         "[1](#caf%C3%A9) [2](#caf\xC3\xA9) [3](#n&m) [4](#Caf) <a href=\"#n&amp;m\">5</a> <a href='#x'>6</a>\n"}},
       "warn: content/migrate/a.md:6: link to #Caf names no heading on this page\n"
       "warn: content/migrate/a.md:6: link to #x names no heading on this page\n"},
      {"lines count from the file's first line, front matter and CRLF included",
       {{"content/migrate/a.md", "---\r\ntitle: A\r\nx: 1\r\n---\r\n\r\n[a](/nope/)\r\n"},
        {"content/migrate/b.md", "[b](/nope/)\n"},
        {"content/migrate/c.md", "---\ntitle: C---\n[c](/nope/)\n"}},
       "warn: content/migrate/a.md:6: link to /nope/ leads to no page\n"
       "warn: content/migrate/b.md:1: page has no title\n"
       "warn: content/migrate/b.md:1: link to /nope/ leads to no page\n"
       "warn: content/migrate/c.md:3: link to /nope/ leads to no page\n"},
      {"front matter: an empty title, odd orders, a later line that wins",
       {{"content/migrate/a.md", "---\ntitle: A\norder: 2\norder: 1e3\n---\nA\n"},
        {"content/migrate/b.md", "---\norder: \" 4\"\ntitle:\n---\nB\n"},
        {"content/migrate/c.md", "---\ntitle: C\norder:\n---\nC\n"},
        {"content/migrate/d.md", "---\ntitle: D\norder: 99999999999999999999x\n---\nD\n"},
        {"content/migrate/e.md", "---\ntitle: E\norder: 99999999999999999999\n---\nE\n"},
        {"content/migrate/f.md", "---"}},
       "warn: content/migrate/a.md:4: order \"1e3\" is not a whole number: the page sorts as 0\n"
       "warn: content/migrate/b.md:2: order \" 4\" is not a whole number: the page sorts as 0\n"
       "warn: content/migrate/b.md:3: page has no title\n"
       "warn: content/migrate/d.md:3: order \"99999999999999999999x\" is not a whole number: the page sorts as "
       "9223372036854775807\n"
       "warn: content/migrate/f.md:1: front matter opened here is never closed: none of its fields are read\n"},
  };
  for (const Case& c : cases) {
    Project p;
    tool_testing::minimalProject(p, kTemplate);
    for (const auto& [path, bytes] : c.Files) p.write(path, bytes);
    ToolRun r = p.run();
    EXPECT_EQ(r.Status, 0) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
  }
}

TEST(Warnings, ABuildWithoutFindingsSaysNothingMore) {
  Project p;
  tool_testing::minimalProject(p);
  p.page("migrate/a.md", "title: A\norder: -2\n", "# Top\n\n[b](../b/#end) [self](#top-1) [css](/style.css)\n\n# Top\n");
  p.page("migrate/b.md", "title: B\norder: +3\n", "<h2 id=\"end\">End</h2>\n");
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
}

}  // namespace
