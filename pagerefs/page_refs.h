#pragma once
// What the link check keeps of a page from its conversion: the references that stay in the
// site and the ids a fragment can name. Made while the page is converted, batch by batch of
// the converter's notes, so that the notes (every link, the text of every raw HTML piece)
// are never held whole, let alone until the site is finished.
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
// HTML, as nextRef reads it back: the destination (character references decoded, as a
// browser is given it) and the reference as written, the same text when they are.
struct PageRef {
  std::string_view Dest;
  std::string_view Written;
  uint32_t Line = 0;  // the body line (from 1)
  RefWord Word = RefWord::Link;
};

// Held for every page to the end of the run, so packed: a huge page has millions of refs,
// most of them to a few destinations. Refs: for each, its line as the difference from the
// one before and where its texts are in Texts, each a varint. Texts: a destination and its
// written form; a text that a ref of the last few hundred had is not stored again. Ids:
// each as the length it shares with the id before it and the rest.
struct PageRefs {
  std::string Refs;
  std::string Texts;
  std::string Ids;
  bool HasBase = false;  // a base element sets where the links lead
};

// Where nextRef and nextId are in a PageRefs: starts at the first.
struct RefCursor {
  size_t At = 0;
  size_t TextsAt = 0;  // the end of the texts read so far
  uint32_t Line = 0;
};
struct IdCursor {
  size_t At = 0;
  std::string Id;  // the id read last
};

// Reads the next ref into r (whose views point into refs); false after the last.
bool nextRef(const PageRefs& refs, RefCursor& at, PageRef& r);
// Reads the next id (at.Id); false after the last.
bool nextId(const PageRefs& refs, IdCursor& at);

// What keeping the refs of one page carries from one batch of notes to the next.
struct RefKeeper {
  static constexpr size_t kRecent = 256;
  uint32_t Recent[kRecent] = {};  // offset + 1 in Texts of recent texts, by hash; 0: none
  uint32_t Line = 0;              // of the last ref kept
  std::string LastId;
  std::string Decoded;
};

// Empties refs and k for a page whose body has bodySize bytes, and makes room for the refs
// of a body thick with links: grown step by step, a huge page's refs would leave the
// buffers they outgrew in the heap.
void beginPageRefs(RefKeeper& k, PageRefs& refs, size_t bodySize = 0);
// Adds to refs what notes hold (their next batch, in source order): the links and raw HTML
// references that do not leave the site (a scheme or "//host": nothing to check), the
// conversion's findings as messages, the heading ids and the ids and a names of the raw
// HTML, decoded. A base element's href is a finding too.
void keepNotes(RefKeeper& k, const markdown::BodyNotes& notes, PageRefs& refs);
// Sizes refs to fit: they are held to the end of the run.
void endPageRefs(PageRefs& refs);

// Calls fn(url) for each image candidate of a srcset value, in order: the URLs without
// their descriptors ("a.png 1x, b.png 2x" gives a.png and b.png).
void forEachSrcsetUrl(std::string_view srcset, const std::function<void(std::string_view)>& fn);

// s, an attribute value, with its character references decoded as a browser decodes them
// (in scratch); s itself when it has none. The converter's own attribute values hold only
// references that every rule reads alike.
std::string_view decodeReferences(std::string_view s, std::string& scratch);
