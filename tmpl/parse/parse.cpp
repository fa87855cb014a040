#include "tmpl/parse/parse.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tmpl/parse/lex.h"

namespace tmpl {

std::string positionPrefix(const std::string& name, Pos p) {
  return name + ":" + std::to_string(p.Line) + ":" + std::to_string(p.Col) + ": ";
}

namespace {

// One byte's step of a position: a newline starts the next line, and every other byte but
// a continuation byte of UTF-8 starts a character.
void stepPosition(Pos& p, unsigned char c) {
  if (c == '\n') {
    ++p.Line;
    p.Col = 1;
  } else if ((c & 0xC0) != 0x80) {
    ++p.Col;
  }
}

}  // namespace

// Walks from the start of the source on each call. An offset past the end gives the position just
// after the last character. With a two-byte é before {{end}}, the word end is at byte 4 but in
// column 4 of 1-based columns: é moves the column once and the braces twice.
Pos positionOf(std::string_view source, size_t offset) {
  Pos p;
  if (offset > source.size()) offset = source.size();
  for (size_t i = 0; i < offset; ++i) stepPosition(p, static_cast<unsigned char>(source[i]));
  return p;
}

namespace {

struct FuncInfo {
  const char* Name;
  Func F;
  int Min, Max;  // argument counts (-1: any number)
};
// Rows with an upper bound have Min equal to Max, and the arity error relies on that: it prints
// Min alone as the wanted count. A row accepting 1 to 3 arguments would need that message changed.
constexpr FuncInfo kFuncs[] = {
    {"not", Func::Not, 1, 1}, {"and", Func::And, 1, -1}, {"or", Func::Or, 1, -1}, {"eq", Func::Eq, 2, -1},
    {"ne", Func::Ne, 2, 2},   {"lt", Func::Lt, 2, 2},    {"le", Func::Le, 2, 2},  {"gt", Func::Gt, 2, 2},
    {"ge", Func::Ge, 2, 2},   {"len", Func::Len, 1, 1},
};
const FuncInfo* findFunc(std::string_view name) {
  for (const FuncInfo& f : kFuncs) {
    if (name == f.Name) return &f;
  }
  return nullptr;
}

enum class BlockKind : uint8_t { Root, Define, If, With, Range };

const char* blockName(BlockKind k) {
  switch (k) {
    case BlockKind::If: return "{{if}}";
    case BlockKind::With: return "{{with}}";
    case BlockKind::Range: return "{{range}}";
    case BlockKind::Define: return "{{define}}";
    case BlockKind::Root: break;
  }
  return "template";
}

// A block that is still open. Items holds indices into Parser::Nodes for the branch being filled;
// {{else}} stores and empties it for the second branch, and InElse tells where the list goes at
// the close.
struct Block {
  BlockKind K = BlockKind::Root;
  int32_t Node = -1;  // If/With/Range: the node being filled
  int32_t DefIdx = 0;
  std::vector<uint32_t> Items;
  bool InElse = false;
  bool Chained = false;   // an "else if" block: its {{end}} closes the block above it too
  size_t ScopeMark = 0;   // variables visible before the block's own declaration
  size_t BranchMark = 0;  // ... and after it (restored at {{else}})
  Pos P;
};

// A {{template}} call whose name is looked up only after the last token, so a sub-template may
// call itself or one defined further down.
struct PendingCall {
  int32_t Node;
  std::string Name;
  Pos P;
};

struct Parser {
  Template& T;
  std::vector<Token> Toks;
  size_t I = 0;
  std::vector<Block> Stack;
  // Visible variables with their slots, oldest first. Closing a block cuts the vector back to a
  // mark, so entries may only be added at the end.
  std::vector<std::pair<std::string, int32_t>> Scope;
  std::vector<PendingCall> Calls;
  std::unordered_map<std::string, int32_t> DefByName;
  // Nodes in the order they are made, and the node lists as indices into them; run()
  // lays the lists out into Template::Nodes at the end.
  std::vector<Node> Nodes;
  std::vector<uint32_t> Lists;
  Error Err;
  // Parentheses open right now. This bounds the parser's own recursion, whereas Expr::Depth bounds
  // evaluation: ((1)) opens two yet has depth 1, and a row of pipes deepens Depth with none open.
  int ExprDepth = 0;

