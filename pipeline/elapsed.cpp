/*
 * Rounding comes before formatting, so a carry reaches the larger units: 999500000 ns becomes 1000
 * ms and prints as "1s". Zero and negative input end as "0s".
 */
#include "pipeline/elapsed.h"

int64_t roundToMillis(std::chrono::nanoseconds elapsed) {
  int64_t ns = elapsed.count();
  if (ns <= 0) return 0;
  return (ns + 500000) / 1000000;
}

std::string formatMillis(int64_t ms) {
  if (ms <= 0) return "0s";
  if (ms < 1000) return std::to_string(ms) + "ms";
  const int64_t hours = ms / 3600000;
  const int64_t minutes = ms / 60000 % 60;
  const int64_t seconds = ms / 1000 % 60;
  int64_t fraction = ms % 1000;

  std::string out;
  if (hours > 0) out += std::to_string(hours) + "h";
  if (hours > 0 || minutes > 0) out += std::to_string(minutes) + "m";
  out += std::to_string(seconds);
  if (fraction > 0) {
    // Three digits, trailing zeros dropped: 100 -> ".1", 34 -> ".034".
    char digits[4] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10), char('0' + fraction % 10), 0};
    // fraction is above 0 here, so one digit is not '0' and the loop stops before it runs off the
    // front.
    int len = 3;
    while (digits[len - 1] == '0') --len;
    out.push_back('.');
    out.append(digits, static_cast<size_t>(len));
  }
  out.push_back('s');
  return out;
}
