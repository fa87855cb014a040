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
  // copyDir returns an error value that is true on failure, hence EXPECT_FALSE. A failed copy does
  // not stop the test here, but the comparisons that follow will then fail too.
  EXPECT_FALSE(copyDir(DOCS_FIXTURES_DIR "/warnings", p.Dir));
  // The file goes below p.Root and not p.Dir, because the fonts belong to the project next to the
  // one being built. Its four bytes are no real font: the link check asks whether the target
  // exists, not what is in it.
  if (fonts) p.Root.write("website/static/public/fonts/body.woff2", "font");
}

// The whole of standard error is compared as one string, so a missing line, an extra line, a
// changed wording or a changed order each fail the test. Findings follow the walk from
// getting-started to migrate and, within a file, its line numbers.
TEST(Warnings, OneLinePerFindingInWalkAndSourceOrder) {
  Project p;
  useFixture(p);
  ToolRun r = p.run();
  // Findings are warnings: the build still exits with 0. ASSERT ends the test on another status,
  // since the output of a failed build would only add noise to the report.
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The first 17 characters are exactly "Built 6 pages in "; the rest of the line is left out of
  // the comparison. On a shorter or empty output substr returns what there is, so the check fails
  // with a readable message and does not throw.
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
            "warn: content/getting-started/welcome.md:13: image images/nope.png names no file: it resolves to "
            "/getting-started/welcome/images/nope.png\n"
            "warn: content/getting-started/welcome.md:16: link to ../nope/ leads to no page: it resolves to "
            "/getting-started/nope/\n"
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
  // The other findings of the fixture are still in the output, so this looks for one line and does
  // not compare the whole. The newline at the end of the pattern makes sure that nothing, such as
  // a suggested fix, follows the message.
  EXPECT_NE(r.Err.find("warn: content/getting-started/welcome.md:25: link to /public/fonts/body.woff2 names no file\n"),
            std::string::npos)
      << r.Err;
}

// The check reads the finished site and writes nothing: the same project without a single
// finding builds the same dist, byte for byte, as the fixture does for the files they share.
TEST(Warnings, TheCheckLeavesDistAsItIs) {
  // The project is built twice in the same directory, and the files of the first build are
  // compared with those of the second.
  Project p;
  useFixture(p);
  ASSERT_EQ(p.run().Status, 0);
  // Both files are read into strings before the second run, which writes to the same dist.
  const std::string before = p.read("dist/getting-started/welcome/index.html");
  const std::string search = p.read("dist/search.json");
  // The check warns about this link and names /getting-started/configure/ as its fix, yet the page
  // must keep the destination as the author wrote it. A suggestion is never applied to the output.
  EXPECT_NE(before.find("<a href=\"configure.md\">the setup</a>"), std::string::npos);
  EXPECT_NE(search.find("\"title\":\"\""), std::string::npos) << "the untitled page keeps its empty title";
  ASSERT_EQ(p.run().Status, 0);
  // Equal bytes also mean that the output carries nothing that differs from run to run, such as a
  // time or an unstable order.
  EXPECT_EQ(p.read("dist/getting-started/welcome/index.html"), before);
  EXPECT_EQ(p.read("dist/search.json"), search);
}

// Small projects, each with the findings it should give: the files (a path below the
// project root and its bytes) and standard error after the build.
struct Case {
  // Printed with a failed expectation, which is how a failure is traced to its row in the table.
  const char* Name;
  // The bytes are given as string literals and converted from a char pointer, so a zero byte
  // inside one would cut the file short there. Both content/ and static/ paths can be given, since
  // a static file can be the target of a link or take the place of a page.
  std::vector<std::pair<std::string, std::string>> Files;
  // The complete text, in the order the build prints it and with a newline after each warning. An
  // empty string would mean that no warning may appear.
  std::string Err;
};