  // Line and column of every byte offset, computed once with the step of positionOf: a
  // parse asks for many positions, an error after it for one.
  std::vector<uint32_t> Lines, Cols;

  explicit Parser(Template& t) : T(t) {
    // One entry more than there are bytes, so the offset just past the last byte has a position
    // too, and an empty source still yields 1:1.
    Lines.resize(T.Source.size() + 1);
    Cols.resize(T.Source.size() + 1);
    Pos p;
    for (size_t i = 0; i <= T.Source.size(); ++i) {
      Lines[i] = p.Line;
      Cols[i] = p.Col;
      if (i < T.Source.size()) stepPosition(p, static_cast<unsigned char>(T.Source[i]));
    }
  }

  Pos posAt(uint32_t offset) const {
    size_t k = offset < Lines.size() ? offset : Lines.size() - 1;
    Pos p;
    p.Line = Lines[k];
    p.Col = Cols[k];
    return p;
  }
  const Token& tok() const { return Toks[I]; }

  // Later errors are dropped in favour of the first. The constant false lets a handler return the
  // call directly; handlers that yield an index add ", -1".
  bool fail(Pos p, const std::string& text) {
    if (!Err) Err = makeError(positionPrefix(T.Name, p) + text);
    return false;
  }
  bool failAt(const Token& t, const std::string& text) { return fail(posAt(t.Offset), text); }

  // The reference holds only until parseDefine adds to T.Defs, which may move the array.
  Def& curDef() { return T.Defs[static_cast<size_t>(Stack.back().DefIdx)]; }

  int32_t addNode(Node n) {
    Nodes.push_back(std::move(n));
    return static_cast<int32_t>(Nodes.size() - 1);
  }
  // A literal token as an expression; the token is consumed.
  int32_t literal(const Token& t, Value v) {
    Expr e;
    e.K = ExprKind::Literal;
    e.P = posAt(t.Offset);
    e.Lit = v;
    ++I;
    return addExpr(std::move(e));
  }
  // Returns -1 (with the error set) when the expression nests too deeply to evaluate.
  int32_t addExpr(Expr e) {
    // A leaf has depth 1, a call one more than its deepest argument, and fields on a base one more
    // than the base. In .X | not | not, the chain is 1 and the calls are 2 and 3. Operands are
    // added before what uses them, so their depths are known here.
    uint32_t depth = 1;
    if (e.K == ExprKind::Chain && e.Base >= 0) depth = T.Exprs[static_cast<size_t>(e.Base)].Depth + 1;
    if (e.K == ExprKind::Call) {
      for (uint32_t k = 0; k < e.ArgCount; ++k) {
        depth = std::max(depth, T.Exprs[T.Args[e.ArgBegin + k]].Depth + 1);
      }
    }
    if (depth > kMaxExprDepth) return fail(e.P, "expression nested too deeply"), -1;
    e.Depth = depth;
    T.Exprs.push_back(std::move(e));
    return static_cast<int32_t>(T.Exprs.size() - 1);
  }
  // Appends the indices to Lists as one unbroken run. For {{if .X}}a{{end}}b the if is node 0, a
  // is 1 and b is 2: the body [1] is stored at Begin 0, then the root list [0, 2] at Begin 1.
  NodeList storeList(const std::vector<uint32_t>& items) {
    NodeList l;
    l.Begin = static_cast<uint32_t>(Lists.size());
    l.Count = static_cast<uint32_t>(items.size());
    Lists.insert(Lists.end(), items.begin(), items.end());
    return l;
  }

  void appendItem(int32_t node) { Stack.back().Items.push_back(static_cast<uint32_t>(node)); }

  // Adjacent texts (split only by a comment) become one text node.
  void appendText(const Token& t) {
    std::vector<uint32_t>& items = Stack.back().Items;
    // A define leaves no item in the list around it, so the texts on its two sides are joined as
    // well.
    if (!items.empty()) {
      Node& prev = Nodes[items.back()];
      if (prev.K == NodeKind::Text) {
        std::string merged(prev.Text);
        merged.append(t.Src);
        // prev.Text is only a view, so the joined string needs an owner that outlives the parser.
        // Strings is a deque, whose push_back leaves earlier strings where they are.
        T.Strings.push_back(std::move(merged));
        prev.Text = T.Strings.back();
        return;
      }
    }
    Node n;
    n.K = NodeKind::Text;
    n.Text = t.Src;
    n.SourceOffset = t.Offset;
    n.P = posAt(t.Offset);
    appendItem(addNode(std::move(n)));
  }

