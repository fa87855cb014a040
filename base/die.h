#pragma once
#include <string_view>

// Writes "error: " + message + a line feed to standard error and ends the process with
// status 1 at once. Open files are left to the operating system.
[[noreturn]] void die(std::string_view message);

// Writes "warn: " + message + a line feed to standard error.
void warn(std::string_view message);
