#include "serve/serve_loop.h"

#include <errno.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "base/fs.h"
#include "base/sink.h"
#include "serve/build_terminal.h"
#include "serve/http_server.h"
#include "serve/site_state.h"
#include "serve/watcher.h"
#include "site/layout.h"

namespace {
// A save shows as a burst of events (write, rename, attributes): a build starts once the
// trees have been quiet this long, and at the latest this long after the burst began.
constexpr long kQuietMs = 15;
constexpr long kBurstMs = 50;
// Ports tried after a taken default port.
constexpr int kPortsTried = 10;

enum Source : uint32_t { kChanges, kTimer };

long nowMs() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

void say(std::string_view text) { (void)writeAll(2, "standard error", text); }

struct Loop {
  int Epoll = -1;
  int Timer = -1;
  Watcher Watch;
  SiteMemory Memory;
  BuildTerminal Terminal;
  uint64_t Builds = 0;   // builds made so far
  long BurstStart = -1;  // when the pending burst of changes began, -1 for none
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
  const long now = nowMs();
  if (l.BurstStart < 0) l.BurstStart = now;
  armTimer(l, std::min(kQuietMs, l.BurstStart + kBurstMs - now));
}

// One build, its lines on the terminal and its report for the pages.
SiteBuild buildOnce(Loop& l, BuildReport& report) {
  ++l.Builds;
  SiteBuild b = buildSite(l.Memory);
  report = tellBuild(l.Terminal, b, l.Builds);
  return b;
}

// Builds after changes, until a signal ends the process.
void runLoop(Loop& l, HttpServer& server) {
  epoll_event events[8];
  for (;;) {
    const int n = ::epoll_wait(l.Epoll, events, 8, -1);
    if (n < 0 && errno != EINTR) {
      say("error: docs-serve: epoll_wait: " + errnoText(errno) + "\n");
      return;
    }
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u32 == kChanges) {
        if (takeChanges(l.Watch)) noteChange(l);
        continue;
      }
      uint64_t expirations;
      (void)!::read(l.Timer, &expirations, sizeof expirations);
      if (l.BurstStart < 0) continue;
      l.BurstStart = -1;
      beginBuild(server);
      // Changes during the build are read after it and bring one more.
      BuildReport report;
      SiteBuild b = buildOnce(l, report);
      endBuild(server, std::move(b.Site), std::move(report));
    }
  }
}

// SIGINT and SIGTERM end the process at once, also in the middle of a build: nothing is
// written to disk, so nothing is left half done.
void stopOnSignals(sigset_t mask) {
  std::thread([mask] {
    int sig = 0;
    while (::sigwait(&mask, &sig) != 0) {
    }
    ::_exit(0);
  }).detach();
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
  for (int sig : {SIGINT, SIGTERM}) ::sigaddset(&mask, sig);
  ::pthread_sigmask(SIG_BLOCK, &mask, nullptr);  // before any other thread exists, so all inherit it
  stopOnSignals(mask);

  Result<Listener> listener = listenOn(options);
  if (!listener) {
    say("error: " + listener.Err.Text + "\n");
    return 1;
  }
  Loop l;
  l.Epoll = ::epoll_create1(EPOLL_CLOEXEC);
  l.Timer = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  std::vector<std::string> roots;
  for (std::string_view root : {kContentDir, kTemplatesDir, kStaticDir, kFontsDir}) roots.emplace_back(root);
  Result<Watcher> watch = openWatcher(roots);
  if (l.Epoll < 0 || l.Timer < 0 || !watch) {
    say("error: docs-serve: cannot set up its event loop: " + (watch ? errnoText(errno) : watch.Err.Text) + "\n");
    return 1;
  }
  l.Watch = std::move(watch.Value);
  addSource(l, l.Watch.Fd, kChanges);
  addSource(l, l.Timer, kTimer);

  // The first build before serving: its lines come before the address.
  BuildReport report;
  SiteBuild first = buildOnce(l, report);
  const uint16_t port = listener.Value.Port;
  Result<HttpServer> server = startHttpServer(listener.Value, std::move(first.Site), std::move(report));
  if (!server) {
    say("error: docs-serve: " + server.Err.Text + "\n");
    return 1;
  }
  (void)writeAll(1, "standard output", "Serving http://127.0.0.1:" + std::to_string(port) + "/ (Ctrl-C to stop)\n");
  // What changed during the first build.
  if (takeChanges(l.Watch)) noteChange(l);
  runLoop(l, server.Value);
  stopHttpServer(server.Value);
  closeWatcher(l.Watch);
  return 1;
}
