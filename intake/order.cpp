/*
 * Turns an order value into an int64 that stops at the type's limits, and separately tests the
 * text's form. The parser gathers the digits unsigned and applies the sign last.
 */
#include "intake/order.h"

#include <cstdint>
#include <limits>

int64_t parseOrder(std::string_view text) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  constexpr uint64_t kU64Max = std::numeric_limits<uint64_t>::max();
  bool negative = false;
  size_t i = 0;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    i = 1;
  }
  if (i == text.size()) return 0;  // empty, or a sign alone
  uint64_t n = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return 0;
    uint64_t d = static_cast<uint64_t>(c - '0');
    // Digits past the uint64 range decide the result before any later character is seen.
    if (n > (kU64Max - d) / 10) return negative ? kMin : kMax;
    // Cannot wrap, since the test above has shown that n * 10 + d fits in a uint64.
    n = n * 10 + d;
  }
  if (negative) {
    if (n > uint64_t{1} << 63) return kMin;
    // A magnitude of 2^63 does not fit a positive int64, so it must not reach the cast and
    // negation.
    return n == uint64_t{1} << 63 ? kMin : -static_cast<int64_t>(n);
  }
  return n > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(n);
}

bool isWholeNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}
