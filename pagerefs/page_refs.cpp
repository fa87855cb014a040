/*
 * Packs the in-site references, findings and ids of one converted page into three byte strings and
 * reads them back. keepNotes merges a batch of notes into source order and hands each entry to a
 * Keeper, which decodes it, drops what leaves the site and appends varints. nextRef and nextId
 * undo this with a cursor. Lines, text offsets and ids are stored relative to what came before, so
 * beginPageRefs must come before a page's first batch, the same RefKeeper must serve all its
 * batches, and reading must start at the front and go in order.
 */
#include "pagerefs/page_refs.h"

#include <algorithm>
#include <iterator>

#include "base/ascii.h"
#include "base/attr_refs.h"
#include "base/utf8.h"
#include "pagerefs/html_scan.h"
#include "pagerefs/url.h"

std::string_view decodeReferences(std::string_view s, std::string& scratch) {
  // The result views either s or scratch, so it holds only until scratch is next changed, and s
  // must not itself be a view of scratch.
  size_t amp = s.find('&');
  if (amp == std::string_view::npos) return s;
  scratch.assign(s.substr(0, amp));
  for (size_t i = amp; i < s.size();) {
    if (s[i] != '&') {
      size_t next = s.find('&', i);
      if (next == std::string_view::npos) next = s.size();
      scratch.append(s.substr(i, next - i));
      i = next;
      continue;
    }
    AttrCharRef r = readAttrCharRef(s, i);
    // Nothing decodes here, so the '&' stays as text. The loop moves on by r.Length in this case
    // too, which must not be 0 or it would never end.
    if (r.Count == 0) {
      scratch.push_back('&');
    } else {
      for (uint8_t k = 0; k < r.Count; k++) appendUtf8(scratch, r.Chars[k]);
    }
    i += r.Length;
  }
  return scratch;
}

void forEachSrcsetUrl(std::string_view s, const std::function<void(std::string_view)>& fn) {
  auto isSpace = [](char c) { return isHtmlSpace(static_cast<unsigned char>(c)); };
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (isSpace(s[i]) || s[i] == ',')) i++;
    if (i >= s.size()) break;
    size_t start = i;
    while (i < s.size() && !isSpace(s[i])) i++;
    std::string_view url = s.substr(start, i - start);
    // url has at least one character: the skip above stopped at a byte that is neither white space
    // nor a comma.
    if (url.back() == ',') {
      // "a.png, b.png": commas at its end end the URL, which then has no descriptors; a
      // comma inside it is part of it.
      while (!url.empty() && url.back() == ',') url.remove_suffix(1);
      if (!url.empty()) fn(url);
      continue;
    }
    fn(url);
    // The descriptors run to the next comma outside parentheses.
    bool inParens = false;
    // The comma that ends the descriptors is left for the skip at the top of the loop. In "/f.png
    // (max-width: 9px, odd) 2x, /g.png" the first comma is passed over and the second ends the
    // candidate. A parenthesis left open takes in the rest of the value.
    for (; i < s.size(); i++) {
      if (s[i] == '(')
        inParens = true;
      else if (s[i] == ')')
        inParens = false;
      else if (s[i] == ',' && !inParens)
        break;
    }
  }
}

namespace {

// A label or marker as one line of a message: each run of white space one space.
std::string oneLine(std::string_view s) {
  std::string out;
  // White space seen but not yet written. It is written only ahead of a later character, so runs
  // at either end vanish: "no\n  label" gives "no label".
  bool space = false;
  for (char c : s) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      space = true;
      continue;
    }
    if (space && !out.empty()) out.push_back(' ');
    space = false;
    out.push_back(c);
  }
  return out;
}

std::string findingMessage(markdown::BodyFindingKind kind, std::string_view text) {
  switch (kind) {
    case markdown::BodyFindingKind::NoDefinition: return "no definition for [" + oneLine(text) + "]";
    case markdown::BodyFindingKind::Footnote: return "footnotes are not supported: " + oneLine(text) + " stays text";
    case markdown::BodyFindingKind::TaskMarker: break;
  }
  std::string marker(text);
  return "task marker: " + marker + " becomes a checkbox; write \\" + marker + " for text";
}

constexpr std::string_view kBaseMessage = "<base href> changes where the links of this page lead: they are not checked";

// Seven bits a byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
void putVarint(std::string& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<char>((v & 0x7F) | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<char>(v));
}

uint64_t getVarint(std::string_view in, size_t& at) {
  uint64_t v = 0;
  for (int shift = 0; at < in.size(); shift += 7) {
    const auto b = static_cast<unsigned char>(in[at++]);
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (b < 0x80) break;
  }
  return v;
}

