#include "serve/serve_loop.h"

#include <errno.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/signalfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/fs.h"
#include "base/sink.h"
#include "serve/build_run.h"
#include "serve/http_server.h"
#include "serve/watcher.h"

namespace {
// A save shows as a burst of events (write, rename, attributes): a build starts once the
// trees have been quiet this long, and at the latest this long after the burst began.
constexpr long kQuietMs = 15;
constexpr long kBurstMs = 50;
// Ports tried after a taken default port.
constexpr int kPortsTried = 10;

const std::vector<std::string> kWatchedRoots = {"content", "templates", "static", "../website/static/public/fonts"};
constexpr char kDistDir[] = "dist";

enum Source : uint32_t { kSignals, kChanges, kTimer, kBuildOut, kBuildErr };

long nowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void say(std::string_view text) { (void)writeAll(2, "standard error", text); }

struct Loop {
  int Epoll = -1;
  int Signals = -1;
  int Timer = -1;
  Watcher Watch;
  std::string Tool;
  std::optional<BuildRun> Run;  // the build running now
  uint64_t Builds = 0;          // builds started so far
  bool ChangedDuringBuild = false;
  long BurstStart = -1;  // when the pending burst of changes began, -1 for none
  bool Stop = false;
};

void addSource(Loop& l, int fd, Source s) {
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u32 = s;
  ::epoll_ctl(l.Epoll, EPOLL_CTL_ADD, fd, &ev);
}

void armTimer(Loop& l, long inMs) {
  itimerspec t{};
  if (inMs < 1) inMs = 1;
  t.it_value.tv_sec = inMs / 1000;
  t.it_value.tv_nsec = (inMs % 1000) * 1000000;
  ::timerfd_settime(l.Timer, 0, &t, nullptr);
}

// A change was seen: the build waits for the burst to end.
void noteChange(Loop& l) {
  if (l.Run) {
    l.ChangedDuringBuild = true;
    return;
  }
  const long now = nowMs();
  if (l.BurstStart < 0) l.BurstStart = now;
  armTimer(l, std::min(kQuietMs, l.BurstStart + kBurstMs - now));
}

bool startNextBuild(Loop& l, HttpServer* server) {
  l.BurstStart = -1;
  l.ChangedDuringBuild = false;
  if (server != nullptr) beginBuild(*server);
  Result<BuildChild> child = startBuild(l.Tool);
  ++l.Builds;
  if (!child) {
    say("error: docs-serve: " + child.Err.Text + "\n");
    l.Run.reset();
    if (server != nullptr) {
      BuildReport r;
      r.Number = l.Builds;
      r.Fatal = "error: " + child.Err.Text;
      endBuild(*server, r);
    }
    return false;
  }
  l.Run.emplace();
  l.Run->Child = child.Value;
  addSource(l, l.Run->Child.OutFd, kBuildOut);
  addSource(l, l.Run->Child.ErrFd, kBuildErr);
  return true;
}

// Follows the running build; returns its report once it is over.
std::optional<BuildReport> followBuild(Loop& l) {
  BuildRun& run = *l.Run;
  drainBuildOutput(run);
  // A pipe at its end stays readable: out of the set, or the loop would spin until the
  // child is reaped.
  if (run.OutClosed) ::epoll_ctl(l.Epoll, EPOLL_CTL_DEL, run.Child.OutFd, nullptr);
  if (run.ErrClosed) ::epoll_ctl(l.Epoll, EPOLL_CTL_DEL, run.Child.ErrFd, nullptr);
  reapBuild(run);
  if (!buildFinished(run)) return std::nullopt;
  BuildReport r = finishedReport(run, l.Builds);
  ::close(run.Child.OutFd);
  ::close(run.Child.ErrFd);
  l.Run.reset();
  return r;
}

void stopBuild(Loop& l) {
  if (!l.Run) return;
  killBuild(l.Run->Child);
  l.Run.reset();
}

// Waits for events and handles them until the first build is over (server null) or a
// signal stops the run.
std::optional<BuildReport> runUntil(Loop& l, HttpServer* server) {
  epoll_event events[8];
  while (!l.Stop) {
    const int n = ::epoll_wait(l.Epoll, events, 8, -1);
    if (n < 0 && errno != EINTR) {
      say("error: docs-serve: epoll_wait: " + errnoText(errno) + "\n");
      l.Stop = true;
    }
    for (int i = 0; i < n && !l.Stop; ++i) {
      switch (events[i].data.u32) {
        case kSignals: {
          signalfd_siginfo info;
          while (::read(l.Signals, &info, sizeof info) == sizeof info) {
            if (info.ssi_signo == SIGINT || info.ssi_signo == SIGTERM) l.Stop = true;
          }
          if (l.Stop) break;
          [[fallthrough]];  // SIGCHLD: the build may be over
        }
        case kBuildOut:
        case kBuildErr:
          if (l.Run) {
            std::optional<BuildReport> r = followBuild(l);
            if (!r) break;
            if (server == nullptr) return r;
            endBuild(*server, std::move(*r));
            if (l.ChangedDuringBuild) {
              l.ChangedDuringBuild = false;
              noteChange(l);
            }
          }
          break;
        case kChanges:
          if (takeChanges(l.Watch)) noteChange(l);
          break;
        case kTimer: {
          uint64_t expirations;
          (void)!::read(l.Timer, &expirations, sizeof expirations);
          if (!l.Run && l.BurstStart >= 0) startNextBuild(l, server);
          break;
        }
      }
    }
  }
  return std::nullopt;
}

// The listener: the port asked for, or after a taken default port the next free one.
Result<Listener> listenOn(const ServeOptions& o) {
  Result<Listener> l = listenLoopback(o.Port);
  if (l || !l.Value.InUse) return l;
  if (o.PortGiven) {
    return errResult<Listener>(
        makeError("port " + std::to_string(o.Port) + " on 127.0.0.1 is in use (choose another with --port N)"));
  }
  for (int i = 1; i <= kPortsTried && o.Port + i <= 65535; ++i) {
    Result<Listener> next = listenLoopback(static_cast<uint16_t>(o.Port + i));
    if (next) {
      say("docs-serve: port " + std::to_string(o.Port) + " is in use, so serving on port " +
          std::to_string(next.Value.Port) + "\n");
      return next;
    }
  }
  return errResult<Listener>(makeError("port " + std::to_string(o.Port) + " and the " + std::to_string(kPortsTried) +
                                       " after it on 127.0.0.1 are in use (choose another with --port N)"));
}
}  // namespace

