#include "serve/watcher.h"

#include <poll.h>
#include <stdio.h>
#include <unistd.h>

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

struct InDir {
  std::string Old;
  explicit InDir(const std::string& dir) {
    char buf[4096];
    Old = ::getcwd(buf, sizeof buf) ? buf : "/";
    EXPECT_EQ(::chdir(dir.c_str()), 0);
  }
  ~InDir() { (void)::chdir(Old.c_str()); }
};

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

}  // namespace
