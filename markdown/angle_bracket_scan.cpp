// The scanners of what opens with '<' in inline text: raw HTML (tags, comments,
// processing instructions, declarations, CDATA) and autolinks.
#include "markdown/inline_scan.h"

#include "base/ascii.h"

namespace markdown {
namespace {

// Reading past the end gives 0, which no test below accepts as part of a construct, so the
// scanners can look ahead without checking the length.
unsigned char at(std::string_view s, size_t i) { return i < s.size() ? static_cast<unsigned char>(s[i]) : 0; }

// Position of term at or after pos, reusing the previous search when it still answers.
size_t findFrom(ForwardFind& memo, std::string_view text, std::string_view term, size_t pos) {
  // A search from 10 that found 40 answers every pos from 10 to 40; a search that found nothing
  // answers every later pos as well. Many unclosed openers therefore do not each scan to the end.
  // The memo knows neither text nor term, so it must be kept to one of each.
  if (memo.From != kNoMatch && memo.From <= pos && (memo.At == kNoMatch || memo.At >= pos)) return memo.At;
  size_t at = text.find(term, pos);
  memo.From = pos;
  memo.At = at == std::string_view::npos ? kNoMatch : at;
  return memo.At;
}

size_t skipTagSpace(std::string_view text, size_t i) {
  while (i < text.size() && isSpaceOrLineEnd(static_cast<unsigned char>(text[i]))) i++;
  return i;
}

}  // namespace

// Returns the position just after the closing bracket, not a length; scanInlineHtml subtracts pos.
size_t scanOpenTag(std::string_view text, size_t pos) {
  if (!isAsciiLetter(at(text, pos + 1))) return kNoMatch;
  size_t i = pos + 2;
  while (isAsciiAlnum(at(text, i)) || at(text, i) == '-') i++;
  for (;;) {
    size_t ws = skipTagSpace(text, i);
    unsigned char c = at(text, ws);
    if (c == '>') return ws + 1;
    if (c == '/') return at(text, ws + 1) == '>' ? ws + 2 : kNoMatch;
    if (ws == i) return kNoMatch;  // an attribute needs white space before it
    if (!(isAsciiLetter(c) || c == '_' || c == ':')) return kNoMatch;
    i = ws + 1;
    while (isAsciiAlnum(at(text, i)) || at(text, i) == '_' || at(text, i) == '.' || at(text, i) == ':' ||
           at(text, i) == '-')
      i++;
    size_t v = skipTagSpace(text, i);
    // i stays at the end of the name, before the white space, so that the next round still sees
    // the space it requires between two attributes.
    if (at(text, v) != '=') continue;  // attribute without a value
    v = skipTagSpace(text, v + 1);
    c = at(text, v);
    if (c == '"' || c == '\'') {
      // Only the same quote ends the value, so it may contain a > or line ends.
      size_t close = text.find(static_cast<char>(c), v + 1);
      if (close == std::string_view::npos) return kNoMatch;
      i = close + 1;
    } else {
      size_t s = v;
      while (v < text.size()) {
        unsigned char u = static_cast<unsigned char>(text[v]);
        if (isSpaceOrLineEnd(u) || u == '"' || u == '\'' || u == '=' || u == '<' || u == '>' || u == '`') break;
        v++;
      }
      // An equals sign with nothing after it, as in <a b=>, makes no tag.
      if (v == s) return kNoMatch;
      i = v;
    }
  }
}

size_t scanClosingTag(std::string_view text, size_t pos) {
  size_t i = pos + 2;
  if (at(text, pos + 1) != '/' || !isAsciiLetter(at(text, i))) return kNoMatch;
  while (isAsciiAlnum(at(text, i)) || at(text, i) == '-') i++;
  i = skipTagSpace(text, i);
  return at(text, i) == '>' ? i + 1 : kNoMatch;
}

// Returns the length of the construct from its opening bracket, or 0 when there is none. The
// character after the bracket decides which form is tried, and a form that fails is not retried as
// another.
size_t scanInlineHtml(std::string_view text, size_t pos, HtmlScanMemo& memo) {
  unsigned char c = at(text, pos + 1);
  if (isAsciiLetter(c) || c == '/') {
    size_t end = c == '/' ? scanClosingTag(text, pos) : scanOpenTag(text, pos);
    return end == kNoMatch ? 0 : end - pos;
  }
  if (c == '?') {
    size_t end = findFrom(memo.PiEnd, text, "?>", pos + 2);
    return end == kNoMatch ? 0 : end + 2 - pos;
  }
  if (c != '!') return 0;
  if (text.substr(pos + 2, 2) == "--") {
    // The two short comments need their own tests: their closing dashes overlap the opening ones,
    // and the search below starts after those.
    if (at(text, pos + 4) == '>') return 5;                              // <!-->
    if (at(text, pos + 4) == '-' && at(text, pos + 5) == '>') return 6;  // <!--->
    size_t end = findFrom(memo.CommentEnd, text, "-->", pos + 4);
    return end == kNoMatch ? 0 : end + 3 - pos;
  }
  if (text.substr(pos + 2, 7) == "[CDATA[") {
    // The search starts after the nine bytes of the opener <![CDATA[.
    size_t end = findFrom(memo.CdataEnd, text, "]]>", pos + 9);
    return end == kNoMatch ? 0 : end + 3 - pos;
  }
  if (isAsciiLetter(at(text, pos + 2))) {
    size_t end = findFrom(memo.DeclEnd, text, ">", pos + 3);
    return end == kNoMatch ? 0 : end + 1 - pos;
  }
  return 0;
}

// Returns the length including both brackets, or 0; email is set only on success.
size_t scanAutolink(std::string_view text, size_t pos, bool& email) {
  size_t n = text.size();
  // Absolute URI: a scheme of 2 to 32 characters, ':', then no space, control, '<' or '>'.
  size_t i = pos + 1;
  if (isAsciiLetter(at(text, i))) {
    size_t s = i;
    // The loop may take a 33rd character, so that a scheme that is too long fails the length test
    // below instead of being cut to 32.
    while (i < n && i - s <= 32 &&
           (isAsciiAlnum(at(text, i)) || at(text, i) == '+' || at(text, i) == '.' || at(text, i) == '-'))
      i++;
    if (at(text, i) == ':' && i - s >= 2 && i - s <= 32) {
      for (i++; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '>') {
          email = false;
          return i + 1 - pos;
        }
        // Leaving here falls through to the address scan, which stops at the colon and returns 0.
        if (c <= ' ' || c == '<' || c == 0x7F) break;
      }
    }
  }
  // E-mail address.
  i = pos + 1;
  size_t s = i;
  while (i < n) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (isAsciiAlnum(c) || (c != '<' && c != '>' && c != '@' && c != '"' && c != '(' && c != ')' && c != ',' &&
                            c != ':' && c != ';' && c != '[' && c != '\\' && c != ']' && c > ' ' && c < 0x7F))
      i++;
    else
      break;
  }
  if (i == s || at(text, i) != '@') return 0;
  i++;
  for (;;) {
    // A label takes at most 63 characters; a 64th is neither a dot nor the closing bracket and
    // fails below.
    size_t labelStart = i;
    while (i < n && i - labelStart < 63 && (isAsciiAlnum(at(text, i)) || at(text, i) == '-')) i++;
    size_t len = i - labelStart;
    // The length is tested first because text[i - 1] belongs to the label only if it has a
    // character. A dot right before the bracket fails here as an empty label.
    if (len == 0 || text[labelStart] == '-' || text[i - 1] == '-') return 0;
    unsigned char c = at(text, i);
    if (c == '>') {
      email = true;
      return i + 1 - pos;
    }
    if (c != '.') return 0;
    i++;
  }
}

}  // namespace markdown
