// Execution: an explicit stack of frames (blocks, range loops, sub-template calls) walked
// with the value, writing into the sink as it goes.
#include <cstring>
#include <string>
#include <vector>

#include "tmpl/escapers.h"
#include "tmpl/tree.h"

namespace tmpl {
namespace {

enum class FrameKind : uint8_t { Block, Range, Call };

struct Frame {
  uint32_t Pos = 0, End = 0;  // the node list being run, as positions in Template::Lists
  Value Dot;
  int32_t Variant = 0;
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

bool truth(const Value& v) {
  switch (v.K) {
    case Kind::Null: return false;
    case Kind::Bool: return v.Bool;
    case Kind::Int: return v.Int != 0;
    case Kind::Text:
    case Kind::Markup: return !v.Text.empty();
    case Kind::List: return v.Count != 0;
    case Kind::Record: return true;
  }
  return false;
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

  Exec(const Template& t, Sink& out, Scratch& s) : T(t), Out(out), S(s) {}

  bool fail(Pos p, int32_t variant, const std::string& text) {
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

  bool eval(int32_t idx, const Frame& f, Value& out) {
    const Expr& e = expr(idx);
    switch (e.K) {
      case ExprKind::Literal:
        out = e.Lit;
        return true;
      case ExprKind::Dot:
        out = f.Dot;
        return true;
      case ExprKind::Var:
        out = S.Vars[f.VarBase + static_cast<uint32_t>(e.Slot)];
        return true;
      case ExprKind::Chain: {
        Value base;
        const Value* v = &f.Dot;
        if (e.Base >= 0) {
          if (!eval(e.Base, f, base)) return false;
          v = &base;
        }
        for (uint32_t k = 0; k < e.FieldCount; ++k) {
          const FieldRef& fr = T.Fields[e.FieldBegin + k];
          const Shape* shape = v->RecordShape;
          uint32_t at;
          if (v->K == Kind::Record && fr.CachedShape == shape && shape != nullptr) {
            at = fr.CachedIndex;
          } else {
            if (v->K != Kind::Record) {
              if (v->K == Kind::Null) return fail(e.P, f.Variant, "nil reference evaluating " + chainPrefix(e, k));
              return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(*v));
            }
            at = UINT32_MAX;
            if (shape != nullptr) {
              for (size_t n = 0; n < shape->Fields.size(); ++n) {
                if (shape->Fields[n] == fr.Name) {
                  at = static_cast<uint32_t>(n);
                  break;
                }
              }
            }
            if (at == UINT32_MAX) {
              return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(*v));
            }
            fr.CachedShape = shape;
            fr.CachedIndex = at;
          }
          if (at >= v->Count) {
            return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(*v));
          }
          v = &v->Items[at];
        }
        out = *v;
        return true;
      }
      case ExprKind::Call:
        return call(e, f, out);
    }
    return false;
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

