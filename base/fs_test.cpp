/*
 * Exercises the file-system calls on real trees, mostly built in a TempDir, and compares full
 * error texts, so that the operation named, the path and the system's wording are all pinned down.
 * Links and mode bits are set directly with symlink and chmod. Where a denied permission matters,
 * the call runs in a callback given to runUnprivileged: the callback returns whether the outcome
 * was the expected one, and the test wants status 0.
 */
#include "base/fs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support.h"

using common_testing::TempDir;

TEST(Fs, ErrorTextIsLowerCase) {
  EXPECT_EQ(fsError("lstat", "content", ENOENT).Text, "lstat content: no such file or directory");
  EXPECT_EQ(fsError("open", "x", EACCES).Text, "open x: permission denied");
  EXPECT_EQ(fsError("read", "d", EISDIR).Text, "read d: is a directory");
}

TEST(Fs, ReadFileErrors) {
  TempDir t;
  std::string out;
  EXPECT_EQ(readFile(t / "missing", out).Text, "open " + (t / "missing") + ": no such file or directory");
  t.mkdir("d");
  // Opening a directory read-only succeeds, so the failure comes from the first read and carries
  // "read", not "open".
  EXPECT_EQ(readFile(t / "d", out).Text, "read " + (t / "d") + ": is a directory");
  t.write("f", "hello");
  // The text already in out must survive, because readFile appends.
  out = ">";
  EXPECT_FALSE(readFile(t / "f", out));
  EXPECT_EQ(out, ">hello");
}

// Root may read a file of mode 0000, so the refusal shows only under an unprivileged identity.
TEST(Fs, ReadFileWithoutPermission) {
  TempDir t;
  t.write("secret", "x", 0000);
  std::string path = t / "secret";
  int status = common_testing::runUnprivileged([&] {
    std::string out;
    return readFile(path, out).Text == "open " + path + ": permission denied";
  });
  EXPECT_EQ(status, 0);
}

TEST(Fs, WalkIsPreOrderInByteOrderAndNeverFollowsLinks) {
  TempDir t;
  t.write("root/b.md", "");
  t.write("root/a/z.md", "");
  t.write("root/a-b.md", "");
  t.write("root/Z.md", "");
  t.write("root/.hidden", "");
  t.mkdir("root/a/empty");
  t.write("outside/x", "");
  ASSERT_EQ(::symlink((t / "outside").c_str(), (t / "root/link").c_str()), 0);
  std::vector<std::string> seen;
  std::string root = t / "root";
  Error err = walkTree(root, [&](const std::string& p, EntryKind k, const Error& e) {
    EXPECT_FALSE(e);
    std::string rel = relPath(root, p).Value;
    seen.push_back(rel + (k == EntryKind::Directory ? "/" : k == EntryKind::Symlink ? "@" : ""));
    return noError();
  });
  EXPECT_FALSE(err);
  // Names are sorted within each directory, not as whole paths: "a" comes before "a-b.md", so all
  // of a/ is listed first, although '-' is a smaller byte than '/'. The link appears once and
  // nothing of outside/ follows it.
  std::vector<std::string> want = {"./", ".hidden", "Z.md", "a/", "a/empty/", "a/z.md", "a-b.md", "b.md", "link@"};
  EXPECT_EQ(seen, want);
}

