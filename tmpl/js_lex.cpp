#include "tmpl/js_lex.h"

#include "tmpl/context_parts.h"

#include <string_view>

namespace tmpl {
namespace {

bool isJsSpace(uint32_t cp) {
  return cp == '\t' || cp == 0x0B || cp == 0x0C || cp == ' ' || cp == 0xA0 || cp == 0xFEFF || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

// Takes in all code points from 0x80 up, including U+00A0 and U+2028, so codeStep has to test for
// line terminators and spaces first.
bool isWordChar(uint32_t cp) {
  return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_' ||
         cp == '$' || cp == '\\' || cp == '#' || cp >= 0x80;
}

void setMeaning(JsState& s, SlashMeans slash, BraceMeans brace) {
  s.Slash = slash;
  s.Brace = brace;
}

// What follows the word read so far, by the language's rules where they decide.
void classifyWord(JsState& s) {
  const std::string& w = s.Word;
  s.HeadKeyword = false;
  s.AfterFor = false;
  s.HeadUnknown = false;
  if (s.WordKnown == Known::Unknown) {
    s.HeadUnknown = true;
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
    return;
  }
  s.LabelNext = false;
  s.AfterLabel = false;
  if (s.WordIsLabel) {
    // "break name" ends its statement: a '/' after it on the same line is no script either
    // way, and after a line break the next statement begins.
    s.AfterLabel = true;
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
    return;
  }
  if (s.WordIsName || (w[0] >= '0' && w[0] <= '9')) {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
    return;
  }
  if (isAny(w, {"if", "while", "with", "switch", "catch"})) {
    s.HeadKeyword = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (w == "for" || (w == "await" && s.WordAfterFor)) {
    s.HeadKeyword = s.AfterFor = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (isAny(w, {"else", "do", "try", "finally"})) {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);
  } else if (isAny(w, {"typeof", "instanceof", "in", "new", "delete", "void", "throw", "case", "extends"})) {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
  } else if (isAny(w, {"break", "continue"})) {
    s.LabelNext = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (isAny(w, {"return", "default", "debugger", "function", "class", "var",
                       "const", "import", "export", "enum"})) {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (isAny(w, {"of", "yield", "await"})) {
    // Keywords in some places and names in others.
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
  } else {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);  // a name, this, null, true, ...
  }
}

void endWord(JsState& s) {
  s.Word.clear();
  s.WordKnown = Known::Yes;
  s.WordIsName = false;
  s.WordAfterFor = false;
  s.WordIsLabel = false;
}

// A token other than a word begins: what the words before it said is settled.
void beginToken(JsState& s) {
  endWord(s);
  s.LineStart = false;
  s.NewlineBefore = false;
  s.AfterDot = false;
  s.HeadKeyword = false;
  s.AfterFor = false;
  s.HeadUnknown = false;
  s.LabelNext = false;
  s.AfterLabel = false;
}

// A line break in code or in a comment: the start of a line, and the end of a statement
// that no token may continue past it.
void lineBreak(JsState& s) {
  s.LineStart = s.NewlineBefore = true;
  s.LabelNext = false;  // "break" ⏎ "name": the name is a statement of its own
  if (s.AfterLabel) {
    s.AfterLabel = false;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);
  }
}

void openBracket(JsState& s, char kind) {
  s.Nest.push_back(kind);
  setMeaning(s, SlashMeans::Regexp, kind == '{' ? BraceMeans::Block : BraceMeans::Object);
  if (kind == 'o' || kind == '?') s.Brace = BraceMeans::Unknown;
}

char popBracket(JsState& s) {
  // The 0 for an unmatched closer matches no kind, so closeParen and closeBrace fall through to
  // unknown meanings.
  if (s.Nest.empty()) return 0;
  char k = s.Nest.back();
  s.Nest.pop_back();
  return k;
}

void closeParen(JsState& s) {
  char k = popBracket(s);
  // The kind stored at the '(' decides here: after "if (a)" a '/' starts a regular expression,
  // after "f(a)" it divides.
  if (k == 'h') setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);  // a statement follows
  else if (k == '(') setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
  else setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
}

void closeBrace(JsState& s) {
  char k = popBracket(s);
  // No meaning is set on the way back into the template, since endLiteral sets it at the closing
  // backtick.
  if (k == '$') {
    s.In = JsIn::Template;
  } else if (k == '{') {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);  // the end of a block: a statement follows
  } else if (k == 'o') {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
  } else {
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
  }
}

// '+' and '-': "++" and "--" right after an operand on the same line are postfix, and
// an operand ends with them; otherwise an operand follows.
void plusOrMinus(JsState& s, uint32_t cp, JsPending p) {
  JsPending single = cp == '+' ? JsPending::Plus : JsPending::Minus;
  if (p == single) {
    // After a line break an operand's "++" is the prefix of the next statement's operand;
    // a '/' there is no valid script either way.
    s.Slash = s.PendingPostfix       ? SlashMeans::Division
              : s.PendingAfterOperand ? SlashMeans::Unknown
                                      : SlashMeans::Regexp;
    s.Brace = BraceMeans::Unknown;
    // PendingLineStart still holds the value saved at the first '-', which is what codeStep checks
    // when a '>' follows.
    if (cp == '-') s.Pending = JsPending::MinusMinus;  // "-->" at a line's start is a comment
    beginToken(s);
    return;
  }
  // These three are saved before beginToken and setMeaning overwrite their sources. In "a++ / b"
  // the first '+' finds Slash at Division with no line break, so the second one sets Division
  // again.
  s.PendingAfterOperand = s.Slash == SlashMeans::Division;
  s.PendingPostfix = s.PendingAfterOperand && !s.NewlineBefore;
  s.PendingLineStart = s.LineStart;
  s.Pending = single;
  beginToken(s);
  setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
}

void codeStep(JsState& s, uint32_t cp, JsPending p);

void lose(JsState& s) {
  JsState lost;
  lost.Lost = true;
  lost.CrPending = s.CrPending;  // the HTML input's line breaks still count
  lost.CrBeforeValue = s.CrBeforeValue;
  s = lost;
}

void slashStep(JsState& s, uint32_t cp) {
  if (cp == '/') {
    s.In = JsIn::LineComment;
    return;
  }
  if (cp == '*') {
    s.In = JsIn::BlockComment;
    s.LineStart = s.PendingLineStart;  // "/* */ -->" at a line's start is still a comment
    return;
  }
  if (s.Slash == SlashMeans::Unknown) {
    lose(s);
    return;
  }
  beginToken(s);
  if (s.Slash == SlashMeans::Regexp) {
    s.In = JsIn::Regexp;
    // The character after the '/' is already part of the expression and must be read as such: in
    // "/[/]/" the '[' opens a class that hides the next '/'.
    jsStep(s, cp);
    return;
  }
  setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);  // a division: an operand follows
  codeStep(s, cp, JsPending::None);
}

// A punctuator other than '+' and '-': what it opens or closes, and what a '/' or '{'
// after it would start.
void punctuator(JsState& s, uint32_t cp, JsPending p) {
  bool head = s.HeadKeyword, headUnknown = s.HeadUnknown, lineStart = s.LineStart;
  bool labelNext = s.LabelNext, afterLabel = s.AfterLabel;
  beginToken(s);
  switch (cp) {
    case '"': s.In = JsIn::DqString; break;
    case '\'': s.In = JsIn::SqString; break;
    case '`': s.In = JsIn::Template; break;
    case '/':
      s.Pending = JsPending::Slash;
      s.PendingLineStart = lineStart;
      // A comment may follow: what break and its label said holds across it.
      s.LabelNext = labelNext;
      s.AfterLabel = afterLabel;
      break;
    case '(': openBracket(s, head ? 'h' : headUnknown ? 'u' : '('); break;
    case ')': closeParen(s); break;
    case '[': openBracket(s, '['); break;
    case ']':
      popBracket(s);
      setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
      break;
    case '{':
      openBracket(s, s.Brace == BraceMeans::Block ? '{' : s.Brace == BraceMeans::Object ? 'o' : '?');
      break;
    case '}': closeBrace(s); break;
    case '.':
      s.AfterDot = true;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    case ';': setMeaning(s, SlashMeans::Regexp, BraceMeans::Block); break;
    case ':': setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown); break;
    case '=':
      s.Pending = JsPending::Equals;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    case '>':
      // "=>": the body of an arrow function, a block when it opens with '{'.
      setMeaning(s, SlashMeans::Regexp, p == JsPending::Equals ? BraceMeans::Block : BraceMeans::Object);
      break;
    case '<':
      s.Pending = JsPending::Lt;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    case '!':
      if (p == JsPending::Lt) s.Pending = JsPending::LtBang;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    default:  // the other operators: an operand follows
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
  }
}

