#pragma once
// The command takes no arguments. A command line that has any is answered here and the build
// never runs, so a mistyped command cannot delete a dist/ that belongs to something else.
#include <string>
#include <string_view>
#include <vector>

// The project's version, set once in the top CMakeLists.txt.
inline constexpr std::string_view kVersion = DOCS_VERSION;

struct ArgumentAnswer {
  int Status = 0;
  std::string Out;  // for standard output
  std::string Err;  // for standard error
};

// args are the arguments after the program name, at least one. Exactly "-h" or "--help":
// the usage text, status 0; exactly "--version": "docs-build VERSION", status 0; anything
// else: the error line and the usage line on standard error, status 2.
ArgumentAnswer answerArguments(const std::vector<std::string_view>& args);