  int32_t lookupVar(std::string_view name) const {
    if (name == "$") return 0;
    // Searched from the newest entry, so an inner declaration hides an outer one: in {{$x :=
    // 1}}{{if true}}{{$x := 2}} the name means slot 2 until {{end}}, then slot 1 again.
    for (size_t k = Scope.size(); k-- > 0;) {
      if (Scope[k].first == name) return Scope[k].second;
    }
    return -1;
  }
  // Slots are counted per sub-template from 1, as 0 is $. They are not handed back when a scope
  // ends, so variables in sibling blocks get different slots.
  int32_t declareVar(const std::string& name) {
    Def& d = curDef();
    int32_t slot = static_cast<int32_t>(d.SlotCount++);
    Scope.emplace_back(name, slot);
    return slot;
  }

  bool atEndOfPipeline() const {
    Tok k = tok().T;
    return k == Tok::Right || k == Tok::RParen || k == Tok::Pipe || k == Tok::Eof;
  }

  std::string describe(const Token& t) const {
    switch (t.T) {
      case Tok::Right: return "}}";
      case Tok::Eof: return "end of template";
      default: return std::string(t.Src);
    }
  }

  // Fields written right after an operand (".A.B", "$x.A", "(...).A") make a chain on it.
  int32_t parseFields(int32_t base, const Token& first) {
    // The space decides: $x.A is one chain, while in eq $x .A the field is a separate argument.
    if (!(tok().T == Tok::Field && !tok().SpaceBefore)) return base;
    Expr e;
    e.K = ExprKind::Chain;
    e.P = posAt(first.Offset);
    e.Base = base;
    e.FieldBegin = static_cast<uint32_t>(T.Fields.size());
    // This refers into T.Exprs, so the text must be copied from it before addExpr grows that
    // array.
    const Expr& be = T.Exprs[static_cast<size_t>(base)];
    e.Text = be.K == ExprKind::Var ? be.Text : std::string("(...)");
    while (tok().T == Tok::Field && !tok().SpaceBefore) {
      FieldRef f;
      f.Name = tok().Str;
      T.Fields.push_back(std::move(f));
      e.Text += ".";
      e.Text += tok().Str;
      ++e.FieldCount;
      ++I;
    }
    return addExpr(std::move(e));
  }

  // One operand of a command. Returns -1 on failure.
  int32_t parseOperand() {
    const Token& t = tok();
    switch (t.T) {
      case Tok::Dot: {
        ++I;
        Expr e;
        e.K = ExprKind::Dot;
        e.P = posAt(t.Offset);
        return addExpr(std::move(e));
      }
      case Tok::Field: {
        Expr e;
        e.K = ExprKind::Chain;
        e.P = posAt(t.Offset);
        e.Base = -1;
        e.FieldBegin = static_cast<uint32_t>(T.Fields.size());
        bool first = true;
        // The first field may follow a space, as in eq .X .Y; a later one with a space before it
        // is the next operand.
        while (tok().T == Tok::Field && (first || !tok().SpaceBefore)) {
          FieldRef f;
          f.Name = tok().Str;
          T.Fields.push_back(std::move(f));
          e.Text += ".";
          e.Text += tok().Str;
          ++e.FieldCount;
          ++I;
          first = false;
        }
        return addExpr(std::move(e));
      }
      case Tok::Var: {
        int32_t slot = lookupVar(t.Str);
        if (slot < 0) return failAt(t, "undefined variable \"" + t.Str + "\""), -1;
        ++I;
        Expr e;
        e.K = ExprKind::Var;
        e.P = posAt(t.Offset);
        e.Slot = slot;
        e.Text = t.Str;
        int32_t var = addExpr(std::move(e));
        return var < 0 ? -1 : parseFields(var, t);
      }
      // The value is made from the copy in T.Strings, not from the token, because the tokens go
      // away with the parser.
      case Tok::String: T.Strings.push_back(t.Str); return literal(t, textValue(T.Strings.back()));
      case Tok::Number: return literal(t, intValue(t.Int));
      case Tok::Bool: return literal(t, boolValue(t.B));
      case Tok::LParen: {
        const Token& open = t;
        // Checked before parsePipeline recurses, so deep nesting meets the limit before it can
        // exhaust the call stack. Failures leave the counter raised, which does not matter because
        // the whole parse ends with them.
        if (++ExprDepth > kMaxExprDepth) return failAt(t, "parentheses nested too deeply"), -1;
        ++I;
        int32_t inner = parsePipeline(nullptr);
        if (inner < 0) return -1;
        if (tok().T != Tok::RParen) {
          return failAt(tok(), "unclosed left paren: unexpected " + describe(tok())), -1;
        }
        ++I;
        --ExprDepth;
        // Parentheses get no expression of their own: inner is returned as it is unless fields
        // follow, as in (.A).B.
        return parseFields(inner, open);
      }
      case Tok::Ident: {
        // Both outcomes are errors, since a bare name is no operand: and .X not fails, while and
        // .X (not .Y) parses.
        if (findFunc(t.Str) == nullptr) {
          return failAt(t, "function \"" + t.Str + "\" not defined"), -1;
        }
        return failAt(t, "function \"" + t.Str + "\" as an argument needs parentheses"), -1;
      }
      default: return failAt(t, "unexpected " + describe(t) + " in operand"), -1;
    }
  }

