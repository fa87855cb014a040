#pragma once
// The elapsed time of the summary line: "0s", "187ms", "12.034s", "2m5.1s", "1h2m3.004s".
#include <chrono>
#include <cstdint>
#include <string>

// Rounds to the nearest millisecond, half a millisecond up.
int64_t roundToMillis(std::chrono::nanoseconds elapsed);
// The text form of a whole number of milliseconds (not negative).
std::string formatMillis(int64_t ms);
