#pragma once
// Reads a fuzz input front to back: single bytes and texts of a length byte and that many
// bytes (fewer at the end of the input). Past the end every byte is 0.
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_testing {

struct Reader {
  const uint8_t* P;
  size_t N;
  size_t I = 0;
  uint8_t byte() { return I < N ? P[I++] : 0; }
  // A text of at most bound - 1 bytes: its length byte is taken modulo bound.
  std::string text(size_t bound = 256) {
    size_t len = byte() % bound;
    if (len > N - I) len = N - I;
    std::string s(reinterpret_cast<const char*>(P + I), len);
    I += len;
    return s;
  }
};

}  // namespace fuzz_testing
