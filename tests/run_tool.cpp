#include "tests/run_tool.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>


#include "base/fs.h"
#include "base/testing.h"

namespace tool_testing {

std::string toolPath() { return DOCS_TOOL_PATH; }

RunResult runTool(const std::string& dir, const RunOptions& opt) {
  RunResult r;
  testing_support::TempDir logs;
  const std::string outPath = logs / "stdout";
  const std::string errPath = logs / "stderr";
  std::string tool = toolPath();
  if (opt.Unprivileged && ::geteuid() == 0) {
    // The build tree may lie where the unprivileged identity cannot reach (below /root):
    // that identity runs a copy in the temporary directory instead.
    logs.write("docs-build", testing_support::readAll(tool), 0755);
    tool = logs / "docs-build";
  }

  pid_t pid = ::fork();
  if (pid < 0) return r;
  if (pid == 0) {
    int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(120);
    if (::chdir(dir.c_str()) != 0) ::_exit(121);
    if (opt.FileSizeLimit >= 0) {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim{static_cast<rlim_t>(opt.FileSizeLimit), static_cast<rlim_t>(opt.FileSizeLimit)};
      if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) ::_exit(122);
    }
    if (opt.Unprivileged && ::geteuid() == 0) {
      if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
          ::setresuid(65534, 65534, 65534) != 0) {
        ::_exit(123);
      }
    }
    ::alarm(120);  // a hang ends the run instead of the test suite
    char* argv[] = {const_cast<char*>(tool.c_str()), nullptr};
    ::execv(tool.c_str(), argv);
    ::_exit(124);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return r;
  }
  r.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.Out = testing_support::readAll(outPath);
  r.Err = testing_support::readAll(errPath);
  return r;
}

void giveAway(const std::string& path) {
  walkTree(path, [](const std::string& p, EntryKind, const Error&) {
    if (::lchown(p.c_str(), 65534, 65534) != 0) return makeError("lchown " + p);
    return noError();
  });
}

}  // namespace tool_testing