void codeStep(JsState& s, uint32_t cp, JsPending p) {
  bool scriptStart = s.ScriptStart;
  s.ScriptStart = false;
  if (isJsLineTerminator(cp)) {
    endWord(s);
    lineBreak(s);
    return;
  }
  if (isJsSpace(cp)) {
    endWord(s);
    return;
  }
  if (cp == '-' && p == JsPending::LtBangMinus) {
    s.In = JsIn::LineComment;  // "<!--"
    return;
  }
  if (cp == '>' && p == JsPending::MinusMinus && s.PendingLineStart) {
    s.In = JsIn::LineComment;  // "-->" at a line's start
    return;
  }
  if (cp == '#' && scriptStart) {
    s.Pending = JsPending::Hash;
    return;
  }
  if (isWordChar(cp)) {
    if (s.Word.empty() && s.WordKnown == Known::Yes) {
      s.WordIsName = s.AfterDot;
      s.WordAfterFor = s.AfterFor;
      s.WordIsLabel = s.LabelNext;
      s.LineStart = false;
      s.NewlineBefore = false;
      s.AfterDot = false;
    }
    if (cp == '\\') s.WordIsName = true;  // an escape: never a keyword
    s.Word.push_back(cp < 0x80 ? static_cast<char>(cp) : 'x');
    classifyWord(s);
    return;
  }
  if (cp == '+' || cp == '-') {
    if (cp == '-' && p == JsPending::LtBang) {
      s.Pending = JsPending::LtBangMinus;
      beginToken(s);
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      return;
    }
    plusOrMinus(s, cp, p);
    return;
  }
  punctuator(s, cp, p);
}

