#pragma once
#include <cstdint>
#include <string_view>

// Reads a page's "order" value: an optional "+" or "-" and ASCII digits, nothing else.
// Out of range gives the nearest int64 limit; anything malformed gives 0, except that digits
// which already exceed the uint64 range before the first non-digit give the limit.
int64_t parseOrder(std::string_view text);

// Whether text is a well-formed order value: an optional sign and one or more ASCII digits.
bool isWholeNumber(std::string_view text);
