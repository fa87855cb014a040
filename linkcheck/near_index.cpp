#include "linkcheck/near_index.h"

#include <algorithm>
#include <functional>

namespace {

uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }

// Calls fn with each string that deleting one byte of key makes, in one buffer.
template <typename Fn>
void forEachDeletion(std::string_view key, std::string& buf, Fn fn) {
  for (size_t i = 0; i < key.size(); i++) {
    // Deleting any byte of a run gives the same string: once per run.
    if (i > 0 && key[i] == key[i - 1]) continue;
    buf.assign(key.substr(0, i));
    buf.append(key.substr(i + 1));
    fn(std::string_view(buf));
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
  std::string buf;
  forEachDeletion(key, buf, [&](std::string_view d) { idx.Filed.emplace_back(hashOf(d), entry); });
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
  std::string buf;
  forEachDeletion(key, buf, [&](std::string_view d) { entriesFiledUnder(idx, hashOf(d), found); });
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (uint32_t e : found) {
    const std::string& k = idx.Keys[e];
    if (k != key && oneEditApart(key, k)) entries.push_back(e);
  }
}

bool oneEditApart(std::string_view a, std::string_view b) {
  if (a.size() < b.size()) std::swap(a, b);
  if (a.size() - b.size() > 1) return false;
  size_t i = 0;
  while (i < b.size() && a[i] == b[i]) i++;
  if (i == b.size()) return a.size() != b.size();  // equal, or one byte added at the end
  if (a.size() != b.size()) return a.substr(i + 1) == b.substr(i);
  if (a.substr(i + 1) == b.substr(i + 1)) return true;  // one substitution
  return i + 1 < a.size() && a[i] == b[i + 1] && a[i + 1] == b[i] && a.substr(i + 2) == b.substr(i + 2);
}
