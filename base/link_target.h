#pragma once
// Where symbolic links lead, for the trees that follow links to files but must not read
// what lies outside the project.
#include <string>
#include <string_view>

// path as the file system names it: absolute, with every link, "." and ".." resolved;
// empty when it cannot be resolved (a missing target, a loop).
std::string resolvedPath(const std::string& path);

// Whether real (a resolvedPath) is dir (a resolvedPath too) or lies below it.
bool liesWithin(std::string_view real, std::string_view dir);

// Whether the symbolic link at path resolves to a place outside within (a resolvedPath).
// A link that does not resolve is not outside: reading it fails as it would have. An empty
// within has nothing outside.
bool leadsOutside(const std::string& path, const std::string& within);

// Whether path is an editor's lock file: a symbolic link named ".#…" that leads nowhere
// (Emacs writes ".#name.md" -> "user@host.pid:time" while name.md is being edited). The
// walks of a build skip it without a word.
bool isEditorLockLink(const std::string& path);
