/*
 * Looks at root itself, not through a link, warns when it is one, then has removeTree delete it
 * or, for a mount point, only empty it.
 */
#include "pipeline/clear_output.h"

#include <unistd.h>

#include "base/die.h"
#include "base/fs.h"

namespace {
void warnLinkReplaced(const std::string& root) {
  char target[4096];
  const ssize_t n = ::readlink(root.c_str(), target, sizeof target);
  // readlink adds no terminating NUL, so n sets the length; a failed read shows "?".
  const std::string to = n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string("?");
  warn(root + " is a symbolic link to " + to + ": the link is replaced by a directory, and nothing is written to " +
       to);
}
}  // namespace

Error clearOutput(const std::string& root) {
  Result<EntryKind> kind = lstatKind(root);
  if (kind && kind.Value == EntryKind::Symlink) warnLinkReplaced(root);
  // A mount point cannot be removed, only emptied.
  const TreeTop top =
      kind && kind.Value == EntryKind::Directory && isMountPoint(root) ? TreeTop::Keep : TreeTop::Remove;
  return removeTree(root, top);
}
