#include "tmpl/context.h"

#include <array>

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
bool isJsIdentByte(unsigned char c) {
  return isAlpha(c) || isDigit(c) || c == '_' || c == '$' || c >= 0x80;
}

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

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

// Keywords after which a "/" starts a regular expression rather than a division.
bool regexpAfterWord(std::string_view w) {
  static constexpr const char* kw[] = {"return", "typeof", "instanceof", "in", "of", "new",
                                       "delete", "void", "throw", "case", "do", "else",
                                       "yield", "await"};
  for (const char* k : kw) {
    if (w == k) return true;
  }
  return false;
}

Ctx textCtx() { return Ctx{}; }

Ctx tagCtx(const Ctx& from) {
  Ctx c;
  c.State = St::Tag;
  c.El = from.El;
  c.EndTag = from.EndTag;
  return c;
}

// The content state after the ">" of a tag.
Ctx afterTag(const Ctx& tag) {
  if (tag.EndTag || tag.El == Elem::None) return textCtx();
  Ctx c;
  c.State = St::Raw;
  c.El = tag.El;
  if (tag.El == Elem::Script) c.ScriptStart = true;
  return c;
}

Ctx attrCtx(const Ctx& from, Delim d) {
  Ctx c;
  c.State = St::Attr;
  c.El = from.El;
  c.EndTag = from.EndTag;
  c.AK = from.AK;
  c.D = d;
  c.UrlStart = c.AK == AttrKind::Url || c.AK == AttrKind::Srcset;
  return c;
}

// A character reference at s[i] == '&': the code point, or -1 when it is not one we know
// (then only the "&" is consumed).
struct Decoded {
  int32_t Cp;
  size_t Len;
};
Decoded decodeEntity(std::string_view s, size_t i) {
  size_t j = i + 1;
  if (j < s.size() && s[j] == '#') {
    ++j;
    bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
    if (hex) ++j;
    uint32_t v = 0;
    size_t digits = 0;
    while (j < s.size()) {
      unsigned char c = static_cast<unsigned char>(s[j]);
      int d = -1;
      if (isDigit(c)) d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      if (d < 0) break;
      if (v < 0x110000) v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
      ++digits;
      ++j;
    }
    if (digits == 0) return {-1, 1};
    if (j < s.size() && s[j] == ';') ++j;
    if (v == 0 || v >= 0x110000) v = 0xFFFD;
    return {static_cast<int32_t>(v), j - i};
  }
  struct Named { const char* N; int32_t Cp; };
  static constexpr Named named[] = {
      {"amp;", '&'},  {"lt;", '<'},    {"gt;", '>'},      {"quot;", '"'},     {"apos;", '\''},
      {"colon;", ':'}, {"Tab;", '\t'}, {"NewLine;", '\n'}, {"sol;", '/'},      {"lpar;", '('},
      {"rpar;", ')'}, {"period;", '.'}, {"comma;", ','},  {"num;", '#'},      {"quest;", '?'},
      {"bsol;", '\\'}, {"grave;", '`'}, {"semi;", ';'},   {"equals;", '='},   {"plus;", '+'},
      {"nbsp;", 0xA0}, {"excl;", '!'},
  };
  std::string_view rest = s.substr(j);
  for (const Named& n : named) {
    if (startsWith(rest, n.N)) return {n.Cp, 1 + std::string_view(n.N).size()};
  }
  return {-1, 1};
}

