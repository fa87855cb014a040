#include <fcntl.h>
#include <unistd.h>

#include "base/die.h"
#include "base/fs.h"
#include "base/path.h"
#include "base/sink.h"
#include "output/fd.h"
#include "output/output.h"

int mustCreate(const std::string& path) {
  std::string dir = dirPart(path);
  if (Error err = makeDirs(dir)) die(wrapError("mkdir " + dir, err).Text);
  Result<int> fd = openRetry(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (!fd) die(wrapError("create " + path, fd.Err).Text);
  return fd.Value;
}

Error writeWholeFile(const std::string& path, std::string_view bytes) {
  Result<int> opened = openRetry(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!opened) return opened.Err;
  const int fd = opened.Value;
  if (Error err = writeAll(fd, path, bytes)) {
    ::close(fd);
    return err;
  }
  return closeChecked(fd, path);
}
