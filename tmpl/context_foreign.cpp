// SVG and MathML content: the stack of foreign elements, and the places past which the
// reading of the page no longer follows its structure.
#include <string>

#include "tmpl/context_parts.h"

namespace tmpl {
namespace {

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

std::string_view lastWord(std::string_view s) {
  size_t sp = s.rfind(' ');
  return sp == std::string_view::npos ? s : s.substr(sp + 1);
}

// Marks the rest of the page as not followed (the first reason stays).
void unfollowed(Context& c, std::string why) {
  if (c.Unfollowed.empty()) c.Unfollowed = std::move(why);
}

}  // namespace

bool isAnimation(std::string_view n) {
  return isAny(n, {"set", "animate", "animatetransform", "animatemotion", "animatecolor"});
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
std::string_view foreignRoot(const Context& c) { return std::string_view(c.Foreign).substr(0, c.Foreign.find(' ')); }

// An end tag inside SVG or MathML closes the innermost open element of its name, and
// all inside it. A name that is not open there could close HTML elements around it: read
// on as HTML, refusing every value after it.
void foreignEndTag(Context& c) {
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
bool foreignStartTag(Context& c) {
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

}  // namespace tmpl
