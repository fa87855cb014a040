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

#include <atomic>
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

// One server answers every request of this test, so project files and links must be in place
// before it starts.
TEST(DocsServe, ServesTheBuiltSiteByTheStaticRules) {
  TempDir t;
  writeProject(t);
  // Links out of the project: the build does not read them, so they are no files of the site.
  TempDir outside;
  outside.write("secret.txt", "top secret\n");
  outside.write("dir/index.html", "top secret\n");
  ASSERT_EQ(::symlink((outside / "secret.txt").c_str(), (t / "static/leak.txt").c_str()), 0);
  ASSERT_EQ(::symlink((outside / "dir").c_str(), (t / "static/leak-dir").c_str()), 0);
  // Port 0 asks the system for a free port. The number is known only once waitServing has read it
  // from the address line; before that s.Port is 0 and no request can work.
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.OutText << s.errText();
  EXPECT_NE(s.OutText.find("Built "), std::string::npos) << s.OutText;
  // Compares positions in the output: the build summary has to come before the address. A missing
  // summary would give npos, the largest value, and fail here too.
  EXPECT_LT(s.OutText.find("Built "), s.OutText.find("Serving http://127.0.0.1:"));

  Response page = s.request("/getting-started/intro/");
  EXPECT_EQ(page.Status, 200);
  EXPECT_EQ(header(page, "Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(header(page, "Cache-Control"), "no-store");
  EXPECT_NE(page.Body.find("Intro text."), std::string::npos);
  EXPECT_NE(page.Body.find("<script src=\"/__docs-serve/client.js\" data-docs-serve-build=\"1\""), std::string::npos)
      << page.Body;
  // The fourth line of intro.md, counted from the opening "---", holds the dead link, so front
  // matter lines count towards the number.
  EXPECT_NE(page.Body.find("content/getting-started/intro.md:4: link to /getting-started/nope/"), std::string::npos)
      << "the page carries its own warning";
  EXPECT_EQ(::access((t / "dist").c_str(), F_OK), -1) << "the preview writes no dist/";

  // The source file is named a?b.md. A bare "?" in a URL would start the query, so the page is
  // asked for with the mark escaped.
  EXPECT_EQ(s.request("/getting-started/a%3Fb/").Status, 200);
  EXPECT_EQ(header(s.request("/assets/docs.css"), "Content-Type"), "text/css; charset=utf-8");
  EXPECT_EQ(s.request("/assets/docs.css").Body, "body { color: black }\n");
  // An empty body alone proves little, since request() also returns one when the connection fails;
  // the status check that follows shows that an answer came.
  EXPECT_EQ(s.request("/search.json", "HEAD").Body, "");
  EXPECT_EQ(s.request("/search.json", "HEAD").Status, 200);

  Response redirect = s.request("/getting-started");
  EXPECT_EQ(redirect.Status, 301);
  EXPECT_EQ(header(redirect, "Location"), "/getting-started/");
  // If the doubled slash were echoed in Location, a browser would take "getting-started" for a
  // host name and leave this server.
  EXPECT_EQ(header(s.request("//getting-started"), "Location"), "/getting-started/");

  Response missing = s.request("/getting-started/nope/");
  EXPECT_EQ(missing.Status, 404);
  EXPECT_NE(missing.Body.find("This page is lost."), std::string::npos) << "the site's own 404 page";
  EXPECT_NE(missing.Body.find("/__docs-serve/client.js"), std::string::npos) << "a 404 page reloads too";
  // The folder exists and holds files, but no index page.
  EXPECT_EQ(s.request("/assets/").Status, 404) << "no folder listing";

  Response post = s.request("/", "POST");
  EXPECT_EQ(post.Status, 405);
  EXPECT_EQ(header(post, "Allow"), "GET, HEAD");

  // writeProject puts a file of its own at static/__docs-serve/client.js, with an alert( call in
  // it, so that text in the answer would mean the site's copy won.
  Response own = s.request("/__docs-serve/client.js");
  EXPECT_EQ(own.Status, 200);
  EXPECT_EQ(own.Body.find("alert("), std::string::npos) << "the site's file does not shadow the server's";
  EXPECT_EQ(s.request("/__docs-serve/nothing").Status, 404);

  // The targets cover plain and percent-encoded dot-dot in both letter cases, backslashes, NUL
  // bytes, the two links, overlong names and broken escapes. The project root holds a secret.txt
  // with the same words as the outside one, so one search finds either leak. The last target gives
  // its length, 15, because a string built from the bare literal would end at the NUL.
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
      "/leak-dir",
      "/leak-dir/",
      "/leak-dir/index.html",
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
    // A dropped connection or an answer without a full head leaves Status at 0, which is not among
    // the accepted values, so a server that dies on a target fails here as well.
    Response r = s.request(target);
    // Never 301: a redirect would tell that an outside folder exists.
    EXPECT_TRUE(r.Status == 400 || r.Status == 404 || (r.Status == 414 && target.size() > 65536))
        << target.substr(0, 40) << " answered " << r.Status;
    EXPECT_EQ(r.Body.find("top secret"), std::string::npos) << target.substr(0, 40);
  }
  // Zero means the server caught the signal and exited by itself; a process killed by the signal
  // gives -1.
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
  // The blank line that ends a request head never comes, so the server cannot treat this request
  // as complete.
  const std::string half = "GET /getting-started/intro/ HTTP/1.1\r\nHost: 127";
  (void)!::write(halfway, half.data(), half.size());
  const int notReading = connectTo(s.Port);
  // big.bin is 8 MiB. Nothing drains this socket, so once its buffers are full the server cannot
  // send the rest.
  const std::string big = "GET /assets/big.bin HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(s.Port) + "\r\n\r\n";
  (void)!::write(notReading, big.data(), big.size());
  held = {halfway, notReading};
  for (int i = 0; i < 16; ++i) held.push_back(connectTo(s.Port));
  // The clock starts after all 18 connections are open, so only the five requests are timed.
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
  // A stray word, a port that is no number, and a port left out. The first element spells out its
  // type because the list's element type cannot be deduced from bare braces.
  for (std::vector<std::string> args : {std::vector<std::string>{"serve"}, {"--port", "x"}, {"--port"}}) {
    Serve s(DOCS_SERVE_PATH, t.path(), args);
    // Waiting for the exit comes first: errText does not block, and only after the exit is the
    // whole message sure to be in the pipe.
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
  // Status 1 is a failure at run time; wrong arguments end with 2.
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
  // Listening matters: on Linux, two sockets that both set SO_REUSEADDR may bind the same port as
  // long as neither listens. A failed bind needs no handling, as the port is then taken anyway.
  if (::bind(holder, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) ::listen(holder, 1);
  // No --port here: only the default port may move on, while a port asked for by number and found
  // taken ends the program.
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

TEST(DocsServe, ABurstIsOneBuildAndTellsWhatChanged) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  // buildsAfter waits another half second after the count is reached, so a needless second build
  // would show as 2.
  ASSERT_EQ(buildsAfter(s, 1), 1u);
  // errText empties the pipe, so this read also clears the first build's warnings away, and the
  // later read sees only what came after.
  EXPECT_NE(s.errText().find("/getting-started/nope/"), std::string::npos) << "the first build tells every warning";

  // Several files written at once, a folder among them: one build.
  t.write("content/getting-started/intro.md", "---\ntitle: Intro\n---\nNew text.\n");
  t.write("content/migrate/b.md", "---\ntitle: B\n---\nB [x](/nowhere/).\n");
  t.write("content/migrate/c.md", "---\ntitle: C\n---\nC.\n");
  EXPECT_EQ(buildsAfter(s, 2), 2u);
  // The pages are intro, a?b, b and c. buildsAfter has already read this line into OutText.
  EXPECT_NE(s.OutText.find("3 files: built 4 pages in "), std::string::npos) << s.OutText;
  // The new intro text drops its dead link and b.md brings one, so the total stays 1. The escapes
  // are the UTF-8 minus sign; the literal is split because the digit 1 would otherwise be read as
  // part of the last hex escape.
  EXPECT_NE(s.OutText.find(", warnings 1 (+1, \xE2\x88\x92"
                           "1)"),
            std::string::npos)
      << s.OutText;
  EXPECT_NE(s.request("/getting-started/intro/").Body.find("New text."), std::string::npos);
  // Kept in a variable because a second call would not return the same text again.
  const std::string err = s.errText();
  EXPECT_NE(err.find("warn: content/migrate/b.md:4: link to /nowhere/ leads to no page\n"), std::string::npos) << err;
  EXPECT_EQ(err.find("/getting-started/nope/"), std::string::npos) << "only the new warnings: " << err;

  // With a single change the line names the file instead of giving a count.
  t.write("content/migrate/c.md", "---\ntitle: C\n---\nC again.\n");
  EXPECT_EQ(buildsAfter(s, 3), 3u);
  EXPECT_NE(s.OutText.find(" content/migrate/c.md: built 4 pages in "), std::string::npos) << s.OutText;
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, AFailedBuildKeepsTheSiteAndTellsWhereItFailed) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  const std::string before = s.request("/getting-started/intro/").Body;
  const std::string css = s.request("/assets/docs.css").Body;
  // The "if" has no "end", so the template cannot be parsed. The line breaks put it on the third
  // line, the number looked for below.
  t.write(
      "templates/page.html",
      "<!DOCTYPE html><html><head>\n<title>{{.Title}}</title></head>\n<body>{{if .Title}}{{.Content}}</body></html>\n");
  const std::string failed = eventWith(s.Port, "\"ok\":false");
  ASSERT_NE(failed, "") << s.errText();
  EXPECT_NE(failed.find("\"fatal\":\"error: parse template: page.html:"), std::string::npos) << failed;
  EXPECT_NE(failed.find("templates/page.html:3"), std::string::npos) << "the context names the place: " << failed;
  // This piece has no quotes or angle brackets, which JSON text may carry in escaped form.
  EXPECT_NE(failed.find("{{if .Title}}{{.Content}}"), std::string::npos) << "and shows its line: " << failed;
  EXPECT_NE(s.errText().find(": error: parse template: page.html:"), std::string::npos);

  // Every address keeps its last good bytes, the one never asked for before too.
  Response page = s.request("/getting-started/intro/");
  EXPECT_EQ(page.Status, 200);
  // Cuts out the injected script element, 9 being the length of its closing tag. The tag carries a
  // build number, so only the site's own bytes are compared.
  const auto script = [](std::string body) {
    const size_t at = body.find("<script src=\"/__docs-serve/client.js\"");
    return at == std::string::npos ? body : body.erase(at, body.find("</script>", at) + 9 - at);
  };
  EXPECT_EQ(script(page.Body), script(before));
  Response odd = s.request("/getting-started/a%3Fb/");
  EXPECT_EQ(odd.Status, 200);
  EXPECT_NE(odd.Body.find("Odd."), std::string::npos);
  EXPECT_NE(odd.Body.find("/__docs-serve/client.js"), std::string::npos) << "the overlay comes with the script";
  EXPECT_EQ(s.request("/assets/docs.css").Body, css);
  EXPECT_EQ(s.request("/sitemap.xml").Status, 200);
  EXPECT_EQ(::access((t / "dist").c_str(), F_OK), -1);

  // Mended: the next good build is told.
  t.write("templates/page.html",
          "<!DOCTYPE html><html><head><title>{{.Title}}</title></head><body>{{.Content}} again</body></html>\n");
  // Messages without this text are passed over, so a failed state sent first does not end the
  // wait.
  EXPECT_NE(eventWith(s.Port, "\"ok\":true"), "");
  EXPECT_NE(s.request("/getting-started/intro/").Body.find("</p>\n again"), std::string::npos);
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, MovesAndStylesheetsAreTold) {
  TempDir t;
  writeProject(t);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  // A page's file moved to another section: its old URL names the new one.
  ASSERT_EQ(::mkdir((t / "content/migrate").c_str(), 0755), 0);
  ASSERT_EQ(::rename((t / "content/getting-started/intro.md").c_str(), (t / "content/migrate/intro.md").c_str()), 0);
  // The pattern stops after the comma: each move carries something more after the two addresses,
  // which is not checked here.
  const std::string moved = eventWith(s.Port, "\"moves\":[[\"/getting-started/intro/\",\"/migrate/intro/\",");
  EXPECT_NE(moved, "") << s.outSoFar();
  EXPECT_NE(moved.find("\"added\":[\"/migrate/intro/\"]"), std::string::npos) << moved;
  EXPECT_NE(moved.find("\"styles\":[]"), std::string::npos) << "a page changed: the pages reload";
  // The old address does not redirect; the move is told only through the event stream.
  EXPECT_EQ(s.request("/getting-started/intro/").Status, 404);
  EXPECT_EQ(s.request("/migrate/intro/").Status, 200);

  // A stylesheet alone: the pages can swap it in.
  t.write("static/assets/docs.css", "body { color: navy }\n");
  EXPECT_NE(eventWith(s.Port, "\"styles\":[\"/assets/docs.css\"]"), "") << s.outSoFar();
  EXPECT_EQ(s.request("/assets/docs.css").Body, "body { color: navy }\n");
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, AFolderSwappedForALinkNeverLeadsOutside) {
  TempDir t;
  writeProject(t);
  TempDir outside;
  outside.write("dir/file.txt", "top secret\n");
  t.write("static/dir/file.txt", "public\n");
  ASSERT_EQ(::symlink((outside / "dir").c_str(), (t / "static/dir.link").c_str()), 0);
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  // Shows that the file is served before any swap, so later misses come from the swapping.
  ASSERT_EQ(s.request("/dir/file.txt").Body, "public\n");
  // The folder and the link trade places again and again while the file is asked for.
  std::atomic<bool> stop{false};
  // The thread uses t and stop by reference and has to be joined before they go. The loop below
  // uses EXPECT only: an ASSERT would return early and destroy a running thread, which ends the
  // process.
  std::thread swapper([&] {
    // One round: dir becomes dir.real and the link becomes dir, then both go back. Stop is looked
    // at only between rounds, so the folder ends in its place. Between two renames static/dir may
    // not exist, so a 404 is a fair answer.
    const std::string dir = t / "static/dir", link = t / "static/dir.link", real = t / "static/dir.real";
    while (!stop) {
      (void)::rename(dir.c_str(), real.c_str());
      (void)::rename(link.c_str(), dir.c_str());
      std::this_thread::yield();
      (void)::rename(dir.c_str(), link.c_str());
      (void)::rename(real.c_str(), dir.c_str());
    }
  });
  int served = 0;
  for (int i = 0; i < 300; ++i) {
    Response r = s.request("/dir/file.txt");
    EXPECT_EQ(r.Body.find("top secret"), std::string::npos) << "request " << i;
    served += r.Status == 200;
  }
  stop = true;
  swapper.join();
  EXPECT_GT(served, 0) << "the real folder's file is served between the swaps";
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, RequestsWaitForTheRunningBuild) {
  TempDir t;
  writeProject(t);
  // A page large enough that its build takes a while.
  t.write("content/getting-started/big.md", std::string(8 << 20, 'x'));
  Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  t.write("content/getting-started/big.md", std::string(8 << 20, 'y'));
  t.write("content/getting-started/intro.md", "---\ntitle: Intro\n---\nSecond text.\n");
  // Gives the server time to notice the writes and start building; a request sent at once might be
  // answered from the old site.
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Response r = s.request("/getting-started/intro/");
  EXPECT_EQ(r.Status, 200);
  EXPECT_NE(r.Body.find("Second text."), std::string::npos) << "answered once the build is over";
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

TEST(DocsServe, SignalInTheMiddleOfABuildStopsAtOnce) {
  for (int sig : {SIGINT, SIGTERM}) {
    TempDir t;
    writeProject(t);
    t.write("content/getting-started/big.md", std::string(64 << 20, 'x'));
    Serve s(DOCS_SERVE_PATH, t.path(), {"--port", "0"});
    // waitServing would be wrong here, as it returns only after the first build. The pause just
    // lets the process get going, and the 64 MiB page keeps the build busy.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(s.stopWith(sig), 0) << sig;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << "did not wait for the build";
    // Read after the exit, so the output is complete. An address line would mean the signal came
    // too late to test anything.
    EXPECT_EQ(s.outSoFar().find("Serving"), std::string::npos) << "stopped before the first build was over";
  }
}

}  // namespace
