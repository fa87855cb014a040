// Set-ups of dist/ that the build cannot simply delete: what can be known before deleting is
// checked before anything goes, and a dist/ that is a mount point is emptied, kept and filled.
#include <sys/mount.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/fs.h"
#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

// A file system mounted for the test's length.
struct Mount {
  std::string Path;
  // Stays false when the mount fails, for example without the privilege; the test then skips and
  // the destructor leaves the path alone.
  bool Done = false;
  // Path must already be a directory, since mount creates none. What the test writes there
  // afterwards lands on the tmpfs and is gone with it.
  explicit Mount(std::string path) : Path(std::move(path)) {
    Done = ::mount("docs-test", Path.c_str(), "tmpfs", 0, "size=16m") == 0;
  }
  ~Mount() {
    // MNT_DETACH takes the mount out of the tree at once, even if something still has it open.
    if (Done) ::umount2(Path.c_str(), MNT_DETACH);
  }
};

void sitePages(const Project& p) {
  p.titledPage("getting-started/a.md", "A");
  p.titledPage("migrate/b.md", "B");
  p.write("static/style.css", "body{}");
}

TEST(FaultOutputRoot, DistThatIsAMountPointIsEmptiedAndFilled) {
  if (!common_testing::isRoot()) GTEST_SKIP() << "mounting a file system needs root";
  Project p(tool_testing::kNavTemplate);
  sitePages(p);
  ToolRun plain = p.run();
  ASSERT_EQ(plain.Status, 0) << plain.Err;
  // The tree an ordinary dist/ ends up with is the yardstick for the runs on the mount.
  const tool_testing::Snapshot want = tool_testing::snapshot(p.path("dist"));
  common_testing::mustSucceed(removeTree(p.path("dist")));

  p.mkdir("dist");
  // Declared after p, so it is destroyed first: the tmpfs is unmounted before the project goes.
  Mount m(p.path("dist"));
  if (!m.Done) GTEST_SKIP() << "this system lets no tmpfs be mounted here";
  p.write("dist/stale/old.html", "from before");
  p.write("dist/.hidden", "x");
  // The first run meets the stale and hidden entries, the second the output of the first.
  for (int run = 0; run < 2; ++run) {
    ToolRun r = p.run();
    EXPECT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err, plain.Err);
    EXPECT_TRUE(isMountPoint(p.path("dist")));
    EXPECT_EQ(tool_testing::diff(want, tool_testing::snapshot(p.path("dist"))), "");
  }
}

TEST(FaultOutputRoot, DistThatCannotGoIsLeftWhole) {
  struct Case {
    const char* Name;
    std::function<bool(const Project&)> Prepare;  // false: the case cannot be set up here
    const char* Err;
    bool NeedsRoot = false;
  };
  const Case cases[] = {
      {"project root not writable", [](const Project& p) { return ::chmod(p.Dir.c_str(), 0555) == 0; },
       "error: rm dist: rmdir dist: permission denied\n"},
      {"a subtree not writable after files that could go",
       [](const Project& p) {
         p.write("dist/zz/locked/page.html", "kept");
         // The files just written came after the test's own giveAway call, so dist is handed over
         // again, before the folder loses its write bit.
         return !tool_testing::giveAway(p.path("dist")) && ::chmod(p.path("dist/zz/locked").c_str(), 0555) == 0;
       },
       "error: rm dist: unlink dist/zz/locked/page.html: permission denied\n"},
      {"a directory that is a mount point",
       [](const Project& p) {
         p.mkdir("dist/mnt");
         return ::mount("docs-test", p.path("dist/mnt").c_str(), "tmpfs", 0, "size=1m") == 0;
       },
       "error: rm dist: rmdir dist/mnt: device or resource busy\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.NeedsRoot && !common_testing::isRoot()) {
      // GTEST_SKIP would return from the whole test and drop the remaining cases, so a single case
      // is passed over with a message.
      std::printf("skipped \"%s\": mounting needs root\n", c.Name);
      continue;
    }
    Project p(tool_testing::kFlatTemplate);
    sitePages(p);
    p.write("dist/index.html", "the old site");
    p.write("dist/getting-started/a/index.html", "an old page");
    ASSERT_FALSE(tool_testing::giveAway(p.Root.path()));
    if (!c.Prepare(p)) {
      std::printf("skipped \"%s\": it cannot be set up here\n", c.Name);
      continue;
    }
    // Taken after Prepare and over the whole project, so a single file deleted before the error
    // shows up in the diff.
    const tool_testing::Snapshot before = tool_testing::snapshot(p.Dir);
    // Root ignores permission bits, so the 0555 cases would not fail for it.
    ToolRun r = p.run({.Unprivileged = true});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Dir)), "");
    ::umount2(p.path("dist/mnt").c_str(), MNT_DETACH);
    tool_testing::unlock(p.Root.path());
  }
}

}  // namespace
