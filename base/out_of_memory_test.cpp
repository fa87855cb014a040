#include "base/out_of_memory.h"

#include <gtest/gtest.h>

#include <new>

namespace {

// The handler is called as a failed allocation would call it; the run ends with its line.
void failAllocation() {
  dieWhenOutOfMemory();
  std::get_new_handler()();
}

TEST(OutOfMemory, LineNamesTheStepAndItsSubject) {
  struct Case {
    std::string_view Step, Subject, Line;
  };
  const Case cases[] = {
      {"check links", "", "^error: check links: out of memory\n$"},
      {"collect pages: convert", "content/a.md", "^error: collect pages: convert content/a\\.md: out of memory\n$"},
      // A control byte in a file name reaches the terminal as an escape, as in every line.
      {"collect pages: read", "content/\x1b]0;x.md",
       "^error: collect pages: read content/\\\\x1b\\]0;x\\.md: out of memory\n$"},
  };
  for (const Case& c : cases) {
    EXPECT_EXIT(
        {
          setMemoryStep(c.Step, c.Subject);
          failAllocation();
        },
        ::testing::ExitedWithCode(1), std::string(c.Line))
        << c.Step;
  }
}

}  // namespace
