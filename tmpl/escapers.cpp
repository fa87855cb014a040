/*
 * Appends text to a string in a form that keeps its meaning as HTML text, an attribute value, a
 * URL or the inside of a JavaScript string. Tables built at compile time give the treatment of
 * each byte; skipPass uses them to jump over runs that need no change, and these are copied whole
 * between the replaced bytes. No state is kept between calls. hasUnsafeScheme writes nothing: a
 * caller has to ask it before appending a value at the start of a URL, because appendUrlEscaped
 * lets a scheme and its ':' through.
 */
#include "tmpl/escapers.h"

#include <array>
#include <cstdint>

namespace tmpl {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// What a byte needs, per table: 0 = pass through.
enum : uint8_t { kPass = 0, kHtml = 1, kUnq = 2, kEncode = 3, kPercent = 4, kJs = 5 };

constexpr std::array<uint8_t, 256> makeHtmlTable(bool unquoted) {
  std::array<uint8_t, 256> t{};
  for (char c : {'\0', '"', '&', '\'', '+', '<', '>'}) t[static_cast<uint8_t>(c)] = kHtml;
  if (unquoted) {
    // Whitespace would end an unquoted value. These bytes have no named case in appendHtmlChar and
    // come out as numeric references.
    for (char c : {' ', '\t', '\n', '\f', '\r', '=', '`'}) t[static_cast<uint8_t>(c)] = kUnq;
  }
  return t;
}
constexpr auto kHtmlTable = makeHtmlTable(false);
constexpr auto kUnqTable = makeHtmlTable(true);

constexpr bool isAlnum(int c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
constexpr bool isHexDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// URL bytes: unreserved and reserved (less ' ( ) ) pass, '%' is checked, the rest encoded.
// '&' and '+' pass the URL step and are then escaped for HTML.
constexpr std::array<uint8_t, 256> makeUrlTable(bool srcset, bool unquoted) {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) {
    bool ok = isAlnum(c);
    for (char a : {'-', '.', '_', '~', ':', '/', '?', '#', '[', ']', '@', '!', '$', '&', '*', '+',
                   ',', ';', '='}) {
      if (c == static_cast<unsigned char>(a)) ok = true;
    }
    t[c] = ok ? kPass : kEncode;
  }
  t['%'] = kPercent;
  t['&'] = kHtml;
  t['+'] = kHtml;
  // A comma separates the candidates of a srcset, so one inside a value becomes %2c.
  if (srcset) t[','] = kEncode;
  if (unquoted) t['='] = kUnq;
  return t;
}
// The order must match the index in appendUrlEscaped: 1 for srcset plus 2 for unquoted.
constexpr std::array<std::array<uint8_t, 256>, 4> kUrlTables = {
    makeUrlTable(false, false), makeUrlTable(true, false), makeUrlTable(false, true),
    makeUrlTable(true, true)};

constexpr std::array<uint8_t, 256> makeJsTable() {
  std::array<uint8_t, 256> t{};
  for (int c = 0; c < 0x20; ++c) t[c] = kJs;
  for (char c : {'<', '>', '&', '"', '\'', '`', '\\'}) t[static_cast<uint8_t>(c)] = kJs;
  // A slash too: where the script's own text leaves "/" ambiguous, a value read as part of a
  // regular expression can then never end it.
  t['/'] = kJs;
  t[0x7f] = kJs;
  t[0xE2] = kPercent;  // may begin U+2028 or U+2029
  return t;
}
constexpr auto kJsTable = makeJsTable();

void appendHtmlChar(std::string& out, unsigned char c) {
  switch (c) {
    case '\0': out.append("\xEF\xBF\xBD"); break;
    case '"': out.append("&#34;"); break;
    case '&': out.append("&amp;"); break;
    case '\'': out.append("&#39;"); break;
    case '+': out.append("&#43;"); break;
    case '<': out.append("&lt;"); break;
    case '>': out.append("&gt;"); break;
    default: {
      // A numeric reference for the extra characters of unquoted values.
      char buf[8] = {'&', '#'};
      int n = 2;
      // There is room for two digits only, so c must be below 100: a tab gives &#9; and a
      // backtick, 96, gives &#96;.
      if (c >= 10) buf[n++] = static_cast<char>('0' + c / 10);
      buf[n++] = static_cast<char>('0' + c % 10);
      buf[n++] = ';';
      out.append(buf, static_cast<size_t>(n));
    }
  }
}

// The position of the first byte at or after i that the table does not pass (n if none),
// looking at eight bytes per step.
inline size_t skipPass(const char* p, size_t i, size_t n, const std::array<uint8_t, 256>& t) {
  // Reading the bytes as unsigned keeps those from 0x80 up from becoming negative indexes. The OR
  // of eight entries is zero only if all of them pass, which relies on kPass being 0.
  const auto* u = reinterpret_cast<const uint8_t*>(p);
  while (i + 8 <= n) {
    if ((t[u[i]] | t[u[i + 1]] | t[u[i + 2]] | t[u[i + 3]] | t[u[i + 4]] | t[u[i + 5]] | t[u[i + 6]] |
         t[u[i + 7]]) != 0) {
      break;
    }
    i += 8;
  }
  while (i < n && t[u[i]] == kPass) ++i;
  return i;
}

// start marks the first byte not yet copied. For "a<b" the loop appends "a" and "&lt;" and sets
// start to 2, and the last append adds "b". s must not view out's own bytes, as growth may move
// them.
void appendWithTable(std::string& out, std::string_view s, const std::array<uint8_t, 256>& table) {
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    i = skipPass(p, i, n, table);
    if (i == n) break;
    out.append(p + start, i - start);
    appendHtmlChar(out, static_cast<uint8_t>(p[i]));
    start = i + 1;
  }
  out.append(p + start, n - start);
}

}  // namespace

