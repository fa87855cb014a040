#include "base/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "base/out_of_memory.h"
#include "base/path.h"

namespace {
// Files from this size up are read only after a trial allocation of their size.
constexpr uint64_t kProbeSize = uint64_t{1} << 26;
}  // namespace

std::string errnoText(int errnum) {
  char buf[256];
  // GNU strerror_r returns the message, possibly not in buf.
  const char* msg = strerror_r(errnum, buf, sizeof buf);
  std::string text(msg);
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

Error fsError(std::string_view op, std::string_view path, int errnum) {
  std::string text;
  text.append(op).push_back(' ');
  text.append(path).append(": ").append(errnoText(errnum));
  return makeError(std::move(text));
}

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

namespace {
EntryKind kindOfMode(mode_t mode) {
  if (S_ISDIR(mode)) return EntryKind::Directory;
  if (S_ISREG(mode)) return EntryKind::Regular;
  if (S_ISLNK(mode)) return EntryKind::Symlink;
  return EntryKind::Other;
}

Result<EntryKind> kindOf(const std::string& path, bool follow) {
  struct stat st;
  int rc = follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st);
  if (rc != 0) return errResult<EntryKind>(fsError(follow ? "stat" : "lstat", path, errno));
  return okResult(kindOfMode(st.st_mode));
}
}  // namespace

Result<EntryKind> lstatKind(const std::string& path) { return kindOf(path, false); }
Result<EntryKind> statKind(const std::string& path) { return kindOf(path, true); }

Result<EntryKind> statKindOrMissing(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return okResult(kindOfMode(st.st_mode));
  const int e = errno;
  if (e == ENOENT || e == ENOTDIR || e == ENAMETOOLONG) return okResult(EntryKind::Missing);
  return errResult<EntryKind>(fsError("stat", path, e));
}

Error readFile(const std::string& path, std::string& out) {
  // Non-blocking, so that opening a named pipe cannot hang the run.
  Result<int> opened = openRetry(path, O_RDONLY | O_NONBLOCK);
  if (!opened) return opened.Err;
  const int fd = opened.Value;
  struct stat st {};
  const bool known = ::fstat(fd, &st) == 0;
  if (known && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) {
    // A pipe, socket or device (/dev/zero behind a link) would block or never end.
    ::close(fd);
    return makeError("read " + path + ": not a regular file");
  }
  if (known && S_ISREG(st.st_mode) && st.st_size > 0) {
    // The whole file is held: one that cannot be (a sparse file of terabytes) is an error
    // of its own, not the end of the run.
    const auto size = static_cast<uint64_t>(st.st_size);
    if (size > out.max_size() - out.size() || (size >= kProbeSize && !canAllocate(out.size() + size))) {
      ::close(fd);
      return makeError("read " + path + ": out of memory");
    }
    out.reserve(out.size() + static_cast<size_t>(size));
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fsError("read", path, e);
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return noError();
}

Error readDirSorted(const std::string& path, std::vector<DirEntry>& out) {
  Result<int> opened = openRetry(path, O_RDONLY | O_DIRECTORY);
  if (!opened) return opened.Err;
  const int fd = opened.Value;
  out.clear();
  // The records straight from the system: a directory stream would cost a stat and two
  // fcntl calls more for each directory, and removing a site lists thousands.
  alignas(dirent64) char buf[32768];
  for (;;) {
    ssize_t n = ::getdents64(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      return fsError("readdirent", path, e);
    }
    if (n == 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* d = reinterpret_cast<const dirent64*>(buf + at);
      at += d->d_reclen;
      const char* name = d->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      EntryKind kind;
      switch (d->d_type) {
        case DT_DIR: kind = EntryKind::Directory; break;
        case DT_REG: kind = EntryKind::Regular; break;
        case DT_LNK: kind = EntryKind::Symlink; break;
        case DT_UNKNOWN: {
          struct stat st;
          if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            int e = errno;
            ::close(fd);
            return fsError("lstat", path + "/" + name, e);
          }
          kind = kindOfMode(st.st_mode);
          break;
        }
        default: kind = EntryKind::Other; break;
      }
      out.push_back(DirEntry{name, kind});
    }
  }
  ::close(fd);
  // std::string compares as unsigned char, which is byte order.
  std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.Name < b.Name; });
  return noError();
}

namespace {
// After mkdir said EEXIST: whether what is at path serves as the directory. A dangling link
// is the existing name mkdir met; a stat that fails otherwise is its own error.
Error existingDir(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    const int e = errno;
    return e == ENOENT ? fsError("mkdir", path, EEXIST) : fsError("stat", path, e);
  }
  return S_ISDIR(st.st_mode) ? noError() : fsError("mkdir", path, ENOTDIR);
}
}  // namespace

Error makeDirs(const std::string& path) {
  std::string clean = cleanPath(path);
  // Usually only the last component is missing: one mkdir, and no look first (a page's
  // directory is new). Walking from the top for every directory would cost the square of
  // the depth in path lookups per call.
  if (::mkdir(clean.c_str(), 0755) == 0) return noError();
  if (errno == EEXIST) return existingDir(clean);
  // Any other failure takes the walk below, which names the component that failed.
  // Create each missing ancestor in turn, from the top.
  size_t pos = clean.front() == '/' ? 1 : 0;
  for (;;) {
    size_t slash = clean.find('/', pos);
    std::string prefix = clean.substr(0, slash);
    if (::mkdir(prefix.c_str(), 0755) != 0) {
      const int e = errno;
      if (e != EEXIST) return fsError("mkdir", prefix, e);
      if (Error err = existingDir(prefix)) return err;
    }
    if (slash == std::string::npos) break;
    pos = slash + 1;
  }
  return noError();
}

Error walkTree(const std::string& root, const WalkFn& fn) {
  Result<EntryKind> rootKind = lstatKind(root);
  if (!rootKind) return fn(root, EntryKind::Missing, rootKind.Err);
  // Pending entries, pushed in reverse so that the smallest name is taken first.
  struct Pending {
    std::string Path;
    EntryKind Kind;
  };
  std::vector<Pending> stack{{root, rootKind.Value}};
  std::vector<DirEntry> entries;
  const Error none;
  while (!stack.empty()) {
    Pending cur = std::move(stack.back());
    stack.pop_back();
    if (Error err = fn(cur.Path, cur.Kind, none)) return err;
    if (cur.Kind != EntryKind::Directory) continue;
    if (Error err = readDirSorted(cur.Path, entries)) {
      return fn(cur.Path, cur.Kind, err);
    }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      stack.push_back({cur.Path + "/" + it->Name, it->Kind});
    }
  }
  return noError();
}
