#include "pipeline/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "base/sink.h"

namespace {
constexpr std::string_view kWaitingLine = "docs-build: waiting for another build in this project to finish\n";

int flockRetry(int fd, int op) {
  int rc;
  do {
    rc = ::flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}
}  // namespace

void lockProject() {
  // The descriptor stays open to the end of the run: closing it would release the lock.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  if (flockRetry(fd, LOCK_EX | LOCK_NB) == 0) return;
  if (errno != EWOULDBLOCK) return;
  (void)writeAll(2, "standard error", kWaitingLine);
  (void)flockRetry(fd, LOCK_EX);
}
