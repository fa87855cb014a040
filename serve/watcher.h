#pragma once
// Watches the trees a build reads (inotify): every directory below each root, new ones as
// they appear, and each root's parent for the root itself appearing or being replaced.
#include <string>
#include <unordered_map>
#include <vector>

#include "base/error.h"

struct Watcher {
  int Fd = -1;  // the inotify descriptor, non-blocking: readable when something changed
  std::vector<std::string> Roots;
  std::unordered_map<int, std::string> Dirs;                      // watch descriptor -> directory watched whole
  std::unordered_map<int, std::vector<std::string>> RootParents;  // watch descriptor -> roots it holds
};

// Starts watching roots (paths as given, relative to the current directory). A root that is
// missing is watched for from its parent when the parent exists.
Result<Watcher> openWatcher(const std::vector<std::string>& roots);

// Reads the pending events, adds watches for new directories, and tells whether any event
// touched a watched tree.
bool takeChanges(Watcher& w);

void closeWatcher(Watcher& w);
