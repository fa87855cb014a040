// Attribute values: the kind of an attribute by its name and element, and the readers of
// its decoded characters (URL schemes, event handler scripts, srcdoc pages, animations).
#include "base/utf8.h"
#include "tmpl/analyse/context_parts.h"

namespace tmpl {
namespace {

bool isSchemeChar(uint32_t c) {
  return (c < 0x80 && isAsciiAlnum(static_cast<unsigned char>(c))) || c == '+' || c == '-' || c == '.';
}

// A URL begins: its scheme is to be read.
void startUrl(UrlState& u) {
  u.AtStart = true;
  u.InQuery = false;
  u.Scheme.clear();
  u.SchemeKnown = Known::Yes;
  u.ValueInScheme = false;
}

// A URL's characters: while they may still form its scheme, collect it.
Error urlChar(Context& c, uint32_t cp) {
  if ((c.Attr.Kind == AttrKind::Srcset && cp == ',') ||
      (c.Attr.Kind == AttrKind::UrlList && cp < 0x80 && isHtmlSpace(static_cast<unsigned char>(cp)))) {
    startUrl(c.Attr.Url);
    return noError();
  }
  if ((cp == '?' || cp == '#') && c.Attr.Kind != AttrKind::Srcset) c.Attr.Url.InQuery = true;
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

// The content of a refresh, as the browser reads it: a time, a ';' or ',', "url=" and a
// quote (each optional), and the URL. Only the URL reaches the URL reader.
Error refreshChar(Context& c, uint32_t cp) {
  UrlState& u = c.Attr.Url;
  unsigned char ch = cp < 0x80 ? asciiLower(static_cast<unsigned char>(cp)) : 0x80;
  bool space = ch < 0x80 && isHtmlSpace(ch);
  switch (u.RefreshAt) {
    case 0:
      if ((ch >= '0' && ch <= '9') || ch == '.') {
        u.Lead = 1;
      } else if (space && u.Lead == 0) {
        // white space before the time
      } else if (u.Lead == 1 && (space || ch == ';' || ch == ',')) {
        u.RefreshAt = 1;
        u.Lead = space ? 0 : 1;  // one ';' or ',' may come
      } else {
        u.RefreshAt = 6;  // no time: the browser does not refresh, and the rest is text
      }
      return noError();
    case 1:
      if (space || ((ch == ';' || ch == ',') && u.Lead == 0)) {
        if (!space) u.Lead = 1;
        return noError();
      }
      u.RefreshAt = 2;
      u.Lead = 0;
      [[fallthrough]];
    case 2:
    case 3: {
      constexpr std::string_view kUrl = "url";
      if (u.RefreshAt == 2 && u.Lead < 3 && ch == static_cast<unsigned char>(kUrl[u.Lead])) {
        if (++u.Lead == 3) u.RefreshAt = 3;
        return noError();
      }
      if (u.RefreshAt == 3 && space) return noError();
      if (u.RefreshAt == 3 && ch == '=') {
        u.RefreshAt = 4;
        return noError();
      }
      // No "url=": the URL began with the letters read.
      startUrl(u);
      u.RefreshAt = 5;
      for (uint8_t i = 0; i < u.Lead; ++i) {
        if (Error e = urlChar(c, static_cast<unsigned char>(kUrl[i]))) return e;
      }
      return urlChar(c, cp);
    }
    case 4:
      if (space) return noError();
      startUrl(u);
      u.RefreshAt = 5;
      if (ch == '"' || ch == '\'') return noError();
      return urlChar(c, cp);
    case 5: return urlChar(c, cp);
    default: return noError();
  }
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

bool isCssPresentation(std::string_view n) {
  return isAny(n, {"fill", "stroke", "mask", "filter", "clip-path", "marker", "marker-start", "marker-mid",
                   "marker-end", "cursor"});
}

// The kind of the attribute named in c on its element.
AttrKind attrKindIn(const Context& c) {
  const std::string& n = c.Attr.Name;
  if (c.Attr.Again == Repeat::Again) return AttrKind::Plain;  // the browser drops it
  bool animValue = isAny(n, {"to", "from", "by", "values"});
  if (animValue && (c.Tag.Animates == AnimTarget::Unknown || c.Tag.Animates == AnimTarget::Url)) {
    return n == "values" ? AttrKind::AnimValues : AttrKind::Url;
  }
  if (animValue && c.Tag.Animates == AnimTarget::Css) return AttrKind::Css;
  if (n == "srcdoc") {
    bool htmlIframe = c.Tag.Name == "iframe" && !inForeignContent(c, c.Tag.Name);
    return htmlIframe ? AttrKind::Srcdoc : AttrKind::Plain;
  }
  if (n == "content" && c.Tag.Refresh) return AttrKind::Refresh;
  AttrKind k = classifyAttr(n);
  if (k == AttrKind::Plain && c.Tag.Svg && isCssPresentation(n)) return AttrKind::Css;
  return k;
}

bool isHtmlMeta(const Context& c) { return c.Tag.Name == "meta" && !c.Tag.Svg; }

bool isHtmlScript(const Context& c) { return c.Tag.Raw == RawElement::Script && !c.Tag.Svg; }

bool decidesReading(const Context& c) {
  return (c.Tag.Animates != AnimTarget::None && c.Attr.Name == "attributename") ||
         (isHtmlMeta(c) && c.Attr.Name == "http-equiv") ||
         (isHtmlScript(c) && (c.Attr.Name == "type" || c.Attr.Name == "language"));
}

namespace {

std::string_view trimmed(std::string_view v) {
  size_t b = v.find_first_not_of(" \t\n\f\r");
  if (b == std::string_view::npos) return {};
  return v.substr(b, v.find_last_not_of(" \t\n\f\r") - b + 1);
}

// A script's type (lower case, trimmed): JavaScript, a module and JSON are read as
// JavaScript; any other type is a data block.
uint8_t scriptTypeOf(std::string_view t) {
  if (t.empty() || t == "module" || t == "importmap" || t == "speculationrules" || t.ends_with("json")) {
    return kScriptJs;
  }
  if (t.starts_with("text/") || t.starts_with("application/")) {
    std::string_view sub = t.substr(t.find('/') + 1);
    if (sub.starts_with("x-")) sub.remove_prefix(2);
    if (isAny(sub, {"javascript", "ecmascript", "jscript", "livescript", "javascript1.0", "javascript1.1",
                    "javascript1.2", "javascript1.3", "javascript1.4", "javascript1.5"})) {
      return kScriptJs;
    }
  }
  return kScriptData;
}

}  // namespace

// An animation's attributeName, or the http-equiv of <meta>, once its value is read.
Error finishAttr(Context& c) {
  if (c.Attr.Again == Repeat::Again || !decidesReading(c)) return noError();
  bool maybe = c.Attr.Again == Repeat::Maybe;  // an earlier one may be the one that counts
  bool unknown = c.Attr.DecidingKnown == Known::Unknown;
  const std::string& v = c.Attr.Deciding;
  if (c.Attr.Name == "attributename") {
    AnimTarget t = unknown || classifyAttr(v) == AttrKind::Url ? AnimTarget::Url
                   : isCssPresentation(v)                      ? AnimTarget::Css
                                                               : AnimTarget::Other;
    c.Tag.Animates = maybe && t != c.Tag.Animates ? AnimTarget::Unknown : t;
    return noError();
  }
  if (c.Attr.Name == "type" || c.Attr.Name == "language") {
    uint8_t as = unknown                 ? kScriptUnknown
                 : c.Attr.Name == "type" ? scriptTypeOf(trimmed(v))
                 : trimmed(v).empty()    ? kScriptJs
                                         : scriptTypeOf("text/" + std::string(trimmed(v)));
    uint8_t& field = c.Attr.Name == "type" ? c.Tag.ScriptType : c.Tag.ScriptLanguage;
    field = maybe && field != as ? kScriptUnknown : as;
    return noError();
  }
  bool refresh = unknown || trimmed(v) == "refresh";
  c.Tag.Refresh = refresh || (maybe && c.Tag.Refresh);
  if (c.Tag.Refresh && c.Tag.ContentValue) {
    return makeError("http-equiv=\"refresh\" after a content attribute with a value in it: a refresh's content is "
                     "a URL; write http-equiv before content");
  }
  return noError();
}

// One character of an attribute value, references decoded.
Error attrChar(Context& c, uint32_t cp) {
  switch (c.Attr.Kind) {
    case AttrKind::Url:
    case AttrKind::UrlList:
    case AttrKind::Srcset: return urlChar(c, cp);
    case AttrKind::Refresh: return refreshChar(c, cp);
    case AttrKind::Js: jsStep(c.Js, cp); return noError();
    case AttrKind::Srcdoc: innerChar(c.Attr.Inner, cp); return noError();
    case AttrKind::Plain:
      if (decidesReading(c) && c.Attr.Again != Repeat::Again && c.Attr.Deciding.size() < 64) {
        c.Attr.Deciding += asciiLower(cp < 0x80 ? static_cast<unsigned char>(cp) : 'x');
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
  if (name == "srcset" || name == "imagesrcset") return AttrKind::Srcset;
  if (name == "ping") return AttrKind::UrlList;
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

namespace tmpl {
namespace {

bool hasName(std::string_view list, std::string_view name) {
  for (size_t i = 0; i < list.size();) {
    size_t j = list.find(' ', i + 1);
    if (j == std::string_view::npos) j = list.size();
    if (list.substr(i + 1, j - i - 1) == name) return true;
    i = j;
  }
  return false;
}

}  // namespace

Repeat noteAttrName(TagState& t, const std::string& name) {
  if (hasName(t.Names, name)) return Repeat::Again;
  bool maybe = hasName(t.MaybeNames, name);
  t.Names += ' ';
  t.Names += name;
  return maybe ? Repeat::Maybe : Repeat::First;
}

void joinNames(TagState& x, TagState& y) {
  if (x.Names == y.Names && x.MaybeNames == y.MaybeNames) return;
  std::string both, maybe;
  auto each = [](std::string_view list, auto f) {
    for (size_t i = 0; i < list.size();) {
      size_t j = list.find(' ', i + 1);
      if (j == std::string_view::npos) j = list.size();
      f(list.substr(i + 1, j - i - 1));
      i = j;
    }
  };
  auto add = [](std::string& list, std::string_view n) {
    if (hasName(list, n)) return;
    list += ' ';
    list += n;
  };
  each(x.Names, [&](std::string_view n) { add(hasName(y.Names, n) ? both : maybe, n); });
  each(y.Names, [&](std::string_view n) {
    if (!hasName(x.Names, n)) add(maybe, n);
  });
  each(x.MaybeNames, [&](std::string_view n) { add(maybe, n); });
  each(y.MaybeNames, [&](std::string_view n) { add(maybe, n); });
  x.Names = y.Names = both;
  x.MaybeNames = y.MaybeNames = maybe;
}

}  // namespace tmpl
