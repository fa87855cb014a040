// Permission failures end the run with their exact fatal line, exit status 1 and nothing on
// standard output. As root the tool runs as uid/gid 65534 on a tree given to that identity,
// so the modes below are enforced either way.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;

struct Case {
  const char* Name;
  std::function<void(const Project&)> Prepare;  // runs after the tree was given away
  int Umask;
  const char* Line;  // the whole of standard error
};

void chmodOrDie(const std::string& path, mode_t mode) { ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path; }

TEST(FaultPermissions, EachFailureGivesItsFatalLine) {
  const Case cases[] = {
      {"unreadable page", [](const Project& p) { chmodOrDie(p.path("content/getting-started/b.md"), 0); }, -1,
       "error: collect pages: read content/getting-started/b.md: open content/getting-started/b.md: "
       "permission denied\n"},
      {"unreadable page directly in content",
       [](const Project& p) {
         p.write("content/notes.md", "top level\n");
         chmodOrDie(p.path("content/notes.md"), 0);
       },
       -1, "error: collect pages: read content/notes.md: open content/notes.md: permission denied\n"},
      {"unreadable directory in content",
       [](const Project& p) {
         p.titledPage("migrate/deep/c.md", "C");
         chmodOrDie(p.path("content/migrate/deep"), 0);
       },
       -1, "error: collect pages: open content/migrate/deep: permission denied\n"},
      {"unreadable content", [](const Project& p) { chmodOrDie(p.path("content"), 0); }, -1,
       "error: collect pages: open content: permission denied\n"},
      {"unreadable template", [](const Project& p) { chmodOrDie(p.path("templates/page.html"), 0); }, -1,
       "error: parse template: open templates/page.html: permission denied\n"},
      {"unwritable dist parent", [](const Project& p) { chmodOrDie(p.Dir, 0555); }, -1,
       "error: mkdir dist/getting-started/a: mkdir dist: permission denied\n"},
      {"page directory that may not be created", [](const Project&) {}, 0222,
       "error: mkdir dist/getting-started/a: mkdir dist/getting-started: permission denied\n"},
      {"unreadable static file",
       [](const Project& p) {
         p.write("static/secret.css", "p{}");
         chmodOrDie(p.path("static/secret.css"), 0);
       },
       -1, "error: copy static: open static/secret.css: permission denied\n"},
      {"unreadable static directory",
       [](const Project& p) {
         p.write("static/img/a.png", "png");
         chmodOrDie(p.path("static/img"), 0);
       },
       -1, "error: copy static: open static/img: permission denied\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    p.titledPage("getting-started/b.md", "B");
    ASSERT_FALSE(tool_testing::giveAway(p.Root.path()));
    c.Prepare(p);
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir, {.Unprivileged = true, .Umask = c.Umask});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, c.Line);
    EXPECT_EQ(r.Out, "");
    tool_testing::unlock(p.Root.path());  // so that the temporary tree can be removed
  }
}

// With no page to render, the first file the run creates is the home page: a dist that was
// created without write permission (umask 0222) refuses it.
TEST(FaultPermissions, PageFileThatMayNotBeCreated) {
  Project p(tool_testing::kFlatTemplate);
  ASSERT_FALSE(tool_testing::giveAway(p.Root.path()));
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir, {.Unprivileged = true, .Umask = 0222});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "error: create dist/index.html: open dist/index.html: permission denied\n");
  EXPECT_EQ(r.Out, "");
  tool_testing::unlock(p.Root.path());
}

// A stale dist that cannot be emptied stops the run before anything is read.
TEST(FaultPermissions, StaleDistThatCannotBeRemoved) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  p.write("dist/old/stale.html", "stale");
  ASSERT_FALSE(tool_testing::giveAway(p.Root.path()));
  chmodOrDie(p.path("dist/old"), 0555);
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir, {.Unprivileged = true});
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err.rfind("error: rm dist: ", 0), 0u) << r.Err;
  EXPECT_NE(r.Err.find("dist/old/stale.html: permission denied\n"), std::string::npos) << r.Err;
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(common_testing::readAll(p.path("dist/old/stale.html")), "stale");
  tool_testing::unlock(p.Root.path());
}

}  // namespace
