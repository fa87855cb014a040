#pragma once
// Runs the built docs-build in a directory and collects its exit status and output.
#include <string>
#include <vector>

#include "base/error.h"

namespace tool_testing {

struct RunOptions {
  long FileSizeLimit = -1;   // RLIMIT_FSIZE in bytes for the run (SIGXFSZ ignored); -1: none
  bool Unprivileged = false; // as root, run as uid/gid 65534
  std::vector<std::string> Args{};  // the command-line arguments after the tool's name
};

struct RunResult {
  int Status = -1;  // the exit status, or -1 when the tool did not exit normally
  std::string Out;
  std::string Err;
};

// The docs-build binary of this build tree.
std::string toolPath();

// Runs docs-build with dir as its current directory. A run that does not end within two
// minutes is killed (a hang, not a slow build).
RunResult runTool(const std::string& dir, const RunOptions& opt = {});

// Changes the owner of everything below path to uid/gid 65534 (for unprivileged runs as root).
Error giveAway(const std::string& path);

}  // namespace tool_testing
