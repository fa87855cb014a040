/*
 * Follows one child process without blocking the caller's loop. Each call of drainBuildOutput
 * forwards what the two pipes hold now and reapBuild polls for the exit; both record their
 * progress in the BuildRun, so they can be called again until buildFinished holds, and
 * finishedReport then reads the kept text and status.
 */
#include "serve/build_run.h"

#include <errno.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "base/sink.h"

namespace {
// Copies what fd holds now to toFd (keeping it in kept when given); closed is set at its end.
void copyAvailable(int fd, int toFd, std::string* kept, bool& closed) {
  char buf[16384];
  while (!closed) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      const std::string_view got(buf, static_cast<size_t>(n));
      if (kept != nullptr) kept->append(got);
      (void)writeAll(toFd, toFd == 1 ? "standard output" : "standard error", got);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // An empty but open pipe ends this round; that needs descriptors in nonblocking mode, or the
    // read would hang the loop.
    if (n < 0 && errno == EAGAIN) return;
    closed = true;
  }
}
}  // namespace

void drainBuildOutput(BuildRun& run) {
  for (;;) {
    copyAvailable(run.Child.ErrFd, 2, &run.ErrText, run.ErrClosed);
    if (run.OutClosed) return;
    // One piece of standard output, then standard error again.
    char buf[16384];
    const ssize_t n = ::read(run.Child.OutFd, buf, sizeof buf);
    if (n > 0) {
      // Warnings may have arrived since the last drain, and this piece is already read, so they go
      // out before it.
      copyAvailable(run.Child.ErrFd, 2, &run.ErrText, run.ErrClosed);
      (void)writeAll(1, "standard output", std::string_view(buf, static_cast<size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    run.OutClosed = true;
  }
}

void reapBuild(BuildRun& run) {
  if (run.Reaped || run.Child.Pid <= 0) return;
  int status = 0;
  const pid_t got = ::waitpid(run.Child.Pid, &status, WNOHANG);
  // 0 means the child still runs; a later call asks again.
  if (got != run.Child.Pid) return;
  run.Reaped = true;
  // The system may give the number to another process once the child is reaped.
  run.Child.Pid = -1;
  if (WIFEXITED(status)) {
    run.ExitStatus = WEXITSTATUS(status);
  } else {
    run.ExitStatus = -1;
    run.Signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  }
}

bool buildFinished(const BuildRun& run) { return run.OutClosed && run.ErrClosed && run.Reaped; }

BuildReport finishedReport(const BuildRun& run, uint64_t number) {
  BuildReport r = readBuildReport(run.ExitStatus, run.Signal, run.ErrText);
  r.Number = number;
  return r;
}
