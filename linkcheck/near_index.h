#pragma once
// Keys one edit apart, found without comparing a key with every other. Each key is filed
// under its own hash and the hashes of the strings that deleting one of its bytes makes:
// two keys one insertion, deletion, substitution or swap of neighbours apart always share
// one of those, so a search looks up a few hashes and checks the keys it finds there.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Longer keys are filed under their own hash only: they are found when equal, not when near.
inline constexpr size_t kMaxNearKey = 64;

struct NearIndex {
  std::vector<std::string> Keys;                     // by entry
  std::vector<uint32_t> Values;                      // by entry: the caller's number for it
  std::vector<std::pair<uint64_t, uint32_t>> Filed;  // (hash, entry), sorted once all are added
};

void addNearKey(NearIndex& idx, std::string_view key, uint32_t value);
// Call once after the last addNearKey and before any search.
void sortNearIndex(NearIndex& idx);

// Appends the entries whose key equals key.
void findEqualKeys(const NearIndex& idx, std::string_view key, std::vector<uint32_t>& entries);
// Appends, once each, the entries whose key is one edit from key and not equal to it.
void findNearKeys(const NearIndex& idx, std::string_view key, std::vector<uint32_t>& entries);
