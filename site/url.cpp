/*
 * Copies the harmless bytes of a name in runs and percent-encodes the rest. Both URL builders add
 * the slashes themselves and pass names through appendPathSegment, so a "?" or "#" inside a name
 * cannot end the path early.
 */
#include "site/url.h"

#include "base/utf8.h"

namespace {
// ASCII bytes that stand for themselves in a path segment.
constexpr bool plainAscii(unsigned char b) { return b >= 0x20 && b < 0x7F && b != '?' && b != '#' && b != '%'; }

void appendEscaped(std::string& out, std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out.push_back('%');
    out.push_back(kHex[b >> 4]);
    out.push_back(kHex[b & 0x0F]);
  }
}
}  // namespace

void appendPathSegment(std::string& out, std::string_view name) {
  size_t run = 0;  // start of the bytes not yet appended, all kept as they are
  size_t i = 0;
  while (i < name.size()) {
    const auto b = static_cast<unsigned char>(name[i]);
    if (plainAscii(b)) {
      ++i;
      continue;
    }
    size_t len = 1;
    bool keep = false;
    if (b >= 0x80) {
      const Utf8Char c = decodeUtf8(name, i);
      len = c.Length;
      keep = c.Valid && c.CodePoint != 0xFFFE && c.CodePoint != 0xFFFF;
    }
    // For "a?b" the run "a" is copied, "%3F" follows and run moves to 2, so the append after the
    // loop adds "b".
    if (!keep) {
      out.append(name.substr(run, i - run));
      appendEscaped(out, name.substr(i, len));
      run = i + len;
    }
    i += len;
  }
  out.append(name.substr(run));
}

std::string pageURL(std::string_view section, std::string_view slug) {
  std::string url;
  // Room for both names and three slashes; each escaped byte needs two more, and the string then
  // grows by itself.
  url.reserve(section.size() + slug.size() + 3);
  url.push_back('/');
  appendPathSegment(url, section);
  url.push_back('/');
  appendPathSegment(url, slug);
  url.push_back('/');
  return url;
}

std::string sectionURL(std::string_view slug) {
  std::string url;
  url.reserve(slug.size() + 2);
  url.push_back('/');
  appendPathSegment(url, slug);
  url.push_back('/');
  return url;
}