// One step of the JavaScript lexer. ch is a byte (or a decoded character below 0x80);
// lineTerm marks LF, CR, U+2028 and U+2029.
bool jsStep(Ctx& c, uint32_t ch, bool lineTerm, std::string& err) {
  // Resolve a character that waited for this one.
  Pend p = c.P;
  c.P = Pend::None;
  switch (c.J) {
    case Js::Code: {
      if (p == Pend::Slash) {
        if (ch == '/') { c.J = Js::LineComment; return true; }
        if (ch == '*') { c.J = Js::BlockComment; return true; }
        if (c.SL == Slash::Unknown) {
          err = "'/' could start a division or a regular expression";
          return false;
        }
        if (c.SL == Slash::Regexp) {
          c.J = Js::Regexp;
          return jsStep(c, ch, lineTerm, err);
        }
        c.SL = Slash::Regexp;  // a division operator
      }
      if (p == Pend::Hash && ch == '!') { c.J = Js::LineComment; return true; }
      bool wasStart = c.ScriptStart;
      c.ScriptStart = false;
      if (!c.TmplStack.empty()) {
        char& depth = c.TmplStack.back();
        if (ch == '{') ++depth;
        if (ch == '}') {
          if (depth == 0) {
            c.TmplStack.pop_back();
            c.J = Js::Template;
            return true;
          }
          --depth;
        }
      }
      if (lineTerm) {
        c.LineStart = true;
        c.Word.clear();
        return true;
      }
      if (ch == ' ' || ch == '\t' || ch == '\f' || ch == '\v' || ch == 0xA0) {
        c.Word.clear();
        return true;
      }
      bool lineStart = c.LineStart;
      c.LineStart = false;
      // "<!--" anywhere and "-->" at the start of a line open a comment to the line's end.
      if (ch == '-' && p == Pend::LtBangDash) { c.J = Js::LineComment; return true; }
      if (ch == '-') {
        if (p == Pend::LtBang) c.P = Pend::LtBangDash;
        else if (lineStart) c.P = Pend::Dash1;
        else if (p == Pend::Dash1) c.P = Pend::Dash2;
        c.Word.clear();
        c.SL = Slash::Regexp;
        return true;
      }
      if (ch == '>' && p == Pend::Dash2) { c.J = Js::LineComment; return true; }
      if (ch == '#' && wasStart) { c.P = Pend::Hash; return true; }
      if (ch < 0x80 && isJsIdentByte(static_cast<unsigned char>(ch))) {
        c.Word += static_cast<char>(ch);
        c.SL = regexpAfterWord(c.Word) ? Slash::Regexp : Slash::Div;
        return true;
      }
      if (ch >= 0x80) {
        c.Word += 'x';
        c.SL = Slash::Div;
        return true;
      }
      c.Word.clear();
      switch (ch) {
        case '"': c.J = Js::DqStr; break;
        case '\'': c.J = Js::SqStr; break;
        case '`': c.J = Js::Template; break;
        case '/': c.P = Pend::Slash; break;
        case ')': case ']': c.SL = Slash::Div; break;
        case '<': c.P = Pend::Lt; c.SL = Slash::Regexp; break;
        case '!': c.P = p == Pend::Lt ? Pend::LtBang : Pend::None; c.SL = Slash::Regexp; break;
        default: c.SL = Slash::Regexp; break;
      }
      return true;
    }
    case Js::DqStr:
    case Js::SqStr: {
      if (c.JsEsc) { c.JsEsc = false; return true; }
      if (ch == '\\') { c.JsEsc = true; return true; }
      // U+2028 and U+2029 may stand in a string literal; LF and CR end it (as an error).
      if ((ch == '"' && c.J == Js::DqStr) || (ch == '\'' && c.J == Js::SqStr) || (lineTerm && ch < 0x80)) {
        c.J = Js::Code;
        c.SL = Slash::Div;
      }
      return true;
    }
    case Js::Template: {
      if (c.JsEsc) { c.JsEsc = false; return true; }
      if (p == Pend::Dollar && ch == '{') {
        c.TmplStack.push_back(0);
        c.J = Js::Code;
        c.SL = Slash::Regexp;
        return true;
      }
      if (ch == '\\') c.JsEsc = true;
      else if (ch == '`') { c.J = Js::Code; c.SL = Slash::Div; }
      else if (ch == '$') c.P = Pend::Dollar;
      return true;
    }
    case Js::Regexp:
    case Js::RegexpClass: {
      if (c.JsEsc) { c.JsEsc = false; return true; }
      if (ch == '\\') { c.JsEsc = true; return true; }
      if (lineTerm) { c.J = Js::Code; c.SL = Slash::Regexp; return true; }
      if (c.J == Js::RegexpClass) {
        if (ch == ']') c.J = Js::Regexp;
        return true;
      }
      if (ch == '[') c.J = Js::RegexpClass;
      else if (ch == '/') { c.J = Js::Code; c.SL = Slash::Div; }
      return true;
    }
    case Js::LineComment:
      if (lineTerm) { c.J = Js::Code; c.LineStart = true; }
      return true;
    case Js::BlockComment:
      if (p == Pend::Star && ch == '/') { c.J = Js::Code; return true; }
      if (ch == '*') c.P = Pend::Star;
      if (lineTerm) c.LineStart = true;
      return true;
  }
  return true;
}

