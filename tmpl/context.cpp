#include "tmpl/context.h"

#include <initializer_list>

#include "base/utf8.h"
#include "tmpl/charref.h"

namespace tmpl {
namespace {

bool isHtmlSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isAlpha(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
char lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : static_cast<char>(c); }
bool isSchemeChar(uint32_t c) {
  return (c < 0x80 && (isAlpha(static_cast<unsigned char>(c)) || isDigit(static_cast<unsigned char>(c)))) ||
         c == '+' || c == '-' || c == '.';
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }
bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}
bool isAny(std::string_view w, std::initializer_list<std::string_view> words) {
  for (std::string_view k : words) {
    if (w == k) return true;
  }
  return false;
}

Elem elemOf(std::string_view name) {
  struct Row { const char* N; Elem E; };
  static constexpr Row rows[] = {
      {"script", Elem::Script},     {"style", Elem::Style},       {"title", Elem::Title},
      {"textarea", Elem::Textarea}, {"xmp", Elem::Xmp},           {"iframe", Elem::Iframe},
      {"noembed", Elem::Noembed},   {"noframes", Elem::Noframes}, {"noscript", Elem::Noscript},
      {"plaintext", Elem::Plaintext},
  };
  for (const Row& r : rows) {
    if (name == r.N) return r.E;
  }
  return Elem::None;
}

const char* elemName(Elem e) {
  switch (e) {
    case Elem::Script: return "script";
    case Elem::Style: return "style";
    case Elem::Title: return "title";
    case Elem::Textarea: return "textarea";
    case Elem::Xmp: return "xmp";
    case Elem::Iframe: return "iframe";
    case Elem::Noembed: return "noembed";
    case Elem::Noframes: return "noframes";
    case Elem::Noscript: return "noscript";
    case Elem::Plaintext: return "plaintext";
    case Elem::None: break;
  }
  return "";
}

// ---- SVG and MathML ----

// Start tags that end foreign content and go back to HTML.
bool isBreakoutTag(std::string_view n) {
  return isAny(n, {"b", "big", "blockquote", "body", "br", "center", "code", "dd", "div", "dl", "dt",
                   "em", "embed", "h1", "h2", "h3", "h4", "h5", "h6", "head", "hr", "i", "img", "li",
                   "listing", "menu", "meta", "nobr", "ol", "p", "pre", "ruby", "s", "small", "span",
                   "strong", "strike", "sub", "sup", "table", "tt", "u", "ul", "var", "font"});
}

// Elements whose content HTML parses as HTML again.
bool isIntegrationPoint(std::string_view n) {
  return isAny(n, {"foreignobject", "desc", "title", "mi", "mo", "mn", "ms", "mtext", "annotation-xml"});
}

bool isAnimation(std::string_view n) {
  return isAny(n, {"set", "animate", "animatetransform", "animatemotion", "animatecolor"});
}

std::string_view lastWord(std::string_view s) {
  size_t sp = s.rfind(' ');
  return sp == std::string_view::npos ? s : s.substr(sp + 1);
}

bool hasWord(std::string_view s, std::string_view w) {
  for (size_t i = 0; i <= s.size();) {
    size_t sp = s.find(' ', i);
    if (sp == std::string_view::npos) sp = s.size();
    if (s.substr(i, sp - i) == w) return true;
    i = sp + 1;
  }
  return false;
}

// The root of foreign content: "svg" or "math".
std::string_view foreignRoot(const Ctx& c) { return std::string_view(c.Foreign).substr(0, c.Foreign.find(' ')); }

// ---- Contexts made from others ----

// A context in HTML text, keeping the foreign elements open.
Ctx textCtx(const Ctx& from) {
  Ctx c;
  c.Foreign = from.Foreign;
  c.Unfollowed = from.Unfollowed;
  return c;
}

Ctx tagCtx(const Ctx& from) {
  Ctx c = textCtx(from);
  c.State = St::Tag;
  c.TagName = from.TagName;
  c.El = from.El;
  c.EndTag = from.EndTag;
  c.Anim = from.Anim;
  return c;
}

Ctx attrCtx(const Ctx& from, Delim d) {
  Ctx c = tagCtx(from);
  c.State = St::Attr;
  c.AttrName = from.AttrName;
  c.AK = from.AK;
  c.D = d;
  c.UrlStart = c.AK == AttrKind::Url || c.AK == AttrKind::Srcset;
  return c;
}

// The kind of the attribute named in c on its element.
AttrKind attrKindIn(const Ctx& c) {
  const std::string& n = c.AttrName;
  if (c.Anim != AnimTarget::None && c.Anim != AnimTarget::Other) {
    if (isAny(n, {"to", "from", "by"})) return AttrKind::Url;
    if (n == "values") return AttrKind::AnimValues;
  }
  if (n == "srcdoc") return c.TagName == "iframe" ? AttrKind::Srcdoc : AttrKind::Plain;
  return classifyAttr(n);
}

// ---- Tags ----

bool fail(std::string& err, std::string msg) {
  err = std::move(msg);
  return false;
}

// Marks the rest of the page as not followed (the first reason stays).
void unfollowed(Ctx& c, std::string why) {
  if (c.Unfollowed.empty()) c.Unfollowed = std::move(why);
}

// An end tag inside SVG or MathML closes the innermost open element of its name, and
// all inside it. A name that is not open there could close HTML elements around it: read
// on as HTML, refusing every value after it.
void foreignEndTag(Ctx& c) {
  std::string& f = c.Foreign;
  for (size_t end = f.size(); end > 0;) {
    size_t sp = f.rfind(' ', end - 1);
    size_t begin = sp == std::string::npos ? 0 : sp + 1;
    if (std::string_view(f).substr(begin, end - begin) == c.TagName) {
      f.erase(begin == 0 ? 0 : begin - 1);
      return;
    }
    if (sp == std::string::npos) break;
    end = sp;
  }
  unfollowed(c, "after </" + c.TagName + "> inside <" + std::string(foreignRoot(c)) +
                    ">, which closes no element opened there and could end HTML elements around it,");
  f.clear();
}

// A start tag inside SVG or MathML. Inside the elements whose content is HTML again, and
// at the tags that end foreign content, the page's structure is no longer followed.
// Returns whether the tag stays in foreign content.
bool foreignStartTag(Ctx& c) {
  std::string root(foreignRoot(c));
  std::string_view top = lastWord(c.Foreign);
  if (isIntegrationPoint(top)) {
    unfollowed(c, "after <" + c.TagName + "> inside <" + std::string(top) + "> of <" + root +
                      "> (HTML content there is not followed)");
  } else if (isBreakoutTag(c.TagName)) {
    unfollowed(c, "after <" + c.TagName + "> inside <" + root + ">, which ends the " + root +
                      " content (close the <" + root + "> first),");
    c.Foreign.clear();
    return false;
  }
  if (!c.SelfClosing) c.Foreign += " " + c.TagName;
  return true;
}

// The content state after the ">" of a tag.
void afterTag(Ctx& c) {
  Ctx t = c;
  if (c.EndTag) {
    if (!c.Foreign.empty()) foreignEndTag(t);
    c = textCtx(t);
    return;
  }
  if (!c.Foreign.empty() && foreignStartTag(t)) {
    c = textCtx(t);
    return;
  }
  if (c.TagName == "svg" || c.TagName == "math") {
    if (!c.SelfClosing) t.Foreign = c.TagName;
    c = textCtx(t);
    return;
  }
  c = textCtx(t);
  if (t.El != Elem::None) {
    c.State = St::Raw;
    c.El = t.El;
    if (t.El == Elem::Script) c.Js = scriptStart();
  }
}

void startTag(Ctx& c, unsigned char ch, bool end) {
  Ctx t = textCtx(c);
  t.State = St::TagName;
  t.EndTag = end;
  t.TagName = lower(ch);
  c = t;
}

void endTagName(Ctx& c) {
  c.State = St::Tag;
  c.El = c.EndTag ? Elem::None : elemOf(c.TagName);
  if (!c.EndTag && !c.Foreign.empty() && isAnimation(c.TagName)) c.Anim = AnimTarget::Unknown;
}

// ---- Attribute values ----

// An animation's attributeName, once its value is read.
void finishAttr(Ctx& c) {
  if (c.Anim != AnimTarget::None && c.AttrName == "attributename") {
    bool url = c.AttrText.find('\x01') != std::string::npos || classifyAttr(c.AttrText) == AttrKind::Url;
    c.Anim = url ? AnimTarget::Url : AnimTarget::Other;
  }
}

// A URL's characters: while they may still form its scheme, collect it.
bool urlChar(Ctx& c, uint32_t cp, std::string& err) {
  if (c.AK == AttrKind::Srcset && cp == ',') {
    c.UrlStart = true;
    c.UrlScheme.clear();
    c.ValueInScheme = false;
    return true;
  }
  if (!c.UrlStart || cp <= 0x20) return true;  // the URL parser drops white space and controls
  if (isSchemeChar(cp)) {
    if (c.UrlScheme.size() < 32) c.UrlScheme += lower(static_cast<unsigned char>(cp));
    return true;
  }
  c.UrlStart = false;
  if (cp != ':') {
    c.ValueInScheme = false;
    return true;
  }
  if (c.ValueInScheme) {
    return fail(err, "':' right after a value at the start of a URL could complete a scheme with it");
  }
  c.UrlRunsContent = c.UrlScheme.find('\x01') != std::string::npos ||
                     isAny(c.UrlScheme, {"javascript", "data", "vbscript"});
  return true;
}

// A srcdoc value is a page of its own: follow it far enough to know whether a point is in
// its text.
void innerChar(InnerPage& p, uint32_t cp) {
  if (p.Unsure) return;
  unsigned char ch = cp < 0x80 ? static_cast<unsigned char>(cp) : 'x';
  switch (p.At) {
    case 0:
      if (ch == '<') p.At = 1;
      return;
    case 1:
      if (ch == '/') p.At = 2;
      else if (ch == '!' || ch == '?') p.Unsure = true;
      else if (isAlpha(ch)) { p.At = 3; p.Name = lower(ch); }
      else p.At = 0;
      return;
    case 3:
      if (isAlpha(ch) || isDigit(ch) || ch == '-') {
        if (p.Name.size() < 16) p.Name += lower(ch);
        return;
      }
      if (elemOf(p.Name) != Elem::None || isAny(p.Name, {"svg", "math", "template"})) p.Unsure = true;
      p.At = 2;
      [[fallthrough]];
    default:
      if (ch == '>') p.At = 0;
      else if (ch == '"' || ch == '\'') p.Unsure = true;
      return;
  }
}

// One character of an attribute value, references decoded.
bool attrChar(Ctx& c, uint32_t cp, std::string& err) {
  switch (c.AK) {
    case AttrKind::Url:
    case AttrKind::Srcset: return urlChar(c, cp, err);
    case AttrKind::Js: jsStep(c.Js, cp); return true;
    case AttrKind::Srcdoc: innerChar(c.Inner, cp); return true;
    case AttrKind::Plain:
      if (c.Anim != AnimTarget::None && c.AttrName == "attributename" && c.AttrText.size() < 64) {
        c.AttrText += lower(cp < 0x80 ? static_cast<unsigned char>(cp) : 'x');
      }
      return true;
    case AttrKind::Css:
    case AttrKind::AnimValues: return true;
  }
  return true;
}

// ---- One function per state: each reads s[i] (ch, a CR already read as LF) and moves i
// past what it takes; a state that hands the byte to another leaves i. ----

struct Scan {
  Ctx& C;
  std::string_view S;
  size_t I = 0;
  std::string& Err;
};

bool stText(Scan& k, unsigned char ch) {
  if (ch == '<') k.C.State = St::TagOpen;
  ++k.I;
  return true;
}

bool stTagOpen(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (isAlpha(ch)) {
    startTag(c, ch, false);
  } else if (ch == '/') {
    c.State = St::EndTagOpen;
  } else if (ch == '!') {
    c.State = St::MarkupDecl;
    c.Decl.clear();
  } else if (ch == '?') {
    c.State = St::Bogus;
  } else {
    c = textCtx(c);  // a "<" that opens nothing; look at this byte again as text
    return true;
  }
  ++k.I;
  return true;
}

bool stEndTagOpen(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (isAlpha(ch)) {
    startTag(c, ch, true);
  } else {
    c = textCtx(c);
    if (ch != '>') c.State = St::Bogus;
  }
  ++k.I;
  return true;
}

bool stMarkupDecl(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  c.Decl += static_cast<char>(ch);
  if (c.Decl == "--") {
    c = textCtx(c);
    c.State = St::Comment;
  } else if (!c.Foreign.empty() && c.Decl == "[CDATA[") {
    c = textCtx(c);
    c.State = St::Cdata;
  } else if (!startsWith("--", c.Decl) && (c.Foreign.empty() || !startsWith("[CDATA[", c.Decl))) {
    c = textCtx(c);
    c.State = St::Bogus;  // this byte belongs to the bogus comment: look at it again
    return true;
  }
  ++k.I;
  return true;
}

bool stComment(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  // Sub: dashes just seen; Sub2: characters since "<!--" (up to 2); Bang: "--!".
  if (ch == '>' && (c.Sub >= 2 || c.Bang || c.Sub2 == 0 || (c.Sub2 == 1 && c.Sub == 1))) {
    c = textCtx(c);
  } else {
    c.Bang = ch == '!' && c.Sub >= 2;
    c.Sub = ch == '-' ? static_cast<uint8_t>(c.Sub < 2 ? c.Sub + 1 : 2) : 0;
    if (c.Sub2 < 2) ++c.Sub2;
  }
  ++k.I;
  return true;
}

bool stBogus(Scan& k, unsigned char ch) {
  if (ch == '>') k.C = textCtx(k.C);
  ++k.I;
  return true;
}

bool stCdata(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (ch == '>' && c.Sub >= 2) c = textCtx(c);
  else c.Sub = ch == ']' ? static_cast<uint8_t>(c.Sub < 2 ? c.Sub + 1 : 2) : 0;
  ++k.I;
  return true;
}

bool stTagName(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  ++k.I;
  if (!(isHtmlSpace(ch) || ch == '/' || ch == '>')) {
    c.TagName += lower(ch);
    return true;
  }
  endTagName(c);
  c.SelfClosing = ch == '/';
  if (ch == '>') afterTag(c);
  return true;
}

bool stTag(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (isHtmlSpace(ch) || ch == '/' || ch == '>') {
    if (ch != '>') c.SelfClosing = ch == '/';  // "/>" closes the element in SVG and MathML
    if (isHtmlSpace(ch) && c.MustBreak == 1) c.MustBreak = 2;
    if (!isHtmlSpace(ch)) c.MustBreak = 0;
    ++k.I;
    if (ch == '>') afterTag(c);
    return true;
  }
  if (c.MustBreak != 0 && ch == '=') return fail(k.Err, "'=' after branches that end in different places of a tag");
  if (c.MustBreak == 1) return fail(k.Err, "a tag or attribute name continues after an action or branch");
  Ctx a = tagCtx(c);
  a.State = St::AttrName;
  a.AttrName = lower(ch);
  c = a;
  ++k.I;
  return true;
}

bool stAttrName(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  ++k.I;
  if (!(isHtmlSpace(ch) || ch == '=' || ch == '/' || ch == '>')) {
    c.AttrName += lower(ch);
    return true;
  }
  if (ch == '/' || ch == '>') {
    c = tagCtx(c);
    c.SelfClosing = ch == '/';
    if (ch == '>') afterTag(c);
    return true;
  }
  AttrKind kind = attrKindIn(c);
  std::string name = c.AttrName;
  c = tagCtx(c);
  c.State = ch == '=' ? St::BeforeValue : St::AfterName;
  c.AttrName = name;
  c.AK = kind;
  return true;
}

bool stAfterName(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (isHtmlSpace(ch)) {
    ++k.I;
  } else if (ch == '=') {
    c.State = St::BeforeValue;
    ++k.I;
  } else {
    c = tagCtx(c);  // a new attribute, or the end of the tag
  }
  return true;
}

bool stBeforeValue(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (isHtmlSpace(ch)) {
    ++k.I;
  } else if (ch == '"' || ch == '\'') {
    c = attrCtx(c, ch == '"' ? Delim::Dq : Delim::Sq);
    ++k.I;
  } else if (ch == '>') {
    finishAttr(c);
    c = tagCtx(c);
    ++k.I;
    afterTag(c);
    return true;
  } else {
    c = attrCtx(c, Delim::Unquoted);  // this byte is the first of the value
  }
  return true;
}

bool stAttr(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  bool ends = (c.D == Delim::Dq && ch == '"') || (c.D == Delim::Sq && ch == '\'') ||
              (c.D == Delim::Unquoted && (isHtmlSpace(ch) || ch == '>'));
  if (ends) {
    finishAttr(c);
    c = tagCtx(c);
    ++k.I;
    if (ch == '>') afterTag(c);
    return true;
  }
  if (c.AfterGuard) {
    return fail(k.Err, "text right after an action that fills an unquoted attribute value; quote the attribute");
  }
  // Attribute text reaches the URL, script and inner page readers with references decoded.
  if (ch == '&') {
    CharRef r = readAttrCharRef(k.S, k.I);
    k.I += r.Length;
    if (r.Count == 0) return attrChar(c, '&', k.Err);
    for (uint8_t n = 0; n < r.Count; ++n) {
      if (!attrChar(c, r.Chars[n], k.Err)) return false;
    }
    return true;
  }
  uint32_t cp = ch;
  if (ch >= 0x80) {
    Utf8Char u = decodeUtf8(k.S, k.I);
    cp = u.CodePoint;
    k.I += u.Length;
  } else {
    ++k.I;
  }
  return attrChar(c, cp, k.Err);
}

// Script text: where the HTML tokenizer leaves the script ("</script", with the "<!--"
// escape states), and the JavaScript reading of every character.
bool stRaw(Scan& k, unsigned char ch) {
  Ctx& c = k.C;
  if (c.El == Elem::Plaintext) {
    k.I = k.S.size();
    return true;
  }
  std::string end = std::string("</") + elemName(c.El);
  bool script = c.El == Elem::Script;
  bool nameEnd = isHtmlSpace(ch) || ch == '/' || ch == '>';
  if (nameEnd && endsWith(c.Tail, end)) {
    if (!(script && c.SE == ScriptEsc::Double)) {
      Ctx t = tagCtx(textCtx(c));
      t.TagName = elemName(c.El);
      t.EndTag = true;
      c = t;
      ++k.I;
      if (ch == '>') afterTag(c);
      return true;
    }
    c.SE = ScriptEsc::Escaped;
  } else if (script && nameEnd && c.SE == ScriptEsc::Escaped && endsWith(c.Tail, "<script")) {
    c.SE = ScriptEsc::Double;
  } else if (script && ch == '-' && c.SE == ScriptEsc::Normal && endsWith(c.Tail, "<!-")) {
    c.SE = ScriptEsc::Escaped;
  } else if (script && ch == '>' && c.SE != ScriptEsc::Normal && endsWith(c.Tail, "--")) {
    c.SE = ScriptEsc::Normal;
  }
  if (!script) {
    c.Tail += lower(ch);
    if (c.Tail.size() > 12) c.Tail.erase(0, c.Tail.size() - 12);  // "</noframes" and the like fit
    ++k.I;
    return true;
  }
  uint32_t cp = ch;
  size_t len = 1;
  if (ch >= 0x80) {
    Utf8Char u = decodeUtf8(k.S, k.I);
    cp = u.CodePoint;
    len = u.Length;
  }
  for (size_t n = 0; n < len; ++n) c.Tail += n == 0 ? lower(ch) : k.S[k.I + n];
  if (c.Tail.size() > 12) c.Tail.erase(0, c.Tail.size() - 12);
  k.I += len;
  jsStep(c.Js, cp);
  return true;
}

bool step(Scan& k, unsigned char ch) {
  switch (k.C.State) {
    case St::Text: return stText(k, ch);
    case St::TagOpen: return stTagOpen(k, ch);
    case St::EndTagOpen: return stEndTagOpen(k, ch);
    case St::MarkupDecl: return stMarkupDecl(k, ch);
    case St::Comment: return stComment(k, ch);
    case St::Bogus: return stBogus(k, ch);
    case St::Cdata: return stCdata(k, ch);
    case St::TagName: return stTagName(k, ch);
    case St::Tag: return stTag(k, ch);
    case St::AttrName: return stAttrName(k, ch);
    case St::AfterName: return stAfterName(k, ch);
    case St::BeforeValue: return stBeforeValue(k, ch);
    case St::Attr: return stAttr(k, ch);
    case St::Raw: return stRaw(k, ch);
  }
  return true;
}

// The longest suffix of tail that is a proper start of one of the patterns.
std::string keepPartial(const std::string& tail, std::initializer_list<std::string_view> patterns) {
  for (size_t k = 0; k < tail.size(); ++k) {
    std::string_view suf = std::string_view(tail).substr(k);
    for (std::string_view p : patterns) {
      if (suf.size() <= p.size() && startsWith(p, suf)) return std::string(suf);
    }
  }
  return std::string();
}

bool inScript(const Ctx& c) {
  return (c.State == St::Raw && c.El == Elem::Script) || (c.State == St::Attr && c.AK == AttrKind::Js);
}

// What the end of a text leaves open for the text or value after it.
void endOfText(Ctx& c, std::string_view s) {
  c.CrPending = !s.empty() && s.back() == '\r' && inScript(c) && c.Js.LineContinued;
  if (c.State == St::Attr) {
    // Does the text end inside "&name" or "&#digits", which a value could finish?
    size_t k = s.size();
    while (k > 0 && (isAlpha(static_cast<unsigned char>(s[k - 1])) || isDigit(static_cast<unsigned char>(s[k - 1])) ||
                     s[k - 1] == '#')) {
      --k;
    }
    if (k > 0 && s[k - 1] == '&') c.AmpTail = true;
    else if (k > 0) c.AmpTail = false;  // text of name characters only continues a reference
  } else {
    c.AmpTail = false;
  }
  if (c.State == St::TagName) {
    // The name ends here: what follows must not continue it.
    endTagName(c);
    c.MustBreak = 1;
  }
  if (c.State == St::Raw) {
    if (c.El == Elem::Script) {
      c.Tail = keepPartial(c.Tail, {"</script", "<!--", "<script", "-->"});
    } else {
      c.Tail = keepPartial(c.Tail, {std::string_view(std::string("</") + elemName(c.El))});
    }
  }
}

// ---- Print actions ----

bool jsEscape(Ctx& c, EscMode& m, std::string& err) {
  JsState& j = c.Js;
  if (j.Lost) {
    return fail(err, "in a script after a '/' that could start a division or a regular expression is not supported");
  }
  if (j.Pending == JsPending::Slash) {
    if (j.Slash != SlashMeans::Division) {
      return fail(err, j.Slash == SlashMeans::Regexp ? "inside a JavaScript regular expression is not supported"
                                                     : "after an ambiguous '/' in JavaScript is not supported");
    }
    j.Pending = JsPending::None;  // a division: the value is its right operand
  }
  if (j.EscapedCr) return fail(err, "right after a backslash and a line break in a script is not supported");
  if (c.CrPending) {
    // The CR continues the string the value goes into; an LF after the value is the
    // text's next question.
    c.CrPending = false;
    c.CrBeforeValue = true;
  }
  switch (j.In) {
    case JsIn::Code:
      m.Base = EscBase::JsValue;
      jsAfterValue(j);
      return true;
    case JsIn::DqString:
    case JsIn::SqString:
      if (j.Escape) return fail(err, "right after a backslash in a JavaScript string is not supported");
      j.Pending = JsPending::None;
      j.LineContinued = false;
      m.Base = EscBase::JsString;
      return true;
    case JsIn::Template: return fail(err, "inside a JavaScript template literal is not supported");
    case JsIn::Regexp:
    case JsIn::RegexpClass: return fail(err, "inside a JavaScript regular expression is not supported");
    case JsIn::LineComment:
    case JsIn::BlockComment: return fail(err, "inside a JavaScript comment is not supported");
  }
  return true;
}

bool rawEscape(Ctx& c, EscMode& m, std::string& err) {
  switch (c.El) {
    case Elem::Style: return fail(err, "inside <style> is not supported");
    case Elem::Script: {
      // A value in a string could finish "</script" or "<!--" begun by the text before
      // it. A JavaScript value cannot: it starts with a quote, a digit, a space or a letter
      // of true/false/null.
      bool inString = c.Js.In == JsIn::DqString || c.Js.In == JsIn::SqString;
      if (inString && !c.Tail.empty() && c.Tail[0] == '<') {
        return fail(err, "right after \"" + c.Tail + "\" in a script is not supported");
      }
      c.Tail.clear();  // a value holds no '<': nothing it writes begins a marker
      return jsEscape(c, m, err);
    }
    case Elem::Title:
    case Elem::Textarea:
      if (!c.Tail.empty()) {
        return fail(err, std::string("right after \"") + c.Tail + "\" in <" + elemName(c.El) + "> is not supported");
      }
      m.Base = EscBase::Html;
      return true;
    default:
      // Raw text: the browser shows references as they stand.
      return fail(err, std::string("inside <") + elemName(c.El) +
                           "> is not supported: its text shows character references as written");
  }
}

bool textEscape(const Ctx& c, EscMode& m, std::string& err) {
  if (!c.Foreign.empty()) {
    std::string root(foreignRoot(c));
    for (const char* e : {"script", "style"}) {
      if (hasWord(c.Foreign, e)) return fail(err, std::string("inside <") + e + "> of <" + root + "> is not supported");
    }
  }
  m.Base = EscBase::Text;
  return true;
}

bool urlEscape(Ctx& c, EscMode& m, std::string& err) {
  if (c.UrlRunsContent) {
    return fail(err, "inside a javascript:, data: or vbscript: URL is not supported: the browser decodes "
                     "and runs or shows what follows the scheme");
  }
  m.Base = c.AK == AttrKind::Url ? EscBase::Url : EscBase::Srcset;
  m.UrlStart = c.UrlStart;
  if (c.UrlStart) c.ValueInScheme = true;
  return true;
}

bool attrEscape(Ctx& c, EscMode& m, std::string& err) {
  if (c.AmpTail && c.AK != AttrKind::Plain) {
    return fail(err, "right after an unfinished character reference (\"&...\") is not supported");
  }
  switch (c.AK) {
    case AttrKind::Plain:
      if (c.Anim != AnimTarget::None && c.AttrName == "attributename") c.AttrText += '\x01';
      m.Base = EscBase::Html;
      return true;
    case AttrKind::Url:
    case AttrKind::Srcset: return urlEscape(c, m, err);
    case AttrKind::Css: return fail(err, "inside a style attribute is not supported");
    case AttrKind::AnimValues:
      return fail(err, "inside the values of an SVG animation that can set a URL is not supported");
    case AttrKind::Srcdoc:
      if (c.Inner.Unsure || c.Inner.At != 0) {
        return fail(err, "inside srcdoc is supported only in the text of its page, after plain tags");
      }
      m.Base = EscBase::Srcdoc;
      return true;
    case AttrKind::Js: return jsEscape(c, m, err);
  }
  return true;
}

}  // namespace

