// The order parser against a direct reading of its rules: an optional sign, ASCII digits and
// nothing else; out of range gives the nearest limit; malformed text gives 0, except that
// leading digits already beyond the uint64 range give the limit of the value's sign.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "intake/order.h"

namespace {

int64_t reference(std::string_view s) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    negative = s[i] == '-';
    ++i;
  }
  size_t digitsStart = i;
  // Exact value of the leading digits, as a decimal string without leading zeros.
  std::string digits;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
    if (!(digits.empty() && s[i] == '0')) digits += s[i];
    ++i;
  }
  const std::string u64max = "18446744073709551615";
  const auto greater = [](const std::string& a, const std::string& b) {
    return a.size() != b.size() ? a.size() > b.size() : a > b;
  };
  if (greater(digits, u64max)) return negative ? kMin : kMax;
  if (i == digitsStart || i != s.size()) return 0;
  if (digits.empty()) return 0;
  uint64_t v = 0;
  for (char c : digits) v = v * 10 + static_cast<uint64_t>(c - '0');
  if (!negative) return v > static_cast<uint64_t>(kMax) ? kMax : static_cast<int64_t>(v);
  if (v >= (uint64_t{1} << 63)) return kMin;
  return -static_cast<int64_t>(v);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  int64_t got = parseOrder(text);
  int64_t want = reference(text);
  if (got != want) {
    fuzz_testing::fail("order differs from the reference", "input: \"" + fuzz_testing::shown(text) + "\" got " +
                                                               std::to_string(got) + " want " + std::to_string(want));
  }
  return 0;
}
