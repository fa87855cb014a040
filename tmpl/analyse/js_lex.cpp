#include "tmpl/analyse/js_lex.h"

#include "tmpl/analyse/context_parts.h"

#include <string_view>

namespace tmpl {
namespace {

bool isJsSpace(uint32_t cp) {
  return cp == '\t' || cp == 0x0B || cp == 0x0C || cp == ' ' || cp == 0xA0 || cp == 0xFEFF || cp == 0x1680 ||
         (cp >= 0x2000 && cp <= 0x200A) || cp == 0x202F || cp == 0x205F || cp == 0x3000;
}

bool isDecimalDigits(std::string_view w) {
  if (w.empty()) return false;
  for (char c : w) {
    if (!((c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

bool isWordChar(uint32_t cp) {
  return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') || cp == '_' || cp == '$' ||
         cp == '\\' || cp == '#' || cp >= 0x80;
}

void setMeaning(JsState& s, SlashMeans slash, BraceMeans brace) {
  s.Means.Slash = slash;
  s.Means.Brace = brace;
}

// What follows the word read so far, by the language's rules where they decide.
void classifyWord(JsState& s) {
  const std::string& w = s.Word.Text;
  s.After.HeadKeyword = false;
  s.After.For = false;
  s.After.HeadUnknown = false;
  if (s.Word.Is == Known::Unknown) {
    s.After.HeadUnknown = true;
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
    return;
  }
  s.After.LabelNext = false;
  s.After.Label = false;
  if (s.Word.IsLabel) {
    // "break name" ends its statement: a '/' after it on the same line is no script either
    // way, and after a line break the next statement begins.
    s.After.Label = true;
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
    return;
  }
  if (s.Word.IsName || (w[0] >= '0' && w[0] <= '9')) {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
    return;
  }
  s.After.Return = false;
  s.After.Function = s.Word.AfterFunction;  // the name of a function keeps its head open
  if (w == "function") {
    s.After.Function = s.Word.Where;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (w == "return") {
    s.After.Return = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
  } else if (isAny(w, {"if", "while", "with", "switch", "catch"})) {
    s.After.HeadKeyword = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (w == "for" || (w == "await" && s.Word.AfterFor)) {
    s.After.HeadKeyword = s.After.For = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (isAny(w, {"else", "do", "try", "finally"})) {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);
  } else if (isAny(w, {"typeof", "instanceof", "in", "new", "delete", "void", "throw", "case", "extends"})) {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
  } else if (isAny(w, {"break", "continue"})) {
    s.After.LabelNext = true;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (isAny(w, {"default", "debugger", "class", "var", "const", "import", "export", "enum"})) {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown);
  } else if (isAny(w, {"of", "yield", "await"})) {
    // Keywords in some places and names in others.
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
  } else {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);  // a name, this, null, true, ...
  }
}

void endWord(JsState& s) {
  s.Word.Text.clear();
  s.Word.Is = Known::Yes;
  s.Word.IsName = false;
  s.Word.AfterFor = false;
  s.Word.IsLabel = false;
  s.Word.Where = 0;
  s.Word.AfterFunction = 0;
}

// A token other than a word begins: what the words before it said is settled.
void beginToken(JsState& s) {
  endWord(s);
  s.Lines.LineStart = false;
  s.Lines.NewlineBefore = false;
  s.After.Dot = false;
  s.After.HeadKeyword = false;
  s.After.For = false;
  s.After.HeadUnknown = false;
  s.After.LabelNext = false;
  s.After.Label = false;
  s.After.Return = false;
  s.After.Arrow = false;
  s.After.Function = 0;
  s.After.Body = 0;
}

// A line break in code or in a comment: the start of a line, and the end of a statement
// that no token may continue past it.
void lineBreak(JsState& s) {
  s.Lines.LineStart = s.Lines.NewlineBefore = true;
  s.After.LabelNext = false;  // "break" ⏎ "name": the name is a statement of its own
  if (s.After.Label || s.After.Return) {
    // The statement ends at the line break: a new one begins.
    s.After.Label = s.After.Return = false;
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);
  }
}

void openBracket(JsState& s, char kind) {
  s.Nest.push_back(kind);
  setMeaning(s, SlashMeans::Regexp, kind == '{' ? BraceMeans::Block : BraceMeans::Object);
  if (kind == 'o' || kind == '?') s.Means.Brace = BraceMeans::Unknown;
}

char popBracket(JsState& s) {
  if (s.Nest.empty()) return 0;
  char k = s.Nest.back();
  s.Nest.pop_back();
  return k;
}

void closeParen(JsState& s) {
  char k = popBracket(s);
  if (k == 'h') {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);  // a statement follows
  } else if (k == 'd' || k == 'e') {
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Block);  // the function's body follows
    s.After.Body = k == 'd' ? 1 : 2;
  } else if (k == '(') {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
  } else {
    setMeaning(s, SlashMeans::Unknown, BraceMeans::Unknown);
  }
}

void closeBrace(JsState& s) {
  char k = popBracket(s);
  if (k == '$') {
    s.Lit.In = JsIn::Template;
  } else if (k == '{') {
    setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);  // the end of a block: a statement follows
  } else if (k == 'o' || k == 'b') {
    setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);  // an operand ends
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
    s.Means.Slash = s.Pending.Postfix        ? SlashMeans::Division
                    : s.Pending.AfterOperand ? SlashMeans::Unknown
                                             : SlashMeans::Regexp;
    s.Means.Brace = BraceMeans::Unknown;
    if (cp == '-') s.Pending.Char = JsPending::MinusMinus;  // "-->" at a line's start is a comment
    beginToken(s);
    return;
  }
  s.Pending.AfterOperand = s.Means.Slash == SlashMeans::Division;
  s.Pending.Postfix = s.Pending.AfterOperand && !s.Lines.NewlineBefore;
  s.Pending.LineStart = s.Lines.LineStart;
  s.Pending.Char = single;
  beginToken(s);
  setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
}

void codeStep(JsState& s, uint32_t cp, JsPending p);

void lose(JsState& s) {
  JsState lost;
  lost.Lost = true;
  lost.Lines.CrPending = s.Lines.CrPending;  // the HTML input's line breaks still count
  lost.Lines.CrBeforeValue = s.Lines.CrBeforeValue;
  s = lost;
}

void slashStep(JsState& s, uint32_t cp) {
  if (cp == '/') {
    s.Lit.In = JsIn::LineComment;
    return;
  }
  if (cp == '*') {
    s.Lit.In = JsIn::BlockComment;
    s.Lines.LineStart = s.Pending.LineStart;  // "/* */ -->" at a line's start is still a comment
    return;
  }
  if (s.Means.Slash == SlashMeans::Unknown) {
    lose(s);
    return;
  }
  beginToken(s);
  if (s.Means.Slash == SlashMeans::Regexp) {
    s.Lit.In = JsIn::Regexp;
    jsStep(s, cp);
    return;
  }
  setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);  // a division: an operand follows
  codeStep(s, cp, JsPending::None);
}

// A punctuator other than '+' and '-': what it opens or closes, and what a '/' or '{'
// after it would start.
void punctuator(JsState& s, uint32_t cp, JsPending p) {
  bool head = s.After.HeadKeyword, headUnknown = s.After.HeadUnknown, lineStart = s.Lines.LineStart;
  bool labelNext = s.After.LabelNext, afterLabel = s.After.Label;
  uint8_t function = s.After.Function, body = s.After.Body;
  // A '.' right after a whole decimal number is its decimal point: the number goes on.
  bool decimalPoint = cp == '.' && s.Word.Is == Known::Yes && !s.Word.IsName && isDecimalDigits(s.Word.Text);
  bool wordUnknown = s.Word.Is == Known::Unknown && s.Word.Text.empty();
  beginToken(s);
  switch (cp) {
    case '"': s.Lit.In = JsIn::DqString; break;
    case '\'': s.Lit.In = JsIn::SqString; break;
    case '`': s.Lit.In = JsIn::Template; break;
    case '/':
      s.Pending.Char = JsPending::Slash;
      s.Pending.LineStart = lineStart;
      // A comment may follow: what break and its label said holds across it.
      s.After.LabelNext = labelNext;
      s.After.Label = afterLabel;
      break;
    case '(': openBracket(s, head ? 'h' : headUnknown ? 'u' : function == 1 ? 'd' : function == 2 ? 'e' : '('); break;
    case ')': closeParen(s); break;
    case '[': openBracket(s, '['); break;
    case ']':
      popBracket(s);
      setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
      break;
    case '{':
      if (body == 2) {
        openBracket(s, 'b');
        s.Means.Brace = BraceMeans::Block;
        break;
      }
      openBracket(s, s.Means.Brace == BraceMeans::Block ? '{' : s.Means.Brace == BraceMeans::Object ? 'o' : '?');
      break;
    case '}': closeBrace(s); break;
    case '.':
      if (decimalPoint) {
        setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
        break;
      }
      s.After.Dot = true;
      // After branches that ended in different words, this may be a number's point.
      setMeaning(s, wordUnknown ? SlashMeans::Unknown : SlashMeans::Regexp, BraceMeans::Object);
      break;
    case '*':
      s.After.Function = function;  // "function*": a generator's head goes on
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    case ';': setMeaning(s, SlashMeans::Regexp, BraceMeans::Block); break;
    case ':': setMeaning(s, SlashMeans::Regexp, BraceMeans::Unknown); break;
    case '=':
      s.Pending.Char = JsPending::Equals;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    case '>':
      // "=>": the body of an arrow function, a block when it opens with '{'.
      setMeaning(s, SlashMeans::Regexp, p == JsPending::Equals ? BraceMeans::Block : BraceMeans::Object);
      s.After.Arrow = p == JsPending::Equals;
      break;
    case '<':
      s.Pending.Char = JsPending::Lt;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    case '!':
      if (p == JsPending::Lt) s.Pending.Char = JsPending::LtBang;
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
    default:  // the other operators: an operand follows
      setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      break;
  }
}

void codeStep(JsState& s, uint32_t cp, JsPending p) {
  bool scriptStart = s.Lines.ScriptStart;
  s.Lines.ScriptStart = false;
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
    s.Lit.In = JsIn::LineComment;  // "<!--"
    return;
  }
  if (cp == '>' && p == JsPending::MinusMinus && s.Pending.LineStart) {
    s.Lit.In = JsIn::LineComment;  // "-->" at a line's start
    return;
  }
  if (cp == '#' && scriptStart) {
    s.Pending.Char = JsPending::Hash;
    return;
  }
  if (isWordChar(cp)) {
    if (s.Word.Text.empty() && s.Word.Is == Known::Yes) {
      s.Word.IsName = s.After.Dot;
      s.Word.AfterFor = s.After.For;
      if (s.Means.Slash == SlashMeans::Regexp) {
        s.Word.Where = s.Means.Brace == BraceMeans::Block && !s.After.Arrow   ? 1
                       : s.Means.Brace == BraceMeans::Object || s.After.Arrow ? 2
                                                                              : 0;
      }
      s.Word.AfterFunction = s.After.Function;
      s.Word.IsLabel = s.After.LabelNext;
      s.Lines.LineStart = false;
      s.Lines.NewlineBefore = false;
      s.After.Dot = false;
    }
    if (cp == '\\') s.Word.IsName = true;  // an escape: never a keyword
    s.Word.Text.push_back(cp < 0x80 ? static_cast<char>(cp) : 'x');
    classifyWord(s);
    return;
  }
  if (cp == '+' || cp == '-') {
    if (cp == '-' && p == JsPending::LtBang) {
      s.Pending.Char = JsPending::LtBangMinus;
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
  bool wasCr = s.Lit.EscapedCr;
  s.Lit.EscapedCr = false;
  s.Lit.LineContinued = false;
  if (s.Lit.Escape) {
    s.Lit.Escape = false;
    s.Lit.EscapedCr = cp == '\r';
    s.Lit.LineContinued = isJsLineTerminator(cp);
    return true;
  }
  if (wasCr && cp == '\n') {
    s.Lit.LineContinued = true;
    return true;
  }
  if (cp == '\\') {
    s.Lit.Escape = true;
    return true;
  }
  return false;
}

void endLiteral(JsState& s) {
  s.Lit.In = JsIn::Code;
  setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
}

}  // namespace

bool isJsLineTerminator(uint32_t cp) { return cp == '\n' || cp == '\r' || cp == 0x2028 || cp == 0x2029; }

JsState scriptStart() {
  JsState s;
  s.Lines.ScriptStart = true;
  return s;
}

void jsStep(JsState& s, uint32_t cp) {
  if (s.Lost) return;
  JsPending p = s.Pending.Char;
  s.Pending.Char = JsPending::None;
  switch (s.Lit.In) {
    case JsIn::Code:
      if (p == JsPending::Slash) return slashStep(s, cp);
      if (p == JsPending::Hash && cp == '!') {
        s.Lit.In = JsIn::LineComment;
        return;
      }
      return codeStep(s, cp, p);
    case JsIn::DqString:
    case JsIn::SqString:
      if (escaped(s, cp)) return;
      // U+2028 and U+2029 may stand in a string literal; LF and CR end it (as an error).
      if ((cp == '"' && s.Lit.In == JsIn::DqString) || (cp == '\'' && s.Lit.In == JsIn::SqString) || cp == '\n' ||
          cp == '\r') {
        endLiteral(s);
      }
      return;
    case JsIn::Template:
      if (escaped(s, cp)) return;
      if (p == JsPending::Dollar && cp == '{') {
        s.Lit.In = JsIn::Code;
        s.Nest.push_back('$');
        setMeaning(s, SlashMeans::Regexp, BraceMeans::Object);
      } else if (cp == '`') {
        endLiteral(s);
      } else if (cp == '$') {
        s.Pending.Char = JsPending::Dollar;
      }
      return;
    case JsIn::Regexp:
    case JsIn::RegexpClass:
      if (escaped(s, cp)) return;
      if (isJsLineTerminator(cp)) {
        s.Lit.In = JsIn::Code;  // an error in the script; read on as code
        setMeaning(s, SlashMeans::Regexp, BraceMeans::Block);
        s.Lines.LineStart = s.Lines.NewlineBefore = true;
      } else if (s.Lit.In == JsIn::RegexpClass) {
        if (cp == ']') s.Lit.In = JsIn::Regexp;
      } else if (cp == '[') {
        s.Lit.In = JsIn::RegexpClass;
      } else if (cp == '/') {
        endLiteral(s);
      }
      return;
    case JsIn::LineComment:
      if (isJsLineTerminator(cp)) {
        s.Lit.In = JsIn::Code;
        lineBreak(s);
      }
      return;
    case JsIn::BlockComment:
      if (p == JsPending::Star && cp == '/') {
        s.Lit.In = JsIn::Code;
      } else if (cp == '*') {
        s.Pending.Char = JsPending::Star;
      } else if (isJsLineTerminator(cp)) {
        lineBreak(s);
      }
      return;
  }
  return;
}

void jsAfterValue(JsState& s) {
  beginToken(s);
  s.Pending.Char = JsPending::None;
  s.Lines.ScriptStart = false;
  setMeaning(s, SlashMeans::Division, BraceMeans::Unknown);
}

namespace {

// Clears what only a pending character still needs once that character has been read, so
// that states which read the same from here on compare equal.
void forgetSettled(JsState& s) {
  bool plusMinus = s.Pending.Char == JsPending::Plus || s.Pending.Char == JsPending::Minus;
  if (!plusMinus) s.Pending.AfterOperand = s.Pending.Postfix = false;
  if (!plusMinus && s.Pending.Char != JsPending::MinusMinus && s.Pending.Char != JsPending::Slash)
    s.Pending.LineStart = false;
}

}  // namespace

bool jsJoin(const JsState& a, const JsState& b, JsState& out) {
  JsState x = a, y = b;
  if (x.Lines.CrPending != y.Lines.CrPending || x.Lines.CrBeforeValue != y.Lines.CrBeforeValue) {
    // One branch may print between a CR and the text after it: refuse an LF there.
    x.Lines.CrPending = y.Lines.CrPending = false;
    x.Lines.CrBeforeValue = y.Lines.CrBeforeValue = true;
    x.Lit.LineContinued = y.Lit.LineContinued = false;  // read again at the end of the next text
  }
  if (x.Lost || y.Lost) {
    out = x.Lost ? x : y;
    return true;
  }
  forgetSettled(x);
  forgetSettled(y);
  if (x.Lit.In == JsIn::Code && y.Lit.In == JsIn::Code) {
    if (x.Means.Slash != y.Means.Slash) x.Means.Slash = y.Means.Slash = SlashMeans::Unknown;
    if (x.Means.Brace != y.Means.Brace) x.Means.Brace = y.Means.Brace = BraceMeans::Unknown;
    if (x.Lines.NewlineBefore != y.Lines.NewlineBefore) x.Lines.NewlineBefore = y.Lines.NewlineBefore = true;
    if (x.After.HeadKeyword != y.After.HeadKeyword || x.After.For != y.After.For ||
        x.After.HeadUnknown != y.After.HeadUnknown) {
      x.After.HeadKeyword = y.After.HeadKeyword = x.After.For = y.After.For = false;
      x.After.HeadUnknown = y.After.HeadUnknown = true;
    }
    if (x.After.LabelNext != y.After.LabelNext || x.After.Label != y.After.Label) {
      x.After.LabelNext = y.After.LabelNext = x.After.Label = y.After.Label = false;
      x.Means.Slash = y.Means.Slash = SlashMeans::Unknown;
    }
    if (!(x.Word == y.Word)) {
      // Different words: whatever continues them is unknown.
      x.Word = y.Word = JsWord{};
      x.Word.Is = y.Word.Is = Known::Unknown;
      x.After.HeadKeyword = y.After.HeadKeyword = x.After.For = y.After.For = false;
      x.After.HeadUnknown = y.After.HeadUnknown = true;
      x.Means.Slash = y.Means.Slash = SlashMeans::Unknown;
      x.Means.Brace = y.Means.Brace = BraceMeans::Unknown;
    }
  }
  if (!(x == y)) return false;
  out = x;
  return true;
}

}  // namespace tmpl