// The id "main" is part of what the cases test: /#main and /migrate/#main are found on the home
// page and the section index because the template puts it there, while /#none is not. Renaming the
// id here makes those two links warn.
const std::string kTemplate = "<title>{{.Title}}</title><main id=\"main\">{{.Content}}</main>\n";

// Builds a project of the case's files: the build succeeds and warns exactly as the case says.
void expectWarnings(const Case& c) {
  // A new project for each case: a file left from one case could be a valid link target in the
  // next and hide a warning.
  Project p;
  tool_testing::minimalProject(p, kTemplate);
  for (const auto& [path, bytes] : c.Files) p.write(path, bytes);
  ToolRun r = p.run();
  // EXPECT and not ASSERT, so that standard error is compared and shown even when the build fails;
  // that text usually tells why it failed.
  EXPECT_EQ(r.Status, 0) << c.Name;
  EXPECT_EQ(r.Err, c.Err) << c.Name;
}

// Covers how a target is found. The page content/migrate/a.md has the URL /migrate/a/, and
// relative links start from that URL: nope.md on /getting-started/a/ resolves to
// /getting-started/a/nope.md. A link to a Markdown file is also matched against the source files,
// so b.md finds the neighbour content/getting-started/b.md and the warning names its URL.
// Directories below a section do not appear in URLs: content/migrate/sub/c.md is published as
// /migrate/c/, and two files named b.md can therefore meet at /migrate/b/.
TEST(Warnings, Cases) {
  const Case cases[] = {
      {"a static file that takes a page's place is a target, its fragments unknown",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n[b](/migrate/b/#x) [c](/c/#y) [gone](/migrate/b/gone/)\n"},
        {"content/migrate/b.md", "---\ntitle: B\n---\nB\n"},
        {"static/migrate/b/index.html", "<p>static</p>"},
        {"static/c/index.html", "<p>static</p>"}},
       "warn: dist/migrate/b/index.html written twice: static/migrate/b/index.html replaces content/migrate/b.md\n"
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
       "warn: content/getting-started/a.md:5: link to nope.md leads to no page: it resolves to "
       "/getting-started/a/nope.md\n"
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
       "warn: content/migrate/what?.md:6: link to z.png names no file: it resolves to /migrate/what?/z.png\n"},
      {"a Markdown destination is checked as the converter writes it, a raw one as a browser reads it",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n[1](/migrate/a/\\\n) [2](< /migrate/a/>) [3](/migrate/a/?q=\\)\n\n"
         "<a href=\" \\migrate\\a\\ \">4</a> <a href=\"/migrate/a/%5C\">5</a>\n"}},
       "warn: content/migrate/a.md:4: link to /migrate/a/\\ leads to no page\n"
       // The converter writes the space as %20: the link is relative.
       "warn: content/migrate/a.md:5: link to  /migrate/a/ leads to no page: it resolves to /migrate/a/ /migrate/a/; "
       "write /migrate/a/\n"
       "warn: content/migrate/a.md:7: link to /migrate/a/%5C leads to no page\n"},
      {"fragments: raw ids, a names, escaped and non-ASCII ids",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n<span id=\"caf\xC3\xA9\"></span><a name=\"n&amp;m\"></a>\n\n"
         "[1](#caf%C3%A9) [2](#caf\xC3\xA9) [3](#n&m) [4](#Caf) <a href=\"#n&amp;m\">5</a> <a href='#x'>6</a>\n"}},
       "warn: content/migrate/a.md:6: link to #Caf names no heading on this page: write #caf\xC3\xA9\n"
       "warn: content/migrate/a.md:6: link to #x names no heading on this page\n"},
      {"lines count from the file's first line, front matter and CRLF included",
       {{"content/migrate/a.md", "---\r\ntitle: A\r\nx: 1\r\n---\r\n\r\n[a](/nope/)\r\n"},
        {"content/migrate/b.md", "[b](/nope/)\n"},
        {"content/migrate/c.md", "---\ntitle: C---\n[c](/nope/)\n"}},
       "warn: content/migrate/a.md:3: front matter key x is not read\n"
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
       "warn: content/migrate/a.md:4: key order given twice: the last one counts\n"
       "warn: content/migrate/a.md:4: order \"1e3\" is not a whole number: the page sorts as 0\n"
       "warn: content/migrate/b.md:2: order \" 4\" is not a whole number: the page sorts as 0\n"
       "warn: content/migrate/b.md:3: page has no title\n"
       "warn: content/migrate/d.md:3: order \"99999999999999999999x\" is not a whole number: the page sorts as "
       "9223372036854775807\n"
       "warn: content/migrate/f.md:1: front matter opened here is never closed: none of its fields are read\n"},
  };
  // A mismatch in one case does not end the loop, so a single run reports every case that differs.
  for (const Case& c : cases) expectWarnings(c);
}

