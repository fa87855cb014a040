#pragma once
// HTML's named character references, one table for every reader of HTML in the tool, and
// the value HTML gives a numeric reference.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct NamedEntity {
  const char* Name;   // without '&' and ';'
  const char* Chars;  // UTF-8
  bool Legacy;        // HTML also reads the name without the ';'
};

// The longest name, in bytes.
inline constexpr size_t kMaxEntityName = 32;

// The reference named exactly name (no '&', no ';'), or nullptr.
const NamedEntity* findEntity(std::string_view name);

// HTML's reading of a named reference at the start of s (the text after '&'): the longest
// name of the table s begins with, followed by ';' or, for the legacy names, not.
struct EntityMatch {
  const NamedEntity* Entity = nullptr;  // nullptr: no reference
  size_t Length = 0;                    // bytes of s it takes, with the ';'
  bool Semicolon = false;
};
EntityMatch matchEntityPrefix(std::string_view s);

// The character HTML makes of a numeric reference's value: U+FFFD for 0, surrogates and
// values above U+10FFFF, and the windows-1252 characters for 0x80..0x9F.
uint32_t numericReferenceChar(uint64_t value);