AttrKind classifyAttr(std::string_view name) {
  bool data = startsWith(name, "data-");
  if (data) name.remove_prefix(5);
  else if (startsWith(name, "xlink:")) name.remove_prefix(6);
  if (startsWith(name, "on")) return AttrKind::Js;
  if (name == "style") return data ? AttrKind::Plain : AttrKind::Css;
  if (name == "srcset") return AttrKind::Srcset;
  if (isAny(name, {"action", "archive", "background", "cite", "classid", "codebase", "data", "formaction", "href",
                   "icon", "longdesc", "manifest", "poster", "profile", "src", "usemap", "xmlns", "lowsrc",
                   "dynsrc"})) {
    return AttrKind::Url;
  }
  // Any other name with src, uri or url as one of its words.
  for (size_t i = 0; i < name.size();) {
    size_t j = i;
    while (j < name.size() && (isAlpha(static_cast<unsigned char>(name[j])) || isDigit(static_cast<unsigned char>(name[j])))) ++j;
    if (isAny(name.substr(i, j - i), {"src", "uri", "url"})) return AttrKind::Url;
    i = j + 1;
  }
  return AttrKind::Plain;
}

std::string describeCtx(const Ctx& c) {
  switch (c.State) {
    case St::Text:
      if (!c.Foreign.empty()) return "<" + std::string(foreignRoot(c)) + "> content";
      return "HTML text";
    case St::TagOpen:
    case St::EndTagOpen:
    case St::TagName: return "a tag name";
    case St::MarkupDecl:
    case St::Comment:
    case St::Bogus: return "an HTML comment";
    case St::Cdata: return "a CDATA section";
    case St::Tag:
    case St::AttrName:
    case St::AfterName: return "a tag, where an attribute name is expected";
    case St::BeforeValue: return "a tag, before an attribute value";
    case St::Attr: {
      std::string d = c.D == Delim::Unquoted ? "an unquoted" : c.D == Delim::Sq ? "a single-quoted" : "a double-quoted";
      switch (c.AK) {
        case AttrKind::Plain: return d + " attribute value";
        case AttrKind::Url: return d + " URL attribute value";
        case AttrKind::Srcset: return d + " srcset attribute value";
        case AttrKind::Css: return d + " style attribute value";
        case AttrKind::Srcdoc: return d + " srcdoc attribute value";
        case AttrKind::AnimValues: return d + " animation values attribute";
        case AttrKind::Js: break;
      }
      return d + " event handler attribute (JavaScript)";
    }
    case St::Raw:
      return std::string("<") + elemName(c.El) + "> text";
  }
  return "HTML";
}

