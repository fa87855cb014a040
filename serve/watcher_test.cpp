#include "serve/watcher.h"

#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "testing/support.h"

namespace {

using common_testing::TempDir;

// Whether the watcher reports a change within a second (the bound only catches a hang).
bool changeSeen(Watcher& w) {
  for (int i = 0; i < 10; ++i) {
    pollfd p{w.Fd, POLLIN, 0};
    if (::poll(&p, 1, 100) > 0 && takeChanges(w)) return true;
  }
  return false;
}

bool quiet(Watcher& w) {
  pollfd p{w.Fd, POLLIN, 0};
  return ::poll(&p, 1, 50) == 0 || !takeChanges(w);
}

using common_testing::InDir;

TEST(Watcher, SeesSavesNewFoldersAndRenamesButNotTheOutput) {
  TempDir t;
  t.write("content/a/page.md", "one");
  t.write("templates/page.html", "x");
  InDir in(t.path());
  Result<Watcher> w = openWatcher({"content", "templates", "static"});
  ASSERT_TRUE(w) << w.Err.Text;

  t.write("content/a/page.md", "two");
  EXPECT_TRUE(changeSeen(w.Value)) << "a write in place";

  t.mkdir("content/new/deeper");
  EXPECT_TRUE(changeSeen(w.Value)) << "a new folder";
  EXPECT_TRUE(quiet(w.Value));
  t.write("content/new/deeper/b.md", "new");
  EXPECT_TRUE(changeSeen(w.Value)) << "a file in the new folder";

  t.write("templates/.page.html.swp", "tmp");
  EXPECT_TRUE(changeSeen(w.Value));
  ASSERT_EQ(::rename((t / "templates/.page.html.swp").c_str(), (t / "templates/page.html").c_str()), 0);
  EXPECT_TRUE(changeSeen(w.Value)) << "a rename over the file";

  t.write("dist/index.html", "output");
  t.write("other/x", "not read by a build");
  EXPECT_TRUE(quiet(w.Value)) << "dist/ and other folders are not watched";

  t.write("static/app.css", "a root that appears later");
  EXPECT_TRUE(changeSeen(w.Value));
  EXPECT_TRUE(quiet(w.Value));
  t.write("static/img/logo.svg", "and its folders");
  EXPECT_TRUE(changeSeen(w.Value));
  closeWatcher(w.Value);
}

// An editor that writes a file in several pieces: the file is changed once it is closed,
// not at each piece (a build then would read it half-written).
TEST(Watcher, ASaveInSeveralWritesIsOneChangeOnceClosed) {
  TempDir t;
  t.write("content/a/page.md", "old");
  InDir in(t.path());
  Result<Watcher> w = openWatcher({"content"});
  ASSERT_TRUE(w) << w.Err.Text;
  for (const char* name : {"content/a/page.md", "content/a/new.md"}) {
    const int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    for (int i = 0; i < 5; ++i) {
      ASSERT_EQ(::write(fd, "piece\n", 6), 6);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      EXPECT_TRUE(quiet(w.Value)) << name << ": changed after piece " << i;
    }
    ::close(fd);
    EXPECT_TRUE(changeSeen(w.Value)) << name << ": closed";
    EXPECT_TRUE(quiet(w.Value));
  }
  ASSERT_EQ(::symlink("page.md", "content/a/link.md"), 0);
  EXPECT_TRUE(changeSeen(w.Value)) << "a new link is done at once";
  closeWatcher(w.Value);
}

// A root swapped for another by renames, as a checkout or a sync tool does: the old tree's
// watches go with it, and what happens in the old tree is no longer a change.
TEST(Watcher, ARootSwappedByRenameLeavesNoWatchesBehind) {
  TempDir t;
  const auto makeTree = [&](const std::string& root) {
    for (int i = 0; i < 5; ++i) t.write(root + "/s" + std::to_string(i) + "/deep/page.md", "x");
  };
  makeTree("content");
  InDir in(t.path());
  Result<Watcher> w = openWatcher({"content", "templates"});
  ASSERT_TRUE(w) << w.Err.Text;
  const size_t watched = w.Value.Dirs.size();
  EXPECT_EQ(watched, 11u);
  for (int round = 0; round < 5; ++round) {
    const std::string old = "content.old" + std::to_string(round);
    makeTree("content.new");
    ASSERT_EQ(::rename("content", old.c_str()), 0);
    ASSERT_EQ(::rename("content.new", "content"), 0);
    EXPECT_TRUE(changeSeen(w.Value));
    while (!quiet(w.Value)) {
    }
    EXPECT_EQ(w.Value.Dirs.size(), watched) << "round " << round;
    t.write(old + "/s1/deep/page.md", "edited in the old tree");
    EXPECT_TRUE(quiet(w.Value)) << "round " << round;
    t.write("content/s1/deep/page.md", "edited in the new tree");
    EXPECT_TRUE(changeSeen(w.Value)) << "round " << round;
  }
  // A folder moved out of the tree is forgotten too; moved back in, it is watched again.
  ASSERT_EQ(::rename("content/s2", "away"), 0);
  EXPECT_TRUE(changeSeen(w.Value));
  EXPECT_EQ(w.Value.Dirs.size(), watched - 2);
  t.write("away/deep/page.md", "outside");
  EXPECT_TRUE(quiet(w.Value));
  ASSERT_EQ(::rename("away", "content/back"), 0);
  EXPECT_TRUE(changeSeen(w.Value));
  EXPECT_EQ(w.Value.Dirs.size(), watched);
  t.write("content/back/deep/page.md", "inside again");
  EXPECT_TRUE(changeSeen(w.Value));
  closeWatcher(w.Value);
}

}  // namespace
