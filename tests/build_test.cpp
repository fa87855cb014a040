// docs-build as a whole: run on small projects in temporary directories.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>

#include "cmd/docs-build/arguments.h"
#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

// The UTF-8 bytes of U+2014, the dash between a page's title and the site's name. Written as
// escapes, the comparisons do not depend on how this source file is encoded.
const std::string kDash = "\xE2\x80\x94";

// Three published pages in two sections and two unpublished sections.
void standardContent(const Project& p) {
  // The expected files below depend on these exact fields. "&" and "+" in titles and "<it>" in a
  // description show where text is escaped, and the missing description of b.md shows which markup
  // then disappears.
  p.page("getting-started/a.md", "title: Alpha & Co\ndescription: First steps\norder: 1\n", "Hello\n");
  p.page("getting-started/b.md", "title: Beta+\norder: 2\n", "World\n");
  p.page("migrate/c.md", "title: Gamma\ndescription: Move <it>\n", "Move\n");
  // One page in drafts and two in notes, so that the warnings show both the singular "1 page" and
  // the plural "2 pages". Adding a file here changes those lines.
  p.page("drafts/d.md", "title: Draft\n", "Later\n");
  p.page("notes/e.md", "title: Note\n", "Aside\n");
  p.page("notes/f.md", "title: Note 2\n", "Aside\n");
}

// Checks the success line without knowing how long the run took: the fixed start and end are
// compared exactly, and what remains between them must look like an elapsed time.
void expectSummary(const ToolRun& r, int pages) {
  const std::string head = "Built " + std::to_string(pages) + " pages in ";
  const std::string tail = " \xE2\x86\x92 dist/\n";
  // Must come before the substr calls, since with a shorter output the unsigned subtractions would
  // wrap around. For 3 pages the head is 17 bytes and the tail 11, so more than 28 are needed. A
  // failed ASSERT here leaves this helper, not the test that called it.
  ASSERT_GT(r.Out.size(), head.size() + tail.size()) << r.Out;
  EXPECT_EQ(r.Out.substr(0, head.size()), head) << r.Out;
  EXPECT_EQ(r.Out.substr(r.Out.size() - tail.size()), tail) << r.Out;
  std::string time = r.Out.substr(head.size(), r.Out.size() - head.size() - tail.size());
  EXPECT_TRUE(tool_testing::isElapsedText(time)) << time;
}

// The navigation as index pages and the home page show it, with no entry marked. On an article the
// same text has a "*" after that article's own URL, so those expectations spell it out in full.
const std::string kNavPlain =
    "N=[Getting Started /getting-started/: Alpha &amp; Co=/getting-started/a/ Beta&#43;=/getting-started/b/]"
    "[Migration Guides /migrate/: Gamma=/migrate/c/]\n";

