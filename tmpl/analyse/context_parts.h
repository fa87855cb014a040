#pragma once
// The pieces the files of the context machine share: character classes, the contexts made
// from others, and the steps one file takes for another. Internal to tmpl/analyse/context_*.cpp
// and tmpl/analyse/escape_choice.cpp.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "base/ascii.h"
#include "tmpl/analyse/context.h"

namespace tmpl {

inline bool isAny(std::string_view w, std::initializer_list<std::string_view> words) {
  for (std::string_view k : words) {
    if (w == k) return true;
  }
  return false;
}

// Raw text elements (context_html.cpp).
RawElement elemOf(std::string_view name);
const char* elemName(RawElement e);

// Contexts made from others (context_html.cpp): HTML text keeping the foreign elements
// open, a tag of the same element, a value of the same attribute.
Context textContext(const Context& from);
Context tagContext(const Context& from);
Context attrContext(const Context& from, Delim d);
// The content state after the ">" of a tag.
void afterTag(Context& c);
// Whether c is in script text or an event handler attribute.
bool inScript(const Context& c);

// SVG and MathML (context_foreign.cpp).
bool isAnimation(std::string_view tagName);
// The root of foreign content: "svg" or "math".
std::string_view foreignRoot(const Context& c);
// Whether the innermost open element is an SVG or MathML one (CDATA sections are read).
bool inForeignElement(const Context& c);
// Whether a start tag named startTag would be read by the rules of foreign content.
bool inForeignContent(const Context& c, std::string_view startTag);
// Whether an SVG or MathML <script> or <style> is open; which one.
bool inForeignScriptOrStyle(const Context& c, std::string* which);
// A start tag while foreign elements are open; returns whether it was taken as a foreign
// element (false: HTML reads it).
bool foreignStartTag(Context& c);
void foreignEndTag(Context& c);
// An <svg> or <math> start tag in HTML.
void startForeign(Context& c);
// Whether the start tag of c opens an SVG element.
bool opensSvgElement(const Context& c);

// Attribute values (context_attr.cpp).
// The kind of the attribute named in c on its element.
AttrKind attrKindIn(const Context& c);
// One character of an attribute value, references decoded.
Error attrChar(Context& c, uint32_t cp);
// An animation's attributeName or the http-equiv of <meta>, once its value is read.
Error finishAttr(Context& c);
// Whether the attribute of c decides how others of its tag read (attributeName, http-equiv).
bool decidesReading(const Context& c);
bool isHtmlMeta(const Context& c);
// Whether the name came before in the tag; records it.
Repeat noteAttrName(TagState& t, const std::string& name);
// The names two branches agree were written (in a tag both are at).
void joinNames(TagState& x, TagState& y);
// Reads the unfinished reference of c.Attr.RefHead as it stands (context_html.cpp).
Error endRefHead(Context& c);

}  // namespace tmpl