// Feeds text[i] (and, for U+2028/9, the following bytes) to the JS lexer; returns the
// number of bytes consumed.
size_t jsFeedRaw(Ctx& c, std::string_view s, size_t i, bool& ok, std::string& err) {
  unsigned char ch = static_cast<unsigned char>(s[i]);
  if (ch == 0xE2 && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
      (static_cast<unsigned char>(s[i + 2]) == 0xA8 || static_cast<unsigned char>(s[i + 2]) == 0xA9)) {
    ok = jsStep(c, 0x2028, true, err);
    return 3;
  }
  ok = jsStep(c, ch, ch == '\n' || ch == '\r', err);
  return 1;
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

bool endsWith(std::string_view s, std::string_view p) {
  return s.size() >= p.size() && s.substr(s.size() - p.size()) == p;
}

}  // namespace

AttrKind classifyAttr(std::string_view name) {
  if (startsWith(name, "data-")) name.remove_prefix(5);
  else if (startsWith(name, "xlink:")) name.remove_prefix(6);
  if (startsWith(name, "on")) return AttrKind::Js;
  if (name == "style") return AttrKind::Css;
  if (name == "srcset") return AttrKind::Srcset;
  static constexpr const char* urls[] = {"action",   "archive", "background", "cite",  "classid",
                                         "codebase", "data",    "formaction", "href",  "icon",
                                         "longdesc", "manifest", "poster",    "profile", "src",
                                         "usemap",   "xmlns"};
  for (const char* u : urls) {
    if (name == u) return AttrKind::Url;
  }
  if (startsWith(name, "xmlns:")) return AttrKind::Url;
  if (name.find("src") != std::string_view::npos || name.find("uri") != std::string_view::npos ||
      name.find("url") != std::string_view::npos) {
    return AttrKind::Url;
  }
  return AttrKind::Plain;
}

