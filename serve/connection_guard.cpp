/*
 * Runs one thread beside the web server that waits on an epoll set and sweeps the open connections
 * after each wait. The library's notices add and remove entries of Connections and set their
 * waiting time, while parked event streams put their sockets in the set under their number. All of
 * this state is shared under Mutex, which the thread takes only after its wait, so what an event
 * names may have changed by then.
 */
#include "serve/connection_guard.h"

#include <errno.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "base/fs.h"

namespace {
// How often the guard looks for connections past their time.
constexpr int kSweepMillis = 500;
constexpr uint64_t kWakeKey = 0;  // streams are numbered from 1

// The monotonic clock does not jump when the system time is set, so waiting times stay true.
long nowMillis() {
  timespec ts;
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

ClientConnection* connectionOf(MHD_Connection* c) {
  const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info == nullptr ? nullptr : static_cast<ClientConnection*>(info->socket_context);
}

// A parked stream whose client went away: woken, it ends (with Mutex held).
void endGoneStream(ServerShared& shared, uint64_t number) {
  for (EventStream* s : shared.Streams) {
    // The event was collected before Mutex was taken: the stream may have been woken or freed
    // since. Looking it up by number, not by pointer, makes such a late event harmless.
    if (s->Number != number || !s->Suspended) continue;
    unguardParkedStream(shared, *s);
    // Gone is set before the resume, so the next read of the stream ends it in place of parking it
    // again.
    s->Suspended = false;
    s->Gone = true;
    MHD_resume_connection(s->Connection);
  }
}

// Ends the connections that have waited too long for a request's headers. The socket is
// only shut down: the library sees its end and closes it as any other, and since a closed
// connection leaves Connections under Mutex before its descriptor is closed, the descriptor
// here is still that connection's.
void endStalled(ServerShared& shared, long now) {
  for (ClientConnection* cc : shared.Connections) {
    // WaitingSince is -1 while a request is being answered, so a long answer or a parked stream is
    // not timed. With a sweep every 500 ms, a silent client is ended between 5 and about 5.5
    // seconds.
    if (cc->ShutDown || cc->WaitingSince < 0 || now - cc->WaitingSince < kHeaderMillis) continue;
    ::shutdown(cc->Fd, SHUT_RDWR);
    cc->ShutDown = true;
  }
}

void guardLoop(ServerShared* shared) {
  epoll_event events[32];
  for (;;) {
    const int n = ::epoll_wait(shared->GuardEpoll, events, 32, kSweepMillis);
    std::lock_guard<std::mutex> lock(shared->Mutex);
    if (shared->Stopping) return;
    for (int i = 0; i < n; ++i) {
      if (events[i].data.u64 == kWakeKey) {
        // Reading sets the eventfd back to zero; left unread, it would make each later wait return
        // at once.
        uint64_t count;
        (void)!::read(shared->GuardWake, &count, sizeof count);
      } else {
        endGoneStream(*shared, events[i].data.u64);
      }
    }
    endStalled(*shared, nowMillis());
  }
}
}  // namespace

Error startConnectionGuard(ServerShared& shared) {
  shared.GuardEpoll = ::epoll_create1(EPOLL_CLOEXEC);
  shared.GuardWake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  // One of the two may be open here; stopConnectionGuard closes it, finding no thread to join.
  if (shared.GuardEpoll < 0 || shared.GuardWake < 0) return fsError("set up the connection guard", "", errno);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.u64 = kWakeKey;
  ::epoll_ctl(shared.GuardEpoll, EPOLL_CTL_ADD, shared.GuardWake, &ev);
  shared.Guard = std::thread(guardLoop, &shared);
  return noError();
}

void stopConnectionGuard(ServerShared& shared) {
  if (shared.Guard.joinable()) {
    // Wakes the thread out of its wait, so that it sees Stopping without waiting for the next
    // sweep.
    const uint64_t one = 1;
    (void)!::write(shared.GuardWake, &one, sizeof one);
    // The thread needs Mutex to see Stopping, so a caller holding it would wait here forever. The
    // descriptors are closed only after the thread has stopped using them.
    shared.Guard.join();
  }
  if (shared.GuardEpoll >= 0) ::close(shared.GuardEpoll);
  if (shared.GuardWake >= 0) ::close(shared.GuardWake);
  shared.GuardEpoll = shared.GuardWake = -1;
}

void noteConnection(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code) {
  auto& shared = *static_cast<ServerShared*>(cls);
  if (code == MHD_CONNECTION_NOTIFY_STARTED) {
    const MHD_ConnectionInfo* info = MHD_get_connection_info(c, MHD_CONNECTION_INFO_CONNECTION_FD);
    auto* cc = new ClientConnection;
    cc->Fd = info == nullptr ? -1 : info->connect_fd;
    cc->WaitingSince = nowMillis();
    *socketContext = cc;
    std::lock_guard<std::mutex> lock(shared.Mutex);
    shared.Connections.insert(cc);
    // The flag makes this a single message, however often the limit is reached again.
    if (shared.Connections.size() >= shared.ConnectionLimit && !shared.SaidConnectionLimit) {
      shared.SaidConnectionLimit = true;
      sayOnTerminal("docs-serve: " + std::to_string(shared.Connections.size()) +
                    " connections are open, as many as it takes: new ones wait until others end\n");
    }
    return;
  }
  auto* cc = static_cast<ClientConnection*>(*socketContext);
  if (cc == nullptr) return;
  {
    std::lock_guard<std::mutex> lock(shared.Mutex);
    // Leaves the set before the delete, so the sweep cannot meet a freed entry.
    shared.Connections.erase(cc);
  }
  delete cc;
  *socketContext = nullptr;
}

void noteRequestBegun(ServerShared& shared, MHD_Connection* c) {
  ClientConnection* cc = connectionOf(c);
  if (cc == nullptr) return;
  std::lock_guard<std::mutex> lock(shared.Mutex);
  cc->WaitingSince = -1;
}

void noteRequestDone(void* cls, MHD_Connection* c, void** /*requestState*/, MHD_RequestTerminationCode /*code*/) {
  auto& shared = *static_cast<ServerShared*>(cls);
  ClientConnection* cc = connectionOf(c);
  if (cc == nullptr) return;
  std::lock_guard<std::mutex> lock(shared.Mutex);
  // The connection may be kept for another request, whose time starts now.
  cc->WaitingSince = nowMillis();
}

void guardParkedStream(ServerShared& shared, const EventStream& s) {
  epoll_event ev{};
  ev.events = EPOLLRDHUP;  // hang-ups and errors are always reported
  ev.data.u64 = s.Number;
  ::epoll_ctl(shared.GuardEpoll, EPOLL_CTL_ADD, s.Fd, &ev);
}

void unguardParkedStream(ServerShared& shared, const EventStream& s) {
  ::epoll_ctl(shared.GuardEpoll, EPOLL_CTL_DEL, s.Fd, nullptr);
}
