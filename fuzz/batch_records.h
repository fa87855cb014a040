#pragma once
// The record stream of the differential checks' batch tools: standard input read whole, and
// each record a 4-byte little-endian length followed by that many bytes.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/die.h"

namespace fuzz_testing {

inline std::string readStandardInput() {
  std::string in;
  char buf[1 << 16];
  for (;;) {
    ssize_t n = ::read(0, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      die(std::string("read standard input: ") + std::strerror(errno));
    }
    if (n == 0) return in;
    in.append(buf, size_t(n));
  }
}

inline void appendLength(std::string& out, uint32_t n) {
  for (int i = 0; i < 4; i++) out.push_back(char((n >> (8 * i)) & 0xFF));
}

}  // namespace fuzz_testing
