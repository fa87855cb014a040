#include "tmpl/parse/lex.h"

#include <cstring>

#include "base/ascii.h"

namespace tmpl {
namespace {

bool isTrimSpace(char c) { return isSpaceOrLineEnd(static_cast<unsigned char>(c)); }
bool isIdentStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isAsciiDigit(c); }

struct Lexer {
  std::string_view S;
  Result<Lexed> R;
  bool TrimNext = false;  // the last action ended with " -}}"

  // Records the error; returns 0, what a lexing step returns after a failure.
  size_t fail(size_t at, std::string text) {
    R.Value.ErrOffset = static_cast<uint32_t>(at);
    R.Err = makeError(std::move(text));
    return 0;
  }

  void pushText(size_t from, size_t to) {
    if (TrimNext) {
      while (from < to && isTrimSpace(S[from])) ++from;
      TrimNext = false;
    }
    if (from >= to) return;
    Token t;
    t.T = Tok::Text;
    t.Offset = static_cast<uint32_t>(from);
    t.Src = S.substr(from, to - from);
    R.Value.Tokens.push_back(std::move(t));
  }

  // Trims the white space at the end of the text just before a "{{- ".
  void trimPrevious() {
    if (R.Value.Tokens.empty() || R.Value.Tokens.back().T != Tok::Text) return;
    std::string_view& s = R.Value.Tokens.back().Src;
    size_t n = s.size();
    while (n > 0 && isTrimSpace(s[n - 1])) --n;
    s = s.substr(0, n);
    if (s.empty()) R.Value.Tokens.pop_back();
  }

  // Position i is just past "{{" (and a left trim marker). Returns the offset after the
  // closing delimiter of a comment, or 0 after a failure.
  size_t lexComment(size_t open, size_t i) {
    size_t close = S.find("*/", i + 2);
    if (close == std::string_view::npos) return fail(open, "unclosed comment");
    size_t j = close + 2;
    if (S.compare(j, 2, "}}") == 0) return j + 2;
    size_t k = j;
    while (k < S.size() && isTrimSpace(S[k])) ++k;
    if (k > j && S.compare(k, 3, "-}}") == 0) {
      TrimNext = true;
      return k + 3;
    }
    return fail(close, "comment ends before closing delimiter");
  }

  // A double-quoted string from its opening quote at start; returns the offset after its
  // closing quote, or 0 after a failure.
  size_t lexQuoted(size_t start, Token& t) {
    t.T = Tok::String;
    size_t i = start + 1;
    for (;;) {
      if (i >= S.size() || S[i] == '\n') return fail(start, "unterminated quoted string");
      char d = S[i];
      if (d == '"') return i + 1;
      if (d == '\\') {
        if (i + 1 >= S.size()) return fail(start, "unterminated quoted string");
        char e = S[i + 1];
        if (e == '"')
          t.Str += '"';
        else if (e == '\\')
          t.Str += '\\';
        else if (e == 'n')
          t.Str += '\n';
        else if (e == 't')
          t.Str += '\t';
        else
          return fail(i, std::string("unknown escape sequence \\") + e);
        i += 2;
        continue;
      }
      t.Str += d;
      ++i;
    }
  }

  // A number with an optional sign from start; returns the offset after it, or 0 after a
  // failure.
  size_t lexNumber(size_t start, Token& t) {
    t.T = Tok::Number;
    size_t i = start;
    char c = S[i];
    bool neg = c == '-';
    if (c == '-' || c == '+') ++i;
    // Accumulate as a negative number so that the most negative value fits.
    int64_t v = 0;
    constexpr int64_t kMin = INT64_MIN;
    for (; i < S.size() && isAsciiDigit(S[i]); ++i) {
      int d = S[i] - '0';
      if (v < (kMin + d) / 10) return fail(start, "number out of range");
      v = v * 10 - d;
    }
    if (i < S.size() && (isIdentChar(S[i]) || S[i] == '.')) {
      return fail(start, "bad number syntax");
    }
    if (!neg) {
      if (v == kMin) return fail(start, "number out of range");
      v = -v;
    }
    t.Int = v;
    return i;
  }

  // The punctuation token at i (":=", "=", ",", "(", ")", "|"): its length, or 0 when none
  // starts there.
  size_t punctuator(size_t i, Tok& kind) const {
    switch (S[i]) {
      case ':':
        if (i + 1 < S.size() && S[i + 1] == '=') {
          kind = Tok::Declare;
          return 2;
        }
        return 0;
      case '=': kind = Tok::Assign; return 1;
      case ',': kind = Tok::Comma; return 1;
      case '(': kind = Tok::LParen; return 1;
      case ')': kind = Tok::RParen; return 1;
      case '|': kind = Tok::Pipe; return 1;
      default: return 0;
    }
  }

