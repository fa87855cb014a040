// docs-serve: the writer's loop. Builds the project in the current directory with the
// docs-build beside it, serves dist/ on the loopback address and rebuilds on every save.
#include <string_view>
#include <vector>

#include "base/sink.h"
#include "cmd/docs-serve/arguments.h"
#include "serve/serve_loop.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  const ServeArguments a = parseServeArguments(args);
  if (!a.Run) {
    if (!a.Out.empty()) (void)writeAll(1, "standard output", a.Out);
    if (!a.Err.empty()) (void)writeAll(2, "standard error", a.Err);
    return a.Status;
  }
  return runServe(a.Options);
}
