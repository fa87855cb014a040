#pragma once
// The whole build, run in the project root: every step in its fixed order. A failure ends
// the process with "error: ..." and status 1; a complete run prints the summary line.
void runBuild();
