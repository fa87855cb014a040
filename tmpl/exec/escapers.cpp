#include "tmpl/exec/escapers.h"

#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/ascii.h"

namespace tmpl {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// What a byte needs, per table: 0 = pass through. kPercentSign and kLineSeparatorLead need a
// look at the bytes after them: an escape already there, or U+2028 and U+2029.
enum : uint8_t { kPass = 0, kHtml = 1, kUnq = 2, kEncode = 3, kPercentSign = 4, kJs = 5, kLineSeparatorLead = 6 };

constexpr std::array<uint8_t, 256> makeHtmlTable(bool unquoted) {
  std::array<uint8_t, 256> t{};
  for (char c : {'\0', '"', '&', '\'', '+', '<', '>'}) t[static_cast<uint8_t>(c)] = kHtml;
  if (unquoted) {
    for (char c : {' ', '\t', '\n', '\f', '\r', '=', '`'}) t[static_cast<uint8_t>(c)] = kUnq;
  }
  return t;
}
constexpr auto kHtmlTable = makeHtmlTable(false);
constexpr auto kUnqTable = makeHtmlTable(true);

// URL bytes: unreserved and reserved (less ' ( ) ) pass, '%' is checked, the rest encoded.
// '&' and '+' pass the URL step and are then escaped for HTML.
constexpr std::array<uint8_t, 256> makeUrlTable(bool srcset, bool unquoted) {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool ok = isAsciiAlnum(static_cast<unsigned char>(c));
    for (char a : {'-', '.', '_', '~', ':', '/', '?', '#', '[', ']', '@', '!', '$', '&', '*', '+', ',', ';', '='}) {
      if (c == static_cast<unsigned char>(a)) ok = true;
    }
    t[c] = ok ? kPass : kEncode;
  }
  t['%'] = kPercentSign;
  t['&'] = kHtml;
  t['+'] = kHtml;
  if (srcset) t[','] = kEncode;
  if (unquoted) t['='] = kUnq;
  return t;
}
constexpr std::array<std::array<uint8_t, 256>, 4> kUrlTables = {makeUrlTable(false, false), makeUrlTable(true, false),
                                                                makeUrlTable(false, true), makeUrlTable(true, true)};

constexpr std::array<uint8_t, 256> makeJsTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = kJs;
  for (char c : {'<', '>', '&', '"', '\'', '`', '\\'}) t[static_cast<uint8_t>(c)] = kJs;
  // A slash too: where the script's own text leaves "/" ambiguous, a value read as part of a
  // regular expression can then never end it.
  t['/'] = kJs;
  t[0x7f] = kJs;
  t[0xE2] = kLineSeparatorLead;  // may begin U+2028 or U+2029
  return t;
}
constexpr auto kJsTable = makeJsTable();

// A URL component: unreserved bytes pass.
constexpr std::array<uint8_t, 256> makeComponentTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool ok = isAsciiAlnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_' || c == '~';
    t[c] = ok ? kPass : kEncode;
  }
  return t;
}
constexpr auto kComponentTable = makeComponentTable();

using Table = std::array<uint8_t, 256>;

// Writes the reference for one byte that the HTML tables do not pass; at most 5 bytes.
inline char* putHtmlChar(char* d, unsigned char c) {
  switch (c) {
    case '\0': std::memcpy(d, "\xEF\xBF\xBD", 3); return d + 3;
    case '"': std::memcpy(d, "&#34;", 5); return d + 5;
    case '&': std::memcpy(d, "&amp;", 5); return d + 5;
    case '\'': std::memcpy(d, "&#39;", 5); return d + 5;
    case '+': std::memcpy(d, "&#43;", 5); return d + 5;
    case '<': std::memcpy(d, "&lt;", 4); return d + 4;
    case '>': std::memcpy(d, "&gt;", 4); return d + 4;
    default: {
      // A numeric reference for the extra characters of unquoted values.
      *d++ = '&';
      *d++ = '#';
      if (c >= 10) *d++ = static_cast<char>('0' + c / 10);
      *d++ = static_cast<char>('0' + c % 10);
      *d++ = ';';
      return d;
    }
  }
}
constexpr size_t kMaxHtmlRef = 5;

// Copies the clean run [start, i) and makes room for `extra` more bytes after it.
inline void putRun(Writer& w, const char* p, size_t start, size_t i, size_t extra) {
  size_t run = i - start;
  reserveRoom(w, run + extra);
  copyBytes(w.P, p + start, run);
  w.P += run;
}

