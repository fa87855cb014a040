#pragma once
// One build at a time in a project: two at once would delete and write the same dist/ and
// each could report a site the other had half removed.

// Takes an exclusive lock on the current directory, the project root, held until the process
// ends; no file is created for it. When another build holds it, says so once on standard
// error and waits. Where the lock cannot be taken (a file system without locks), it says so
// once on standard error and the build goes on unlocked.
void lockProject();
