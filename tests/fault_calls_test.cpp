// Calls that fail as a file system or a disk can make them fail, through the fault shim: each
// gives its own error or says what it could not do, never a false finding, and a build that
// can go on goes on.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "tests/project.h"

namespace {

using tool_testing::Project;
using tool_testing::ToolRun;

TEST(FaultCalls, EachFailureNamesItself) {
  struct Case {
    const char* Name;
    std::vector<std::pair<std::string, std::string>> Faults;
    int Status;
    std::string Err;
  };
  const std::string eio = std::to_string(EIO);
  const Case cases[] = {
      {"a file system without locks",
       {{"DOCS_FAULT_FLOCK", std::to_string(ENOLCK)}},
       0,
       "docs-build: the project cannot be locked, building without the lock: flock .: no locks available\n"},
      {"a file system that does not lock",
       {{"DOCS_FAULT_FLOCK", std::to_string(EOPNOTSUPP)}},
       0,
       "docs-build: the project cannot be locked, building without the lock: flock .: operation not supported\n"},
      {"a folder that exists but cannot be looked at",
       {{"DOCS_FAULT_STAT", eio + ":dist/assets"}},
       1,
       "error: copy static: stat dist/assets: input/output error\n"},
      {"a link target that cannot be looked at",
       {{"DOCS_FAULT_STAT", eio + ":dist/files/x.pdf"}},
       0,
       "warn: content/migrate/a.md:5: link to /files/x.pdf cannot be checked: stat dist/files/x.pdf: "
       "input/output error\n"},
      {"a link target that is not there, as before",
       {{"DOCS_FAULT_STAT", std::to_string(ENOENT) + ":dist/files/x.pdf"}},
       0,
       "warn: content/migrate/a.md:5: link to /files/x.pdf names no file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("migrate/a.md", "A", "[pdf](/files/x.pdf)\n");
    p.write("static/assets/a.css", "a{}");
    p.write("static/assets/b.css", "b{}");
    p.write("static/files/x.pdf", "pdf");
    ToolRun r = p.run({.Faults = c.Faults});
    EXPECT_EQ(r.Status, c.Status);
    EXPECT_EQ(r.Err, c.Err);
    EXPECT_EQ(r.Out.rfind("Built 1 pages in ", 0) == 0, c.Status == 0) << r.Out;
  }
}

}  // namespace
