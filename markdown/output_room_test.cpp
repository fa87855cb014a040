// Room ahead in the HTML buffer: what it holds survives the growth, small or moved in
// steps with the old pages handed back, and appends that fit in the room never move it.
#include "markdown/output_room.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

namespace markdown {
namespace {

std::string pattern(size_t n) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; i++) s[i] = static_cast<char>('a' + (i * 7919 + i / 4096) % 26);
  return s;
}

TEST(OutputRoom, GrowthKeepsTheBytes) {
  for (size_t size : {size_t{0}, size_t{100}, size_t{5} << 20, (size_t{40} << 20) + 12345}) {
    const std::string want = pattern(size);
    std::string out = want;
    const size_t had = out.capacity();
    growOutput(out, 1);
    EXPECT_EQ(out.size(), want.size()) << size;
    EXPECT_TRUE(out == want) << size;
    EXPECT_GE(out.capacity(), 2 * had) << size;
  }
}

TEST(OutputRoom, AppendsWithinTheRoomStayInPlace) {
  std::string out = pattern(1000);
  reserveOutput(out, roomFor(500));
  const char* at = out.data();
  out.append(kMaxExpansion * 500 + kTagRoom, 'x');
  EXPECT_EQ(out.data(), at);
  reserveOutput(out, 0);
  EXPECT_EQ(out.data(), at);
}

}  // namespace
}  // namespace markdown
