#pragma once
// The HTTP side of docs-serve: serves the built tree on the loopback address with the reload
// script in every page, holds requests while a build runs, and tells the open pages about
// every finished build through one event stream.
#include <cstdint>
#include <memory>
#include <string>

#include "base/error.h"
#include "serve/build_report.h"
#include "serve/site_state.h"

struct ServerShared;  // the state the server's thread and the build loop share

struct HttpServer {
  struct MHD_Daemon* Daemon = nullptr;
  std::shared_ptr<ServerShared> Shared;
};

struct Listener {
  int Fd = -1;
  uint16_t Port = 0;
  bool InUse = false;  // the failure was a port already taken
};

// A listening socket on 127.0.0.1:port (0: one the system picks).
Result<Listener> listenLoopback(uint16_t port);

// Serves site (the project in the current directory; null before any good build) on the
// listener; report is the build it comes from.
Result<HttpServer> startHttpServer(Listener listener, std::shared_ptr<SiteSnapshot> site, BuildReport report);

// From now until endBuild, requests wait.
void beginBuild(HttpServer& s);
// Publishes the finished build (site null: a failed one, and the last good site stays): the
// waiting requests go on, the pages hear of it.
void endBuild(HttpServer& s, std::shared_ptr<SiteSnapshot> site, BuildReport report);

// Ends every connection and the server's thread.
void stopHttpServer(HttpServer& s);
