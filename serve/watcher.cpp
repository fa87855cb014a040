#include "serve/watcher.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>

#include "base/fs.h"
#include "base/path.h"
#include "base/sink.h"

namespace {
// Every way a save can show once it is done: a file closed after writing, replaced by a
// rename, created (a link; a new file counts when it is closed), deleted, its mode changed;
// and a watched directory moved or deleted itself. A write alone is not a change: the file
// may be half-written.
constexpr uint32_t kTreeEvents =
    IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
constexpr uint32_t kParentEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;
constexpr uint64_t kInotifyKey = 1;
constexpr uint64_t kTimerKey = 2;

bool isUnder(const std::string& path, const std::string& dir) {
  return path.size() >= dir.size() && path.compare(0, dir.size(), dir) == 0 &&
         (path.size() == dir.size() || path[dir.size()] == '/');
}

// What a folder holds, to compare with a later look: each entry's name, kind, size and
// times (a link is not followed). Empty when the folder cannot be read.
std::string folderState(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (d == nullptr) return {};
  std::vector<std::string> entries;
  while (const dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    struct stat st {};
    std::string entry(name);
    entry.push_back('\0');
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      for (const long long v :
           {static_cast<long long>(st.st_ino), static_cast<long long>(st.st_mode), static_cast<long long>(st.st_size),
            static_cast<long long>(st.st_mtim.tv_sec), static_cast<long long>(st.st_mtim.tv_nsec),
            static_cast<long long>(st.st_ctim.tv_sec), static_cast<long long>(st.st_ctim.tv_nsec)}) {
        entry.append(std::to_string(v)).push_back(' ');
      }
    }
    entries.push_back(std::move(entry));
  }
  ::closedir(d);
  std::sort(entries.begin(), entries.end());
  std::string state = ".";  // a readable empty folder is not "cannot be read"
  for (const std::string& e : entries) state.append(e).push_back('\n');
  return state;
}

std::string watchLimitText() {
  std::string text;
  if (readFile("/proc/sys/fs/inotify/max_user_watches", text) || text.empty()) return {};
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text;
}

