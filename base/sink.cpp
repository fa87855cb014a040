/*
 * Writes bytes to a descriptor until all are out, repeating after short writes, and flushes a
 * sink's buffer the same way. The first write error stays in the sink and stops later flushes from
 * writing.
 */
#include "base/sink.h"

#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>

#include "base/fs.h"

namespace {
// Pieces handed to one writev: far below the system's limit (IOV_MAX, 1024 on Linux).
constexpr int kIovecBatch = 256;
}  // namespace

Sink memorySink() { return Sink{}; }

Sink fileSink(int fd, std::string path) {
  Sink s;
  s.Fd = fd;
  s.Path = std::move(path);
  s.Buffer.reserve(kSinkChunk * 2);
  return s;
}

Error writeAll(int fd, std::string_view path, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      // A signal came before anything was written, so the same bytes are tried again.
      if (errno == EINTR) continue;
      return fsError("write", path, errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return noError();
}

// Uses up pieces: written parts are trimmed off in place, and the vector is emptied on success.
Error writeAllGathered(int fd, std::string_view path, std::vector<std::string_view>& pieces) {
  size_t next = 0;
  iovec iov[kIovecBatch];
  while (next < pieces.size()) {
    int count = 0;
    for (size_t i = next; i < pieces.size() && count < kIovecBatch; ++i, ++count) {
      iov[count].iov_base = const_cast<char*>(pieces[i].data());
      iov[count].iov_len = pieces[i].size();
    }
    ssize_t n = ::writev(fd, iov, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      return fsError("write", path, errno);
    }
    // Past the pieces written whole; a piece written in part keeps its rest.
    size_t done = static_cast<size_t>(n);
    while (next < pieces.size() && done >= pieces[next].size()) done -= pieces[next++].size();
    // With pieces of 3 and 5 bytes and 4 written, the first is passed and the second loses one
    // byte.
    if (done > 0) pieces[next].remove_prefix(done);
  }
  pieces.clear();
  return noError();
}

Error sinkFlush(Sink& s) {
  if (s.Fd >= 0) {
    if (!s.Err && !s.Buffer.empty()) s.Err = writeAll(s.Fd, s.Path, s.Buffer);
    // Cleared after an error too: s.Err blocks further writes, so these bytes would never go out.
    // A sink with a negative Fd keeps its buffer.
    s.Buffer.clear();
  }
  return s.Err;
}
