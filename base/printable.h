#pragma once
// Text for a terminal line: the bytes that a terminal would act on instead of showing are
// written as escapes, so that a file name cannot move the cursor, retitle the window, reorder
// the line or start a line of its own.
#include <string>
#include <string_view>

// Appends text to out with these written as escapes: the C0 controls and DEL ("\x1b"), a
// byte 0x80..0x9F that is no part of valid UTF-8 (a C1 control to an 8-bit terminal, also
// "\x9b"), the C1 controls in UTF-8 ("\u009b") and the bidirectional embeddings, overrides
// and isolates U+202A..U+202E and U+2066..U+2069 ("\u202e"). Everything else is copied.
void appendPrintable(std::string& out, std::string_view text);
