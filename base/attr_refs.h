#pragma once
// Character references in attribute values, read as a browser reads them: every named
// reference of HTML's table (legacy names also without ';', unless '=' or a letter or digit
// follows), decimal and hexadecimal forms with or without ';'. Markdown reads references by
// a different rule (';' always needed), so the two stay apart.
#include <cstddef>
#include <cstdint>
#include <string_view>

struct AttrCharRef {
  uint32_t Chars[2] = {0, 0};  // the characters it stands for
  uint8_t Count = 0;           // 0: not a reference; the '&' stands for itself
  size_t Length = 1;           // bytes of the text it takes
};

// The reference at s[i] == '&' in an attribute value.
AttrCharRef readAttrCharRef(std::string_view s, size_t i);
