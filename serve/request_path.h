#pragma once
// Which file of the served tree a request path names, if any. Nothing outside the tree is
// ever named: dot segments, NUL, backslashes, malformed escapes and over-long paths are
// refused before the tree is asked.
#include <functional>
#include <string>
#include <string_view>

#include "base/fs.h"

// The paths of the server's own files and its event stream start with this; no file of the
// served tree can be reached through it.
inline constexpr std::string_view kReservedPrefix = "/__docs-serve/";

enum class PathVerdict {
  Serve,       // File is the path of a file of the tree, relative to its root
  Redirect,    // a directory asked for without its final "/": Location is where to go
  Reserved,    // the server's own path; Rest is what follows kReservedPrefix
  NotFound,    // names no file of the tree
  BadRequest,  // no well-formed request names this
};

struct PathAnswer {
  PathVerdict Verdict = PathVerdict::NotFound;
  std::string File;
  std::string Location;
  std::string Rest;
};

// The bytes a URL path stands for: every "%XX" (hex digits in either case) is the byte 0xXX;
// false when a "%" is not followed by two hex digits.
bool percentDecode(std::string_view raw, std::string& out);

// Checks a decoded path ("/a/b"): it starts with "/", holds no NUL or backslash, no "." or
// ".." segment, no segment longer than a file name can be and is no longer than a path can
// be. Returns the verdict for a path that fails (BadRequest or NotFound), Serve otherwise.
PathVerdict checkDecodedPath(std::string_view path);

// What the tree holds at a path relative to its root ("a/b", "" for the root itself):
// Regular, Directory or Missing.
using TreeKindFn = std::function<EntryKind(const std::string& rel)>;

// The answer for rawPath (the request target without its query, still percent-encoded) on
// the tree kindOf tells of; a null kindOf is no tree.
PathAnswer resolveRequestPath(std::string_view rawPath, const TreeKindFn& kindOf);