// Compares whole files, so a change to the template that minimalProject writes, to the escaping or
// to a line break shows up here. The expected texts have to be changed together with that
// template.
TEST(Build, WritesEveryPageKindByteForByte) {
  Project p;
  tool_testing::minimalProject(p);
  standardContent(p);
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  expectSummary(r, 3);
  // Unpublished sections are reported on standard error but do not fail the run: the status stays
  // 0, and the summary counts 3 pages, not 6.
  EXPECT_EQ(r.Err, "warn: section drafts is not published: 1 page left out\n"
                   "warn: section notes is not published: 2 pages left out\n");

  // The first page of its section: P, the previous link, is empty and X names Beta. Titles that
  // the template inserts have "&" as "&amp;" and "+" as "&#43;". The last breadcrumb has no URL
  // because it is the page itself.
  EXPECT_EQ(
      p.read("dist/getting-started/a/index.html"),
      "T=Alpha &amp; Co " + kDash +
          " Pelmora Docs\n"
          "R=../../\n"
          "C=https://docs.pelmora.com/getting-started/a/\n"
          "D=First steps\n"
          "N=[Getting Started /getting-started/: Alpha &amp; Co=/getting-started/a/* Beta&#43;=/getting-started/b/]"
          "[Migration Guides /migrate/: Gamma=/migrate/c/]\n"
          "B=(Getting Started|/getting-started/)(Alpha &amp; Co|)\n"
          "P=\n"
          "X=Beta&#43;=/getting-started/b/\n"
          "<p>Hello</p>\n\n");
  // The last page of the section, with P and X the other way round. Without a description in the
  // front matter D is empty; no replacement text is made up for an article.
  EXPECT_EQ(
      p.read("dist/getting-started/b/index.html"),
      "T=Beta&#43; " + kDash +
          " Pelmora Docs\n"
          "R=../../\n"
          "C=https://docs.pelmora.com/getting-started/b/\n"
          "D=\n"
          "N=[Getting Started /getting-started/: Alpha &amp; Co=/getting-started/a/ Beta&#43;=/getting-started/b/*]"
          "[Migration Guides /migrate/: Gamma=/migrate/c/]\n"
          "B=(Getting Started|/getting-started/)(Beta&#43;|)\n"
          "P=Alpha &amp; Co=/getting-started/a/\n"
          "X=\n"
          "<p>World</p>\n\n");
  // A section of one page: neither neighbour.
  EXPECT_EQ(
      p.read("dist/migrate/c/index.html"),
      "T=Gamma " + kDash +
          " Pelmora Docs\n"
          "R=../../\n"
          "C=https://docs.pelmora.com/migrate/c/\n"
          "D=Move &lt;it&gt;\n"
          "N=[Getting Started /getting-started/: Alpha &amp; Co=/getting-started/a/ Beta&#43;=/getting-started/b/]"
          "[Migration Guides /migrate/: Gamma=/migrate/c/*]\n"
          "B=(Migration Guides|/migrate/)(Gamma|)\n"
          "P=\n"
          "X=\n"
          "<p>Move</p>\n\n");
  // An index lies one directory below dist, so R is "../" where an article has "../../". The cards
  // reach the template as finished markup, hence "Beta+" here beside "Beta&#43;" in the
  // navigation. A page without a description gets no description span at all.
  EXPECT_EQ(p.read("dist/getting-started/index.html"),
            "T=Getting Started " + kDash +
                " Pelmora Docs\n"
                "R=../\n"
                "C=https://docs.pelmora.com/getting-started/\n"
                "D=Guides in the Getting Started section.\n" +
                kNavPlain +
                "B=(Getting Started|)\n"
                "P=\n"
                "X=\n"
                "<div class=\"section-index\">"
                "<a href=\"/getting-started/a/\" class=\"section-index__card\"><span class=\"section-index__title\">"
                "Alpha &amp; Co</span><span class=\"section-index__desc\">First steps</span></a>"
                "<a href=\"/getting-started/b/\" class=\"section-index__card\"><span class=\"section-index__title\">"
                "Beta+</span></a></div>\n");
  // The home page lies in dist itself, so R is empty, and it has no breadcrumbs. In its lists the
  // dash belongs to the description: Alpha has both, Beta+ has neither.
  EXPECT_EQ(
      p.read("dist/index.html"),
      "T=Pelmora Docs " + kDash +
          " Knowledge Base\n"
          "R=\n"
          "C=https://docs.pelmora.com/\n"
          "D=Guides, tutorials, and reference docs for Pelmora hosting customers.\n" +
          kNavPlain +
          "B=\n"
          "P=\n"
          "X=\n"
          "<p class=\"docs-home__intro\">Find guides on getting connected, migrating from other hosts, and "
          "managing your Pelmora hosting account.</p>"
          "<div class=\"docs-home__section\"><h2 class=\"docs-home__section-title\"><a href=\"/getting-started/\">"
          "Getting Started</a></h2><ul class=\"docs-home__list\">"
          "<li><a href=\"/getting-started/a/\">Alpha &amp; Co</a> " +
          kDash +
          " <span class=\"docs-home__desc\">First steps</span></li>"
          "<li><a href=\"/getting-started/b/\">Beta+</a></li></ul></div>"
          "<div class=\"docs-home__section\"><h2 class=\"docs-home__section-title\"><a href=\"/migrate/\">"
          "Migration Guides</a></h2><ul class=\"docs-home__list\">"
          "<li><a href=\"/migrate/c/\">Gamma</a> " +
          kDash + " <span class=\"docs-home__desc\">Move &lt;it&gt;</span></li></ul></div>\n");

  // Unpublished sections get no pages.
  EXPECT_FALSE(p.has("dist/drafts"));
  EXPECT_FALSE(p.has("dist/notes"));
  EXPECT_EQ(p.read("dist/style.css"), "body{}\n");
  // Six entries for three pages: the home page, two section indexes and the articles, with each
  // index directly before the pages of its section. The unpublished sections do not appear.
  EXPECT_EQ(p.read("dist/sitemap.xml"), tool_testing::sitemapOf({{"/", "1.0"},
                                                                 {"/getting-started/", "0.8"},
                                                                 {"/getting-started/a/", "0.7"},
                                                                 {"/getting-started/b/", "0.7"},
                                                                 {"/migrate/", "0.8"},
                                                                 {"/migrate/c/", "0.7"}}));
  // The search index keeps the walk order and leaves out the pages that have no page file.
  EXPECT_EQ(
      p.read("dist/search.json"),
      "[{\"title\":\"Alpha \\u0026 Co\",\"url\":\"/getting-started/a/\",\"section\":\"Getting "
      "Started\",\"excerpt\":\"Hello\"},"
      "{\"title\":\"Beta+\",\"url\":\"/getting-started/b/\",\"section\":\"Getting Started\",\"excerpt\":\"World\"},"
      "{\"title\":\"Gamma\",\"url\":\"/migrate/c/\",\"section\":\"Migration Guides\",\"excerpt\":\"Move\"}]");
}