  // A command: a function call with its arguments, or a single operand. piped (>= 0) is the
  // value handed on by "|" as the last argument.
  int32_t parseCommand(int32_t piped) {
    const Token& first = tok();
    if (atEndOfPipeline()) return failAt(first, "missing value for command"), -1;
    if (first.T == Tok::Ident) {
      const FuncInfo* f = findFunc(first.Str);
      if (f == nullptr) return failAt(first, "function \"" + first.Str + "\" not defined"), -1;
      ++I;
      // Collected here and appended to T.Args in one go, because a call's arguments must be
      // contiguous and a parenthesized argument may be a call that writes its own first. In eq
      // (len .A) 1, the argument of len goes in before the two of eq.
      std::vector<uint32_t> args;
      while (!atEndOfPipeline()) {
        int32_t a = parseOperand();
        if (a < 0) return -1;
        args.push_back(static_cast<uint32_t>(a));
      }
      // So .X | len | eq 3 compares 3 with the length, and 1 | not 2 calls not with two arguments
      // and fails the count.
      if (piped >= 0) args.push_back(static_cast<uint32_t>(piped));
      int n = static_cast<int>(args.size());
      if (n < f->Min || (f->Max >= 0 && n > f->Max)) {
        std::string want = f->Max < 0 ? "at least " + std::to_string(f->Min) : std::to_string(f->Min);
        return failAt(first,
                      "wrong number of arguments for " + first.Str + ": want " + want + ", got " + std::to_string(n)),
               -1;
      }
      Expr e;
      e.K = ExprKind::Call;
      e.Fn = f->F;
      e.P = posAt(first.Offset);
      e.Text = first.Str;
      e.ArgBegin = static_cast<uint32_t>(T.Args.size());
      e.ArgCount = static_cast<uint32_t>(args.size());
      T.Args.insert(T.Args.end(), args.begin(), args.end());
      return addExpr(std::move(e));
    }
    int32_t op = parseOperand();
    if (op < 0) return -1;
    // Tested before the general check so that .X := 1 is reported at the := and not as an argument
    // given to .X.
    Tok next = tok().T;
    if (next == Tok::Declare || next == Tok::Assign || next == Tok::Comma) {
      return failAt(tok(), "unexpected " + describe(tok()) + " in command"), -1;
    }
    if (!atEndOfPipeline()) {
      return failAt(first, "can't give argument to non-function " + std::string(first.Src)), -1;
    }
    if (piped >= 0) {
      return failAt(first, "can't give argument to non-function " + std::string(first.Src)), -1;
    }
    return op;
  }

