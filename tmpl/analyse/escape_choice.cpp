// The escaping of a print action, chosen from the context it lands in, or the reason the
// template is refused there.
#include "tmpl/analyse/escape_choice.h"

#include "tmpl/analyse/context_parts.h"

namespace tmpl {
namespace {

Result<EscMode> refuse(std::string why) { return errResult<EscMode>(makeError(std::move(why))); }

Result<EscMode> escapeAs(EscBase base) {
  EscMode m;
  m.Base = base;
  return okResult(m);
}

Result<EscMode> jsEscape(Context& c) {
  JsState& j = c.Js;
  if (j.Lost) {
    return refuse("in a script after a '/' that could start a division or a regular expression is not supported");
  }
  if (j.Pending.Char == JsPending::Slash) {
    if (j.Means.Slash != SlashMeans::Division) {
      return refuse(j.Means.Slash == SlashMeans::Regexp ? "inside a JavaScript regular expression is not supported"
                                                        : "after an ambiguous '/' in JavaScript is not supported");
    }
    j.Pending.Char = JsPending::None;  // a division: the value is its right operand
  }
  if (j.Lit.EscapedCr) return refuse("right after a backslash and a line break in a script is not supported");
  if (c.Js.Lines.CrPending) {
    // The CR continues the string the value goes into; an LF after the value is the
    // text's next question.
    c.Js.Lines.CrPending = false;
    c.Js.Lines.CrBeforeValue = true;
  }
  switch (j.Lit.In) {
    case JsIn::Code: jsAfterValue(j); return escapeAs(EscBase::JsValue);
    case JsIn::DqString:
    case JsIn::SqString:
      if (j.Lit.Escape) return refuse("right after a backslash in a JavaScript string is not supported");
      j.Pending.Char = JsPending::None;
      j.Lit.LineContinued = false;
      return escapeAs(EscBase::JsString);
    case JsIn::Template: return refuse("inside a JavaScript template literal is not supported");
    case JsIn::Regexp:
    case JsIn::RegexpClass: return refuse("inside a JavaScript regular expression is not supported");
    case JsIn::LineComment:
    case JsIn::BlockComment: return refuse("inside a JavaScript comment is not supported");
  }
  return okResult(EscMode{});
}

Result<EscMode> rawEscape(Context& c) {
  switch (c.Raw.Element) {
    case RawElement::Style: return refuse("inside <style> is not supported");
    case RawElement::Script: {
      if (c.Raw.As != kScriptJs) {
        return refuse(std::string("inside a <script> ") +
                      (c.Raw.As == kScriptData ? "whose type is not JavaScript, JSON or a module"
                                               : "whose type a value or a branch decides") +
                      " is not supported: the browser does not run it, and a page's script usually puts its text "
                      "into the page as HTML, for which the value would not be escaped; give the value to the "
                      "script in a data-* attribute instead");
      }
      // A value in a string could finish "</script" or "<!--" begun by the text before
      // it. A JavaScript value cannot: it starts with a quote, a digit, a space or a letter
      // of true/false/null.
      bool inString = c.Js.Lit.In == JsIn::DqString || c.Js.Lit.In == JsIn::SqString;
      if (inString && !c.Raw.Partial.empty() && c.Raw.Partial[0] == '<') {
        return refuse("right after \"" + c.Raw.Partial + "\" in a script is not supported");
      }
      c.Raw.Partial.clear();  // a value holds no '<': nothing it writes begins a marker
      // ... but a string may end in dashes, which with a '>' after it end "<!--".
      if (inString && c.Raw.Escaping != ScriptEsc::Normal) c.Raw.DashesUnknown = true;
      return jsEscape(c);
    }
    case RawElement::Title:
    case RawElement::Textarea:
      if (!c.Raw.Partial.empty()) {
        return refuse(std::string("right after \"") + c.Raw.Partial + "\" in <" + elemName(c.Raw.Element) +
                      "> is not supported");
      }
      return escapeAs(EscBase::Html);
    default:
      // Raw text: the browser shows references as they stand.
      return refuse(std::string("inside <") + elemName(c.Raw.Element) +
                    "> is not supported: its text shows character references as written");
  }
}

Result<EscMode> textEscape(const Context& c) {
  std::string which;
  if (inForeignScriptOrStyle(c, &which)) {
    return refuse("inside <" + which + "> of <" + std::string(foreignRoot(c)) + "> is not supported");
  }
  return escapeAs(EscBase::Text);
}

Result<EscMode> urlEscape(Context& c) {
  if (c.Attr.Url.RunsContent) {
    return refuse("inside a javascript:, data: or vbscript: URL is not supported: the browser decodes "
                  "and runs or shows what follows the scheme");
  }
  if (c.Attr.Kind == AttrKind::Refresh) {
    if (c.Attr.Url.RefreshAt < 4) {
      return refuse("in the time of a refresh, or before its \"url=\", is not supported: write the URL after "
                    "\"url=\" (content=\"0; url=...\")");
    }
    if (c.Attr.Url.RefreshAt == 6) return escapeAs(EscBase::Html);  // no refresh: text
    if (c.Attr.Url.RefreshAt == 4) {                                // the value begins the URL
      c.Attr.Url.RefreshAt = 5;
      c.Attr.Url.AtStart = true;
    }
  }
  EscMode m;
  if (c.Attr.Url.InQuery) {
    // After the template's own '?' or '#': the value is one part of the query or fragment.
    m.Base = EscBase::UrlPart;
    return okResult(m);
  }
  m.Base = c.Attr.Kind == AttrKind::Srcset ? EscBase::Srcset : EscBase::Url;
  m.UrlStart = c.Attr.Url.AtStart;
  if (c.Attr.Url.AtStart) c.Attr.Url.ValueInScheme = true;
  return okResult(m);
}

Result<EscMode> attrEscape(Context& c) {
  if (!c.Attr.RefHead.empty()) {
    if (c.Attr.Kind != AttrKind::Plain) {
      return refuse("right after an unfinished character reference (\"" + c.Attr.RefHead + "\") is not supported");
    }
    // Plain text: what the reference and the value make of each other is text.
    if (Error e = endRefHead(c)) return errResult<EscMode>(std::move(e));
  }
  switch (c.Attr.Kind) {
    case AttrKind::Plain:
      if (c.Attr.Again != Repeat::Again && decidesReading(c)) c.Attr.DecidingKnown = Known::Unknown;
      if (isHtmlMeta(c) && c.Attr.Name == "content") c.Tag.ContentValue = true;
      return escapeAs(EscBase::Html);
    case AttrKind::Url:
    case AttrKind::UrlList:
    case AttrKind::Refresh:
    case AttrKind::Srcset: return urlEscape(c);
    case AttrKind::Css:
      if (c.Attr.Name == "style") return refuse("inside a style attribute is not supported");
      return refuse("inside an SVG presentation attribute (" +
                    std::string(c.Tag.Animates == AnimTarget::Css ? "or an animation of one" : c.Attr.Name) +
                    ") is not supported: its value is CSS, where url(...) loads what it names");
    case AttrKind::AnimValues:
      return refuse("inside the values of an SVG animation that can set a URL is not supported");
    case AttrKind::Srcdoc:
      if (c.Attr.Inner.Unsure || c.Attr.Inner.At != kInnerText) {
        return refuse("inside srcdoc is supported only in the text of its page, after plain tags");
      }
      return escapeAs(EscBase::Srcdoc);
    case AttrKind::Js: return jsEscape(c);
  }
  return okResult(EscMode{});
}

}  // namespace

Result<EscMode> escapeFor(Context& c, int nextByte) {
  if (!c.Foreign.Unfollowed.empty()) return refuse(c.Foreign.Unfollowed + " is not supported");
  if (!c.Noscript.Partial.empty()) {
    // With scripts on, "</noscript" and the value could end the <noscript>.
    return refuse("right after \"" + c.Noscript.Partial + "\" inside <noscript> is not supported");
  }
  switch (c.State) {
    case HtmlState::Text: return textEscape(c);
    case HtmlState::TagOpen:
    case HtmlState::EndTagOpen:
    case HtmlState::TagName: return refuse("in a tag name is not supported");
    case HtmlState::MarkupDecl:
    case HtmlState::Comment:
    case HtmlState::Bogus: return refuse("inside an HTML comment is not supported");
    case HtmlState::Cdata: return refuse("inside a CDATA section is not supported");
    case HtmlState::Tag:
    case HtmlState::AttrName:
    case HtmlState::AfterName:
      return refuse(c.Tag.Cut == NameCut::MustEnd ? "right after a tag or attribute name is not supported"
                                                  : "where an attribute name is expected is not supported");
    case HtmlState::Raw: return rawEscape(c);
    case HtmlState::BeforeValue:
    case HtmlState::Attr: break;
  }
  bool unquotedStart = c.State == HtmlState::BeforeValue;
  if (unquotedStart) c = attrContext(c, Delim::Unquoted);
  if (c.Attr.AfterGuard) return refuse("follows an action that fills an unquoted attribute value; quote the attribute");
  Result<EscMode> r = attrEscape(c);
  if (!r) return r;
  EscMode& m = r.Value;
  m.Wrap = c.Attr.Quote == Delim::Unquoted ? EscWrap::Unquoted : EscWrap::Quoted;
  if (unquotedStart && m.Base != EscBase::JsValue && (nextByte == '"' || nextByte == '\'')) {
    // An empty value would leave the quote right after '=': the browser reads a quoted
    // value there, and what follows it as attributes.
    return refuse("at the start of an unquoted attribute value, right before a quote, is not supported: "
                  "when it prints nothing the quote opens the value; quote the attribute");
  }
  bool nextIsValueText = nextByte >= 0 && !isHtmlSpace(static_cast<unsigned char>(nextByte)) && nextByte != '>';
  if (unquotedStart && !nextIsValueText && m.Base != EscBase::JsValue) {
    m.EmptyGuard = true;
    c.Attr.AfterGuard = true;
  }
  return r;
}

}  // namespace tmpl