// The template is nothing but the year, so the whole content of a page can be compared with it,
// for an article, a section index and the home page.
TEST(Build, YearIsTheLocalCalendarYear) {
  Project p;
  tool_testing::minimalProject(p, "{{.Year}}");
  p.page("migrate/a.md", "title: A\n", "x\n");
  auto year = [] {
    time_t now = ::time(nullptr);
    struct tm local {};
    ::localtime_r(&now, &local);
    // tm_year counts from 1900, so 125 stands for 2025.
    return std::to_string(local.tm_year + 1900);
  };
  // The year is taken before and after the run, and either is accepted. A run that crosses
  // midnight on New Year's Eve would otherwise fail although the build is right.
  const std::string before = year();
  ToolRun r = p.run();
  const std::string after = year();
  ASSERT_EQ(r.Status, 0) << r.Err;
  for (const char* f : {"dist/migrate/a/index.html", "dist/migrate/index.html", "dist/index.html"}) {
    std::string got = p.read(f);
    EXPECT_TRUE(got == before || got == after) << f << ": " << got;
  }
}

// Covers three kinds of leftover: a file directly in dist, a page whose source no longer exists,
// and a nested tree below a name that starts with a dot.
TEST(Build, StaleDistIsGone) {
  Project p;
  tool_testing::minimalProject(p);
  p.page("migrate/a.md", "title: A\n", "x\n");
  p.write("dist/old.txt", "stale");
  p.write("dist/migrate/gone/index.html", "stale");
  p.write("dist/.hidden/deep/file", "stale");
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_FALSE(p.has("dist/old.txt"));
  EXPECT_FALSE(p.has("dist/migrate/gone"));
  EXPECT_FALSE(p.has("dist/.hidden"));
  EXPECT_TRUE(p.has("dist/migrate/a/index.html"));
}

// Removing dist must delete the link and not follow it. Following it would empty a directory
// outside the project, here the one that holds keep.txt.
TEST(Build, DistThatIsALinkIsRemovedAsALink) {
  Project p;
  tool_testing::minimalProject(p);
  p.page("migrate/a.md", "title: A\n", "x\n");
  p.Root.write("elsewhere/keep.txt", "mine");
  ASSERT_EQ(::symlink((p.Root / "elsewhere").c_str(), p.path("dist").c_str()), 0);
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The new dist is a real directory in place of the link. Had the link survived, the pages would
  // have been written through it, and the home page would turn up as elsewhere/index.html, which
  // is looked for below.
  EXPECT_EQ(p.kind("dist"), EntryKind::Directory);
  EXPECT_EQ(common_testing::readAll(p.Root / "elsewhere/keep.txt"), "mine");
  Result<EntryKind> stray = lstatKind(p.Root / "elsewhere/index.html");
  EXPECT_EQ(stray.Value, EntryKind::Missing);
}

TEST(Build, EmptyOrPageLessContent) {
  // Setup is a plain function pointer, so the lambdas in the table cannot capture anything;
  // whatever a case needs has to come through the Project it is given.
  struct Case {
    const char* Name;
    void (*Setup)(const Project&);
  };
  const Case cases[] = {
      {"empty", [](const Project&) {}},
      {"files at the top only", [](const Project& p) { p.write("content/README.md", "# Read me\n"); }},
      {"non-Markdown files", [](const Project& p) { p.write("content/migrate/a.txt", "x"); }},
  };
  for (const Case& c : cases) {
    Project p;
    // Prints an "x" for each section in the navigation. The two bars directly after one another in
    // the expected text therefore prove that a section without pages is not listed, even when its
    // directory exists.
    tool_testing::minimalProject(p, "{{.Title}}|{{range .Nav}}x{{end}}|{{.Content}}");
    c.Setup(p);
    ToolRun r = p.run();
    ASSERT_EQ(r.Status, 0) << c.Name << ": " << r.Err;
    expectSummary(r, 0);
    EXPECT_EQ(r.Err, "") << c.Name;
    EXPECT_EQ(p.read("dist/index.html"),
              "Pelmora Docs " + kDash +
                  " Knowledge Base||<p class=\"docs-home__intro\">Find guides on getting "
                  "connected, migrating from other hosts, and managing your Pelmora hosting account.</p>")
        << c.Name;
    // With no pages the index is still written, as an empty JSON array, and the sitemap keeps its
    // entry for the home page.
    EXPECT_EQ(p.read("dist/search.json"), "[]") << c.Name;
    EXPECT_EQ(p.read("dist/sitemap.xml"), tool_testing::sitemapOf({{"/", "1.0"}})) << c.Name;
  }
}