void appendHtmlEscaped(std::string& out, std::string_view s) { appendWithTable(out, s, kHtmlTable); }

void appendUnquotedEscaped(std::string& out, std::string_view s) { appendWithTable(out, s, kUnqTable); }

void appendUrlEscaped(std::string& out, std::string_view s, bool srcset, bool unquoted) {
  const auto& table = kUrlTables[(srcset ? 1 : 0) + (unquoted ? 2 : 0)];
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    i = skipPass(p, i, n, table);
    if (i == n) break;
    uint8_t k = table[static_cast<uint8_t>(p[i])];
    // "%41" stays as it is: start does not move, so the '%' is copied with the run around it. A
    // '%' without two hex digits after it is encoded, so "100%" becomes "100%25".
    if (k == kPercent && i + 2 < n && isHexDigit(static_cast<uint8_t>(p[i + 1])) &&
        isHexDigit(static_cast<uint8_t>(p[i + 2]))) {
      continue;  // an escape that is already there
    }
    out.append(p + start, i - start);
    if (k == kHtml || k == kUnq) {
      appendHtmlChar(out, static_cast<uint8_t>(p[i]));
    } else {
      unsigned char c = static_cast<uint8_t>(p[i]);
      char buf[3] = {'%', kHex[c >> 4], kHex[c & 15]};
      out.append(buf, 3);
    }
    start = i + 1;
  }
  out.append(p + start, n - start);
}

// True when s names a scheme other than http, https or mailto. Leading spaces and control bytes,
// and tabs and line breaks anywhere, are skipped because browsers drop them too: "java\nscript:"
// is still caught. A ':' after '/', '?' or '#' belongs to no scheme, so "a/b:c" gives false, while
// a leading ':' gives true.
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
      // None of the accepted names is longer than the buffer, so a name that overflows it cannot
      // be one of them.
      if (tooLong) return true;
      std::string_view sc(scheme, len);
      return !(sc == "http" || sc == "https" || sc == "mailto");
    }
    bool schemeChar = isAlnum(c) || c == '+' || c == '-' || c == '.';
    if (!schemeChar) return false;  // "/", "?", "#" or anything else: no scheme
    if (len < sizeof scheme) {
      scheme[len++] = static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
    } else {
      tooLong = true;
    }
  }
  return false;
}

void appendJsStringEscaped(std::string& out, std::string_view s) {
  const char* p = s.data();
  size_t n = s.size();
  size_t start = 0;
  for (size_t i = 0; i < n; ++i) {
    i = skipPass(p, i, n, kJsTable);
    if (i == n) break;
    uint8_t k = kJsTable[static_cast<uint8_t>(p[i])];
    uint32_t cp = static_cast<uint8_t>(p[i]);
    size_t len = 1;
    if (k == kPercent) {
      if (i + 2 < n && static_cast<uint8_t>(p[i + 1]) == 0x80 &&
          (static_cast<uint8_t>(p[i + 2]) == 0xA8 || static_cast<uint8_t>(p[i + 2]) == 0xA9)) {
        cp = static_cast<uint8_t>(p[i + 2]) == 0xA8 ? 0x2028 : 0x2029;
        len = 3;
      } else {
        // Another character that starts with 0xE2, such as the euro sign, is left in the current
        // run and copied unchanged.
        continue;
      }
    }
    out.append(p + start, i - start);
    char buf[6] = {'\\', 'u', kHex[(cp >> 12) & 15], kHex[(cp >> 8) & 15], kHex[(cp >> 4) & 15],
                   kHex[cp & 15]};
    out.append(buf, 6);
    // Together with the loop's own step this passes all three bytes of U+2028 or U+2029.
    i += len - 1;
    start = i + 1;
  }
  out.append(p + start, n - start);
}

}  // namespace tmpl
