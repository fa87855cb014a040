// Standard output and standard error that cannot be written, and names that would act on
// the terminal: a lost warning costs nothing, a lost summary line is a failure, and every
// name reaches the terminal escaped.
#include <gtest/gtest.h>

#include <string>

#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

// Pages that warn while the site is rendered (two files with one output path) and after it
// (links to nowhere), so that a broken standard error is met in the middle of the build.
void warningProject(const Project& p) {
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(i);
    p.titledPage("getting-started/p" + n + ".md", "P" + n, "[gone](/nowhere/" + n + "/)\n");
    p.titledPage("getting-started/sub/p" + n + ".md", "Again " + n);
  }
  p.write("static/style.css", "body{}");
}

TEST(FaultStreams, StandardErrorWithoutAReaderDoesNotStopTheBuild) {
  Project p(tool_testing::kNavTemplate);
  warningProject(p);
  ToolRun normal = p.run();
  ASSERT_EQ(normal.Status, 0) << normal.Err;
  ASSERT_NE(normal.Err, "");
  const tool_testing::Snapshot want = tool_testing::snapshot(p.path("dist"));

  ToolRun r = p.run({.StderrReaderGone = true});
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Out.rfind("Built 80 pages in ", 0), 0u) << r.Out;
  EXPECT_EQ(tool_testing::diff(want, tool_testing::snapshot(p.path("dist"))), "");
}

TEST(FaultStreams, SummaryLineThatCannotBeWrittenFailsTheRun) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  ToolRun r = p.run({.StdoutPath = "/dev/full"});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "error: write summary: write standard output: no space left on device\n");
  // Everything before the summary was done.
  EXPECT_TRUE(p.has("dist/sitemap.xml"));

  // Both at once: the fatal line is lost too, and the status still says the run failed.
  r = p.run({.StderrReaderGone = true, .StdoutPath = "/dev/full"});
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Status, 1);
}

TEST(FaultStreams, ControlBytesInNamesAreWrittenEscaped) {
  struct Case {
    const char* Name;
    std::string File;  // below content/getting-started/, or static/ and dist as they are
    std::string Link;  // a symbolic link's target, or "" for a file
    std::string Err;   // the whole of standard error
  };
  const Case cases[] = {
      {"escape sequences in a warning", "t\x1b]0;owned\x07\x1b[2J.md", "",
       "warn: content/getting-started/t\\x1b]0;owned\\x07\\x1b[2J.md:1: page has no title\n"},
      {"a line feed that would forge a line", "x\nerror: forged.md", "",
       "warn: content/getting-started/x\\x0aerror: forged.md:1: page has no title\n"},
      {"C1 and a right-to-left override", "r\xc2\x9b\xe2\x80\xaegpj.md", "",
       "warn: content/getting-started/r\\u009b\\u202egpj.md:1: page has no title\n"},
      {"a name in an error line", "dangling\r.md", "missing",
       "error: collect pages: read content/getting-started/dangling\\x0d.md: open "
       "content/getting-started/dangling\\x0d.md: no such file or directory\n"},
      {"a link target", "dist", "www\x1b[8m",
       "warn: dist is a symbolic link to www\\x1b[8m: the link is replaced by a directory, and nothing is "
       "written to www\\x1b[8m\n"},
      {"a name in static", "static/\x1b[1A.txt", "/etc/hostname",
       "warn: static/\\x1b[1A.txt: symbolic link leads outside the project: not read\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    const bool top = c.File.starts_with("static/") || c.File == "dist";
    const std::string rel = top ? c.File : "content/getting-started/" + c.File;
    if (c.Link.empty()) {
      p.write(rel, "no front matter\n");
    } else {
      p.symlink(c.Link, rel);
    }
    ToolRun r = p.run();
    EXPECT_EQ(r.Err, c.Err);
  }
}

}  // namespace
