// Two builds in one project: the second waits for the first, saying so once, and neither
// reports success over a dist/ the other has half removed or half written.
#include <fcntl.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

constexpr std::string_view kWaitingLine = "docs-build: waiting for another build in this project to finish\n";

void fillProject(const Project& p) {
  for (int i = 0; i < 150; ++i) {
    const std::string section = i % 3 == 0 ? "migrate" : "getting-started";
    p.titledPage(section + "/page-" + std::to_string(i) + ".md", "Page " + std::to_string(i),
                 "# Page\n\nText with *emphasis* and a [link](/migrate/page-0/).\n\n" +
                     std::string(static_cast<size_t>(300 * (i % 5)), 'w') + "\n");
  }
  for (int i = 0; i < 30; ++i) {
    p.write("static/assets/f" + std::to_string(i) + ".bin", std::string(static_cast<size_t>(5000 * i), 'b'));
  }
}

void sleepMicros(long us) {
  struct timespec ts {
    us / 1000000, (us % 1000000) * 1000
  };
  while (::nanosleep(&ts, &ts) != 0) {
  }
}

TEST(FaultLock, SecondBuildStartedAtAnyMomentWaitsForTheFirst) {
  Project p(tool_testing::kNavTemplate);
  fillProject(p);
  const auto start = std::chrono::steady_clock::now();
  ToolRun clean = p.run();
  const long micros = static_cast<long>(
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count());
  ASSERT_EQ(clean.Status, 0) << clean.Err;
  ASSERT_EQ(clean.Err, "");
  const tool_testing::Snapshot want = tool_testing::snapshot(p.path("dist"));

  // Start offsets from at once to past the end of the first build.
  std::vector<long> offsets = {0, 200, 1000, 3000};
  for (int i = 1; i <= 12; ++i) offsets.push_back(micros * i / 10);
  int waited = 0;
  for (long offset : offsets) {
    SCOPED_TRACE("second build " + std::to_string(offset) + " us after the first");
    tool_testing::StartedRun first = tool_testing::startRun(p.Dir);
    sleepMicros(offset);
    tool_testing::StartedRun second = tool_testing::startRun(p.Dir);
    ToolRun a = tool_testing::finishRun(first);
    ToolRun b = tool_testing::finishRun(second);
    for (const ToolRun* r : {&a, &b}) {
      EXPECT_EQ(r->Status, 0) << r->Err;
      EXPECT_EQ(r->Out.rfind("Built 150 pages in ", 0), 0u) << r->Out;
      EXPECT_TRUE(r->Err.empty() || r->Err == kWaitingLine) << r->Err;
      if (!r->Err.empty()) ++waited;
    }
    ASSERT_EQ(tool_testing::diff(want, tool_testing::snapshot(p.path("dist"))), "");
  }
  // Most second builds start while the first still runs.
  EXPECT_GE(waited, 3) << "first build: " << micros << " us";
}

// While another process holds the project, a build deletes nothing, says once that it waits,
// and builds when the project is free.
TEST(FaultLock, BuildWaitsBeforeDeletingAnything) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("getting-started/a.md", "A");
  p.write("dist/stale.html", "from the build before");
  const int fd = ::open(p.Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  tool_testing::StartedRun run = tool_testing::startRun(p.Dir);
  // A second in which the build could go wrong; it must only wait.
  sleepMicros(1000000);
  EXPECT_EQ(p.read("dist/stale.html"), "from the build before");
  EXPECT_FALSE(p.has("dist/index.html"));
  ::close(fd);
  ToolRun r = tool_testing::finishRun(run);
  EXPECT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, kWaitingLine);
  EXPECT_FALSE(p.has("dist/stale.html"));
  EXPECT_TRUE(p.has("dist/index.html"));
  // The lock left nothing in the project.
  EXPECT_EQ(tool_testing::filesBelow(p.Dir).size(), tool_testing::filesBelow(p.path("dist")).size() + 2);
}

}  // namespace
