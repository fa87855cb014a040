// The inline pass: one left-to-right scan over a leaf's text that records inline items
// (text ranges, code spans, raw HTML, delimiter runs, brackets) in a flat list and
// resolves emphasis, strikethrough and links with the delimiter and bracket stacks; the
// HTML writer writes the list out. Emphasis tags are attached to the delimiter runs they
// come from: closing tags before a run's leftover characters, opening tags after them.
// Whenever no bracket is open (or none that a ']' after it could still close), the emphasis
// of the delimiters so far is settled as far as it can be and the items so far are handed
// over as a piece, so that a long paragraph never holds all its items at once; the runs of
// delimiters that may still open, and that a run after them could close, are kept to the
// end of the leaf. Every step is linear in the text; nothing recurses.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ascii.h"
#include "base/markdown_refs.h"
#include "base/utf8.h"
#include "markdown/byte_scan.h"
#include "markdown/casefold.h"
#include "markdown/escape.h"
#include "markdown/inline.h"
#include "markdown/inline_scan.h"

namespace markdown {
namespace {

struct Delimiter {
  size_t Run;  // index into InlineItems::Runs, or KeptRuns once Kept
  int64_t Prev, Next;
  size_t OrigLen;
  char Char;
  bool CanOpen, CanClose;
  bool Kept = false;
};

// Whether a bracket right after c indexes what c ends, as in code: "a[i]", "f(x)[k]", "m[i][j]".
bool followsOperand(char c) { return isAsciiAlnum(static_cast<unsigned char>(c)) || c == '_' || c == ')' || c == ']'; }

struct Bracket {
  size_t ItemIndex;
  int64_t DelimBottom;  // the last delimiter when the bracket was pushed
  size_t ContentStart;  // source position after the bracket
  bool Image;
  bool BracketAfter;  // another bracket was pushed after this one
};

// The closers of one key can only pair with openers of that key; see bottomKey.
constexpr size_t kBottomKeys = 14;
using OpenersBottom = std::array<int64_t, kBottomKeys>;

// Where the closing backtick runs are: each search scans forward and remembers the last
// run of each length it passed, so that the searches of one text cost linear time in all
// (a search either ends at a closer, whose span the parser then skips, or reaches the end
// once; the remembered runs answer the rest).
struct BacktickMemo {
  static constexpr size_t kShortRuns = 32;
  bool Used = false;    // most leaves have no backtick: reset only what was used
  size_t Frontier = 0;  // the text before here has been scanned
  // The start of the last run of each length seen, plus one (0: none). A search may pass
  // runs seen before, so each keeps the greatest.
  std::array<size_t, kShortRuns> LastShort{};
  std::unordered_map<size_t, size_t> LastLong;

  void reset() {
    if (!Used) return;
    Used = false;
    Frontier = 0;
    LastShort.fill(0);
    if (!LastLong.empty()) LastLong.clear();
  }
  // Whether a run of len characters starts at or after pos and before the frontier.
  bool seenFrom(size_t len, size_t pos) const {
    size_t last = 0;
    if (len < kShortRuns) {
      last = LastShort[len];
    } else if (auto it = LastLong.find(len); it != LastLong.end()) {
      last = it->second;
    }
    return last > pos;
  }
  void see(size_t len, size_t start) {
    size_t& last = len < kShortRuns ? LastShort[len] : LastLong[len];
    last = std::max(last, start + 1);
  }
};

// What may still come after a position of a long text, found once per leaf when first
// asked, in one scan back from its end: the last ']', and for each of '*', '_' and '~' the
// start of the last run that may close (its byte before is no white space; escapes and
// code spans are not told apart, so this may find too many, never too few). An opener or
// a bracket with nothing after it that could close it stays text for good, and need not
// be kept while the rest of the text is read.
struct ClosersAhead {
  bool Found = false;
  size_t LastBracket = 0;           // its position plus one; 0: none
  std::array<size_t, 3> LastRun{};  // '*', '_', '~': the start plus one; 0: none

  static int runIndex(char c) { return c == '*' ? 0 : c == '_' ? 1 : c == '~' ? 2 : -1; }

