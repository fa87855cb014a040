#pragma once
// Where symbolic links lead, for the trees that follow links to files but must not read
// what lies outside the project.
#include <string>

// The directory dir as the file system names it: absolute, with no link, "." or "..";
// empty when it cannot be resolved.
std::string resolvedDir(const std::string& dir);

// Whether the symbolic link at path resolves to a place outside within (a resolvedDir).
// A link that does not resolve (a missing target, a loop) is not outside: reading it fails
// as it would have. An empty within has nothing outside.
bool leadsOutside(const std::string& path, const std::string& within);
