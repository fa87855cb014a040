#pragma once
// The record the server's thread and the build loop share, under Mutex.
#include <microhttpd.h>

#include <mutex>
#include <string>
#include <vector>

#include "serve/build_report.h"

struct EventStream;

struct ServerShared {
  std::mutex Mutex;
  std::string DistDir;
  bool Building = false;
  bool Stopping = false;
  BuildReport Report;                    // the build the tree on disk comes from
  std::vector<MHD_Connection*> Waiting;  // requests held while a build runs
  std::vector<EventStream*> Streams;     // every open event stream
};

// An open event stream: what it still has to send and whether it is parked until the next
// build.
struct EventStream {
  ServerShared* Shared = nullptr;
  MHD_Connection* Connection = nullptr;
  uint64_t SentBuild = 0;
  std::string Pending;
  size_t Offset = 0;
  bool Suspended = false;
};

// The response of a new event stream on connection (called with Mutex not held).
MHD_Response* newEventStream(ServerShared& shared, MHD_Connection* connection);

// Wakes every parked stream; called with Mutex held.
void wakeStreams(ServerShared& shared);
