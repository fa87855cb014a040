// docs-serve as a user runs it: in a project directory, answered over HTTP on the loopback
// address, stopped by a signal. Requests go out as raw bytes, so hostile paths reach the
// server exactly as written.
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

#include "cmd/docs-serve/serve_testing.h"
#include "testing/support.h"

namespace {

using common_testing::readAll;
using common_testing::TempDir;
using namespace serve_testing;

TEST(DocsServe, ServesTheBuiltSiteByTheStaticRules) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.OutText << s.errText();
  // A link out of the built tree (the build copies the files of static/, not links).
  ASSERT_EQ(::symlink("../secret.txt", (t / "dist/leak.txt").c_str()), 0);
  EXPECT_NE(s.OutText.find("Built "), std::string::npos) << s.OutText;
  EXPECT_LT(s.OutText.find("Built "), s.OutText.find("Serving http://127.0.0.1:"));

  Response page = s.request("/getting-started/intro/");
  EXPECT_EQ(page.Status, 200);
  EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(header(page, "Cache-Control"), "no-store");
  EXPECT_NE(page.Body.find("Intro text."), std::string::npos);
  EXPECT_NE(page.Body.find("<script src=\"/__docs-serve/client.js\" data-docs-serve-build=\"1\""), std::string::npos)
      << page.Body;
  EXPECT_NE(page.Body.find("content/getting-started/intro.md:4: link to /getting-started/nope/"), std::string::npos)
      << "the page carries its own warning";
  EXPECT_EQ(readAll(t / "dist/getting-started/intro/index.html").find("__docs-serve"), std::string::npos)
      << "dist/ keeps the build's bytes";

  EXPECT_EQ(s.request("/getting-started/a%3Fb/").Status, 200);
  EXPECT_EQ(header(s.request("/assets/docs.css"), "Content-Type"), "text/css; charset=utf-8");
  EXPECT_EQ(s.request("/assets/docs.css").Body, "body { color: black }\n");
  EXPECT_EQ(s.request("/search.json", "HEAD").Body, "");
  EXPECT_EQ(s.request("/search.json", "HEAD").Status, 200);

  Response redirect = s.request("/getting-started");
  EXPECT_EQ(redirect.Status, 301);
  EXPECT_EQ(header(redirect, "Location"), "/getting-started/");
  EXPECT_EQ(header(s.request("//getting-started"), "Location"), "/getting-started/");

  Response missing = s.request("/getting-started/nope/");
  EXPECT_EQ(missing.Status, 404);
  EXPECT_NE(missing.Body.find("This page is lost."), std::string::npos) << "the site's own 404 page";
  EXPECT_NE(missing.Body.find("/__docs-serve/client.js"), std::string::npos) << "a 404 page reloads too";
  EXPECT_EQ(s.request("/assets/").Status, 404) << "no folder listing";

  Response post = s.request("/", "POST");
  EXPECT_EQ(post.Status, 405);
  EXPECT_EQ(header(post, "Allow"), "GET, HEAD");

  Response own = s.request("/__docs-serve/client.js");
  EXPECT_EQ(own.Status, 200);
  EXPECT_EQ(own.Body.find("alert("), std::string::npos) << "the site's file does not shadow the server's";
  EXPECT_EQ(s.request("/__docs-serve/nothing").Status, 404);

  const std::vector<std::string> hostile = {
      "/../secret.txt",
      "/getting-started/../../secret.txt",
      "/%2e%2e/secret.txt",
      "/%2E%2E%2Fsecret.txt",
      "/..%2f..%2fsecret.txt",
      "/.%2E/secret.txt",
      "/..\\secret.txt",
      "/%5C..%5Csecret.txt",
      "/index.html%00.css",
      "/leak.txt",
      "/" + std::string(5000, 'a'),
      "/%",
      "/%zz/",
      "/getting-started/intro/%00",
      "//../secret.txt",
      // Longer than the request buffer: refused before any path rule (414).
      "/" + std::string(100000, 'a'),
      // A raw NUL ends the path where it stands.
      std::string("/..\0/secret.txt", 15),
  };
  for (const std::string& target : hostile) {
    Response r = s.request(target);
    EXPECT_TRUE(r.Status == 400 || r.Status == 404 || (r.Status == 414 && target.size() > 65536))
        << target.substr(0, 40) << " answered " << r.Status;
    EXPECT_EQ(r.Body.find("top secret"), std::string::npos) << target.substr(0, 40);
  }
  EXPECT_EQ(s.stopWith(SIGTERM), 0);
}

