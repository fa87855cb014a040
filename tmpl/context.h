#pragma once
// The markup context of a point in the page: where in the HTML (text, tag, attribute value,
// raw text element) and, inside scripts, where in the JavaScript. Template text moves the
// context along; print actions are escaped for the context they land in. Used at load only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tmpl/tree.h"

namespace tmpl {

enum class St : uint8_t {
  Text,
  TagOpen,     // after "<"
  EndTagOpen,  // after "</"
  MarkupDecl,  // after "<!" (Sub: dashes seen)
  Comment,     // inside "<!-- ... -->"
  Bogus,       // "<!...>", "<?...>": up to ">"
  TagName,
  Tag,         // inside a tag where an attribute name is expected
  AttrName,
  AfterName,   // after an attribute name: "=" or the next attribute
  BeforeValue, // after "="
  Attr,        // inside an attribute value
  Raw,         // the text of script, style, title, textarea and the like
};

enum class Elem : uint8_t {
  None, Script, Style, Title, Textarea, Xmp, Iframe, Noembed, Noframes, Noscript, Plaintext
};
enum class AttrKind : uint8_t { Plain, Url, Srcset, Js, Css };
enum class Delim : uint8_t { None, Dq, Sq, Unquoted };
enum class Js : uint8_t {
  Code, DqStr, SqStr, Template, Regexp, RegexpClass, LineComment, BlockComment
};
enum class Slash : uint8_t { Regexp, Div, Unknown };  // what a "/" in code would start
enum class ScriptEsc : uint8_t { Normal, Escaped, Double };  // "<!--" states of script text
// A character whose meaning waits on the next one.
enum class Pend : uint8_t { None, Slash, Hash, Dollar, Star, Dash1, Dash2, Lt, LtBang, LtBangDash };

struct Ctx {
  St State = St::Text;
  Elem El = Elem::None;     // tag states: the element; Raw: the element whose text this is
  bool EndTag = false;
  uint8_t MustBreak = 0;    // after a name cut by an action or branches that end in different
                            // places of a tag: 1 = the next character must end the name,
                            // 2 = after white space, "=" would be ambiguous
  AttrKind AK = AttrKind::Plain;
  Delim D = Delim::None;
  bool UrlStart = false;    // URL attributes: nothing but white space and scheme
                            // characters so far
  bool AfterGuard = false;  // an action filled the whole unquoted value
  bool AmpTail = false;     // attribute text ends in an unfinished character reference
  uint8_t Sub = 0, Sub2 = 0;
  bool Bang = false;
  // JavaScript (script text and event handler attributes).
  Js J = Js::Code;
  Slash SL = Slash::Regexp;
  Pend P = Pend::None;
  bool JsEsc = false;
  bool LineStart = true;
  bool ScriptStart = false;
  ScriptEsc SE = ScriptEsc::Normal;
  std::string Name;       // TagName / AttrName: the name so far, lower case
  std::string Tail;       // Raw: the last bytes that may begin an end tag or "<!--"
  std::string Word;       // JS code: the identifier being read
  std::string TmplStack;  // JS: brace depth of each open "${" substitution

  bool operator==(const Ctx&) const = default;
};

// Human-readable name of a context, for messages.
std::string describeCtx(const Ctx& c);

// Moves c over template text. On failure returns false with the offset into text and the
// message.
bool scanText(Ctx& c, std::string_view text, size_t& errAt, std::string& err);

// Chooses the escaping of a print action at c and moves c past it. nextIsValueText: the
// template text right after the action continues an unquoted attribute value.
bool escapeFor(Ctx& c, bool nextIsValueText, EscMode& mode, std::string& err);

// The context after two branches, or false when they cannot be reconciled.
bool joinCtx(const Ctx& a, const Ctx& b, Ctx& out);

// Whether a template may end in c (not inside a tag or attribute).
bool canEndIn(const Ctx& c);

// Attribute names, after a "data-" or "xlink:" prefix (lower case).
AttrKind classifyAttr(std::string_view lowerName);

}  // namespace tmpl
