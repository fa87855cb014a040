// Where two branches of a template meet.
#include "tmpl/context_parts.h"

namespace tmpl {
namespace {

// End tags never count. For an ordinary HTML element such as <div/> the browser ignores the slash,
// so joinContexts can let the branches differ there.
bool closingMatters(const Context& c) {
  return !c.EndTag && (!c.Foreign.empty() || c.TagName == "svg" || c.TagName == "math");
}

// BeforeValue does not count: the text after title= is a value, and joining that place with a
// plain tag position would read the value as an attribute name.
bool tagLevel(const Context& c) {
  return c.State == HtmlState::Tag || c.State == HtmlState::AttrName || c.State == HtmlState::AfterName;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

const char* jsPlace(JsIn in) {
  switch (in) {
    case JsIn::Code: return "code";
    case JsIn::DqString: return "a \"string\"";
    case JsIn::SqString: return "a 'string'";
    case JsIn::Template: return "a template literal";
    case JsIn::Regexp:
    case JsIn::RegexpClass: return "a regular expression";
    case JsIn::LineComment:
    case JsIn::BlockComment: return "a comment";
  }
  return "code";
}

// What differs in the script, when both are at the same HTML place.
std::string scriptDifference(const JsState& a, const JsState& b) {
  // Only the first difference is told. The place comes first, because open brackets or a waiting
  // backslash compare usefully only between branches in the same kind of script text.
  if (a.In != b.In) return std::string("JavaScript ") + jsPlace(a.In) + " and " + jsPlace(b.In);
  if (a.Nest != b.Nest) {
    return "different brackets open in the script (" + quoted(a.Nest) + " and " + quoted(b.Nest) +
           "; '(' '[' '{' as written, h the head of if/for/while, o an object, $ a ${ })";
  }
  if (a.Pending != b.Pending) return "an operator that one branch leaves unfinished (such as a lone '+', '-', '<' or '/')";
  if (a.Escape != b.Escape || a.EscapedCr != b.EscapedCr) return "a backslash that one branch leaves waiting";
  return "the script in different states";
}

}  // namespace

// The chain of field tests runs only when describeContext gives both sides the same words, and it
// stops at the first hit. If AttrName and Tail both differ, only the attributes are named, so the
// order of the tests decides the message.
std::string describeDifference(const Context& a, const Context& b) {
  std::string da = describeContext(a), db = describeContext(b);
  if (da != db) return da + " and " + db;
  std::string what;
  if (a.TagName != b.TagName) {
    what = "the elements <" + a.TagName + "> and <" + b.TagName + ">";
  } else if (a.EndTag != b.EndTag) {
    what = "a start tag and an end tag";
  } else if (a.AttrName != b.AttrName) {
    what = "the attributes " + a.AttrName + " and " + b.AttrName;
  } else if (a.SelfClosing != b.SelfClosing && tagLevel(a) && closingMatters(a)) {
    // TagName and EndTag are equal by now, so a's tag speaks for both branches.
    what = "a '/' before the '>' of <" + a.TagName + "> in one branch only, which closes the element in SVG "
           "and MathML; write it in both branches or in neither";
  } else if (a.Foreign != b.Foreign) {
    what = "different SVG or MathML elements open (" + quoted(a.Foreign) + " and " + quoted(b.Foreign) + ")";
  } else if (a.InNoscript != b.InNoscript || a.NoscriptTail != b.NoscriptTail) {
    what = "a <noscript> open, or \"</noscript\" begun, in one branch only";
  } else if (a.RefHead != b.RefHead) {
    what = "a character reference that the branches continue differently (" + quoted(a.RefHead) + " and " +
           quoted(b.RefHead) + "); finish the reference before the branch";
  } else if (a.AfterGuard != b.AfterGuard) {
    what = "an action that fills the unquoted value in one branch only; quote the attribute";
  } else if (a.ScriptEscaping != b.ScriptEscaping) {
    what = "a \"<!--\" or \"-->\" in the script in one branch only";
  } else if (a.Tail != b.Tail) {
    what = "different unfinished end tags or markers (" + quoted(a.Tail) + " and " + quoted(b.Tail) + ")";
  } else if (!(a.Js == b.Js)) {
    what = scriptDifference(a.Js, b.Js);
  } else if (a.Decl != b.Decl || a.EndRun != b.EndRun || a.CommentLength != b.CommentLength || a.DashBang != b.DashBang) {
    what = "different points of the comment's end";
  } else if (a.Cut != b.Cut) {
    what = "a name that one branch cuts";
  } else {
    what = "different states";
  }
  return da + ", with " + what;
}

// Finds one context that holds after either branch, or returns false and leaves out untouched.
// Some differences are settled in the copies x and y by taking the more cautious reading; then the
// copies must be equal, or lie at tag level in the same tag. As a and b are copied first, out may
// be one of them.
bool joinContexts(const Context& a, const Context& b, Context& out) {
  if (a == b) {
    out = a;
    return true;
  }
  Context x = a, y = b;
  // Unfollowed is the reason escapeFor gives for refusing a print. A reason from one branch alone
  // holds after the join too; two different reasons are left as they are.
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
    // Neither scheme is right for both branches, so they share a string that is no valid scheme
    // name.
    if (x.UrlScheme != y.UrlScheme) x.UrlScheme = y.UrlScheme = "\x01";
    if (x.UrlRunsContent != y.UrlRunsContent) x.UrlRunsContent = y.UrlRunsContent = true;
    if (x.AnimatedName != y.AnimatedName) x.AnimatedName = y.AnimatedName = "\x01";
    if (!(x.Inner == y.Inner)) x.Inner = y.Inner = InnerPage{kInnerText, true, ""};
  }
  if (x.DashesUnknown != y.DashesUnknown) x.DashesUnknown = y.DashesUnknown = true;
  // None against a target stays unequal, which also rules out the tag-level join below.
  if (x.Animates != y.Animates && x.Animates != AnimTarget::None && y.Animates != AnimTarget::None) {
    x.Animates = y.Animates = AnimTarget::Unknown;
  }
  JsState js;
  // js is used only if jsJoin succeeds. The CR step has to come before this, since it changes
  // LineContinued in both scripts.
  if (!(x.Js == y.Js) && jsJoin(x.Js, y.Js, js)) x.Js = y.Js = js;
  if (x == y) {
    out = x;
    return true;
  }
  // Inside SVG and MathML, and for <svg> and <math> themselves, "/>" decides whether the
  // element stays open.
  bool sameClosing = x.SelfClosing == y.SelfClosing || !closingMatters(x);
  if (tagLevel(x) && tagLevel(y) && x.TagName == y.TagName && x.EndTag == y.EndTag && x.Foreign == y.Foreign &&
      x.Animates == y.Animates && sameClosing) {
    // With {{if .C}}checked{{end}} inside an input tag, one branch ends in an attribute name and
    // the other between attributes; both become a plain place in that tag.
    out = tagContext(x);
    // One branch may still have its name open: an x right after the join would read as checkedx
    // there and as x in the other.
    out.Cut = NameCut::MustEnd;
    return true;
  }
  return false;
}

}  // namespace tmpl
