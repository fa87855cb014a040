#pragma once
// Support for the fault and hostile-input tests: small projects in temporary directories,
// runs of the built docs-build (under a dropped identity, a umask, or killed after a delay),
// and snapshots of trees to prove what a run changed and what it left alone.
#include <sys/types.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/testing.h"

namespace fault {

struct Run {
  int Status = -1;  // exit status; -1 when the tool did not exit normally
  int Signal = 0;   // the signal that ended it, if one did
  std::string Out;
  std::string Err;
};

struct RunOptions {
  bool Unprivileged = false;  // as root: run as uid/gid 65534 so that file modes count
  int Umask = -1;             // the tool's umask; -1: the test's own
  long KillAfterMicros = -1;  // send SIGKILL this long after the start; -1: never
  long FileSizeLimit = -1;    // RLIMIT_FSIZE of the run in bytes (SIGXFSZ ignored); -1: none
  unsigned TimeoutSeconds = 600;  // a run still going after this long is a hang: SIGALRM
  std::vector<std::string> Args{};  // the command-line arguments after the tool's name
};

// The docs-build of this build tree, or $DOCS_TOOL when set.
std::string toolPath();
// Set when the tool runs under a wrapper (DOCS_TOOL_WRAPPER, e.g. valgrind): slow cases skip.
bool wrapped();
// Runs the tool in dir. A run that outlasts its timeout is a hang and is killed (Signal
// SIGALRM).
Run runTool(const std::string& dir, const RunOptions& opt = {});

// A page template that shows every field but the navigation, and one that adds it.
extern const std::string_view kFlatTemplate;
extern const std::string_view kNavTemplate;

// A project below a fresh temporary directory: Root/proj is the project, Root/outside a
// sibling that no run may touch.
struct Project {
  testing_support::TempDir Root;
  std::string Dir;
  std::string Outside;

  explicit Project(std::string_view pageTemplate = kFlatTemplate);
  std::string path(std::string_view rel) const { return Dir + "/" + std::string(rel); }
  void write(std::string_view rel, std::string_view bytes, mode_t mode = 0644) const;
  // content/REL with a front-matter title and a body.
  void page(std::string_view rel, std::string_view title, std::string_view body = "Text.\n",
            long order = 0) const;
  void mkdir(std::string_view rel) const;
  void symlink(std::string_view target, std::string_view rel) const;
};

// Makes every directory below path (path included) 0755 again, so that a tree whose modes a
// test took away can be removed by an unprivileged test run.
void unlock(const std::string& path);

// Makes uid/gid 65534 the owner of everything below path (when running as root).
// Errors: the walk's, or "lchown PATH: ...".
Error giveAway(const std::string& path);

// Every entry below root (root itself included as ""), by relative path: the kind and, for
// files, the bytes (a digest for large ones), for links the target. Entries whose relative
// path starts with one of the skipped prefixes are left out. Links are never followed.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& root, std::initializer_list<std::string_view> skip = {});
// The differences between two snapshots, one line each; empty when equal.
std::string diff(const Snapshot& before, const Snapshot& after);

// Regular files below dir, relative paths, sorted.
std::vector<std::string> filesBelow(const std::string& dir);

}  // namespace fault
