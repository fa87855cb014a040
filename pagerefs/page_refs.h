#pragma once
// What the link check keeps of a page from its conversion: the references that stay in the
// site and the ids a fragment can name. Made as soon as the page is converted, so that the
// converter's notes (every link, the text of every raw HTML piece) need not be held until
// the site is finished.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/markdown.h"

// How a reference names its target in a message. Finding: no reference but a finding of
// the conversion, whose message is the destination's text; there is nothing to resolve.
enum class RefWord : uint8_t { Link, Image, Source, Finding };

// A link or image of the Markdown, or an href, src, poster or srcset candidate of its raw
// HTML. Its texts are ranges of PageRefs::Text: the destination (character references
// decoded, as a browser is given it) and, after it unless they are the same, the
// reference as written.
struct PageRef {
  size_t Start = 0;
  size_t DestSize = 0;
  size_t WrittenSize = 0;
  uint32_t Line = 0;  // the body line (from 1)
  RefWord Word = RefWord::Link;
  bool WrittenApart = false;  // the written form follows the destination
};

struct PageRefs {
  std::vector<PageRef> Refs;      // in source order
  std::string Text;               // the texts of the refs
  std::string IdText;             // the ids, one after another
  std::vector<size_t> IdEnds;     // where each id of IdText ends
  bool HasBase = false;           // a base element sets where the links lead
};

inline std::string_view refDest(const PageRefs& p, const PageRef& r) {
  return std::string_view(p.Text).substr(r.Start, r.DestSize);
}
inline std::string_view refWritten(const PageRefs& p, const PageRef& r) {
  return std::string_view(p.Text).substr(r.WrittenApart ? r.Start + r.DestSize : r.Start, r.WrittenSize);
}

// Replaces refs with what notes hold: the links and raw HTML references that do not leave
// the site (a scheme or "//host": nothing to check), the conversion's findings as
// messages, the heading ids and the ids and a names of the raw HTML, decoded. A base
// element's href is a finding too. Sized to fit: refs are held to the end of the run.
void keepPageRefs(const markdown::BodyNotes& notes, PageRefs& refs);

// Calls fn(url) for each image candidate of a srcset value, in order: the URLs without
// their descriptors ("a.png 1x, b.png 2x" gives a.png and b.png).
void forEachSrcsetUrl(std::string_view srcset, const std::function<void(std::string_view)>& fn);

// s, an attribute value, with its character references decoded as a browser decodes them
// (in scratch); s itself when it has none. The converter's own attribute values hold only
// references that every rule reads alike.
std::string_view decodeReferences(std::string_view s, std::string& scratch);
