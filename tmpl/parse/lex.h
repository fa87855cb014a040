#pragma once
// Splits template text into text runs and the tokens of actions, applying trim markers
// and dropping comments.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tmpl {

enum class Tok : uint8_t {
  Text,
  Left,
  Right,
  Ident,
  Field,
  Dot,
  Var,
  String,
  Number,
  Bool,
  LParen,
  RParen,
  Pipe,
  Declare,
  Assign,
  Comma,
  Eof,
};

struct Token {
  Tok T = Tok::Eof;
  uint32_t Offset = 0;       // where the token starts in the source
  std::string_view Src;      // the token's bytes (Text: after trimming)
  bool SpaceBefore = false;  // white space separates it from the previous token
  std::string Str;           // String: the unquoted value; Field/Var/Ident: the name
  int64_t Int = 0;
  bool B = false;
};

struct Lexed {
  std::vector<Token> Tokens;  // ends with Eof
  uint32_t ErrOffset = 0;     // after a failure: where in the source the error points
};

// On failure Err holds the message and Value.ErrOffset its place.
Result<Lexed> lexTemplate(std::string_view src);

}  // namespace tmpl
