// SVG and MathML content: the stack of elements open inside the outermost <svg> or <math>
// (with the HTML elements open inside their integration points), and the places past which
// the reading of the page no longer follows its structure.
#include <string>

#include "tmpl/analyse/context_parts.h"

namespace tmpl {
namespace {

// The stack's words are "s:name" (SVG), "m:name" (MathML) and "h:name" (HTML inside an
// integration point), separated by spaces.
std::string_view topWord(std::string_view s) {
  size_t sp = s.rfind(' ');
  return sp == std::string_view::npos ? s : s.substr(sp + 1);
}

void popWord(std::string& s) {
  size_t sp = s.rfind(' ');
  s.erase(sp == std::string::npos ? 0 : sp);
}

void pushWord(std::string& s, char ns, std::string_view name) {
  if (!s.empty()) s += ' ';
  s += ns;
  s += ':';
  s += name;
}

char nsOf(std::string_view word) { return word.empty() ? 0 : word[0]; }
std::string_view nameOf(std::string_view word) { return word.size() < 2 ? word : word.substr(2); }

// Start tags that end foreign content and go back to HTML (font only with color, face or
// size).
bool isBreakout(const Context& c) {
  if (c.Tag.Name == "font") return c.Tag.FontBreaks;
  return isAny(c.Tag.Name,
               {"b",     "big",   "blockquote", "body",   "br",   "center", "code",  "dd", "div",  "dl",   "dt",
                "em",    "embed", "h1",         "h2",     "h3",   "h4",     "h5",    "h6", "head", "hr",   "i",
                "img",   "li",    "listing",    "menu",   "meta", "nobr",   "ol",    "p",  "pre",  "ruby", "s",
                "small", "span",  "strong",     "strike", "sub",  "sup",    "table", "tt", "u",    "ul",   "var"});
}

// Foreign elements whose content is HTML: every start tag and text there is HTML's (for
// MathML's text elements, all but <mglyph> and <malignmark>).
bool opensHtml(std::string_view word, std::string_view startTag) {
  if (nsOf(word) == 's') return isAny(nameOf(word), {"foreignobject", "desc", "title"});
  if (nsOf(word) == 'm' && isAny(nameOf(word), {"mi", "mo", "mn", "ms", "mtext"})) {
    return !isAny(startTag, {"mglyph", "malignmark"});
  }
  return false;
}

// HTML elements without an end tag.
bool isVoid(std::string_view n) {
  return isAny(n, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "hr", "img", "input", "keygen", "link",
                   "meta", "param", "source", "track", "wbr"});
}

// HTML start tags whose effect on the open elements depends on more than the element
// itself (tables, forms, lists of options, links and headings that close others, ...),
// and <noscript>, which is raw text or HTML as scripts are on or off.
bool isHtmlTagNotFollowed(std::string_view n) {
  return isAny(
      n, {"applet",        "noscript", "body",    "button", "caption", "col",      "colgroup", "dd", "dt",    "form",
          "frame",         "frameset", "h1",      "h2",     "h3",      "h4",       "h5",       "h6", "head",  "html",
          "image",         "li",       "marquee", "nobr",   "object",  "optgroup", "option",   "rb", "rp",    "rt",
          "rtc",           "select",   "table",   "tbody",  "td",      "template", "tfoot",    "th", "thead", "tr",
          "annotation-xml"});
}

// HTML start tags that first close an open <p>.
bool closesP(std::string_view n) {
  return isAny(
      n, {"address",  "article",    "aside",  "blockquote", "center", "details", "dialog",  "dir",     "div",  "dl",
          "fieldset", "figcaption", "figure", "footer",     "header", "hgroup",  "hr",      "listing", "main", "menu",
          "nav",      "ol",         "p",      "plaintext",  "pre",    "search",  "section", "summary", "ul",   "xmp"});
}

// Marks the rest of the page as not followed (the first reason stays).
void unfollowed(Context& c, std::string why) {
  if (c.Foreign.Unfollowed.empty()) c.Foreign.Unfollowed = std::move(why);
}

// An HTML start tag inside an integration point: the HTML elements open there, as the
// browser keeps them for well-nested markup.
void htmlStartTag(Context& c) {
  std::string& f = c.Foreign.Open;
  const std::string& n = c.Tag.Name;
  bool anchorInside = n == "a" && (" " + f + " ").find(" h:a ") != std::string::npos;
  if (isHtmlTagNotFollowed(n) || (n == "a" && (c.Foreign.AnchorOpen || anchorInside))) {
    unfollowed(c, "after <" + n + "> inside <" + std::string(foreignRoot(c)) +
                      "> (what it closes or opens there is not followed)");
    return;
  }
  if (closesP(n)) {
    // The innermost <p> among the HTML elements here closes, with all inside it.
    std::string_view s(f);
    for (size_t end = s.size(); end > 0;) {
      size_t sp = s.rfind(' ', end - 1);
      size_t begin = sp == std::string_view::npos ? 0 : sp + 1;
      std::string_view w = s.substr(begin, end - begin);
      if (nsOf(w) != 'h') break;
      if (w == "h:p") {
        f.erase(begin == 0 ? 0 : begin - 1);
        break;
      }
      if (sp == std::string_view::npos) break;
      end = sp;
    }
  }
  if (!isVoid(n)) pushWord(f, 'h', n);
}

// An end tag where the HTML rules apply: it closes the innermost HTML element when that is
// its element; any other end tag there is not followed.
void htmlEndTag(Context& c) {
  std::string_view top = topWord(c.Foreign.Open);
  if (nsOf(top) == 'h' && nameOf(top) == c.Tag.Name) {
    popWord(c.Foreign.Open);
    return;
  }
  unfollowed(c, "after </" + c.Tag.Name + "> inside <" + std::string(foreignRoot(c)) +
                    ">, which does not close the element opened last there,");
}

}  // namespace

