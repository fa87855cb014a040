/*
 * Creates output files in two ways: as an open descriptor whose parent directories are made first,
 * or as one call that opens, fills and closes.
 */
#include <fcntl.h>
#include <unistd.h>

#include <utility>

#include "base/die.h"
#include "base/fs.h"
#include "base/path.h"
#include "base/sink.h"
#include "output/output.h"

Result<int> createOutputFile(const std::string& path) {
  std::string dir = dirPart(path);
  if (Error err = makeDirs(dir)) return errResult<int>(wrapError("mkdir " + dir, err));
  Result<int> fd = openRetry(path, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (!fd) return errResult<int>(wrapError("create " + path, fd.Err));
  return fd;
}

int mustCreate(const std::string& path) {
  Result<int> fd = createOutputFile(path);
  if (!fd) die(fd.Err.Text);
  return fd.Value;
}

Error writeWholeFile(const std::string& path, std::string_view bytes) {
  Result<int> opened = openRetry(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (!opened) return opened.Err;
  const int fd = opened.Value;
  // The write's error is the one returned, so the result of this close is dropped; after a full
  // write the close decides the outcome.
  if (Error err = writeAll(fd, path, bytes)) {
    ::close(fd);
    return err;
  }
  return closeChecked(fd, path);
}
