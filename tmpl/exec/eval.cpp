// Evaluation: fields read through the executor's cache of record shapes, variables,
// literals, and the functions of the language.
#include <string>

#include "tmpl/exec/execution.h"
#include "tmpl/exec/field_names.h"

namespace tmpl {

// Turns expression nodes into values for the frame being run. refValue dispatches on the node's
// kind and hands back a pointer to an existing value where it can; evalValue wraps it for callers
// that need their own copy. Function calls go through callFunc, which evaluates its arguments with
// evalValue, so nested expressions recurse through these three. Errors are recorded in the
// Execution by failAt, and a false or null result must then be passed straight up. Field lookups
// also write the executor's slots, which outlive a single evaluation.
std::string typeName(const Value& v) {
  switch (v.Type) {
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

namespace {

// The index must not be negative: optional links such as Base use negative for "none" and are
// tested before coming here.
const Expr& expr(Execution& ex, int32_t i) { return ex.Tmpl.Exprs[static_cast<size_t>(i)]; }

// Compares for eq/ne; false with an error for kinds that cannot be compared.
bool equal(Execution& ex, const Expr& at, const Frame& f, const Value& a, const Value& b, bool& result) {
  // Null is settled before the list and record check, so comparing a record with null gives false
  // instead of an error.
  if (a.Type == Kind::Null || b.Type == Kind::Null) {
    result = a.Type == b.Type;
    return true;
  }
  if (isTextual(a) && isTextual(b)) {
    result = a.Text == b.Text;
    return true;
  }
  if (a.Type == Kind::List || a.Type == Kind::Record || b.Type == Kind::List || b.Type == Kind::Record) {
    return failAt(ex, at.P, f.Variant, "eq: can't compare values of type " + typeName(a) + " and " + typeName(b));
  }
  if (a.Type != b.Type) {
    return failAt(ex, at.P, f.Variant,
                  at.Text + ": incompatible types for comparison: " + typeName(a) + " and " + typeName(b));
  }
  // Only two ints or two bools can reach this point.
  result = a.Type == Kind::Int ? a.Int == b.Int : a.Bool == b.Bool;
  return true;
}

// Sets cmp to -1, 0 or 1, and leaves it untouched on failure. Text is ordered by bytes, so "Z"
// comes before "a" and a two-byte "é" after "z".
bool order(Execution& ex, const Expr& at, const Frame& f, const Value& a, const Value& b, int& cmp) {
  if (a.Type == Kind::Int && b.Type == Kind::Int) {
    cmp = a.Int < b.Int ? -1 : a.Int > b.Int ? 1 : 0;
    return true;
  }
  if (isTextual(a) && isTextual(b)) {
    int c = a.Text.compare(b.Text);
    cmp = c < 0 ? -1 : c > 0 ? 1 : 0;
    return true;
  }
  // Both sides can be ordered, but not against each other; otherwise the message below names the
  // first operand that has no order.
  if ((a.Type == Kind::Int || isTextual(a)) && (b.Type == Kind::Int || isTextual(b))) {
    return failAt(ex, at.P, f.Variant,
                  at.Text + ": incompatible types for comparison: " + typeName(a) + " and " + typeName(b));
  }
  const Value& bad = (a.Type == Kind::Int || isTextual(a)) ? b : a;
  return failAt(ex, at.P, f.Variant, at.Text + ": can't order values of type " + typeName(bad));
}

std::string chainPrefix(Execution& ex, const Expr& e, uint32_t upTo) {
  std::string s;
  if (e.Base >= 0) {
    const Expr& b = expr(ex, e.Base);
    s = b.K == ExprKind::Var ? b.Text : "(...)";
  }
  for (uint32_t k = 0; k <= upTo && k < e.FieldCount; ++k) {
    s += ".";
    s += ex.Tmpl.Fields[e.FieldBegin + k].Name;
  }
  return s;
}

// Declared early because refValue calls it, while its body needs evalValue.
bool callFunc(Execution& ex, const Expr& e, const Frame& f, Value& out);

}  // namespace

// Finds field k of the chain by name in the record's shape and remembers the position. Returns
// null once an error is recorded.
[[gnu::noinline]] const Value* fieldSlow(Execution& ex, const Expr& e, const Frame& f, uint32_t k, const Value& v) {
  const FieldRef& fr = ex.Tmpl.Fields[e.FieldBegin + k];
  if (v.Type != Kind::Record) {
    if (v.Type == Kind::Null)
      return failAt(ex, e.P, f.Variant, "nil reference evaluating " + chainPrefix(ex, e, k)), nullptr;
    return failAt(ex, e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(v)), nullptr;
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
    std::string text = shape != nullptr ? unknownFieldMessage(*shape, fr.Name)
                                        : "can't evaluate field " + fr.Name + " in type " + typeName(v);
    return failAt(ex, e.P, f.Variant, text), nullptr;
  }
  // Each chain position has one slot, holding the last shape found: Name is at 1 in a shape {X,
  // Name} and at 0 in {Name}, so the index means nothing without its shape.
  ex.State.Fields[e.FieldBegin + k] = Executor::FieldSlot{shape, at};
  // A record may carry fewer values than its shape has names, so the index is checked against this
  // record too.
  if (at >= v.Count) {
    return failAt(ex, e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(v)), nullptr;
  }
  return &v.Items[at];
}

// Only a call's result is stored in tmp; other results point into the template, the frame, the
// variables or a record's items. Use the pointer before tmp changes or the variables are resized.
const Value* refValue(Execution& ex, int32_t idx, const Frame& f, Value& tmp) {
  const Expr& e = expr(ex, idx);
  switch (e.K) {
    case ExprKind::Literal: return &e.Lit;
    case ExprKind::Dot: return &f.Dot;
    case ExprKind::Var: return &ex.State.Vars[f.VarBase + static_cast<uint32_t>(e.Slot)];
    case ExprKind::Chain: {
      const Value* v = &f.Dot;
      if (e.Base >= 0) {
        v = refValue(ex, e.Base, f, tmp);
        if (v == nullptr) return nullptr;
      }
      for (uint32_t k = 0; k < e.FieldCount && v != nullptr; ++k) v = fieldValue(ex, e.FieldBegin + k, *v, idx, k, f);
      return v;
    }
    case ExprKind::Call: return callFunc(ex, e, f, tmp) ? &tmp : nullptr;
  }
  return nullptr;
}

bool evalValue(Execution& ex, int32_t idx, const Frame& f, Value& out) {
  const Value* v = refValue(ex, idx, f, out);
  if (v == nullptr) return false;
  // A call has already written its result into out, so only values living elsewhere are copied.
  if (v != &out) out = *v;
  return true;
}

namespace {

bool callFunc(Execution& ex, const Expr& e, const Frame& f, Value& out) {
  const uint32_t* args = ex.Tmpl.Args.data() + e.ArgBegin;
  switch (e.Fn) {
    case Func::And:
    case Func::Or: {
      for (uint32_t k = 0; k < e.ArgCount; ++k) {
        // Each argument overwrites out, so the deciding one, or else the last, is the result
        // itself and not a bool: "and 1 0 2" gives 0, "or 0 false" gives false.
        if (!evalValue(ex, static_cast<int32_t>(args[k]), f, out)) return false;
        bool t = truth(out);
        if (e.Fn == Func::And ? !t : t) return true;
      }
      return true;
    }
    case Func::Not: {
      Value a;
      if (!evalValue(ex, static_cast<int32_t>(args[0]), f, a)) return false;
      out = boolValue(!truth(a));
      return true;
    }
    case Func::Len: {
      Value a;
      if (!evalValue(ex, static_cast<int32_t>(args[0]), f, a)) return false;
      if (isTextual(a))
        out = intValue(static_cast<int64_t>(a.Text.size()));
      else if (a.Type == Kind::List)
        out = intValue(static_cast<int64_t>(a.Count));
      else
        return failAt(ex, e.P, f.Variant, "len of type " + typeName(a));
      return true;
    }
    case Func::Eq:
    case Func::Ne: {
      Value a;
      if (!evalValue(ex, static_cast<int32_t>(args[0]), f, a)) return false;
      bool any = false;
      // The first argument is compared with each later one until a match; those after it are not
      // evaluated. With .N at 3, "eq .N 1 2 3" matches at k = 3. For ne the outcome is negated, so
      // it holds only if none match.
      for (uint32_t k = 1; k < e.ArgCount && !any; ++k) {
        Value b;
        if (!evalValue(ex, static_cast<int32_t>(args[k]), f, b)) return false;
        if (!equal(ex, e, f, a, b, any)) return false;
      }
      out = boolValue(e.Fn == Func::Eq ? any : !any);
      return true;
    }
    case Func::Lt:
    case Func::Le:
    case Func::Gt:
    case Func::Ge: {
      Value a, b;
      if (!evalValue(ex, static_cast<int32_t>(args[0]), f, a) || !evalValue(ex, static_cast<int32_t>(args[1]), f, b)) {
        return false;
      }
      int c = 0;
      if (!order(ex, e, f, a, b, c)) return false;
      bool r = e.Fn == Func::Lt ? c < 0 : e.Fn == Func::Le ? c <= 0 : e.Fn == Func::Gt ? c > 0 : c >= 0;
      out = boolValue(r);
      return true;
    }
    case Func::None: break;
  }
  return false;
}

}  // namespace

}  // namespace tmpl
