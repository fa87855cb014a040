// docs-build: builds the documentation project in the current directory into dist/.
// It takes no arguments and reads no options, environment or configuration; a command
// line with arguments is answered without building or touching anything.
#include <signal.h>

#include <string_view>
#include <vector>

#include "base/out_of_memory.h"
#include "base/sink.h"
#include "cmd/docs-build/arguments.h"
#include "pipeline/pipeline.h"

int main(int argc, char** argv) {
  // A reader of the output that goes away must not end the run: a lost warning is no
  // failure, and a lost summary line is reported by its write.
  ::signal(SIGPIPE, SIG_IGN);
  dieWhenOutOfMemory();
  if (argc > 1) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ArgumentAnswer a = answerArguments(args);
    if (!a.Out.empty()) (void)writeAll(1, "standard output", a.Out);
    if (!a.Err.empty()) (void)writeAll(2, "standard error", a.Err);
    return a.Status;
  }
  runBuild();
  return 0;
}
