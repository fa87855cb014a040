#pragma once
// Watches the trees a build reads (inotify): every directory below each root, new ones as
// they appear, and each root's parent for the root itself appearing or being replaced. A file
// counts as changed once it is closed after writing or renamed into place, so a save in
// several writes is one change, of the finished file. Folders past the system's limit of
// watches are looked at by polling instead, and the first of them is named on standard error.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"

struct Watcher {
  int Fd = -1;       // readable when something may have changed: an epoll set of the two below
  int Inotify = -1;  // the inotify descriptor, non-blocking
  int Timer = -1;    // ticks while some folders are polled
  std::vector<std::string> Roots;
  std::unordered_map<int, std::string> Dirs;                      // watch descriptor -> directory watched whole
  std::unordered_map<int, std::vector<std::string>> RootParents;  // watch descriptor -> roots it holds
  std::map<std::string, std::string> Polled;  // folder left unwatched -> what it held when last looked at
  bool SaidLimit = false;
};

// How often the folders left unwatched are looked at.
inline constexpr long kPollMillis = 2000;

// Starts watching roots (paths as given, relative to the current directory): first every
// root folder itself, then the trees below them. A root that is missing is watched for from
// its parent when the parent exists.
Result<Watcher> openWatcher(const std::vector<std::string>& roots);

// Reads the pending events, adds watches for new directories (and drops those of directories
// moved away), looks at the polled folders when their time has come, and tells whether any
// of it touched a watched tree.
bool takeChanges(Watcher& w);

void closeWatcher(Watcher& w);
