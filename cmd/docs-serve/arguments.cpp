/*
 * Turns the command line into either settings to serve with or a text and status to end with. Help
 * and version count only as the sole argument; otherwise the loop reads port options and stops at
 * the first mistake through refuse. Run is set only when the loop has accepted everything, so an
 * empty command line also runs.
 */
#include "cmd/docs-serve/arguments.h"

#include "base/ascii.h"
#include "cmd/docs-build/arguments.h"

namespace {
constexpr std::string_view kUsageLine = "usage: docs-serve [--port N] [-h | --help | --version]\n";

constexpr std::string_view kHelp =
    "\n"
    "Builds the documentation project in the current directory as docs-build does, keeps the\n"
    "site in memory (dist/ is left alone), serves it on http://127.0.0.1:8000/, and builds\n"
    "again what a change to content/, templates/, static/ or ../website/static/public/fonts/\n"
    "touches. Open pages reload after each good build; a failed build keeps the last good\n"
    "site and shows its error over every page.\n"
    "It listens on the loopback address only. Stop it with Ctrl-C.\n"
    "\n"
    "  --port N     serve on port N (0: a free port); without it, 8000 or the next free one\n"
    "  -h, --help   print this text\n"
    "  --version    print the version\n";

ServeArguments refuse(std::string_view why) {
  ServeArguments a;
  a.Status = 2;
  a.Err.append("error: docs-serve: ").append(why).append("\n").append(kUsageLine);
  return a;
}

// A port number in decimal digits, 0 to 65535; -1 otherwise.
long portNumber(std::string_view text) {
  // Five digits reach at most 99,999, so n cannot overflow before the range test. "00080" gives
  // 80, while "000080" is refused for its length.
  if (text.empty() || text.size() > 5) return -1;
  long n = 0;
  for (char c : text) {
    if (!isAsciiDigit(static_cast<unsigned char>(c))) return -1;
    n = n * 10 + (c - '0');
  }
  return n <= 65535 ? n : -1;
}
}  // namespace

ServeArguments parseServeArguments(const std::vector<std::string_view>& args) {
  ServeArguments a;
  if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
    a.Out.append(kUsageLine).append(kHelp);
    return a;
  }
  if (args.size() == 1 && args[0] == "--version") {
    a.Out.append("docs-serve ").append(kVersion).append("\n");
    return a;
  }
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view value;
    if (args[i] == "--port") {
      if (i + 1 == args.size()) return refuse("--port needs a port number");
      // Steps over the value, so "--port --help" is refused as a bad port number and shows no
      // help.
      value = args[++i];
    } else if (args[i].starts_with("--port=")) {
      value = args[i].substr(7);
    } else {
      return refuse("unknown argument \"" + std::string(args[i]) + "\"");
    }
    // Tested before the value is converted, so a second --port is refused even when it repeats the
    // same number.
    if (a.Options.PortGiven) return refuse("--port is given twice");
    const long port = portNumber(value);
    if (port < 0) return refuse("\"" + std::string(value) + "\" is not a port number (0 to 65535)");
    a.Options.Port = static_cast<uint16_t>(port);
    a.Options.PortGiven = true;
  }
  a.Run = true;
  return a;
}
