/*
 * Runs single-file copies, tree copies and the dry-run plan on real temporary directories, then
 * looks at the bytes, modes, entry kinds and exact error texts that result. A tree copy hands each
 * file to the single-file copy, so the first group of tests settles contents and modes and the
 * later ones deal with walk order, links, skipped entries and where a failure stops the work.
 * Permission cases run under an unprivileged identity, because root would pass the checks they
 * rely on.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/output.h"
#include "testing/support.h"

namespace {
using common_testing::modeOf;
using common_testing::readAll;
using common_testing::TempDir;
using common_testing::UmaskGuard;

// A failed lookup is folded into Missing, so tests can compare a single value whether or not the
// entry exists.
EntryKind kindOf(const std::string& path) {
  Result<EntryKind> k = lstatKind(path);
  return k ? k.Value : EntryKind::Missing;
}

// The product alone repeats every 256 bytes; adding i / 4096 shifts each 4 KiB block by one, so
// byte 0 is 0 and byte 4096 is 1. Swapped, lost or doubled blocks less than 1 MiB apart therefore
// show up in the comparison.
std::string patterned(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 131 + i / 4096) & 0xFF);
  return s;
}

TEST(CopyFile, CopiesEveryByteWithFreshMetadata) {
  // Two masks separate the mode that is asked for from what the umask leaves of it.
  for (mode_t mask : {mode_t{0}, mode_t{022}}) {
    UmaskGuard guard(mask);
    // Nothing, a single byte, one byte past 64 KiB, and a few MiB with an odd tail, so that the
    // last piece of a large copy is a short one.
    for (size_t size : {size_t{0}, size_t{1}, size_t{65537}, size_t{3 * 1024 * 1024 + 7}}) {
      // A new directory for each size keeps dst/new absent, so the copy has to create both missing
      // levels.
      TempDir t;
      std::string bytes = patterned(size);
      t.write("src/tool.sh", bytes, 0755);  // execute bits are not carried over
      t.write("dst/old/tool.sh", std::string(size + 100, 'x'), 0600);
      ASSERT_FALSE(copyFile(t / "src/tool.sh", t / "dst/new/deeper/tool.sh"));
      EXPECT_EQ(readAll(t / "dst/new/deeper/tool.sh"), bytes) << size;
      // The 0666 is what copyFile passes to open, giving 0644 under 022; the source's 0755 plays
      // no part.
      EXPECT_EQ(modeOf(t / "dst/new/deeper/tool.sh"), 0666 & ~mask);
      // Under the zero mask this shows that directories are requested with 0755, not 0777.
      EXPECT_EQ(modeOf(t / "dst/new/deeper"), 0755 & ~mask);
      // An existing, longer file is truncated: nothing of its old bytes remains.
      ASSERT_FALSE(copyFile(t / "src/tool.sh", t / "dst/old/tool.sh"));
      EXPECT_EQ(readAll(t / "dst/old/tool.sh"), bytes) << size;
    }
  }
}

// The source is opened without O_NOFOLLOW, so the bytes come from the link's target and the result
// is a regular file, not another link.
TEST(CopyFile, FollowsALinkToAFile) {
  TempDir t;
  t.write("outside.txt", "target bytes");
  ASSERT_EQ(::symlink((t / "outside.txt").c_str(), (t / "link").c_str()), 0);
  ASSERT_FALSE(copyFile(t / "link", t / "out/link"));
  EXPECT_EQ(kindOf(t / "out/link"), EntryKind::Regular);
  EXPECT_EQ(readAll(t / "out/link"), "target bytes");
}

TEST(CopyFile, ReportsFailuresWithOperationAndPath) {
  TempDir t;
  t.write("src.txt", "x");
  t.write("file", "x");
  t.mkdir("dir");
  // Nobody writes to this pipe, so an open for reading without O_NONBLOCK would hang the test
  // here.
  ASSERT_EQ(::mkfifo((t / "fifo").c_str(), 0644), 0);
  struct Case {
    std::string Src, Dst, Text;
  };
  // The operation named tells which step failed. A directory as source opens fine for reading and
  // is turned down by the check after it, hence "read"; as destination it already fails the open
  // for writing, hence "open". For file/sub/x the error names the component that is in the way,
  // not the full path.
  const Case cases[] = {
      {t / "missing", t / "out", "open " + (t / "missing") + ": no such file or directory"},
      {t / "src.txt", t / "dir", "open " + (t / "dir") + ": is a directory"},
      {t / "dir", t / "out2", "read " + (t / "dir") + ": is a directory"},
      {t / "src.txt", t / "file/sub/x", "mkdir " + (t / "file") + ": not a directory"},
      // A named pipe is refused at once rather than waited on.
      {t / "fifo", t / "out3", "copy " + (t / "fifo") + ": not a regular file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(copyFile(c.Src, c.Dst).Text, c.Text);
  }
  // A source that cannot be copied is refused before its destination exists.
  EXPECT_EQ(kindOf(t / "out2"), EntryKind::Missing);
  EXPECT_EQ(kindOf(t / "out3"), EntryKind::Missing);
  // Writes to this device fail with ENOSPC, which brings out the write error without filling a
  // disk; systems lacking it skip the case.
  if (::access("/dev/full", W_OK) == 0) {
    t.write("big", patterned(200000));
    EXPECT_EQ(copyFile(t / "big", "/dev/full").Text, "write /dev/full: no space left on device");
  }
}

TEST(CopyFile, UnreadableSourceIsAnOpenFailure) {
  TempDir t;
  t.write("secret", "x", 0000);
  // The chmod below opens the destination to everyone, so only the source can cause the failure.
  t.mkdir("out");
  ::chmod((t / "out").c_str(), 0777);
  std::string src = t / "secret", dst = t / "out/secret";
  // The predicate runs without root's rights, since root may read a file of mode 0000; a result of
  // 0 means that it held.
  EXPECT_EQ(
      common_testing::runUnprivileged([&] { return copyFile(src, dst).Text == "open " + src + ": permission denied"; }),
      0);
}

TEST(CopyDir, CopiesTheWholeTreeIntoDst) {
  // A fixed mask makes the exact modes 0644 and 0755 below independent of the caller's
  // environment.
  UmaskGuard guard(022);
  TempDir t;
  t.write("outside.txt", "from outside");
  t.write("static/index.html", "static home");
  t.write("static/.hidden", "dot");
  t.write("static/css/site.css", "body{}");
  t.write("static/a/b/c.txt", "deep");
  t.write("static/run.sh", "#!/bin/sh", 0755);
  t.mkdir("static/empty");
  // No linksWithin is given to the copy below, so a link leading out of the tree is followed and
  // its target's bytes are copied.
  ASSERT_EQ(::symlink((t / "outside.txt").c_str(), (t / "static/linked.txt").c_str()), 0);
  t.write("dist/index.html", "rendered home page");  // a copied file replaces a rendered page
  // Has no counterpart in static: the copy merges into dst and removes nothing.
  t.write("dist/keep.html", "untouched");

  ASSERT_FALSE(copyDir(t / "static", t / "dist"));
  EXPECT_EQ(readAll(t / "dist/index.html"), "static home");
  EXPECT_EQ(readAll(t / "dist/.hidden"), "dot");
  EXPECT_EQ(readAll(t / "dist/css/site.css"), "body{}");
  EXPECT_EQ(readAll(t / "dist/a/b/c.txt"), "deep");
  EXPECT_EQ(readAll(t / "dist/keep.html"), "untouched");
  EXPECT_EQ(kindOf(t / "dist/empty"), EntryKind::Directory);
  EXPECT_EQ(kindOf(t / "dist/linked.txt"), EntryKind::Regular);
  EXPECT_EQ(readAll(t / "dist/linked.txt"), "from outside");
  EXPECT_EQ(modeOf(t / "dist/run.sh"), 0644u);
  EXPECT_EQ(modeOf(t / "dist/a/b"), 0755u);
  // The root's relative path is ".", so its contents land directly in dst without a level named
  // after the source.
  EXPECT_EQ(kindOf(t / "dist/static"), EntryKind::Missing);

  // A second tree into a subdirectory: its files win over those already there.
  t.write("static/public/fonts/a.woff2", "from static");
  t.write("fonts/a.woff2", "from fonts");
  ASSERT_FALSE(copyDir(t / "static", t / "dist"));
  // The order of the two calls decides: each copy truncates what it finds, so swapping them would
  // leave "from static".
  ASSERT_FALSE(copyDir(t / "fonts", t / "dist/public/fonts"));
  EXPECT_EQ(readAll(t / "dist/public/fonts/a.woff2"), "from fonts");
}

TEST(CopyDir, StopsAtTheFirstFailureInWalkOrder) {
  TempDir t;
  // Byte order: "A.txt" < "Zgone" < "agone" < "b.txt"; the first dangling link ends the copy.
  t.write("static/A.txt", "a");
  t.write("static/b.txt", "b");
  // With two dangling links, the one named in the error reveals the order of the walk.
  ASSERT_EQ(::symlink((t / "nowhere").c_str(), (t / "static/Zgone").c_str()), 0);
  ASSERT_EQ(::symlink((t / "nowhere").c_str(), (t / "static/agone").c_str()), 0);
  Error err = copyDir(t / "static", t / "dist");
  EXPECT_EQ(err.Text, "open " + (t / "static/Zgone") + ": no such file or directory");
  EXPECT_EQ(readAll(t / "dist/A.txt"), "a");  // what came before stays
  // A walk that carried on after an error would have created this file.
  EXPECT_EQ(kindOf(t / "dist/b.txt"), EntryKind::Missing);
}

TEST(CopyDir, EditorLockFilesAreSkippedAndThePlanMatchesTheCopy) {
  TempDir t;
  t.write("static/a.css", "a");
  t.write("static/sub/b.txt", "b");
  t.mkdir("static/empty");
  // The target does not exist, so treating this link like the others would fail the whole copy.
  ASSERT_EQ(::symlink("user@host.4711:1700000000", (t / "static/.#a.css").c_str()), 0);
  std::vector<std::string> copied;
  ASSERT_FALSE(copyDir(t / "static", t / "dist", "", &copied));
  EXPECT_EQ(kindOf(t / "dist/.#a.css"), EntryKind::Missing);
  std::vector<PlannedCopy> planned;
  ASSERT_FALSE(planCopy(t / "static", "", planned));
  std::vector<std::string> files, dirs;
  for (const PlannedCopy& p : planned) (p.Directory ? dirs : files).push_back(p.Rel);
  EXPECT_EQ(files, (std::vector<std::string>{"a.css", "sub/b.txt"}));
  // The root appears as "." in the plan, ahead of its entries, so even an empty source yields a
  // directory to make.
  EXPECT_EQ(dirs, (std::vector<std::string>{".", "empty", "sub"}));
  // Only files are recorded as copied, so the count is held against the 2 files and not the 5
  // planned entries.
  ASSERT_EQ(copied.size(), files.size());
  EXPECT_EQ(kindOf(t / "dist/empty"), EntryKind::Directory);

  // A dangling link of another name fails both, at the same place.
  ASSERT_EQ(::symlink("nowhere", (t / "static/gone").c_str()), 0);
  // planCopy appends to the vector and does not clear it.
  planned.clear();
  Error plannedErr = planCopy(t / "static", "", planned);
  // Plan and copy share one walk and the same source check, so both must stop with the same text.
  EXPECT_EQ(plannedErr.Text, copyDir(t / "static", t / "dist2").Text);
  EXPECT_EQ(plannedErr.Text, "open " + (t / "static/gone") + ": no such file or directory");
}

TEST(CopyDir, FailureForms) {
  // Setup and the expected text are functions because the paths are known only once the case has
  // its directory.
  struct Case {
    const char* Name;
    std::function<void(const TempDir&)> Setup;
    std::function<std::string(const TempDir&)> Text;
  };
  const std::vector<Case> cases = {
      {"missing root", [](const TempDir&) {},
       [](const TempDir& t) { return "lstat " + (t / "static") + ": no such file or directory"; }},
      {"link to a directory",
       [](const TempDir& t) {
         // The walk reports the link as a link and does not descend; copyFile then opens it,
         // reaches the directory and refuses it.
         t.mkdir("elsewhere");
         t.mkdir("static");
         ::symlink((t / "elsewhere").c_str(), (t / "static/dirlink").c_str());
       },
       [](const TempDir& t) { return "read " + (t / "static/dirlink") + ": is a directory"; }},
      {"root is a link to a directory: a file copy, refused before dst is touched",
       [](const TempDir& t) {
         t.mkdir("elsewhere");
         t.mkdir("dist");
         ::symlink((t / "elsewhere").c_str(), (t / "static").c_str());
       },
       [](const TempDir& t) { return "read " + (t / "static") + ": is a directory"; }},
      {"source directory where dst has a file",
       [](const TempDir& t) {
         t.write("static/css/site.css", "x");
         // The directory step for css comes before its contents, so the error is from mkdir and
         // site.css is never tried.
         t.write("dist/css", "a file");
       },
       [](const TempDir& t) { return "mkdir " + (t / "dist/css") + ": not a directory"; }},
      {"source file where dst has a directory",
       [](const TempDir& t) {
         t.write("static/x.txt", "x");
         // The source passes its check here; it is opening the destination for writing that fails.
         t.mkdir("dist/x.txt");
       },
       [](const TempDir& t) { return "open " + (t / "dist/x.txt") + ": is a directory"; }},
  };
  for (const Case& c : cases) {
    TempDir t;
    c.Setup(t);
    EXPECT_EQ(copyDir(t / "static", t / "dist").Text, c.Text(t)) << c.Name;
  }
}

TEST(CopyDir, UnreadableEntriesFailUnchanged) {
  TempDir t;
  t.write("static/a.txt", "a");
  // Walk order is a.txt, private, secret.txt: the locked directory fails first and hides the
  // locked file until its mode is restored.
  t.write("static/private/x", "x");
  t.write("static/secret.txt", "s", 0000);
  t.mkdir("dist");
  ::chmod((t / "dist").c_str(), 0777);
  ::chmod((t / "static/private").c_str(), 0000);
  std::string src = t / "static", dst = t / "dist";
  EXPECT_EQ(common_testing::runUnprivileged([&] {
              Error err = copyDir(src, dst);
              return err.Text == "open " + src + "/private: permission denied";
            }),
            0);
  ::chmod((t / "static/private").c_str(), 0755);
  // With private readable the walk gets further, overwriting the a.txt left by the first run, and
  // stops at the next locked entry.
  EXPECT_EQ(common_testing::runUnprivileged([&] {
              Error err = copyDir(src, dst);
              return err.Text == "open " + src + "/secret.txt: permission denied";
            }),
            0);
  // The locked-out identity cannot examine the root itself.
  ::chmod(t.path().c_str(), 0600);
  // Mode 0600 takes away search permission on the parent, so the root's lstat fails before
  // anything is created at the destination.
  EXPECT_EQ(common_testing::runUnprivileged(
                [&] { return copyDir(src, "/tmp/never").Text == "lstat " + src + ": permission denied"; }),
            0);
  ::chmod(t.path().c_str(), 0755);
}

}  // namespace
