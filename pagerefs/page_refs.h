#pragma once
// What the link check keeps of a page from its conversion: the references that stay in the
// site and the ids a fragment can name. Made as soon as the page is converted, so that the
// converter's notes (every link, the text of every raw HTML piece) need not be held until
// the site is finished.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/markdown.h"

// How a reference names its target in a message.
enum class RefWord : uint8_t { Link, Image, Source };

// A link or image of the Markdown, or an href or src attribute of its raw HTML. Its texts
// are ranges of PageRefs::Text: the destination (character references decoded, as a
// browser is given it) and, after it unless they are the same, the reference as written.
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
};

inline std::string_view refDest(const PageRefs& p, const PageRef& r) {
  return std::string_view(p.Text).substr(r.Start, r.DestSize);
}
inline std::string_view refWritten(const PageRefs& p, const PageRef& r) {
  return std::string_view(p.Text).substr(r.WrittenApart ? r.Start + r.DestSize : r.Start, r.WrittenSize);
}

// Replaces refs with what notes hold: the links and raw HTML references that do not leave
// the site (a scheme or "//host": nothing to check), the heading ids and the ids and
// a names of the raw HTML, decoded. Sized to fit: refs are held to the end of the run.
void keepPageRefs(const markdown::BodyNotes& notes, PageRefs& refs);

// s with its character references decoded, in scratch; s itself when it has none.
std::string_view decodeReferences(std::string_view s, std::string& scratch);
