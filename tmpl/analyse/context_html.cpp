// The HTML tokenizer states the context machine moves through, one function per state,
// and what the end of a text leaves open.
#include "base/attr_refs.h"
#include "base/utf8.h"
#include "tmpl/analyse/context_parts.h"

namespace tmpl {

RawElement elemOf(std::string_view name) {
  struct Row {
    const char* N;
    RawElement E;
  };
  static constexpr Row kRows[] = {
      {"script", RawElement::Script},       {"style", RawElement::Style},       {"title", RawElement::Title},
      {"textarea", RawElement::Textarea},   {"xmp", RawElement::Xmp},           {"iframe", RawElement::Iframe},
      {"noembed", RawElement::Noembed},     {"noframes", RawElement::Noframes}, {"noscript", RawElement::Noscript},
      {"plaintext", RawElement::Plaintext},
  };
  for (const Row& r : kRows) {
    if (name == r.N) return r.E;
  }
  return RawElement::None;
}

const char* elemName(RawElement e) {
  switch (e) {
    case RawElement::Script: return "script";
    case RawElement::Style: return "style";
    case RawElement::Title: return "title";
    case RawElement::Textarea: return "textarea";
    case RawElement::Xmp: return "xmp";
    case RawElement::Iframe: return "iframe";
    case RawElement::Noembed: return "noembed";
    case RawElement::Noframes: return "noframes";
    case RawElement::Noscript: return "noscript";
    case RawElement::Plaintext: return "plaintext";
    case RawElement::None: break;
  }
  return "";
}

// ---- Contexts made from others ----

// A context in HTML text, keeping the foreign elements open.
Context textContext(const Context& from) {
  Context c;
  c.Foreign = from.Foreign;
  c.Noscript = from.Noscript;
  c.Select = from.Select;
  return c;
}

Context tagContext(const Context& from) {
  Context c = textContext(from);
  c.State = HtmlState::Tag;
  c.Tag = from.Tag;
  c.Tag.SelfClosing = false;
  c.Tag.Cut = NameCut::None;
  return c;
}

Context attrContext(const Context& from, Delim d) {
  Context c = tagContext(from);
  c.State = HtmlState::Attr;
  c.Attr.Name = from.Attr.Name;
  c.Attr.Kind = from.Attr.Kind;
  c.Attr.Again = from.Attr.Again;
  c.Attr.Quote = d;
  c.Attr.Url.AtStart =
      c.Attr.Kind == AttrKind::Url || c.Attr.Kind == AttrKind::Srcset || c.Attr.Kind == AttrKind::UrlList;
  return c;
}

// The content state after the ">" of a tag.
void afterTag(Context& c) {
  Context t = c;
  if (c.Tag.End) {
    if (!c.Foreign.Open.empty())
      foreignEndTag(t);
    else if (c.Tag.Name == "noscript")
      t.Noscript.Inside = false;
    else if (c.Tag.Name == "select")
      t.Select.Inside = false;
    else if (c.Tag.Name == "a")
      t.Foreign.AnchorOpen = false;
    c = textContext(t);
    return;
  }
  bool html = true;
  if (!t.Foreign.Open.empty()) {
    html = !foreignStartTag(t);
  } else if (t.Tag.Name == "svg" || t.Tag.Name == "math") {
    if (t.Select.Inside && t.Foreign.Unfollowed.empty()) {
      t.Foreign.Unfollowed = "after <" + t.Tag.Name +
                             "> inside <select>, which some browsers drop there and others "
                             "keep,";
    }
    startForeign(t);
    html = false;
  } else if (t.Tag.Name == "select") {
    t.Select.Inside = true;
  } else if (t.Tag.Name == "a") {
    t.Foreign.AnchorOpen = true;
  } else if (isAny(t.Tag.Name, {"input", "keygen", "textarea"})) {
    t.Select.Inside = false;  // these close an open <select>
  } else if (t.Select.Inside && t.Tag.Raw != RawElement::None && t.Tag.Raw != RawElement::Script &&
             t.Foreign.Unfollowed.empty()) {
    // The classic parser drops these start tags inside <select> and reads what follows as
    // HTML (a <script> there runs); the newer one keeps them and reads raw text.
    t.Foreign.Unfollowed = "after <" + t.Tag.Name +
                           "> inside <select>, which some browsers drop there (reading what follows as "
                           "HTML) and others keep,";
  }
  c = textContext(t);
  if (!html) return;
  if (t.Tag.Raw == RawElement::Noscript && t.Foreign.Open.empty()) {
    c.Noscript.Inside = true;  // its content is read as HTML; see noscriptByte
    return;
  }
  if (t.Tag.Raw != RawElement::None) {
    c.State = HtmlState::Raw;
    c.Raw.Element = t.Tag.Raw;
    if (t.Tag.Raw == RawElement::Script) {
      c.Js = scriptStart();
      // The language attribute counts only without a type.
      c.Raw.As = t.Tag.ScriptType != 0       ? t.Tag.ScriptType
                 : t.Tag.ScriptLanguage != 0 ? t.Tag.ScriptLanguage
                                             : kScriptJs;
    }
  }
}

namespace {

void startTag(Context& c, unsigned char ch, bool end) {
  Context t = textContext(c);
  t.State = HtmlState::TagName;
  t.Tag.End = end;
  t.Tag.Name = asciiLower(ch);
  c = t;
}

void endTagName(Context& c) {
  c.State = HtmlState::Tag;
  c.Tag.Raw = c.Tag.End ? RawElement::None : elemOf(c.Tag.Name);
  c.Tag.Svg = opensSvgElement(c);
  if (!c.Tag.End && inForeignContent(c, c.Tag.Name) && isAnimation(c.Tag.Name)) c.Tag.Animates = AnimTarget::Unknown;
}

// ---- One function per state: each reads s[i] (ch, a CR already read as LF) and moves i
// past what it takes; a state that hands the byte to another leaves i. A refusal is the
// error returned. ----

struct Scan {
  Context& C;
  std::string_view S;
  size_t I = 0;
  size_t SourceOffset = 0;  // of the text, less the HeadLength bytes joined before it
  size_t HeadLength = 0;
};

// Whether s from i on is all letters, digits and '#': the rest of a reference that more
// text could continue.
bool refRunsToEnd(std::string_view s, size_t i) {
  for (; i < s.size(); ++i) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    if (!isAsciiAlnum(ch) && ch != '#') return false;
  }
  return true;
}

Error stText(Scan& k, unsigned char ch) {
  if (ch == '<') k.C.State = HtmlState::TagOpen;
  ++k.I;
  return noError();
}

Error stTagOpen(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (isAsciiLetter(ch)) {
    startTag(c, ch, false);
  } else if (ch == '/') {
    c.State = HtmlState::EndTagOpen;
  } else if (ch == '!') {
    c.State = HtmlState::MarkupDecl;
    c.Markup.Decl.clear();
  } else if (ch == '?') {
    c.State = HtmlState::Bogus;
  } else {
    c = textContext(c);  // a "<" that opens nothing; look at this byte again as text
    return noError();
  }
  ++k.I;
  return noError();
}

Error stEndTagOpen(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (isAsciiLetter(ch)) {
    startTag(c, ch, true);
  } else {
    c = textContext(c);
    if (ch != '>') c.State = HtmlState::Bogus;
  }
  ++k.I;
  return noError();
}

Error stMarkupDecl(Scan& k, unsigned char ch) {
  Context& c = k.C;
  c.Markup.Decl += static_cast<char>(ch);
  if (c.Markup.Decl == "--") {
    c = textContext(c);
    c.State = HtmlState::Comment;
  } else if (inForeignElement(c) && c.Markup.Decl == "[CDATA[") {
    c = textContext(c);
    c.State = HtmlState::Cdata;
  } else if (!std::string_view("--").starts_with(c.Markup.Decl) &&
             (!inForeignElement(c) || !std::string_view("[CDATA[").starts_with(c.Markup.Decl))) {
    c = textContext(c);
    c.State = HtmlState::Bogus;  // this byte belongs to the bogus comment: look at it again
    return noError();
  }
  ++k.I;
  return noError();
}

Error stComment(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (ch == '>' && (c.Markup.EndRun >= 2 || c.Markup.DashBang || c.Markup.CommentLength == 0 ||
                    (c.Markup.CommentLength == 1 && c.Markup.EndRun == 1))) {
    c = textContext(c);
  } else {
    c.Markup.DashBang = ch == '!' && c.Markup.EndRun >= 2;
    c.Markup.EndRun = ch == '-' ? static_cast<uint8_t>(c.Markup.EndRun < 2 ? c.Markup.EndRun + 1 : 2) : 0;
    if (c.Markup.CommentLength < 2) ++c.Markup.CommentLength;
  }
  ++k.I;
  return noError();
}

Error stBogus(Scan& k, unsigned char ch) {
  if (ch == '>') k.C = textContext(k.C);
  ++k.I;
  return noError();
}

Error stCdata(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (ch == '>' && c.Markup.EndRun >= 2)
    c = textContext(c);
  else
    c.Markup.EndRun = ch == ']' ? static_cast<uint8_t>(c.Markup.EndRun < 2 ? c.Markup.EndRun + 1 : 2) : 0;
  ++k.I;
  return noError();
}

Error stTagName(Scan& k, unsigned char ch) {
  Context& c = k.C;
  ++k.I;
  if (!(isHtmlSpace(ch) || ch == '/' || ch == '>')) {
    c.Tag.Name += asciiLower(ch);
    return noError();
  }
  endTagName(c);
  c.Tag.SelfClosing = ch == '/';
  if (ch == '>') afterTag(c);
  return noError();
}

Error stTag(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (isHtmlSpace(ch) || ch == '/' || ch == '>') {
    if (ch != '>') c.Tag.SelfClosing = ch == '/';  // "/>" closes the element in SVG and MathML
    if (isHtmlSpace(ch) && c.Tag.Cut == NameCut::MustEnd) c.Tag.Cut = NameCut::SpaceAfter;
    if (!isHtmlSpace(ch)) c.Tag.Cut = NameCut::None;
    ++k.I;
    if (ch == '>') afterTag(c);
    return noError();
  }
  if (c.Tag.Cut != NameCut::None && ch == '=') {
    return makeError("'=' after branches that end in different places of a tag");
  }
  if (c.Tag.Cut == NameCut::MustEnd) {
    return makeError("a tag or attribute name continues after an action or branch: what the action or branch "
                     "ends with (or the last run of a {{range}} body) and this text would make one name; put a "
                     "space before it");
  }
  Context a = tagContext(c);
  a.State = HtmlState::AttrName;
  a.Attr.Name = asciiLower(ch);
  c = a;
  ++k.I;
  return noError();
}

Error stAttrName(Scan& k, unsigned char ch) {
  Context& c = k.C;
  ++k.I;
  if (!(isHtmlSpace(ch) || ch == '=' || ch == '/' || ch == '>')) {
    c.Attr.Name += asciiLower(ch);
    return noError();
  }
  if (c.Tag.Name == "font" && isAny(c.Attr.Name, {"color", "face", "size"})) {
    c.Tag.FontBreaks = true;
    c.Tag.FontUnsure = false;
  }
  Repeat again = noteAttrName(c.Tag, c.Attr.Name);
  if (ch == '/' || ch == '>') {
    c = tagContext(c);
    c.Tag.SelfClosing = ch == '/';
    if (ch == '>') afterTag(c);
    return noError();
  }
  c.Attr.Again = again;
  AttrKind kind = attrKindIn(c);
  std::string name = c.Attr.Name;
  c = tagContext(c);
  c.State = ch == '=' ? HtmlState::BeforeValue : HtmlState::AfterName;
  c.Attr.Name = name;
  c.Attr.Kind = kind;
  c.Attr.Again = again;
  return noError();
}

Error stAfterName(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (isHtmlSpace(ch)) {
    ++k.I;
  } else if (ch == '=') {
    c.State = HtmlState::BeforeValue;
    ++k.I;
  } else {
    c = tagContext(c);  // a new attribute, or the end of the tag
  }
  return noError();
}

Error stBeforeValue(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (isHtmlSpace(ch)) {
    ++k.I;
  } else if (ch == '"' || ch == '\'') {
    c = attrContext(c, ch == '"' ? Delim::Dq : Delim::Sq);
    c.Attr.QuoteAt = static_cast<uint32_t>(k.SourceOffset + (k.I > k.HeadLength ? k.I - k.HeadLength : 0) + 1);
    ++k.I;
  } else if (ch == '>') {
    if (Error e = finishAttr(c)) return e;
    c = tagContext(c);
    ++k.I;
    afterTag(c);
    return noError();
  } else {
    c = attrContext(c, Delim::Unquoted);  // this byte is the first of the value
  }
  return noError();
}

Error stAttr(Scan& k, unsigned char ch) {
  Context& c = k.C;
  bool ends = (c.Attr.Quote == Delim::Dq && ch == '"') || (c.Attr.Quote == Delim::Sq && ch == '\'') ||
              (c.Attr.Quote == Delim::Unquoted && (isHtmlSpace(ch) || ch == '>'));
  if (ends) {
    if (Error e = finishAttr(c)) return e;
    c = tagContext(c);
    ++k.I;
    if (ch == '>') afterTag(c);
    return noError();
  }
  if (c.Attr.AfterGuard) {
    return makeError("text right after an action that fills an unquoted attribute value; quote the attribute");
  }
  // Attribute text reaches the URL, script and inner page readers with references decoded.
  if (ch == '&') {
    if (k.I + 1 == k.S.size() || refRunsToEnd(k.S, k.I + 1)) {
      // The reference may go on in the text after the next action: read it then.
      c.Attr.RefHead.assign(k.S.substr(k.I));
      k.I = k.S.size();
      return noError();
    }
    AttrCharRef r = readAttrCharRef(k.S, k.I);
    k.I += r.Length;
    if (r.Count == 0) return attrChar(c, '&');
    for (uint8_t n = 0; n < r.Count; ++n) {
      if (Error e = attrChar(c, r.Chars[n])) return e;
    }
    return noError();
  }
  uint32_t cp = ch;
  if (ch >= 0x80) {
    Utf8Char u = decodeUtf8(k.S, k.I);
    cp = u.CodePoint;
    k.I += u.Length;
  } else {
    ++k.I;
  }
  return attrChar(c, cp);
}

// Script text: where the HTML tokenizer leaves the script ("</script", with the "<!--"
// escape states), and the JavaScript reading of every character.
Error stRaw(Scan& k, unsigned char ch) {
  Context& c = k.C;
  if (c.Raw.Element == RawElement::Plaintext) {
    k.I = k.S.size();
    return noError();
  }
  std::string end = std::string("</") + elemName(c.Raw.Element);
  bool script = c.Raw.Element == RawElement::Script;
  bool nameEnd = isHtmlSpace(ch) || ch == '/' || ch == '>';
  if (nameEnd && std::string_view(c.Raw.Partial).ends_with(end)) {
    if (!(script && c.Raw.Escaping == ScriptEsc::Double)) {
      Context t = tagContext(textContext(c));
      t.Tag.Name = elemName(c.Raw.Element);
      t.Tag.End = true;
      c = t;
      ++k.I;
      if (ch == '>') afterTag(c);
      return noError();
    }
    c.Raw.Escaping = ScriptEsc::Escaped;
  } else if (script && nameEnd && c.Raw.Escaping == ScriptEsc::Escaped &&
             std::string_view(c.Raw.Partial).ends_with("<script")) {
    c.Raw.Escaping = ScriptEsc::Double;
  } else if (script && ch == '-' && c.Raw.Escaping == ScriptEsc::Normal &&
             std::string_view(c.Raw.Partial).ends_with("<!-")) {
    c.Raw.Escaping = ScriptEsc::Escaped;
  } else if (script && ch == '>' && c.Raw.Escaping != ScriptEsc::Normal &&
             std::string_view(c.Raw.Partial).ends_with("--")) {
    c.Raw.Escaping = ScriptEsc::Normal;
  } else if (script && ch == '>' && c.Raw.Escaping != ScriptEsc::Normal && c.Raw.DashesUnknown) {
    return makeError("'>' right after a value in a script after \"<!--\": with the dashes a value may end "
                     "in, it could end the \"<!--\" and let the next \"</script\" end the script; write "
                     "'>' as \"\\x3e\" or drop the \"<!--\"");
  }
  if (ch != '-') c.Raw.DashesUnknown = false;
  if (!script) {
    c.Raw.Partial += asciiLower(ch);
    if (c.Raw.Partial.size() > 12) c.Raw.Partial.erase(0, c.Raw.Partial.size() - 12);  // "</noframes" and the like fit
    ++k.I;
    return noError();
  }
  uint32_t cp = ch;
  size_t len = 1;
  if (ch >= 0x80) {
    Utf8Char u = decodeUtf8(k.S, k.I);
    cp = u.CodePoint;
    len = u.Length;
  }
  for (size_t n = 0; n < len; ++n) c.Raw.Partial += n == 0 ? asciiLower(ch) : k.S[k.I + n];
  if (c.Raw.Partial.size() > 12) c.Raw.Partial.erase(0, c.Raw.Partial.size() - 12);
  k.I += len;
  jsStep(c.Js, cp);
  return noError();
}

Error step(Scan& k, unsigned char ch) {
  switch (k.C.State) {
    case HtmlState::Text: return stText(k, ch);
    case HtmlState::TagOpen: return stTagOpen(k, ch);
    case HtmlState::EndTagOpen: return stEndTagOpen(k, ch);
    case HtmlState::MarkupDecl: return stMarkupDecl(k, ch);
    case HtmlState::Comment: return stComment(k, ch);
    case HtmlState::Bogus: return stBogus(k, ch);
    case HtmlState::Cdata: return stCdata(k, ch);
    case HtmlState::TagName: return stTagName(k, ch);
    case HtmlState::Tag: return stTag(k, ch);
    case HtmlState::AttrName: return stAttrName(k, ch);
    case HtmlState::AfterName: return stAfterName(k, ch);
    case HtmlState::BeforeValue: return stBeforeValue(k, ch);
    case HtmlState::Attr: return stAttr(k, ch);
    case HtmlState::Raw: return stRaw(k, ch);
  }
  return noError();
}

// Inside <noscript> the page is read as HTML; with scripts on, the browser reads raw text up
// to the first "</noscript". That must be where the HTML reading meets the end tag too.
Error noscriptByte(Context& c, unsigned char ch) {
  constexpr std::string_view kEnd = "</noscript";
  if (c.Noscript.Partial == kEnd && (isHtmlSpace(ch) || ch == '/' || ch == '>')) {
    bool endTag = c.State == HtmlState::TagName && c.Tag.End && c.Tag.Name == "noscript" && c.Foreign.Open.empty();
    if (!endTag) {
      return makeError("\"</noscript\" where it is no end tag of the <noscript>: with scripts on, the browser "
                       "ends the <noscript> here; write it as \"&lt;/noscript\" or move it out of the <noscript>");
    }
  }
  c.Noscript.Partial += asciiLower(ch);
  while (!kEnd.starts_with(c.Noscript.Partial)) c.Noscript.Partial.erase(0, 1);
  return noError();
}

// The longest suffix of tail that is a proper start of one of the patterns.
std::string keepPartial(const std::string& tail, std::initializer_list<std::string_view> patterns) {
  for (size_t k = 0; k < tail.size(); ++k) {
    std::string_view suf = std::string_view(tail).substr(k);
    for (std::string_view p : patterns) {
      if (suf.size() <= p.size() && p.starts_with(suf)) return std::string(suf);
    }
  }
  return std::string();
}

}  // namespace

