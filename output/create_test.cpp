/*
 * Runs the file-creating functions against real temporary directories and checks contents,
 * permission bits and exact error texts. A failure that ends the process is observed from outside,
 * through a child's exit status and captured standard error; the others are compared as returned
 * values. The permission cases run unprivileged, because root is not held back by a directory's
 * mode.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "base/fs.h"
#include "output/output.h"
#include "testing/support.h"

namespace {
using common_testing::modeOf;
using common_testing::TempDir;
using common_testing::UmaskGuard;

struct ChildResult {
  int Status;  // exit status, -1 when the child did not exit normally
  std::string Stderr;
};

// Runs fn in a child whose standard error is captured; with unprivileged, under uid 65534
// when the test runs as root.
ChildResult runChild(const std::function<void()>& fn, bool unprivileged) {
  TempDir capture;
  std::string errPath = capture / "stderr";
  int fd = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
  // Runs in the child. Descriptor 2 is pointed at the capture file, so the parent can read the
  // fatal line once the child has ended. This body has no path that returns false, so in the fork
  // branch a status of 1 means that fn ended the process itself.
  auto body = [&] {
    ::dup2(fd, 2);
    fn();
    return true;
  };
  int status;
  if (unprivileged) {
    status = common_testing::runUnprivileged(body);
  } else {
    pid_t pid = ::fork();
    // _exit skips the exit handlers and the stdio buffers inherited from the parent, so the child
    // does not print the test runner's pending output a second time.
    if (pid == 0) ::_exit(body() ? 0 : 1);
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  ::close(fd);
  return {status, common_testing::readAll(errPath)};
}

TEST(MustCreate, CreatesDirectoriesAndOpensReadWriteTruncating) {
  for (mode_t mask : {mode_t{0}, mode_t{022}, mode_t{077}}) {
    UmaskGuard guard(mask);
    TempDir t;
    std::string page = t / "dist/migrate/move/index.html";
    int fd = mustCreate(page);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "hello", 5), 5);
    char back[5] = {};
    ASSERT_EQ(::pread(fd, back, 5, 0), 5);  // opened for reading too
    EXPECT_EQ(std::string(back, 5), "hello");
    ::close(fd);
    // Mask 022 gives a page of 0644 and directories of 0755; mask 077 gives 0600 and 0700.
    EXPECT_EQ(modeOf(page), 0666 & ~mask) << "umask " << mask;
    EXPECT_EQ(modeOf(t / "dist"), 0755 & ~mask);
    EXPECT_EQ(modeOf(t / "dist/migrate/move"), 0755 & ~mask);

    fd = mustCreate(page);  // an existing file is truncated
    ::close(fd);
    EXPECT_EQ(common_testing::readAll(page), "");
  }
}

TEST(MustCreate, FailuresEndTheRunWithTheFatalLine) {
  TempDir t;
  t.write("file", "x");
  t.mkdir("dir");
  t.mkdir("ro");
  ::chmod((t / "ro").c_str(), 0555);
  struct Case {
    std::string Path;
    bool Unprivileged;
    std::string Stderr;
  };
  // The outer step names the whole directory or file wanted, the inner one the component that
  // stopped it: for file/sub/index.html the wanted directory is file/sub, but the cause lies at
  // file. The path ro/index.html gets past the directory step because ro exists, and fails at the
  // open.
  const Case cases[] = {
      {t / "file/sub/index.html", false,
       "error: mkdir " + (t / "file/sub") + ": mkdir " + (t / "file") + ": not a directory\n"},
      {t / "dir", false, "error: create " + (t / "dir") + ": open " + (t / "dir") + ": is a directory\n"},
      {t / "ro/index.html", true,
       "error: create " + (t / "ro/index.html") + ": open " + (t / "ro/index.html") + ": permission denied\n"},
      {t / "ro/new/index.html", true,
       "error: mkdir " + (t / "ro/new") + ": mkdir " + (t / "ro/new") + ": permission denied\n"},
  };
  for (const Case& c : cases) {
    ChildResult r = runChild([&] { mustCreate(c.Path); }, c.Unprivileged);
    EXPECT_EQ(r.Status, 1) << c.Path;
    EXPECT_EQ(r.Stderr, c.Stderr);
  }
}

// The same failures as values, and the process goes on.
TEST(CreateOutputFile, ReturnsTheFailure) {
  TempDir t;
  t.write("file", "x");
  t.mkdir("dir");
  Result<int> fd = createOutputFile(t / "file/sub/index.html");
  EXPECT_EQ(fd.Err.Text, "mkdir " + (t / "file/sub") + ": mkdir " + (t / "file") + ": not a directory");
  fd = createOutputFile(t / "dir");
  EXPECT_EQ(fd.Err.Text, "create " + (t / "dir") + ": open " + (t / "dir") + ": is a directory");
  fd = createOutputFile(t / "new/index.html");
  ASSERT_TRUE(fd) << fd.Err.Text;
  ::close(fd.Value);
  EXPECT_EQ(lstatKind(t / "new/index.html").Value, EntryKind::Regular);
}

TEST(WriteWholeFile, WritesExactBytesWithIndexMode) {
  for (mode_t mask : {mode_t{0}, mode_t{022}}) {
    UmaskGuard guard(mask);
    TempDir t;
    std::string path = t / "search.json";
    // The explicit length keeps the zero byte and what follows it; built from the bare literal,
    // the string would end after the bracket.
    std::string bytes("[\0x]", 4);
    // An Error converts to true when it holds a failure, so false here means success.
    ASSERT_FALSE(writeWholeFile(path, bytes));
    EXPECT_EQ(common_testing::readAll(path), bytes);
    EXPECT_EQ(modeOf(path), 0644 & ~mask);
    ASSERT_FALSE(writeWholeFile(path, "[]"));  // truncates what was there
    EXPECT_EQ(common_testing::readAll(path), "[]");
  }
}

TEST(WriteWholeFile, ReportsEveryFailure) {
  TempDir t;
  t.mkdir("dir");
  t.mkdir("ro");
  ::chmod((t / "ro").c_str(), 0555);
  // The parent is not created.
  Error err = writeWholeFile(t / "missing/sitemap.xml", "x");
  EXPECT_EQ(err.Text, "open " + (t / "missing/sitemap.xml") + ": no such file or directory");
  EXPECT_EQ(lstatKind(t / "missing").Value, EntryKind::Missing);

  err = writeWholeFile(t / "dir", "x");
  EXPECT_EQ(err.Text, "open " + (t / "dir") + ": is a directory");

  std::string ro = t / "ro/search.json";
  // The text is compared inside the child, since what comes back to the parent is a status, where
  // 0 stands for a match.
  EXPECT_EQ(common_testing::runUnprivileged([&] {
              Error e = writeWholeFile(ro, "x");
              return e.Text == "open " + ro + ": permission denied";
            }),
            0);

  // This device can be opened but fails writes with ENOSPC, which reaches the write failure
  // without filling a disk. The check is skipped where the device is absent or not writable.
  if (::access("/dev/full", W_OK) == 0) {
    err = writeWholeFile("/dev/full", "bytes that do not fit");
    EXPECT_EQ(err.Text, "write /dev/full: no space left on device");
  }
}

}  // namespace
