/*
 * Builds small near indexes and checks which keys a search finds, comparing sorted key texts so
 * that the order of the entries does not matter.
 */
#include "linkcheck/near_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::vector<std::string> near(const NearIndex& idx, std::string_view key) {
  std::vector<uint32_t> entries;
  findNearKeys(idx, key, entries);
  std::vector<std::string> out;
  for (uint32_t e : entries) out.push_back(idx.Keys[e]);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(NearIndex, FindsTheKeysOneEditAwayAndNoOthers) {
  NearIndex idx;
  const char* keys[] = {"installation", "install", "setup", "setups", "stup", "upgrade", "aab", "setup"};
  for (uint32_t i = 0; i < std::size(keys); i++) addNearKey(idx, keys[i], i);
  sortNearIndex(idx);
  using Strings = std::vector<std::string>;
  EXPECT_EQ(near(idx, "instalation"), Strings{"installation"});
  // Deleting the p from setpu and from setup gives setu both times, so a swap is found through a
  // hash that is neither key's own.
  EXPECT_EQ(near(idx, "setpu"), (Strings{"setup", "setup"}));  // both entries of the key
  EXPECT_EQ(near(idx, "setup"), (Strings{"setups", "stup"}));
  EXPECT_EQ(near(idx, "ab"), Strings{"aab"});
  EXPECT_EQ(near(idx, "nothing"), Strings{});
  std::vector<uint32_t> equal;
  findEqualKeys(idx, "setup", equal);
  EXPECT_EQ(equal.size(), 2u);
}

TEST(NearIndex, LongKeysAreFoundWhenEqualOnly) {
  NearIndex idx;
  const std::string longKey(kMaxNearKey + 1, 'a');
  addNearKey(idx, longKey, 7);
  sortNearIndex(idx);
  std::vector<uint32_t> entries;
  // The 64 bytes searched for are within the limit, so the search does run; the stored key of 65
  // bytes is filed under its own hash only, which none of the looked-up hashes equals.
  findNearKeys(idx, longKey.substr(1), entries);
  EXPECT_TRUE(entries.empty());
  findEqualKeys(idx, longKey, entries);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(idx.Values[entries[0]], 7u);
}

}  // namespace
