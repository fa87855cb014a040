// docs-serve against clients that would read it from another site or wear it down: requests
// for other host names, event streams left behind by every page view, connections that send
// half a request and go, clients that trickle their headers; and a project with more folders
// than the system lets it watch.
#include <dirent.h>
#include <errno.h>
#include <sys/resource.h>

#include <atomic>

#include "cmd/docs-serve/serve_testing.h"
#include "testing/support.h"

namespace {

using common_testing::TempDir;
using namespace serve_testing;

// The descriptors a process holds open.
size_t openFiles(pid_t pid) {
  size_t n = 0;
  DIR* d = ::opendir(("/proc/" + std::to_string(pid) + "/fd").c_str());
  if (d == nullptr) return 0;
  while (const dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
  ::closedir(d);
  return n;
}

// Reads what fd has next into text; false when the connection ended or nothing came within
// millis.
bool readMore(int fd, std::string& text, int millis) {
  pollfd p{fd, POLLIN, 0};
  if (millis <= 0 || ::poll(&p, 1, millis) <= 0) return false;
  char buf[4096];
  const ssize_t n = ::read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  text.append(buf, static_cast<size_t>(n));
  return true;
}

// Reads from fd into text until it holds want; false when the connection ends first or the
// bound (which only catches a hang) passes.
bool readUntil(int fd, std::string& text, std::string_view want, int millis = kStartMillis) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (text.find(want) == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (!readMore(fd, text, static_cast<int>(left.count()))) return false;
  }
  return true;
}

// MSG_NOSIGNAL: a server that closed the connection fails the test, not the test process.
void send(int fd, std::string_view bytes) { (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

std::string hostLine(int port) { return "Host: 127.0.0.1:" + std::to_string(port) + "\r\n"; }

// An event stream asked for on a new connection; -1 when it cannot connect.
int openStream(int port, const std::string& headers = "") {
  const int fd = connectTo(port);
  if (fd >= 0) send(fd, "GET /__docs-serve/events HTTP/1.1\r\n" + hostLine(port) + headers + "\r\n");
  return fd;
}

// One answer read from a kept-alive connection: the head, then Content-Length bytes of body
// (none for HEAD).
Response readAnswer(int fd, bool head) {
  Response r;
  std::string got;
  if (!readUntil(fd, got, "\r\n\r\n")) return r;
  const size_t headEnd = got.find("\r\n\r\n");
  r.Status = std::stoi(got.substr(9, 3));
  r.Head = got.substr(0, headEnd);
  r.Body = got.substr(headEnd + 4);
  const std::string length = header(r, "Content-Length");
  const size_t want = head || length.empty() ? 0 : std::stoul(length);
  while (r.Body.size() < want && readMore(fd, r.Body, kStartMillis)) {
  }
  return r;
}

// As many descriptors as the test may open, up to want.
size_t raiseOpenFiles(size_t want) {
  rlimit lim{};
  ::getrlimit(RLIMIT_NOFILE, &lim);
  lim.rlim_cur = std::min<rlim_t>(lim.rlim_max, want);
  ::setrlimit(RLIMIT_NOFILE, &lim);
  ::getrlimit(RLIMIT_NOFILE, &lim);
  return lim.rlim_cur;
}

TEST(DocsServeGuard, OnlyRequestsForTheLoopbackNamesAreAnswered) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  const std::string port = std::to_string(s.Port);
  const std::string other = std::to_string(s.Port == 65535 ? 1 : s.Port + 1);
  struct Case {
    std::string Host;
    int Status;
  };
  const Case cases[] = {
      {"127.0.0.1:" + port, 200},
      {"localhost:" + port, 200},
      {"[::1]:" + port, 200},
      {"LocalHost:" + port, 200},
      // A name of another site resolved to this machine (DNS rebinding), and near misses.
      {"evil.example:" + port, 403},
      {"127.0.0.1", 200},
      {"localhost", 200},
      {"127.0.0.1:" + other, 403},
      {"localhost.:" + port, 403},
      {"127.0.0.1:" + port + ".evil.example", 403},
      {"evil.example:" + port + ", 127.0.0.1:" + port, 403},
  };
  for (const Case& c : cases) {
    for (const std::string target : {"/getting-started/intro/", "/search.json", "/__docs-serve/events"}) {
      Response r = s.request(target, "HEAD", "Host: " + c.Host + "\r\n");
      EXPECT_EQ(r.Status, c.Status) << c.Host << " " << target;
    }
  }
  Response refused = s.request("/getting-started/intro/", "GET", "Host: evil.example:" + port + "\r\n");
  EXPECT_EQ(refused.Body, "forbidden: docs-serve answers requests for 127.0.0.1:" + port + ", localhost:" + port +
                              ", [::1]:" + port +
                              ", 127.0.0.1, localhost or [::1] only, not for Host: evil.example:" + port + "\n");
  EXPECT_EQ(refused.Body.find("Intro text."), std::string::npos);
  Response noHost = s.request("/getting-started/intro/", "GET", "X-No-Host: 1\r\n");
  EXPECT_TRUE(noHost.Status == 400 || noHost.Status == 403) << noHost.Status;

  // The stream only for pages of the preview: with no Origin (the same origin) or its own.
  const Case origins[] = {
      {"", 200},
      {"http://127.0.0.1:" + port, 200},
      {"http://localhost:" + port, 200},
      {"http://evil.example:" + port, 403},
      {"null", 403},
      {"https://127.0.0.1:" + port, 403},
      {"http://127.0.0.1:" + other, 403},
  };
  for (const Case& c : origins) {
    const std::string headers = hostLine(s.Port) + (c.Host.empty() ? "" : "Origin: " + c.Host + "\r\n");
    EXPECT_EQ(s.request("/__docs-serve/events", "HEAD", headers).Status, c.Status) << c.Host;
  }
  Response foreign =
      s.request("/__docs-serve/events", "GET", hostLine(s.Port) + "Origin: http://evil.example:" + port + "\r\n");
  EXPECT_EQ(foreign.Body,
            "forbidden: the event stream is only for the preview's own pages, not for one from http://evil.example:" +
                port + "\n");
  // Other reads from another origin stay unreadable to it: no header lets them through.
  Response page =
      s.request("/getting-started/intro/", "GET", hostLine(s.Port) + "Origin: http://evil.example:" + port + "\r\n");
  EXPECT_EQ(page.Status, 200);
  EXPECT_EQ(page.Head.find("Access-Control-"), std::string::npos) << page.Head;
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServeGuard, ConnectionsStayOpenAndHeadOnTheStreamSendsNoBody) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  const int fd = connectTo(s.Port);
  send(fd, "GET /assets/docs.css HTTP/1.1\r\n" + hostLine(s.Port) + "\r\n");
  Response first = readAnswer(fd, false);
  EXPECT_EQ(first.Status, 200);
  EXPECT_EQ(first.Body, "body { color: black }\n");
  EXPECT_EQ(header(first, "Connection"), "") << first.Head;
  send(fd, "HEAD /__docs-serve/events HTTP/1.1\r\n" + hostLine(s.Port) + "\r\n");
  Response head = readAnswer(fd, true);
  EXPECT_EQ(head.Status, 200);
  EXPECT_EQ(header(head, "Content-Type"), "text/event-stream");
  EXPECT_EQ(head.Body, "");
  // The same connection answers a third request, so nothing of a body was in the way.
  send(fd, "GET /assets/docs.css HTTP/1.1\r\n" + hostLine(s.Port) + "\r\n");
  Response third = readAnswer(fd, false);
  EXPECT_EQ(third.Status, 200) << third.Head;
  EXPECT_EQ(third.Body, "body { color: black }\n");
  ::close(fd);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServeGuard, StreamsOfPagesLeftAreFreedAtOnceAndASaveStillReachesTheNewOne) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  const size_t before = openFiles(s.Pid);
  // A page view opens a stream, reads the state and goes: thrice the size of a full table.
  for (int i = 0; i < 3000; ++i) {
    const int fd = openStream(s.Port);
    std::string got;
    ASSERT_TRUE(readUntil(fd, got, "}\n\n")) << "view " << i << ": " << got;
    ::close(fd);
  }
  size_t now = openFiles(s.Pid);
  for (int i = 0; i < 100 && now > before + 8; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    now = openFiles(s.Pid);
  }
  EXPECT_LE(now, before + 8) << "the server still holds the streams of pages that are gone";
  const int fd = openStream(s.Port);
  std::string got;
  ASSERT_TRUE(readUntil(fd, got, "\"build\":1,")) << got;
  t.write("content/getting-started/intro.md", "---\ntitle: Intro\n---\nSaved again.\n");
  EXPECT_TRUE(readUntil(fd, got, "\"build\":2,")) << got;
  ::close(fd);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServeGuard, StreamsPastTheCapAreRefusedAndTheTerminalToldOnce) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  std::vector<int> held;
  std::string refused;
  for (int i = 0; i < 200 && refused.empty(); ++i) {
    const int fd = openStream(s.Port);
    std::string got;
    ASSERT_TRUE(readUntil(fd, got, "\r\n\r\n")) << i;
    if (got.starts_with("HTTP/1.1 200")) {
      held.push_back(fd);
    } else {
      readUntil(fd, got, "open\n", 2000);
      refused = got;
      ::close(fd);
    }
  }
  EXPECT_EQ(held.size(), 64u);
  EXPECT_TRUE(refused.starts_with("HTTP/1.1 503")) << refused;
  EXPECT_NE(refused.find("too many event streams are open\n"), std::string::npos) << refused;
  EXPECT_EQ(s.request("/__docs-serve/events", "HEAD").Status, 200) << "the rest of the server answers";
  Response again = s.request("/__docs-serve/events");
  EXPECT_EQ(again.Status, 503);
  const std::string err = s.errText();
  const std::string line = "docs-serve: 64 event streams are open, the most it keeps";
  EXPECT_NE(err.find(line), std::string::npos) << err;
  EXPECT_EQ(err.find(line), err.rfind(line)) << "said once: " << err;
  // Tabs closed, a new one gets its stream.
  for (int fd : held) ::close(fd);
  bool served = false;
  for (int i = 0; i < 100 && !served; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const int fd = openStream(s.Port);
    std::string got;
    served = readUntil(fd, got, "}\n\n", 2000) && got.starts_with("HTTP/1.1 200");
    ::close(fd);
  }
  EXPECT_TRUE(served);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServeGuard, HalfRequestsAndTricklingClientsStarveNoOne) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  // Connections that send half a request line and close, 1,100 at a time (more than the
  // library's table holds by default), twice.
  const size_t batch = std::min<size_t>(1100, raiseOpenFiles(1300) - 150);
  std::atomic<bool> flooding = true;
  std::thread flood([&] {
    for (int round = 0; round < 2; ++round) {
      std::vector<int> fds;
      for (size_t i = 0; i < batch; ++i) {
        const int fd = connectTo(s.Port);
        if (fd < 0) continue;
        send(fd, "GET /getting-started/intro/ HT");
        fds.push_back(fd);
      }
      for (int fd : fds) ::close(fd);
    }
    flooding = false;
  });
  // The longest wait for a normal request meanwhile and after; the bound only tells a server
  // that is dead (until the half requests time out, 30 s) from one that answers.
  auto longest = std::chrono::steady_clock::duration::zero();
  const auto ask = [&] {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.request("/assets/docs.css").Status, 200);
    longest = std::max(longest, std::chrono::steady_clock::now() - start);
  };
  while (flooding) {
    ask();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  flood.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ask();
  EXPECT_LT(longest, std::chrono::seconds(10));

  // Clients that trickle their headers a byte at a time never finish them: each is ended
  // after the deadline for headers (5 s), though it keeps sending.
  std::vector<int> trickling;
  for (int i = 0; i < 40; ++i) trickling.push_back(connectTo(s.Port));
  const std::string slow = "GET /getting-started/intro/ HTTP/1.1\r\nX-Slow: " + std::string(200, 'a');
  std::vector<bool> ended(trickling.size(), false);
  size_t left = trickling.size();
  for (size_t step = 0; step < slow.size() && left > 0; ++step) {
    for (size_t i = 0; i < trickling.size(); ++i) {
      if (ended[i]) continue;
      send(trickling[i], slow.substr(step, 1));
      pollfd p{trickling[i], POLLIN, 0};
      char c;
      if (::poll(&p, 1, 0) > 0 && ::read(trickling[i], &c, 1) <= 0) {
        ended[i] = true;
        --left;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  EXPECT_EQ(left, 0u) << "clients still trickling after " << slow.size() / 10 << " s";
  ask();
  for (int fd : trickling) ::close(fd);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

// Whether this machine lets a test run a program in a user namespace of its own.
bool userNamespaces() { return std::system("unshare -Ur true >/dev/null 2>&1") == 0; }

TEST(DocsServeGuard, FoldersPastTheWatchLimitAreNamedAndStillSeen) {
  if (!userNamespaces()) GTEST_SKIP() << "no user namespaces here (unshare -Ur), so no limit of watches of its own";
  common_testing::TempDir t;
  writeProject(t);
  for (int i = 0; i < 30; ++i) {
    t.write("content/getting-started/f" + std::to_string(i) + "/page" + std::to_string(i) + ".md",
            "---\ntitle: F\n---\nx\n");
  }
  // Within its own user namespace the limit of watches is its own to lower.
  Serve s("/usr/bin/env", t.path(),
          {"unshare", "-Ur", "sh", "-c",
           std::string("echo 12 > /proc/sys/user/max_inotify_watches && exec ") + DOCS_SERVE_PATH + " --port 0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  ASSERT_EQ(buildsAfter(s, 1), 1u);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const std::string err = s.errText();
  const std::string said = "docs-serve: cannot watch content/";
  EXPECT_NE(err.find(said), std::string::npos) << err;
  EXPECT_NE(err.find("fs.inotify.max_user_watches"), std::string::npos) << err;
  EXPECT_EQ(err.find(said), err.rfind(said)) << "said once: " << err;
  // The fixed folders are watched first: a template edit builds.
  t.write("templates/page.html", "<!DOCTYPE html><title>{{.Title}}</title><body>edited {{.Content}}</body>\n");
  EXPECT_EQ(buildsAfter(s, 2), 2u);
  // A folder past the limit is still seen, by polling.
  t.write("content/getting-started/f29/page29.md", "---\ntitle: F\n---\nPolled change.\n");
  EXPECT_EQ(buildsAfter(s, 3), 3u);
  EXPECT_NE(s.request("/getting-started/page29/").Body.find("Polled change."), std::string::npos);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

}  // namespace