TEST(Fs, WalkReportsMissingRootOnce) {
  TempDir t;
  int calls = 0;
  Error err = walkTree("missing-root-xyz", [&](const std::string& p, EntryKind, const Error& e) {
    ++calls;
    EXPECT_EQ(p, "missing-root-xyz");
    // Handing the error back makes it the walk's result; returning noError() here would hide the
    // missing root from the caller.
    return e;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(err.Text, "lstat missing-root-xyz: no such file or directory");
}

TEST(Fs, WalkReportsUnreadableDirectoryAsSecondCall) {
  TempDir t;
  t.write("root/locked/x", "");
  ::chmod((t / "root/locked").c_str(), 0000);
  std::string root = t / "root";
  int status = common_testing::runUnprivileged([&] {
    std::vector<std::string> calls;
    Error err = walkTree(root, [&](const std::string& p, EntryKind, const Error& e) {
      calls.push_back(p + (e ? " !" : ""));
      return e;
    });
    // The three calls are the root, the locked directory without an error, and the same directory
    // again with the error from opening it. Returning that error ends the walk.
    return err.Text == "open " + root + "/locked: permission denied" && calls.size() == 3 &&
           calls[1] == root + "/locked" && calls[2] == root + "/locked !";
  });
  ::chmod((t / "root/locked").c_str(), 0755);
  EXPECT_EQ(status, 0);
}

// walkTree keeps its pending entries in a vector instead of recursing, so depth costs no call
// stack. The count is the top directory plus 200 nested ones.
TEST(Fs, WalkSurvivesDeepNesting) {
  TempDir t;
  std::string rel = "deep";
  for (int i = 0; i < 200; ++i) rel += "/d";
  t.mkdir(rel);
  int dirs = 0;
  EXPECT_FALSE(walkTree(t / "deep", [&](const std::string&, EntryKind k, const Error& e) {
    if (k == EntryKind::Directory) ++dirs;
    return e;
  }));
  EXPECT_EQ(dirs, 201);
}

TEST(Fs, RemoveTreeRemovesLinksNotTargets) {
  TempDir t;
  t.write("keep/file", "kept");
  t.write("dist/a/b/c", "x");
  // One link lies inside the tree and the other is itself the path to remove; both point at keep/,
  // whose file must still be there at the end.
  ASSERT_EQ(::symlink((t / "keep").c_str(), (t / "dist/a/link").c_str()), 0);
  ASSERT_EQ(::symlink((t / "keep").c_str(), (t / "distlink").c_str()), 0);
  EXPECT_FALSE(removeTree(t / "dist"));
  EXPECT_EQ(lstatKind(t / "dist").Err.Failed, true);
  EXPECT_FALSE(removeTree(t / "distlink"));
  EXPECT_TRUE(lstatKind(t / "distlink").Err.Failed);
  EXPECT_EQ(common_testing::readAll(t / "keep/file"), "kept");
  EXPECT_FALSE(removeTree(t / "never-there"));
}

TEST(Fs, RemoveTreeKeepingTheTopEmptiesIt) {
  TempDir t;
  t.write("dist/a/b/c", "x");
  t.write("dist/.hidden", "x");
  t.mkdir("dist/empty");
  EXPECT_FALSE(removeTree(t / "dist", TreeTop::Keep));
  std::vector<DirEntry> left;
  ASSERT_FALSE(readDirSorted(t / "dist", left));
  EXPECT_TRUE(left.empty());
  // A file at the top goes whatever is asked: only a directory can be kept.
  t.write("file", "x");
  EXPECT_FALSE(removeTree(t / "file", TreeTop::Keep));
  EXPECT_EQ(lstatKind(t / "file").Err.Failed, true);
}

TEST(Fs, RemoveTreeTakesEmptyDirectoriesItMayNotList) {
  // An empty directory without read permission cannot be listed but can be removed.
  struct Case {
    const char* Name;
    std::vector<std::string> Files;   // below the tree
    std::vector<std::string> Locked;  // directories of the tree given mode 0000 ("" = the tree)
    std::string Err;                  // the failure, "" for none; TREE stands for the tree
  };
  const Case cases[] = {
      {"the tree itself", {}, {""}, ""},
      {"directories below it", {"f", "a/", "b/c/", "b/g"}, {"a", "b/c"}, ""},
      {"one that is not empty", {"locked/x"}, {"locked"}, "open TREE/locked: permission denied"},
  };
  for (const Case& c : cases) {
    TempDir t;
    const std::string tree = t / "w/dist";
    t.mkdir("w/dist");
    for (const std::string& f : c.Files) {
      // A trailing '/' in Files asks for an empty directory, any other name for a file with
      // content.
      if (f.back() == '/') {
        t.mkdir("w/dist/" + f);
      } else {
        t.write("w/dist/" + f, "x");
      }
    }
    // Every directory writable by the unprivileged identity: only the locked ones are in the way.
    ::chmod((t / "w").c_str(), 0777);
    // The callback runs before a directory's entries are read, so each one is opened up before the
    // walk goes into it.
    ASSERT_FALSE(walkTree(tree, [](const std::string& p, EntryKind k, const Error&) {
      if (k == EntryKind::Directory) ::chmod(p.c_str(), 0777);
      return noError();
    })) << c.Name;
    auto locked = [&](const std::string& d) { return d.empty() ? tree : tree + "/" + d; };
    // Locking must come after the walk above, which would otherwise set these directories back to
    // 0777.
    for (const std::string& d : c.Locked) ::chmod(locked(d).c_str(), 0000);
    std::string want = c.Err;
    if (size_t at = want.find("TREE"); at != std::string::npos) want.replace(at, 4, tree);

    int status = common_testing::runUnprivileged([&] { return removeTree(tree).Text == want; });
    EXPECT_EQ(status, 0) << c.Name;
    // lstat fails exactly when the tree is gone, so the tree must have vanished in the cases that
    // expect no error and still stand in the one that does.
    EXPECT_EQ(lstatKind(tree).Err.Failed, want.empty()) << c.Name;
    for (const std::string& d : c.Locked) ::chmod(locked(d).c_str(), 0755);
  }
}

TEST(Fs, MakeDirs) {
  TempDir t;
  EXPECT_FALSE(makeDirs(t / "a/b/c"));
  EXPECT_EQ(lstatKind(t / "a/b/c").Value, EntryKind::Directory);
  EXPECT_FALSE(makeDirs(t / "a/b/c"));
  t.write("file", "");
  // The error names the ancestor, not the path asked for: the first mkdir fails on file/x, then
  // the walk from the top finds "file" taken by something that is no directory.
  EXPECT_EQ(makeDirs(t / "file/x").Text, "mkdir " + (t / "file") + ": not a directory");
  EXPECT_EQ(makeDirs(t / "file").Text, "mkdir " + (t / "file") + ": not a directory");
}

// A name that exists but cannot be looked at gives the look's own error, not "not a
// directory"; a dangling link is the name mkdir found taken. As the last component and as
// an ancestor alike.
TEST(Fs, MakeDirsOverNamesThatExistButLeadNowhere) {
  TempDir t;
  // A link to itself makes stat fail with ELOOP, while the dangling link below fails with ENOENT,
  // which makeDirs reports as mkdir's "file exists".
  ASSERT_EQ(::symlink("loop", (t / "loop").c_str()), 0);
  ASSERT_EQ(::symlink("missing", (t / "dangling").c_str()), 0);
  const std::pair<const char*, std::string> cases[] = {
      {"loop", "stat " + (t / "loop") + ": too many levels of symbolic links"},
      {"loop/x", "stat " + (t / "loop") + ": too many levels of symbolic links"},
      {"dangling", "mkdir " + (t / "dangling") + ": file exists"},
      {"dangling/x/y", "mkdir " + (t / "dangling") + ": file exists"},
  };
  for (const auto& [rel, want] : cases) EXPECT_EQ(makeDirs(t / rel).Text, want) << rel;
}

// The path given to closeChecked serves only the message, so the second call can name a different
// file from the one opened.
TEST(CloseChecked, ReportsAFailingClose) {
  TempDir t;
  int fd = ::open((t / "f").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  EXPECT_FALSE(closeChecked(fd, "f"));
  // The descriptor is gone now: closing it again fails, and that failure is not lost.
  EXPECT_EQ(closeChecked(fd, "dist/search.json").Text, "close dist/search.json: bad file descriptor");
}
