/*
 * Finds named references by binary search in a constant table and maps the values of numeric ones.
 * matchEntityPrefix measures the run of letters and digits, then asks findEntity for the exact
 * name or for ever shorter prefixes.
 */
#include "base/entities.h"

#include <algorithm>
#include <iterator>

#include "base/ascii.h"

namespace {

constexpr NamedEntity kEntities[] = {
#include "base/entities_table.inc"
};

// 0x80..0x9F as windows-1252 reads them; 0 where the value stays as it is.
constexpr uint16_t kWindows1252[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

const NamedEntity* findEntity(std::string_view name) {
  const NamedEntity* end = kEntities + std::size(kEntities);
  // The search relies on rows in ascending byte order of Name; a row out of place can be missed.
  const NamedEntity* row = std::lower_bound(
      kEntities, end, name, [](const NamedEntity& r, std::string_view v) { return std::string_view(r.Name) < v; });
  if (row == end || std::string_view(row->Name) != name) return nullptr;
  return row;
}

EntityMatch matchEntityPrefix(std::string_view s) {
  // n can reach 33, one past the longest name, which bounds the scan on long runs.
  size_t n = 0;
  while (n < s.size() && n <= kMaxEntityName && isAsciiAlnum(static_cast<unsigned char>(s[n]))) ++n;
  if (n < s.size() && s[n] == ';') {
    if (const NamedEntity* e = findEntity(s.substr(0, n))) return EntityMatch{e, n + 1, true};
  }
  // Without the ';' only the legacy names count, the longest first.
  for (size_t k = std::min(n, kMaxEntityName); k > 0; --k) {
    // "notit;" has no row of its own, so k falls from 5 to 3, where "not" matches and "it;" stays
    // text.
    const NamedEntity* e = findEntity(s.substr(0, k));
    if (e != nullptr && e->Legacy) return EntityMatch{e, k, false};
  }
  return EntityMatch{};
}

uint32_t numericReferenceChar(uint64_t value) {
  if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0xFFFD;
  // 0x96 gives index 22, the en dash 0x2013; 0x81 gives a 0 entry and falls through unchanged.
  if (value >= 0x80 && value <= 0x9F && kWindows1252[value - 0x80] != 0) return kWindows1252[value - 0x80];
  return static_cast<uint32_t>(value);
}
