// Execution: an explicit stack of frames (blocks, range loops, sub-template calls) walked
// with the value, writing into the sink as it goes.
#include <cstring>
#include <string>
#include <vector>

#include "tmpl/escapers.h"
#include "tmpl/tree.h"
#include "tmpl/writer.h"

namespace tmpl {
namespace {

enum class FrameKind : uint8_t { Block, Range, Call };

struct Frame {
  uint32_t Pos = 0, End = 0;  // the node list being run, as positions in Template::Nodes
  Value Dot;
  int32_t Variant = 0;
  const EscMode* Modes = nullptr;  // the variant's escaping, per print action
  uint32_t VarBase = 0;
  FrameKind K = FrameKind::Block;
  const Node* Loop = nullptr;   // Range
  const Value* Elems = nullptr;
  size_t Count = 0, Index = 0;
};

std::string typeName(const Value& v) {
  switch (v.K) {
    case Kind::Null: return "null";
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Text: return "text";
    case Kind::Markup: return "markup";
    case Kind::List: return "list";
    case Kind::Record: return v.RecordShape != nullptr ? v.RecordShape->Name : "record";
  }
  return "value";
}

// Tests in the order of how often a page asks them, rather than through a jump table.
bool truth(const Value& v) {
  if (v.K == Kind::Bool) return v.Bool;
  if (v.K == Kind::Text || v.K == Kind::Markup) return !v.Text.empty();
  if (v.K == Kind::List) return v.Count != 0;
  if (v.K == Kind::Int) return v.Int != 0;
  return v.K == Kind::Record;  // Null is false
}

bool isTextual(const Value& v) { return v.K == Kind::Text || v.K == Kind::Markup; }

// Scratch space kept across executions so that steady-state runs allocate nothing.
struct Scratch {
  std::vector<Frame> Stack;
  std::vector<Value> Vars;
  std::string Buf;
};

struct Exec {
  const Template& T;
  Sink& Out;
  Scratch& S;
  Error Err;
  int CallDepth = 0;
  Writer W;   // the cursor into Out.Buffer, open for the whole run
  Value Tmp;  // a computed value of the node being run

  Exec(const Template& t, Sink& out, Scratch& s) : T(t), Out(out), S(s) {}

  [[gnu::cold, gnu::noinline]] bool fail(Pos p, int32_t variant, const std::string& text) {
    const Def& d = T.Defs[static_cast<size_t>(T.Variants[static_cast<size_t>(variant)].Def)];
    Err = makeError(positionPrefix(T.Name, p) + "executing \"" + d.Name + "\": " + text);
    return false;
  }

  const Expr& expr(int32_t i) const { return T.Exprs[static_cast<size_t>(i)]; }

  // Compares for eq/ne; false with an error for kinds that cannot be compared.
  bool equal(const Expr& at, const Frame& f, const Value& a, const Value& b, bool& result) {
    if (a.K == Kind::Null || b.K == Kind::Null) {
      result = a.K == b.K;
      return true;
    }
    if (isTextual(a) && isTextual(b)) {
      result = a.Text == b.Text;
      return true;
    }
    if (a.K == Kind::List || a.K == Kind::Record || b.K == Kind::List || b.K == Kind::Record) {
      return fail(at.P, f.Variant, "eq: can't compare values of type " + typeName(a) + " and " + typeName(b));
    }
    if (a.K != b.K) {
      return fail(at.P, f.Variant,
                  at.Text + ": incompatible types for comparison: " + typeName(a) + " and " + typeName(b));
    }
    result = a.K == Kind::Int ? a.Int == b.Int : a.Bool == b.Bool;
    return true;
  }

  bool order(const Expr& at, const Frame& f, const Value& a, const Value& b, int& cmp) {
    if (a.K == Kind::Int && b.K == Kind::Int) {
      cmp = a.Int < b.Int ? -1 : a.Int > b.Int ? 1 : 0;
      return true;
    }
    if (isTextual(a) && isTextual(b)) {
      int c = a.Text.compare(b.Text);
      cmp = c < 0 ? -1 : c > 0 ? 1 : 0;
      return true;
    }
    if ((a.K == Kind::Int || isTextual(a)) && (b.K == Kind::Int || isTextual(b))) {
      return fail(at.P, f.Variant,
                  at.Text + ": incompatible types for comparison: " + typeName(a) + " and " + typeName(b));
    }
    const Value& bad = (a.K == Kind::Int || isTextual(a)) ? b : a;
    return fail(at.P, f.Variant, at.Text + ": can't order values of type " + typeName(bad));
  }

