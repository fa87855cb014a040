#pragma once
// Where in JavaScript a point of a script is: in code, a string, a template literal, a
// regular expression or a comment, and in code what a '/' there would start. The lexer
// reads code points of the script's source (script text, or an event handler attribute
// after its character references are decoded) one at a time. Where the text before a '/'
// cannot tell a division from a regular expression, the lexer gives up on the script
// (Lost) instead of guessing.
#include <cstdint>
#include <string>

#include "tmpl/analyse/known.h"

namespace tmpl {

enum class JsIn : uint8_t { Code, DqString, SqString, Template, Regexp, RegexpClass, LineComment, BlockComment };
// What a '/' in code would start.
enum class SlashMeans : uint8_t { Regexp, Division, Unknown };
// What a '{' in code would open.
enum class BraceMeans : uint8_t { Block, Object, Unknown };
// A character whose meaning waits on the next one.
enum class JsPending : uint8_t {
  None,
  Slash,
  Hash,
  Dollar,
  Star,
  Plus,
  Minus,
  MinusMinus,
  Equals,
  Lt,
  LtBang,
  LtBangMinus
};

// Strings, template literals, regular expressions and comments: where the point is, and
// the backslash escapes in them.
struct JsLiteral {
  JsIn In = JsIn::Code;
  bool Escape = false;         // a backslash waits for the character it escapes
  bool EscapedCr = false;      // that character was a CR: an LF right after it belongs to it
  bool LineContinued = false;  // the last character was a line break taken by a backslash

  bool operator==(const JsLiteral&) const = default;
};

// In code: what a '/' or a '{' here would start.
struct JsMeaning {
  SlashMeans Slash = SlashMeans::Regexp;
  BraceMeans Brace = BraceMeans::Block;

  bool operator==(const JsMeaning&) const = default;
};

// A character whose meaning waits on the next one, and what its reading needs.
struct JsPendingChar {
  JsPending Char = JsPending::None;
  bool AfterOperand = false;  // a pending '+' or '-' follows an operand ...
  bool Postfix = false;       // ... on the same line
  bool LineStart = false;     // ... and starts its line ("-->" comment)

  bool operator==(const JsPendingChar&) const = default;
};

// The identifier or number being read; it runs on over the end of a text. After branches
// that ended in different words, Text is what follows them and Is is Unknown.
struct JsWord {
  std::string Text;
  Known Is = Known::Yes;
  bool IsName = false;        // a property name, or a word with an escape: never a keyword
  bool AfterFor = false;      // it follows "for"
  bool IsLabel = false;       // the label of a break or continue
  uint8_t Where = 0;          // where it begins: 1 where a statement may, 2 in an expression
  uint8_t AfterFunction = 0;  // it follows "function": JsAfter::Function of then

  bool operator==(const JsWord&) const = default;
};

// What the last token was, where a keyword decides what follows.
struct JsAfter {
  bool Dot = false;          // '.': a name follows, never a keyword
  bool HeadKeyword = false;  // if, while, for, with, switch or catch
  bool For = false;          // ... and it was "for" ("for await (")
  bool HeadUnknown = false;  // branches ended in different words: a '(' may open a head
  bool LabelNext = false;    // break or continue: a word on its line is a label
  bool Label = false;        // that label: the statement ends there, and after a line
                             // break a '/' starts a regular expression
  bool Return = false;       // "return": a '{' on its line opens an object, after a line
                             // break a block
  bool Arrow = false;        // "=>": what follows is an expression, or a block after '{'
  // In the head of a function, up to its '(': 1 a declaration (its body ends a statement),
  // 2 an expression (its body ends an operand). After the ')' of the head: which body the
  // '{' opens.
  uint8_t Function = 0;
  uint8_t Body = 0;

  bool operator==(const JsAfter&) const = default;
};

// Lines and the start of the script.
struct JsLines {
  bool LineStart = true;       // only white space and comments since the line began
  bool NewlineBefore = false;  // a line break since the last token (postfix ++ cannot cross it)
  bool ScriptStart = false;    // nothing read yet: "#!" opens a comment
  // Line breaks the browser rewrites: the text ended in a CR a backslash took (an LF right
  // after it belongs to it), and values came after that CR (an LF after them would join
  // it when they print nothing).
  bool CrPending = false;
  bool CrBeforeValue = false;

  bool operator==(const JsLines&) const = default;
};

struct JsState {
  // A '/' the text before it left open: the rest of this script cannot be read, and no
  // value may go into it.
  bool Lost = false;
  uint32_t LostAt = 0;  // ... and the template offset + 1 where it was lost, for messages
  JsLiteral Lit;
  JsMeaning Means;
  JsPendingChar Pending;
  JsWord Word;
  JsAfter After;
  JsLines Lines;
  // The brackets open around this point: '(' a parenthesis, 'h' the head of if, while,
  // for, with, switch or catch, 'd' and 'e' the parameters of a function declaration or
  // expression, '[' , '{' a block, 'b' the body of a function expression, 'o' an object
  // literal, '?' a brace of either kind, '$' a template literal's substitution.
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
