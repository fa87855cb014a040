#include "serve/watcher.h"

#include <errno.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "base/fs.h"
#include "base/path.h"

namespace {
// Every way a save can show: written in place, replaced by a rename, created, deleted,
// its mode changed; and a watched directory moved or deleted itself.
constexpr uint32_t kTreeEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM |
                                 IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kParentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// Adds a watch on every directory of the tree at dir, dir included. Directories that vanish
// meanwhile are skipped: their removal is itself an event.
void watchTree(Watcher& w, const std::string& dir) {
  (void)walkTree(dir, [&w](const std::string& path, EntryKind kind, const Error& err) {
    if (err || kind != EntryKind::Directory) return noError();
    const int wd = ::inotify_add_watch(w.Fd, path.c_str(), kTreeEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
    if (wd >= 0) w.Dirs[wd] = path;
    return noError();
  });
}

void watchRoot(Watcher& w, const std::string& root) {
  const std::string parent = dirPart(root);
  const int wd = ::inotify_add_watch(w.Fd, parent.c_str(), kParentEvents);
  watchTree(w, root);
  if (wd < 0) return;
  std::vector<std::string>& held = w.RootParents[wd];
  if (std::find(held.begin(), held.end(), root) == held.end()) held.push_back(root);
}
}  // namespace

Result<Watcher> openWatcher(const std::vector<std::string>& roots) {
  Watcher w;
  w.Fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (w.Fd < 0) return errResult<Watcher>(fsError("inotify_init1", "", errno));
  w.Roots = roots;
  for (const std::string& root : roots) watchRoot(w, cleanPath(root));
  return okResult(std::move(w));
}

bool takeChanges(Watcher& w) {
  alignas(struct inotify_event) char buf[16384];
  bool changed = false;
  for (;;) {
    const ssize_t n = ::read(w.Fd, buf, sizeof buf);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* ev = reinterpret_cast<const struct inotify_event*>(buf + at);
      at += static_cast<ssize_t>(sizeof(struct inotify_event) + ev->len);
      const std::string_view name = ev->len > 0 ? std::string_view(ev->name) : std::string_view();
      if (ev->mask & IN_Q_OVERFLOW) {
        // Events were lost, new directories among them: look at every tree again.
        for (const std::string& root : w.Roots) watchTree(w, cleanPath(root));
        changed = true;
        continue;
      }
      if (auto parent = w.RootParents.find(ev->wd); parent != w.RootParents.end()) {
        // The parent of roots: only a root's own name matters (dist/ lives there too).
        for (const std::string& root : parent->second) {
          if (name != basePart(root)) continue;
          if (ev->mask & (IN_CREATE | IN_MOVED_TO)) watchTree(w, root);
          changed = true;
        }
        continue;
      }
      auto dir = w.Dirs.find(ev->wd);
      if (ev->mask & IN_IGNORED) {
        if (dir != w.Dirs.end()) w.Dirs.erase(dir);
        continue;
      }
      if (dir == w.Dirs.end()) continue;
      if ((ev->mask & IN_ISDIR) && (ev->mask & (IN_CREATE | IN_MOVED_TO))) {
        const std::string sub = dir->second + "/" + std::string(name);  // before the map grows
        watchTree(w, sub);
      }
      changed = true;
    }
  }
  return changed;
}

void closeWatcher(Watcher& w) {
  if (w.Fd >= 0) ::close(w.Fd);
  w.Fd = -1;
  w.Dirs.clear();
  w.RootParents.clear();
}
