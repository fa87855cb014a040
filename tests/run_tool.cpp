#include "tests/run_tool.h"

#include "tests/fault_support.h"

namespace tool_testing {

std::string toolPath() { return DOCS_TOOL_PATH; }

RunResult runTool(const std::string& dir, const RunOptions& opt) {
  fault::RunOptions run;
  run.Unprivileged = opt.Unprivileged;
  run.FileSizeLimit = opt.FileSizeLimit;
  run.Args = opt.Args;
  run.TimeoutSeconds = 120;  // a hang ends the run instead of the test suite
  fault::Run r = fault::runTool(dir, run);
  return RunResult{r.Status, std::move(r.Out), std::move(r.Err)};
}

Error giveAway(const std::string& path) { return fault::giveAway(path); }

}  // namespace tool_testing
