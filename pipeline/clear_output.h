#pragma once
// Clearing the previous output before a build.
#include <string>

#include "base/error.h"

// Deletes root with everything below it (a missing root is no error). A root that is a
// mount point is emptied and kept; a root that is a symbolic link is removed as a link,
// with a warning, since the build then writes a directory in its place and not into the
// link's target.
Error clearOutput(const std::string& root);
