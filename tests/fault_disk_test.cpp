// A full disk: the run fails with the failing file's error, never prints the summary line
// and never exits 0. As root the output lives on a small tmpfs mounted in a private mount
// namespace of this test process (it goes away with the process); without root those cases
// are skipped with the reason. A file-size limit (RLIMIT_FSIZE) gives the same kind of
// failure without root and always runs.
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "base/fs.h"
#include "tests/project.h"
#include "tests/trees.h"

namespace {

// Mounts stay private to this process: set up once. The error says why they cannot be.
Error privateMounts() {
  static const Error kSetUp = [] {
    if (!common_testing::isRoot()) return makeError("not root: cannot mount a small tmpfs");
    if (::unshare(CLONE_NEWNS) != 0) return makeError(std::string("unshare(CLONE_NEWNS): ") + std::strerror(errno));
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return makeError(std::string("making mounts private: ") + std::strerror(errno));
    }
    return noError();
  }();
  return kSetUp;
}

// A tmpfs of the given size at dir, unmounted at the end.
struct SmallDisk {
  std::string Dir;
  std::string Why;
  bool Mounted = false;
  SmallDisk(const std::string& dir, const std::string& size) : Dir(dir) {
    if (Error err = privateMounts()) {
      Why = err.Text;
      return;
    }
    if (Error err = makeDirs(dir)) {
      Why = err.Text;
      return;
    }
    std::string opts = "size=" + size + ",mode=0755";
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, opts.c_str()) != 0) {
      Why = std::string("mount tmpfs: ") + std::strerror(errno);
      return;
    }
    Mounted = true;
  }
  ~SmallDisk() {
    if (Mounted) ::umount2(Dir.c_str(), MNT_DETACH);
  }
  uint64_t freeBytes() const {
    struct statvfs st {};
    ::statvfs(Dir.c_str(), &st);
    return static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
  }
};

uint64_t blocks(uint64_t bytes) { return (bytes + 4095) / 4096 * 4096; }

// A project on the small disk whose large inputs take none of its room: they lie in the
// project's inputs/, a folder bound to one off the disk, behind links.
struct DiskProject {
  common_testing::TempDir Root;
  SmallDisk Disk;
  std::string Dir;
  explicit DiskProject(const std::string& size) : Disk(Root / "disk", size), Dir(Root / "disk/proj") {
    if (!Disk.Mounted) return;
    Root.write("disk/proj/templates/page.html", tool_testing::kFlatTemplate);
    Root.mkdir("disk/proj/content/getting-started");
    Root.mkdir("disk/proj/static");
    Root.mkdir("disk/proj/inputs");
    Root.mkdir("outside");
    if (::mount((Root / "outside").c_str(), (Dir + "/inputs").c_str(), nullptr, MS_BIND, nullptr) != 0) {
      Disk.Why = std::string("bind mount: ") + std::strerror(errno);
      Disk.Mounted = false;
    }
  }
  ~DiskProject() { ::umount2((Dir + "/inputs").c_str(), MNT_DETACH); }
  // content/REL as a link to a file of inputs/.
  void bigPage(const std::string& rel, const std::string& bytes) {
    Root.write("outside/" + rel, bytes);
    ::symlink((Dir + "/inputs/" + rel).c_str(), (Dir + "/content/" + rel).c_str());
  }
  void filler(uint64_t size) {
    Root.write("outside/filler.bin", std::string(size, 'f'));
    ::symlink((Dir + "/inputs/filler.bin").c_str(), (Dir + "/static/filler.bin").c_str());
  }
};

void expectFailure(const tool_testing::ToolRun& r, const std::string& line) {
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Signal, 0);
  EXPECT_EQ(r.Out, "") << "the summary line must not be printed";
  EXPECT_EQ(r.Err, line);
}

TEST(FaultDisk, PageThatDoesNotFit) {
  DiskProject p("64k");
  if (!p.Disk.Mounted) GTEST_SKIP() << p.Disk.Why;
  p.bigPage("getting-started/big.md", "---\ntitle: Big\n---\n" + std::string(300000, 'x') + "\n");
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  expectFailure(r, "error: render /getting-started/big/: write dist/getting-started/big/index.html: "
                   "no space left on device\n");
}