bool isAnimation(std::string_view n) {
  return isAny(n, {"set", "animate", "animatetransform", "animatemotion", "animatecolor"});
}

std::string_view foreignRoot(const Context& c) {
  std::string_view f(c.Foreign.Open);
  return nameOf(f.substr(0, f.find(' ')));
}

bool inForeignElement(const Context& c) { return !c.Foreign.Open.empty() && nsOf(topWord(c.Foreign.Open)) != 'h'; }

bool inForeignContent(const Context& c, std::string_view startTag) {
  if (c.Foreign.Open.empty()) return false;
  std::string_view top = topWord(c.Foreign.Open);
  return nsOf(top) != 'h' && !opensHtml(top, startTag);
}

bool inForeignScriptOrStyle(const Context& c, std::string* which) {
  std::string_view s(c.Foreign.Open);
  for (size_t i = 0; i < s.size();) {
    size_t sp = s.find(' ', i);
    if (sp == std::string_view::npos) sp = s.size();
    std::string_view w = s.substr(i, sp - i);
    if (nsOf(w) != 'h' && isAny(nameOf(w), {"script", "style"})) {
      *which = std::string(nameOf(w));
      return true;
    }
    i = sp + 1;
  }
  return false;
}

// An end tag inside SVG or MathML. In foreign content it closes the innermost open foreign
// element of its name, and all inside it; a name not open there could close HTML elements
// around them: read on as HTML, refusing every value after it.
void foreignEndTag(Context& c) {
  std::string& f = c.Foreign.Open;
  if (nsOf(topWord(f)) == 'h') {
    htmlEndTag(c);
    return;
  }
  for (size_t end = f.size(); end > 0;) {
    size_t sp = f.rfind(' ', end - 1);
    size_t begin = sp == std::string::npos ? 0 : sp + 1;
    std::string_view w = std::string_view(f).substr(begin, end - begin);
    if (nsOf(w) == 'h') break;
    if (nameOf(w) == c.Tag.Name) {
      f.erase(begin == 0 ? 0 : begin - 1);
      return;
    }
    if (sp == std::string::npos) break;
    end = sp;
  }
  unfollowed(c, "after </" + c.Tag.Name + "> inside <" + std::string(foreignRoot(c)) +
                    ">, which closes no element opened there and could end HTML elements around it,");
  f.clear();
}

// A start tag while SVG or MathML elements are open. Returns whether the tag was taken as
// a foreign element; false when it is HTML's to read (after the elements a breakout tag
// closes), and then it has been put on the stack where that is needed.
bool foreignStartTag(Context& c) {
  std::string& f = c.Foreign.Open;
  if (inForeignContent(c, c.Tag.Name)) {
    if (c.Tag.Name == "font" && c.Tag.FontUnsure) {
      unfollowed(c, "after <" + std::string(foreignRoot(c)) +
                        "><font> whose color, face or size attribute only some branches write (it decides "
                        "whether <font> ends the " +
                        std::string(foreignRoot(c)) + " content),");
    }
    if (!isBreakout(c)) {
      char ns = nsOf(topWord(f));
      if (ns == 'm' && c.Tag.Name == "annotation-xml") {
        unfollowed(c, "after <annotation-xml> inside <math> (its content depends on its encoding and is not "
                      "followed)");
      }
      if (!c.Tag.SelfClosing) pushWord(f, ns, c.Tag.Name);
      return true;
    }
    // Back to HTML: the foreign elements up to an integration point close.
    while (!f.empty() && inForeignContent(c, c.Tag.Name)) popWord(f);
    if (f.empty()) return false;
  }
  if (c.Tag.Name == "svg" || c.Tag.Name == "math") {
    if (!c.Tag.SelfClosing) pushWord(f, c.Tag.Name[0], c.Tag.Name);
    return true;
  }
  htmlStartTag(c);
  return false;
}

bool opensSvgElement(const Context& c) {
  if (c.Tag.End) return false;
  if (c.Tag.Name == "svg") return true;
  // A breakout tag is HTML's (<font> is taken as SVG's here: its attributes come later).
  return inForeignContent(c, c.Tag.Name) && nsOf(topWord(c.Foreign.Open)) == 's' &&
         (c.Tag.Name == "font" || !isBreakout(c));
}

// An <svg> or <math> start tag in HTML: foreign content begins.
void startForeign(Context& c) {
  if (!c.Tag.SelfClosing) pushWord(c.Foreign.Open, c.Tag.Name[0], c.Tag.Name);
}

}  // namespace tmpl