std::string describeCtx(const Ctx& c) {
  switch (c.State) {
    case St::Text: return "HTML text";
    case St::TagOpen:
    case St::EndTagOpen:
    case St::TagName: return "a tag name";
    case St::MarkupDecl:
    case St::Comment:
    case St::Bogus: return "an HTML comment";
    case St::Tag:
    case St::AttrName:
    case St::AfterName: return "a tag, where an attribute name is expected";
    case St::BeforeValue: return "a tag, before an attribute value";
    case St::Attr: {
      std::string d = c.D == Delim::Unquoted ? "an unquoted" : "a quoted";
      switch (c.AK) {
        case AttrKind::Plain: return d + " attribute value";
        case AttrKind::Url: return d + " URL attribute value";
        case AttrKind::Srcset: return d + " srcset attribute value";
        case AttrKind::Css: return d + " style attribute value";
        case AttrKind::Js: break;
      }
      return d + " event handler attribute (JavaScript)";
    }
    case St::Raw:
      if (c.El == Elem::Script) return "<script> text";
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
  size_t i = 0;
  while (i < s.size()) {
    unsigned char ch = static_cast<unsigned char>(s[i]);
    errAt = i;
    switch (c.State) {
      case St::Text:
        if (ch == '<') c.State = St::TagOpen;
        ++i;
        break;
      case St::TagOpen:
        if (isAlpha(ch)) {
          c = Ctx{};
          c.State = St::TagName;
          c.Name = lower(ch);
          ++i;
        } else if (ch == '/') {
          c.State = St::EndTagOpen;
          ++i;
        } else if (ch == '!') {
          c.State = St::MarkupDecl;
          c.Sub = 0;
          ++i;
        } else if (ch == '?') {
          c.State = St::Bogus;
          ++i;
        } else {
          c = textCtx();  // a "<" that opens nothing; look at this byte again as text
        }
        break;
      case St::EndTagOpen:
        if (isAlpha(ch)) {
          c = Ctx{};
          c.State = St::TagName;
          c.EndTag = true;
          c.Name = lower(ch);
        } else if (ch == '>') {
          c = textCtx();
        } else {
          c = textCtx();
          c.State = St::Bogus;
        }
        ++i;
        break;
      case St::MarkupDecl:
        if (ch == '-') {
          if (++c.Sub == 2) {
            c = textCtx();
            c.State = St::Comment;
          }
          ++i;
        } else {
          c = textCtx();
          c.State = St::Bogus;
        }
        break;
      case St::Comment:
        // Sub: dashes just seen; Sub2: characters since "<!--" (up to 2); Bang: "--!".
        if (ch == '>' && (c.Sub >= 2 || c.Bang || c.Sub2 == 0 || (c.Sub2 == 1 && c.Sub == 1))) {
          c = textCtx();
        } else {
          c.Bang = ch == '!' && c.Sub >= 2;
          c.Sub = ch == '-' ? static_cast<uint8_t>(c.Sub < 2 ? c.Sub + 1 : 2) : 0;
          if (c.Sub2 < 2) ++c.Sub2;
        }
        ++i;
        break;
      case St::Bogus:
        if (ch == '>') c = textCtx();
        ++i;
        break;
      case St::TagName:
        if (isHtmlSpace(ch) || ch == '/' || ch == '>') {
          Ctx t;
          t.State = St::Tag;
          t.EndTag = c.EndTag;
          t.El = c.EndTag ? Elem::None : elemOf(c.Name);
          c = t;
          if (ch == '>') c = afterTag(c);
        } else {
          c.Name += lower(ch);
        }
        ++i;
        break;
      case St::Tag:
        if (isHtmlSpace(ch)) {
          if (c.MustBreak == 1) c.MustBreak = 2;
          ++i;
          break;
        }
        if (ch == '/' || ch == '>') {
          c.MustBreak = 0;
          if (ch == '>') c = afterTag(c);
          ++i;
          break;
        }
        if (c.MustBreak != 0 && ch == '=') {
          err = "'=' after branches that end in different places of a tag";
          return false;
        }
        if (c.MustBreak == 1) {
          err = "a tag or attribute name continues after an action or branch";
          return false;
        }
        {
          Ctx a = tagCtx(c);
          a.State = St::AttrName;
          a.Name = lower(ch);
          c = a;
        }
        ++i;
        break;
      case St::AttrName:
        if (isHtmlSpace(ch) || ch == '=' || ch == '/' || ch == '>') {
          AttrKind k = classifyAttr(c.Name);
          Ctx t = tagCtx(c);
          if (ch == '/' || ch == '>') {
            c = t;
            if (ch == '>') c = afterTag(c);
          } else {
            t.State = ch == '=' ? St::BeforeValue : St::AfterName;
            t.AK = k;
            c = t;
          }
        } else {
          c.Name += lower(ch);
        }
        ++i;
        break;
      case St::AfterName:
        if (isHtmlSpace(ch)) {
          ++i;
        } else if (ch == '=') {
          c.State = St::BeforeValue;
          ++i;
        } else {
          c = tagCtx(c);  // a new attribute, or the end of the tag
        }
        break;
      case St::BeforeValue:
        if (isHtmlSpace(ch)) {
          ++i;
        } else if (ch == '"' || ch == '\'') {
          c = attrCtx(c, ch == '"' ? Delim::Dq : Delim::Sq);
          ++i;
        } else if (ch == '>') {
          c = afterTag(tagCtx(c));
          ++i;
        } else {
          c = attrCtx(c, Delim::Unquoted);  // this byte is the first of the value
        }
        break;
      case St::Attr: {
        bool ends = (c.D == Delim::Dq && ch == '"') || (c.D == Delim::Sq && ch == '\'') ||
                    (c.D == Delim::Unquoted && (isHtmlSpace(ch) || ch == '>'));
        if (ends) {
          Ctx t = tagCtx(c);
          c = ch == '>' ? afterTag(t) : t;
          ++i;
          break;
        }
        if (c.AfterGuard) {
          err = "text right after an action that fills an unquoted attribute value; quote the attribute";
          return false;
        }
        // Attribute text reaches the URL and JavaScript parsers with references decoded.
        uint32_t cp = ch;
        size_t len = 1;
        bool known = true;
        if (ch == '&') {
          Decoded d = decodeEntity(s, i);
          len = d.Len;
          if (d.Cp < 0) known = false;
          else cp = static_cast<uint32_t>(d.Cp);
        }
        if (c.AK == AttrKind::Url || c.AK == AttrKind::Srcset) {
          if (c.AK == AttrKind::Srcset && cp == ',') c.UrlStart = true;
          else if (c.UrlStart && known && cp > 0x20 && !isSchemeChar(cp)) c.UrlStart = false;
          i += len;
        } else if (c.AK == AttrKind::Js) {
          if (ch == '&') {
            bool lt = cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029;
            if (!jsStep(c, cp < 0x80 || lt ? cp : 0x80, lt, err)) return false;
            i += len;
          } else {
            bool ok = true;
            i += jsFeedRaw(c, s, i, ok, err);
            if (!ok) return false;
          }
        } else {
          i += len;
        }
        break;
      }
      case St::Raw: {
        if (c.El == Elem::Plaintext) {
          i = s.size();
          break;
        }
        std::string end = std::string("</") + elemName(c.El);
        bool script = c.El == Elem::Script;
        if ((isHtmlSpace(ch) || ch == '/' || ch == '>') && endsWith(c.Tail, end)) {
          if (script && c.SE == ScriptEsc::Double) {
            c.SE = ScriptEsc::Escaped;
          } else {
            Ctx t;
            t.State = St::Tag;
            t.EndTag = true;
            c = ch == '>' ? textCtx() : t;
            ++i;
            break;
          }
        } else if (script && (isHtmlSpace(ch) || ch == '/' || ch == '>') &&
                   c.SE == ScriptEsc::Escaped && endsWith(c.Tail, "<script")) {
          c.SE = ScriptEsc::Double;
        } else if (script && ch == '-' && c.SE == ScriptEsc::Normal && endsWith(c.Tail, "<!-")) {
          c.SE = ScriptEsc::Escaped;
        } else if (script && ch == '>' && c.SE != ScriptEsc::Normal && endsWith(c.Tail, "--")) {
          c.SE = ScriptEsc::Normal;
        }
        c.Tail += lower(ch);
        if (c.Tail.size() > 12) c.Tail.erase(0, c.Tail.size() - 12);  // "</noframes" and the like fit
        if (script) {
          bool ok = true;
          size_t used = jsFeedRaw(c, s, i, ok, err);
          if (!ok) return false;
          for (size_t k = 1; k < used; ++k) c.Tail += s[i + k];
          i += used;
        } else {
          ++i;
        }
        break;
      }
    }
  }
  errAt = s.size();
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
    Ctx t;
    t.State = St::Tag;
    t.EndTag = c.EndTag;
    t.El = c.EndTag ? Elem::None : elemOf(c.Name);
    t.MustBreak = 1;
    c = t;
  }
  if (c.State == St::Raw) {
    if (c.El == Elem::Script) {
      c.Tail = keepPartial(c.Tail, {"</script", "<!--", "<script", "-->"});
    } else {
      c.Tail = keepPartial(c.Tail, {std::string_view(std::string("</") + elemName(c.El))});
    }
    c.Word.clear();
  }
  return true;
}