TEST(FaultDisk, StaticFileThatDoesNotFit) {
  DiskProject p("256k");
  if (!p.Disk.Mounted) GTEST_SKIP() << p.Disk.Why;
  p.filler(1 << 20);
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Out, "");
  EXPECT_EQ(r.Err.rfind("error: copy static: ", 0), 0u) << r.Err;
  EXPECT_NE(r.Err.find("dist/filler.bin: no space left on device\n"), std::string::npos) << r.Err;
}

// The index files come last: a filler copied from static leaves just too little room for
// search.json, or for sitemap.xml after search.json fitted.
TEST(FaultDisk, IndexFilesThatDoNotFit) {
  struct Case {
    const char* File;
    const char* Line;
  };
  const Case cases[] = {
      {"search.json", "error: generate search: write dist/search.json: no space left on device\n"},
      {"sitemap.xml", "error: generate sitemap: write dist/sitemap.xml: no space left on device\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    DiskProject p("4m");
    if (!p.Disk.Mounted) GTEST_SKIP() << p.Disk.Why;
    // Long titles make search.json large, long slugs the sitemap.
    for (int i = 0; i < 60; ++i) {
      std::string slug = "p" + std::to_string(100 + i) + std::string(190, 's');
      p.Root.write("disk/proj/content/getting-started/" + slug + ".md",
                   "---\ntitle: " + std::string(700, 't') + std::to_string(i) + "\n---\nBody.\n");
    }
    tool_testing::ToolRun clean = tool_testing::runTool(p.Dir);
    ASSERT_EQ(clean.Status, 0) << clean.Err;
    ASSERT_EQ(clean.Err, "");
    const uint64_t search = common_testing::readAll(p.Dir + "/dist/search.json").size();
    const uint64_t sitemap = common_testing::readAll(p.Dir + "/dist/sitemap.xml").size();
    ASSERT_GT(search, 3 * 4096u);
    ASSERT_GT(sitemap, 3 * 4096u);
    // Room before the index files are written, in a run without filler.
    const uint64_t room = p.Disk.freeBytes() + blocks(search) + blocks(sitemap);
    const uint64_t leave =
        std::string_view(c.File) == "search.json" ? blocks(search) / 2 : blocks(search) + blocks(sitemap) / 2;
    p.filler((room - leave) / 4096 * 4096);
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
    expectFailure(r, c.Line);
  }
}

// Without root: a file-size limit makes the first oversized write fail ("file too large").
TEST(FaultDisk, FileSizeLimit) {
  struct Case {
    const char* Name;
    bool BigPage, BigStatic;
    const char* LinePrefix;
    const char* LinePart;
  };
  const Case cases[] = {
      {"page", true, false,
       "error: render /getting-started/big/: ", "write dist/getting-started/big/index.html: file too large\n"},
      {"static", false, true, "error: copy static: ", "dist/big.bin: file too large\n"},
      {"search index", false, false, "error: generate search: ", "write dist/search.json: file too large\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    tool_testing::Project p(tool_testing::kFlatTemplate);
    if (c.BigPage) p.titledPage("getting-started/big.md", "Big", std::string(300000, 'x') + "\n");
    if (c.BigStatic) p.write("static/big.bin", std::string(300000, 'b'));
    if (!c.BigPage && !c.BigStatic) {
      // Many pages with full excerpts: every page, the section index (titles only) and the
      // home page stay below the limit, search.json does not.
      for (int i = 0; i < 1000; ++i) {
        p.titledPage("getting-started/p" + std::to_string(i) + ".md", "P" + std::to_string(i),
                     std::string(230, 'e') + "\n");
      }
    }
    // The inputs are written; the limit applies to the run only.
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir, {.FileSizeLimit = 250000});
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Out, "");
    EXPECT_EQ(r.Err.rfind(c.LinePrefix, 0), 0u) << r.Err;
    EXPECT_NE(r.Err.find(c.LinePart), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
  }
}

}  // namespace
