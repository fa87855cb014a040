/*
 * Both calls turn a failing errno into an fs error naming the operation and the path; an
 * interrupted open is tried again, while an interrupted close counts as done.
 */
#include "output/fd.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs.h"

Result<int> openRetry(const std::string& path, int flags, unsigned mode) {
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(mode));
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return errResult<int>(fsError("open", path, errno));
  return okResult(fd);
}

Error closeChecked(int fd, const std::string& path) {
  if (::close(fd) != 0 && errno != EINTR) return fsError("close", path, errno);
  return noError();
}