  bool print(const Node& n, const Frame& f, const Value& v) {
    const EscMode& m = T.Variants[static_cast<size_t>(f.Variant)].Modes[n.Local];
    std::string& out = Out.Buffer;
    std::string_view text;
    char num[24];
    switch (v.K) {
      case Kind::Text:
        text = v.Text;
        break;
      case Kind::Markup:
        if (m.Base == EscBase::Text) {
          out.append(v.Text);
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
        return fail(n.P, f.Variant, "can't print value of type " + typeName(v));
    }
    if (m.EmptyGuard && text.empty()) {
      out.append("\"\"");  // an empty unquoted value would take in the text after it
      return true;
    }
    switch (m.Base) {
      case EscBase::Text:
      case EscBase::Html:
        if (m.Wrap == EscWrap::Unquoted) appendUnquotedEscaped(out, text);
        else appendHtmlEscaped(out, text);
        return true;
      case EscBase::Url:
      case EscBase::Srcset:
        if (m.UrlStart && hasUnsafeScheme(text)) text = "#unsafe";
        appendUrlEscaped(out, text, m.Base == EscBase::Srcset, m.Wrap == EscWrap::Unquoted);
        return true;
      case EscBase::JsValue:
      case EscBase::JsString: {
        bool quote = m.Base == EscBase::JsValue && (v.K == Kind::Text || v.K == Kind::Markup);
        std::string& dst = m.Wrap == EscWrap::None ? out : S.Buf;
        if (m.Wrap != EscWrap::None) S.Buf.clear();
        if (quote) dst += '"';
        if (v.K == Kind::Text || v.K == Kind::Markup) appendJsStringEscaped(dst, text);
        else dst.append(text);
        if (quote) dst += '"';
        if (m.Wrap == EscWrap::Quoted) appendHtmlEscaped(out, S.Buf);
        else if (m.Wrap == EscWrap::Unquoted) appendUnquotedEscaped(out, S.Buf);
        return true;
      }
    }
    return true;
  }

  void pushList(NodeList l, const Frame& parent, Value dot, FrameKind k) {
    Frame f;
    f.Pos = l.Begin;
    f.End = l.Begin + l.Count;
    f.Dot = dot;
    f.Variant = parent.Variant;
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
    top.K = FrameKind::Call;
    S.Stack.push_back(top);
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
        const uint32_t end = f.End;
        const Node* flat = T.Flat.data();
        const bool toFile = Out.Fd >= 0;
        while (pos < end) {
          const Node& n = flat[pos];
          if (n.K == NodeKind::Text) {
            Out.Buffer.append(n.Text);
          } else if (n.K == NodeKind::Print) {
            Value v;
            if (!eval(n.Pipe, f, v) || !print(n, f, v)) return false;
          } else if (n.TextBranches) {
            Value v;
            if (!eval(n.Pipe, f, v)) return false;
            const NodeList& l = truth(v) ? n.Body : n.Else;
            if (l.Count != 0) Out.Buffer.append(flat[l.Begin].Text);
          } else {
            break;
          }
          ++pos;
          if (toFile && Out.Buffer.size() >= kSinkChunk) {
            sinkPoll(Out);
            if (Out.Err) {
              Err = Out.Err;
              return false;
            }
          }
        }
        f.Pos = pos;
        if (pos == end) continue;
      }
      const Node& n = T.Flat[f.Pos++];
      switch (n.K) {
        case NodeKind::Text:
          Out.Buffer.append(n.Text);
          break;
        case NodeKind::Print: {
          Value v;
          if (!eval(n.Pipe, f, v) || !print(n, f, v)) return false;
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
          Value dot = (n.K == NodeKind::With && t) ? v : f.Dot;
          const NodeList& l = t ? n.Body : n.Else;
          if (l.Count == 1 && T.Flat[l.Begin].K == NodeKind::Text) {
            Out.Buffer.append(T.Flat[l.Begin].Text);  // no frame for a branch of plain text
          } else if (l.Count != 0) {
            pushList(l, f, dot, FrameKind::Block);
          }
          break;
        }
        case NodeKind::Range: {
          Value v;
          if (!eval(n.Pipe, f, v)) return false;
          if (v.K != Kind::List && v.K != Kind::Null) {
            return fail(n.P, f.Variant, "range can't iterate over " + typeName(v));
          }
          if (v.K == Kind::Null || v.Count == 0) {
            if (n.Else.Count != 0) pushList(n.Else, f, f.Dot, FrameKind::Block);
            break;
          }
          Frame loop;
          loop.Dot = f.Dot;
          loop.Variant = f.Variant;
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
          if (CallDepth >= kMaxCallDepth) {
            return fail(n.P, f.Variant, "template calls nested deeper than " + std::to_string(kMaxCallDepth));
          }
          Value dot;
          if (n.Pipe >= 0 && !eval(n.Pipe, f, dot)) return false;
          int32_t callee = T.Variants[static_cast<size_t>(f.Variant)].Callees[n.Local];
          const Def& d = T.Defs[static_cast<size_t>(n.Def)];
          Frame c;
          c.Pos = d.Body.Begin;
          c.End = d.Body.Begin + d.Body.Count;
          c.Dot = dot;
          c.Variant = callee;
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
      if (Out.Fd >= 0 && Out.Buffer.size() >= kSinkChunk) {
        sinkPoll(Out);
        if (Out.Err) {
          Err = Out.Err;
          return false;
        }
      }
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
  if (!x.run(data)) return x.Err;
  return noError();
}

}  // namespace tmpl
