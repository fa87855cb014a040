#include "serve/http_server.h"

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "base/ascii.h"
#include "base/fs.h"
#include "base/link_target.h"
#include "serve/connection_guard.h"
#include "serve/content_type.h"
#include "serve/reload_script.h"
#include "serve/request_path.h"
#include "serve/server_shared.h"
#include "site/layout.h"

namespace {
// A connection that stopped reading an answer is closed after this (one waiting for a
// request's headers sooner, by the guard).
constexpr unsigned kConnectionTimeoutSeconds = 30;
// The connection table: at most this many, and two descriptors each (a file being sent)
// within the open-files limit, with room left for the builds and the watcher.
constexpr size_t kMostConnections = 4000;
constexpr rlim_t kReservedFiles = 128;

constexpr std::string_view kNotFoundPage =
    "<!DOCTYPE html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\"><title>Not found</title></head>\n"
    "<body>\n<h1>Not found</h1>\n<p>No page of the site has this address.</p>\n</body>\n</html>\n";

// The request target is kept as sent: the path rules decode it themselves, so that an
// escaped NUL or "/" is seen for what it is.
size_t keepEscapes(void* /*cls*/, MHD_Connection* /*c*/, char* s) { return std::strlen(s); }

MHD_Response* bufferResponse(std::string_view body, std::string_view type) {
  MHD_Response* r = MHD_create_response_from_buffer(body.size(), const_cast<char*>(body.data()), MHD_RESPMEM_MUST_COPY);
  if (r != nullptr) MHD_add_response_header(r, "Content-Type", std::string(type).c_str());
  return r;
}

MHD_Result queue(MHD_Connection* c, unsigned status, MHD_Response* r) {
  if (r == nullptr) return MHD_NO;
  MHD_add_response_header(r, "Cache-Control", "no-store");
  MHD_add_response_header(r, "X-Content-Type-Options", "nosniff");
  const MHD_Result ok = MHD_queue_response(c, status, r);
  MHD_destroy_response(r);
  return ok;
}

MHD_Result queueText(MHD_Connection* c, unsigned status, std::string_view text) {
  return queue(c, status, bufferResponse(text, "text/plain; charset=utf-8"));
}

// A copied file of the site, opened so that no link or folder swapped in since the build can
// lead outside root: the descriptor itself must be a regular file whose real path lies there.
int openWithin(const std::string& file, const std::string& root) {
  Result<int> fd = openRetry(file, O_RDONLY | O_NONBLOCK);
  if (!fd) return -1;
  struct stat st;
  const std::string real = resolvedPath("/proc/self/fd/" + std::to_string(fd.Value));
  if (::fstat(fd.Value, &st) != 0 || !S_ISREG(st.st_mode) || root.empty() || real.empty() || !liesWithin(real, root)) {
    ::close(fd.Value);
    return -1;
  }
  return fd.Value;
}

bool readWhole(int fd, std::string& out) {
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    out.append(buf, static_cast<size_t>(n));
  }
}

// The response for the site's file rel: pages are made now, copied files read from the
// project (HTML whole, to add the script; others go out from their descriptor). Null when
// there is no such file. Called with the lock held.
MHD_Response* siteResponse(ServerShared& shared, const std::string& rel, std::string_view pageKey,
                           bool missing = false) {
  if (!shared.Site) return nullptr;
  SiteBytes b = siteBytes(*shared.Site, rel);
  if (!b.Found) return nullptr;
  const bool html = isHtmlFile(rel);
  if (b.File.empty()) {
    if (!html) return bufferResponse(b.Bytes, contentTypeFor(rel));
    return bufferResponse(withReloadScript(b.Bytes, shared.Report, pageKey, missing), contentTypeFor(rel));
  }
  const int fd = openWithin(b.File, b.Fonts ? shared.WebsiteRoot : shared.ProjectRoot);
  if (fd < 0) return nullptr;
  if (!html) {
    struct stat st;
    MHD_Response* r =
        ::fstat(fd, &st) == 0 ? MHD_create_response_from_fd(static_cast<uint64_t>(st.st_size), fd) : nullptr;
    if (r == nullptr) {
      ::close(fd);
      return nullptr;
    }
    MHD_add_response_header(r, "Content-Type", std::string(contentTypeFor(rel)).c_str());
    return r;
  }
  std::string bytes;
  const bool read = readWhole(fd, bytes);
  ::close(fd);
  if (!read) return nullptr;
  return bufferResponse(withReloadScript(bytes, shared.Report, pageKey, missing), contentTypeFor(rel));
}