// Strings, template literals and regular expressions: a backslash takes the next
// character, a CR with the LF after it.
bool escaped(JsState& s, uint32_t cp) {
  bool wasCr = s.EscapedCr;
  s.EscapedCr = false;
  s.LineContinued = false;
  if (s.Escape) {
    s.Escape = false;
    s.EscapedCr = cp == '\r';
    s.LineContinued = isJsLineTerminator(cp);
    return true;
  }
  // Without this, the LF of an escaped CR LF pair would end a quoted string.
  if (wasCr && cp == '\n') {
    s.LineContinued = true;
    return true;
  }
  if (cp == '\\') {
    s.Escape = true;
    return true;
  }
  return false;
}

// A finished literal is an operand. Flags after a regular expression, as in "/a/g", are then read
// as an ordinary word.
void endLiteral(JsState& s) {
  s.In = JsIn::Code;
  setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
}

}  // namespace

bool isJsLineTerminator(uint32_t cp) { return cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029; }

JsState scriptStart() {
  JsState s;
  s.ScriptStart = true;
  return s;
}

void jsStep(JsState& s, uint32_t cp) {
  if (s.Lost) return;
  JsPending p = s.Pending;
  s.Pending = JsPending::None;
  switch (s.In) {
    case JsIn::Code:
      if (p == JsPending::Slash) return slashStep(s, cp);
      if (p == JsPending::Hash && cp == '!') {
        s.In = JsIn::LineComment;
        return;
      }
      return codeStep(s, cp, p);
    case JsIn::DqString:
    case JsIn::SqString:
      if (escaped(s, cp)) return;
      // U+2028 and U+2029 may stand in a string literal; LF and CR end it (as an error).
      if ((cp == '"' && s.In == JsIn::DqString) || (cp == '\'' && s.In == JsIn::SqString) || cp == '\n' ||
          cp == '\r') {
        endLiteral(s);
      }
      return;
    case JsIn::Template:
      if (escaped(s, cp)) return;
      if (p == JsPending::Dollar && cp == '{') {
        s.In = JsIn::Code;
        s.Nest.push_back('$');
        setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      } else if (cp == '`') {
        endLiteral(s);
      } else if (cp == '$') {
        s.Pending = JsPending::Dollar;
      }
      return;
    case JsIn::Regexp:
    case JsIn::RegexpClass:
      if (escaped(s, cp)) return;
      if (isJsLineTerminator(cp)) {
        s.In = JsIn::Code;  // an error in the script; read on as code
        setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);
        s.LineStart = s.NewlineBefore = true;
      } else if (s.In == JsIn::RegexpClass) {
        if (cp == ']') s.In = JsIn::Regexp;
      } else if (cp == '[') {
        s.In = JsIn::RegexpClass;
      } else if (cp == '/') {
        endLiteral(s);
      }
      return;
    case JsIn::LineComment:
      if (isJsLineTerminator(cp)) {
        s.In = JsIn::Code;
        lineBreak(s);
      }
      return;
    case JsIn::BlockComment:
      if (p == JsPending::Star && cp == '/') {
        s.In = JsIn::Code;
      } else if (cp == '*') {
        s.Pending = JsPending::Star;
      } else if (isJsLineTerminator(cp)) {
        lineBreak(s);
      }
      return;
  }
  return;
}

