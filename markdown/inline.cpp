// The inline pass: one left-to-right scan over a leaf's text that records inline items
// (text ranges, code spans, raw HTML, delimiter runs, brackets) in a flat list, resolves
// emphasis, strikethrough and links with the delimiter and bracket stacks, then writes the
// list out. Emphasis tags are attached to the delimiter runs they come from: closing tags
// before a run's leftover characters, opening tags after them. Every step is linear in the
// text; nothing recurses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "base/ascii.h"
#include "base/lines.h"
#include "base/utf8.h"
#include "markdown/byte_scan.h"
#include "markdown/casefold.h"
#include "markdown/escape.h"
#include "markdown/inline.h"
#include "markdown/inline_scan.h"
#include "markdown/markdown.h"

namespace markdown {
namespace {

enum class Kind : uint8_t {
  Text,        // source range, escaped
  Scratch,     // range of the scratch buffer (decoded reference), escaped
  Raw,         // source range of raw HTML, copied
  Code,        // source range of a code span's content
  SoftBreak,
  HardBreak,
  Delim,       // a run of '*', '_' or '~' that may open or close; Aux: its DelimRun
  Bracket,     // "[" or "![" not (yet) part of a link: source range; Aux: 0, or 1 + its
               // index into the unresolved references when notes are taken
  LinkOpen,
  LinkClose,
  ImageOpen,
  ImageClose,
  Autolink,    // source range between the angle brackets
  EmailLink,
};

enum class Tag : uint8_t { Em, Strong, Del };

// Kept small: most items are text ranges.
struct Item {
  Kind K;
  char DelimChar = 0;
  size_t Start = 0, End = 0;
  size_t Aux = 0;  // Delim: index into runs; link and image items: index into links
};

// What a delimiter run has become: characters left as text and the tags around them.
struct DelimRun {
  size_t Count;               // characters not used by a match
  int64_t OpenTags = -1;      // tags written after the leftover characters
  int64_t CloseTags = -1;     // tags written before them
  int64_t CloseTail = -1;
};

struct TagEvent {
  Tag T;
  int64_t Next;
};

struct Delimiter {
  size_t Run;  // index into runs
  int64_t Prev, Next;
  size_t OrigLen;
  char C;
  bool CanOpen, CanClose;
};

struct Bracket {
  size_t ItemIndex;
  int64_t DelimBottom;   // the last delimiter when the bracket was pushed
  size_t ContentStart;   // source position after the bracket
  bool Image;
  bool BracketAfter;     // another bracket was pushed after this one
};

// Brackets that stay text although their source reads as a reference another tool would
// resolve; Start and End are a range of the text.
struct Unresolved {
  BodyFindingKind Kind;
  size_t Start, End;
};

bool isLabelSpace(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// Whether a bracket right after c indexes what c ends, as in code: "a[i]", "f(x)[k]", "m[i][j]".
bool followsOperand(char c) {
  return isAsciiAlnum(static_cast<unsigned char>(c)) || c == '_' || c == ')' || c == ']';
}

struct LinkData {
  const LinkRef* Ref = nullptr;  // reference links; otherwise the scratch ranges below
  size_t DestOff = 0, DestLen = 0, TitleOff = 0, TitleLen = 0;
  size_t WrittenOff = 0, WrittenLen = 0;  // the destination as written: a range of the text
  bool HasTitle = false;
};

// The first byte at or after pos that stops the plain-text scan ("\n\\`*_~[]!<&", the
// backslash with the brackets, the backtick with '_'), or text.size().
size_t skipPlain(std::string_view text, size_t pos) {
  return findByteIn<ByteRange{'\n', '\n'}, ByteRange{'!', '!'}, ByteRange{'&', '&'}, ByteRange{'*', '*'},
                    ByteRange{'<', '<'}, ByteRange{'~', '~'}, ByteRange{'[', ']'}, ByteRange{'_', '`'}>(text, pos);
}

bool isUnicodeSpace(uint32_t cp) {
  switch (cp) {
    case '\t': case '\n': case '\f': case '\r': case ' ': case 0xA0: case 0x1680: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

bool isPunct(uint32_t cp) { return cp < 0x80 ? isAsciiPunct(static_cast<unsigned char>(cp)) : isUnicodePunctuation(cp); }

constexpr uint32_t lineStart = '\n';  // the edges of the text count as white space
constexpr uint32_t plainChar = 'a';   // an invalid byte counts as neither space nor punctuation

uint32_t codePointBefore(std::string_view text, size_t pos) {
  if (pos == 0) return lineStart;
  unsigned char last = static_cast<unsigned char>(text[pos - 1]);
  if (last < 0x80) return last;
  size_t j = pos - 1;
  while (j > 0 && pos - j < 4 && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) j--;
  Utf8Char ch = decodeUtf8(text, j);
  return ch.Valid && j + ch.Length == pos ? ch.CodePoint : plainChar;
}

uint32_t codePointAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return lineStart;
  unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) return c;
  Utf8Char ch = decodeUtf8(text, pos);
  return ch.Valid ? ch.CodePoint : plainChar;
}

struct Parser {
  std::string_view Text;
  const RefMap* Refs = nullptr;
  MissFilter* Misses = nullptr;
  std::vector<Item> Items;
  std::vector<DelimRun> Runs;
  std::vector<TagEvent> Tags;
  std::vector<Delimiter> Delims;
  std::vector<Bracket> Brackets;
  std::vector<LinkData> Links;
  std::vector<Unresolved> Unresolveds;
  std::string Scratch;
  std::string Key;
  int64_t DelimHead = -1, DelimTop = -1;
  size_t LinkBarrier = 0;  // '[' brackets below this stack index are inactive
  // Maximal backtick runs of the text as (length, start), sorted; filled on first use.
  std::vector<std::pair<size_t, size_t>> BacktickRuns;
  bool BacktickRunsScanned = false;
  HtmlScanMemo Html;
  BodyNotes* Notes = nullptr;
  uint32_t FirstLine = 0;

  void reset(std::string_view text, const RefMap& refs, MissFilter* misses, BodyNotes* notes, uint32_t firstLine) {
    Text = text;
    Refs = &refs;
    Misses = misses;
    Notes = notes;
    FirstLine = firstLine;
    Items.clear();
    Runs.clear();
    Tags.clear();
    Delims.clear();
    Brackets.clear();
    Links.clear();
    Unresolveds.clear();
    Scratch.clear();
    DelimHead = DelimTop = -1;
    LinkBarrier = 0;
    BacktickRuns.clear();
    BacktickRunsScanned = false;
    Html = HtmlScanMemo{};
  }

  void addText(size_t start, size_t end) {
    if (end <= start) return;
    if (!Items.empty() && Items.back().K == Kind::Text && Items.back().End == start) {
      Items.back().End = end;
      return;
    }
    Items.push_back(Item{Kind::Text, 0, start, end});
  }

  void addItem(Kind k, size_t start = 0, size_t end = 0) { Items.push_back(Item{k, 0, start, end}); }

  // --- delimiter list ---

  void removeDelim(int64_t d) {
    Delimiter& x = Delims[static_cast<size_t>(d)];
    if (x.Prev >= 0) Delims[static_cast<size_t>(x.Prev)].Next = x.Next;
    if (x.Next >= 0) Delims[static_cast<size_t>(x.Next)].Prev = x.Prev;
    if (DelimHead == d) DelimHead = x.Next;
    if (DelimTop == d) DelimTop = x.Prev;
  }

  void pushOpenTag(DelimRun& it, Tag t) {
    Tags.push_back(TagEvent{t, it.OpenTags});
    it.OpenTags = static_cast<int64_t>(Tags.size() - 1);
  }

  void pushCloseTag(DelimRun& it, Tag t) {
    Tags.push_back(TagEvent{t, -1});
    int64_t idx = static_cast<int64_t>(Tags.size() - 1);
    if (it.CloseTail < 0) {
      it.CloseTags = idx;
    } else {
      Tags[static_cast<size_t>(it.CloseTail)].Next = idx;
    }
    it.CloseTail = idx;
  }

  static int bottomKey(const Delimiter& d) {
    if (d.C == '~') return 12 + static_cast<int>(d.OrigLen) - 1;
    return (d.C == '_' ? 6 : 0) + (d.CanOpen ? 3 : 0) + static_cast<int>(d.OrigLen % 3);
  }

  static bool canPair(const Delimiter& opener, const Delimiter& closer) {
    if (opener.C != closer.C || !opener.CanOpen) return false;
    if (closer.C == '~') return opener.OrigLen == closer.OrigLen;
    if ((opener.CanClose || closer.CanOpen) && (opener.OrigLen + closer.OrigLen) % 3 == 0 &&
        !(opener.OrigLen % 3 == 0 && closer.OrigLen % 3 == 0))
      return false;
    return true;
  }

  // Resolves emphasis and strikethrough among the delimiters above bottom, then drops them.
  void processEmphasis(int64_t bottom) {
    int64_t openersBottom[14];
    std::fill(std::begin(openersBottom), std::end(openersBottom), bottom);
    int64_t cur = bottom < 0 ? DelimHead : Delims[static_cast<size_t>(bottom)].Next;
    while (cur >= 0) {
      Delimiter& closer = Delims[static_cast<size_t>(cur)];
      if (!closer.CanClose) {
        cur = closer.Next;
        continue;
      }
      int key = bottomKey(closer);
      int64_t op = closer.Prev;
      while (op > openersBottom[key] && !canPair(Delims[static_cast<size_t>(op)], closer))
        op = Delims[static_cast<size_t>(op)].Prev;
      if (op > openersBottom[key]) {
        Delimiter& opener = Delims[static_cast<size_t>(op)];
        DelimRun& oi = Runs[opener.Run];
        DelimRun& ci = Runs[closer.Run];
        size_t use;
        Tag t;
        if (closer.C == '~') {
          use = ci.Count;
          t = Tag::Del;
        } else {
          use = oi.Count >= 2 && ci.Count >= 2 ? 2 : 1;
          t = use == 2 ? Tag::Strong : Tag::Em;
        }
        oi.Count -= use;
        ci.Count -= use;
        pushOpenTag(oi, t);
        pushCloseTag(ci, t);
        opener.Next = cur;  // delimiters between the pair are used up as text
        closer.Prev = op;
        if (oi.Count == 0) removeDelim(op);
        if (ci.Count == 0) {
          int64_t next = closer.Next;
          removeDelim(cur);
          cur = next;
        }
      } else {
        openersBottom[key] = std::max(openersBottom[key], closer.Prev);
        int64_t next = closer.Next;
        if (!closer.CanOpen) removeDelim(cur);
        cur = next;
      }
    }
    // Drop everything above bottom; later delimiters were all pushed after it.
    DelimTop = bottom;
    if (bottom < 0) {
      DelimHead = -1;
    } else {
      Delims[static_cast<size_t>(bottom)].Next = -1;
    }
    Delims.resize(static_cast<size_t>(bottom + 1));
  }

  // --- scanning ---

  size_t handleDelimRun(size_t pos) {
    char c = Text[pos];
    size_t end = pos;
    while (end < Text.size() && Text[end] == c) end++;
    size_t len = end - pos;
    if (c == '~' && len > 2) {
      addText(pos, end);
      return end;
    }
    uint32_t before = codePointBefore(Text, pos);
    uint32_t after = codePointAt(Text, end);
    bool spaceBefore = isUnicodeSpace(before), spaceAfter = isUnicodeSpace(after);
    bool punctBefore = isPunct(before), punctAfter = isPunct(after);
    bool left = !spaceAfter && (!punctAfter || spaceBefore || punctBefore);
    bool right = !spaceBefore && (!punctBefore || spaceAfter || punctAfter);
    bool canOpen = left, canClose = right;
    if (c == '_') {
      canOpen = left && (!right || punctBefore);
      canClose = right && (!left || punctAfter);
    }
    if (!canOpen && !canClose) {
      addText(pos, end);
      return end;
    }
    Items.push_back(Item{Kind::Delim, c, pos, end, Runs.size()});
    Runs.push_back(DelimRun{len});
    int64_t idx = static_cast<int64_t>(Delims.size());
    Delims.push_back(Delimiter{Runs.size() - 1, DelimTop, -1, len, c, canOpen, canClose});
    if (DelimTop >= 0) {
      Delims[static_cast<size_t>(DelimTop)].Next = idx;
    } else {
      DelimHead = idx;
    }
    DelimTop = idx;
    return end;
  }

  // The start of the next maximal backtick run of exactly len characters at or after pos.
  size_t findBacktickRun(size_t len, size_t pos) {
    if (!BacktickRunsScanned) {
      BacktickRunsScanned = true;
      std::string_view text = Text;
      for (size_t i = text.find('`'); i != std::string_view::npos; i = text.find('`', i)) {
        size_t s = i;
        while (i < text.size() && text[i] == '`') i++;
        BacktickRuns.emplace_back(i - s, s);
      }
      std::sort(BacktickRuns.begin(), BacktickRuns.end());
    }
    auto it = std::lower_bound(BacktickRuns.begin(), BacktickRuns.end(), std::make_pair(len, pos));
    return it != BacktickRuns.end() && it->first == len ? it->second : noMatch;
  }

  size_t handleBackticks(size_t pos, size_t& textStart) {
    size_t end = pos;
    while (end < Text.size() && Text[end] == '`') end++;
    size_t len = end - pos;
    size_t close = findBacktickRun(len, end);
    if (close == noMatch) return end;  // literal backticks stay in the text run
    addText(textStart, pos);
    addItem(Kind::Code, end, close);
    textStart = close + len;
    return textStart;
  }

  void pushBracket(size_t pos, size_t len, bool image) {
    addItem(Kind::Bracket, pos, pos + len);
    if (!Brackets.empty()) Brackets.back().BracketAfter = true;
    Brackets.push_back(Bracket{Items.size() - 1, DelimTop, pos + len, image, false});
  }

  void popBracket() {
    Brackets.pop_back();
    LinkBarrier = std::min(LinkBarrier, Brackets.size());
  }

  size_t appendScratch(std::string_view raw) {
    size_t off = Scratch.size();
    appendResolved(Scratch, raw);
    return off;
  }

  // An inline link's "(destination title)" from pos (just after '('). Returns the end.
  size_t tryInlineLink(size_t pos, LinkData& ld) {
    size_t p = skipSpaceAndOneNewline(Text, pos);
    if (p < Text.size() && Text[p] == ')') return p + 1;
    std::string_view rawDest;
    size_t destEnd = scanLinkDestination(Text, p, rawDest);
    if (destEnd == noMatch) return noMatch;
    size_t q = skipSpaceAndOneNewline(Text, destEnd);
    std::string_view rawTitle;
    bool hasTitle = false;
    if (q < Text.size() && Text[q] != ')') {
      if (q == destEnd) return noMatch;
      size_t titleEnd = scanLinkTitle(Text, q, rawTitle);
      if (titleEnd == noMatch) return noMatch;
      q = skipSpaceAndOneNewline(Text, titleEnd);
      hasTitle = true;
    }
    if (q >= Text.size() || Text[q] != ')') return noMatch;
    ld.WrittenOff = static_cast<size_t>(rawDest.data() - Text.data());
    ld.WrittenLen = rawDest.size();
    ld.DestOff = appendScratch(rawDest);
    ld.DestLen = Scratch.size() - ld.DestOff;
    if (hasTitle) {
      ld.TitleOff = appendScratch(rawTitle);
      ld.TitleLen = Scratch.size() - ld.TitleOff;
      ld.HasTitle = true;
    }
    return q + 1;
  }

  // A label no definition can have (empty, or over 999 characters) is no miss either.
  const LinkRef* lookupRef(std::string_view label) {
    if ((Refs->empty() && !Misses) || label.size() > 4 * 999) return nullptr;
    Key.clear();
    appendNormalizedLabel(Key, label);
    if (Key.empty() || countCodePoints(label) > 999) return nullptr;
    auto it = Refs->find(Key);
    if (it != Refs->end()) return &it->second;
    if (Misses) recordMiss(*Misses, Key);
    return nullptr;
  }

  // After ']' at pos with an active bracket on top: the end of the link, or noMatch.
  size_t tryLink(size_t pos, const Bracket& b, LinkData& ld) {
    size_t after = pos + 1;
    if (after < Text.size() && Text[after] == '(') {
      size_t end = tryInlineLink(after + 1, ld);
      if (end != noMatch) return end;
    }
    std::string_view content = Text.substr(b.ContentStart, pos - b.ContentStart);
    std::string_view label;
    size_t end = noMatch;
    std::string_view raw;
    size_t labelEnd = scanLinkLabel(Text, after, raw);
    if (labelEnd != noMatch && !raw.empty()) {
      label = raw;  // full reference: no fallback to the bracket text
      end = labelEnd;
    } else if (!b.BracketAfter) {
      label = content;  // collapsed "[]" or shortcut
      end = labelEnd != noMatch ? labelEnd : after;
    } else {
      return noMatch;
    }
    const LinkRef* ref = lookupRef(label);
    if (!ref) return noMatch;
    ld.Ref = ref;
    return end;
  }

  size_t handleCloseBracket(size_t pos, size_t& textStart) {
    if (Brackets.empty()) return pos + 1;
    Bracket b = Brackets.back();
    if (!b.Image && Brackets.size() - 1 < LinkBarrier) {
      popBracket();
      return pos + 1;
    }
    LinkData ld;
    size_t end = tryLink(pos, b, ld);
    if (end == noMatch) {
      if (Notes) noteUnresolved(pos, b);
      popBracket();
      return pos + 1;
    }
    addText(textStart, pos);
    size_t link = Links.size();
    Links.push_back(ld);
    Item& open = Items[b.ItemIndex];
    open.K = b.Image ? Kind::ImageOpen : Kind::LinkOpen;
    open.Aux = link;
    processEmphasis(b.DelimBottom);
    Items.push_back(Item{b.Image ? Kind::ImageClose : Kind::LinkClose, 0, 0, 0, link});
    popBracket();
    if (!b.Image) LinkBarrier = Brackets.size();  // no links inside links
    textStart = end;
    return end;
  }

  // After a bracket b closed at pos made no link: whether its source is a full or collapsed
  // reference whose label has no definition, or a footnote. "a[i][j]" and "f(x)[k][l]" are
  // indexes, not references; a bracket of prose ("[sic]") is neither.
  void noteUnresolved(size_t pos, const Bracket& b) {
    std::string_view content = Text.substr(b.ContentStart, pos - b.ContentStart);
    size_t open = b.ContentStart - (b.Image ? 2 : 1);
    size_t after = pos + 1;
    Unresolved u{BodyFindingKind::NoDefinition, 0, 0};
    std::string_view label;
    if (after < Text.size() && Text[after] == '[') {
      if (scanLinkLabel(Text, after, label) == noMatch) return;
      if (label.empty()) {
        if (b.BracketAfter) return;
        label = content;  // collapsed
      }
      if (label.front() == '^') return;  // the footnote's own bracket says so
      if (std::all_of(label.begin(), label.end(), isLabelSpace)) return;
      if (open > 0 && followsOperand(Text[open - 1])) return;
      u.Start = static_cast<size_t>(label.data() - Text.data());
      u.End = u.Start + label.size();
    } else {
      if (b.Image || b.BracketAfter || content.size() < 2 || content.front() != '^') return;
      if (std::any_of(content.begin(), content.end(), isLabelSpace)) return;
      u = Unresolved{BodyFindingKind::Footnote, open, after};
    }
    Unresolveds.push_back(u);
    Items[b.ItemIndex].Aux = Unresolveds.size();
  }

  size_t handleNewline(size_t pos, size_t& textStart) {
    size_t s = pos;
    while (s > textStart && Text[s - 1] == ' ') s--;
    addText(textStart, s);
    addItem(pos - s >= 2 ? Kind::HardBreak : Kind::SoftBreak);
    pos++;
    while (pos < Text.size() && (Text[pos] == ' ' || Text[pos] == '\t')) pos++;
    textStart = pos;
    return pos;
  }

  void parse() {
    size_t n = Text.size();
    size_t pos = 0, textStart = 0;
    while (pos < n) {
      pos = skipPlain(Text, pos);
      if (pos >= n) break;
      unsigned char c = static_cast<unsigned char>(Text[pos]);
      switch (c) {
        case '\n':
          // A plain line end stays inside the text run: it is written as it stands.
          if (pos > 0 && Text[pos - 1] != ' ' && pos + 1 < n && Text[pos + 1] != ' ' && Text[pos + 1] != '\t') {
            pos++;
          } else {
            pos = handleNewline(pos, textStart);
          }
          break;
        case '\\':
          if (pos + 1 < n && Text[pos + 1] == '\n') {
            addText(textStart, pos);
            addItem(Kind::HardBreak);
            pos += 2;
            while (pos < n && (Text[pos] == ' ' || Text[pos] == '\t')) pos++;
            textStart = pos;
          } else if (pos + 1 < n && isAsciiPunct(static_cast<unsigned char>(Text[pos + 1]))) {
            addText(textStart, pos);
            textStart = pos + 1;
            pos += 2;
          } else {
            pos++;
          }
          break;
        case '`':
          pos = handleBackticks(pos, textStart);
          break;
        case '*':
        case '_':
        case '~':
          addText(textStart, pos);
          pos = textStart = handleDelimRun(pos);
          break;
        case '[':
          addText(textStart, pos);
          pushBracket(pos, 1, false);
          pos = textStart = pos + 1;
          break;
        case '!':
          if (pos + 1 < n && Text[pos + 1] == '[') {
            addText(textStart, pos);
            pushBracket(pos, 2, true);
            pos = textStart = pos + 2;
          } else {
            pos++;
          }
          break;
        case ']':
          pos = handleCloseBracket(pos, textStart);
          break;
        case '<': {
          bool email = false;
          size_t len = scanAutolink(Text, pos, email);
          if (len > 0) {
            addText(textStart, pos);
            addItem(email ? Kind::EmailLink : Kind::Autolink, pos + 1, pos + len - 1);
          } else if ((len = scanInlineHtml(Text, pos, Html)) > 0) {
            addText(textStart, pos);
            addItem(Kind::Raw, pos, pos + len);
          } else {
            pos++;
            break;
          }
          pos = textStart = pos + len;
          break;
        }
        case '&': {
          size_t off = Scratch.size();
          size_t len = decodeEntity(Text.substr(pos), Scratch);
          if (len == 0) {
            pos++;
            break;
          }
          addText(textStart, pos);
          addItem(Kind::Scratch, off, Scratch.size());
          pos = textStart = pos + len;
          break;
        }
      }
    }
    addText(textStart, n);
    processEmphasis(-1);
  }

  // --- writing ---

  void writeTags(std::string& out, int64_t t, bool closing) const {
    static const char* const openNames[] = {"<em>", "<strong>", "<del>"};
    static const char* const closeNames[] = {"</em>", "</strong>", "</del>"};
    for (; t >= 0; t = Tags[static_cast<size_t>(t)].Next) {
      size_t k = static_cast<size_t>(Tags[static_cast<size_t>(t)].T);
      out.append(closing ? closeNames[k] : openNames[k]);
    }
  }

  std::string_view dest(const LinkData& ld) const {
    if (ld.Ref) return ld.Ref->Destination;
    return std::string_view(Scratch).substr(ld.DestOff, ld.DestLen);
  }

  std::string_view title(const LinkData& ld) const {
    if (ld.Ref) return ld.Ref->Title;
    return std::string_view(Scratch).substr(ld.TitleOff, ld.TitleLen);
  }

  bool hasTitle(const LinkData& ld) const { return ld.Ref ? ld.Ref->HasTitle : ld.HasTitle; }

  void writeCode(std::string& out, size_t start, size_t end) const {
    std::string_view s = Text.substr(start, end - start);
    auto isSpace = [](char c) { return c == ' ' || c == '\n'; };
    if (s.size() >= 2 && isSpace(s.front()) && isSpace(s.back()) &&
        s.find_first_not_of(" \n") != std::string_view::npos)
      s = s.substr(1, s.size() - 2);
    size_t from = 0;
    for (size_t nl; (nl = s.find('\n', from)) != std::string_view::npos; from = nl + 1) {
      appendHtmlEscapedNamedQuote(out, s.substr(from, nl - from));
      out.push_back(' ');
    }
    appendHtmlEscapedNamedQuote(out, s.substr(from));
  }

  static void writeRaw(std::string& out, std::string_view s) {
    size_t from = 0;
    for (size_t z; (z = s.find('\0', from)) != std::string_view::npos; from = z + 1) {
      out.append(s.data() + from, z - from);
      out.append("\xEF\xBF\xBD");
    }
    out.append(s.data() + from, s.size() - from);
  }

  std::string_view written(const LinkData& ld) const {
    if (ld.Ref) return ld.Ref->Written;
    return Text.substr(ld.WrittenOff, ld.WrittenLen);
  }

  // Counts lines forward through the text as the notes are taken, in item order.
  struct LineCursor {
    size_t Pos = 0;
    uint32_t Line = 0;
  };

  uint32_t lineAt(LineCursor& c, size_t pos) const {
    pos = std::min(pos, Text.size());
    if (pos > c.Pos) {
      c.Line += countLineFeeds(Text.substr(c.Pos, pos - c.Pos));
      c.Pos = pos;
    }
    return c.Line;
  }

  void noteLink(LineCursor& c, const Item& it, bool image, std::string_view href) const {
    BodyLink link;
    std::string& text = Notes->Text;
    link.HrefStart = text.size();
    text.append(href);
    link.HrefEnd = text.size();
    // Most links are written as they are encoded: the two ranges are then one.
    if (std::string_view w = written(Links[it.Aux]); w == href) {
      link.WrittenStart = link.HrefStart;
      link.WrittenEnd = link.HrefEnd;
    } else {
      link.WrittenStart = text.size();
      text.append(w);
      link.WrittenEnd = text.size();
    }
    link.Line = lineAt(c, it.Start);
    link.Image = image;
    link.Seq = Notes->nextSeq();
    Notes->Links.push_back(std::move(link));
  }

  void noteRaw(LineCursor& c, const Item& it) const {
    BodyHtml piece;
    piece.Start = Notes->Text.size();
    Notes->Text.append(Text.substr(it.Start, it.End - it.Start));
    piece.End = Notes->Text.size();
    piece.Line = lineAt(c, it.Start);
    piece.Seq = Notes->nextSeq();
    Notes->RawHtml.push_back(piece);
  }

  void write(std::string& out) const {
    int imageDepth = 0;  // image descriptions open here; inside one: text only, no markup
    LineCursor lines{0, FirstLine};
    for (const Item& it : Items) {
      std::string_view src = Text.substr(std::min(it.Start, Text.size()), it.End - it.Start);
      switch (it.K) {
        case Kind::Bracket:
          if (Notes && it.Aux != 0) {
            const Unresolved& u = Unresolveds[it.Aux - 1];
            noteFinding(*Notes, u.Kind, Text.substr(u.Start, u.End - u.Start), lineAt(lines, it.Start));
          }
          appendHtmlEscapedNamedQuote(out, src);
          break;
        case Kind::Text:
          appendHtmlEscapedNamedQuote(out, src);
          break;
        case Kind::Scratch:
          appendHtmlEscapedNamedQuote(out, std::string_view(Scratch).substr(it.Start, it.End - it.Start));
          break;
        case Kind::Raw:
          if (imageDepth) {
            appendHtmlEscapedNamedQuote(out, src);
          } else {
            writeRaw(out, src);
            if (Notes) noteRaw(lines, it);
          }
          break;
        case Kind::Code:
          if (!imageDepth) out.append("<code>");
          writeCode(out, it.Start, it.End);
          if (!imageDepth) out.append("</code>");
          break;
        case Kind::SoftBreak:
          out.push_back('\n');
          break;
        case Kind::HardBreak:
          out.append(imageDepth ? "\n" : "<br>\n");
          break;
        case Kind::Delim: {
          const DelimRun& run = Runs[it.Aux];
          if (!imageDepth) writeTags(out, run.CloseTags, true);
          out.append(run.Count, it.DelimChar);
          if (!imageDepth) writeTags(out, run.OpenTags, false);
          break;
        }
        case Kind::LinkOpen: {
          if (imageDepth) break;
          const LinkData& ld = Links[it.Aux];
          out.append("<a href=\"");
          const size_t href = out.size();
          appendEncodedUrl(out, dest(ld));
          if (Notes) noteLink(lines, it, false, std::string_view(out).substr(href));
          if (hasTitle(ld)) {
            out.append("\" title=\"");
            appendHtmlEscapedNamedQuote(out, title(ld));
          }
          out.append("\">");
          break;
        }
        case Kind::LinkClose:
          if (!imageDepth) out.append("</a>");
          break;
        case Kind::ImageOpen:
          if (imageDepth++ == 0) {
            out.append("<img src=\"");
            const size_t src = out.size();
            appendEncodedUrl(out, dest(Links[it.Aux]));
            if (Notes) noteLink(lines, it, true, std::string_view(out).substr(src));
            out.append("\" alt=\"");
          }
          break;
        case Kind::ImageClose:
          if (--imageDepth == 0) {
            const LinkData& ld = Links[it.Aux];
            out.push_back('"');
            if (hasTitle(ld)) {
              out.append(" title=\"");
              appendHtmlEscapedNamedQuote(out, title(ld));
              out.push_back('"');
            }
            out.push_back('>');
          }
          break;
        case Kind::Autolink:
        case Kind::EmailLink:
          if (!imageDepth) {
            out.append("<a href=\"");
            if (it.K == Kind::EmailLink && !(src.size() >= 7 && startsWithAsciiFolded(src, "mailto:")))
              out.append("mailto:");
            appendEncodedUrl(out, src);
            out.append("\">");
          }
          appendHtmlEscapedNamedQuote(out, src);
          if (!imageDepth) out.append("</a>");
          break;
      }
    }
  }

  // Whether s, which is at least as long, starts with lowerPrefix, ASCII letters of s
  // compared without regard to case.
  static bool startsWithAsciiFolded(std::string_view s, std::string_view lowerPrefix) {
    for (size_t i = 0; i < lowerPrefix.size(); i++) {
      char c = s[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
      if (c != lowerPrefix[i]) return false;
    }
    return true;
  }
};

}  // namespace

struct InlineParser {
  Parser P;
};

void noteFinding(BodyNotes& notes, BodyFindingKind kind, std::string_view text, uint32_t line) {
  BodyFinding f;
  f.Start = notes.Text.size();
  notes.Text.append(text);
  f.End = notes.Text.size();
  f.Line = line;
  f.Seq = notes.nextSeq();
  f.Kind = kind;
  notes.Findings.push_back(f);
}

InlineScratch::InlineScratch() = default;
InlineScratch::~InlineScratch() = default;
InlineScratch::InlineScratch(InlineScratch&&) noexcept = default;
InlineScratch& InlineScratch::operator=(InlineScratch&&) noexcept = default;

void renderInlines(std::string_view text, const RefMap& refs, InlineScratch& scratch, std::string& out,
                   BodyNotes* notes, uint32_t firstLine) {
  // The parser's vectors keep their capacity from leaf to leaf.
  if (!scratch.Parser) scratch.Parser = std::make_unique<InlineParser>();
  Parser& parser = scratch.Parser->P;
  parser.reset(text, refs, scratch.Misses, notes, firstLine);
  parser.parse();
  parser.write(out);
  // A huge leaf should not pin its memory for the rest of the run.
  constexpr size_t keepItems = size_t{1} << 16;
  if (parser.Items.capacity() > keepItems || parser.Delims.capacity() > keepItems ||
      parser.Scratch.capacity() > 16 * keepItems)
    parser = Parser{};
}

}  // namespace markdown
