#pragma once
// Room in the HTML buffer ahead of what the writer appends. A string that grows by itself
// holds its old and its new buffer at once, each as large as the HTML so far; the writer
// asks for room before it writes each block, line, piece or long range, and the room is
// made without that.
#include <cstddef>
#include <string>

namespace markdown {

// Grows out to hold at least room more bytes: twice its capacity or more. A large buffer's
// bytes are moved over in steps, each step's pages of the old buffer handed back to the
// kernel once copied, so that the two never both hold the whole.
void growOutput(std::string& out, size_t room);

inline void reserveOutput(std::string& out, size_t room) {
  if (out.capacity() - out.size() < room) growOutput(out, room);
}

// What the escapers make of n bytes at most (the body holds no NUL by then: '"' becomes
// "&quot;", the longest), with a margin for the tags around them.
constexpr size_t kMaxExpansion = 6;
constexpr size_t kTagRoom = 4096;
inline size_t roomFor(size_t n) { return kMaxExpansion * n + kTagRoom; }

}  // namespace markdown