MHD_Result answerNotFound(MHD_Connection* c, ServerShared& shared) {
  if (MHD_Response* r = siteResponse(shared, "404.html", "", true)) {
    MHD_add_response_header(r, "Content-Type", "text/html; charset=utf-8");
    return queue(c, 404, r);
  }
  return queue(c, 404,
               bufferResponse(withReloadScript(kNotFoundPage, shared.Report, "", true), "text/html; charset=utf-8"));
}

bool isOneOf(const std::vector<std::string>& known, std::string_view name) {
  return std::any_of(known.begin(), known.end(), [&](const std::string& k) { return equalsAsciiLower(name, k); });
}

std::string header(MHD_Connection* c, const char* name, bool& present) {
  const char* value = MHD_lookup_connection_value(c, MHD_HEADER_KIND, name);
  present = value != nullptr;
  return present ? value : "";
}

std::string knownHostsText(const ServerShared& shared) {
  std::string text;
  for (size_t i = 0; i < shared.Hosts.size(); ++i) {
    text.append(i == 0 ? "" : i + 1 == shared.Hosts.size() ? " or " : ", ").append(shared.Hosts[i]);
  }
  return text;
}

// The event stream tells when the site changes and what its builds found: only pages of the
// preview itself get it. A page of the site asks with no Origin (same origin) or with its own.
MHD_Result answerEventStream(ServerShared& shared, MHD_Connection* c, bool head) {
  bool hasOrigin = false;
  const std::string origin = header(c, "Origin", hasOrigin);
  if (hasOrigin && !isOneOf(shared.Origins, origin)) {
    return queueText(
        c, 403, "forbidden: the event stream is only for the preview's own pages, not for one from " + origin + "\n");
  }
  if (head) return queue(c, 200, bufferResponse("", "text/event-stream"));
  {
    std::lock_guard<std::mutex> lock(shared.Mutex);
    if (shared.Streams.size() >= kMaxEventStreams) {
      if (!shared.SaidStreamLimit) {
        shared.SaidStreamLimit = true;
        sayOnTerminal("docs-serve: " + std::to_string(kMaxEventStreams) +
                      " event streams are open, the most it keeps: pages opened now do not reload by themselves "
                      "until others close\n");
      }
      return queueText(c, 503, "too many event streams are open\n");
    }
  }
  MHD_Response* r = newEventStream(shared, c);
  if (r != nullptr) MHD_add_response_header(r, "Content-Type", "text/event-stream");
  return queue(c, 200, r);
}

MHD_Result answerReserved(ServerShared& shared, MHD_Connection* c, const std::string& rest, bool head) {
  if (rest == kClientScriptName) return queue(c, 200, bufferResponse(clientScript(), "text/javascript; charset=utf-8"));
  if (rest == kWorkerScriptName) return queue(c, 200, bufferResponse(workerScript(), "text/javascript; charset=utf-8"));
  if (rest == kFileListName || rest == kWarningListName) {
    std::unique_lock<std::mutex> lock(shared.Mutex);
    const bool files = rest == kFileListName;
    std::string list = files ? std::string("[]") : std::string();
    if (shared.Site) list = files ? siteFileList(*shared.Site) : siteWarningLines(*shared.Site);
    lock.unlock();
    return queue(c, 200, bufferResponse(list, files ? "application/json" : "text/plain; charset=utf-8"));
  }
  if (rest == kEventStreamName) return answerEventStream(shared, c, head);
  return queueText(c, 404, "not found\n");
}

