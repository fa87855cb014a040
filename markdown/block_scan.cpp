/*
 * Decides from the text of a single line whether a block construct starts or ends there. The
 * functions keep no state, so what one finds the caller carries to the next: atxContent needs the
 * level from atxLevel, isClosingFence the character and length from fenceOpening, and
 * htmlBlockEnds the condition from htmlBlockStart. Some lines satisfy several recognisers ("---"
 * is both a thematic break and a setext underline), so the order of the calls settles which block
 * results.
 */
#include "markdown/block_scan.h"

#include <algorithm>
#include <array>

#include "base/ascii.h"
#include "markdown/inline_scan.h"

namespace markdown {

namespace {

// Whether s starts with word, ASCII letters compared without regard to case.
bool startsWithFolded(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); i++) {
    // Only s is folded, so word has to be given in lower case.
    if (asciiLower(s[i]) != word[i]) return false;
  }
  return true;
}

// Whether s contains word anywhere, compared as by startsWithFolded.
bool containsFolded(std::string_view s, std::string_view word) {
  if (s.size() < word.size()) return false;
  for (size_t i = 0; i + word.size() <= s.size(); i++) {
    // The test for '<' spares a comparison at other bytes, and it means that a word not beginning
    // with '<' is never found.
    if (s[i] == '<' && startsWithFolded(s.substr(i), word)) return true;
  }
  return false;
}

// The block tag names of the sixth condition, sorted.
constexpr std::array<std::string_view, 63> kBlockTagNames = {
    "address",  "article",    "aside",  "base",    "basefont", "blockquote", "body",     "caption", "center",
    "col",      "colgroup",   "dd",     "details", "dialog",   "dir",        "div",      "dl",      "dt",
    "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset", "h1",      "h2",
    "h3",       "h4",         "h5",     "h6",      "head",     "header",     "hr",       "html",    "iframe",
    "legend",   "li",         "link",   "main",    "menu",     "menuitem",   "meta",     "nav",     "noframes",
    "ol",       "optgroup",   "option", "p",       "param",    "search",     "section",  "summary", "table",
    "tbody",    "td",         "tfoot",  "th",      "thead",    "title",      "tr",       "track",   "ul"};

bool isBlockTagName(std::string_view name) {
  // The longest names in the table have ten bytes ("blockquote", "figcaption"), so this also keeps
  // the copy within buf. Adding a longer name means raising both numbers.
  if (name.size() > 10) return false;
  char buf[10];
  for (size_t i = 0; i < name.size(); i++) buf[i] = asciiLower(name[i]);
  return std::binary_search(kBlockTagNames.begin(), kBlockTagNames.end(), std::string_view(buf, name.size()));
}

size_t skipSpaces(std::string_view s, size_t i) {
  while (i < s.size() && isSpaceOrTab(s[i])) i++;
  return i;
}

// A tag name at s[i]: an ASCII letter, then letters, digits and '-'. Returns its end or i.
size_t scanTagName(std::string_view s, size_t i) {
  if (i >= s.size() || !isAsciiLetter(s[i])) return i;
  i++;
  while (i < s.size() && (isAsciiLetter(s[i]) || isAsciiDigit(s[i]) || s[i] == '-')) i++;
  return i;
}

}  // namespace

bool isBlankText(std::string_view s) {
  for (char c : s) {
    if (!isSpaceOrTab(c)) return false;
  }
  return true;
}

// In "* * a" the scan stops at offset 4; a start at offset 2 would run into the same 'a', so the
// caller need not try it.
bool isThematicBreak(std::string_view s, size_t& decidedAt) {
  decidedAt = 0;
  if (s.empty()) return false;
  char c = s[0];
  if (c != '*' && c != '-' && c != '_') return false;
  int count = 0;
  for (size_t i = 0; i < s.size(); i++) {
    if (s[i] == c) {
      count++;
    } else if (!isSpaceOrTab(s[i])) {
      decidedAt = i;
      return false;
    }
  }
  // No other character was met, so a failure here is a lack of markers: "--" has two, and a later
  // start would count fewer still.
  decidedAt = s.size();
  return count >= 3;
}

int atxLevel(std::string_view s) {
  size_t n = 0;
  while (n < s.size() && s[n] == '#') n++;
  if (n == 0 || n > 6) return 0;
  if (n < s.size() && !isSpaceOrTab(s[n])) return 0;
  return int(n);
}

// For "# a ##" at level 1, b is 2 and the closing run starts at 4 after a space, so the content
// shrinks to "a". In "# a#" the run touches the text and stays part of it.
void atxContent(std::string_view s, int level, size_t& start, size_t& end) {
  size_t b = skipSpaces(s, size_t(level));
  size_t e = s.size();
  while (e > b && isSpaceOrTab(s[e - 1])) e--;
  size_t h = e;
  while (h > b && s[h - 1] == '#') h--;
  if (h < e) {
    if (h == b) {
      e = b;
    } else if (isSpaceOrTab(s[h - 1])) {
      e = h;
      while (e > b && isSpaceOrTab(s[e - 1])) e--;
    }
  }
  start = b;
  end = e;
}

