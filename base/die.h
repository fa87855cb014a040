#pragma once
#include <string>
#include <string_view>
#include <vector>

// The prefixes of the two kinds of message line.
inline constexpr std::string_view kErrorPrefix = "error: ";
inline constexpr std::string_view kWarnPrefix = "warn: ";

// Writes "error: " + message + a line feed to standard error and ends the process with
// status 1 at once. Open files are left to the operating system. In this and the warnings
// below, the message's control bytes are written escaped (appendPrintable, base/printable.h),
// and a standard error that cannot be written is no failure of the run.
[[noreturn]] void die(std::string_view message);

// Writes "warn: " + message + a line feed to standard error.
void warn(std::string_view message);

// The same for each message, in one write: many warnings should not pay a system call each.
void warnAll(const std::vector<std::string>& messages);

// While set (for the calling thread), warn and warnAll add their messages, unescaped and
// without prefix, to into instead of writing them: a program that runs builds in process
// shows the warnings its own way. nullptr writes them again.
void catchWarnings(std::vector<std::string>* into);
