/*
 * Serves the build state as server-sent events, one response per open page. The library pulls
 * bytes through readStream, which parks the connection when there is nothing to send; wakeStreams
 * resumes it, and the library then reads again. The Mutex of the shared state covers the parking,
 * the waking and the list of streams, and wakeStreams expects its caller to hold it.
 */
#include <algorithm>
#include <cstring>

#include "base/json_string.h"
#include "base/sink.h"
#include "serve/connection_guard.h"
#include "serve/server_shared.h"

namespace {
// How long a browser waits before it connects again after the stream broke (a restart).
constexpr std::string_view kRetry = "retry: 500\n";

std::string stateMessage(const BuildReport& r) { return "data: " + stateJson(r) + "\n\n"; }

ssize_t readStream(void* cls, uint64_t /*pos*/, char* buf, size_t max) {
  auto* s = static_cast<EventStream*>(cls);
  std::lock_guard<std::mutex> lock(s->Shared->Mutex);
  if (s->Shared->Stopping) return MHD_CONTENT_READER_END_OF_STREAM;
  if (s->Gone) return MHD_CONTENT_READER_END_WITH_ERROR;
  // A new message starts only after the last one is sent in full, and holds the latest state: a
  // stream that missed build 4 gets build 5 alone.
  if (s->Offset == s->Pending.size() && !s->Shared->Building && s->SentBuild != s->Shared->Report.Number) {
    s->Pending = (s->SentBuild == 0 ? std::string(kRetry) : std::string()) + stateMessage(s->Shared->Report);
    s->Offset = 0;
    s->SentBuild = s->Shared->Report.Number;
  }
  // A message longer than max goes out in pieces: 10000 bytes with max 4096 take 4096, 4096 and
  // 1808.
  if (s->Offset < s->Pending.size()) {
    const size_t n = std::min(max, s->Pending.size() - s->Offset);
    std::memcpy(buf, s->Pending.data() + s->Offset, n);
    s->Offset += n;
    return static_cast<ssize_t>(n);
  }
  // Nothing new: parked, out of the event loop, until the next build ends or the client
  // goes away.
  s->Suspended = true;
  MHD_suspend_connection(s->Connection);
  guardParkedStream(*s->Shared, *s);
  return 0;
}

void freeStream(void* cls) {
  auto* s = static_cast<EventStream*>(cls);
  {
    std::lock_guard<std::mutex> lock(s->Shared->Mutex);
    if (s->Suspended) unguardParkedStream(*s->Shared, *s);
    auto& all = s->Shared->Streams;
    all.erase(std::remove(all.begin(), all.end(), s), all.end());
  }
  delete s;
}
}  // namespace

MHD_Response* newEventStream(ServerShared& shared, MHD_Connection* connection) {
  auto* s = new EventStream;
  s->Shared = &shared;
  s->Connection = connection;
  const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  s->Fd = info == nullptr ? -1 : info->connect_fd;
  MHD_Response* r = MHD_create_response_from_callback(MHD_SIZE_UNKNOWN, 4096, &readStream, s, &freeStream);
  if (r == nullptr) {
    // The stream is not in the list yet and no response owns it, so it is freed here.
    delete s;
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(shared.Mutex);
  // Counting up before use keeps 0 free for the guard's own wake event.
  s->Number = ++shared.StreamsOpened;
  shared.Streams.push_back(s);
  return r;
}

void wakeStreams(ServerShared& shared) {
  for (EventStream* s : shared.Streams) {
    if (!s->Suspended) continue;
    unguardParkedStream(shared, *s);
    s->Suspended = false;
    MHD_resume_connection(s->Connection);
  }
}

void sayOnTerminal(std::string_view text) { (void)writeAll(2, "standard error", text); }
