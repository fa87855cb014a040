#pragma once
// Invariant checks of the fuzz targets. A broken invariant prints what broke, with the
// offending bytes escaped, and aborts: libFuzzer keeps the input as a crash reproducer and
// the corpus replay of `make test` fails on it.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz_testing {

// Printable form of arbitrary bytes: ASCII as it is, everything else as \xHH.
inline std::string shown(std::string_view bytes, size_t limit = 600) {
  std::string out;
  static const char kHex[] = "0123456789abcdef";
  size_t n = bytes.size() < limit ? bytes.size() : limit;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c == '\\') {
      out += "\\\\";
    } else if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (n < bytes.size()) out += "...(" + std::to_string(bytes.size()) + " bytes)";
  return out;
}

[[noreturn]] inline void fail(std::string_view what, std::string_view detail = {}) {
  std::fprintf(stderr, "fuzz invariant broken: %.*s\n", static_cast<int>(what.size()), what.data());
  if (!detail.empty()) {
    std::fprintf(stderr, "  %.*s\n", static_cast<int>(detail.size()), detail.data());
  }
  std::abort();
}

inline void expectEqual(std::string_view what, std::string_view got, std::string_view want, std::string_view input) {
  if (got == want) return;
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  fail(what, "input: \"" + shown(input) + "\"\n  got:   \"" + shown(got) + "\"\n  want:  \"" + shown(want) +
                 "\"\n  first difference at byte " + std::to_string(at));
}

}  // namespace fuzz_testing
