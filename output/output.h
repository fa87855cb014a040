#pragma once
// The files a build puts into dist: rendered pages, index files and copied asset trees.
// Modes are before the umask; nothing of a source file's metadata is carried over.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

// Creates the directory part of path (mode 0755, missing ancestors included) and opens path
// read-write, created with mode 0666 or truncated. Errors: "mkdir DIR: cause" or
// "create PATH: cause". The caller closes the descriptor.
Result<int> createOutputFile(const std::string& path);
// createOutputFile for the page files, where a failure ends the run: the fatal line is the
// error alone, with no step in front of it.
int mustCreate(const std::string& path);

// Opens path write-only (created 0644 or truncated), writes all of bytes and closes it. The
// parent directory must exist. Returns the failure of the open or the write, else the
// failure of the close.
Error writeWholeFile(const std::string& path, std::string_view bytes);

// Copies the bytes of src (links followed) to dst, streaming, never holding the file whole.
// Only a regular file is copied, read without blocking; it is checked before dst is touched.
// Creates dst's directory part (0755); dst is opened read-write, created 0666 or truncated.
Error copyFile(const std::string& src, const std::string& dst);

// Copies the tree at src to dst: a pre-order walk in byte order of names that never follows
// a link (the root's included). Directories become directories; every other entry goes
// through copyFile, so a link to a file arrives as a regular file with its target's bytes and
// a link to a directory or to nothing fails. The first failure ends the copy; what was
// copied before it stays. With linksWithin, a link whose target lies outside that directory
// is not read: it is skipped with "warn: PATH: symbolic link leads outside the project: not
// read". With copiedFiles, the dst path of every file copied is added to it.
Error copyDir(const std::string& src, const std::string& dst, const std::string& linksWithin = {},
              std::vector<std::string>* copiedFiles = nullptr);

// One entry of a tree as copyDir would copy it.
struct PlannedCopy {
  std::string Source;  // the path read, below src
  std::string Rel;     // its path relative to src (and to dst)
  bool Directory = false;
};

// What copyDir(src, dst, linksWithin) would copy, in its order, with its warnings and its
// failure (the source checks of copyFile included), without writing anything: planned
// holds the entries up to the failure.
Error planCopy(const std::string& src, const std::string& linksWithin, std::vector<PlannedCopy>& planned);