// A fatal step: the exact line, status 1, nothing on standard output, and what dist holds.
TEST(Build, FatalStepsStopWithTheirLine) {
  // Present and Absent together pin the order of the steps: what was written before the failing
  // step stays, and what belongs to later steps must not exist. Moving a step in the build means
  // going through these lists again.
  struct Case {
    const char* Name;
    void (*Setup)(const Project&);
    std::string Err;  // the whole of standard error, or its start when Prefix
    bool Prefix;
    std::vector<std::string> Present;  // under the project
    std::vector<std::string> Absent;
  };
  // The order these cases establish is: collect the pages, parse the template, write the articles
  // of a section, its index, the home page, copy static, then write search.json and last
  // sitemap.xml. The first three cases fail before dist is made.
  const Case cases[] = {
      {"no content",
       [](const Project& p) {
         p.write("templates/page.html", "x");
         p.write("static/s.css", "");
       },
       "error: collect pages: lstat content: no such file or directory\n",
       false,
       {},
       {"dist"}},
      {"no template",
       [](const Project& p) {
         p.write("static/s.css", "");
         p.page("migrate/a.md", "title: A\n", "x\n");
       },
       "error: parse template: open templates/page.html: no such file or directory\n",
       false,
       {},
       {"dist"}},
      {"template that does not parse",
       [](const Project& p) {
         // The "if" on the second line is never closed. Only the start of the message is compared,
         // because the position and the wording after it come from the template parser.
         tool_testing::minimalProject(p, "ok\n{{if .Title}}open");
         p.page("migrate/a.md", "title: A\n", "x\n");
       },
       "error: parse template: page.html:",
       true,
       {},
       {"dist"}},
      {"no static",
       [](const Project& p) {
         // Static files are copied after rendering, so a missing static directory is noticed when
         // all the HTML pages are already there.
         p.write("templates/page.html", "{{.Title}}");
         p.page("migrate/a.md", "title: A\n", "x\n");
       },
       "error: copy static: lstat static: no such file or directory\n",
       false,
       {"dist/migrate/a/index.html", "dist/migrate/index.html", "dist/index.html"},
       {"dist/search.json", "dist/sitemap.xml"}},
      {"article that fails to execute",
       [](const Project& p) {
         // Only the page titled B reaches the missing field. Its own index.html is in Present
         // because the output file is created before the template has run to its end, and c is
         // absent because the first failure stops the run.
         tool_testing::minimalProject(p,
                                      "{{.Title}}{{if eq .Title \"B \xE2\x80\x94 Pelmora Docs\"}}{{.Missing}}{{end}}");
         p.page("migrate/a.md", "title: A\norder: 1\n", "x\n");
         p.page("migrate/b.md", "title: B\norder: 2\n", "x\n");
         p.page("migrate/c.md", "title: C\norder: 3\n", "x\n");
       },
       "error: render /migrate/b/: page.html:1:",
       true,
       {"dist/migrate/a/index.html", "dist/migrate/b/index.html"},
       {"dist/migrate/c", "dist/migrate/index.html", "dist/index.html", "dist/style.css", "dist/search.json"}},
      {"section index that fails to execute",
       [](const Project& p) {
         // Root tells the page kinds apart: "../" is true of a section index alone, so the
         // article, with "../../", is written before the failure.
         tool_testing::minimalProject(p, "{{if eq .Root \"../\"}}{{.Missing}}{{end}}");
         p.page("migrate/a.md", "title: A\n", "x\n");
       },
       "error: render section index migrate: page.html:1:",
       true,
       {"dist/migrate/a/index.html"},
       {"dist/index.html", "dist/search.json"}},
      {"home page that fails to execute",
       [](const Project& p) {
         // An empty Root counts as false in the template, and only the home page has one. Article
         // and section index are rendered without trouble first.
         tool_testing::minimalProject(p, "{{if not .Root}}{{.Missing}}{{end}}");
         p.page("migrate/a.md", "title: A\n", "x\n");
       },
       "error: render home: page.html:1:",
       true,
       {"dist/migrate/index.html", "dist/index.html"},
       {"dist/style.css", "dist/search.json"}},
      {"a page that would need the section index's file as its directory, after another page",
       [](const Project& p) {
         tool_testing::minimalProject(p);
         // The slug is the file name without ".md", so index.html.md asks for the directory
         // dist/migrate/index.html, the very path at which the section index must be a file. Page
         // a comes first by its order and is written before the clash stops the run.
         p.page("migrate/a.md", "title: A\norder: 1\n", "x\n");
         p.page("migrate/index.html.md", "title: B\norder: 2\n", "x\n");
       },
       "error: render /migrate/index.html/: content/migrate/index.html.md: its page "
       "dist/migrate/index.html/index.html needs the section index dist/migrate/index.html as a folder\n",
       false,
       {"dist/migrate/a/index.html"},
       {"dist/migrate/index.html", "dist/index.html"}},
      {"a page that would need the section index's file as its directory, alone",
       [](const Project& p) {
         tool_testing::minimalProject(p);
         p.page("migrate/index.html.md", "title: B\n", "x\n");
       },
       "error: render /migrate/index.html/: content/migrate/index.html.md: its page "
       "dist/migrate/index.html/index.html needs the section index dist/migrate/index.html as a folder\n",
       false,
       {},
       {"dist/migrate/index.html", "dist/migrate/index.html/index.html", "dist/index.html"}},
      {"search.json that is a directory",
       [](const Project& p) {
         // The static copy turns this into a directory dist/search.json, so opening that path for
         // writing fails afterwards. The sitemap, which comes next, is not reached.
         tool_testing::minimalProject(p);
         p.mkdir("static/search.json");
       },
       "error: generate search: open dist/search.json: is a directory\n",
       false,
       {"dist/index.html"},
       {"dist/sitemap.xml"}},
      {"sitemap.xml that is a directory",
       [](const Project& p) {
         tool_testing::minimalProject(p);
         p.mkdir("static/sitemap.xml");
       },
       "error: generate sitemap: open dist/sitemap.xml: is a directory\n",
       false,
       {"dist/search.json"},
       {}},
  };
  for (const Case& c : cases) {
    Project p;
    // Nothing is prepared before Setup here, unlike in the other tables: the first cases need a
    // project that lacks content, template or static.
    c.Setup(p);
    ToolRun r = p.run();
    EXPECT_EQ(r.Status, 1) << c.Name;
    EXPECT_EQ(r.Out, "") << c.Name;
    if (c.Prefix) {
      EXPECT_EQ(r.Err.substr(0, std::string(c.Err).size()), c.Err) << c.Name << ": " << r.Err;
      // The first line break must also be the last character, so a prefix case cannot hide a
      // second line of output behind the part that is compared.
      EXPECT_EQ(r.Err.find('\n'), r.Err.size() - 1) << c.Name << ": one line: " << r.Err;
    } else {
      EXPECT_EQ(r.Err, c.Err) << c.Name;
    }
    for (const std::string& f : c.Present) EXPECT_TRUE(p.has(f)) << c.Name << ": " << f;
    for (const std::string& f : c.Absent) EXPECT_FALSE(p.has(f)) << c.Name << ": " << f;
  }
}

