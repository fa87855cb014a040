#pragma once
// A write cursor over a string's bytes: room is opened ahead of the cursor so that each
// small write is a bounds compare and a copy, not a string append. While a writer is open
// the string holds bytes past the cursor that were not written.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tmpl {

struct Writer {
  std::string* Buf = nullptr;
  char* P = nullptr;    // the next byte to write
  char* End = nullptr;  // the end of the room opened so far
  bool Store = false;   // opened by openStore: Buf keeps its full size
};

// Opens room at the end of buf; what it holds already stays. closeWriter cuts buf to what
// was written.
void openWriter(Writer& w, std::string& buf);
// Opens store for writing from its start. The store keeps its full size and closeWriter
// leaves it so: a buffer that serves many executions has its room zeroed once, when it
// first grows, not on every use.
void openStore(Writer& w, std::string& store);
// Cuts a buffer opened by openWriter to what was written; the writer must be opened again
// before use.
void closeWriter(Writer& w);
// Makes room for at least n more bytes (moves the buffer when it grows).
void growWriter(Writer& w, size_t n);

inline size_t writtenSize(const Writer& w) { return static_cast<size_t>(w.P - w.Buf->data()); }
// What a store holds from its start to the cursor.
inline std::string_view storeBytes(const Writer& w) { return std::string_view(w.Buf->data(), writtenSize(w)); }
inline void rewindStore(Writer& w) { w.P = w.Buf->data(); }

inline void reserveRoom(Writer& w, size_t n) {
  if (static_cast<size_t>(w.End - w.P) < n) growWriter(w, n);
}

// Copies n bytes (the two never overlap). Runs of up to 64 bytes, most texts and values of
// a page, are copied in line by overlapping moves from the two ends, held in registers: a
// call to memcpy for each makes the sidebar-heavy page of bench_tmpl a third slower.
inline void copyBytes(char* d, const char* s, size_t n) {
#if defined(__SSE2__)
  if (n > 64) {
    std::memcpy(d, s, n);
  } else if (n > 32) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
    __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 32));
    __m128i e = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 32), c);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), e);
  } else if (n > 16) {
    __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + n - 16));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + n - 16), b);
  } else if (n >= 8) {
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
#else
  std::memcpy(d, s, n);
#endif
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