  // [declaration] command { "|" command }. decl (when not null) receives the declared names
  // and whether it is an assignment; without decl a declaration is a syntax error.
  struct Decl {
    std::vector<const Token*> Vars;
    bool Assign = false;
  };
  int32_t parsePipeline(Decl* decl) {
    // Looks ahead without moving I: a variable, or a pair of them, starts a declaration only if :=
    // or = follows. Otherwise the cursor stays put and parseCommand reads the variable as an
    // operand.
    if (tok().T == Tok::Var) {
      size_t j = I;
      std::vector<const Token*> vars{&Toks[j]};
      ++j;
      if (Toks[j].T == Tok::Comma && Toks[j + 1].T == Tok::Var) {
        vars.push_back(&Toks[j + 1]);
        j += 2;
      }
      if (Toks[j].T == Tok::Declare || Toks[j].T == Tok::Assign) {
        if (decl == nullptr) return failAt(Toks[I], "unexpected declaration"), -1;
        decl->Vars = vars;
        decl->Assign = Toks[j].T == Tok::Assign;
        I = j + 1;
      }
    }
    int32_t value = parseCommand(-1);
    if (value < 0) return -1;
    // Each command's result is the piped argument of the next, so the last command becomes the
    // root of the expression.
    while (tok().T == Tok::Pipe) {
      ++I;
      value = parseCommand(value);
      if (value < 0) return -1;
    }
    return value;
  }

  bool expectRight() {
    if (tok().T != Tok::Right) return failAt(tok(), "unexpected " + describe(tok()) + " in action");
    ++I;
    return true;
  }

  // The else branch of a range does not loop, so it is not counted, but an outer range still is: a
  // break in the else of an inner range is accepted when an outer range's body surrounds it.
  int rangeDepth() const {
    int n = 0;
    for (size_t k = Stack.size(); k-- > 0;) {
      if (Stack[k].K == BlockKind::Range && !Stack[k].InElse) ++n;
      if (Stack[k].K == BlockKind::Define) break;
    }
    return n;
  }

  // Opens if/with/range after its keyword.
  bool openBlock(BlockKind k, const Token& kw, bool chained) {
    // Stack also holds the root, so 300 open blocks make its size 301 and the next one is refused.
    // A surrounding define uses up one of the 300.
    if (static_cast<int>(Stack.size()) > kMaxBlockDepth) return failAt(kw, "blocks nested too deeply");
    if (atEndOfPipeline() && tok().T == Tok::Right) {
      return failAt(kw, std::string("missing value for ") + kw.Str);
    }
    Block b;
    b.K = k;
    b.DefIdx = Stack.back().DefIdx;
    b.Chained = chained;
    b.P = posAt(kw.Offset);
    b.ScopeMark = Scope.size();
    Decl decl;
    int32_t pipe = parsePipeline(&decl);
    if (pipe < 0) return false;
    Node n;
    n.K = k == BlockKind::If ? NodeKind::If : k == BlockKind::With ? NodeKind::With : NodeKind::Range;
    n.P = b.P;
    n.Pipe = pipe;
    if (!decl.Vars.empty()) {
      if (decl.Assign) return failAt(*decl.Vars[0], "assignment is not allowed here; use :=");
      if (k == BlockKind::Range) {
        if (decl.Vars.size() == 2) {
          // Of two names the first is the index; a single name is the element.
          n.IndexSlot = declareVar(decl.Vars[0]->Str);
          n.Slot = declareVar(decl.Vars[1]->Str);
        } else {
          n.Slot = declareVar(decl.Vars[0]->Str);
        }
      } else {
        if (decl.Vars.size() != 1) return failAt(*decl.Vars[1], "too many declarations");
        n.Slot = declareVar(decl.Vars[0]->Str);
      }
    }
    if (!expectRight()) return false;
    b.BranchMark = Scope.size();
    // The node joins the surrounding list only in parseEnd, once that list's block is on top of
    // Stack again.
    b.Node = addNode(std::move(n));
    Stack.push_back(std::move(b));
    return true;
  }

  bool parseAction() {
    const Token& left = tok();
    ++I;
    const Token& t = tok();
    if (t.T == Tok::Right) return failAt(t, "missing value for command");
    if (t.T == Tok::Ident) {
      const std::string& kw = t.Str;
      if (kw == "if" || kw == "with" || kw == "range") {
        ++I;
        BlockKind k = kw == "if" ? BlockKind::If : kw == "with" ? BlockKind::With : BlockKind::Range;
        return openBlock(k, t, false);
      }
      if (kw == "end") return parseEnd(t);
      if (kw == "else") return parseElse(t);
      if (kw == "define") return parseDefine(t);
      if (kw == "template") return parseCall(t);
      if (kw == "break" || kw == "continue") return parseLoopJump(t);
      if (kw == "nil") return failAt(t, "nil is not a command");
    }
    return parsePrintOrSet(left, t);
  }