MHD_Result onRequest(void* cls, MHD_Connection* c, const char* url, const char* method, const char* /*version*/,
                     const char* /*upload*/, size_t* uploadSize, void** requestState) {
  auto& shared = *static_cast<ServerShared*>(cls);
  if (*requestState == nullptr) {
    // The headers are in. The answer waits for the next call, once the whole request is
    // read: an answer queued earlier makes the library close the connection after it.
    *requestState = &shared;
    noteRequestBegun(shared, c);
    return MHD_YES;
  }
  if (*uploadSize != 0) {
    *uploadSize = 0;  // a body is never read
    return MHD_YES;
  }
  // A page elsewhere whose name was made to lead to this machine (DNS rebinding) sends its
  // own name: such requests are refused before anything is read.
  bool hasHost = false;
  const std::string host = header(c, MHD_HTTP_HEADER_HOST, hasHost);
  if (!isOneOf(shared.Hosts, host)) {
    return queueText(c, 403,
                     "forbidden: docs-serve answers requests for " + knownHostsText(shared) + " only, not for " +
                         (hasHost ? "Host: " + host : std::string("a request without Host")) + "\n");
  }
  const std::string_view verb(method);
  if (verb != "GET" && verb != "HEAD") {
    MHD_Response* r = bufferResponse("method not allowed\n", "text/plain; charset=utf-8");
    if (r != nullptr) MHD_add_response_header(r, "Allow", "GET, HEAD");
    return queue(c, 405, r);
  }
  std::unique_lock<std::mutex> lock(shared.Mutex);
  // A build stopped with us may have left the tree half-written.
  if (shared.Stopping) return queueText(c, 503, "docs-serve is stopping\n");
  if (shared.Building) {
    // Answered when the build ends: the tree is never read half-written.
    shared.Waiting.push_back(c);
    MHD_suspend_connection(c);
    return MHD_YES;
  }
  TreeKindFn kindOf;
  if (shared.Site) kindOf = [site = shared.Site.get()](const std::string& rel) { return siteKind(*site, rel); };
  PathAnswer a = resolveRequestPath(url, kindOf);
  switch (a.Verdict) {
    case PathVerdict::BadRequest: return queueText(c, 400, "bad request\n");
    case PathVerdict::Reserved: lock.unlock(); return answerReserved(shared, c, a.Rest, verb == "HEAD");
    case PathVerdict::Redirect: {
      MHD_Response* r = bufferResponse("", "text/plain; charset=utf-8");
      if (r != nullptr && MHD_add_response_header(r, "Location", a.Location.c_str()) != MHD_YES) {
        MHD_destroy_response(r);
        return queueText(c, 400, "bad request\n");
      }
      return queue(c, 301, r);
    }
    case PathVerdict::Serve: {
      std::string decoded;
      (void)percentDecode(url, decoded);
      if (MHD_Response* r = siteResponse(shared, a.File, pageKeyOfPath(decoded))) return queue(c, 200, r);
      return answerNotFound(c, shared);
    }
    case PathVerdict::NotFound: break;
  }
  return answerNotFound(c, shared);
}

void resumeAll(ServerShared& shared) {
  for (MHD_Connection* c : shared.Waiting) MHD_resume_connection(c);
  shared.Waiting.clear();
  wakeStreams(shared);
}

// Raises the open-files limit as far as allowed and returns the connection table's size.
size_t connectionLimit() {
  rlimit lim{};
  if (::getrlimit(RLIMIT_NOFILE, &lim) != 0) return 256;
  const rlim_t want = std::min<rlim_t>(lim.rlim_max, 2 * kMostConnections + kReservedFiles);
  if (lim.rlim_cur < want) {
    lim.rlim_cur = want;
    if (::setrlimit(RLIMIT_NOFILE, &lim) != 0) (void)::getrlimit(RLIMIT_NOFILE, &lim);
  }
  if (lim.rlim_cur <= 2 * kReservedFiles) return 64;
  return std::min<size_t>(kMostConnections, (lim.rlim_cur - kReservedFiles) / 2);
}
}  // namespace

