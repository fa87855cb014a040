#pragma once
// UTF-8 decoding where a byte outside a valid sequence counts as one code point, and the
// Unicode White_Space set used wherever text is trimmed or split into words.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct Utf8Char {
  uint32_t CodePoint;  // U+FFFD for an invalid byte
  uint8_t Length;      // bytes consumed: 1 to 4, never 0
  bool Valid;          // false: the byte at the start is not part of a valid sequence
};

// Decodes the character at s[i] (i < s.size()). Overlong forms, surrogates and values
// above U+10FFFF are invalid; an invalid or truncated sequence consumes one byte.
Utf8Char decodeUtf8(std::string_view s, size_t i);

// The number of code points, each invalid byte counting as one.
size_t countCodePoints(std::string_view s);

// Appends the UTF-8 form of cp (cp <= U+10FFFF, not a surrogate).
void appendUtf8(std::string& out, uint32_t cp);

// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029,
// U+202F, U+205F, U+3000.
bool isWhiteSpace(uint32_t cp);

// The white space (as above, decoded as UTF-8; invalid bytes are never white space) at
// the start of s, in bytes.
size_t leadingWhiteSpace(std::string_view s);
// s without White_Space at both ends.
std::string_view trimWhiteSpace(std::string_view s);
