// Removing a tree in two passes: the whole tree is listed and checked first, so that a
// removal that cannot finish does not start.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/fs.h"
#include "base/path.h"

namespace {
// 0 when the effective identity may add and remove entries of dir, else the reason.
int entriesLocked(const std::string& dir) {
  if (::faccessat(AT_FDCWD, dir.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return 0;
  return errno;
}

const char* removalOp(EntryKind kind) { return kind == EntryKind::Directory ? "rmdir" : "unlink"; }

// Every entry below root, directories parents first; or the failure that would stop their
// removal. A directory that may not be listed can still go when it is empty: it is removed
// here (root only when it goes too), and when that fails the listing's error is the answer.
Error planRemoval(const std::string& root, bool keepRoot, std::vector<std::string>& dirs,
                  std::vector<std::string>& files) {
  dirs.push_back(root);
  std::vector<DirEntry> entries;
  for (size_t next = 0; next < dirs.size(); ++next) {
    const std::string dir = dirs[next];
    if (Error err = readDirSorted(dir, entries)) {
      if ((next > 0 || !keepRoot) && ::rmdir(dir.c_str()) == 0) {
        dirs[next].clear();
        continue;
      }
      return err;
    }
    if (entries.empty()) continue;
    if (int e = entriesLocked(dir)) {
      return fsError(removalOp(entries.front().Kind), dir + "/" + entries.front().Name, e);
    }
    for (const DirEntry& entry : entries) {
      std::string child = dir + "/" + entry.Name;
      if (entry.Kind != EntryKind::Directory) {
        files.push_back(std::move(child));
      } else if (isMountPoint(child)) {
        return fsError("rmdir", child, EBUSY);
      } else {
        dirs.push_back(std::move(child));
      }
    }
  }
  return noError();
}
}  // namespace

bool isMountPoint(const std::string& path) {
  struct statx sx;
  if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, STATX_TYPE, &sx) != 0 || !S_ISDIR(sx.stx_mode)) {
    return false;
  }
  if ((sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) != 0) return (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
  // A kernel that does not say: a mount on another device than its parent's.
  struct stat self, parent;
  if (::lstat(path.c_str(), &self) != 0 || ::stat((path + "/..").c_str(), &parent) != 0) return false;
  return self.st_dev != parent.st_dev;
}

Error removeTree(const std::string& path, TreeTop top) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return noError();
    return fsError("lstat", path, errno);
  }
  const bool isDir = S_ISDIR(st.st_mode);
  const bool keep = isDir && top == TreeTop::Keep;
  if (!keep) {
    if (int e = entriesLocked(dirPart(path))) return fsError(isDir ? "rmdir" : "unlink", path, e);
  }
  if (!isDir) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) return fsError("unlink", path, errno);
    return noError();
  }
  std::vector<std::string> dirs, files;
  if (Error err = planRemoval(path, keep, dirs, files)) return err;
  for (const std::string& f : files) {
    if (::unlink(f.c_str()) != 0 && errno != ENOENT) return fsError("unlink", f, errno);
  }
  // Parents come before their children in dirs: from the back, each is empty when its turn comes.
  const size_t last = keep ? 1 : 0;
  for (size_t i = dirs.size(); i-- > last;) {
    if (dirs[i].empty()) continue;  // already removed while planning
    if (::rmdir(dirs[i].c_str()) != 0 && errno != ENOENT) return fsError("rmdir", dirs[i], errno);
  }
  return noError();
}
