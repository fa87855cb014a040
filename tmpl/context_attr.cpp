// Attribute values: the kind of an attribute by its name and element, and the readers of
// its decoded characters (URL schemes, event handler scripts, srcdoc pages, animations).
#include "base/utf8.h"
#include "tmpl/context_parts.h"

namespace tmpl {
namespace {

bool isSchemeChar(uint32_t c) {
  return (c < 0x80 && isAsciiAlnum(static_cast<unsigned char>(c))) || c == '+' || c == '-' || c == '.';
}

// A URL's characters: while they may still form its scheme, collect it.
Error urlChar(Context& c, uint32_t cp) {
  if (c.Attr.Kind == AttrKind::Srcset && cp == ',') {
    c.Attr.Url.AtStart = true;
    c.Attr.Url.Scheme.clear();
    c.Attr.Url.SchemeKnown = Known::Yes;
    c.Attr.Url.ValueInScheme = false;
    return noError();
  }
  if (!c.Attr.Url.AtStart || cp <= 0x20) return noError();  // the URL parser drops white space and controls
  if (isSchemeChar(cp)) {
    if (c.Attr.Url.Scheme.size() < 32) c.Attr.Url.Scheme += asciiLower(static_cast<unsigned char>(cp));
    return noError();
  }
  c.Attr.Url.AtStart = false;
  if (cp != ':') {
    c.Attr.Url.ValueInScheme = false;
    return noError();
  }
  if (c.Attr.Url.ValueInScheme) {
    return makeError("':' right after a value at the start of a URL could complete a scheme with it");
  }
  c.Attr.Url.RunsContent =
      c.Attr.Url.SchemeKnown == Known::Unknown || isAny(c.Attr.Url.Scheme, {"javascript", "data", "vbscript"});
  return noError();
}

// A srcdoc value is a page of its own: follow its tags, quoted attribute values included,
// far enough to know whether a point is in its text.
void innerChar(InnerPage& p, uint32_t cp) {
  if (p.Unsure) return;
  unsigned char ch = cp < 0x80 ? static_cast<unsigned char>(cp) : 'x';
  bool space = isHtmlSpace(ch);
  switch (p.At) {
    case kInnerText:
      if (ch == '<') p.At = kInnerTagOpen;
      return;
    case kInnerTagOpen:
      if (ch == '/')
        p.At = kInnerTag;  // an end tag, or "</ x>" up to its '>' alike
      else if (ch == '!' || ch == '?')
        p.Unsure = true;
      else if (isAsciiLetter(ch)) {
        p.At = kInnerTagName;
        p.Name = asciiLower(ch);
      } else
        p.At = kInnerText;
      return;
    case kInnerTagName:
      if (!space && ch != '/' && ch != '>') {
        if (p.Name.size() < 16) p.Name += asciiLower(ch);
        return;
      }
      if (elemOf(p.Name) != RawElement::None || isAny(p.Name, {"svg", "math", "template"})) {
        p.Unsure = true;
        return;
      }
      p.At = ch == '>' ? kInnerText : kInnerTag;
      return;
    case kInnerTag:
      if (ch == '>')
        p.At = kInnerText;
      else if (!space && ch != '/')
        p.At = kInnerAttrName;
      return;
    case kInnerAttrName:
    case kInnerAfterName:
      if (ch == '>')
        p.At = kInnerText;
      else if (ch == '=')
        p.At = kInnerBeforeValue;
      else if (ch == '/')
        p.At = kInnerTag;
      else if (space)
        p.At = kInnerAfterName;
      else
        p.At = kInnerAttrName;
      return;
    case kInnerBeforeValue:
      if (ch == '>')
        p.At = kInnerText;
      else if (ch == '"')
        p.At = kInnerDqValue;
      else if (ch == '\'')
        p.At = kInnerSqValue;
      else if (!space)
        p.At = kInnerUnquotedValue;
      return;
    case kInnerDqValue:
      if (ch == '"') p.At = kInnerTag;
      return;
    case kInnerSqValue:
      if (ch == '\'') p.At = kInnerTag;
      return;
    case kInnerUnquotedValue:
      if (ch == '>')
        p.At = kInnerText;
      else if (space)
        p.At = kInnerTag;
      return;
    default: return;
  }
}

}  // namespace

// The kind of the attribute named in c on its element.
AttrKind attrKindIn(const Context& c) {
  const std::string& n = c.Attr.Name;
  if (c.Tag.Animates != AnimTarget::None && c.Tag.Animates != AnimTarget::Other) {
    if (isAny(n, {"to", "from", "by"})) return AttrKind::Url;
    if (n == "values") return AttrKind::AnimValues;
  }
  if (n == "srcdoc") return c.Tag.Name == "iframe" ? AttrKind::Srcdoc : AttrKind::Plain;
  return classifyAttr(n);
}

// An animation's attributeName, once its value is read.
void finishAttr(Context& c) {
  if (c.Tag.Animates != AnimTarget::None && c.Attr.Name == "attributename") {
    bool url = c.Attr.AnimatedNameKnown == Known::Unknown || classifyAttr(c.Attr.AnimatedName) == AttrKind::Url;
    c.Tag.Animates = url ? AnimTarget::Url : AnimTarget::Other;
  }
}

// One character of an attribute value, references decoded.
Error attrChar(Context& c, uint32_t cp) {
  switch (c.Attr.Kind) {
    case AttrKind::Url:
    case AttrKind::Srcset: return urlChar(c, cp);
    case AttrKind::Js: jsStep(c.Js, cp); return noError();
    case AttrKind::Srcdoc: innerChar(c.Attr.Inner, cp); return noError();
    case AttrKind::Plain:
      if (c.Tag.Animates != AnimTarget::None && c.Attr.Name == "attributename" && c.Attr.AnimatedName.size() < 64) {
        c.Attr.AnimatedName += asciiLower(cp < 0x80 ? static_cast<unsigned char>(cp) : 'x');
      }
      return noError();
    case AttrKind::Css:
    case AttrKind::AnimValues: return noError();
  }
  return noError();
}

AttrKind classifyAttr(std::string_view name) {
  bool data = name.starts_with("data-");
  if (data)
    name.remove_prefix(5);
  else if (name.starts_with("xlink:"))
    name.remove_prefix(6);
  if (name.starts_with("on")) return data ? AttrKind::Plain : AttrKind::Js;  // data-onload is data
  if (name == "style") return data ? AttrKind::Plain : AttrKind::Css;
  if (name == "srcset") return AttrKind::Srcset;
  if (isAny(name,
            {"action", "archive", "background", "cite", "classid", "codebase", "data", "formaction", "href", "icon",
             "longdesc", "manifest", "poster", "profile", "src", "usemap", "xmlns", "lowsrc", "dynsrc"})) {
    return AttrKind::Url;
  }
  // Any other name with src, uri or url as one of its words.
  for (size_t i = 0; i < name.size();) {
    size_t j = i;
    while (j < name.size() && isAsciiAlnum(static_cast<unsigned char>(name[j]))) {
      ++j;
    }
    if (isAny(name.substr(i, j - i), {"src", "uri", "url"})) return AttrKind::Url;
    i = j + 1;
  }
  return AttrKind::Plain;
}

}  // namespace tmpl
