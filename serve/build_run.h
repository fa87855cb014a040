#pragma once
// A running build as the loop follows it: what it writes is copied to our standard output
// and standard error in the order it wrote it, its standard error kept for the report; the
// build is over once both pipes are closed and the child is reaped.
#include <string>

#include "serve/build_child.h"
#include "serve/build_report.h"

struct BuildRun {
  BuildChild Child;
  std::string ErrText;
  bool OutClosed = false;
  bool ErrClosed = false;
  bool Reaped = false;
  int ExitStatus = -1;
  int Signal = 0;
};

// Copies what the child wrote so far. Its standard error is drained before each piece of its
// standard output: the build writes its warnings before its summary, so they keep that order.
void drainBuildOutput(BuildRun& run);
// Reaps the child if it has ended (never blocks).
void reapBuild(BuildRun& run);
bool buildFinished(const BuildRun& run);
// The report of a finished build.
BuildReport finishedReport(const BuildRun& run, uint64_t number);
