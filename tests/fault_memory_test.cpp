// Memory that runs out: at whatever point of a run an allocation fails, the run ends with one
// "error: STEP: out of memory" line and exit status 1, never with an uncaught exception; the
// line names the page being read or converted; a page too large to hold is that
// page's read error.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

#include "tests/project.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

bool isOutOfMemoryLine(const std::string& err) {
  return err.starts_with("error: ") && err.ends_with(": out of memory\n") && err.find('\n') == err.size() - 1;
}

TEST(FaultMemory, EveryAllocationFailureEndsWithOneLine) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space, so no run fits a limit; "
                  "this runs in an unsanitized build's tests";
#endif
  if (tool_testing::wrapped()) GTEST_SKIP() << "a wrapper needs memory of its own";
  Project p(tool_testing::kNavTemplate);
  for (int i = 0; i < 2000; ++i) {
    const std::string n = std::to_string(i);
    p.titledPage(
        (i % 2 ? "migrate/" : "getting-started/") + std::string(i % 7 ? "" : "deep/") + "p" + n + ".md", "Page " + n,
        "# Heading " + n + "\n\nText with *emphasis*, `code` and a [link](/migrate/p" + std::to_string(i / 2 * 2 + 1) +
            "/#nowhere).\n\n" + std::string(static_cast<size_t>(100 * (i % 13)), 'w') + "\n");
  }
  p.write("static/style.css", "body{}");
  ToolRun ample = p.run();
  ASSERT_EQ(ample.Status, 0) << ample.Err;

  // From too little to start the build to enough for all of it, the limit meets every step;
  // a few builds that fit show the end of the range.
  int failed = 0, built = 0;
  for (long mib = 8; mib <= 512 && built < 3; mib += 2) {
    SCOPED_TRACE("address space of " + std::to_string(mib) + " MiB");
    ToolRun r = p.run({.AddressSpaceLimit = mib << 20});
    ASSERT_EQ(r.Signal, 0);
    if (r.Status == 0) {
      EXPECT_EQ(r.Err, ample.Err);
      ++built;
      continue;
    }
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(isOutOfMemoryLine(r.Err)) << r.Err;
    EXPECT_EQ(r.Out, "");
    ++failed;
  }
  EXPECT_GT(failed, 0);
  EXPECT_GT(built, 0);
}

// A page that needs far more memory than the rest of the project: the limits under which it
// cannot be read or converted end the run with a line that names it.
TEST(FaultMemory, OutOfMemoryNamesThePage) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space, so no run fits a limit; "
                  "this runs in an unsanitized build's tests";
#endif
  if (tool_testing::wrapped()) GTEST_SKIP() << "a wrapper needs memory of its own";
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  std::string body;
  for (int i = 0; i < 200000; ++i) body += "- item *" + std::to_string(i) + "* with [a link](/getting-started/a/)\n";
  p.titledPage("getting-started/big.md", "Big", body);
  ToolRun ample = p.run();
  ASSERT_EQ(ample.Status, 0) << ample.Err;

  std::set<std::string> lines;
  for (long mib = 8; mib <= 1024; ++mib) {
    SCOPED_TRACE("address space of " + std::to_string(mib) + " MiB");
    ToolRun r = p.run({.AddressSpaceLimit = mib << 20});
    ASSERT_EQ(r.Signal, 0);
    if (r.Status == 0) break;
    EXPECT_EQ(r.Status, 1);
    EXPECT_TRUE(isOutOfMemoryLine(r.Err)) << r.Err;
    lines.insert(r.Err);
  }
  EXPECT_TRUE(lines.contains("error: collect pages: read content/getting-started/big.md: out of memory\n"))
      << ::testing::PrintToString(lines);
  EXPECT_TRUE(lines.contains("error: collect pages: convert content/getting-started/big.md: out of memory\n"))
      << ::testing::PrintToString(lines);
}

// A sparse file of 100 GiB, as large as the disk would let it seem: the reader cannot hold
// it and says so for that file.
TEST(FaultMemory, PageLargerThanMemoryIsAReadError) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  const std::string huge = p.path("content/getting-started/huge.md");
  const int fd = ::open(huge.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  const bool sparse = ::ftruncate(fd, off_t{100} << 30) == 0;
  ::close(fd);
  if (!sparse) GTEST_SKIP() << "the file system holds no sparse file of 100 GiB";
  // The address sanitizer ends a run whose allocation fails unless told to return nothing.
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string saved = asan ? asan : "";
  ::setenv("ASAN_OPTIONS", (saved + (saved.empty() ? "" : ":") + "allocator_may_return_null=1").c_str(), 1);
  ToolRun r = p.run();
  ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "error: collect pages: read content/getting-started/huge.md: read content/getting-started/huge.md: "
                   "out of memory\n");
  EXPECT_EQ(r.Out, "");
}

}  // namespace
