#pragma once
// File trees of the whole-program tests: snapshots that prove what a run changed and what it
// left alone, and the owners and modes that unprivileged runs need.
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tool_testing {

// Every entry below root (root itself included as ""), by relative path: the kind and, for
// files, the bytes (a digest for large ones), for links the target. Entries whose relative
// path starts with one of the skipped prefixes are left out. Links are never followed.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& root, std::initializer_list<std::string_view> skip = {});
// The differences between two snapshots, one line each; empty when equal.
std::string diff(const Snapshot& before, const Snapshot& after);

// Regular files below dir, relative paths, sorted.
std::vector<std::string> filesBelow(const std::string& dir);

// Makes uid/gid 65534 the owner of everything below path (when running as root), for runs
// with RunOptions::Unprivileged. Errors: the walk's, or "lchown PATH: ...".
Error giveAway(const std::string& path);

// Makes every directory below path (path included) 0755 again, so that a tree whose modes a
// test took away can be removed by an unprivileged test run.
void unlock(const std::string& path);

}  // namespace tool_testing
