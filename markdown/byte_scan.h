#pragma once
// The search for the next byte of a small set, which the converter's hot loops share: the
// inline pass's plain-text run and the HTML escaper's safe run. Where SSE2 is there it
// tests sixteen bytes at a time; the set is given as byte ranges, since a range costs
// about as much to test as one byte.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace markdown {

struct ByteRange {
  unsigned char Lo;
  unsigned char Hi;  // inclusive
};

template <ByteRange... Set>
inline constexpr std::array<uint8_t, 256> kByteSetTable = [] {
  std::array<uint8_t, 256> t{};
  for (ByteRange r : {Set...}) {
    for (unsigned c = r.Lo; c <= r.Hi; c++) t[c] = 1;
  }
  return t;
}();

#if defined(__SSE2__)
template <ByteRange R>
inline __m128i bytesIn(__m128i v) {
  if constexpr (R.Lo == R.Hi) {
    return _mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(R.Lo)));
  } else {
    // (v - Lo) <= (Hi - Lo), unsigned.
    __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(R.Lo)));
    return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(R.Hi - R.Lo))), d);
  }
}
#endif

// The first byte at or after pos that lies in one of the ranges Set, or text.size().
template <ByteRange... Set>
size_t findByteIn(std::string_view text, size_t pos) {
  const char* p = text.data();
  size_t n = text.size();
#if defined(__SSE2__)
  while (pos + 16 <= n) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + pos));
    __m128i hit = _mm_setzero_si128();
    ((hit = _mm_or_si128(hit, bytesIn<Set>(v))), ...);
    int mask = _mm_movemask_epi8(hit);
    if (mask != 0) return pos + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
    pos += 16;
  }
#endif
  while (pos < n && !kByteSetTable<Set...>[static_cast<unsigned char>(p[pos])]) pos++;
  return pos;
}

}  // namespace markdown