Error endRefHead(Context& c) {
  std::string head;
  head.swap(c.Attr.RefHead);
  AttrCharRef r = readAttrCharRef(head, 0);
  for (uint8_t n = 0; n < r.Count; ++n) {
    if (Error e = attrChar(c, r.Chars[n])) return e;
  }
  if (r.Count == 0) r.Length = 0;  // the '&' stands for itself
  for (size_t i = r.Length; i < head.size(); ++i) {
    if (Error e = attrChar(c, static_cast<unsigned char>(head[i]))) return e;
  }
  return noError();
}

// Whether c is in script text or an event handler attribute.
bool inScript(const Context& c) {
  return (c.State == HtmlState::Raw && c.Raw.Element == RawElement::Script) ||
         (c.State == HtmlState::Attr && c.Attr.Kind == AttrKind::Js);
}

namespace {

// What the end of a text leaves open for the text or value after it.
void endOfText(Context& c, std::string_view s) {
  c.Js.Lines.CrPending = !s.empty() && s.back() == '\r' && inScript(c) && c.Js.Lit.LineContinued;
  if (c.State == HtmlState::TagName) {
    // The name ends here: what follows must not continue it.
    endTagName(c);
    c.Tag.Cut = NameCut::MustEnd;
  }
  if (c.State == HtmlState::Raw) {
    if (c.Raw.Element == RawElement::Script) {
      c.Raw.Partial = keepPartial(c.Raw.Partial, {"</script", "<!--", "<script", "-->"});
    } else {
      c.Raw.Partial = keepPartial(c.Raw.Partial, {std::string_view(std::string("</") + elemName(c.Raw.Element))});
    }
  }
}

}  // namespace