#if defined(__SSE2__)
// Sixteen bytes at a time: a mask of the bytes that may need work (a superset of what the
// table does not pass; the table has the last word unless the mask is kExact).
inline __m128i eqByte(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }
inline __m128i inRange(__m128i v, uint8_t lo, uint8_t hi) {
  __m128i d = _mm_sub_epi8(v, _mm_set1_epi8(static_cast<char>(lo)));
  return _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(static_cast<char>(hi - lo))), d);
}
inline unsigned bitsOf(__m128i m) { return static_cast<unsigned>(_mm_movemask_epi8(m)); }

struct HtmlMaybe {
  static constexpr bool kExact = true;
  unsigned operator()(__m128i v) const {
    __m128i m =
        _mm_or_si128(_mm_or_si128(eqByte(v, '\0'), eqByte(v, '"')), _mm_or_si128(eqByte(v, '&'), eqByte(v, '\'')));
    m = _mm_or_si128(m, _mm_or_si128(eqByte(v, '+'), _mm_or_si128(eqByte(v, '<'), eqByte(v, '>'))));
    return bitsOf(m);
  }
};
struct UnquotedMaybe {
  static constexpr bool kExact = false;  // the range takes in '\v'
  unsigned operator()(__m128i v) const {
    __m128i m = _mm_or_si128(inRange(v, '\t', '\r'),
                             _mm_or_si128(eqByte(v, ' '), _mm_or_si128(eqByte(v, '='), eqByte(v, '`'))));
    return bitsOf(m) | HtmlMaybe()(v);
  }
};
// Letters, digits and "-./" pass every URL table; anything else is looked up.
struct UrlMaybe {
  static constexpr bool kExact = false;
  unsigned operator()(__m128i v) const {
    __m128i ok = _mm_or_si128(inRange(v, '-', '9'), _mm_or_si128(inRange(v, 'A', 'Z'), inRange(v, 'a', 'z')));
    return ~bitsOf(ok) & 0xFFFFu;
  }
};
// Letters and digits pass a URL component; anything else is looked up.
struct ComponentMaybe {
  static constexpr bool kExact = false;
  unsigned operator()(__m128i v) const {
    __m128i ok = _mm_or_si128(inRange(v, '0', '9'), _mm_or_si128(inRange(v, 'A', 'Z'), inRange(v, 'a', 'z')));
    return ~bitsOf(ok) & 0xFFFFu;
  }
};
struct JsMaybe {
  static constexpr bool kExact = true;
  unsigned operator()(__m128i v) const {
    __m128i m = _mm_or_si128(inRange(v, 0, 0x1f), _mm_or_si128(eqByte(v, '<'), eqByte(v, '>')));
    m = _mm_or_si128(
        m, _mm_or_si128(_mm_or_si128(eqByte(v, '&'), eqByte(v, '"')), _mm_or_si128(eqByte(v, '\''), eqByte(v, '`'))));
    m = _mm_or_si128(m, _mm_or_si128(_mm_or_si128(eqByte(v, '\\'), eqByte(v, '/')),
                                     _mm_or_si128(eqByte(v, '\x7f'), eqByte(v, '\xE2'))));
    return bitsOf(m);
  }
};

// The position of the first byte at or after i that the table does not pass (n if none).
template <class Maybe>
inline size_t skipPass(const char* p, size_t i, size_t n, const Table& t, Maybe maybe) {
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  if (n < 16) {
    while (i < n && t[u[i]] == kPass) ++i;
    return i;
  }
  while (i < n) {
    size_t at = i;
    unsigned bits;
    if (i + 16 <= n) {
      bits = maybe(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + i)));
      if (bits == 0) {
        i += 16;
        continue;
      }
    } else {
      // The last sixteen bytes, less those already looked at.
      at = n - 16;
      bits = maybe(_mm_loadu_si128(reinterpret_cast<const __m128i*>(u + at))) & (0xFFFFu << (i - at));
      if (bits == 0) return n;
    }
    size_t j = at + static_cast<size_t>(__builtin_ctz(bits));
    if (Maybe::kExact || t[u[j]] != kPass) return j;
    i = j + 1;
  }
  return n;
}
#else
struct HtmlMaybe {};
struct UnquotedMaybe {};
struct UrlMaybe {};
struct ComponentMaybe {};
struct JsMaybe {};

// The position of the first byte at or after i that the table does not pass (n if none),
// looking at eight bytes per step.
template <class Maybe>
inline size_t skipPass(const char* p, size_t i, size_t n, const Table& t, Maybe) {
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  while (i + 8 <= n) {
    if ((t[u[i]] | t[u[i + 1]] | t[u[i + 2]] | t[u[i + 3]] | t[u[i + 4]] | t[u[i + 5]] | t[u[i + 6]] | t[u[i + 7]]) !=
        0) {
      break;
    }
    i += 8;
  }
  while (i < n && t[u[i]] == kPass) ++i;
  return i;
}
#endif