// The texts of one ref, an entry of PageRefs::Texts at at; at moves past it.
void readTexts(std::string_view texts, size_t& at, std::string_view& dest, std::string_view& written) {
  // The low bit of head tells whether a written form of its own follows; the bits above it are the
  // destination's length. Both results are views into texts.
  const uint64_t head = getVarint(texts, at);
  dest = texts.substr(at, head >> 1);
  at += dest.size();
  written = dest;
  if (head & 1) {
    const uint64_t size = getVarint(texts, at);
    written = texts.substr(at, size);
    at += written.size();
  }
}

size_t recentSlot(std::string_view dest, std::string_view written) {
  // Only picks a slot: two different pairs may share one, so put compares the texts themselves.
  const size_t h =
      std::hash<std::string_view>{}(dest)*31 + (written == dest ? 0 : std::hash<std::string_view>{}(written));
  return h % RefKeeper::kRecent;
}

// Holds no state of its own, so a new Keeper for each batch carries on where the last one stopped.
struct Keeper {
  RefKeeper& K;
  PageRefs& Out;

  void put(RefWord word, std::string_view dest, std::string_view written, uint32_t line) {
    // Lines can go back as well as forward, so the low bit holds the direction: from 5 to 8 is
    // stored as 6, from 8 to 5 as 5. Widening to 64 bits first keeps the shift from overflowing.
    putVarint(Out.Refs, line >= K.Line ? uint64_t{line - K.Line} << 1 : (uint64_t{K.Line - line} << 1) - 1);
    K.Line = line;
    const size_t slot = recentSlot(dest, written);
    if (const uint32_t recent = K.Recent[slot]) {
      size_t at = recent - 1;
      std::string_view d, w;
      readTexts(Out.Texts, at, d, w);
      if (d == dest && w == written) {
        // Stored as the distance back from the present end of Texts, with bit 2 clear. With 40
        // bytes in Texts, an entry at 30 and the word Link, this is 10 << 3 = 80.
        putVarint(Out.Refs, (uint64_t{Out.Texts.size() - (recent - 1)} << 3) | static_cast<uint64_t>(word));
        return;
      }
    }
    const size_t start = Out.Texts.size();
    // An offset too large for the table is entered as none: the text is still stored, but later
    // refs can't share it.
    K.Recent[slot] = start < UINT32_MAX ? static_cast<uint32_t>(start + 1) : 0;
    // Bit 2 marks a new entry at the end of Texts. The word has just the two bits below it, so a
    // fifth RefWord would not fit.
    putVarint(Out.Refs, 4 | static_cast<uint64_t>(word));
    const bool apart = written != dest;
    putVarint(Out.Texts, (uint64_t{dest.size()} << 1) | (apart ? 1 : 0));
    Out.Texts.append(dest);
    if (apart) {
      putVarint(Out.Texts, written.size());
      Out.Texts.append(written);
    }
  }

  void ref(RefWord word, std::string_view written, std::string_view encoded, uint32_t line) {
    std::string_view dest = decodeReferences(encoded, K.Decoded);
    // Tested after decoding, since a character reference can hide a scheme's colon, as in
    // "https&#58;".
    if (leavesSite(dest)) return;
    put(word, dest, written, line);
  }

  // Goes straight to put, so a message is neither decoded nor dropped as a link off the site.
  void finding(std::string_view message, uint32_t line) { put(RefWord::Finding, message, message, line); }

  void html(const HtmlRef& r) {
    switch (r.Kind) {
      case HtmlRefKind::Id: id(decodeReferences(r.Value, K.Decoded)); return;
      case HtmlRefKind::Base:
        // One finding a page, even when the base elements fall in different batches.
        if (!Out.HasBase) finding(kBaseMessage, r.Line);
        Out.HasBase = true;
        return;
      case HtmlRefKind::SrcSet:
        forEachSrcsetUrl(r.Value, [&](std::string_view url) { ref(RefWord::Image, url, url, r.Line); });
        return;
      case HtmlRefKind::Href: ref(RefWord::Link, r.Value, r.Value, r.Line); return;
      case HtmlRefKind::Src: ref(r.OnImage ? RefWord::Image : RefWord::Source, r.Value, r.Value, r.Line); return;
    }
  }

  // "faq-1" after "faq" is stored as 3, 2 and "-1". A repeated id still gets an entry, with
  // nothing in its rest.
  void id(std::string_view id) {
    const size_t most = std::min(id.size(), K.LastId.size());
    size_t shared = 0;
    while (shared < most && id[shared] == K.LastId[shared]) shared++;
    putVarint(Out.Ids, shared);
    putVarint(Out.Ids, id.size() - shared);
    Out.Ids.append(id.substr(shared));
    K.LastId.assign(id);
  }
};

}  // namespace