// The output up to the failing action reaches the file even though the execution fails: the title
// line is there and "tail" is not. Throwing away the buffer on an error would leave the file
// empty.
TEST(Build, FailingArticleKeepsWhatWasWrittenBeforeTheError) {
  Project p;
  tool_testing::minimalProject(p, "head {{.Title}}\n{{if eq .Root \"../../\"}}{{.Missing}}{{end}}tail");
  p.page("migrate/a.md", "title: A\n", "x\n");
  ToolRun r = p.run();
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(p.read("dist/migrate/a/index.html"), "head A " + kDash + " Pelmora Docs\n");
}

TEST(Build, PageThatCannotBeWrittenIsItsRenderError) {
  // Writes beyond the limit fail with "file too large"; the small page only reaches the
  // file when the buffer is handed over at the end, so that hand-over must be checked.
  Project p;
  tool_testing::minimalProject(p, "{{.Content}}");
  // The 3000 bytes of text exceed the limit of 1024 set below, and they are few enough to stay in
  // the buffer until the end. Both numbers matter: a much larger page would already fail during
  // rendering and leave the final hand-over untested.
  p.page("migrate/a.md", "title: A\n", std::string(3000, 'x') + "\n");
  tool_testing::RunOptions opt;
  opt.FileSizeLimit = 1024;
  ToolRun r = p.run(opt);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "error: render /migrate/a/: write dist/migrate/a/index.html: file too large\n");
  EXPECT_FALSE(p.has("dist/migrate/index.html"));
}

