/*
 * Builds each whole message in memory, prefix and line feed included, and hands it to writeAll on
 * descriptor 2, the standard error. die then leaves through _exit, so no atexit handler or static
 * destructor runs.
 */
#include "base/die.h"

#include <unistd.h>

#include <string>

#include "base/sink.h"

void die(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 8);
  line.append("error: ").append(message).push_back('\n');
  // Nothing is left to tell about a standard error that cannot be written.
  (void)writeAll(2, "standard error", line);
  ::_exit(1);
}

void warn(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 7);
  line.append("warn: ").append(message).push_back('\n');
  (void)writeAll(2, "standard error", line);
}

void warnAll(const std::vector<std::string>& messages) {
  std::string text;
  for (const std::string& m : messages) text.append("warn: ").append(m).push_back('\n');
  if (!text.empty()) (void)writeAll(2, "standard error", text);
}