  void find(std::string_view text) {
    Found = true;
    LastRun.fill(0);
    const void* bracket = ::memrchr(text.data(), ']', text.size());
    LastBracket = bracket ? size_t(static_cast<const char*>(bracket) - text.data()) + 1 : 0;
    int missing = 3;
    for (size_t i = text.size(); i-- > 1 && missing > 0;) {
      const int k = runIndex(text[i]);
      if (k < 0 || LastRun[size_t(k)] != 0) continue;
      const char before = text[i - 1];
      if (before == text[i] || before == ' ' || before == '\t' || before == '\n' || before == '\r' || before == '\f' ||
          before == '\v')
        continue;
      LastRun[size_t(k)] = i + 1;
      missing--;
    }
  }
};

// The first byte at or after pos that stops the plain-text scan ("\n\\`*_~[]!<&", the
// backslash with the brackets, the backtick with '_'), or text.size().
size_t skipPlain(std::string_view text, size_t pos) {
  return findByteIn<ByteRange{'\n', '\n'}, ByteRange{'!', '!'}, ByteRange{'&', '&'}, ByteRange{'*', '*'},
                    ByteRange{'<', '<'}, ByteRange{'~', '~'}, ByteRange{'[', ']'}, ByteRange{'_', '`'}>(text, pos);
}

bool isUnicodeSpace(uint32_t cp) {
  switch (cp) {
    case '\t':
    case '\n':
    case '\f':
    case '\r':
    case ' ':
    case 0xA0:
    case 0x1680:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

bool isPunct(uint32_t cp) {
  return cp < 0x80 ? isAsciiPunct(static_cast<unsigned char>(cp)) : isUnicodePunctuation(cp);
}

constexpr uint32_t kLineStart = '\n';  // the edges of the text count as white space
constexpr uint32_t kPlainChar = 'a';   // an invalid byte counts as neither space nor punctuation

uint32_t codePointBefore(std::string_view text, size_t pos) {
  if (pos == 0) return kLineStart;
  unsigned char last = static_cast<unsigned char>(text[pos - 1]);
  if (last < 0x80) return last;
  size_t j = pos - 1;
  while (j > 0 && pos - j < 4 && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80) j--;
  Utf8Char ch = decodeUtf8(text, j);
  return ch.Valid && j + ch.Length == pos ? ch.CodePoint : kPlainChar;
}

uint32_t codePointAt(std::string_view text, size_t pos) {
  if (pos >= text.size()) return kLineStart;
  unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) return c;
  Utf8Char ch = decodeUtf8(text, pos);
  return ch.Valid ? ch.CodePoint : kPlainChar;
}

struct Parser {
  std::string_view Text;
  const RefMap* Refs = nullptr;
  MissFilter* Misses = nullptr;
  InlineItems Piece;
  std::vector<Delimiter> Delims;
  std::vector<Bracket> Brackets;
  std::string Key;
  int64_t DelimHead = -1, DelimTop = -1;
  size_t LinkBarrier = 0;  // '[' brackets below this stack index are inactive
  // The delimiters outside brackets before this index have had their emphasis resolved as
  // far as what follows them can change it; OpenersBottom is where that resolution stood.
  size_t SettledDelims = 0;
  size_t KeptDelims = 0;     // the live delimiters before this index are kept
  size_t CompactedSize = 0;  // Delims.size() after it was last compacted
  OpenersBottom Bottoms = [] {
    OpenersBottom none;
    none.fill(-1);
    return none;
  }();
  BacktickMemo Backticks;
  HtmlScanMemo Html;
  ClosersAhead Closers;
  size_t Pos = 0, TextStart = 0;
  size_t PieceItems = kPieceItems;
  bool NoteFindings = false;
  bool PieceHandedOver = false;
  bool Done = false;

  void reset(std::string_view text, const RefMap& refs, MissFilter* misses, size_t pieceItems, bool findings) {
    Text = text;
    NoteFindings = findings;
    PieceItems = pieceItems;
    Refs = &refs;
    Misses = misses;
    DelimHead = -1;  // the last leaf's delimiters all go
    clearPiece();
    Piece.KeptRuns.clear();
    Piece.KeptTags.clear();
    Brackets.clear();
    LinkBarrier = 0;
    Backticks.reset();
    Html = HtmlScanMemo{};
    Closers.Found = false;
    Pos = TextStart = 0;
    Done = false;
  }

  void clearPiece() {
    Piece.Items.clear();
    Piece.Runs.clear();
    Piece.Tags.clear();
    Piece.Links.clear();
    Piece.Findings.clear();
    Piece.Decoded.clear();
    // Bottoms only move while delimiters are listed, and the list empties only here.
    if (DelimHead < 0 && !Delims.empty()) {
      Delims.clear();
      Bottoms.fill(-1);
      DelimTop = -1;
      SettledDelims = KeptDelims = CompactedSize = 0;
    } else if (Delims.size() >= 2 * CompactedSize + 64) {
      compactDelims();
    }
    PieceHandedOver = false;
  }

  DelimRun& runOf(const Delimiter& d) { return d.Kept ? Piece.KeptRuns[d.Run] : Piece.Runs[d.Run]; }

  // Copies the tag list from t of tags into KeptTags; returns its new head and, in last,
  // its new tail.
  int64_t keepTags(int64_t t, int64_t& last) {
    int64_t head = kNoTag;
    last = kNoTag;
    for (; t >= 0; t = Piece.Tags[static_cast<size_t>(t)].Next) {
      const int64_t at = static_cast<int64_t>(Piece.KeptTags.size());
      Piece.KeptTags.push_back(TagEvent{Piece.Tags[static_cast<size_t>(t)].Tag, kNoTag});
      if (last >= 0) {
        Piece.KeptTags[static_cast<size_t>(last)].Next = at;
      } else {
        head = at;
      }
      last = at;
    }
    return head;
  }

  // Before a piece is handed over: the runs of the delimiters that may still open, pushed
  // since the last piece, move to KeptRuns with their tags. Each moves once.
  // A delimiter with no run after Pos that could close it is done: its run is written
  // as it stands.
  void keepOpenDelims() {
    for (int64_t d = DelimTop; d >= 0 && static_cast<size_t>(d) >= KeptDelims;
         d = Delims[static_cast<size_t>(d)].Prev) {
      Delimiter& x = Delims[static_cast<size_t>(d)];
      if (!closerAhead(x.Char)) {
        removeDelim(d);  // its own links stay as they were: the walk goes on from them
        continue;
      }
      DelimRun& run = Piece.Runs[x.Run];
      run.Kept = static_cast<uint32_t>(Piece.KeptRuns.size());
      DelimRun kept;
      kept.Count = run.Count;
      int64_t last;
      kept.OpenTags = keepTags(run.OpenTags, last);
      kept.CloseTags = keepTags(run.CloseTags, kept.LastCloseTag);
      Piece.KeptRuns.push_back(kept);
      x.Kept = true;
      x.Run = run.Kept;
    }
    KeptDelims = Delims.size();
  }

  bool closerAhead(char c) {
    if (!Closers.Found) Closers.find(Text);
    return Closers.LastRun[static_cast<size_t>(ClosersAhead::runIndex(c))] > Pos;
  }

  // Whether no bracket is open that may still become a link: with no ']' after Pos, the
  // open ones stay text, and are let go.
  bool noLiveBracket() {
    if (Brackets.empty()) return true;
    if (!Closers.Found) Closers.find(Text);
    if (Closers.LastBracket > Pos) return false;
    Brackets.clear();
    LinkBarrier = 0;
    return true;
  }

  // Drops the dead entries of Delims, which grow while openers wait, renumbering the live
  // ones and the bottoms that point among them. Done when the array has doubled, so its
  // cost stays linear.
  void compactDelims() {
    std::vector<int64_t> old;  // the old index of each live delimiter, in order
    std::vector<Delimiter> live;
    for (int64_t d = DelimHead; d >= 0; d = Delims[static_cast<size_t>(d)].Next) {
      old.push_back(d);
      live.push_back(Delims[static_cast<size_t>(d)]);
    }
    for (size_t i = 0; i < live.size(); i++) {
      live[i].Prev = static_cast<int64_t>(i) - 1;
      live[i].Next = i + 1 < live.size() ? static_cast<int64_t>(i + 1) : -1;
    }
    // A bottom b keeps the openers after it: after the last live one at or below b.
    for (int64_t& b : Bottoms) {
      b = static_cast<int64_t>(std::upper_bound(old.begin(), old.end(), b) - old.begin()) - 1;
    }
    Delims = std::move(live);
    DelimHead = Delims.empty() ? -1 : 0;
    DelimTop = static_cast<int64_t>(Delims.size()) - 1;
    SettledDelims = KeptDelims = CompactedSize = Delims.size();
  }

  void addText(size_t start, size_t end) {
    if (end <= start) return;
    std::vector<InlineItem>& items = Piece.Items;
    if (!items.empty() && items.back().Kind == InlineKind::Text && items.back().End == start) {
      items.back().End = end;
      return;
    }
    addItem(InlineKind::Text, start, end);
  }

  void addItem(InlineKind k, size_t start = 0, size_t end = 0) {
    Piece.Items.push_back(InlineItem{k, 0, kNoIndex, kNoIndex, kNoIndex, start, end});
  }

  // --- delimiter list ---

  void removeDelim(int64_t d) {
    Delimiter& x = Delims[static_cast<size_t>(d)];
    if (x.Prev >= 0) Delims[static_cast<size_t>(x.Prev)].Next = x.Next;
    if (x.Next >= 0) Delims[static_cast<size_t>(x.Next)].Prev = x.Prev;
    if (DelimHead == d) DelimHead = x.Next;
    if (DelimTop == d) DelimTop = x.Prev;
  }

  void pushOpenTag(const Delimiter& d, EmphasisTag t) {
    std::vector<TagEvent>& tags = d.Kept ? Piece.KeptTags : Piece.Tags;
    DelimRun& it = runOf(d);
    tags.push_back(TagEvent{t, it.OpenTags});
    it.OpenTags = static_cast<int64_t>(tags.size() - 1);
  }

  void pushCloseTag(const Delimiter& d, EmphasisTag t) {
    std::vector<TagEvent>& tags = d.Kept ? Piece.KeptTags : Piece.Tags;
    DelimRun& it = runOf(d);
    tags.push_back(TagEvent{t, kNoTag});
    int64_t idx = static_cast<int64_t>(tags.size() - 1);
    if (it.LastCloseTag < 0) {
      it.CloseTags = idx;
    } else {
      tags[static_cast<size_t>(it.LastCloseTag)].Next = idx;
    }
    it.LastCloseTag = idx;
  }

  static size_t bottomKey(const Delimiter& d) {
    if (d.Char == '~') return 12 + d.OrigLen - 1;
    return (d.Char == '_' ? 6 : 0) + (d.CanOpen ? 3 : 0) + d.OrigLen % 3;
  }

  static bool canPair(const Delimiter& opener, const Delimiter& closer) {
    if (opener.Char != closer.Char || !opener.CanOpen) return false;
    if (closer.Char == '~') return opener.OrigLen == closer.OrigLen;
    if ((opener.CanClose || closer.CanOpen) && (opener.OrigLen + closer.OrigLen) % 3 == 0 &&
        !(opener.OrigLen % 3 == 0 && closer.OrigLen % 3 == 0))
      return false;
    return true;
  }

  // Resolves emphasis and strikethrough for the closers from cur on, pairing each with
  // the nearest opener above its key's bottom. Taking the closers in several calls, in
  // order and with the same bottoms, resolves them as one call would.
  void resolveEmphasis(int64_t cur, OpenersBottom& openersBottom) {
    while (cur >= 0) {
      Delimiter& closer = Delims[static_cast<size_t>(cur)];
      if (!closer.CanClose) {
        cur = closer.Next;
        continue;
      }
      size_t key = bottomKey(closer);
      int64_t op = closer.Prev;
      while (op > openersBottom[key] && !canPair(Delims[static_cast<size_t>(op)], closer))
        op = Delims[static_cast<size_t>(op)].Prev;
      if (op > openersBottom[key]) {
        Delimiter& opener = Delims[static_cast<size_t>(op)];
        DelimRun& oi = runOf(opener);
        DelimRun& ci = runOf(closer);
        size_t use;
        EmphasisTag t;
        if (closer.Char == '~') {
          use = ci.Count;
          t = EmphasisTag::Del;
        } else {
          use = oi.Count >= 2 && ci.Count >= 2 ? 2 : 1;
          t = use == 2 ? EmphasisTag::Strong : EmphasisTag::Em;
        }
        oi.Count -= use;
        ci.Count -= use;
        pushOpenTag(opener, t);
        pushCloseTag(closer, t);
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
  }

  // Resolves the delimiters above bottom (a link's text), then drops them.
  void resolveLinkText(int64_t bottom) {
    OpenersBottom openersBottom;
    openersBottom.fill(bottom);
    resolveEmphasis(bottom < 0 ? DelimHead : Delims[static_cast<size_t>(bottom)].Next, openersBottom);
    // Drop everything above bottom; later delimiters were all pushed after it.
    DelimTop = bottom;
    if (bottom < 0) {
      DelimHead = -1;
    } else {
      Delims[static_cast<size_t>(bottom)].Next = -1;
    }
    // Entries below SettledDelims stay: they are dead or settled, and their indices are
    // kept in Bottoms.
    Delims.resize(std::max(static_cast<size_t>(bottom + 1), SettledDelims));
  }

  // Outside brackets: resolves the closers not yet taken. The openers left over wait for
  // closers to come. A link's text is resolved apart from them, above its own bottom, and
  // dropped, so every delimiter from SettledDelims on is still in the list here.
  void settleEmphasis() {
    if (SettledDelims < Delims.size()) resolveEmphasis(static_cast<int64_t>(SettledDelims), Bottoms);
    SettledDelims = Delims.size();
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
    Piece.Items.push_back(
        InlineItem{InlineKind::Delim, c, static_cast<uint32_t>(Piece.Runs.size()), kNoIndex, kNoIndex, pos, end});
    DelimRun run;
    run.Count = len;
    Piece.Runs.push_back(run);
    int64_t idx = static_cast<int64_t>(Delims.size());
    Delims.push_back(Delimiter{Piece.Runs.size() - 1, DelimTop, -1, len, c, canOpen, canClose});
    if (DelimTop >= 0) {
      Delims[static_cast<size_t>(DelimTop)].Next = idx;
    } else {
      DelimHead = idx;
    }
    DelimTop = idx;
    return end;
  }

  // The start of the next maximal backtick run of exactly len characters at or after
  // pos, which ends a backtick run or is a position no run covers.
  size_t findBacktickRun(size_t len, size_t pos) {
    BacktickMemo& memo = Backticks;
    memo.Used = true;
    size_t i;
    if (memo.seenFrom(len, pos)) {
      i = pos;  // one lies between pos and the frontier: find the first
    } else if (memo.Frontier >= Text.size()) {
      return kNoMatch;
    } else {
      i = std::max(pos, memo.Frontier);
    }
    for (i = Text.find('`', i); i != std::string_view::npos; i = Text.find('`', i)) {
      size_t s = i;
      while (i < Text.size() && Text[i] == '`') i++;
      memo.see(i - s, s);
      memo.Frontier = std::max(memo.Frontier, i);
      if (i - s == len) return s;
    }
    memo.Frontier = Text.size();
    return kNoMatch;
  }

  size_t handleBackticks(size_t pos, size_t& textStart) {
    size_t end = pos;
    while (end < Text.size() && Text[end] == '`') end++;
    size_t len = end - pos;
    size_t close = findBacktickRun(len, end);
    if (close == kNoMatch) return end;  // literal backticks stay in the text run
    addText(textStart, pos);
    addItem(InlineKind::Code, end, close);
    textStart = close + len;
    return textStart;
  }

  void pushBracket(size_t pos, size_t len, bool image) {
    addItem(InlineKind::Bracket, pos, pos + len);
    if (!Brackets.empty()) Brackets.back().BracketAfter = true;
    Brackets.push_back(Bracket{Piece.Items.size() - 1, DelimTop, pos + len, image, false});
  }

  void popBracket() {
    Brackets.pop_back();
    LinkBarrier = std::min(LinkBarrier, Brackets.size());
  }

  size_t appendDecoded(std::string_view raw) {
    size_t off = Piece.Decoded.size();
    appendResolved(Piece.Decoded, raw);
    return off;
  }

  // An inline link's "(destination title)" from pos (just after '('). Returns the end.
  size_t tryInlineLink(size_t pos, LinkData& ld) {
    size_t p = skipSpaceAndOneNewline(Text, pos);
    if (p < Text.size() && Text[p] == ')') return p + 1;
    std::string_view rawDest;
    size_t destEnd = scanLinkDestination(Text, p, rawDest);
    if (destEnd == kNoMatch) return kNoMatch;
    size_t q = skipSpaceAndOneNewline(Text, destEnd);
    std::string_view rawTitle;
    bool hasTitle = false;
    if (q < Text.size() && Text[q] != ')') {
      if (q == destEnd) return kNoMatch;
      size_t titleEnd = scanLinkTitle(Text, q, rawTitle);
      if (titleEnd == kNoMatch) return kNoMatch;
      q = skipSpaceAndOneNewline(Text, titleEnd);
      hasTitle = true;
    }
    if (q >= Text.size() || Text[q] != ')') return kNoMatch;
    ld.WrittenOff = static_cast<size_t>(rawDest.data() - Text.data());
    ld.WrittenLen = rawDest.size();
    ld.DestOff = appendDecoded(rawDest);
    ld.DestLen = Piece.Decoded.size() - ld.DestOff;
    if (hasTitle) {
      ld.TitleOff = appendDecoded(rawTitle);
      ld.TitleLen = Piece.Decoded.size() - ld.TitleOff;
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

  // After ']' at pos with an active bracket on top: the end of the link, or kNoMatch.
  size_t tryLink(size_t pos, const Bracket& b, LinkData& ld) {
    size_t after = pos + 1;
    if (after < Text.size() && Text[after] == '(') {
      size_t end = tryInlineLink(after + 1, ld);
      if (end != kNoMatch) return end;
    }
    std::string_view content = Text.substr(b.ContentStart, pos - b.ContentStart);
    std::string_view label;
    size_t end = kNoMatch;
    std::string_view raw;
    size_t labelEnd = scanLinkLabel(Text, after, raw);
    if (labelEnd != kNoMatch && !raw.empty()) {
      label = raw;  // full reference: no fallback to the bracket text
      end = labelEnd;
    } else if (!b.BracketAfter) {
      label = content;  // collapsed "[]" or shortcut
      end = labelEnd != kNoMatch ? labelEnd : after;
    } else {
      return kNoMatch;
    }
    const LinkRef* ref = lookupRef(label);
    if (!ref) return kNoMatch;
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
    if (end == kNoMatch) {
      if (NoteFindings) noteUnresolved(pos, b);
      popBracket();
      return pos + 1;
    }
    addText(textStart, pos);
    const uint32_t link = static_cast<uint32_t>(Piece.Links.size());
    Piece.Links.push_back(ld);
    InlineItem& open = Piece.Items[b.ItemIndex];
    open.Kind = b.Image ? InlineKind::ImageOpen : InlineKind::LinkOpen;
    open.Link = link;
    resolveLinkText(b.DelimBottom);
    addItem(b.Image ? InlineKind::ImageClose : InlineKind::LinkClose);
    Piece.Items.back().Link = link;
    popBracket();
    if (!b.Image) LinkBarrier = Brackets.size();  // no links inside links
    textStart = end;
    return end;
  }

  // After a bracket b closed at pos made no link: whether its source is a full or collapsed
  // reference whose label has no definition, or a footnote. "a[i][j]" and "f(x)[k][l]" are
  // indexes, not references; a bracket of prose ("[sic]") is neither.
  void noteUnresolved(size_t pos, const Bracket& b) {
    auto isLabelSpace = [](char c) { return isSpaceOrLineEnd(static_cast<unsigned char>(c)); };
    std::string_view content = Text.substr(b.ContentStart, pos - b.ContentStart);
    size_t open = b.ContentStart - (b.Image ? 2 : 1);
    size_t after = pos + 1;
    UnresolvedRef u{BodyFindingKind::NoDefinition, 0, 0};
    std::string_view label;
    if (after < Text.size() && Text[after] == '[') {
      if (scanLinkLabel(Text, after, label) == kNoMatch) return;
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
      u = UnresolvedRef{BodyFindingKind::Footnote, open, after};
    }
    Piece.Items[b.ItemIndex].Finding = static_cast<uint32_t>(Piece.Findings.size());
    Piece.Findings.push_back(u);
  }

  size_t handleNewline(size_t pos, size_t& textStart) {
    size_t s = pos;
    while (s > textStart && Text[s - 1] == ' ') s--;
    addText(textStart, s);
    addItem(pos - s >= 2 ? InlineKind::HardBreak : InlineKind::SoftBreak);
    pos++;
    while (pos < Text.size() && isSpaceOrTab(static_cast<unsigned char>(Text[pos]))) pos++;
    textStart = pos;
    return pos;
  }

  // Reads the construct at pos, a byte that stopped the plain-text scan. Returns where
  // the scan goes on.
  size_t step(size_t pos, size_t& textStart) {
    const size_t n = Text.size();
    switch (static_cast<unsigned char>(Text[pos])) {
      case '\n':
        // A plain line end stays inside the text run: it is written as it stands.
        if (pos > 0 && Text[pos - 1] != ' ' && pos + 1 < n && Text[pos + 1] != ' ' && Text[pos + 1] != '\t')
          return pos + 1;
        return handleNewline(pos, textStart);
      case '\\':
        if (pos + 1 < n && Text[pos + 1] == '\n') {
          addText(textStart, pos);
          addItem(InlineKind::HardBreak);
          pos += 2;
          while (pos < n && isSpaceOrTab(static_cast<unsigned char>(Text[pos]))) pos++;
          textStart = pos;
          return pos;
        }
        if (pos + 1 < n && isAsciiPunct(static_cast<unsigned char>(Text[pos + 1]))) {
          addText(textStart, pos);
          textStart = pos + 1;
          return pos + 2;
        }
        return pos + 1;
      case '`': return handleBackticks(pos, textStart);
      case '*':
      case '_':
      case '~': addText(textStart, pos); return textStart = handleDelimRun(pos);
      case '[':
        addText(textStart, pos);
        pushBracket(pos, 1, false);
        return textStart = pos + 1;
      case '!':
        if (pos + 1 < n && Text[pos + 1] == '[') {
          addText(textStart, pos);
          pushBracket(pos, 2, true);
          return textStart = pos + 2;
        }
        return pos + 1;
      case ']': return handleCloseBracket(pos, textStart);
      case '<': {
        bool email = false;
        size_t len = scanAutolink(Text, pos, email);
        if (len > 0) {
          addText(textStart, pos);
          addItem(email ? InlineKind::EmailLink : InlineKind::Autolink, pos + 1, pos + len - 1);
        } else if ((len = scanInlineHtml(Text, pos, Html)) > 0) {
          addText(textStart, pos);
          addItem(InlineKind::RawHtml, pos, pos + len);
        } else {
          return pos + 1;
        }
        return textStart = pos + len;
      }
      case '&': {
        size_t off = Piece.Decoded.size();
        size_t len = readMarkdownCharRef(Text.substr(pos), Piece.Decoded);
        if (len == 0) return pos + 1;
        addText(textStart, pos);
        addItem(InlineKind::Decoded, off, Piece.Decoded.size());
        return textStart = pos + len;
      }
      default: return pos + 1;
    }
  }

  // Parses on to the end of the next final piece; false once the text is done.
  bool parsePiece() {
    if (Done) return false;  // the next leaf's reset clears the last piece
    if (PieceHandedOver) clearPiece();
    const size_t n = Text.size();
    size_t tried = Piece.Items.size();
    while (Pos < n) {
      Pos = skipPlain(Text, Pos);
      if (Pos >= n) break;
      Pos = step(Pos, TextStart);
      if (Piece.Items.size() - tried >= PieceItems && noLiveBracket()) {
        settleEmphasis();
        if (DelimHead >= 0) keepOpenDelims();
        return PieceHandedOver = true;
      }
    }
    addText(TextStart, n);
    settleEmphasis();
    Done = true;
    return PieceHandedOver = true;
  }
};

}  // namespace

struct InlineParser {
  Parser P;
};

InlineScratch::InlineScratch() = default;
InlineScratch::~InlineScratch() = default;
InlineScratch::InlineScratch(InlineScratch&&) noexcept = default;
InlineScratch& InlineScratch::operator=(InlineScratch&&) noexcept = default;

void beginInlines(InlineScratch& scratch, std::string_view text, const RefMap& refs, bool findings,
                  size_t plainPrefix) {
  // The parser's vectors keep their capacity from leaf to leaf.
  if (!scratch.Parser) scratch.Parser = std::make_unique<InlineParser>();
  Parser& parser = scratch.Parser->P;
  parser.reset(text, refs, scratch.Misses, scratch.PieceItems, findings);
  parser.Pos = std::min(plainPrefix, text.size());  // the text before it holds nothing to read
}

const InlineItems* nextInlinePiece(InlineScratch& scratch) {
  Parser& parser = scratch.Parser->P;
  return parser.parsePiece() ? &parser.Piece : nullptr;
}

size_t plainInlinePrefix(std::string_view text) { return skipPlain(text, 0); }

void endInlines(InlineScratch& scratch) {
  Parser& parser = scratch.Parser->P;
  constexpr size_t kKeepItems = size_t{1} << 16;
  if (parser.Piece.Items.capacity() > kKeepItems || parser.Delims.capacity() > kKeepItems ||
      parser.Piece.Decoded.capacity() > 16 * kKeepItems)
    parser = Parser{};
}

}  // namespace markdown