TEST(Build, DistThatCannotBeRemoved) {
  Project p;
  tool_testing::minimalProject(p);
  p.write("dist/locked/file", "x");
  ASSERT_FALSE(tool_testing::giveAway(p.Root.path()));
  // Deleting a file needs write permission on its directory, not on the file, so 0555 on the
  // directory is what blocks the unlink. The mode is restored right after the run so that the
  // temporary tree can be cleaned up.
  ASSERT_EQ(::chmod(p.path("dist/locked").c_str(), 0555), 0);
  tool_testing::RunOptions opt;
  // Root ignores file modes and could delete the file all the same, so the build has to run under
  // another identity.
  opt.Unprivileged = true;
  ToolRun r = p.run(opt);
  ::chmod(p.path("dist/locked").c_str(), 0755);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "error: rm dist: unlink dist/locked/file: permission denied\n");
  EXPECT_EQ(r.Out, "");
}

// Fonts are optional: a missing directory or a plain file in its place is passed over in silence,
// and a copy that fails gives a warning but keeps status 0.
TEST(Build, FontsOfTheSiblingProject) {
  struct Case {
    const char* Name;
    void (*Setup)(const Project&);
    std::string Err;
    std::string Font;  // what dist/public/fonts/a.woff2 holds, empty: absent
  };
  const Case cases[] = {
      {"no fonts", [](const Project&) {}, "", ""},
      {"a file in their place", [](const Project& p) { p.Root.write("website/static/public/fonts", "x"); }, "", ""},
      {"a fonts directory, copied over the static ones",
       [](const Project& p) {
         // Root is the directory that holds the project, so website lies beside it and the build
         // reaches it as "../website".
         p.Root.write("website/static/public/fonts/a.woff2", "shared");
         p.Root.write("website/static/public/fonts/sub/b.woff2", "b");
       },
       "", "shared"},
      {"a link inside that points nowhere",
       [](const Project& p) {
         p.Root.write("website/static/public/fonts/a.woff2", "shared");
         p.Root.mkdir("website/static/public/fonts");
         ::symlink("missing.woff2", (p.Root / "website/static/public/fonts/z.woff2").c_str());
       },
       "warn: copy fonts: open ../website/static/public/fonts/z.woff2: no such file or directory\n", "shared"},
  };
  for (const Case& c : cases) {
    Project p;
    tool_testing::minimalProject(p);
    p.write("static/public/fonts/a.woff2", "static");
    p.page("migrate/a.md", "title: A\n", "x\n");
    c.Setup(p);
    ToolRun r = p.run();
    EXPECT_EQ(r.Status, 0) << c.Name;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    expectSummary(r, 1);
    // An empty Font in the table means that the shared fonts supplied nothing, and then the copy
    // from static must still be there. Otherwise the shared file has replaced it, which shows that
    // fonts are copied after static.
    EXPECT_EQ(p.read("dist/public/fonts/a.woff2"), c.Font.empty() ? "static" : c.Font) << c.Name;
    // The steps after the fonts run whatever the fonts did.
    EXPECT_TRUE(p.has("dist/search.json")) << c.Name;
    EXPECT_TRUE(p.has("dist/sitemap.xml")) << c.Name;
  }
  // No font is written under static this time, so the directories down to dist/public/fonts/sub
  // have to come from the font copy.
  Project p;
  tool_testing::minimalProject(p);
  p.Root.write("website/static/public/fonts/sub/b.woff2", "b");
  ASSERT_EQ(p.run().Status, 0);
  EXPECT_EQ(p.read("dist/public/fonts/sub/b.woff2"), "b");
}

// Follows from the order of the steps: pages first, then static, then the two generated indexes. A
// static file thus beats a page, while a static search.json or sitemap.xml is overwritten, and
// without a warning.
TEST(Build, StaticFilesReplacePagesAndTheIndexesReplaceStaticFiles) {
  Project p;
  tool_testing::minimalProject(p);
  p.page("migrate/a.md", "title: A\n", "x\n");
  p.write("static/index.html", "static home");
  p.write("static/migrate/index.html", "static section");
  p.write("static/migrate/a/index.html", "static article");
  p.write("static/search.json", "static search");
  p.write("static/sitemap.xml", "static sitemap");
  p.write("static/run.sh", "#!/bin/sh\n", 0755);
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  // Intended, and said as for two pages at one path.
  EXPECT_EQ(r.Err,
            "warn: dist/migrate/a/index.html written twice: static/migrate/a/index.html replaces content/migrate/a.md\n"
            "warn: dist/migrate/index.html written twice: static/migrate/index.html replaces section index\n"
            "warn: dist/index.html written twice: static/index.html replaces home page\n");
  EXPECT_EQ(p.read("dist/index.html"), "static home");
  EXPECT_EQ(p.read("dist/migrate/index.html"), "static section");
  EXPECT_EQ(p.read("dist/migrate/a/index.html"), "static article");
  EXPECT_EQ(p.read("dist/search.json").substr(0, 10), "[{\"title\":");
  EXPECT_EQ(p.read("dist/sitemap.xml").substr(0, 5), "<?xml");
  EXPECT_FALSE(p.has("dist/static"));
  struct stat st {};
  ASSERT_EQ(::stat(p.path("dist/run.sh").c_str(), &st), 0);
  // The content is copied but not the execute permission: run.sh is 0755 in static, and none of
  // the three bits in 0111 may be left in dist.
  EXPECT_EQ(st.st_mode & 0111, 0u);
}

