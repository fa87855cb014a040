#pragma once
// A buffered writer into a file descriptor, or a memory buffer when it has none.
// Writers append to Buffer, or write to Fd themselves once Buffer is flushed; the first failure sticks.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

inline constexpr size_t kSinkChunk = 64 * 1024;

struct Sink {
  int Fd = -1;       // -1: a memory sink; everything stays in Buffer
  std::string Path;  // names the file in write errors
  std::string Buffer;
  Error Err;  // the first write failure; later writes are dropped
};

Sink memorySink();
Sink fileSink(int fd, std::string path);

// Writes out everything buffered and returns the first failure ("write PATH: ...").
Error sinkFlush(Sink& s);

// Writes all of bytes to fd, retrying short writes; "write PATH: ..." on failure.
Error writeAll(int fd, std::string_view path, std::string_view bytes);
// Writes the pieces to fd one after another, as few system calls as the system allows,
// retrying short writes; "write PATH: ..." on failure. The pieces are used up.
Error writeAllGathered(int fd, std::string_view path, std::vector<std::string_view>& pieces);
