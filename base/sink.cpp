#include "base/sink.h"

#include <unistd.h>

#include <cerrno>

#include "base/fs.h"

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
      if (errno == EINTR) continue;
      return fsError("write", path, errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return noError();
}

void sinkPoll(Sink& s) {
  if (s.Fd < 0 || s.Buffer.size() < kSinkChunk) return;
  if (!s.Err) s.Err = writeAll(s.Fd, s.Path, s.Buffer);
  s.Buffer.clear();
}

Error sinkFlush(Sink& s) {
  if (s.Fd >= 0) {
    if (!s.Err && !s.Buffer.empty()) s.Err = writeAll(s.Fd, s.Path, s.Buffer);
    s.Buffer.clear();
  }
  return s.Err;
}
