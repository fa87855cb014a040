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
#include "tmpl/analyse/js_lex.h"
#include "tmpl/analyse/known.h"
#include "tmpl/parse/tree.h"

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
  Tag,  // inside a tag where an attribute name is expected
  AttrName,
  AfterName,    // after an attribute name: "=" or the next attribute
  BeforeValue,  // after "="
  Attr,         // inside an attribute value
  Raw,          // the text of script, style, title, textarea and the like
};

// The elements whose text is raw text (or escapable raw text) in HTML content.
enum class RawElement : uint8_t {
  None,
  Script,
  Style,
  Title,
  Textarea,
  Xmp,
  Iframe,
  Noembed,
  Noframes,
  Noscript,
  Plaintext
};
// Plain text, a URL, a srcset list, JavaScript, CSS, an inner HTML page (srcdoc), a list of
// values an SVG animation may give a URL attribute, URLs separated by white space (ping),
// the content of a refresh: a time and a URL.
enum class AttrKind : uint8_t { Plain, Url, Srcset, Js, Css, Srcdoc, AnimValues, UrlList, Refresh };
// After a name cut by an action, or branches that end in different places of a tag: the
// next character must end the name, or (after white space) "=" would be ambiguous.
enum class NameCut : uint8_t { None, MustEnd, SpaceAfter };
enum class Delim : uint8_t { None, Dq, Sq, Unquoted };
enum class ScriptEsc : uint8_t { Normal, Escaped, Double };  // "<!--" states of script text
// What an SVG animation element's to, from and by set: not an animation, not known yet,
// a URL attribute, a presentation attribute (CSS), another attribute.
enum class AnimTarget : uint8_t { None, Unknown, Url, Css, Other };
// What a <script> holds by its type: JavaScript (JSON and modules are read so too), a data
// block the browser does not run, or a type a value decides.
constexpr uint8_t kScriptJs = 1, kScriptData = 2, kScriptUnknown = 3;
// Whether an attribute's name came before in its tag: the browser keeps the first, and a
// later one is inert. Maybe: in some branches only.
enum class Repeat : uint8_t { First, Maybe, Again };

// Where a srcdoc page's reading is: its text, or a part of a tag.
enum InnerAt : uint8_t {
  kInnerText,
  kInnerTagOpen,
  kInnerTag,
  kInnerTagName,
  kInnerAttrName,
  kInnerAfterName,
  kInnerBeforeValue,
  kInnerDqValue,
  kInnerSqValue,
  kInnerUnquotedValue
};

// Reading of a srcdoc value as the HTML page it is.
struct InnerPage {
  uint8_t At = 0;       // an InnerAt
  bool Unsure = false;  // past markup this reading does not follow (raw text, comments)
  std::string Name;     // the start tag's name so far

  bool operator==(const InnerPage&) const = default;
};

// The tag a point is in: its element, and where in the tag.
struct TagState {
  std::string Name;                   // lower case; in TagName the name so far
  RawElement Raw = RawElement::None;  // the raw text element a start tag opens
  bool End = false;
  bool SelfClosing = false;   // a '/' right before this point of the tag
  bool FontBreaks = false;    // <font> with color, face or size: it ends foreign content
  bool FontUnsure = false;    // ... in some branches only, and no such attribute since
  bool Svg = false;           // an element of SVG: its presentation attributes are CSS
  bool Refresh = false;       // <meta> whose http-equiv is refresh (or a value): content is a URL
  bool ContentValue = false;  // <meta> with a value printed in content before any http-equiv
  // <script>: what its type and language attributes make it (kScript...); 0 when absent.
  uint8_t ScriptType = 0;
  uint8_t ScriptLanguage = 0;
  // The attribute names so far, each after a space; MaybeNames: those some branches wrote.
  std::string Names;
  std::string MaybeNames;
  NameCut Cut = NameCut::None;
  AnimTarget Animates = AnimTarget::None;

  bool operator==(const TagState&) const = default;
};

