#pragma once
// docs-serve run as a user runs it, for the whole-program tests: started in a project
// directory, asked over raw sockets (so that hostile requests reach it exactly as written),
// stopped by a signal.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "testing/support.h"

namespace serve_testing {

// Generous bounds: they only turn a hang into a failure (the sanitizer build is slow).
constexpr int kStartMillis = 60000;
constexpr int kStopMillis = 10000;

struct Response {
  int Status = 0;
  std::string Head;
  std::string Body;
};

// docs-serve started in dir with args; Port is known once "Serving http://…" is out.
struct Serve {
  pid_t Pid = -1;
  int Out = -1;
  int Err = -1;
  int Port = 0;
  std::string OutText;

  Serve(const std::string& program, const std::string& dir, std::vector<std::string> args) {
    int out[2];
    int err[2];
    EXPECT_EQ(::pipe(out), 0);
    EXPECT_EQ(::pipe(err), 0);
    Pid = ::fork();
    if (Pid == 0) {
      ::dup2(out[1], 1);
      ::dup2(err[1], 2);
      if (::chdir(dir.c_str()) != 0) ::_exit(126);
      std::vector<char*> argv{const_cast<char*>(program.c_str())};
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Out = out[0];
    Err = err[0];
  }
  ~Serve() {
    if (Pid > 0) {
      ::kill(Pid, SIGKILL);
      ::waitpid(Pid, nullptr, 0);
    }
    ::close(Out);
    ::close(Err);
  }

  // Reads standard output until the address line; false when it never comes.
  bool waitServing() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartMillis);
    while (std::chrono::steady_clock::now() < end) {
      const size_t at = OutText.find("Serving http://127.0.0.1:");
      if (at != std::string::npos && OutText.find('\n', at) != std::string::npos) {
        Port = std::stoi(OutText.substr(at + 25));
        return true;
      }
      pollfd p{Out, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      const ssize_t n = ::read(Out, buf, sizeof buf);
      if (n <= 0) return false;
      OutText.append(buf, static_cast<size_t>(n));
    }
    return false;
  }

  // Sends sig and waits for the exit; returns the exit status, or -1 (no exit in time, or
  // ended by a signal).
  int stopWith(int sig) {
    ::kill(Pid, sig);
    return waitExit();
  }
  int waitExit() {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopMillis);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
      if (::waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
  // What standard output holds by now, read without waiting.
  const std::string& outSoFar() {
    char buf[4096];
    ::fcntl(Out, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(Out, buf, sizeof buf)) > 0;) OutText.append(buf, static_cast<size_t>(n));
    return OutText;
  }
  std::string errText() {
    std::string text;
    char buf[4096];
    ::fcntl(Err, F_SETFL, O_NONBLOCK);
    for (ssize_t n; (n = ::read(Err, buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    return text;
  }

  // One request with the target written as is; headers, when given, in place of the usual
  // Host line (each line ended by CRLF).
  Response request(const std::string& target, const std::string& method = "GET", std::string headers = "") const {
    Response r;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(Port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
      ::close(fd);
      return r;
    }
    if (headers.empty()) headers = "Host: 127.0.0.1:" + std::to_string(Port) + "\r\n";
    const std::string req = method + " " + target + " HTTP/1.1\r\n" + headers + "Connection: close\r\n\r\n";
    (void)!::write(fd, req.data(), req.size());
    std::string got;
    char buf[65536];
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, kStartMillis) <= 0) break;
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    const size_t headEnd = got.find("\r\n\r\n");
    if (got.size() < 12 || headEnd == std::string::npos) return r;
    r.Status = std::stoi(got.substr(9, 3));
    r.Head = got.substr(0, headEnd);
    r.Body = got.substr(headEnd + 4);
    return r;
  }
};

inline std::string header(const Response& r, std::string_view name) {
  const std::string key = "\r\n" + std::string(name) + ": ";
  const size_t at = r.Head.find(key);
  if (at == std::string::npos) return {};
  const size_t start = at + key.size();
  return r.Head.substr(start, r.Head.find("\r\n", start) - start);
}

// A project of a few pages with the real docs-build.
inline void writeProject(const common_testing::TempDir& t) {
  t.write("templates/page.html",
          "<!DOCTYPE html><html><head><title>{{.Title}}</title></head><body>{{.Content}}</body></html>\n");
  t.write("content/getting-started/intro.md", "---\ntitle: Intro\n---\nIntro text. [dead](/getting-started/nope/)\n");
  t.write("content/getting-started/a?b.md", "---\ntitle: Odd name\n---\nOdd.\n");
  t.write("static/assets/docs.css", "body { color: black }\n");
  t.write("static/__docs-serve/client.js", "alert('a site file must not shadow the server')\n");
  t.write("static/404.html", "<!DOCTYPE html><title>Lost</title><body><p>This page is lost.</p></body>\n");
  t.write("static/assets/big.bin", std::string(8 << 20, 'x'));
  t.write("secret.txt", "top secret\n");
}

// The first state the event stream sends that holds want (a JSON message's text), or "".
inline std::string eventWith(int port, std::string_view want, int millis = kStartMillis) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string got;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    const std::string req = "GET /__docs-serve/events HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                            "\r\nOrigin: http://127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
    (void)!::write(fd, req.data(), req.size());
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    char buf[65536];
    while (std::chrono::steady_clock::now() < end) {
      for (size_t at = got.find("data: "); at != std::string::npos; at = got.find("data: ", at + 1)) {
        const size_t stop = got.find('\n', at);
        if (stop == std::string::npos) break;
        const std::string message = got.substr(at + 6, stop - at - 6);
        if (message.find(want) != std::string::npos) {
          ::close(fd);
          return message;
        }
      }
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) <= 0) continue;
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return {};
}

// A connection to the server, left open as the test wants it.
inline int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// The good builds told on standard output: the first build's summary ("Built 3 pages in
// 2ms") and each later build's line ("10:41:07 content/a.md: built 3 pages in 1 ms, …").
inline size_t buildsIn(const std::string& out) {
  size_t n = 0;
  for (std::string_view mark : {"Built ", ": built "}) {
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1)) ++n;
  }
  return n;
}

// The number of builds once want of them are done, and half a second more has passed, so
// that a build too many shows (the bound on the wait only catches a hang).
inline size_t buildsAfter(Serve& s, size_t want) {
  for (int i = 0; i < kStartMillis / 20 && buildsIn(s.outSoFar()) < want; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  return buildsIn(s.outSoFar());
}

}  // namespace serve_testing
