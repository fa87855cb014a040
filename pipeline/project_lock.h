#pragma once
// One build at a time in a project: two at once would delete and write the same dist/ and
// each could report a site the other had half removed.

// Takes an exclusive lock on the current directory, the project root, held until the process
// ends; no file is created for it. When another build holds it, says so once on standard
// error and waits. Where the file system cannot lock, the build goes on unlocked.
void lockProject();
