// The escaping of a print action, chosen from the context it lands in, or the reason the
// template is refused there.
#include "tmpl/escape_choice.h"

#include "tmpl/context_parts.h"

namespace tmpl {
namespace {

// Serves both script elements and script attributes. On success m.Base is set and c.Js stands
// after the value; on failure err holds the reason, and c may already be partly changed.
bool jsEscape(Context& c, EscMode& m, std::string& err) {
  JsState& j = c.Js;
  if (j.Lost) {
    return fail(err, "in a script after a '/' that could start a division or a regular expression is not supported");
  }
  if (j.Pending == JsPending::Slash) {
    if (j.Slash != SlashMeans::Division) {
      // In "a / {{.N}}" the slash divides and the print is its operand. Where it opens a regular
      // expression, or could be either, no escaping fits.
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
      // In code a print writes a whole literal: a text gets its own quotes. Inside a string the
      // script's quotes are already there, so JsString writes only the contents.
      m.Base = EscBase::JsValue;
      jsAfterValue(j);
      return true;
    case JsIn::DqString:
    case JsIn::SqString:
      // The backslash would take the value's first character with it: a value starting with n
      // would become a line break.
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

bool rawEscape(Context& c, EscMode& m, std::string& err) {
  switch (c.RawText) {
    case RawElement::Style: return fail(err, "inside <style> is not supported");
    case RawElement::Script: {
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
    case RawElement::Title:
    case RawElement::Textarea:
      if (!c.Tail.empty()) {
        // HTML escaping leaves letters alone, so after "</tit" a value of "le" would complete the
        // end tag's name.
        return fail(err, std::string("right after \"") + c.Tail + "\" in <" + elemName(c.RawText) +
                             "> is not supported");
      }
      // The browser decodes references in these two elements, so HTML escaping works. Html rather
      // than Text, because Text lets markup values through unescaped and tags mean nothing here.
      m.Base = EscBase::Html;
      return true;
    default:
      // Raw text: the browser shows references as they stand.
      return fail(err, std::string("inside <") + elemName(c.RawText) +
                           "> is not supported: its text shows character references as written");
  }
}

bool textEscape(const Context& c, EscMode& m, std::string& err) {
  if (!c.Foreign.empty()) {
    std::string root(foreignRoot(c));
    for (const char* e : {"script", "style"}) {
      if (hasWord(c.Foreign, e)) return fail(err, std::string("inside <") + e + "> of <" + root + "> is not supported");
    }
  }
  m.Base = EscBase::Text;
  return true;
}

bool urlEscape(Context& c, EscMode& m, std::string& err) {
  if (c.UrlRunsContent) {
    return fail(err, "inside a javascript:, data: or vbscript: URL is not supported: the browser decodes "
                     "and runs or shows what follows the scheme");
  }
  m.Base = c.ValueKind == AttrKind::Url ? EscBase::Url : EscBase::Srcset;
  // Tells the executor to run hasUnsafeScheme on the value and to print "#unsafe" instead when it
  // says yes.
  m.UrlStart = c.UrlStart;
  // A value at the start can hold the scheme itself, as in href="{{.A}}:x", where the template's
  // text alone does not show it.
  if (c.UrlStart) c.ValueInScheme = true;
  return true;
}

bool attrEscape(Context& c, EscMode& m, std::string& err) {
  // After "&#" a value of 58 would be decoded to ':' by the browser, after the URL or script step
  // had seen only digits.
  if (c.AmpTail && c.ValueKind != AttrKind::Plain) {
    return fail(err, "right after an unfinished character reference (\"&...\") is not supported");
  }
  switch (c.ValueKind) {
    case AttrKind::Plain:
      // Part of the animated attribute's name now comes from a value, so the name is marked as not
      // fully known.
      if (c.Animates != AnimTarget::None && c.AttrName == "attributename") c.AnimatedName += '\x01';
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
      // Escaped twice, for the inner page and then for the attribute: the browser undoes one layer
      // when it reads srcdoc, and the other must still be there when it parses the page.
      m.Base = EscBase::Srcdoc;
      return true;
    case AttrKind::Js: return jsEscape(c, m, err);
  }
  return true;
}

}  // namespace

// Refusals that hold wherever the print stands come first, then the state picks the helper. Text
// and raw text return from the switch; only attribute values go on to get a Wrap and perhaps the
// guard.
bool escapeFor(Context& c, bool nextIsValueText, EscMode& m, std::string& err) {
  m = EscMode{};
  if (!c.Unfollowed.empty()) return fail(err, c.Unfollowed + " is not supported");
  switch (c.State) {
    case HtmlState::Text: return textEscape(c, m, err);
    case HtmlState::TagOpen:
    case HtmlState::EndTagOpen:
    case HtmlState::TagName: return fail(err, "in a tag name is not supported");
    case HtmlState::MarkupDecl:
    case HtmlState::Comment:
    case HtmlState::Bogus: return fail(err, "inside an HTML comment is not supported");
    case HtmlState::Cdata: return fail(err, "inside a CDATA section is not supported");
    case HtmlState::Tag:
    case HtmlState::AttrName:
    case HtmlState::AfterName:
      return fail(err, c.Cut == NameCut::MustEnd ? "right after a tag or attribute name is not supported"
                                        : "where an attribute name is expected is not supported");
    case HtmlState::Raw: return rawEscape(c, m, err);
    case HtmlState::BeforeValue:
    case HtmlState::Attr: break;
  }
  bool unquotedStart = c.State == HtmlState::BeforeValue;
  // No quote has been seen, so the print itself starts an unquoted value. The context has to
  // become that of the value before attrEscape can read its kind.
  if (unquotedStart) c = attrContext(c, Delim::Unquoted);
  if (c.AfterGuard) return fail(err, "follows an action that fills an unquoted attribute value; quote the attribute");
  if (!attrEscape(c, m, err)) return false;
  m.Wrap = c.Quote == Delim::Unquoted ? EscWrap::Unquoted : EscWrap::Quoted;
  // With title={{.T}} and an empty T, the browser would take what follows as the value, so the
  // guard prints "" instead. Text that continues the value makes this needless, and a JsValue is
  // never empty. Since "" closes the value, AfterGuard makes a further print in it fail.
  if (unquotedStart && !nextIsValueText && m.Base != EscBase::JsValue) {
    m.EmptyGuard = true;
    c.AfterGuard = true;
  }
  return true;
}

}  // namespace tmpl
