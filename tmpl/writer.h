#pragma once
// A write cursor over a sink's buffer: the buffer is grown by a window ahead of the cursor
// so that each small write is a bounds compare and a copy, not a string append. While a
// writer is open the buffer holds unwritten bytes past the cursor; closeWriter cuts them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace tmpl {

struct Writer {
  std::string* Buf = nullptr;
  char* P = nullptr;    // the next byte to write
  char* End = nullptr;  // the end of the room opened so far
};

// Opens room at the end of buf; what it holds already stays.
void openWriter(Writer& w, std::string& buf);
// Cuts the buffer to what was written; the writer must be opened again before use.
void closeWriter(Writer& w);
// Makes room for at least n more bytes (moves the buffer when it grows).
void growWriter(Writer& w, size_t n);

inline size_t writtenSize(const Writer& w) { return static_cast<size_t>(w.P - w.Buf->data()); }

inline void reserveRoom(Writer& w, size_t n) {
  if (static_cast<size_t>(w.End - w.P) < n) growWriter(w, n);
}

// Copies n bytes; runs of up to 64 bytes (most texts and values of a page) are copied in
// line with overlapping fixed-size moves instead of a call.
inline void copyBytes(char* d, const char* s, size_t n) {
  if (n <= 16) {
    if (n >= 8) {
      uint64_t a, b;
      std::memcpy(&a, s, 8);
      std::memcpy(&b, s + n - 8, 8);
      std::memcpy(d, &a, 8);
      std::memcpy(d + n - 8, &b, 8);
    } else if (n >= 4) {
      uint32_t a, b;
      std::memcpy(&a, s, 4);
      std::memcpy(&b, s + n - 4, 4);
      std::memcpy(d, &a, 4);
      std::memcpy(d + n - 4, &b, 4);
    } else if (n != 0) {
      d[0] = s[0];
      d[n / 2] = s[n / 2];
      d[n - 1] = s[n - 1];
    }
  } else if (n <= 32) {
    char a[16], b[16];
    std::memcpy(a, s, 16);
    std::memcpy(b, s + n - 16, 16);
    std::memcpy(d, a, 16);
    std::memcpy(d + n - 16, b, 16);
  } else if (n <= 64) {
    char a[32], b[32];
    std::memcpy(a, s, 32);
    std::memcpy(b, s + n - 32, 32);
    std::memcpy(d, a, 32);
    std::memcpy(d + n - 32, b, 32);
  } else {
    std::memcpy(d, s, n);
  }
}

inline void put(Writer& w, const char* s, size_t n) {
  reserveRoom(w, n);
  copyBytes(w.P, s, n);
  w.P += n;
}
inline void put(Writer& w, std::string_view s) { put(w, s.data(), s.size()); }
inline void putChar(Writer& w, char c) {
  reserveRoom(w, 1);
  *w.P++ = c;
}

}  // namespace tmpl
