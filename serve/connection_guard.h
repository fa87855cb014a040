#pragma once
// Keeps a few sockets from wearing the server down. It follows every client socket from its
// accept to its close (the library's connection notices), ends one that takes too long to
// send a request's headers (a stalled or trickling client holds a place of the connection
// table), and notices at once when the client of a parked event stream goes away (a parked
// connection is out of the library's event loop, so the library itself would not).
#include "base/error.h"
#include "serve/server_shared.h"

// How long a connection may take to send the headers of a request, counted from its accept
// or from the end of the answer before.
inline constexpr long kHeaderMillis = 5000;

// Starts the guard's thread; stopConnectionGuard ends it (Mutex not held, Stopping set).
Error startConnectionGuard(ServerShared& shared);
void stopConnectionGuard(ServerShared& shared);

// The library's notices: a socket accepted or closed, a request answered or given up.
void noteConnection(void* cls, MHD_Connection* c, void** socketContext, MHD_ConnectionNotificationCode code);
void noteRequestDone(void* cls, MHD_Connection* c, void** requestState, MHD_RequestTerminationCode code);
// The headers of a request on c are in (Mutex not held).
void noteRequestBegun(ServerShared& shared, MHD_Connection* c);

// With Mutex held: a parked stream's socket joins the guard's set, or leaves it before the
// stream is woken.
void guardParkedStream(ServerShared& shared, const EventStream& s);
void unguardParkedStream(ServerShared& shared, const EventStream& s);