TEST(Build, LaterPageWritingTheSamePathWinsWithAWarning) {
  struct Case {
    const char* Name;
    void (*Setup)(const Project&);
    std::string Err;
    std::string File;   // the output file in question
    std::string Holds;  // its first line (the T= line)
  };
  // A URL is made of the first directory below content and the file name, so directories in
  // between drop out: migrate/b/c.md and migrate/c.md both become /migrate/c/. Depth does not
  // decide the winner: the deeper file loses in the first case and wins in the second.
  const Case cases[] = {
      {"two files of one name in one section",
       [](const Project& p) {
         p.page("migrate/b/c.md", "title: First\n", "x\n");
         p.page("migrate/c.md", "title: Second\n", "x\n");
       },
       "warn: dist/migrate/c/index.html written twice: content/migrate/c.md replaces content/migrate/b/c.md\n",
       "dist/migrate/c/index.html", "T=Second " + kDash + " Pelmora Docs"},
      {"a page of a subdirectory after one of the section's own",
       [](const Project& p) {
         p.page("migrate/c.md", "title: First\n", "x\n");
         p.page("migrate/d/c.md", "title: Second\n", "x\n");
       },
       "warn: dist/migrate/c/index.html written twice: content/migrate/d/c.md replaces content/migrate/c.md\n",
       "dist/migrate/c/index.html", "T=Second " + kDash + " Pelmora Docs"},
  };
  for (const Case& c : cases) {
    Project p;
    tool_testing::minimalProject(p);
    c.Setup(p);
    ToolRun r = p.run();
    ASSERT_EQ(r.Status, 0) << c.Name << ": " << r.Err;
    EXPECT_EQ(r.Err, c.Err) << c.Name;
    std::string got = p.read(c.File);
    EXPECT_EQ(got.substr(0, got.find('\n')), c.Holds) << c.Name;
  }
}

// A file whose name makes no URL is in no navigation, search index or sitemap.
TEST(Build, ANameWithoutAURLIsInNoListing) {
  Project p;
  tool_testing::minimalProject(p, "{{range .Nav}}{{range .Pages}}{{.URL}}{{if .Active}}*{{end}} {{end}}{{end}}");
  // Without ".md" nothing is left of this name, so the slug is empty and the URL would be
  // "/migrate//". The run still succeeds, and z.md beside it is listed as usual.
  p.page("migrate/.md", "title: Empty\n", "x\n");
  p.page("migrate/z.md", "title: Zed\n", "x\n");
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(p.read("dist/migrate/z/index.html"), "/migrate/z/* ");
  EXPECT_EQ(p.read("dist/migrate/index.html"), "/migrate/z/ ");
  EXPECT_EQ(p.read("dist/search.json").find("Empty"), std::string::npos);
  EXPECT_EQ(p.read("dist/sitemap.xml").find("/migrate//"), std::string::npos);
}

}  // namespace