TEST(DocsServe, StalledClientsHoldUpNoOne) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  std::vector<int> held;
  // One that stops in the middle of its request, one that asks for a large file and never
  // reads it, and a tabful of idle keep-alive connections.
  const int halfway = connectTo(s.Port);
  const std::string half = "GET /getting-started/intro/ HTTP/1.1\r\nHost: 127";
  (void)!::write(halfway, half.data(), half.size());
  const int notReading = connectTo(s.Port);
  const std::string big = "GET /assets/big.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.Port) + "\r\n\r\n";
  (void)!::write(notReading, big.data(), big.size());
  held = {halfway, notReading};
  for (int i = 0; i < 16; ++i) held.push_back(connectTo(s.Port));
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(s.request("/assets/docs.css").Status, 200);
  // Far below the idle timeout that would free a blocked server.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  for (int fd : held) ::close(fd);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, ArgumentsAreCheckedBeforeAnythingIsBuilt) {
  TempDir t;
  writeProject(t);
  for (std::vector<std::string> args : {std::vector<std::string>{"serve"}, {"--port", "x"}, {"--port"}}) {
    Serve s(DOCS_SERVE_PATH, t.path(), args);
    EXPECT_EQ(s.waitExit(), 2);
    EXPECT_NE(s.errText().find("usage: docs-serve"), std::string::npos);
  }
  EXPECT_EQ(::access((t / "dist").c_str(), F_OK), -1) << "nothing was built";
}

TEST(DocsServe, ATakenPortIsNamed) {
  TempDir t;
  writeProject(t);
  Serve first(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(first.waitServing());
  Serve second(DOCS_SERVE_PATH, t.path(), {"--port", std::to_string(first.Port)});
  EXPECT_EQ(second.waitExit(), 1);
  EXPECT_NE(second.errText().find("port " + std::to_string(first.Port) + " on 127.0.0.1 is in use"), std::string::npos);
  EXPECT_EQ(first.stopWith(SIGINT), 0);
}

TEST(DocsServe, ATakenDefaultPortMovesOnAndSaysSo) {
  TempDir t;
  writeProject(t);
  // Port 8000 held here (or already by someone else: taken either way).
  const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
  const int on = 1;
  ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(8000);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) ::listen(holder, 1);
  Serve s(DOCS_SERVE_PATH, t.path(), {});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  EXPECT_GT(s.Port, 8000);
  EXPECT_LE(s.Port, 8010);
  EXPECT_EQ(s.request("/getting-started/intro/").Status, 200);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
  EXPECT_NE(s.errText().find("docs-serve: port 8000 is in use, so serving on port " + std::to_string(s.Port) + "\n"),
            std::string::npos);
  ::close(holder);
}

TEST(DocsServe, ABurstIsOneBuildAndAChangeDuringABuildOneMore) {
  SlowBuildProject p;
  Serve s(p.Program, p.Dir.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  ASSERT_EQ(buildsAfter(s, 1), 1u);

  // Several files written at once, a folder among them: one build.
  p.Dir.write("content/a.md", "a");
  p.Dir.write("content/new/b.md", "b");
  p.Dir.write("content/n", "2");
  EXPECT_EQ(buildsAfter(s, 2), 2u);
  EXPECT_EQ(s.request("/page.txt").Body, "page 2");

  // Changes in the middle of a build: the build ends as it began, and one more follows.
  p.Dir.write("content/slow", "");
  p.Dir.write("content/n", "3");
  ASSERT_GT(p.waitBuildPid(), 0);
  ASSERT_EQ(::unlink((p.Dir / "content/slow").c_str()), 0);
  p.Dir.write("content/n", "4");
  p.Dir.write("content/c.md", "c");
  EXPECT_EQ(buildsAfter(s, 4), 4u);
  EXPECT_EQ(s.request("/page.txt").Body, "page 4");
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, RequestsWaitForTheRunningBuild) {
  SlowBuildProject p;
  Serve s(p.Program, p.Dir.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  EXPECT_EQ(s.request("/page.txt").Body, "page 1");
  p.Dir.write("content/slow", "");
  p.Dir.write("content/n", "2");
  ASSERT_GT(p.waitBuildPid(), 0);
  // dist/ is empty now: the request is answered once the build is over.
  Response r = s.request("/page.txt");
  EXPECT_EQ(r.Status, 200);
  EXPECT_EQ(r.Body, "page 2");
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, SignalInTheMiddleOfABuildStopsAtOnceWithNoChildLeft) {
  for (int sig : {SIGINT, SIGTERM}) {
    SlowBuildProject p;
    p.Dir.write("content/slow", "");
    // The first build, before the server is up.
    Serve s(p.Program, p.Dir.path(), {"--port", "0"});
    const pid_t build = p.waitBuildPid();
    ASSERT_GT(build, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.stopWith(sig), 0) << sig;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "did not wait for the build";
    EXPECT_TRUE(processGone(build)) << sig;
  }
  // And a later build, with the server up and a request waiting for the build: it is not
  // answered from the half-written tree.
  SlowBuildProject p;
  Serve s(p.Program, p.Dir.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing());
  p.Dir.write("content/slow", "");
  const pid_t build = p.waitBuildPid();
  ASSERT_GT(build, 0);
  Response waited;
  std::thread waiting([&] { waited = s.request("/page.txt"); });
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(s.stopWith(SIGINT), 0);
  waiting.join();
  EXPECT_TRUE(waited.Status == 503 || waited.Status == 0) << waited.Status << " " << waited.Body;
  EXPECT_TRUE(processGone(build));
}

}  // namespace