void jsAfterValue(JsState& s) {
  beginToken(s);
  s.Pending = JsPending::None;
  s.ScriptStart = false;
  setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
}

namespace {

// Clears what only a pending character still needs once that character has been read, so
// that states which read the same from here on compare equal.
void forgetSettled(JsState& s) {
  bool plusMinus = s.Pending == JsPending::Plus || s.Pending == JsPending::Minus;
  if (!plusMinus) s.PendingAfterOperand = s.PendingPostfix = false;
  if (!plusMinus && s.Pending != JsPending::MinusMinus && s.Pending != JsPending::Slash) s.PendingLineStart = false;
}

}  // namespace

bool jsJoin(const JsState& a, const JsState& b, JsState& out) {
  JsState x = a, y = b;
  if (x.CrPending != y.CrPending || x.CrBeforeValue != y.CrBeforeValue) {
    // One branch may print between a CR and the text after it: refuse an LF there.
    x.CrPending = y.CrPending = false;
    x.CrBeforeValue = y.CrBeforeValue = true;
    x.LineContinued = y.LineContinued = false;  // read again at the end of the next text
  }
  if (x.Lost || y.Lost) {
    out = x.Lost ? x : y;
    return true;
  }
  forgetSettled(x);
  forgetSettled(y);
  if (x.In == JsIn::Code && y.In == JsIn::Code) {
    if (x.Slash != y.Slash) x.Slash = y.Slash = SlashMeans::Unknown;
    if (x.Brace != y.Brace) x.Brace = y.Brace = BraceMeans::Unknown;
    if (x.NewlineBefore != y.NewlineBefore) x.NewlineBefore = y.NewlineBefore = true;
    if (x.HeadKeyword != y.HeadKeyword || x.AfterFor != y.AfterFor || x.HeadUnknown != y.HeadUnknown) {
      x.HeadKeyword = y.HeadKeyword = x.AfterFor = y.AfterFor = false;
      x.HeadUnknown = y.HeadUnknown = true;
    }
    if (x.LabelNext != y.LabelNext || x.AfterLabel != y.AfterLabel) {
      x.LabelNext = y.LabelNext = x.AfterLabel = y.AfterLabel = false;
      x.Slash = y.Slash = SlashMeans::Unknown;
    }
    if (x.Word != y.Word || x.WordKnown != y.WordKnown || x.WordIsName != y.WordIsName ||
        x.WordAfterFor != y.WordAfterFor || x.WordIsLabel != y.WordIsLabel) {
      // Different words: whatever continues them is unknown.
      x.Word.clear();
      y.Word.clear();
      x.WordKnown = y.WordKnown = Known::Unknown;
      x.WordIsName = y.WordIsName = x.WordAfterFor = y.WordAfterFor = x.WordIsLabel = y.WordIsLabel = false;
      x.HeadKeyword = y.HeadKeyword = x.AfterFor = y.AfterFor = false;
      x.HeadUnknown = y.HeadUnknown = true;
      x.Slash = y.Slash = SlashMeans::Unknown;
      x.Brace = y.Brace = BraceMeans::Unknown;
    }
  }
  if (!(x == y)) return false;
  out = x;
  return true;
}

}  // namespace tmpl
