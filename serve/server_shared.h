#pragma once
// The record the server's thread, the connection guard's thread and the build loop share,
// under Mutex.
#include <microhttpd.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "serve/build_report.h"
#include "serve/site_state.h"

struct EventStream;

// One client socket, from its accept to its close. WaitingSince is when it began waiting for
// the headers of a request (at the accept and after each answered request), or -1 while a
// request is being answered.
struct ClientConnection {
  int Fd = -1;
  long WaitingSince = -1;
  bool ShutDown = false;  // the guard already ended it
};

struct ServerShared {
  std::mutex Mutex;
  std::shared_ptr<SiteSnapshot> Site;  // the last good build, served
  std::string ProjectRoot;             // real paths: where static files, and fonts files, may lead
  std::string WebsiteRoot;
  bool Building = false;
  bool Stopping = false;
  BuildReport Report;                    // the last build: Site, or its failure over Site
  std::vector<MHD_Connection*> Waiting;  // requests held while a build runs

  // The names a request may give in Host ("127.0.0.1:8000" and the like), and the origins
  // of the preview's own pages ("http://127.0.0.1:8000"), in lower case.
  std::vector<std::string> Hosts;
  std::vector<std::string> Origins;

  std::vector<EventStream*> Streams;  // every open event stream
  uint64_t StreamsOpened = 0;         // gives each stream its number
  bool SaidStreamLimit = false;

  std::unordered_set<ClientConnection*> Connections;  // every open client socket
  size_t ConnectionLimit = 0;
  bool SaidConnectionLimit = false;

  // The connection guard: its epoll set (parked streams, by number, and Wake) and thread.
  int GuardEpoll = -1;
  int GuardWake = -1;
  std::thread Guard;
};

// An open event stream: what it still has to send and whether it is parked until the next
// build. A parked stream's socket is in the guard's set, so that a client that goes away is
// noticed at once.
struct EventStream {
  ServerShared* Shared = nullptr;
  MHD_Connection* Connection = nullptr;
  uint64_t Number = 0;
  int Fd = -1;
  uint64_t SentBuild = 0;
  std::string Pending;
  size_t Offset = 0;
  bool Suspended = false;
  bool Gone = false;  // the client closed it while it was parked
};

// The most event streams kept open at once. Every tab of one browser shares a stream, so
// this is far more than a writer's browsers need.
inline constexpr size_t kMaxEventStreams = 64;

// The response of a new event stream on connection, or null (called with Mutex not held).
MHD_Response* newEventStream(ServerShared& shared, MHD_Connection* connection);

// Wakes every parked stream; called with Mutex held.
void wakeStreams(ServerShared& shared);

// Says text on standard error (the terminal docs-serve runs in).
void sayOnTerminal(std::string_view text);