Result<Listener> listenLoopback(uint16_t port) {
  Listener l;
  l.Fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (l.Fd < 0) return errResult<Listener>(fsError("socket", "", errno));
  const int on = 1;
  ::setsockopt(l.Fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(port);
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::bind(l.Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(l.Fd, SOMAXCONN) != 0) {
    const int err = errno;
    ::close(l.Fd);
    Result<Listener> r = errResult<Listener>(fsError("listen on", "127.0.0.1:" + std::to_string(port), err));
    r.Value.InUse = err == EADDRINUSE;
    return r;
  }
  socklen_t len = sizeof addr;
  ::getsockname(l.Fd, reinterpret_cast<sockaddr*>(&addr), &len);
  l.Port = ntohs(addr.sin_port);
  return okResult(l);
}

Result<HttpServer> startHttpServer(Listener listener, std::shared_ptr<SiteSnapshot> site, BuildReport report) {
  HttpServer s;
  s.Shared = std::make_shared<ServerShared>();
  ServerShared& shared = *s.Shared;
  shared.Site = std::move(site);
  shared.ProjectRoot = resolvedPath(".");
  shared.WebsiteRoot = resolvedPath(std::string(kWebsiteDir));
  shared.Report = std::move(report);
  const std::string port = std::to_string(listener.Port);
  shared.Hosts = {"127.0.0.1:" + port, "localhost:" + port, "[::1]:" + port};
  for (const std::string& host : shared.Hosts) shared.Origins.push_back("http://" + host);
  if (listener.Port == 80)
    shared.Origins.insert(shared.Origins.end(), {"http://127.0.0.1", "http://localhost", "http://[::1]"});
  // Without the port too: a browser always sends the port of a page not on port 80, so
  // a bare loopback name is never a page of another site.
  for (const std::string name : {"127.0.0.1", "localhost", "[::1]"}) shared.Hosts.push_back(name);
  shared.ConnectionLimit = connectionLimit();
  if (Error err = startConnectionGuard(shared)) {
    ::close(listener.Fd);
    return errResult<HttpServer>(err);
  }
  // One thread on poll: a slow or stalled client never holds up another, requests that wait
  // for a build are parked, not blocking the thread, and a client that closes its socket in
  // the middle of a request is seen gone at once (the library's epoll mode keeps such
  // connections until they time out).
  s.Daemon = MHD_start_daemon(MHD_USE_POLL_INTERNAL_THREAD | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr, &onRequest,
                              &shared,                                                                     //
                              MHD_OPTION_LISTEN_SOCKET, listener.Fd,                                       //
                              MHD_OPTION_CONNECTION_TIMEOUT, kConnectionTimeoutSeconds,                    //
                              MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(shared.ConnectionLimit),  //
                              MHD_OPTION_NOTIFY_CONNECTION, &noteConnection, &shared,                      //
                              MHD_OPTION_NOTIFY_COMPLETED, &noteRequestDone, &shared,                      //
                              MHD_OPTION_UNESCAPE_CALLBACK, &keepEscapes, nullptr,                         //
                              MHD_OPTION_END);
  if (s.Daemon == nullptr) {
    {
      std::lock_guard<std::mutex> lock(shared.Mutex);
      shared.Stopping = true;
    }
    stopConnectionGuard(shared);
    ::close(listener.Fd);
    return errResult<HttpServer>(makeError("start the HTTP server on 127.0.0.1:" + port));
  }
  return okResult(std::move(s));
}

void beginBuild(HttpServer& s) {
  std::lock_guard<std::mutex> lock(s.Shared->Mutex);
  s.Shared->Building = true;
}

void endBuild(HttpServer& s, std::shared_ptr<SiteSnapshot> site, BuildReport report) {
  // The site replaced is let go after the lock: the waiting requests need not wait for that.
  std::shared_ptr<SiteSnapshot> old;
  std::lock_guard<std::mutex> lock(s.Shared->Mutex);
  s.Shared->Building = false;
  if (site) {
    old = std::move(s.Shared->Site);
    s.Shared->Site = std::move(site);
  }
  s.Shared->Report = std::move(report);
  resumeAll(*s.Shared);
}

void stopHttpServer(HttpServer& s) {
  if (s.Daemon == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(s.Shared->Mutex);
    s.Shared->Stopping = true;
    resumeAll(*s.Shared);
  }
  stopConnectionGuard(*s.Shared);
  MHD_stop_daemon(s.Daemon);
  s.Daemon = nullptr;
}
