// Where two branches of a template meet.
#include "tmpl/context_parts.h"

namespace tmpl {

bool joinContexts(const Context& a, const Context& b, Context& out) {
  if (a == b) {
    out = a;
    return true;
  }
  Context x = a, y = b;
  if (x.Unfollowed.empty() != y.Unfollowed.empty()) {
    x.Unfollowed = y.Unfollowed = x.Unfollowed.empty() ? y.Unfollowed : x.Unfollowed;
  }
  if (x.CrPending != y.CrPending || x.CrBeforeValue != y.CrBeforeValue) {
    // One branch may print between a CR and the text after it: refuse an LF there.
    x.CrPending = y.CrPending = false;
    x.CrBeforeValue = y.CrBeforeValue = true;
    x.Js.LineContinued = y.Js.LineContinued = false;  // read again at the end of the next text
  }
  if (x.State == HtmlState::Attr && y.State == HtmlState::Attr && x.ValueKind == y.ValueKind) {
    // Either branch may leave the URL at its start: screen the next value as a start.
    if (x.UrlStart != y.UrlStart) x.UrlStart = y.UrlStart = true;
    if (x.ValueInScheme != y.ValueInScheme) x.ValueInScheme = y.ValueInScheme = true;
    if (x.UrlScheme != y.UrlScheme) x.UrlScheme = y.UrlScheme = "\x01";
    if (x.UrlRunsContent != y.UrlRunsContent) x.UrlRunsContent = y.UrlRunsContent = true;
    if (x.AnimatedName != y.AnimatedName) x.AnimatedName = y.AnimatedName = "\x01";
    if (!(x.Inner == y.Inner)) x.Inner = y.Inner = InnerPage{0, true, ""};
  }
  if (x.Animates != y.Animates && x.Animates != AnimTarget::None && y.Animates != AnimTarget::None) {
    x.Animates = y.Animates = AnimTarget::Unknown;
  }
  JsState js;
  if (!(x.Js == y.Js) && jsJoin(x.Js, y.Js, js)) x.Js = y.Js = js;
  if (x == y) {
    out = x;
    return true;
  }
  auto tagLevel = [](const Context& c) {
    return c.State == HtmlState::Tag || c.State == HtmlState::AttrName || c.State == HtmlState::AfterName;
  };
  // Inside SVG and MathML, "/>" decides whether the element stays open.
  bool sameClosing = x.SelfClosing == y.SelfClosing || x.Foreign.empty();
  if (tagLevel(x) && tagLevel(y) && x.TagName == y.TagName && x.EndTag == y.EndTag && x.Foreign == y.Foreign &&
      x.Animates == y.Animates && sameClosing) {
    out = tagContext(x);
    out.Cut = NameCut::MustEnd;
    return true;
  }
  return false;
}

}  // namespace tmpl
