#pragma once
// The markup context of a point in the page: where in the HTML (text, tag, attribute value,
// raw text element, SVG or MathML content) and, inside scripts, where in the JavaScript.
// Template text moves the context along, read as a browser reads its input: CR LF and a
// lone CR are one line break, character references in attribute values are decoded before
// the URL, script or inner page reading. Print actions are escaped for the context they
// land in. Used at load only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "tmpl/js_lex.h"
#include "tmpl/tree.h"

namespace tmpl {

enum class HtmlState : uint8_t {
  Text,
  TagOpen,     // after "<"
  EndTagOpen,  // after "</"
  MarkupDecl,  // after "<!" (Decl: what follows so far)
  Comment,     // inside "<!-- ... -->"
  Bogus,       // "<!...>", "<?...>": up to ">"
  Cdata,       // "<![CDATA[ ... ]]>" inside SVG or MathML
  TagName,
  Tag,         // inside a tag where an attribute name is expected
  AttrName,
  AfterName,   // after an attribute name: "=" or the next attribute
  BeforeValue, // after "="
  Attr,        // inside an attribute value
  Raw,         // the text of script, style, title, textarea and the like
};

// The elements whose text is raw text (or escapable raw text) in HTML content.
enum class RawElement : uint8_t {
  None, Script, Style, Title, Textarea, Xmp, Iframe, Noembed, Noframes, Noscript, Plaintext
};
// Plain text, a URL, a srcset list, JavaScript, CSS, an inner HTML page (srcdoc), a list of
// values an SVG animation may give a URL attribute.
enum class AttrKind : uint8_t { Plain, Url, Srcset, Js, Css, Srcdoc, AnimValues };
// After a name cut by an action, or branches that end in different places of a tag: the
// next character must end the name, or (after white space) "=" would be ambiguous.
enum class NameCut : uint8_t { None, MustEnd, SpaceAfter };
enum class Delim : uint8_t { None, Dq, Sq, Unquoted };
enum class ScriptEsc : uint8_t { Normal, Escaped, Double };  // "<!--" states of script text
// What an SVG animation element's to, from and by set: not an animation, not known yet,
// a URL attribute, another attribute.
enum class AnimTarget : uint8_t { None, Unknown, Url, Other };

// Where a srcdoc page's reading is: its text, or a part of a tag.
enum InnerAt : uint8_t {
  kInnerText, kInnerTagOpen, kInnerTag, kInnerTagName, kInnerAttrName, kInnerAfterName, kInnerBeforeValue,
  kInnerDqValue, kInnerSqValue, kInnerUnquotedValue
};

// Reading of a srcdoc value as the HTML page it is.
struct InnerPage {
  uint8_t At = 0;       // an InnerAt
  bool Unsure = false;  // past markup this reading does not follow (raw text, comments)
  std::string Name;     // the start tag's name so far

  bool operator==(const InnerPage&) const = default;
};

struct Context {
  HtmlState State = HtmlState::Text;

  // Tags: the element's name (lower case; in TagName the name so far), and in the
  // attribute states the attribute's.
  std::string TagName;
  RawElement RawText = RawElement::None;      // Raw: the element whose text this is
  bool EndTag = false;
  bool SelfClosing = false;  // a '/' right before this point of the tag
  NameCut Cut = NameCut::None;
  std::string AttrName;
  AttrKind ValueKind = AttrKind::Plain;
  Delim Quote = Delim::None;
  AnimTarget Animates = AnimTarget::None;

  // Attribute values.
  bool UrlStart = false;        // URL attributes: nothing but white space and scheme
                                // characters so far
  std::string UrlScheme;        // ... those scheme characters, lower case
  bool ValueInScheme = false;   // ... and a value printed among them
  bool UrlRunsContent = false;  // the URL's scheme is javascript:, data: or vbscript:
  bool AfterGuard = false;      // an action filled the whole unquoted value
  // The bytes of a character reference the text before left unfinished ("&#10", "&am"):
  // the browser reads them with whatever comes next, so the next text is read joined to them.
  std::string RefHead;
  std::string AnimatedName;         // attributeName of an animation: the value so far
  InnerPage Inner;              // srcdoc

  // Markup declarations and comments.
  std::string Decl;
  uint8_t EndRun = 0;        // "-" in a comment, "]" in CDATA: how many just seen (up to 2)
  uint8_t CommentLength = 0; // characters since "<!--" (up to 2)
  bool DashBang = false;     // "--!" just seen

  // Raw text.
  std::string Tail;  // the last bytes that may begin an end tag or "<!--"
  ScriptEsc ScriptEscaping = ScriptEsc::Normal;
  bool DashesUnknown = false;  // a value just ended that may end in '-': with the text's
                               // own dashes it could make "-->"
  bool CrPending = false;  // the text ended in a CR a backslash in script took; an LF
                           // right after it belongs to it
  bool CrBeforeValue = false;  // ... and values came after that CR: an LF after them would
                               // join it when they print nothing

  // SVG and MathML: the elements open inside the outermost <svg> or <math>, separated
  // by spaces, each "s:", "m:" or "h:" and its name (SVG, MathML, HTML inside an
  // integration point); empty in HTML content.
  std::string Foreign;
  bool FontBreaks = false;  // a <font> tag with color, face or size: it ends foreign content
  // <noscript>: read as HTML, as the browser does without scripts; with scripts it is raw
  // text up to the first "</noscript", which must then be its end tag.
  bool InNoscript = false;
  std::string NoscriptTail;  // the last bytes that may begin "</noscript"
  // Markup past which this reading is not certain of the page's structure (HTML inside
  // SVG or MathML, an end tag that may close HTML elements around them): what it was.
  // Every value after it is refused.
  std::string Unfollowed;

  JsState Js;  // script text and event handler attributes

  bool operator==(const Context&) const = default;
};

// Human-readable name of a context, for messages.
std::string describeContext(const Context& c);

// Moves c over template text that starts at sourceOffset of the template. Value: how far
// the scan read, all of text or, on failure, the offset into text the error points at.
Result<size_t> scanText(Context& c, std::string_view text, size_t sourceOffset);

// The context after two branches, or false when they cannot be reconciled.
bool joinContexts(const Context& a, const Context& b, Context& out);
// What differs between two contexts that joinContexts cannot reconcile: "A and B" when
// their descriptions differ, else the place and what differs there.
std::string describeDifference(const Context& a, const Context& b);

// Whether a template may end in c (not inside a tag or attribute).
bool canEndIn(const Context& c);

// The kind of an attribute by its (lower case) name: whole words of the name count, after
// a "data-" or "xlink:" prefix; data-* attributes are never CSS nor JavaScript.
AttrKind classifyAttr(std::string_view lowerName);

}  // namespace tmpl