bool canEndIn(const Ctx& c) {
  switch (c.State) {
    case St::TagOpen:
    case St::EndTagOpen:
    case St::TagName:
    case St::Tag:
    case St::AttrName:
    case St::AfterName:
    case St::BeforeValue:
    case St::Attr: return false;
    default: return true;
  }
}

bool scanText(Ctx& c, std::string_view s, size_t& errAt, std::string& err) {
  Scan k{c, s, 0, err};
  if (c.CrPending && !s.empty() && s[0] == '\n') k.I = 1;  // the LF of a CR LF
  if (c.CrBeforeValue && !s.empty() && s[0] == '\n') {
    errAt = 0;
    return fail(err, "a line break right after a value that follows a CR in a script: the browser reads "
                     "CR LF as one line break when the value is empty");
  }
  c.CrPending = false;
  if (!s.empty()) c.CrBeforeValue = false;
  while (k.I < s.size()) {
    unsigned char ch = static_cast<unsigned char>(s[k.I]);
    errAt = k.I;
    if (ch == '\r') {
      // The browser reads CR LF and a lone CR as one LF.
      if (k.I + 1 < s.size() && s[k.I + 1] == '\n') {
        ++k.I;
        continue;
      }
      ch = '\n';
    }
    if (!step(k, ch)) return false;
  }
  errAt = s.size();
  endOfText(c, s);
  return true;
}

