/*
 * Checks answerArguments through its returned texts and status, without running the program.
 * Accepted requests must leave Err empty and refused ones Out, so each answer goes to one stream.
 */
#include "cmd/docs-build/arguments.h"

#include <gtest/gtest.h>

namespace {

const std::string kRefused = "error: docs-build takes no arguments (run it in the project root)\n"
                             "usage: docs-build [-h | --help | --version]\n";

TEST(AnswerArguments, HelpAndVersionOnStandardOutput) {
  for (std::string_view help : {"-h", "--help"}) {
    ArgumentAnswer a = answerArguments({help});
    EXPECT_EQ(a.Status, 0) << help;
    EXPECT_EQ(a.Err, "") << help;
    // rfind with position 0 can match only at the start, so the usage line must come first.
    EXPECT_EQ(a.Out.rfind("usage: docs-build [-h | --help | --version]\n", 0), 0u) << a.Out;
    for (std::string_view says :
         {"content/", "templates/page.html", "static/", "dist/", "no arguments", "docs-build(1)"}) {
      EXPECT_NE(a.Out.find(says), std::string::npos) << says;
    }
  }
  ArgumentAnswer v = answerArguments({"--version"});
  EXPECT_EQ(v.Status, 0);
  EXPECT_EQ(v.Out, "docs-build " + std::string(kVersion) + "\n");
  EXPECT_EQ(v.Err, "");
}

TEST(AnswerArguments, EverythingElseIsRefusedWithStatus2) {
  // Near misses of the accepted words, an empty argument, and accepted words with company. Each
  // line needs a first element, which labels a failure.
  const std::vector<std::vector<std::string_view>> lines = {
      {"serve"},
      {"."},
      {""},
      {"-v"},
      {"--HELP"},
      {"help"},
      {"-help"},
      {"--help="},
      {"--version", "x"},
      {"--help", "--help"},
      {"-h", "."},
      {"--"},
      {"-"},
  };
  for (const auto& args : lines) {
    ArgumentAnswer a = answerArguments(args);
    EXPECT_EQ(a.Status, 2) << args[0];
    EXPECT_EQ(a.Out, "") << args[0];
    EXPECT_EQ(a.Err, kRefused) << args[0];
  }
}

}  // namespace