// Mistakes writers make, each with the warning it gets: the fix where one clear fix exists,
// none where the choice is not clear.
TEST(Warnings, NearMissesNameTheirFix) {
  // Repeated headings get numbered ids, here setup, setup-1 and setup-2. The link to #setup-3 is
  // about equally near to each of them and gets no fix, while #instalation is near to installation
  // alone and does. Removing the repeated headings would leave one candidate and change the
  // expected text.
  const std::string b = "---\ntitle: B\n---\n## Installation\n\n## Setup\n\n## Setup\n\n## Setup\n";
  const Case cases[] = {
      {"an id made by another tool's rule",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n## Configuraci\xC3\xB3n r\xC3\xA1pida\n\n## The max_retries option\n\n"
         "[1](#configuraci\xC3\xB3n-r\xC3\xA1pida) [2](#the_max_retries_option) [3](#The-Max-Retries-Option)\n"}},
       "warn: content/migrate/a.md:8: link to #configuraci\xC3\xB3n-r\xC3\xA1pida names no heading on this page: "
       "write #configuracin-rpida\n"
       "warn: content/migrate/a.md:8: link to #the_max_retries_option names no heading on this page: "
       "write #the-max-retries-option\n"
       "warn: content/migrate/a.md:8: link to #The-Max-Retries-Option names no heading on this page: "
       "write #the-max-retries-option\n"},
      {"a typo in an id on another page; several near ids give no fix",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n[1](/migrate/b/#instalation) [2](../b/#setup-3) [3](b/#x)\n"},
        {"content/migrate/b.md", b}},
       "warn: content/migrate/a.md:4: link to /migrate/b/#instalation names no heading there: "
       "write /migrate/b/#installation\n"
       "warn: content/migrate/a.md:4: link to ../b/#setup-3 names no heading there\n"
       "warn: content/migrate/a.md:4: link to b/#x leads to no page: it resolves to /migrate/a/b/; write "
       "/migrate/b/#x\n"},
      {"a typo in a slug or a section, a page's file name, a section's",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n[1](/migrate/moev-email/) [2](move-email.html) [3](/migrate/move-emal/index.html)\n"
         "[4](/migrat/) [5](/getting-started/move-email/#top) [6](/migrate/nope/) [7](stages/)\n"},
        {"content/migrate/move-email.md", "---\ntitle: M\n---\nM\n"}},
       "warn: content/migrate/a.md:4: link to /migrate/moev-email/ leads to no page: write /migrate/move-email/\n"
       "warn: content/migrate/a.md:4: link to move-email.html leads to no page: it resolves to "
       "/migrate/a/move-email.html; write /migrate/move-email/\n"
       "warn: content/migrate/a.md:4: link to /migrate/move-emal/index.html leads to no page: "
       "write /migrate/move-email/\n"
       "warn: content/migrate/a.md:5: link to /migrat/ leads to no page: write /migrate/\n"
       "warn: content/migrate/a.md:5: link to /getting-started/move-email/#top leads to no page: "
       "write /migrate/move-email/#top\n"
       "warn: content/migrate/a.md:5: link to /migrate/nope/ leads to no page\n"
       "warn: content/migrate/a.md:5: link to stages/ leads to no page: it resolves to /migrate/a/stages/\n"},
      {"two pages of one slug in other sections give no fix",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n[1](/drafts/linux/) [2](/other/linux/)\n"},
        {"content/getting-started/linux.md", "---\ntitle: L\n---\nL\n"},
        {"content/migrate/x/linux.md", "---\ntitle: L\n---\nL\n"}},
       "warn: content/migrate/a.md:4: link to /drafts/linux/ leads to no page\n"
       "warn: content/migrate/a.md:4: link to /other/linux/ leads to no page\n"},
      {"a file path that exists from the root, or from the page",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n![1](img/x.png) ![2](../../img/y.png) ![3](/pic.png) [4](/doc.pdf) ![5](img/nope.png)\n"},
        {"static/img/x.png", "png"},
        {"static/img/y.png", "png"},
        {"static/migrate/a/pic.png", "png"},
        {"static/migrate/a/doc.pdf", "pdf"}},
       "warn: content/migrate/a.md:4: image img/x.png names no file: it resolves to /migrate/a/img/x.png; "
       "write /img/x.png\n"
       "warn: content/migrate/a.md:4: image /pic.png names no file: write pic.png\n"
       "warn: content/migrate/a.md:4: link to /doc.pdf names no file: write doc.pdf\n"
       "warn: content/migrate/a.md:4: image img/nope.png names no file: it resolves to /migrate/a/img/nope.png\n"},
      {"front matter keys that are not read, once per file and key",
       {{"content/migrate/a.md",
         "---\ntitle: A\ndraft: true\nweight: 3\nTitle: Big\ndraft: false\nTags: x\n# note: y\ntitel: t\n---\nA\n"},
        {"content/migrate/b.md", "---\nTitle: B\nsidebar_position: 2\nsummary: S\n---\nB\n"}},
       "warn: content/migrate/a.md:3: front matter key draft is not read\n"
       "warn: content/migrate/a.md:4: front matter key weight is not read: write order\n"
       "warn: content/migrate/a.md:5: front matter key Title is not read: write title\n"
       "warn: content/migrate/a.md:7: front matter key Tags is not read\n"
       "warn: content/migrate/a.md:9: front matter key titel is not read: write title\n"
       "warn: content/migrate/b.md:1: page has no title\n"
       "warn: content/migrate/b.md:2: front matter key Title is not read: write title\n"
       "warn: content/migrate/b.md:3: front matter key sidebar_position is not read: write order\n"
       "warn: content/migrate/b.md:4: front matter key summary is not read: write description\n"},
      {"front matter quotes that read otherwise, and keys given twice",
       {{"content/migrate/a.md", "---\ntitle: \"Say \\\"hi\\\"\"\norder: 1\norder: 2\n---\nA\n"},
        {"content/migrate/b.md",
         "---\ntitle: The word \"async\"\ndescription: 'Don't panic'\ntitle: The word \"async\"\n---\nB\n"},
        {"content/migrate/c.md", "---\ntitle: \"Don't say 'never'\"\ndescription: It's \"fine\" here\n---\nC\n"},
        {"content/migrate/d.md", "---\ntitle: \"Don't panic\"\ndescription: 'A \"quoted\" word'\n---\nD\n"}},
       "warn: content/migrate/a.md:2: quoted value: \\\" is not an escape here\n"
       "warn: content/migrate/a.md:4: key order given twice: the last one counts\n"
       "warn: content/migrate/b.md:4: key title given twice: the last one counts\n"
       "warn: content/migrate/b.md:4: quoted value: only the quotes at its ends are dropped: title is The word "
       "\"async\n"
       "warn: content/migrate/c.md:2: quoted value: only the quotes at its ends are dropped: title is Don't say "
       "'never\n"},
      {"a byte order mark before the front matter",
       {{"content/migrate/a.md", "\xEF\xBB\xBF---\ntitle: A\n---\nA\n"}},
       "warn: content/migrate/a.md:1: byte order mark before the front matter: it is not read\n"
       "warn: content/migrate/a.md:1: page has no title\n"},
      {"references with no definition and footnotes",
       {{"content/migrate/a.md", "---\ntitle: A\n---\nSee [the guide][guide] and [Setup][], as in [^1].\n\n"
                                 "[the\nguide][my\n  guide] ![pic][img]\n\n[^1]: The note.\n\n# Heading [^2]\n"}},
       "warn: content/migrate/a.md:4: no definition for [guide]\n"
       "warn: content/migrate/a.md:4: no definition for [Setup]\n"
       "warn: content/migrate/a.md:4: footnotes are not supported: [^1] stays text\n"
       "warn: content/migrate/a.md:6: no definition for [my guide]\n"
       "warn: content/migrate/a.md:8: no definition for [img]\n"
       "warn: content/migrate/a.md:10: footnotes are not supported: [^1] stays text\n"
       "warn: content/migrate/a.md:12: footnotes are not supported: [^2] stays text\n"},
      {"task markers with text right after them",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n- [X](https://x.com/u) on X\n- [x]Extract\n- [ ](/a/)\n- [x] fine\n\n1. [X](/b/)\n"}},
       "warn: content/migrate/a.md:4: task marker: [X] becomes a checkbox; write \\[X] for text\n"
       "warn: content/migrate/a.md:5: task marker: [x] becomes a checkbox; write \\[x] for text\n"
       "warn: content/migrate/a.md:6: task marker: [ ] becomes a checkbox; write \\[ ] for text\n"
       "warn: content/migrate/a.md:9: task marker: [X] becomes a checkbox; write \\[X] for text\n"},
      {"raw HTML: srcset candidates, poster, source src",
       {{"content/migrate/a.md", "---\ntitle: A\n---\n<picture><source srcset=\"/img/x.png 1x,/img/a.webp 2x\">"
                                 "<img src=\"/img/x.png\" srcset=\"/img/x.png, /img/b.png 640w\"></picture>\n"
                                 "<video poster=\"/img/p.png\"><source src=\"/v.mp4\" type=\"video/mp4\"></video>\n"},
        {"static/img/x.png", "png"}},
       "warn: content/migrate/a.md:4: image /img/a.webp names no file\n"
       "warn: content/migrate/a.md:4: image /img/b.png names no file\n"
       "warn: content/migrate/a.md:5: image /img/p.png names no file\n"
       "warn: content/migrate/a.md:5: source /v.mp4 names no file\n"},
      {"a base element: the page's links are not checked",
       {{"content/migrate/a.md",
         "---\ntitle: A\n---\n[gone](/nope/) [x][none]\n\n<base href=\"https://example.com/docs/\">\n\n"
         "<base href=\"/\"> ![i](img/nope.png)\n"}},
       "warn: content/migrate/a.md:4: no definition for [none]\n"
       "warn: content/migrate/a.md:6: <base href> changes where the links of this page lead: they are not checked\n"},
  };
  // Same procedure as in Cases: each row is built as its own project and compared in full, so a
  // fix that appears where the row has none is a failure as well.
  for (const Case& c : cases) expectWarnings(c);
}