bool escapeFor(Ctx& c, bool nextIsValueText, EscMode& m, std::string& err) {
  m = EscMode{};
  if (!c.Unfollowed.empty()) return fail(err, c.Unfollowed + " is not supported");
  switch (c.State) {
    case St::Text: return textEscape(c, m, err);
    case St::TagOpen:
    case St::EndTagOpen:
    case St::TagName: return fail(err, "in a tag name is not supported");
    case St::MarkupDecl:
    case St::Comment:
    case St::Bogus: return fail(err, "inside an HTML comment is not supported");
    case St::Cdata: return fail(err, "inside a CDATA section is not supported");
    case St::Tag:
    case St::AttrName:
    case St::AfterName:
      return fail(err, c.MustBreak == 1 ? "right after a tag or attribute name is not supported"
                                        : "where an attribute name is expected is not supported");
    case St::Raw: return rawEscape(c, m, err);
    case St::BeforeValue:
    case St::Attr: break;
  }
  bool unquotedStart = c.State == St::BeforeValue;
  if (unquotedStart) c = attrCtx(c, Delim::Unquoted);
  if (c.AfterGuard) return fail(err, "follows an action that fills an unquoted attribute value; quote the attribute");
  if (!attrEscape(c, m, err)) return false;
  m.Wrap = c.D == Delim::Unquoted ? EscWrap::Unquoted : EscWrap::Quoted;
  if (unquotedStart && !nextIsValueText && m.Base != EscBase::JsValue) {
    m.EmptyGuard = true;
    c.AfterGuard = true;
  }
  return true;
}

