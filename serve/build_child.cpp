/*
 * Runs the build tool as a child whose output arrives through two pipes. startBuild hands the
 * caller the process and both read ends, and killBuild ends the process, reaps it and closes them.
 */
#include "serve/build_child.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>

#include "base/fs.h"

namespace {
void closePipe(int fds[2]) {
  ::close(fds[0]);
  ::close(fds[1]);
}
}  // namespace

Result<BuildChild> startBuild(const std::string& tool) {
  int out[2];
  int err[2];
  if (::pipe2(out, O_CLOEXEC) != 0) return errResult<BuildChild>(fsError("pipe", "for the build", errno));
  if (::pipe2(err, O_CLOEXEC) != 0) {
    // Saved first, because close may overwrite errno.
    const int e = errno;
    closePipe(out);
    return errResult<BuildChild>(fsError("pipe", "for the build", e));
  }
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int e = errno;
    closePipe(out);
    closePipe(err);
    return errResult<BuildChild>(fsError("fork", tool, e));
  }
  if (pid == 0) {
    // Only async-signal-safe calls from here to exec.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // Had the parent died before prctl took effect, no death signal would come; a changed parent
    // pid reveals that.
    if (::getppid() != parent) ::_exit(127);
    // A blocked mask and an ignored SIGPIPE would both survive exec.
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::signal(SIGPIPE, SIG_DFL);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    char* const argv[] = {const_cast<char*>(tool.c_str()), nullptr};
    ::execv(tool.c_str(), argv);
    // Descriptor 2 is already the pipe, so the parent reads this from ErrFd.
    static constexpr char kNoExec[] = "error: docs-serve: cannot run docs-build beside it\n";
    (void)!::write(2, kNoExec, sizeof kNoExec - 1);
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  ::fcntl(out[0], F_SETFL, ::fcntl(out[0], F_GETFL) | O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, ::fcntl(err[0], F_GETFL) | O_NONBLOCK);
  return okResult(BuildChild{pid, out[0], err[0]});
}

void killBuild(BuildChild& child) {
  // kill with -1 would signal every process it may reach.
  if (child.Pid > 0) {
    ::kill(child.Pid, SIGKILL);
    while (::waitpid(child.Pid, nullptr, 0) < 0 && errno == EINTR) {
    }
    child.Pid = -1;
  }
  for (int* fd : {&child.OutFd, &child.ErrFd}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
}

std::string toolBesideSelf() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "docs-build";
  std::string path(self, static_cast<size_t>(n));
  // /opt/bin/docs-serve gives /opt/bin/docs-build.
  return path.substr(0, path.rfind('/') + 1) + "docs-build";
}