namespace {

TEST(Build, NavLinksAreUrlEscapedWhileCardsKeepTheUrl) {
  Project p;
  tool_testing::minimalProject(
      p, "{{range .Nav}}{{range .Pages}}<a href=\"{{.URL}}\">{{.Title}}</a>{{end}}{{end}}|{{.Content}}");
  p.page("migrate/a b.md", "title: A & B+\n", "x\n");
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  // pageURL keeps the space, and the cards print the URL as it is. The template escapes the same
  // URL for an href, giving "a%20b". Both lead to the directory "a b", whose name on disk has a
  // real space.
  EXPECT_EQ(
      p.read("dist/migrate/index.html"),
      "<a href=\"/migrate/a%20b/\">A &amp; B&#43;</a>|<div class=\"section-index\">"
      "<a href=\"/migrate/a b/\" class=\"section-index__card\"><span class=\"section-index__title\">A &amp; B+</span>"
      "</a></div>");
  EXPECT_TRUE(p.has("dist/migrate/a b/index.html"));
}

// Any argument: nothing is built, read or deleted, whatever the folder holds.
TEST(Build, ArgumentsBuildNothingAndTouchNothing) {
  const std::string refused = "error: docs-build takes no arguments (run it in the project root)\n"
                              "usage: docs-build [-h | --help | --version]\n";
  struct Case {
    std::vector<std::string> Args;
    int Status;
    std::string OutStart;  // the start of standard output
    std::string Err;
  };
  // The options are accepted only when they stand alone: "--help" followed by "serve" is refused
  // like an unknown word. An empty string also counts as an argument.
  const Case cases[] = {
      {{"--help"}, 0, "usage: docs-build [-h | --help | --version]\n", ""},
      {{"-h"}, 0, "usage: docs-build [-h | --help | --version]\n", ""},
      {{"--version"}, 0, "docs-build " + std::string(kVersion) + "\n", ""},
      {{"serve"}, 2, "", refused},
      {{"."}, 2, "", refused},
      {{""}, 2, "", refused},
      {{"--help", "serve"}, 2, "", refused},
      {{"--verbose"}, 2, "", refused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args[0]);
    Project p;
    tool_testing::minimalProject(p);
    standardContent(p);
    // A build would clear dist and lose this file, so the comparison of the snapshots also notices
    // a run that deletes first and complains later.
    p.write("dist/other-tool/bundle.js", "keep me");
    const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path());
    ToolRun r = p.run({.Args = c.Args});
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Out.substr(0, c.OutStart.size()), c.OutStart);
    // An empty OutStart matches any output in the comparison above, so the refused cases need this
    // second check that nothing was printed.
    if (c.OutStart.empty()) {
      EXPECT_EQ(r.Out, "");
    }
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path())), "");
  }
}

// A folder with a dist/ of its own but no content/ is no project: its dist/ stays.
TEST(Build, NoContentLeavesDistAsItIs) {
  Project p;
  // Template and static are in place, so the missing content is the one thing that can stop the
  // run. It must do so before dist is cleared.
  p.write("templates/page.html", "x");
  p.write("static/s.css", "");
  p.write("dist/index.html", "someone else's site");
  p.write("dist/assets/app.js", "js");
  const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path());
  ToolRun r = p.run();
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err, "error: collect pages: lstat content: no such file or directory\n");
  EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path())), "");

  // A content/ that is there but no directory still builds, as before.
  for (const char* kind : {"file", "dangling link"}) {
    // Setup leaves content as an empty directory, and rmdir works only on an empty one, so nothing
    // may be written below it before this point.
    Project q;
    tool_testing::minimalProject(q);
    ::rmdir(q.path("content").c_str());
    if (std::string(kind) == "file") {
      q.write("content", "not a tree");
    } else {
      // lstat looks at the link itself, so a link that leads nowhere still counts as present. The
      // run goes on with 0 pages and clears the old dist, unlike the run without any content
      // above.
      ASSERT_EQ(::symlink("missing", q.path("content").c_str()), 0);
    }
    q.write("dist/stale.txt", "stale");
    ToolRun built = q.run();
    EXPECT_EQ(built.Status, 0) << kind << ": " << built.Err;
    expectSummary(built, 0);
    EXPECT_FALSE(q.has("dist/stale.txt")) << kind;
  }
}

TEST(Build, EditorLockFilesAreSkippedWithoutAWord) {
  Project p;
  tool_testing::minimalProject(p);
  p.titledPage("migrate/a.md", "A");
  // Emacs's lock files while a.md and a stylesheet are being edited: links that lead nowhere.
  p.symlink("user@host.4711:1700000000", "content/migrate/.#a.md");
  // Copying this link would fail because its target does not exist, so the name has to be
  // recognised before the file is opened. The same goes for the one in content.
  p.symlink("user@host.4711:1700000000", "static/.#site.css");
  ToolRun r = p.run();
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_FALSE(p.has("dist/.#site.css"));
  EXPECT_FALSE(p.has("dist/migrate/.#a/index.html"));

  // Any other dangling Markdown link still fails as it did.
  p.symlink("user@host.4711:1700000000", "content/migrate/b.md");
  // The lock files are still in place for this second run. That the error names b.md shows that
  // they are skipped by their ".#" names and not because they are dangling links.
  ToolRun failed = p.run();
  EXPECT_EQ(failed.Status, 1);
  EXPECT_EQ(failed.Err,
            "error: collect pages: read content/migrate/b.md: open content/migrate/b.md: no such file or directory\n");
}

}  // namespace