bool joinCtx(const Ctx& a, const Ctx& b, Ctx& out) {
  if (a == b) {
    out = a;
    return true;
  }
  Ctx x = a, y = b;
  if (x.Unfollowed.empty() != y.Unfollowed.empty()) {
    x.Unfollowed = y.Unfollowed = x.Unfollowed.empty() ? y.Unfollowed : x.Unfollowed;
  }
  if (x.CrPending != y.CrPending || x.CrBeforeValue != y.CrBeforeValue) {
    // One branch may print between a CR and the text after it: refuse an LF there.
    x.CrPending = y.CrPending = false;
    x.CrBeforeValue = y.CrBeforeValue = true;
    x.Js.LineContinued = y.Js.LineContinued = false;  // read again at the end of the next text
  }
  if (x.State == St::Attr && y.State == St::Attr && x.AK == y.AK) {
    // Either branch may leave the URL at its start: screen the next value as a start.
    if (x.UrlStart != y.UrlStart) x.UrlStart = y.UrlStart = true;
    if (x.ValueInScheme != y.ValueInScheme) x.ValueInScheme = y.ValueInScheme = true;
    if (x.UrlScheme != y.UrlScheme) x.UrlScheme = y.UrlScheme = "\x01";
    if (x.UrlRunsContent != y.UrlRunsContent) x.UrlRunsContent = y.UrlRunsContent = true;
    if (x.AttrText != y.AttrText) x.AttrText = y.AttrText = "\x01";
    if (!(x.Inner == y.Inner)) x.Inner = y.Inner = InnerPage{0, true, ""};
  }
  if (x.Anim != y.Anim && x.Anim != AnimTarget::None && y.Anim != AnimTarget::None) {
    x.Anim = y.Anim = AnimTarget::Unknown;
  }
  JsState js;
  if (!(x.Js == y.Js) && jsJoin(x.Js, y.Js, js)) x.Js = y.Js = js;
  if (x == y) {
    out = x;
    return true;
  }
  auto tagLevel = [](const Ctx& c) {
    return c.State == St::Tag || c.State == St::AttrName || c.State == St::AfterName;
  };
  // Inside SVG and MathML, "/>" decides whether the element stays open.
  bool sameClosing = x.SelfClosing == y.SelfClosing || x.Foreign.empty();
  if (tagLevel(x) && tagLevel(y) && x.TagName == y.TagName && x.EndTag == y.EndTag && x.Foreign == y.Foreign &&
      x.Anim == y.Anim && sameClosing) {
    out = tagCtx(x);
    out.MustBreak = 1;
    return true;
  }
  return false;
}

}  // namespace tmpl