// A folder that cannot be watched for want of watches is polled, and the first one named.
void pollInstead(Watcher& w, const std::string& dir) {
  if (w.Polled.empty()) {
    itimerspec t{};
    t.it_interval.tv_sec = kPollMillis / 1000;
    t.it_interval.tv_nsec = (kPollMillis % 1000) * 1000000;
    t.it_value = t.it_interval;
    ::timerfd_settime(w.Timer, 0, &t, nullptr);
  }
  w.Polled[dir] = folderState(dir);
  if (w.SaidLimit) return;
  w.SaidLimit = true;
  const std::string limit = watchLimitText();
  std::string raise = "sudo sysctl fs.inotify.max_user_watches=";
  if (!limit.empty() && std::all_of(limit.begin(), limit.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
      limit.size() < 12) {
    raise.append(std::to_string(std::stoll(limit) * 2));
  } else {
    raise.append("N");
  }
  (void)writeAll(2, "standard error",
                 "docs-serve: cannot watch " + dir + " for changes: the system's limit of inotify watches" +
                     (limit.empty() ? std::string() : " (" + limit + ")") +
                     " is reached, so it and the other folders past the limit are looked at every " +
                     std::to_string(kPollMillis / 1000) +
                     " seconds instead; to watch them all, raise the limit: " + raise + "\n");
}

void watchDir(Watcher& w, const std::string& dir) {
  const int wd = ::inotify_add_watch(w.Inotify, dir.c_str(), kTreeEvents | IN_ONLYDIR | IN_DONT_FOLLOW);
  if (wd >= 0) {
    w.Dirs[wd] = dir;
    w.Polled.erase(dir);
  } else if (errno == ENOSPC || errno == ENOMEM) {
    pollInstead(w, dir);
  }
}

// Adds a watch on every directory of the tree at dir, dir included. Directories that vanish
// meanwhile are skipped: their removal is itself an event.
void watchTree(Watcher& w, const std::string& dir) {
  (void)walkTree(dir, [&w](const std::string& path, EntryKind kind, const Error& err) {
    if (!err && kind == EntryKind::Directory) watchDir(w, path);
    return noError();
  });
}

// Forgets the tree at dir (moved away or replaced): its watches would follow the old folders
// wherever they went.
void dropTree(Watcher& w, const std::string& dir) {
  for (auto it = w.Dirs.begin(); it != w.Dirs.end();) {
    if (isUnder(it->second, dir)) {
      ::inotify_rm_watch(w.Inotify, it->first);
      it = w.Dirs.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = w.Polled.lower_bound(dir); it != w.Polled.end() && it->first.compare(0, dir.size(), dir) == 0;) {
    it = isUnder(it->first, dir) ? w.Polled.erase(it) : std::next(it);
  }
}

void watchRootParent(Watcher& w, const std::string& root) {
  const int wd = ::inotify_add_watch(w.Inotify, dirPart(root).c_str(), kParentEvents);
  if (wd < 0) return;
  std::vector<std::string>& held = w.RootParents[wd];
  if (std::find(held.begin(), held.end(), root) == held.end()) held.push_back(root);
}

bool isDirectory(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A new regular file counts once it is closed; anything else created (a link) at once.
bool createdDone(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode);
}

// Looks at every polled folder; new folders found in one are watched (or polled).
bool pollFolders(Watcher& w) {
  bool changed = false;
  std::vector<std::string> grown;
  for (auto it = w.Polled.begin(); it != w.Polled.end();) {
    std::string now = folderState(it->first);
    if (now.empty()) {
      it = w.Polled.erase(it);
      changed = true;
      continue;
    }
    if (now != it->second) {
      it->second = std::move(now);
      grown.push_back(it->first);
      changed = true;
    }
    ++it;
  }
  for (const std::string& dir : grown) {
    (void)walkTree(dir, [&](const std::string& path, EntryKind kind, const Error& err) {
      if (!err && kind == EntryKind::Directory && path != dir && !w.Polled.contains(path)) watchTree(w, path);
      return noError();
    });
  }
  if (w.Polled.empty()) {
    const itimerspec off{};
    ::timerfd_settime(w.Timer, 0, &off, nullptr);
  }
  return changed;
}

bool takeEvents(Watcher& w) {
  alignas(struct inotify_event) char buf[16384];
  bool changed = false;
  for (;;) {
    const ssize_t n = ::read(w.Inotify, buf, sizeof buf);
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
        // The parent of roots: only a root's own name matters (dist/ lives there too). A root
        // moved away or replaced takes its old watches with it.
        for (const std::string& root : parent->second) {
          if (name != basePart(root)) continue;
          dropTree(w, root);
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
      const std::string path = dir->second + "/" + std::string(name);  // before the map changes
      if (ev->mask & IN_ISDIR) {
        if (ev->mask & (IN_MOVED_FROM | IN_DELETE)) dropTree(w, path);
        if (ev->mask & (IN_CREATE | IN_MOVED_TO)) watchTree(w, path);
      } else if ((ev->mask & IN_CREATE) && !createdDone(path)) {
        continue;
      }
      changed = true;
    }
  }
  return changed;
}
}  // namespace

Result<Watcher> openWatcher(const std::vector<std::string>& roots) {
  Watcher w;
  w.Inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (w.Inotify < 0) return errResult<Watcher>(fsError("inotify_init1", "", errno));
  w.Fd = ::epoll_create1(EPOLL_CLOEXEC);
  w.Timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  if (w.Fd < 0 || w.Timer < 0) {
    const int err = errno;
    closeWatcher(w);
    return errResult<Watcher>(fsError("set up the watcher", "", err));
  }
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kInotifyKey;
  ::epoll_ctl(w.Fd, EPOLL_CTL_ADD, w.Inotify, &ev);
  ev.data.u64 = kTimerKey;
  ::epoll_ctl(w.Fd, EPOLL_CTL_ADD, w.Timer, &ev);
  for (const std::string& root : roots) w.Roots.push_back(cleanPath(root));
  // The few fixed folders first, so that a large tree cannot use up the watches they need.
  for (const std::string& root : w.Roots) {
    watchRootParent(w, root);
    if (isDirectory(root)) watchDir(w, root);
  }
  for (const std::string& root : w.Roots) watchTree(w, root);
  return okResult(std::move(w));
}

bool takeChanges(Watcher& w) {
  bool changed = takeEvents(w);
  uint64_t ticks = 0;
  if (::read(w.Timer, &ticks, sizeof ticks) == sizeof ticks && ticks > 0) changed = pollFolders(w) || changed;
  return changed;
}

void closeWatcher(Watcher& w) {
  for (int* fd : {&w.Fd, &w.Inotify, &w.Timer}) {
    if (*fd >= 0) ::close(*fd);
    *fd = -1;
  }
  w.Dirs.clear();
  w.RootParents.clear();
  w.Polled.clear();
}
