// Interrupted runs: the build is killed (SIGKILL) at pseudo-random points of a run, fifty
// times; after each, the next complete run must leave a dist identical, file for file and
// byte for byte, to the one of a clean run: nothing half-written or stale survives.
#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "tests/project.h"
#include "tests/trees.h"

namespace {

TEST(FaultInterrupt, NextRunAfterAKillEqualsACleanRun) {
  // Under a wrapper such as valgrind every run is slow: a few kills show the same.
  const int kKills = tool_testing::wrapped() ? 5 : 50;
  tool_testing::Project p(tool_testing::kNavTemplate);
  for (int i = 0; i < 120; ++i) {
    std::string section = i % 3 == 0 ? "migrate" : "getting-started";
    p.titledPage(section + "/guide-" + std::to_string(i) + ".md", "Guide " + std::to_string(i),
                 "# Guide\n\nSome *text* with a [link](/migrate/guide-1/).\n\n- one\n- two\n\n" +
                     std::string(static_cast<size_t>(200 * (i % 7)), 'w') + "\n",
                 i % 5);
  }
  p.titledPage("drafts/wip.md", "Draft");
  for (int i = 0; i < 40; ++i) {
    p.write("static/assets/img" + std::to_string(i % 4) + "/f" + std::to_string(i) + ".bin",
            std::string(static_cast<size_t>(1000 + 3000 * i), static_cast<char>('a' + i % 26)));
  }
  p.write("static/style.css", "body{}");

  const auto start = std::chrono::steady_clock::now();
  tool_testing::ToolRun clean = tool_testing::runTool(p.Dir);
  const auto micros =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(clean.Status, 0) << clean.Err;
  const tool_testing::Snapshot want = tool_testing::snapshot(p.path("dist"));
  ASSERT_GT(want.size(), 160u);

  std::mt19937 rng(20261222);
  std::uniform_int_distribution<long> delay(0, micros + micros / 5);
  int landed = 0;
  for (int k = 0; k < kKills; ++k) {
    const long after = delay(rng);
    tool_testing::ToolRun killed = tool_testing::runTool(p.Dir, {.KillAfterMicros = after});
    if (killed.Signal == SIGKILL) ++landed;
    tool_testing::ToolRun next = tool_testing::runTool(p.Dir);
    ASSERT_EQ(next.Status, 0) << "after a kill at " << after << " us: " << next.Err;
    ASSERT_EQ(next.Err, clean.Err) << "after a kill at " << after << " us";
    ASSERT_EQ(tool_testing::diff(want, tool_testing::snapshot(p.path("dist"))), "")
        << "after a kill at " << after << " us";
  }
  // The kills must have cut runs short, not only hit finished ones.
  EXPECT_GE(landed, kKills / 2) << "clean run: " << micros << " us";
  std::printf("%d of %d kills ended a run early (clean run %ld us)\n", landed, kKills, static_cast<long>(micros));
}

}  // namespace
