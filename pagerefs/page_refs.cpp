#include "pagerefs/page_refs.h"

#include "base/ascii.h"
#include "base/attr_refs.h"
#include "base/utf8.h"
#include "pagerefs/html_scan.h"
#include "pagerefs/url.h"

std::string_view decodeReferences(std::string_view s, std::string& scratch) {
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
    for (; i < s.size(); i++) {
      if (s[i] == '(') inParens = true;
      else if (s[i] == ')') inParens = false;
      else if (s[i] == ',' && !inParens) break;
    }
  }
}

namespace {

// A label or marker as one line of a message: each run of white space one space.
std::string oneLine(std::string_view s) {
  std::string out;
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
    case markdown::BodyFindingKind::NoDefinition:
      return "no definition for [" + oneLine(text) + "]";
    case markdown::BodyFindingKind::Footnote:
      return "footnotes are not supported: " + oneLine(text) + " stays text";
    case markdown::BodyFindingKind::TaskMarker:
      break;
  }
  std::string marker(text);
  return "task marker: " + marker + " becomes a checkbox; write \\" + marker + " for text";
}

constexpr std::string_view kBaseMessage = "<base href> changes where the links of this page lead: they are not checked";

struct Keeper {
  PageRefs& Out;
  std::string Decoded;

  void ref(RefWord word, std::string_view written, std::string_view encoded, uint32_t line) {
    std::string_view dest = decodeReferences(encoded, Decoded);
    if (leavesSite(dest)) return;
    PageRef r;
    r.Start = Out.Text.size();
    r.DestSize = dest.size();
    r.WrittenSize = written.size();
    r.Line = line;
    r.Word = word;
    Out.Text.append(dest);
    if (written != dest) {
      r.WrittenApart = true;
      Out.Text.append(written);
    }
    Out.Refs.push_back(r);
  }

  void finding(std::string_view message, uint32_t line) {
    PageRef r;
    r.Start = Out.Text.size();
    r.DestSize = r.WrittenSize = message.size();
    r.Line = line;
    r.Word = RefWord::Finding;
    Out.Text.append(message);
    Out.Refs.push_back(r);
  }

  void html(const HtmlRef& r) {
    switch (r.Kind) {
      case HtmlRefKind::Id:
        id(decodeReferences(r.Value, Decoded));
        return;
      case HtmlRefKind::Base:
        if (!Out.HasBase) finding(kBaseMessage, r.Line);
        Out.HasBase = true;
        return;
      case HtmlRefKind::SrcSet:
        forEachSrcsetUrl(r.Value, [&](std::string_view url) { ref(RefWord::Image, url, url, r.Line); });
        return;
      case HtmlRefKind::Href:
        ref(RefWord::Link, r.Value, r.Value, r.Line);
        return;
      case HtmlRefKind::Src:
        ref(r.OnImage ? RefWord::Image : RefWord::Source, r.Value, r.Value, r.Line);
        return;
    }
  }

  void id(std::string_view id) {
    Out.IdText.append(id);
    Out.IdEnds.push_back(Out.IdText.size());
  }
};

}  // namespace

void keepPageRefs(const markdown::BodyNotes& notes, PageRefs& refs) {
  refs.Refs.clear();
  refs.Text.clear();
  refs.IdText.clear();
  refs.IdEnds.clear();
  refs.HasBase = false;
  Keeper k{refs, {}};
  for (const std::string& id : notes.HeadingIds) k.id(id);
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
    if (la <= rb && la <= fc && a < links.size()) {
      // What the browser is given: the destination as the converter wrote it.
      const markdown::BodyLink& l = links[a++];
      k.ref(l.Image ? RefWord::Image : RefWord::Link, markdown::linkWritten(notes, l), markdown::linkHref(notes, l),
            l.Line);
    } else if (rb <= fc && b < raw.size()) {
      const markdown::BodyHtml& piece = raw[b++];
      scanned.clear();
      scanHtmlRefs(markdown::htmlText(notes, piece), piece.Line, scanned);
      for (const HtmlRef& r : scanned) k.html(r);
    } else {
      const markdown::BodyFinding& f = findings[c++];
      k.finding(findingMessage(f.Kind, markdown::findingText(notes, f)), f.Line);
    }
  }
  refs.Refs.shrink_to_fit();
  refs.Text.shrink_to_fit();
  refs.IdText.shrink_to_fit();
  refs.IdEnds.shrink_to_fit();
}
