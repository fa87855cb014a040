#include "base/die.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace {
void writeAllStderr(const std::string& s) {
  const char* p = s.data();
  size_t left = s.size();
  while (left > 0) {
    ssize_t n = ::write(2, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
}
}  // namespace

void die(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 8);
  line.append("error: ").append(message).push_back('\n');
  writeAllStderr(line);
  ::_exit(1);
}

void warn(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 7);
  line.append("warn: ").append(message).push_back('\n');
  writeAllStderr(line);
}