  std::string chainPrefix(const Expr& e, uint32_t upTo) const {
    std::string s;
    if (e.Base >= 0) {
      const Expr& b = expr(e.Base);
      s = b.K == ExprKind::Var ? b.Text : "(...)";
    }
    for (uint32_t k = 0; k <= upTo && k < e.FieldCount; ++k) {
      s += ".";
      s += T.Fields[e.FieldBegin + k].Name;
    }
    return s;
  }

  // The field of record v named by fr when fr's cache does not hold v's shape: looked up
  // by name and cached, or an error (nullptr).
  [[gnu::noinline]] const Value* fieldSlow(const Expr& e, const Frame& f, uint32_t k, const Value& v) {
    const FieldRef& fr = T.Fields[e.FieldBegin + k];
    if (v.K != Kind::Record) {
      if (v.K == Kind::Null) return fail(e.P, f.Variant, "nil reference evaluating " + chainPrefix(e, k)), nullptr;
      return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(v)), nullptr;
    }
    const Shape* shape = v.RecordShape;
    uint32_t at = UINT32_MAX;
    if (shape != nullptr) {
      for (size_t n = 0; n < shape->Fields.size(); ++n) {
        if (shape->Fields[n] == fr.Name) {
          at = static_cast<uint32_t>(n);
          break;
        }
      }
    }
    if (at == UINT32_MAX) {
      return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(v)), nullptr;
    }
    fr.CachedShape = shape;
    fr.CachedIndex = at;
    if (at >= v.Count) {
      return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(v)), nullptr;
    }
    return &v.Items[at];
  }

  // The field k of the chain e in v: one compare when the cache holds v's shape.
  const Value* field(const Expr& e, const Frame& f, uint32_t k, const Value& v) {
    const FieldRef& fr = T.Fields[e.FieldBegin + k];
    if (v.K == Kind::Record && fr.CachedShape == v.RecordShape && v.RecordShape != nullptr &&
        fr.CachedIndex < v.Count) {
      return &v.Items[fr.CachedIndex];
    }
    return fieldSlow(e, f, k, v);
  }

  // The value of expression idx without copying it: a pointer into the data, the variables
  // or the template where it names one, else tmp holding the computed value. nullptr after
  // an error. The pointer is good until the next variable is set or frame is pushed.
  const Value* ref(int32_t idx, const Frame& f, Value& tmp) {
    const Expr& e = expr(idx);
    switch (e.K) {
      case ExprKind::Literal:
        return &e.Lit;
      case ExprKind::Dot:
        return &f.Dot;
      case ExprKind::Var:
        return &S.Vars[f.VarBase + static_cast<uint32_t>(e.Slot)];
      case ExprKind::Chain: {
        const Value* v = &f.Dot;
        if (e.Base >= 0) {
          v = ref(e.Base, f, tmp);
          if (v == nullptr) return nullptr;
        }
        for (uint32_t k = 0; k < e.FieldCount && v != nullptr; ++k) v = field(e, f, k, *v);
        return v;
      }
      case ExprKind::Call:
        return call(e, f, tmp) ? &tmp : nullptr;
    }
    return nullptr;
  }

  // The pipe of a print or condition, with the common case in line: one field of dot, as in
  // {{.Title}}, marked on the node at load.
  const Value* refPipe(const Node& n, const Frame& f) {
    if (n.DotField >= 0) {
      const FieldRef& fr = T.Fields[static_cast<size_t>(n.DotField)];
      const Value& v = f.Dot;
      if (v.K == Kind::Record && fr.CachedShape == v.RecordShape && v.RecordShape != nullptr &&
          fr.CachedIndex < v.Count) {
        return &v.Items[fr.CachedIndex];
      }
      return fieldSlow(expr(n.Pipe), f, 0, v);
    }
    return ref(n.Pipe, f, Tmp);
  }

  bool eval(int32_t idx, const Frame& f, Value& out) {
    const Value* v = ref(idx, f, out);
    if (v == nullptr) return false;
    if (v != &out) out = *v;
    return true;
  }

  bool call(const Expr& e, const Frame& f, Value& out) {
    const uint32_t* args = T.Args.data() + e.ArgBegin;
    switch (e.Fn) {
      case Func::And:
      case Func::Or: {
        for (uint32_t k = 0; k < e.ArgCount; ++k) {
          if (!eval(static_cast<int32_t>(args[k]), f, out)) return false;
          bool t = truth(out);
          if (e.Fn == Func::And ? !t : t) return true;
        }
        return true;
      }
      case Func::Not: {
        Value a;
        if (!eval(static_cast<int32_t>(args[0]), f, a)) return false;
        out = boolValue(!truth(a));
        return true;
      }
      case Func::Len: {
        Value a;
        if (!eval(static_cast<int32_t>(args[0]), f, a)) return false;
        if (isTextual(a)) out = intValue(static_cast<int64_t>(a.Text.size()));
        else if (a.K == Kind::List) out = intValue(static_cast<int64_t>(a.Count));
        else return fail(e.P, f.Variant, "len of type " + typeName(a));
        return true;
      }
      case Func::Eq:
      case Func::Ne: {
        Value a;
        if (!eval(static_cast<int32_t>(args[0]), f, a)) return false;
        bool any = false;
        for (uint32_t k = 1; k < e.ArgCount && !any; ++k) {
          Value b;
          if (!eval(static_cast<int32_t>(args[k]), f, b)) return false;
          if (!equal(e, f, a, b, any)) return false;
        }
        out = boolValue(e.Fn == Func::Eq ? any : !any);
        return true;
      }
      case Func::Lt:
      case Func::Le:
      case Func::Gt:
      case Func::Ge: {
        Value a, b;
        if (!eval(static_cast<int32_t>(args[0]), f, a) || !eval(static_cast<int32_t>(args[1]), f, b)) {
          return false;
        }
        int c = 0;
        if (!order(e, f, a, b, c)) return false;
        bool r = e.Fn == Func::Lt ? c < 0 : e.Fn == Func::Le ? c <= 0 : e.Fn == Func::Gt ? c > 0 : c >= 0;
        out = boolValue(r);
        return true;
      }
      case Func::None:
        break;
    }
    return false;
  }

  [[gnu::cold, gnu::noinline]] bool failPrint(const Node& n, const Frame& f, const Value& v) {
    return fail(n.P, f.Variant, "can't print value of type " + typeName(v));
  }

  // Escapes for the modes that wrap a script value in an attribute: the script form is built
  // in S.Buf first, then escaped for the attribute.
  [[gnu::noinline]] void printScript(const EscMode& m, const Value& v, std::string_view text) {
    bool quote = m.Base == EscBase::JsValue && (v.K == Kind::Text || v.K == Kind::Markup);
    bool wrapped = m.Wrap != EscWrap::None;
    Writer inner;
    if (wrapped) {
      S.Buf.clear();
      openWriter(inner, S.Buf);
    }
    Writer& dst = wrapped ? inner : W;
    if (quote) putChar(dst, '"');
    if (v.K == Kind::Text || v.K == Kind::Markup) writeJsStringEscaped(dst, text);
    else put(dst, text);
    if (quote) putChar(dst, '"');
    if (!wrapped) return;
    closeWriter(inner);
    if (m.Wrap == EscWrap::Quoted) writeHtmlEscaped(W, S.Buf);
    else writeUnquotedEscaped(W, S.Buf);
  }

  bool print(const Node& n, const Frame& f, const Value& v) {
    const EscMode& m = f.Modes[n.Local];
    if (v.K == Kind::Text && !m.EmptyGuard) {
      // Plain text in HTML or a URL: most prints of a page.
      if (m.Base == EscBase::Html || m.Base == EscBase::Text) {
        if (m.Wrap == EscWrap::Unquoted) writeUnquotedEscaped(W, v.Text);
        else writeHtmlEscaped(W, v.Text);
        return true;
      }
      if (m.Base == EscBase::Url || m.Base == EscBase::Srcset) {
        std::string_view text = v.Text;
        if (m.UrlStart && hasUnsafeScheme(text)) text = "#unsafe";
        writeUrlEscaped(W, text, m.Base == EscBase::Srcset, m.Wrap == EscWrap::Unquoted);
        return true;
      }
    }
    return printAny(n, f, v, m);
  }

  [[gnu::noinline]] bool printAny(const Node& n, const Frame& f, const Value& v, const EscMode& m) {
    std::string_view text;
    char num[24];
    switch (v.K) {
      case Kind::Text:
        text = v.Text;
        break;
      case Kind::Markup:
        if (m.Base == EscBase::Text) {
          put(W, v.Text);
          return true;
        }
        text = v.Text;
        break;
      case Kind::Int: {
        // Digits written backwards from the end of the buffer.
        uint64_t u = v.Int < 0 ? 0 - static_cast<uint64_t>(v.Int) : static_cast<uint64_t>(v.Int);
        size_t p = sizeof num;
        do {
          num[--p] = static_cast<char>('0' + u % 10);
          u /= 10;
        } while (u != 0);
        if (v.Int < 0) num[--p] = '-';
        // A space keeps a negative number from joining a "-" before it in script.
        if (v.Int < 0 && m.Base == EscBase::JsValue) num[--p] = ' ';
        text = std::string_view(num + p, sizeof num - p);
        break;
      }
      case Kind::Bool:
        text = v.Bool ? "true" : "false";
        break;
      case Kind::Null:
        text = m.Base == EscBase::JsValue ? "null" : "";
        break;
      case Kind::List:
      case Kind::Record:
        return failPrint(n, f, v);
    }
    if (m.EmptyGuard && text.empty()) {
      put(W, "\"\"", 2);  // an empty unquoted value would take in the text after it
      return true;
    }
    switch (m.Base) {
      case EscBase::Text:
      case EscBase::Html:
        if (m.Wrap == EscWrap::Unquoted) writeUnquotedEscaped(W, text);
        else writeHtmlEscaped(W, text);
        return true;
      case EscBase::Url:
      case EscBase::Srcset:
        if (m.UrlStart && hasUnsafeScheme(text)) text = "#unsafe";
        writeUrlEscaped(W, text, m.Base == EscBase::Srcset, m.Wrap == EscWrap::Unquoted);
        return true;
      case EscBase::JsValue:
      case EscBase::JsString:
        printScript(m, v, text);
        return true;
    }
    return true;
  }

  // Hands a full buffer of a file sink to the system; false after a write failure.
  [[gnu::noinline]] bool flushChunk() {
    closeWriter(W);
    sinkPoll(Out);
    openWriter(W, Out.Buffer);
    if (Out.Err) {
      Err = Out.Err;
      return false;
    }
    return true;
  }

  bool pollDue() const { return Out.Fd >= 0 && writtenSize(W) >= kSinkChunk; }

  [[gnu::cold, gnu::noinline]] bool failRange(const Node& n, const Frame& f, const Value& v) {
    return fail(n.P, f.Variant, "range can't iterate over " + typeName(v));
  }

  [[gnu::cold, gnu::noinline]] bool failCallDepth(const Node& n, const Frame& f) {
    return fail(n.P, f.Variant, "template calls nested deeper than " + std::to_string(kMaxCallDepth));
  }

  // Everything is read from parent before the push, which may move the stack.
  void pushList(NodeList l, const Frame& parent, const Value& dot, FrameKind k) {
    Frame f;
    f.Pos = l.Begin;
    f.End = l.Begin + l.Count;
    f.Dot = dot;
    f.Variant = parent.Variant;
    f.Modes = parent.Modes;
    f.VarBase = parent.VarBase;
    f.K = k;
    S.Stack.push_back(f);
  }

  bool run(const Value& data) {
    S.Stack.clear();
    S.Vars.clear();
    const Def& main = T.Defs[0];
    S.Vars.resize(main.SlotCount);
    S.Vars[0] = data;
    Frame top;
    top.Pos = main.Body.Begin;
    top.End = main.Body.Begin + main.Body.Count;
    top.Dot = data;
    top.Variant = 0;
    top.Modes = T.Variants[0].Modes.data();
    top.K = FrameKind::Call;
    S.Stack.push_back(top);
    const Node* flat = T.Nodes.data();
    const bool toFile = Out.Fd >= 0;
    while (!S.Stack.empty()) {
      Frame& f = S.Stack.back();
      if (f.Pos == f.End) {
        if (f.K == FrameKind::Range && ++f.Index < f.Count) {
          startIteration(f);
          continue;
        }
        if (f.K == FrameKind::Call) {
          S.Vars.resize(f.VarBase);
          --CallDepth;
        }
        S.Stack.pop_back();
        continue;
      }
      {
        // Text and print actions run in this tight loop; control nodes go to the switch.
        uint32_t pos = f.Pos;
        uint32_t end = f.End;
        for (;;) {
          while (pos < end) {
            const Node& n = flat[pos];
            if (n.K == NodeKind::Text) {
              put(W, n.Text);
            } else if (n.K == NodeKind::Print) {
              const Value* v = refPipe(n, f);
              if (v == nullptr || !print(n, f, *v)) return false;
            } else if (n.TextBranches) {
              const Value* v = refPipe(n, f);
              if (v == nullptr) return false;
              const NodeList& l = truth(*v) ? n.Body : n.Else;
              if (l.Count != 0) put(W, flat[l.Begin].Text);
            } else {
              break;
            }
            ++pos;
            if (toFile && writtenSize(W) >= kSinkChunk) {
              f.Pos = pos;
              if (!flushChunk()) return false;
            }
          }
          // The next element of a loop starts here, without a round through the stack.
          if (pos != end || f.K != FrameKind::Range || f.Index + 1 >= f.Count) break;
          ++f.Index;
          startIteration(f);
          pos = f.Pos;
          end = f.End;
        }
        f.Pos = pos;
        if (pos == end) continue;
      }
      const Node& n = flat[f.Pos++];
      switch (n.K) {
        case NodeKind::Text:
          put(W, n.Text);
          break;
        case NodeKind::Print: {
          const Value* v = ref(n.Pipe, f, Tmp);
          if (v == nullptr || !print(n, f, *v)) return false;
          break;
        }
        case NodeKind::Set: {
          Value v;
          if (!eval(n.Pipe, f, v)) return false;
          S.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = v;
          break;
        }
        case NodeKind::If:
        case NodeKind::With: {
          Value v;
          if (!eval(n.Pipe, f, v)) return false;
          if (n.Slot >= 0) S.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = v;
          bool t = truth(v);
          const NodeList& l = t ? n.Body : n.Else;
          if (l.Count == 1 && flat[l.Begin].K == NodeKind::Text) {
            put(W, flat[l.Begin].Text);  // no frame for a branch of plain text
          } else if (l.Count != 0) {
            pushList(l, f, (n.K == NodeKind::With && t) ? v : f.Dot, FrameKind::Block);
          }
          break;
        }
        case NodeKind::Range: {
          Value v;
          if (!eval(n.Pipe, f, v)) return false;
          if (v.K != Kind::List && v.K != Kind::Null) return failRange(n, f, v);
          if (v.K == Kind::Null || v.Count == 0) {
            if (n.Else.Count != 0) pushList(n.Else, f, f.Dot, FrameKind::Block);
            break;
          }
          Frame loop;
          loop.Dot = f.Dot;
          loop.Variant = f.Variant;
          loop.Modes = f.Modes;
          loop.VarBase = f.VarBase;
          loop.K = FrameKind::Range;
          loop.Loop = &n;
          loop.Elems = v.Items;
          loop.Count = v.Count;
          loop.Index = 0;
          S.Stack.push_back(loop);
          startIteration(S.Stack.back());
          break;
        }
        case NodeKind::Call: {
          if (CallDepth >= kMaxCallDepth) return failCallDepth(n, f);
          Value dot;
          if (n.Pipe >= 0 && !eval(n.Pipe, f, dot)) return false;
          int32_t callee = T.Variants[static_cast<size_t>(f.Variant)].Callees[n.Local];
          const Def& d = T.Defs[static_cast<size_t>(n.Def)];
          Frame c;
          c.Pos = d.Body.Begin;
          c.End = d.Body.Begin + d.Body.Count;
          c.Dot = dot;
          c.Variant = callee;
          c.Modes = T.Variants[static_cast<size_t>(callee)].Modes.data();
          c.VarBase = static_cast<uint32_t>(S.Vars.size());
          c.K = FrameKind::Call;
          S.Vars.resize(S.Vars.size() + d.SlotCount);
          S.Vars[c.VarBase] = dot;
          ++CallDepth;
          S.Stack.push_back(c);
          break;
        }
        case NodeKind::Break:
        case NodeKind::Continue: {
          while (S.Stack.back().K != FrameKind::Range) S.Stack.pop_back();
          if (n.K == NodeKind::Break) S.Stack.pop_back();
          else S.Stack.back().Pos = S.Stack.back().End;
          break;
        }
      }
      if (pollDue() && !flushChunk()) return false;
    }
    return true;
  }

  void startIteration(Frame& f) {
    const Node& n = *f.Loop;
    const Value& e = f.Elems[f.Index];
    f.Dot = e;
    f.Pos = n.Body.Begin;
    f.End = n.Body.Begin + n.Body.Count;
    if (n.Slot >= 0) S.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = e;
    if (n.IndexSlot >= 0) S.Vars[f.VarBase + static_cast<uint32_t>(n.IndexSlot)] = intValue(static_cast<int64_t>(f.Index));
  }
};

}  // namespace

Error execute(const Template& t, const Value& data, Sink& out) {
  thread_local Scratch scratch;
  Exec x(t, out, scratch);
  openWriter(x.W, out.Buffer);
  bool ok = x.run(data);
  closeWriter(x.W);  // what was written before an error stays
  if (!ok) return x.Err;
  return noError();
}

}  // namespace tmpl
