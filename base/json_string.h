#pragma once
// JSON strings as the search index and the preview write them.
#include <string>
#include <string_view>

// Appends text as a JSON string (quotes included) with the escapes of the search index:
// <, > and & as \u003c \u003e \u0026, U+2028/U+2029 escaped, each invalid byte as \ufffd.
void appendJsonString(std::string& out, std::string_view text);