bool escapeFor(Ctx& c, bool nextIsValueText, EscMode& m, std::string& err) {
  m = EscMode{};
  switch (c.State) {
    case St::Text:
      m.Base = EscBase::Text;
      return true;
    case St::TagOpen:
    case St::EndTagOpen:
    case St::TagName:
      err = "in a tag name is not supported";
      return false;
    case St::MarkupDecl:
    case St::Comment:
    case St::Bogus:
      err = "inside an HTML comment is not supported";
      return false;
    case St::Tag:
    case St::AttrName:
    case St::AfterName:
      err = c.MustBreak == 1 ? "right after a tag or attribute name is not supported"
                             : "where an attribute name is expected is not supported";
      return false;
    case St::Raw:
      if (c.El == Elem::Style) {
        err = "inside <style> is not supported";
        return false;
      }
      if (c.El == Elem::Script) {
        // A value in a string could finish "</script" or "<!--" begun by the text before
        // it. A JavaScript value cannot: it starts with a quote, a digit, a space or a letter
        // of true/false/null.
        bool inString = c.J == Js::DqStr || c.J == Js::SqStr;
        if (inString && !c.Tail.empty() && c.Tail[0] == '<') {
          err = "right after \"" + c.Tail + "\" in a script is not supported";
          return false;
        }
        c.Tail.clear();  // a value holds no '<': nothing it writes begins a marker
      } else {
        if (!c.Tail.empty()) {
          err = std::string("right after \"") + c.Tail + "\" in <" + elemName(c.El) + "> is not supported";
          return false;
        }
        m.Base = EscBase::Html;
        return true;
      }
      break;
    case St::BeforeValue:
    case St::Attr:
      break;
  }
  bool unquotedStart = false;
  if (c.State == St::BeforeValue) {
    c = attrCtx(c, Delim::Unquoted);
    unquotedStart = true;
  }
  if (c.State == St::Attr && c.AfterGuard) {
    err = "follows an action that fills an unquoted attribute value; quote the attribute";
    return false;
  }
  bool inAttr = c.State == St::Attr;
  AttrKind kind = inAttr ? c.AK : AttrKind::Js;
  if (inAttr && c.AmpTail && kind != AttrKind::Plain) {
    err = "right after an unfinished character reference (\"&...\") is not supported";
    return false;
  }
  switch (kind) {
    case AttrKind::Plain:
      m.Base = EscBase::Html;
      break;
    case AttrKind::Url:
    case AttrKind::Srcset:
      m.Base = kind == AttrKind::Url ? EscBase::Url : EscBase::Srcset;
      m.UrlStart = c.UrlStart;
      break;
    case AttrKind::Css:
      err = "inside a style attribute is not supported";
      return false;
    case AttrKind::Js: {
      if (c.P == Pend::Slash) {
        if (c.SL != Slash::Div) {
          err = c.SL == Slash::Regexp ? "inside a JavaScript regular expression is not supported"
                                      : "after an ambiguous '/' in JavaScript is not supported";
          return false;
        }
        c.P = Pend::None;
        c.SL = Slash::Regexp;
      }
      c.P = Pend::None;
      c.ScriptStart = false;
      switch (c.J) {
        case Js::Code:
          m.Base = EscBase::JsValue;
          c.SL = Slash::Div;
          c.LineStart = false;
          c.Word.clear();
          break;
        case Js::DqStr:
        case Js::SqStr:
          if (c.JsEsc) {
            err = "right after a backslash in a JavaScript string is not supported";
            return false;
          }
          m.Base = EscBase::JsString;
          break;
        case Js::Template:
          err = "inside a JavaScript template literal is not supported";
          return false;
        case Js::Regexp:
        case Js::RegexpClass:
          err = "inside a JavaScript regular expression is not supported";
          return false;
        case Js::LineComment:
        case Js::BlockComment:
          err = "inside a JavaScript comment is not supported";
          return false;
      }
      break;
    }
  }
  if (inAttr) {
    m.Wrap = c.D == Delim::Unquoted ? EscWrap::Unquoted : EscWrap::Quoted;
    if (unquotedStart && !nextIsValueText && m.Base != EscBase::JsValue) {
      m.EmptyGuard = true;
      c.AfterGuard = true;
    }
  }
  return true;
}

bool joinCtx(const Ctx& a, const Ctx& b, Ctx& out) {
  if (a == b) {
    out = a;
    return true;
  }
  Ctx x = a, y = b;
  if (x.State == St::Attr && y.State == St::Attr && x.AK == y.AK &&
      (x.AK == AttrKind::Url || x.AK == AttrKind::Srcset)) {
    // Either branch may leave the URL at its start: screen the next value as a start.
    if (x.UrlStart != y.UrlStart) x.UrlStart = y.UrlStart = true;
  }
  if (x.J == Js::Code && y.J == Js::Code && x.SL != y.SL) x.SL = y.SL = Slash::Unknown;
  if (x == y) {
    out = x;
    return true;
  }
  auto tagLevel = [](const Ctx& c) {
    return c.State == St::Tag || c.State == St::AttrName || c.State == St::AfterName;
  };
  if (tagLevel(x) && tagLevel(y) && x.El == y.El && x.EndTag == y.EndTag) {
    out = tagCtx(x);
    out.MustBreak = 1;
    return true;
  }
  return false;
}

}  // namespace tmpl
