#pragma once
// File-system calls whose failures read "op path: the system's message in lower case".
#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// "op path: " + strerror(errnum) in lower case, e.g. "lstat content: no such file or directory".
Error fsError(std::string_view op, std::string_view path, int errnum);
// The system's message for errnum in lower case.
std::string errnoText(int errnum);

enum class EntryKind { Missing, Directory, Regular, Symlink, Other };

// open(2) with O_CLOEXEC, retried on EINTR. Errors: "open PATH: ...".
Result<int> openRetry(const std::string& path, int flags, unsigned mode = 0);
// Closes fd and reports a failing close as "close PATH: ..." (the descriptor is gone either
// way: a close is never retried).
Error closeChecked(int fd, const std::string& path);

// Kind of path, not following a final symbolic link ("lstat") or following it ("stat").
Result<EntryKind> lstatKind(const std::string& path);
Result<EntryKind> statKind(const std::string& path);
// statKind where a name that is not there (no such entry, a file as a folder on the way, a
// name too long) is Missing; any other failure (an I/O error, a link loop) is the error.
Result<EntryKind> statKindOrMissing(const std::string& path);

// Reads the whole file ("open" or "read" errors) and appends it to out.
Error readFile(const std::string& path, std::string& out);

struct DirEntry {
  std::string Name;
  EntryKind Kind;  // as lstat sees it: a link is Symlink whatever it points to
};
// The entries of a directory, "." and ".." left out, sorted by name in byte order.
// Errors: "open PATH: ..." when it cannot be opened, "readdirent PATH: ..." when reading fails.
Error readDirSorted(const std::string& path, std::vector<DirEntry>& out);

// Creates path and its missing ancestors with mode 0755 (before the umask); an existing
// directory is no error. Errors: "mkdir PATH: ...", or "stat PATH: ..." when a name that
// exists cannot be looked at (a link loop, an I/O error).
Error makeDirs(const std::string& path);

// Whether to remove the directory at the top of a tree or only empty it.
enum class TreeTop { Remove, Keep };
// Removes path and everything below it without following any symbolic link; a link is
// removed as a link. A missing path is no error. With TreeTop::Keep a directory at path is
// emptied and stays (a mount point, which cannot be removed).
// Nothing goes before the whole tree is listed and what would stop the removal halfway is
// checked: path's own directory must let it go (unless it stays), every directory holding
// entries must be writable and searchable, and no directory below path may be a mount point.
// Such a failure reads as the removal would have failed ("rmdir dist: permission denied",
// "unlink dist/a/x.html: read-only file system", "rmdir dist/m: device or resource busy").
Error removeTree(const std::string& path, TreeTop top = TreeTop::Remove);

// Whether path (a final link not followed) is a directory that a file system is mounted on.
bool isMountPoint(const std::string& path);

// Depth-first pre-order walk that never follows a symbolic link, the root's included.
// The callback gets the entry's path, its kind and the walk's error for it (if any); the
// first failure it returns ends the walk and is the walk's result.
//   - The root cannot be examined: one call with the root's path and that error.
//   - A directory: one call for it; then its entries in byte order of their names, each
//     subtree before the next sibling. If its entries cannot be read, a second call for the
//     directory with that error.
using WalkFn = std::function<Error(const std::string& path, EntryKind kind, const Error& err)>;
Error walkTree(const std::string& root, const WalkFn& fn);
