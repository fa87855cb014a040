#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs.h"
#include "base/path.h"
#include "output/output.h"
#include "output/stream.h"

namespace {
// Opening the source is non-blocking so that a named pipe cannot stall the build; only
// regular files are copied. A directory fails as reading it would.
Error checkSource(int fd, const std::string& src) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return fsError("stat", src, errno);
  if (S_ISDIR(st.st_mode)) return fsError("read", src, EISDIR);
  if (!S_ISREG(st.st_mode)) return makeError("copy " + src + ": not a regular file");
  return noError();
}
}  // namespace

Error copyFile(const std::string& src, const std::string& dst) {
  if (Error err = makeDirs(dirPart(dst))) return err;
  Result<int> opened = openRetry(src, O_RDONLY | O_NONBLOCK);
  if (!opened) return opened.Err;
  const int in = opened.Value;
  Result<int> created = openRetry(dst, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (!created) {
    ::close(in);
    return created.Err;
  }
  const int out = created.Value;
  Error err = checkSource(in, src);
  if (!err) {
    // Back to blocking reads for the copy itself.
    ::fcntl(in, F_SETFL, ::fcntl(in, F_GETFL) & ~O_NONBLOCK);
    err = streamFile(in, out, src, dst);
  }
  // A failing close can be the first sign of a lost write (quota, network file systems).
  Error closeErr = closeChecked(out, dst);
  ::close(in);
  return err ? err : closeErr;
}

Error copyDir(const std::string& src, const std::string& dst) {
  return walkTree(src, [&](const std::string& path, EntryKind kind, const Error& walkErr) {
    if (walkErr) return walkErr;
    Result<std::string> rel = relPath(src, path);
    if (!rel) return rel.Err;
    std::string target = joinPath({dst, rel.Value});
    if (kind == EntryKind::Directory) return makeDirs(target);
    return copyFile(path, target);
  });
}
