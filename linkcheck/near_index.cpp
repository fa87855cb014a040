#include "linkcheck/near_index.h"

#include <algorithm>

#include "base/one_edit.h"

namespace {

// A polynomial hash, so that the hash of key with one byte deleted follows from the hashes
// of the part before it and the part after it: all of them in one pass over key.
constexpr uint64_t kBase = 0x100000001B3ull;

uint64_t hashOf(std::string_view s) {
  uint64_t h = 0;
  for (char c : s) h = h * kBase + static_cast<unsigned char>(c) + 1;
  return h;
}

// Calls fn with the hash of each string that deleting one byte of key (at most kMaxNearKey
// bytes) makes.
template <typename Fn>
void forEachDeletionHash(std::string_view key, Fn fn) {
  const size_t n = key.size();
  uint64_t suffix[kMaxNearKey + 1];  // suffix[i]: the hash of key[i, n)
  uint64_t power[kMaxNearKey + 1];   // power[m]: kBase to the m
  suffix[n] = 0;
  power[0] = 1;
  for (size_t m = 1; m <= n; m++) power[m] = power[m - 1] * kBase;
  for (size_t i = n; i-- > 0;) suffix[i] = (static_cast<unsigned char>(key[i]) + 1) * power[n - 1 - i] + suffix[i + 1];
  uint64_t prefix = 0;  // the hash of key[0, i)
  for (size_t i = 0; i < n; i++) {
    // Deleting any byte of a run gives the same string: once per run.
    if (i == 0 || key[i] != key[i - 1]) fn(prefix * power[n - 1 - i] + suffix[i + 1]);
    prefix = prefix * kBase + static_cast<unsigned char>(key[i]) + 1;
  }
}

void entriesFiledUnder(const NearIndex& idx, uint64_t h, std::vector<uint32_t>& out) {
  auto it = std::lower_bound(idx.Filed.begin(), idx.Filed.end(), std::make_pair(h, uint32_t{0}));
  for (; it != idx.Filed.end() && it->first == h; ++it) out.push_back(it->second);
}

}  // namespace

void addNearKey(NearIndex& idx, std::string_view key, uint32_t value) {
  const uint32_t entry = static_cast<uint32_t>(idx.Keys.size());
  idx.Keys.emplace_back(key);
  idx.Values.push_back(value);
  idx.Filed.emplace_back(hashOf(key), entry);
  if (key.size() > kMaxNearKey) return;
  forEachDeletionHash(key, [&](uint64_t h) { idx.Filed.emplace_back(h, entry); });
}

void sortNearIndex(NearIndex& idx) {
  std::sort(idx.Filed.begin(), idx.Filed.end());
  idx.Filed.erase(std::unique(idx.Filed.begin(), idx.Filed.end()), idx.Filed.end());
}

void findEqualKeys(const NearIndex& idx, std::string_view key, std::vector<uint32_t>& entries) {
  std::vector<uint32_t> found;
  entriesFiledUnder(idx, hashOf(key), found);
  for (uint32_t e : found) {
    if (idx.Keys[e] == key && std::find(entries.begin(), entries.end(), e) == entries.end()) entries.push_back(e);
  }
}

void findNearKeys(const NearIndex& idx, std::string_view key, std::vector<uint32_t>& entries) {
  if (key.size() > kMaxNearKey) return;
  std::vector<uint32_t> found;
  entriesFiledUnder(idx, hashOf(key), found);
  forEachDeletionHash(key, [&](uint64_t h) { entriesFiledUnder(idx, h, found); });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (uint32_t e : found) {
    const std::string& k = idx.Keys[e];
    if (k != key && oneEditApart(key, k)) entries.push_back(e);
  }
}