template <class Maybe>
void writeWithTable(Writer& w, std::string_view s, const Table& table, Maybe maybe) {
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0;;) {
    i = skipPass(p, i, n, table, maybe);
    if (i == n) break;
    putRun(w, p, start, i, kMaxHtmlRef);
    w.P = putHtmlChar(w.P, static_cast<uint8_t>(p[i]));
    start = ++i;
  }
  put(w, p + start, n - start);
}

// One byte as %XX; room for it was asked for by the run before it.
void putPercent(Writer& w, unsigned char c) {
  w.P[0] = '%';
  w.P[1] = kHex[c >> 4];
  w.P[2] = kHex[c & 15];
  w.P += 3;
}

}  // namespace

void writeHtmlEscapedNumericQuotesAndPlus(Writer& w, std::string_view s) {
  writeWithTable(w, s, kHtmlTable, HtmlMaybe{});
}

void writeUnquotedAttrEscapedNumeric(Writer& w, std::string_view s) {
  writeWithTable(w, s, kUnqTable, UnquotedMaybe{});
}

void writeUrlEscaped(Writer& w, std::string_view s, bool srcset, bool unquoted) {
  const Table& table = kUrlTables[(srcset ? 1 : 0) + (unquoted ? 2 : 0)];
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0;;) {
    i = skipPass(p, i, n, table, UrlMaybe{});
    if (i == n) break;
    uint8_t k = table[static_cast<uint8_t>(p[i])];
    if (k == kPercentSign && i + 2 < n && hexDigitValue(static_cast<uint8_t>(p[i + 1])) >= 0 &&
        hexDigitValue(static_cast<uint8_t>(p[i + 2])) >= 0) {
      ++i;  // an escape that is already there
      continue;
    }
    putRun(w, p, start, i, kMaxHtmlRef);
    unsigned char c = static_cast<uint8_t>(p[i]);
    if (k == kHtml || k == kUnq) {
      w.P = putHtmlChar(w.P, c);
    } else {
      putPercent(w, c);
    }
    start = ++i;
  }
  put(w, p + start, n - start);
}

void writeUrlComponent(Writer& w, std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0;;) {
    i = skipPass(p, i, n, kComponentTable, ComponentMaybe{});
    if (i == n) break;
    putRun(w, p, start, i, 3);
    unsigned char c = static_cast<uint8_t>(p[i]);
    putPercent(w, c);
    start = ++i;
  }
  put(w, p + start, n - start);
}

bool hasUnsafeScheme(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= 0x20) ++i;
  char scheme[8];
  size_t len = 0;
  bool tooLong = false;
  for (; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == '\t' || c == '\n' || c == '\r') continue;
    if (c == ':') {
      if (tooLong) return true;
      std::string_view sc(scheme, len);
      return !(sc == "http" || sc == "https" || sc == "mailto");
    }
    bool schemeChar = isAsciiAlnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    if (!schemeChar) return false;  // "/", "?", "#" or anything else: no scheme
    if (len < sizeof scheme) {
      scheme[len++] = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    } else {
      tooLong = true;
    }
  }
  return false;
}

void writeJsStringEscaped(Writer& w, std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0;;) {
    i = skipPass(p, i, n, kJsTable, JsMaybe{});
    if (i == n) break;
    uint8_t k = kJsTable[static_cast<uint8_t>(p[i])];
    uint32_t cp = static_cast<uint8_t>(p[i]);
    size_t len = 1;
    if (k == kLineSeparatorLead) {
      if (i + 2 < n && static_cast<uint8_t>(p[i + 1]) == 0x80 &&
          (static_cast<uint8_t>(p[i + 2]) == 0xA8 || static_cast<uint8_t>(p[i + 2]) == 0xA9)) {
        cp = static_cast<uint8_t>(p[i + 2]) == 0xA8 ? 0x2028 : 0x2029;
        len = 3;
      } else {
        ++i;
        continue;
      }
    }
    putRun(w, p, start, i, 6);
    char* d = w.P;
    d[0] = '\\';
    d[1] = 'u';
    d[2] = kHex[(cp >> 12) & 15];
    d[3] = kHex[(cp >> 8) & 15];
    d[4] = kHex[(cp >> 4) & 15];
    d[5] = kHex[cp & 15];
    w.P = d + 6;
    i += len;
    start = i;
  }
  put(w, p + start, n - start);
}

}  // namespace tmpl
