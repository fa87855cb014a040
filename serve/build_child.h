#pragma once
// One build of the site: the docs-build program run as a child process in the project root,
// its standard output and standard error read through pipes.
#include <sys/types.h>

#include <string>

#include "base/error.h"

struct BuildChild {
  pid_t Pid = -1;
  int OutFd = -1;  // read end of the child's standard output, non-blocking
  int ErrFd = -1;  // read end of its standard error, non-blocking
};

// Starts tool with no arguments in the current directory. The child gets the default signal
// mask and dispositions, and dies with us should we be killed.
Result<BuildChild> startBuild(const std::string& tool);

// Kills the build (SIGKILL) and waits for it; nothing is left running.
void killBuild(BuildChild& child);

// The path of the docs-build program beside the running one.
std::string toolBesideSelf();
