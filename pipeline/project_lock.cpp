#include "pipeline/project_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "base/fs.h"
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

// A build without the lock still builds (a file system without locks must not stop it),
// but it says so: another build in the project at the same time is not held back.
void sayUnlocked(const Error& why) {
  std::string line = "docs-build: the project cannot be locked, building without the lock: ";
  line.append(why.Text).push_back('\n');
  (void)writeAll(2, "standard error", line);
}

}  // namespace

void lockProject() {
  // The descriptor stays open to the end of the run: closing it would release the lock.
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    sayUnlocked(fsError("open", ".", errno));
    return;
  }
  if (flockRetry(fd, LOCK_EX | LOCK_NB) == 0) return;
  if (errno != EWOULDBLOCK) {
    sayUnlocked(fsError("flock", ".", errno));
    return;
  }
  (void)writeAll(2, "standard error", kWaitingLine);
  if (flockRetry(fd, LOCK_EX) != 0) sayUnlocked(fsError("flock", ".", errno));
}