bool nextRef(const PageRefs& refs, RefCursor& at, PageRef& r) {
  if (at.At >= refs.Refs.size()) return false;
  const uint64_t line = getVarint(refs.Refs, at.At);
  at.Line = (line & 1) ? at.Line - static_cast<uint32_t>((line + 1) >> 1) : at.Line + static_cast<uint32_t>(line >> 1);
  const uint64_t head = getVarint(refs.Refs, at.At);
  r.Line = at.Line;
  r.Word = static_cast<RefWord>(head & 3);
  size_t texts = at.TextsAt;
  if (!(head & 4)) texts -= static_cast<size_t>(head >> 3);
  readTexts(refs.Texts, texts, r.Dest, r.Written);
  // Only a new entry moves TextsAt, which keeps it equal to the size Texts had when the ref was
  // written; the distances back count from there.
  if (head & 4) at.TextsAt = texts;
  return true;
}

bool nextId(const PageRefs& refs, IdCursor& at) {
  if (at.At >= refs.Ids.size()) return false;
  const uint64_t shared = getVarint(refs.Ids, at.At);
  const uint64_t rest = getVarint(refs.Ids, at.At);
  // Keeps the shared start of the id before, so a caller must leave at.Id unchanged between calls.
  at.Id.resize(static_cast<size_t>(shared));
  at.Id.append(std::string_view(refs.Ids).substr(at.At, rest));
  at.At += static_cast<size_t>(rest);
  return true;
}

void beginPageRefs(RefKeeper& k, PageRefs& refs, size_t bodySize) {
  refs.Refs.clear();
  refs.Texts.clear();
  refs.Ids.clear();
  // A ref takes two bytes or so, a heading id a few: room not written to costs nothing.
  refs.Refs.reserve(bodySize / 16);
  refs.Ids.reserve(bodySize / 16);
  refs.HasBase = false;
  // Old offsets would point into the Texts just emptied. Line and LastId restart at the values a
  // new cursor has.
  std::fill(std::begin(k.Recent), std::end(k.Recent), 0u);
  k.Line = 0;
  k.LastId.clear();
}

void keepNotes(RefKeeper& k, const markdown::BodyNotes& notes, PageRefs& refs) {
  Keeper keep{k, refs};
  // Within a batch the heading ids go ahead of those of the raw HTML, wherever they stand in the
  // source.
  for (const std::string& id : notes.HeadingIds) keep.id(id);
  // Links, raw pieces and findings come in three lists; their Seq numbers give the one
  // source order.
  std::vector<HtmlRef> scanned;
  size_t a = 0, b = 0, c = 0;
  const std::vector<markdown::BodyLink>& links = notes.Links;
  const std::vector<markdown::BodyHtml>& raw = notes.RawHtml;
  const std::vector<markdown::BodyFinding>& findings = notes.Findings;
  constexpr uint32_t kDone = UINT32_MAX;
  for (;;) {
    const uint32_t la = a < links.size() ? links[a].Seq : kDone;
    const uint32_t rb = b < raw.size() ? raw[b].Seq : kDone;
    const uint32_t fc = c < findings.size() ? findings[c].Seq : kDone;
    if (a == links.size() && b == raw.size() && c == findings.size()) break;
    // On equal Seq numbers a link goes first, then raw HTML, then a finding. The size tests keep a
    // finished list, whose number is kDone, from being indexed.
    if (la <= rb && la <= fc && a < links.size()) {
      // What the browser is given: the destination as the converter wrote it.
      const markdown::BodyLink& l = links[a++];
      keep.ref(l.Image ? RefWord::Image : RefWord::Link, markdown::linkWritten(notes, l), markdown::linkHref(notes, l),
               l.Line);
    } else if (rb <= fc && b < raw.size()) {
      const markdown::BodyHtml& piece = raw[b++];
      scanned.clear();
      scanHtmlRefs(markdown::htmlText(notes, piece), piece.Line, scanned);
      for (const HtmlRef& r : scanned) keep.html(r);
    } else {
      const markdown::BodyFinding& f = findings[c++];
      keep.finding(findingMessage(f.Kind, markdown::findingText(notes, f)), f.Line);
    }
  }
}

// For use after the last batch: shrinking may move the strings, which would leave views from
// nextRef dangling.
void endPageRefs(PageRefs& refs) {
  refs.Refs.shrink_to_fit();
  refs.Texts.shrink_to_fit();
  refs.Ids.shrink_to_fit();
}
