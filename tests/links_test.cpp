// Symbolic links in content/ and static/: a link that leads outside the project is not read,
// links that stay inside work as files always did, and links the walk does not follow say
// so; sources that are no regular file fail before anything is written for them.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

TEST(Links, ContentLinksAreReadOnlyInsideTheProject) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  p.write("notes/inside.md", "---\ntitle: Inside\n---\nKept in the project.\n");
  p.write("notes/shared/s.md", "---\ntitle: Shared\n---\n");
  p.symlink("/etc/hostname", "hop.md");
  p.Root.write("outside/migrate/m.md", "---\ntitle: M\n---\n");
  p.symlink("/etc/passwd", "content/getting-started/passwd.md");
  p.symlink("../../notes/inside.md", "content/getting-started/inside.md");
  p.symlink("../../hop.md", "content/getting-started/via-inside.md");
  p.symlink("../../notes/shared", "content/getting-started/shared");
  p.symlink("../../outside/migrate", "content/migrate");
  p.symlink("/etc/hostname", "content/getting-started/not-markdown.txt");
  ToolRun r = p.run();
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "warn: content/getting-started/passwd.md: symbolic link leads outside the project: not read\n"
                   "warn: content/getting-started/shared: symbolic link to a directory is not followed: its pages are "
                   "left out\n"
                   "warn: content/getting-started/via-inside.md: symbolic link leads outside the project: not read\n"
                   "warn: content/migrate: symbolic link to a directory is not followed: its pages are left out\n");
  EXPECT_EQ(r.Out.rfind("Built 2 pages in ", 0), 0u) << r.Out;
  EXPECT_NE(p.read("dist/getting-started/inside/index.html").find("Kept in the project."), std::string::npos);
  EXPECT_FALSE(p.has("dist/getting-started/passwd"));
  EXPECT_FALSE(p.has("dist/getting-started/via-inside"));
}

// The shared fonts live in the sibling web site project: a link there is read only when it
// stays inside that project, so no file of the machine (the build's environment, a key) is
// published under dist/public/fonts/.
TEST(Links, FontLinksAreReadOnlyInsideTheWebsiteProject) {
  struct Case {
    const char* Name;
    const char* Target;  // relative to the fonts folder, or absolute
    const char* Copied;  // what dist/public/fonts/link.woff2 holds; nullptr: not there
  };
  const Case cases[] = {
      {"the build's environment", "/proc/self/environ", nullptr},
      {"a file outside both projects", "../../../../outside/keep.txt", nullptr},
      {"a file of the project being built", "../../../../proj/secret.txt", nullptr},
      {"a folder outside", "../../../../outside", nullptr},
      {"a file of the web site project", "../../other.woff2", "other font"},
      {"a file beside it", "a.woff2", "font"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    p.write("secret.txt", "project secret\n");
    p.Root.write("website/static/public/fonts/a.woff2", "font");
    p.Root.write("website/static/other.woff2", "other font");
    ASSERT_EQ(::symlink(c.Target, (p.Root / "website/static/public/fonts/link.woff2").c_str()), 0);
    ToolRun r = p.run();
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, c.Copied != nullptr ? ""
                                         : "warn: ../website/static/public/fonts/link.woff2: symbolic link leads "
                                           "outside the project: not read\n");
    EXPECT_EQ(p.read("dist/public/fonts/a.woff2"), "font");
    if (c.Copied != nullptr) {
      EXPECT_EQ(p.read("dist/public/fonts/link.woff2"), c.Copied);
    } else {
      EXPECT_FALSE(p.has("dist/public/fonts/link.woff2"));
    }
  }
}

// A link to a file whose reads wait for data (the kernel log) is outside the project and is
// not opened at all; the build does not hang on it.
TEST(Links, StaticLinkToAFileThatBlocksIsNotRead) {
  if (::access("/proc/kmsg", F_OK) != 0) GTEST_SKIP() << "no /proc/kmsg";
  Project p(tool_testing::kFlatTemplate);
  p.symlink("/proc/kmsg", "static/kmsg");
  ToolRun r = p.run({.TimeoutSeconds = 60});
  EXPECT_EQ(r.Signal, 0) << "the run hung";
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "warn: static/kmsg: symbolic link leads outside the project: not read\n");
  EXPECT_FALSE(p.has("dist/kmsg"));
}

// Devices inside the project are refused by kind, and nothing of their name lands in dist.
TEST(Links, DevicesFailBeforeAnythingIsWritten) {
  if (!common_testing::isRoot()) GTEST_SKIP() << "making a device node needs root";
  struct Case {
    const char* Rel;
    const char* Err;
  };
  const Case cases[] = {
      {"static/zero", "error: copy static: copy static/zero: not a regular file\n"},
      {"content/getting-started/zero.md",
       "error: collect pages: read content/getting-started/zero.md: read content/getting-started/zero.md: "
       "not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Rel);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    ASSERT_EQ(::mknod(p.path(c.Rel).c_str(), S_IFCHR | 0644, makedev(1, 5)), 0);
    ToolRun r = p.run({.TimeoutSeconds = 60});
    EXPECT_EQ(r.Signal, 0) << "the run hung";
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_FALSE(p.has("dist/zero"));
  }
}

}  // namespace

namespace {
// A link in static/ at a page's path that is not read leaves the page in place, and no
// warning says it was replaced.
TEST(Links, StaticLinkNotReadReplacesNoPage) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  p.symlink("/etc/hostname", "static/index.html");
  ToolRun r = p.run();
  EXPECT_EQ(r.Status, 0);
  EXPECT_EQ(r.Err, "warn: static/index.html: symbolic link leads outside the project: not read\n");
  EXPECT_NE(p.read("dist/index.html").find("<title>"), std::string::npos);
}
}  // namespace