std::string describeContext(const Context& c) {
  switch (c.State) {
    case HtmlState::Text:
      if (!c.Foreign.Open.empty()) return "<" + std::string(foreignRoot(c)) + "> content";
      return "HTML text";
    case HtmlState::TagOpen:
    case HtmlState::EndTagOpen:
    case HtmlState::TagName: return "a tag name";
    case HtmlState::MarkupDecl:
    case HtmlState::Comment:
    case HtmlState::Bogus: return "an HTML comment";
    case HtmlState::Cdata: return "a CDATA section";
    case HtmlState::Tag:
    case HtmlState::AttrName:
    case HtmlState::AfterName: return "a tag, where an attribute name is expected";
    case HtmlState::BeforeValue: return "a tag, before an attribute value";
    case HtmlState::Attr: {
      std::string d = c.Attr.Quote == Delim::Unquoted ? "an unquoted"
                      : c.Attr.Quote == Delim::Sq     ? "a single-quoted"
                                                      : "a double-quoted";
      switch (c.Attr.Kind) {
        case AttrKind::Plain: return d + " attribute value";
        case AttrKind::Url: return d + " URL attribute value";
        case AttrKind::Srcset: return d + " srcset attribute value";
        case AttrKind::Css: return d + (c.Attr.Name == "style" ? " style attribute value" : " CSS attribute value");
        case AttrKind::UrlList: return d + " URL list attribute value";
        case AttrKind::Refresh: return d + " refresh attribute value (a time and a URL)";
        case AttrKind::Srcdoc: return d + " srcdoc attribute value";
        case AttrKind::AnimValues: return d + " animation values attribute";
        case AttrKind::Js: break;
      }
      return d + " event handler attribute (JavaScript)";
    }
    case HtmlState::Raw: return std::string("<") + elemName(c.Raw.Element) + "> text";
  }
  return "HTML";
}