  // {{end}}: closes the innermost block (and the blocks an "else if" chained to it).
  bool parseEnd(const Token& t) {
    ++I;
    if (!expectRight()) return false;
    if (Stack.size() <= 1) return failAt(t, "unexpected {{end}}");
    if (Stack.back().K == BlockKind::Define) return closeDefine();
    // For {{if .A}}a{{else if .B}}b{{end}}, the .B block pops first, stores b as its Body and is
    // appended to the .A block's else items. Being chained, it lets the loop go on, and .A pops
    // with the .B node as its Else.
    for (;;) {
      Block b = std::move(Stack.back());
      Stack.pop_back();
      Node& n = Nodes[static_cast<size_t>(b.Node)];
      if (b.InElse)
        n.Else = storeList(b.Items);
      else
        n.Body = storeList(b.Items);
      Scope.resize(b.ScopeMark);
      appendItem(b.Node);
      // An "else if" block is the whole else branch of the block below: close that too.
      if (!b.Chained) break;
    }
    return true;
  }

  // {{else}}, {{else if …}}, {{else with …}}.
  bool parseElse(const Token& t) {
    ++I;
    if (Stack.size() <= 1 || Stack.back().K == BlockKind::Define) {
      return failAt(t, "unexpected {{else}}");
    }
    Block& b = Stack.back();
    if (b.InElse) return failAt(t, "unexpected {{else}}: the block already has one");
    Node& n = Nodes[static_cast<size_t>(b.Node)];
    n.Body = storeList(b.Items);
    b.Items.clear();
    b.InElse = true;
    // After {{with $v := .X}}{{$y := 1}}{{else}}, $y is gone but $v stays visible.
    Scope.resize(b.BranchMark);
    if (tok().T == Tok::Ident && (tok().Str == "if" || tok().Str == "with")) {
      const Token& kw2 = tok();
      ++I;
      // openBlock adds to Stack and Nodes and may move both, so b and n must not be used after
      // this call.
      return openBlock(kw2.Str == "if" ? BlockKind::If : BlockKind::With, kw2, true);
    }
    return expectRight();
  }

  // {{define "name"}} at the top level.
  bool parseDefine(const Token& t) {
    ++I;
    if (Stack.size() != 1) return failAt(t, "{{define}} is only allowed at the top level");
    if (tok().T != Tok::String) return failAt(tok(), "{{define}} needs a quoted template name");
    std::string name = tok().Str;
    ++I;
    if (!expectRight()) return false;
    // The index stored is the place the push below will take, so nothing may be added to T.Defs in
    // between.
    if (!DefByName.emplace(name, static_cast<int32_t>(T.Defs.size())).second) {
      return failAt(t, "template \"" + name + "\" is defined twice");
    }
    Def d;
    d.Name = name;
    d.P = posAt(t.Offset);
    T.Defs.push_back(std::move(d));
    Block b;
    b.K = BlockKind::Define;
    b.DefIdx = static_cast<int32_t>(T.Defs.size() - 1);
    b.P = posAt(t.Offset);
    b.ScopeMark = Scope.size();
    Stack.push_back(std::move(b));
    return true;
  }

  // {{template "name" [pipeline]}}.
  bool parseCall(const Token& t) {
    ++I;
    if (tok().T != Tok::String) return failAt(tok(), "{{template}} needs a quoted template name");
    std::string name = tok().Str;
    ++I;
    Node n;
    n.K = NodeKind::Call;
    n.P = posAt(t.Offset);
    if (tok().T != Tok::Right) {
      n.Pipe = parsePipeline(nullptr);
      if (n.Pipe < 0) return false;
    }
    if (!expectRight()) return false;
    // Numbers the calls within the current sub-template from 0, as PrintCount does for its print
    // actions.
    n.CalleeIndex = curDef().CallCount++;
    int32_t id = addNode(std::move(n));
    Calls.push_back(PendingCall{id, name, posAt(t.Offset)});
    appendItem(id);
    return true;
  }