// Correct links, brackets of prose and of code, and raw HTML as a browser reads it: none
// gives a warning.
TEST(Warnings, CorrectSourceGivesNone) {
  // Most rows stand close to something that does warn: m[i][j][k] looks like a reference without a
  // definition, [^1] like a footnote until a definition makes it a link, and "- [x] done" differs
  // from "- [x]Extract" by a space. The fragments #top and # need no heading, as both mean the top
  // of the page. A base element matters to links through its href, so one with just a target
  // leaves the links checked and quiet.
  const std::pair<const char*, const char*> cases[] = {
      {"prose brackets", "As written [sic], array[0] and m[i][j][k], x[1][] and f(x)[k][l].\n"},
      {"code and escapes", "`[x][y]` and `[^1]`, \\[x][y], \\[^1], [x]\\[y], [^ not one].\n\n    [^2] [a][b]\n"},
      {"defined references", "[x][ok], [ok][], [OK], ![i][pic]\n\n[ok]: /migrate/a/\n[pic]: /img/x.png\n"},
      {"a footnote-like label that is defined", "[^1]\n\n[^1]: /migrate/a/\n"},
      {"task items", "- [x] done\n- [ ] todo\n- [X]\n- [x]\tok\n- a [x] b\n"},
      {"ids and links that meet", "## Set up\n\n[a](#set-up) [b](/migrate/a/#set-up) [c](#top) [d](#)\n"},
      {"raw references read as a browser reads them",
       "<a href=\"/files/x&amp.txt\">x</a> <span id=\"n&amp\"></span> [n](#n&) "
       "<img srcset=\"/img/x.png 1x, /img/x.png 2x\" src=\"/img/x.png\">\n"},
      {"a base element without href", "<base target=\"_blank\"> [a](/migrate/a/)\n"},
      {"files and pages that exist", "![i](/img/x.png) ![j](../../img/x.png) [p](../a/) [s](/migrate/)\n"},
  };
  for (const auto& [name, body] : cases) {
    // Built anew for each row, so the page a.md and its two static files are the whole of what a
    // row adds to the minimal project.
    Project p;
    tool_testing::minimalProject(p, kTemplate);
    // Title, order and description are all set and valid, so the front matter cannot cause a
    // warning and whatever appears comes from the body. The literal is wrapped in std::string
    // because two char pointers cannot be added.
    p.write("content/migrate/a.md", std::string("---\ntitle: A\norder: 1\ndescription: D\n---\n") + body);
    // Target of the image rows. From the page's URL /migrate/a/ the path ../../img/x.png climbs
    // two levels and gives /img/x.png, the same file that the absolute form names.
    p.write("static/img/x.png", "png");
    // Needed by the raw HTML row: a browser reads "&amp" without a semicolon before a dot as "&",
    // so href="/files/x&amp.txt" asks for x&.txt. A check that left the entity as written would
    // look for another name and warn.
    p.write("static/files/x&.txt", "x");
    ToolRun r = p.run();
    // Checked apart from the empty standard error, as a run that fails without a message would
    // otherwise pass.
    EXPECT_EQ(r.Status, 0) << name;
    EXPECT_EQ(r.Err, "") << name;
  }
}

// Signed orders are whole numbers too: -2 and +3 must both be accepted without a warning. This
// project uses the default template of minimalProject, not kTemplate.
TEST(Warnings, ABuildWithoutFindingsSaysNothingMore) {
  Project p;
  tool_testing::minimalProject(p);
  // The second "# Top" gets the id top-1, so the link #top-1 leads to it. The link ../b/#end
  // starts from /migrate/a/ and reaches /migrate/b/, a page that comes later in the walk: its ids
  // have to be known before the links of this page are judged. The target /style.css is not
  // written here and has to come from the minimal project.
  p.page("migrate/a.md", "title: A\norder: -2\n",
         "# Top\n\n[b](../b/#end) [self](#top-1) [css](/style.css)\n\n# Top\n");
  // The id end comes from raw HTML and not from a Markdown heading; a check that gathered ids from
  // headings alone would warn about the link on the other page.
  p.page("migrate/b.md", "title: B\norder: +3\n", "<h2 id=\"end\">End</h2>\n");
  ToolRun r = p.run();
  ASSERT_EQ(r.Status, 0) << r.Err;
  // The build's summary goes to standard output, so standard error has to be completely empty
  // here.
  EXPECT_EQ(r.Err, "");
}

}  // namespace
