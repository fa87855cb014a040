#pragma once
// A small HTML tag scanner for the fuzz oracles: enough of HTML to find the tags that our
// converter writes, their attributes, and the text between them.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_testing {

struct Attr {
  std::string Name;   // lower case
  std::string Value;  // as written, without its quotes
  char Quote = 0;     // '"', '\'' or 0 (unquoted or no value)
  bool HasValue = false;
};

struct Tag {
  size_t Begin = 0, End = 0;  // byte range in the scanned text, "<" to ">" inclusive
  std::string Name;           // lower case
  bool Closing = false;
  bool SelfClosing = false;  // written "/>"
  std::vector<Attr> Attrs;
};

// Reads the tag that starts at s[i] == '<' when it is one: "<" or "</", an ASCII letter, then
// a name and attributes up to ">". Returns false (and leaves *tag undefined) when the text
// at i is no complete tag.
bool readTag(std::string_view s, size_t i, Tag* tag);

// Checks the converter's output for one Markdown input. Tags whose element name occurs in
// the input after "<" or "</" (any case) may be raw HTML copied from the input and are not
// checked; every other tag must be one the converter writes, with its own attributes, and
// the elements must nest: each one opened is closed in order, void elements never closed,
// block elements never inside inline ones, list items in lists, table parts in tables.
// (A link inside a link is well-nested and CommonMark writes one for an autolink inside
// link text, so it is not judged.) When the input has no "<" at all, the output may hold no raw HTML:
// every "<" begins a checked tag, and text and attribute values hold no raw ">" or '"' and
// no "&" other than &amp; &lt; &gt; &quot;. Returns the empty text, or what is wrong.
std::string checkConverterOutput(std::string_view input, std::string_view html);

}  // namespace fuzz_testing
