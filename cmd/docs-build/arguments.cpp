/*
 * Answers a command line that has arguments by filling in texts and a status, and prints nothing
 * itself. Help and version requests are matched first and return early with status 0; whatever is
 * left falls through to the refusal.
 */
#include "cmd/docs-build/arguments.h"

namespace {
constexpr std::string_view kUsageLine = "usage: docs-build [-h | --help | --version]\n";

constexpr std::string_view kHelp =
    "\n"
    "Builds the documentation project in the current directory into a static site.\n"
    "It reads content/ (the Markdown pages), templates/page.html (the page template),\n"
    "static/ (the assets) and, when it exists, ../website/static/public/fonts/.\n"
    "It deletes dist/ and writes the whole site there anew; it changes nothing else.\n"
    "It takes no arguments: run it in the project root.\n"
    "\n"
    "  -h, --help   print this text\n"
    "  --version    print the version\n"
    "\n"
    "The manual page docs-build(1) describes the project layout, every message and exit status.\n";
}  // namespace

ArgumentAnswer answerArguments(const std::vector<std::string_view>& args) {
  ArgumentAnswer a;
  // The size test makes "--help --help" or "-h ." an error instead of a request for help.
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    a.Out.append(kUsageLine).append(kHelp);
    return a;
  }
  if (args.size() == 1 && args[0] == "--version") {
    a.Out.append("docs-build ").append(kVersion).append("\n");
    return a;
  }
  a.Status = 2;
  a.Err.append("error: docs-build takes no arguments (run it in the project root)\n").append(kUsageLine);
  return a;
}
