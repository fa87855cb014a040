// Hostile trees: links in static (to a file, to a directory, dangling, a loop), a dist that
// is a link, a content root that is a link, and very deep directories. Each gives its
// documented result without a crash, and nothing outside dist changes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fs.h"
#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;

TEST(HostileTrees, LinksInStatic) {
  struct Case {
    const char* Name;
    const char* Target;  // relative to static/, or absolute
    int Status;
    const char* Err;
  };
  const Case cases[] = {
      {"link to a file of the project outside the tree", "../keep.txt", 0, ""},
      {"link to a file outside the project", "../../outside/keep.txt", 0,
       "warn: static/link: symbolic link leads outside the project: not read\n"},
      {"link to a directory outside the project", "../../outside", 0,
       "warn: static/link: symbolic link leads outside the project: not read\n"},
      {"link to a directory", "../content", 1, "error: copy static: read static/link: is a directory\n"},
      {"dangling link", "missing", 1, "error: copy static: open static/link: no such file or directory\n"},
      {"link to itself", "link", 1, "error: copy static: open static/link: too many levels of symbolic links\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    p.write("static/a.css", "a{}");
    p.write("keep.txt", "inside the project\n");
    p.symlink(c.Target, "static/link");
    const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path(), {"proj/dist"});
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(r.Out.empty(), c.Status != 0) << r.Out;
    EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path(), {"proj/dist"})), "");
    EXPECT_EQ(common_testing::readAll(p.path("dist/a.css")), "a{}");
    if (c.Status == 0 && c.Err[0] == 0) {
      // The link arrives as a regular file holding its target's bytes.
      auto kind = lstatKind(p.path("dist/link"));
      EXPECT_EQ(kind.Value, EntryKind::Regular);
      EXPECT_EQ(common_testing::readAll(p.path("dist/link")), "inside the project\n");
    } else if (c.Status == 0) {
      EXPECT_FALSE(p.has("dist/link"));
    }
  }
}

// A loop of two links, and links inside a subdirectory, fail at the first of them in walk
// order, after the entries before it were copied.
TEST(HostileTrees, LinkLoopInStatic) {
  Project p(tool_testing::kFlatTemplate);
  p.write("static/0.txt", "first");
  p.symlink("loop-b", "static/loop-a");
  p.symlink("loop-a", "static/loop-b");
  p.write("static/z.txt", "last");
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "error: copy static: open static/loop-a: too many levels of symbolic links\n");
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(common_testing::readAll(p.path("dist/0.txt")), "first");
  EXPECT_FALSE(lstatKind(p.path("dist/z.txt")).Value == EntryKind::Regular);
}

// dist as a link: the link is removed as a link and a real dist is written; what it pointed
// to is left alone.
TEST(HostileTrees, DistThatIsALink) {
  struct Case {
    const char* Name;
    const char* Target;
  };
  const Case cases[] = {
      {"to a directory outside", "../outside"},
      {"to a file outside", "../outside/keep.txt"},
      {"dangling", "../outside/missing"},
      {"to the project itself", "."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    p.symlink(c.Target, "dist");
    const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path(), {"proj/dist"});
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, std::string("warn: dist is a symbolic link to ") + c.Target +
                         ": the link is replaced by a directory, and nothing is written to " + c.Target + "\n");
    EXPECT_EQ(lstatKind(p.path("dist")).Value, EntryKind::Directory);
    EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path(), {"proj/dist"})), "");
    EXPECT_EQ(tool_testing::filesBelow(p.path("dist")),
              (std::vector<std::string>{"getting-started/a/index.html", "getting-started/index.html", "index.html",
                                        "search.json", "sitemap.xml"}));
  }
}

// A content root that is a link is not followed: no pages, a complete empty site, and a
// warning that says why.
TEST(HostileTrees, ContentThatIsALink) {
  Project p(tool_testing::kFlatTemplate);
  p.Root.write("outside/content/getting-started/a.md", "---\ntitle: A\n---\nA\n");
  common_testing::mustSucceed(removeTree(p.path("content")));
  p.symlink("../outside/content", "content");
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "warn: content: symbolic link is not followed: no pages are read\n");
  EXPECT_EQ(r.Out.rfind("Built 0 pages in ", 0), 0u) << r.Out;
  EXPECT_EQ(common_testing::readAll(p.path("dist/search.json")), "[]");
}

// Creates depth nested directories named "d" below dir by relative steps (no path is ever
// handed to the system whole), and a file at the bottom.
void nest(const std::string& dir, int depth, const std::string& file, const std::string& bytes) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  for (int i = 0; i < depth; ++i) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
    ::close(fd);
    ASSERT_GE(next, 0);
    fd = next;
  }
  int f = ::openat(fd, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(f, 0);
  ASSERT_EQ(::write(f, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ::close(f);
  ::close(fd);
}

// Deep trees are walked without recursion limits: 1,500 levels (paths of about 3 KB) in
// content and in static.
TEST(HostileTrees, DeeplyNestedDirectories) {
  Project p(tool_testing::kFlatTemplate);
  p.mkdir("content/migrate");
  nest(p.path("content/migrate"), 1500, "deep.md", "---\ntitle: Deep\n---\nAt the bottom.\n");
  nest(p.path("static"), 1500, "deep.txt", "deep asset");
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_NE(common_testing::readAll(p.path("dist/migrate/deep/index.html")).find("At the bottom."), std::string::npos);
  std::string rel;
  for (int i = 0; i < 1500; ++i) rel += "d/";
  EXPECT_EQ(common_testing::readAll(p.path("dist/" + rel + "deep.txt")), "deep asset");
}

// Deeper than a path may be long: the walk fails with the system's error, cleanly.
TEST(HostileTrees, PathLongerThanTheSystemAllows) {
  Project p(tool_testing::kFlatTemplate);
  p.mkdir("content/migrate");
  nest(p.path("content/migrate"), 2100, "deep.md", "deep");
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err.rfind("error: collect pages: ", 0), 0u) << r.Err.substr(0, 200);
  EXPECT_NE(r.Err.find(": file name too long\n"), std::string::npos) << r.Err.substr(r.Err.size() - 200);
  // The tree is deeper than the cleanup of TempDir can reach with whole paths: remove it
  // by relative steps, holding no descriptor per level (there are more levels than a
  // process may hold descriptors).
  int home = ::open(".", O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(::chdir(p.path("content/migrate").c_str()), 0);
  int depth = 0;
  while (::chdir("d") == 0) ++depth;
  ::unlink("deep.md");
  for (; depth > 0; --depth) {
    if (::chdir("..") != 0 || ::rmdir("d") != 0) break;
  }
  ASSERT_EQ(::fchdir(home), 0);
  ::close(home);
  EXPECT_EQ(depth, 0);
}

}  // namespace