int runServe(const ServeOptions& options) {
  ::signal(SIGPIPE, SIG_IGN);
  sigset_t mask;
  ::sigemptyset(&mask);
  for (int sig : {SIGINT, SIGTERM, SIGCHLD}) ::sigaddset(&mask, sig);
  ::sigprocmask(SIG_BLOCK, &mask, nullptr);  // before any thread exists, so all inherit it

  Result<Listener> listener = listenOn(options);
  if (!listener) {
    say("error: " + listener.Err.Text + "\n");
    return 1;
  }
  Loop l;
  l.Tool = toolBesideSelf();
  l.Epoll = ::epoll_create1(EPOLL_CLOEXEC);
  l.Signals = ::signalfd(-1, &mask, SFD_NONBLOCK | SFD_CLOEXEC);
  l.Timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  Result<Watcher> watch = openWatcher(kWatchedRoots);
  if (l.Epoll < 0 || l.Signals < 0 || l.Timer < 0 || !watch) {
    say("error: docs-serve: cannot set up its event loop: " + (watch ? errnoText(errno) : watch.Err.Text) + "\n");
    return 1;
  }
  l.Watch = std::move(watch.Value);
  addSource(l, l.Signals, kSignals);
  addSource(l, l.Watch.Fd, kChanges);
  addSource(l, l.Timer, kTimer);

  // The first build before serving: its lines come before the address.
  std::optional<BuildReport> first;
  if (startNextBuild(l, nullptr)) first = runUntil(l, nullptr);
  if (l.Stop) {
    stopBuild(l);
    return 0;
  }
  if (!first) {
    first.emplace();
    first->Number = l.Builds;
    first->Fatal = "error: docs-serve: docs-build could not be run";
  }
  const uint16_t port = listener.Value.Port;
  Result<HttpServer> server = startHttpServer(listener.Value, kDistDir, std::move(*first));
  if (!server) {
    say("error: docs-serve: " + server.Err.Text + "\n");
    return 1;
  }
  (void)writeAll(1, "standard output", "Serving http://127.0.0.1:" + std::to_string(port) + "/ (Ctrl-C to stop)\n");
  if (l.ChangedDuringBuild) {
    l.ChangedDuringBuild = false;
    noteChange(l);
  }
  (void)runUntil(l, &server.Value);
  stopBuild(l);
  stopHttpServer(server.Value);
  closeWatcher(l.Watch);
  return 0;
}