// A URL attribute value, as far as its scheme goes.
struct UrlState {
  bool AtStart = false;  // nothing but white space and scheme characters so far
  std::string Scheme;    // ... those scheme characters, lower case
  Known SchemeKnown = Known::Yes;
  bool ValueInScheme = false;  // ... and a value printed among them
  bool RunsContent = false;    // the scheme is javascript:, data: or vbscript:
  bool InQuery = false;        // the template's text began the query or fragment
  // A refresh's content: 0 its time, 1 the separator after it, 2 "url" letters (Lead of
  // them), 3 after "url", 4 after '=' (a quote may come), 5 the URL; 6 no refresh (text).
  uint8_t RefreshAt = 0;
  uint8_t Lead = 0;

  bool operator==(const UrlState&) const = default;
};

// The attribute a point is in: its name and kind, and in its value what the readers of the
// decoded characters (URL, srcdoc page, animation target) have seen.
struct AttrState {
  std::string Name;
  AttrKind Kind = AttrKind::Plain;
  Delim Quote = Delim::None;
  uint32_t QuoteAt = 0;     // the template offset + 1 of the opening quote, for messages
  bool AfterGuard = false;  // an action filled the whole unquoted value
  // The bytes of a character reference the text before left unfinished ("&#10", "&am"):
  // the browser reads them with whatever comes next, so the next text is read joined to them.
  std::string RefHead;
  UrlState Url;
  Repeat Again = Repeat::First;
  // The value so far of an attribute that decides how others read: attributeName of an
  // animation, http-equiv of <meta>.
  std::string Deciding;
  Known DecidingKnown = Known::Yes;
  InnerPage Inner;  // srcdoc

  bool operator==(const AttrState&) const = default;
};

// Markup declarations and comments.
struct MarkupState {
  std::string Decl;           // after "<!": what follows so far
  uint8_t EndRun = 0;         // "-" in a comment, "]" in CDATA: how many just seen (up to 2)
  uint8_t CommentLength = 0;  // characters since "<!--" (up to 2)
  bool DashBang = false;      // "--!" just seen

  bool operator==(const MarkupState&) const = default;
};

// Raw text: the element whose text it is and what may end it.
struct RawTextState {
  RawElement Element = RawElement::None;
  std::string Partial;  // the last bytes that may begin an end tag, "<!--" or "-->"
  ScriptEsc Escaping = ScriptEsc::Normal;
  uint8_t As = kScriptJs;      // <script>: what its type made it
  bool DashesUnknown = false;  // a value just ended that may end in '-': with the text's
                               // own dashes it could make "-->"

  bool operator==(const RawTextState&) const = default;
};

// SVG and MathML: the elements open inside the outermost <svg> or <math>, and the markup
// past which this reading is not certain of the page's structure.
struct ForeignState {
  // Separated by spaces, each "s:", "m:" or "h:" and its name (SVG, MathML, HTML inside an
  // integration point); empty in HTML content.
  std::string Open;
  // What made the page's structure unfollowed (HTML this reading does not follow, an end
  // tag that may close HTML elements around the foreign ones); every value after it is
  // refused.
  std::string Unfollowed;
  // An HTML <a> may be open (among the formatting elements): an <a> inside an integration
  // point would close it, and what is open there with it.
  bool AnchorOpen = false;

  bool operator==(const ForeignState&) const = default;
};

// <noscript>: read as HTML, as the browser does without scripts; with scripts it is raw
// text up to the first "</noscript", which must then be its end tag.
struct NoscriptState {
  bool Inside = false;
  std::string Partial;  // the last bytes that may begin "</noscript"

  bool operator==(const NoscriptState&) const = default;
};

// <select>: some browsers drop an <svg> or <math> start tag inside it (and read what
// follows as HTML), others keep it (and read SVG or MathML).
struct SelectState {
  bool Inside = false;

  bool operator==(const SelectState&) const = default;
};

struct Context {
  HtmlState State = HtmlState::Text;
  TagState Tag;
  AttrState Attr;
  MarkupState Markup;
  RawTextState Raw;
  ForeignState Foreign;
  NoscriptState Noscript;
  SelectState Select;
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
