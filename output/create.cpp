#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/die.h"
#include "base/fs.h"
#include "base/path.h"
#include "base/sink.h"
#include "output/fd.h"
#include "output/output.h"

int mustCreate(const std::string& path) {
  std::string dir = dirPart(path);
  if (Error err = makeDirs(dir)) die(wrapError("mkdir " + dir, err).Text);
  int fd = openRetry(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (fd < 0) die(wrapError("create " + path, fsError("open", path, errno)).Text);
  return fd;
}

Error writeWholeFile(const std::string& path, std::string_view bytes) {
  int fd = openRetry(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return fsError("open", path, errno);
  if (Error err = writeAll(fd, path, bytes)) {
    ::close(fd);
    return err;
  }
  return closeChecked(fd, path);
}
