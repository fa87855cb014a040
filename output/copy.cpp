#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "base/die.h"
#include "base/fs.h"
#include "base/link_target.h"
#include "base/path.h"
#include "output/output.h"
#include "output/stream.h"

namespace {
// Only regular files are copied, and they are opened non-blocking: a named pipe, or a file
// whose reads wait for data (/proc/kmsg), cannot stall the build. A directory fails as
// reading it would.
Error checkSource(int fd, const std::string& src) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return fsError("stat", src, errno);
  if (S_ISDIR(st.st_mode)) return fsError("read", src, EISDIR);
  if (!S_ISREG(st.st_mode)) return makeError("copy " + src + ": not a regular file");
  return noError();
}

using CopyStep = std::function<Error(const std::string& path, const std::string& rel, bool directory)>;

// The walk of copyDir and planCopy: links that lead outside within are left out with a warning.
Error walkCopy(const std::string& src, const std::string& linksWithin, const CopyStep& step) {
  const std::string within = linksWithin.empty() ? std::string() : resolvedPath(linksWithin);
  return walkTree(src, [&](const std::string& path, EntryKind kind, const Error& walkErr) {
    if (walkErr) return walkErr;
    if (kind == EntryKind::Symlink && isEditorLockLink(path)) return noError();
    if (kind == EntryKind::Symlink && leadsOutside(path, within)) {
      warn(path + ": symbolic link leads outside the project: not read");
      return noError();
    }
    Result<std::string> rel = relPath(src, path);
    if (!rel) return rel.Err;
    return step(path, rel.Value, kind == EntryKind::Directory);
  });
}
}  // namespace

Error copyFile(const std::string& src, const std::string& dst) {
  Result<int> opened = openRetry(src, O_RDONLY | O_NONBLOCK);
  if (!opened) return opened.Err;
  const int in = opened.Value;
  // The source is checked before anything of dst exists: a source that cannot be copied
  // leaves no empty file behind.
  Error err = checkSource(in, src);
  if (!err) err = makeDirs(dirPart(dst));
  if (err) {
    ::close(in);
    return err;
  }
  Result<int> created = openRetry(dst, O_RDWR | O_CREAT | O_TRUNC, 0666);
  if (!created) {
    ::close(in);
    return created.Err;
  }
  const int out = created.Value;
  err = streamFile(in, out, src, dst);
  // A failing close can be the first sign of a lost write (quota, network file systems).
  Error closeErr = closeChecked(out, dst);
  ::close(in);
  return err ? err : closeErr;
}

Error copyDir(const std::string& src, const std::string& dst, const std::string& linksWithin,
              std::vector<std::string>* copiedFiles) {
  return walkCopy(src, linksWithin, [&](const std::string& path, const std::string& rel, bool directory) {
    std::string target = joinPath({dst, rel});
    if (directory) return makeDirs(target);
    if (Error err = copyFile(path, target)) return err;
    if (copiedFiles != nullptr) copiedFiles->push_back(std::move(target));
    return noError();
  });
}

Error planCopy(const std::string& src, const std::string& linksWithin, std::vector<PlannedCopy>& planned) {
  return walkCopy(src, linksWithin, [&](const std::string& path, const std::string& rel, bool directory) {
    if (!directory) {
      Result<int> opened = openRetry(path, O_RDONLY | O_NONBLOCK);
      if (!opened) return opened.Err;
      Error err = checkSource(opened.Value, path);
      ::close(opened.Value);
      if (err) return err;
    }
    planned.push_back(PlannedCopy{path, rel, directory});
    return noError();
  });
}
