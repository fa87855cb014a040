#include "base/die.h"

#include <unistd.h>

#include <string>

#include "base/printable.h"
#include "base/sink.h"

namespace {
thread_local std::vector<std::string>* caught = nullptr;

// One line of standard error, with the message's control bytes escaped: names in messages
// come from the project and must not reach the terminal raw.
void appendLine(std::string& text, std::string_view prefix, std::string_view message) {
  text.append(prefix);
  appendPrintable(text, message);
  text.push_back('\n');
}
}  // namespace

void die(std::string_view message) {
  std::string line;
  line.reserve(message.size() + 8);
  appendLine(line, kErrorPrefix, message);
  // Nothing is left to tell about a standard error that cannot be written.
  (void)writeAll(2, "standard error", line);
  ::_exit(1);
}

void catchWarnings(std::vector<std::string>* into) { caught = into; }

void warn(std::string_view message) {
  if (caught != nullptr) {
    caught->emplace_back(message);
    return;
  }
  std::string line;
  line.reserve(message.size() + 7);
  appendLine(line, kWarnPrefix, message);
  // A warning that cannot be written (a reader that went away) is lost; the build goes on.
  (void)writeAll(2, "standard error", line);
}

void warnAll(const std::vector<std::string>& messages) {
  // Written in pieces: the findings of a huge page would double in one text.
  if (caught != nullptr) {
    caught->insert(caught->end(), messages.begin(), messages.end());
    return;
  }
  constexpr size_t kPiece = 1u << 20;
  std::string text;
  for (const std::string& m : messages) {
    appendLine(text, kWarnPrefix, m);
    if (text.size() >= kPiece) {
      (void)writeAll(2, "standard error", text);
      text.clear();
    }
  }
  if (!text.empty()) (void)writeAll(2, "standard error", text);
}
