// Where two branches of a template meet.
#include "tmpl/analyse/context_parts.h"

namespace tmpl {
namespace {

bool closingMatters(const Context& c) {
  return !c.Tag.End && (!c.Foreign.Open.empty() || c.Tag.Name == "svg" || c.Tag.Name == "math");
}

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
  if (a.Lit.In != b.Lit.In) return std::string("JavaScript ") + jsPlace(a.Lit.In) + " and " + jsPlace(b.Lit.In);
  if (a.Nest != b.Nest) {
    return "different brackets open in the script (" + quoted(a.Nest) + " and " + quoted(b.Nest) +
           "; '(' '[' '{' as written, h the head of if/for/while, d e a function's parameters, b its body, o an "
           "object, $ a ${ })";
  }
  if (a.Pending.Char != b.Pending.Char)
    return "an operator that one branch leaves unfinished (such as a lone '+', '-', '<' or '/')";
  if (a.Lit.Escape != b.Lit.Escape || a.Lit.EscapedCr != b.Lit.EscapedCr)
    return "a backslash that one branch leaves waiting";
  return "the script in different states";
}

}  // namespace

std::string describeDifference(const Context& a, const Context& b) {
  std::string da = describeContext(a), db = describeContext(b);
  if (da != db) return da + " and " + db;
  std::string what;
  if (a.Tag.Name != b.Tag.Name) {
    what = "the elements <" + a.Tag.Name + "> and <" + b.Tag.Name + ">";
  } else if (a.Tag.End != b.Tag.End) {
    what = "a start tag and an end tag";
  } else if (a.Attr.Name != b.Attr.Name) {
    what = "the attributes " + a.Attr.Name + " and " + b.Attr.Name;
  } else if (a.Tag.SelfClosing != b.Tag.SelfClosing && tagLevel(a) && closingMatters(a)) {
    what = "a '/' before the '>' of <" + a.Tag.Name +
           "> in one branch only, which closes the element in SVG "
           "and MathML; write it in both branches or in neither";
  } else if (a.Foreign.Open != b.Foreign.Open) {
    what = "different SVG or MathML elements open (" + quoted(a.Foreign.Open) + " and " + quoted(b.Foreign.Open) + ")";
  } else if (a.Noscript.Inside != b.Noscript.Inside || a.Noscript.Partial != b.Noscript.Partial) {
    what = "a <noscript> open, or \"</noscript\" begun, in one branch only";
  } else if (a.Attr.RefHead != b.Attr.RefHead) {
    what = "a character reference that the branches continue differently (" + quoted(a.Attr.RefHead) + " and " +
           quoted(b.Attr.RefHead) + "); finish the reference before the branch";
  } else if (a.Attr.AfterGuard != b.Attr.AfterGuard) {
    what = "an action that fills the unquoted value in one branch only; quote the attribute";
  } else if (a.Raw.Escaping != b.Raw.Escaping) {
    what = "a \"<!--\" or \"-->\" in the script in one branch only";
  } else if (a.Raw.Partial != b.Raw.Partial) {
    what = "different unfinished end tags or markers (" + quoted(a.Raw.Partial) + " and " + quoted(b.Raw.Partial) + ")";
  } else if (!(a.Js == b.Js)) {
    what = scriptDifference(a.Js, b.Js);
  } else if (a.Markup.Decl != b.Markup.Decl || a.Markup.EndRun != b.Markup.EndRun ||
             a.Markup.CommentLength != b.Markup.CommentLength || a.Markup.DashBang != b.Markup.DashBang) {
    what = "different points of the comment's end";
  } else if (a.Tag.Cut != b.Tag.Cut) {
    what = "a name that one branch cuts";
  } else {
    what = "different states";
  }
  return da + ", with " + what;
}