bool fenceOpening(std::string_view s, char& fenceChar, uint32_t& length) {
  if (s.empty() || (s[0] != '`' && s[0] != '~')) return false;
  char c = s[0];
  size_t n = 0;
  while (n < s.size() && s[n] == c) n++;
  if (n < 3) return false;
  // A backtick later in the line makes this inline code, as in "```a```". Tilde fences have no
  // such limit.
  if (c == '`' && s.find('`', n) != std::string_view::npos) return false;
  fenceChar = c;
  length = uint32_t(std::min<size_t>(n, UINT32_MAX));
  return true;
}

// A fence opened with four characters is not closed by three, but is by five. length must be at
// least 1, or a blank line would close the block.
bool isClosingFence(std::string_view s, char fenceChar, uint32_t length) {
  size_t n = 0;
  while (n < s.size() && s[n] == fenceChar) n++;
  if (n < length) return false;
  return isBlankText(s.substr(n));
}

int setextLevel(std::string_view s) {
  if (s.empty() || (s[0] != '=' && s[0] != '-')) return 0;
  char c = s[0];
  size_t n = 0;
  while (n < s.size() && s[n] == c) n++;
  if (!isBlankText(s.substr(n))) return 0;
  return c == '=' ? 1 : 2;
}

bool listMarker(std::string_view s, ListMarker& marker) {
  if (s.empty()) return false;
  size_t n;
  if (s[0] == '-' || s[0] == '+' || s[0] == '*') {
    marker.Ordered = false;
    marker.Marker = s[0];
    marker.Start = 1;
    n = 1;
  } else {
    n = 0;
    int64_t value = 0;
    // Up to ten digits are read so that a tenth is seen and refused below. An accepted number is
    // thus at most 999999999, which also fits the 32-bit ListFields::Start.
    while (n < s.size() && n < 10 && isAsciiDigit(s[n])) {
      value = value * 10 + (s[n] - '0');
      n++;
    }
    if (n == 0 || n > 9 || n >= s.size() || (s[n] != '.' && s[n] != ')')) return false;
    marker.Ordered = true;
    marker.Marker = s[n];
    marker.Start = value;
    n++;
  }
  // "-a" and "1.a" are no markers, but one at the line's end is. The other fields of marker are
  // already written here, so they mean something only when the result is true.
  if (n < s.size() && !isSpaceOrTab(s[n])) return false;
  marker.Length = n;
  return true;
}

int htmlBlockStart(std::string_view s, bool allowSeventh) {
  if (s.size() < 2 || s[0] != '<') return 0;
  std::string_view rest = s.substr(1);
  for (std::string_view name :
       {std::string_view("pre"), std::string_view("script"), std::string_view("style"), std::string_view("textarea")}) {
    if (startsWithFolded(rest, name)) {
      // An offset into s, the 1 being the '<': for "<pre>" it is 4, where the '>' stands, while
      // "<prefix>" fails the test.
      size_t after = 1 + name.size();
      if (after == s.size() || isSpaceOrTab(s[after]) || s[after] == '>') return 1;
    }
  }
  if (rest.starts_with("!--")) return 2;
  if (rest[0] == '?') return 3;
  if (rest[0] == '!' && rest.size() > 1 && isAsciiLetter(rest[1])) return 4;
  if (rest.starts_with("![CDATA[")) return 5;
  size_t nameStart = rest[0] == '/' ? 2 : 1;
  size_t nameEnd = scanTagName(s, nameStart);
  if (nameEnd > nameStart && isBlockTagName(s.substr(nameStart, nameEnd - nameStart))) {
    if (nameEnd == s.size() || isSpaceOrTab(s[nameEnd]) || s[nameEnd] == '>' ||
        (s[nameEnd] == '/' && nameEnd + 1 < s.size() && s[nameEnd + 1] == '>')) {
      return 6;
    }
  }
  if (!allowSeventh) return 0;
  size_t end = rest[0] == '/' ? scanClosingTag(s, 0) : scanOpenTag(s, 0);
  // Nothing may follow the tag on its line: "<b>" alone starts a block, "<b>x" does not.
  if (end == kNoMatch || !isBlankText(s.substr(end))) return 0;
  // An opening pre, script, style or textarea tag started a block by the first condition
  // already; their closing tags, and forms such as "<pre/>", start one here.
  return 7;
}

bool htmlBlockEnds(int condition, std::string_view s) {
  switch (condition) {
    // Any of the four closing tags will do, whichever of them opened the block.
    case 1:
      return containsFolded(s, "</pre>") || containsFolded(s, "</script>") || containsFolded(s, "</style>") ||
             containsFolded(s, "</textarea>");
    case 2: return s.find("-->") != std::string_view::npos;
    case 3: return s.find("?>") != std::string_view::npos;
    case 4: return s.find('>') != std::string_view::npos;
    case 5: return s.find("]]>") != std::string_view::npos;
    // No line's content ends a block of condition 6 or 7, so the caller has to close those by
    // another rule.
    default: return false;
  }
}

}  // namespace markdown
