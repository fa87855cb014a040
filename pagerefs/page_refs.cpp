#include "pagerefs/page_refs.h"

#include "pagerefs/html_scan.h"
#include "pagerefs/url.h"
#include "markdown/escape.h"

std::string_view decodeReferences(std::string_view s, std::string& scratch) {
  if (s.find('&') == std::string_view::npos) return s;
  scratch.clear();
  scratch.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    if (s[i] == '&') {
      size_t n = markdown::decodeEntity(s.substr(i), scratch);
      if (n > 0) {
        i += n;
        continue;
      }
    }
    scratch.push_back(s[i++]);
  }
  return scratch;
}

namespace {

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
  Keeper k{refs, {}};
  for (const std::string& id : notes.HeadingIds) k.id(id);
  // Links and raw pieces come in two lists; their Seq numbers give the one source order.
  std::vector<HtmlRef> scanned;
  size_t a = 0, b = 0;
  const std::vector<markdown::BodyLink>& links = notes.Links;
  const std::vector<markdown::BodyHtml>& raw = notes.RawHtml;
  while (a < links.size() || b < raw.size()) {
    if (b == raw.size() || (a < links.size() && links[a].Seq < raw[b].Seq)) {
      // What the browser is given: the destination as the converter wrote it.
      const markdown::BodyLink& l = links[a++];
      k.ref(l.Image ? RefWord::Image : RefWord::Link, markdown::linkWritten(notes, l), markdown::linkHref(notes, l),
            l.Line);
      continue;
    }
    const markdown::BodyHtml& piece = raw[b++];
    scanned.clear();
    scanHtmlRefs(markdown::htmlText(notes, piece), piece.Line, scanned);
    for (const HtmlRef& r : scanned) {
      if (r.Kind == HtmlRefKind::Id) {
        k.id(decodeReferences(r.Value, k.Decoded));
      } else {
        k.ref(r.Kind == HtmlRefKind::Href ? RefWord::Link : r.OnImage ? RefWord::Image : RefWord::Source, r.Value,
              r.Value, r.Line);
      }
    }
  }
  refs.Refs.shrink_to_fit();
  refs.Text.shrink_to_fit();
  refs.IdText.shrink_to_fit();
  refs.IdEnds.shrink_to_fit();
}