namespace {

// Each part of two contexts at the same place, made one where the branches differ only in
// what the reading after them can take as unknown.

void joinAttr(AttrState& x, AttrState& y) {
  // Either branch may leave the URL at its start: screen the next value as a start.
  if (x.Url.AtStart != y.Url.AtStart) x.Url.AtStart = y.Url.AtStart = true;
  if (x.Url.ValueInScheme != y.Url.ValueInScheme) x.Url.ValueInScheme = y.Url.ValueInScheme = true;
  if (x.Url.Scheme != y.Url.Scheme || x.Url.SchemeKnown != y.Url.SchemeKnown) {
    x.Url.Scheme.clear();
    y.Url.Scheme.clear();
    x.Url.SchemeKnown = y.Url.SchemeKnown = Known::Unknown;
  }
  if (x.Url.RunsContent != y.Url.RunsContent) x.Url.RunsContent = y.Url.RunsContent = true;
  // A value after a '?' one branch wrote is a part of the query either way.
  if (x.Url.InQuery != y.Url.InQuery) x.Url.InQuery = y.Url.InQuery = true;
  if (x.Deciding != y.Deciding || x.DecidingKnown != y.DecidingKnown) {
    x.Deciding.clear();
    y.Deciding.clear();
    x.DecidingKnown = y.DecidingKnown = Known::Unknown;
  }
  if (!(x.Inner == y.Inner)) x.Inner = y.Inner = InnerPage{kInnerText, true, ""};
}

void joinTag(TagState& x, TagState& y) {
  if (x.Animates != y.Animates && x.Animates != AnimTarget::None && y.Animates != AnimTarget::None) {
    x.Animates = y.Animates = AnimTarget::Unknown;
  }
  if (x.Name != y.Name || x.End != y.End) return;
  joinNames(x, y);
  // Either branch may have made the content a URL, or printed into it.
  if (x.Refresh != y.Refresh) x.Refresh = y.Refresh = true;
  if (x.ContentValue != y.ContentValue) x.ContentValue = y.ContentValue = true;
  if (x.ScriptType != y.ScriptType) x.ScriptType = y.ScriptType = kScriptUnknown;
  if (x.ScriptLanguage != y.ScriptLanguage) x.ScriptLanguage = y.ScriptLanguage = kScriptUnknown;
}

void joinRaw(RawTextState& x, RawTextState& y) {
  if (x.DashesUnknown != y.DashesUnknown) x.DashesUnknown = y.DashesUnknown = true;
}

void joinForeign(ForeignState& x, ForeignState& y) {
  if (x.AnchorOpen != y.AnchorOpen) x.AnchorOpen = y.AnchorOpen = true;
  if (x.Unfollowed.empty() != y.Unfollowed.empty()) {
    x.Unfollowed = y.Unfollowed = x.Unfollowed.empty() ? y.Unfollowed : x.Unfollowed;
  }
}

// An attribute name that a branch ends with is whole: the join lets no name go on.
void settleName(Context& c) {
  if (c.State == HtmlState::AttrName && c.Tag.Name == "font" && isAny(c.Attr.Name, {"color", "face", "size"})) {
    c.Tag.FontBreaks = true;
  }
}

}  // namespace

bool joinContexts(const Context& a, const Context& b, Context& out) {
  if (a == b) {
    out = a;
    return true;
  }
  Context x = a, y = b;
  y.Attr.QuoteAt = x.Attr.QuoteAt;  // where a quote opened is for messages only
  settleName(x);
  settleName(y);
  if (x.Tag.FontBreaks != y.Tag.FontBreaks || x.Tag.FontUnsure != y.Tag.FontUnsure) {
    // Outside SVG and MathML <font> ends nothing; inside, the rest of its tag may still
    // settle whether it does (see foreignStartTag).
    bool foreign = !x.Foreign.Open.empty() || !y.Foreign.Open.empty();
    x.Tag.FontUnsure = y.Tag.FontUnsure = foreign;
    x.Tag.FontBreaks = y.Tag.FontBreaks = false;
  }
  joinForeign(x.Foreign, y.Foreign);
  if (x.State == HtmlState::Attr && y.State == HtmlState::Attr && x.Attr.Kind == y.Attr.Kind) joinAttr(x.Attr, y.Attr);
  joinRaw(x.Raw, y.Raw);
  if (x.Select.Inside != y.Select.Inside) x.Select.Inside = y.Select.Inside = true;  // either may be open
  joinTag(x.Tag, y.Tag);
  JsState js;
  if (!(x.Js == y.Js) && jsJoin(x.Js, y.Js, js)) x.Js = y.Js = js;
  if (x == y) {
    out = x;
    return true;
  }
  // Inside SVG and MathML, and for <svg> and <math> themselves, "/>" decides whether the
  // element stays open.
  bool sameClosing = x.Tag.SelfClosing == y.Tag.SelfClosing || !closingMatters(x);
  if (tagLevel(x) && tagLevel(y) && x.Tag.Name == y.Tag.Name && x.Tag.End == y.Tag.End &&
      x.Foreign.Open == y.Foreign.Open && x.Tag.Animates == y.Tag.Animates && sameClosing) {
    out = tagContext(x);
    out.Tag.Cut = NameCut::MustEnd;
    return true;
  }
  return false;
}

}  // namespace tmpl
