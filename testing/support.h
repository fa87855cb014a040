#pragma once
// Helpers for tests only: temporary directories, small file trees, the umask and file modes,
// and running a piece of code under an unprivileged identity (root ignores file modes).
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <string_view>

#include "base/fs.h"
#include "base/path.h"
#include "base/sink.h"

namespace common_testing {

// A step of a test's set-up that has to work: when it fails, the test cannot mean anything,
// so the run stops here with the error rather than going on over a half-made tree.
inline void mustSucceed(const Error& err) {
  if (!err) return;
  std::fprintf(stderr, "test set-up failed: %s\n", err.Text.c_str());
  std::abort();
}

// A fresh directory under $TMPDIR (or /tmp), removed with everything below it at the end.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/docs-test-XXXXXX";
    char* made = ::mkdtemp(tmpl.data());
    if (made != nullptr) path_ = made;
    ::chmod(path_.c_str(), 0755);  // readable by the unprivileged identity below
  }
  ~TempDir() {
    if (!path_.empty()) (void)removeTree(path_);  // best effort: a leftover is harmless
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(std::string_view rel) const { return path_ + "/" + std::string(rel); }

  // Writes a file (creating its directories) below the temporary directory.
  void write(std::string_view rel, std::string_view bytes, mode_t mode = 0644) const {
    std::string full = *this / rel;
    mustSucceed(makeDirs(dirPart(full)));
    int fd = ::open(full.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (fd < 0) mustSucceed(makeError("open " + full + " failed"));
    mustSucceed(writeAll(fd, full, bytes));
    ::close(fd);
    ::chmod(full.c_str(), mode);
  }
  void mkdir(std::string_view rel) const { mustSucceed(makeDirs(*this / rel)); }

 private:
  std::string path_;
};

// Sets the umask for its lifetime and gives the old one back.
struct UmaskGuard {
  mode_t Old;
  explicit UmaskGuard(mode_t m) : Old(::umask(m)) {}
  ~UmaskGuard() { ::umask(Old); }
};

// The permission bits of path (links followed), or 0xFFFF when it cannot be examined.
inline mode_t modeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0xFFFF;
}

// A file that cannot be read reads as empty, which the test's comparison then shows.
inline std::string readAll(const std::string& path) {
  std::string out;
  (void)readFile(path, out);
  return out;
}

inline bool isRoot() { return ::geteuid() == 0; }

// Takes on uid/gid 65534 with no supplementary groups (as root only); false when that fails.
inline bool becomeNobody() {
  return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 && ::setresuid(65534, 65534, 65534) == 0;
}

// Runs fn in a child process under uid/gid 65534 when the test runs as root (so that file
// modes are enforced), or directly in a child otherwise. Returns fn's result as the child's
// exit status (0 = true), or -1 when the child could not run.
inline int runUnprivileged(const std::function<bool()>& fn) {
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (isRoot() && !becomeNobody()) ::_exit(3);
    ::_exit(fn() ? 0 : 1);
  }
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs the rest of a test inside dir, so that paths read "content/..." (the directory of
// before is the current one again at the end).
struct InDir {
  std::string Old;
  explicit InDir(const std::string& dir) {
    char buf[4096];
    Old = ::getcwd(buf, sizeof buf) ? buf : "/";
    if (::chdir(dir.c_str()) != 0) std::abort();
  }
  ~InDir() { (void)::chdir(Old.c_str()); }
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;
};

}  // namespace common_testing