  // Lexes one action from just past "{{" (and a left trim marker); returns the offset after
  // its closing delimiter, or 0 after a failure.
  size_t lexAction(size_t open, size_t i) {
    bool space = true;
    // "{{- -}}": the white space of the left trim marker also opens the right one.
    if (i > 0 && isTrimSpace(S[i - 1]) && S.compare(i, 3, "-}}") == 0) {
      push(Tok::Right, i, 3, true);
      TrimNext = true;
      return i + 3;
    }
    for (;;) {
      if (i >= S.size()) return fail(open, "unclosed action");
      char c = S[i];
      if (isTrimSpace(c)) {
        size_t k = i;
        while (k < S.size() && isTrimSpace(S[k])) ++k;
        if (S.compare(k, 3, "-}}") == 0) {
          push(Tok::Right, k, 3, true);
          TrimNext = true;
          return k + 3;
        }
        i = k;
        space = true;
        continue;
      }
      if (c == '}' && S.compare(i, 2, "}}") == 0) {
        push(Tok::Right, i, 2, space);
        return i + 2;
      }
      size_t start = i;
      Token t;
      t.Offset = static_cast<uint32_t>(start);
      t.SpaceBefore = space;
      space = false;
      if (c == '"') {
        i = lexQuoted(start, t);
        if (i == 0) return 0;
      } else if (c == '`') {
        t.T = Tok::String;
        size_t close = S.find('`', i + 1);
        if (close == std::string_view::npos) return fail(start, "unterminated raw quoted string");
        t.Str.assign(S.substr(i + 1, close - i - 1));
        i = close + 1;
      } else if (isAsciiDigit(c) || ((c == '-' || c == '+') && i + 1 < S.size() && isAsciiDigit(S[i + 1]))) {
        i = lexNumber(start, t);
        if (i == 0) return 0;
      } else if (isIdentStart(c)) {
        while (i < S.size() && isIdentChar(S[i])) ++i;
        t.Str.assign(S.substr(start, i - start));
        if (t.Str == "true" || t.Str == "false") {
          t.T = Tok::Bool;
          t.B = t.Str == "true";
        } else {
          t.T = Tok::Ident;
        }
      } else if (c == '.') {
        ++i;
        if (i < S.size() && isIdentStart(S[i])) {
          t.T = Tok::Field;
          size_t n = i;
          while (i < S.size() && isIdentChar(S[i])) ++i;
          t.Str.assign(S.substr(n, i - n));
        } else {
          t.T = Tok::Dot;
        }
      } else if (c == '$') {
        t.T = Tok::Var;
        ++i;
        while (i < S.size() && isIdentChar(S[i])) ++i;
        t.Str.assign(S.substr(start, i - start));
      } else if (size_t len = punctuator(i, t.T)) {
        i += len;
      } else {
        std::string what = (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
                               ? "byte " + std::to_string(static_cast<unsigned char>(c))
                               : std::string("'") + c + "'";
        std::string hint;
        if (c == '{' && start >= 2 && S.substr(start - 2, 2) == "{{") {
          // "${{{.Title}}}": the first two braces open the action.
          hint = "; \"{{{\" opens an action with a '{' in it: to write a '{' right before an action, put a space "
                 "between them (\"${ {{.Title}} }\")";
        }
        return fail(start, "unexpected " + what + " in action" + hint);
      }
      t.Src = S.substr(start, i - start);
      R.Value.Tokens.push_back(std::move(t));
    }
  }

  void push(Tok k, size_t at, size_t len, bool space) {
    Token t;
    t.T = k;
    t.Offset = static_cast<uint32_t>(at);
    t.Src = S.substr(at, len);
    t.SpaceBefore = space;
    R.Value.Tokens.push_back(std::move(t));
  }

  void run() {
    size_t i = 0;
    while (i <= S.size()) {
      size_t open = S.find("{{", i);
      if (open == std::string_view::npos) {
        pushText(i, S.size());
        break;
      }
      pushText(i, open);
      size_t j = open + 2;
      bool trim = j + 1 < S.size() && S[j] == '-' && isTrimSpace(S[j + 1]);
      if (trim) {
        trimPrevious();
        j += 2;
      }
      // A comment starts right after the delimiter (and its trim marker).
      if (S.compare(j, 2, "/*") == 0) {
        size_t next = lexComment(open, j);
        if (next == 0) return;
        i = next;
        continue;
      }
      push(Tok::Left, open, j - open, false);
      size_t next = lexAction(open, j);
      if (next == 0) return;
      i = next;
    }
    push(Tok::Eof, S.size(), 0, false);
  }
};

}  // namespace

Result<Lexed> lexTemplate(std::string_view src) {
  Lexer lx;
  lx.S = src;
  lx.run();
  return std::move(lx.R);
}

}  // namespace tmpl
