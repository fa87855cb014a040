#pragma once
// A write cursor over a sink's buffer: the buffer is grown by a window ahead of the cursor
// so that each small write is a bounds compare and a copy, not a string append. While a
// writer is open the buffer holds unwritten bytes past the cursor; closeWriter cuts them.
#include <cstddef>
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

inline void put(Writer& w, const char* s, size_t n) {
  if (n == 0) return;
  reserveRoom(w, n);
  std::memcpy(w.P, s, n);
  w.P += n;
}
inline void put(Writer& w, std::string_view s) { put(w, s.data(), s.size()); }
inline void putChar(Writer& w, char c) {
  reserveRoom(w, 1);
  *w.P++ = c;
}

}  // namespace tmpl