bool canEndIn(const Context& c) {
  switch (c.State) {
    case HtmlState::TagOpen:
    case HtmlState::EndTagOpen:
    case HtmlState::TagName:
    case HtmlState::Tag:
    case HtmlState::AttrName:
    case HtmlState::AfterName:
    case HtmlState::BeforeValue:
    case HtmlState::Attr: return false;
    default: return true;
  }
}

namespace {

Result<size_t> scanJoined(Context& c, std::string_view s, size_t sourceOffset, size_t headLength);

}  // namespace

Result<size_t> scanText(Context& c, std::string_view s, size_t sourceOffset) {
  if (c.Attr.RefHead.empty() || s.empty()) return scanJoined(c, s, sourceOffset, 0);
  // The browser reads an unfinished reference with the bytes after it.
  std::string joined = c.Attr.RefHead;
  joined += s;
  size_t head = c.Attr.RefHead.size();
  c.Attr.RefHead.clear();
  Result<size_t> r = scanJoined(c, joined, sourceOffset, head);
  if (r) return okResult(s.size());
  r.Value = r.Value > head ? r.Value - head : 0;
  return r;
}

namespace {

// Scans s, whose first headLength bytes are a reference left from the text before.
Result<size_t> scanJoined(Context& c, std::string_view s, size_t sourceOffset, size_t headLength) {
  Scan k{c, s, 0, sourceOffset, headLength};
  if (c.Js.Lines.CrPending && !s.empty() && s[0] == '\n') k.I = 1;  // the LF of a CR LF
  if (c.Js.Lines.CrBeforeValue && !s.empty() && s[0] == '\n') {
    return Result<size_t>{0, makeError("a line break right after a value that follows a CR in a script: the "
                                       "browser reads CR LF as one line break when the value is empty")};
  }
  c.Js.Lines.CrPending = false;
  if (!s.empty()) c.Js.Lines.CrBeforeValue = false;
  while (k.I < s.size()) {
    unsigned char ch = static_cast<unsigned char>(s[k.I]);
    if (ch == '\r') {
      // The browser reads CR LF and a lone CR as one LF.
      if (k.I + 1 < s.size() && s[k.I + 1] == '\n') {
        ++k.I;
        continue;
      }
      ch = '\n';
    }
    size_t at = k.I;
    bool lost = c.Js.Lost;
    if (c.Noscript.Inside) {
      if (Error e = noscriptByte(c, ch)) {
        // The error names the "</noscript" before this byte.
        constexpr size_t kEndLength = 10;
        return Result<size_t>{at >= headLength + kEndLength ? at - headLength - kEndLength : 0, std::move(e)};
      }
    }
    if (Error e = step(k, ch)) return Result<size_t>{at, std::move(e)};
    if (!lost && c.Js.Lost) {
      // The '/' is the character before this one, in this text or at the end of the last.
      size_t slash = at > headLength ? at - headLength - 1 : 0;
      c.Js.LostAt = static_cast<uint32_t>(sourceOffset + slash + 1);
    }
  }
  endOfText(c, s);
  return okResult(s.size());
}

}  // namespace

}  // namespace tmpl
