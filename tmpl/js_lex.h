#pragma once
// Where in JavaScript a point of a script is: in code, a string, a template literal, a
// regular expression or a comment, and in code what a '/' there would start. The lexer
// reads code points of the script's source (script text, or an event handler attribute
// after its character references are decoded) one at a time. Where the text before a '/'
// cannot tell a division from a regular expression, the lexer gives up on the script
// (Lost) instead of guessing.
#include <cstdint>
#include <string>

#include "tmpl/known.h"

namespace tmpl {

enum class JsIn : uint8_t {
  Code, DqString, SqString, Template, Regexp, RegexpClass, LineComment, BlockComment
};
// What a '/' in code would start.
enum class SlashMeans : uint8_t { Regexp, Division, Unknown };
// What a '{' in code would open.
enum class BraceMeans : uint8_t { Block, Object, Unknown };
// A character whose meaning waits on the next one.
enum class JsPending : uint8_t {
  None, Slash, Hash, Dollar, Star, Plus, Minus, MinusMinus, Equals, Lt, LtBang, LtBangMinus
};

struct JsState {
  // A '/' the text before it left open: the rest of this script cannot be read, and no
  // value may go into it.
  bool Lost = false;
  uint32_t LostAt = 0;  // ... and the template offset + 1 where it was lost, for messages
  JsIn In = JsIn::Code;
  SlashMeans Slash = SlashMeans::Regexp;
  BraceMeans Brace = BraceMeans::Block;
  JsPending Pending = JsPending::None;
  bool Escape = false;         // a backslash waits for the character it escapes
  bool EscapedCr = false;      // that character was a CR: an LF right after it belongs to it
  bool LineContinued = false;  // the last character was a line break taken by a backslash
  // Line breaks the browser rewrites: the text ended in a CR a backslash took (an LF right
  // after it belongs to it), and values came after that CR (an LF after them would join
  // it when they print nothing).
  bool CrPending = false;
  bool CrBeforeValue = false;
  bool LineStart = true;       // only white space and comments since the line began
  bool ScriptStart = false;    // nothing read yet: "#!" opens a comment
  bool NewlineBefore = false;  // a line break since the last token (postfix ++ cannot cross it)
  bool PendingAfterOperand = false;  // the pending '+' or '-' follows an operand ...
  bool PendingPostfix = false;       // ... on the same line
  bool PendingLineStart = false;  // ... and starts its line ("-->" comment)
  bool AfterDot = false;       // the last token was '.': a name follows, never a keyword
  bool HeadKeyword = false;    // the last token was if, while, for, with, switch or catch
  bool AfterFor = false;       // ... and it was "for" ("for await (")
  bool HeadUnknown = false;    // branches ended in different words: a '(' may open a head
  bool WordIsName = false;     // the word being read is a property name or has an escape
  bool WordAfterFor = false;   // the word being read follows "for"
  bool LabelNext = false;      // the last token was break or continue: a word on its line is a label
  bool WordIsLabel = false;    // the word being read is that label
  bool AfterLabel = false;     // the last token was that label: the statement ends there, and
                               // after a line break a '/' starts a regular expression
  // The identifier or number being read; it runs on over the end of a text. After branches
  // that ended in different words, what follows them.
  std::string Word;
  Known WordKnown = Known::Yes;
  // The brackets open around this point: '(' a parenthesis, 'h' the head of if, while,
  // for, with, switch or catch, '[' , '{' a block, 'o' an object literal, '?' a brace of
  // either kind, '$' a template literal's substitution.
  std::string Nest;

  bool operator==(const JsState&) const = default;
};

// A new script: at its start "#!" and "-->" open comments.
JsState scriptStart();

// Reads one code point.
void jsStep(JsState& s, uint32_t cp);

// Moves s past a printed JavaScript value (a quoted string, a number, true, false, null).
void jsAfterValue(JsState& s);

// Whether two states differ only in what a '/' or '{' would mean; if so, out is their
// meeting, with the meanings that differ unknown.
bool jsJoin(const JsState& a, const JsState& b, JsState& out);

// Line terminators of JavaScript: LF, CR, U+2028, U+2029.
bool isJsLineTerminator(uint32_t cp);

}  // namespace tmpl
