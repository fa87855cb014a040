#include "base/die.h"

#include <unistd.h>

#include <string>

#include "base/sink.h"

namespace {
// A failing write to standard error has nowhere to be reported.
void writeStderr(const std::string& s) { (void)writeAll(2, "standard error", s); }
}  // namespace

void die(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 8);
  line.append("error: ").append(message).push_back('\n');
  writeStderr(line);
  ::_exit(1);
}

void warn(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 7);
  line.append("warn: ").append(message).push_back('\n');
  writeStderr(line);
}
