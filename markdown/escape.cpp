/*
 * Builds HTML text and attribute values by appending to the caller's string. The two functions
 * that copy in runs, appendHtmlEscapedNamedQuote and appendResolved, keep text[start, i) as a
 * pending run, write it when a replacement comes up, and write the rest after the loop. Resolution
 * runs before escaping, so a reference such as &lt; first becomes '<' and is then escaped exactly
 * once.
 */
#include "markdown/escape.h"

#include <array>
#include <cstdint>

#include "base/ascii.h"
#include "base/markdown_refs.h"
#include "markdown/byte_scan.h"

namespace markdown {
namespace {

// 1: the byte passes a destination unchanged.
constexpr std::array<uint8_t, 256> kUrlSafe = [] {
  std::array<uint8_t, 256> t{};
  for (int c = '0'; c <= '9'; c++) t[c] = 1;
  for (int c = 'a'; c <= 'z'; c++) t[c] = 1;
  for (int c = 'A'; c <= 'Z'; c++) t[c] = 1;
  // '&' is marked here, yet appendEncodedUrl still writes it as &amp;. '%' is absent because it
  // passes only before two hex digits.
  for (unsigned char c : std::string_view("!#$&'()*+,-./:;=?@_~")) t[c] = 1;
  return t;
}();

// The first byte at or after i that needs escaping (& < > " NUL), or text.size().
size_t skipSafe(std::string_view text, size_t i) {
  return findByteIn<ByteRange{'&', '&'}, ByteRange{'<', '<'}, ByteRange{'>', '>'}, ByteRange{'"', '"'},
                    ByteRange{0, 0}>(text, i);
}

}  // namespace

void appendHtmlEscapedNamedQuote(std::string& out, std::string_view text) {
  size_t start = 0;
  for (size_t i = 0; (i = skipSafe(text, i)) < text.size(); i++) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    out.append(text.data() + start, i - start);
    switch (c) {
      case '&': out.append("&amp;"); break;
      case '<': out.append("&lt;"); break;
      case '>': out.append("&gt;"); break;
      case '"': out.append("&quot;"); break;
      // Only NUL gets here, since skipSafe stops at nothing else without a case above. A byte
      // added to skipSafe needs its own case, or it would turn into U+FFFD.
      default: out.append("\xEF\xBF\xBD"); break;
    }
    start = i + 1;
  }
  out.append(text.data() + start, text.size() - start);
}

void appendResolved(std::string& out, std::string_view text) {
  size_t start = 0;
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size() && isAsciiPunct(static_cast<unsigned char>(text[i + 1]))) {
      out.append(text.data() + start, i - start);
      out.push_back(text[i + 1]);
      // Stepping over the escaped byte keeps it literal: in "\&amp;" the '&' is never tried as a
      // reference, and the result is "&amp;".
      i += 2;
      start = i;
    } else if (c == '&') {
      size_t mark = out.size();
      // The run has to be in out first, because readMarkdownCharRef appends the resolved character
      // right after it.
      out.append(text.data() + start, i - start);
      size_t n = readMarkdownCharRef(text.substr(i), out);
      if (n == 0) {
        out.resize(mark);  // keep the pending run in one piece
        i++;
      } else {
        i += n;
        start = i;
      }
    } else {
      i++;
    }
  }
  out.append(text.data() + start, text.size() - start);
}

void appendUnescapedHtml(std::string& out, std::string_view text, std::string& resolved) {
  // resolved must be neither out nor the storage behind text, as its old contents are lost here.
  resolved.clear();
  appendResolved(resolved, text);
  appendHtmlEscapedNamedQuote(out, resolved);
}

void appendEncodedUrl(std::string& out, std::string_view url) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  for (size_t i = 0; i < url.size(); i++) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (kUrlSafe[c]) {
      if (c == '&') {
        out.append("&amp;");
      } else {
        out.push_back(static_cast<char>(c));
      }
    } else if (c == '%' && i + 2 < url.size() && hexDigitValue(static_cast<unsigned char>(url[i + 1])) >= 0 &&
               hexDigitValue(static_cast<unsigned char>(url[i + 2])) >= 0) {
      out.append(url.data() + i, 3);
      i += 2;
    } else if (c == ' ') {
      out.append("%20");
    } else if (c == 0) {
      out.append("%EF%BF%BD");
    } else {
      // Bytes are encoded singly, so a two-byte character gives two escapes: 0xC3 0xA4 becomes
      // %C3%A4. '"', '<' and '>' also end here, which leaves '&' as the one byte needing an HTML
      // entity.
      out.push_back('%');
      out.push_back(kHexDigits[c >> 4]);
      out.push_back(kHexDigits[c & 15]);
    }
  }
}

}  // namespace markdown
