#pragma once
// Runs the built docs-build as a user would: in a directory, with a command line, and
// collects its exit status and output. A run can drop to an unprivileged identity, take a
// umask or a file-size limit, or be killed after a delay.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "testing/support.h"

namespace tool_testing {

struct RunOptions {
  bool Unprivileged = false;      // as root: run as uid/gid 65534, so that file modes count
  int Umask = -1;                 // the tool's umask; -1: the test's own
  long KillAfterMicros = -1;      // send SIGKILL this long after the start; -1: never
  long FileSizeLimit = -1;        // RLIMIT_FSIZE of the run in bytes (SIGXFSZ ignored); -1: none
  long AddressSpaceLimit = -1;    // RLIMIT_AS of the run in bytes; -1: none
  bool StderrReaderGone = false;  // standard error is a pipe whose reader has gone (EPIPE)
  std::string StdoutPath{};       // standard output goes to this file (e.g. /dev/full); "": kept
  // A run still going after this long is a hang and is killed with SIGALRM. Long enough
  // for the slowest case under valgrind.
  unsigned TimeoutSeconds = 600;
  std::vector<std::string> Args{};  // the command-line arguments after the tool's name
  // Calls made to fail by the fault shim (tests/fault_shim.c), preloaded when this is not
  // empty: its variables and their values ("DOCS_FAULT_FLOCK", "37").
  std::vector<std::pair<std::string, std::string>> Faults{};
};

struct ToolRun {
  int Status = -1;  // the exit status; -1 when the tool did not exit normally
  int Signal = 0;   // the signal that ended it, if one did
  std::string Out;
  std::string Err;
};

// $DOCS_TOOL when set, else the docs-build of this build tree.
std::string toolPath();
// Whether the tool runs under a wrapper ($DOCS_TOOL_WRAPPER, e.g. valgrind): slow cases skip.
bool wrapped();
// Runs the tool (behind the wrapper, if any) with dir as its current directory.
ToolRun runTool(const std::string& dir, const RunOptions& opt = {});

// A run started and not yet waited for, so that several can run at once.
struct StartedRun {
  int Pid = -1;
  std::unique_ptr<common_testing::TempDir> Logs;  // its output files
};
// Starts the tool as runTool does (KillAfterMicros is runTool's alone).
StartedRun startRun(const std::string& dir, const RunOptions& opt = {});
// Waits for a started run and collects what runTool returns.
ToolRun finishRun(StartedRun& run);

}  // namespace tool_testing