  // {{break}} and {{continue}} inside a range.
  bool parseLoopJump(const Token& t) {
    const std::string& kw = t.Str;
    ++I;
    if (!expectRight()) return false;
    if (rangeDepth() == 0) return failAt(t, "{{" + kw + "}} outside {{range}}");
    Node n;
    n.K = kw == "break" ? NodeKind::Break : NodeKind::Continue;
    n.P = posAt(t.Offset);
    appendItem(addNode(std::move(n)));
    return true;
  }

  // A pipeline to print, or a variable declared or assigned.
  bool parsePrintOrSet(const Token& left, const Token& t) {
    Decl decl;
    // The value is parsed before the name is declared, so {{$x := $x}} reads an earlier $x, or
    // fails when there is none.
    int32_t pipe = parsePipeline(&decl);
    if (pipe < 0) return false;
    if (!expectRight()) return false;
    Node n;
    n.P = posAt(t.Offset);
    n.Pipe = pipe;
    n.Action =
        std::string_view(T.Source).substr(left.Offset, Toks[I - 1].Offset + Toks[I - 1].Src.size() - left.Offset);
    if (decl.Vars.empty()) {
      n.K = NodeKind::Print;
      n.ModeIndex = curDef().PrintCount++;
    } else {
      if (decl.Vars.size() != 1) return failAt(*decl.Vars[1], "too many declarations");
      n.K = NodeKind::Set;
      const Token& v = *decl.Vars[0];
      if (decl.Assign) {
        n.Slot = lookupVar(v.Str);
        if (n.Slot < 0) return failAt(v, "undefined variable \"" + v.Str + "\"");
      } else {
        if (v.Str == "$") return failAt(v, "can't declare $");
        n.Slot = declareVar(v.Str);
      }
    }
    appendItem(addNode(std::move(n)));
    return true;
  }

  // Stores the list on the Def and appends no node, as a define prints nothing where it stands.
  bool closeDefine() {
    Block b = std::move(Stack.back());
    Stack.pop_back();
    T.Defs[static_cast<size_t>(b.DefIdx)].Body = storeList(b.Items);
    Scope.resize(b.ScopeMark);
    return true;
  }

  bool run() {
    Result<Lexed> lx = lexTemplate(T.Source);
    // A failed lex still carries the offset of its error in the value.
    if (!lx) return fail(posAt(lx.Value.ErrOffset), lx.Err.Text);
    Toks = std::move(lx.Value.Tokens);
    Def main;
    main.Name = T.Name;
    // Must be the first entry: the root block and the final body assignment both use index 0.
    T.Defs.push_back(std::move(main));
    Block root;
    root.K = BlockKind::Root;
    root.DefIdx = 0;
    Stack.push_back(std::move(root));
    while (tok().T != Tok::Eof) {
      if (tok().T == Tok::Text) {
        appendText(tok());
        ++I;
        continue;
      }
      if (!parseAction()) return false;
    }
    if (Stack.size() > 1) {
      const Block& b = Stack.back();
      return fail(b.P, std::string("unclosed ") + blockName(b.K) + ": unexpected end of template");
    }
    T.Defs[0].Body = storeList(Stack.back().Items);
    for (const PendingCall& c : Calls) {
      auto found = DefByName.find(c.Name);
      if (found == DefByName.end()) return fail(c.P, "no such template \"" + c.Name + "\"");
      Nodes[static_cast<size_t>(c.Node)].Def = found->second;
    }
    // Every node belongs to one list, so the lists laid out one after another hold each
    // node once, and a list's range in Lists is its range in Template::Nodes.
    T.Nodes.reserve(Lists.size());
    // For {{if .X}}a{{end}}b, Lists is [1, 0, 2] and the result is a, if, b, so the body (Begin 0,
    // Count 1) and the root (Begin 1, Count 2) fit as they are. Nodes holds moved-from entries
    // afterwards.
    for (uint32_t idx : Lists) T.Nodes.push_back(std::move(Nodes[idx]));
    return true;
  }
};

}  // namespace

Error parseTemplate(Template& t) {
  // The arrays of t must arrive empty, because run() takes its first Def to be index 0 and counts
  // list ranges from the start of T.Nodes. After an error t keeps what was added so far.
  Parser p(t);
  if (!p.run()) return p.Err;
  return noError();
}

}  // namespace tmpl
