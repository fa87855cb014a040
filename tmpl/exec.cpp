// Execution: an explicit stack of frames (blocks, range loops, sub-template calls) walked
// with the value, writing as it goes: into a memory sink's buffer, or into the executor's
// store, which goes to a file sink's descriptor when it fills and at the end.
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "tmpl/escapers.h"
#include "tmpl/stable_forms.h"
#include "tmpl/tree.h"
#include "tmpl/writer.h"

namespace tmpl {

struct Executor {
  // Where a field sat in the record shape it was last read from.
  struct FieldSlot {
    const Shape* RecordShape = nullptr;
    uint32_t Index = 0;
  };

  enum class FrameKind : uint8_t { Block, Range, Call };

  struct Frame {
    uint32_t Next = 0, End = 0;  // the nodes still to run: Template::Nodes[Next, End)
    Value Dot;
    int32_t Variant = 0;
    const EscMode* Modes = nullptr;  // the variant's escaping, per print action
    uint32_t VarBase = 0;
    FrameKind K = FrameKind::Block;
    const Node* Loop = nullptr;  // Range
    const Value* Elems = nullptr;
    size_t Count = 0, Index = 0;
    // Range: the loop's output per element may be kept (see ElementOutputs); the element
    // being run is kept from RecFrom when it ends, unless the store was handed over since.
    bool KeepsElements = false;
    bool Recording = false;
    uint32_t RecFlushes = 0;
    size_t RecFrom = 0;
  };

  // The output of one range body for one stable element (a record or text with a number),
  // kept from the first time it ran and copied when the same element comes again. Its Len
  // bytes are in one of ElementChunks, right after those of the element kept before it:
  // the outputs of a list's elements kept in order lie in one run, copied as one.
  struct ElementOutput {
    const void* Src = nullptr;  // the element's fields or text: a number shared by two costs speed only
    const char* Bytes = nullptr;  // nullptr: nothing kept for this number
    uint32_t Node = 0;          // the range, as a position in Template::Nodes
    int32_t Variant = -1;
    uint32_t SrcLen = 0;  // the element's field count or text length
    uint32_t Len = 0;
  };

  const Template* T = nullptr;
  std::vector<FieldSlot> Fields;  // per Template::Fields
  std::vector<Frame> Stack;
  std::vector<Value> Vars;
  std::string Script;  // a script value before it is escaped for its attribute
  std::string Store;   // what goes to a file sink, written out when full and at the end
  // Kept outputs bound for a file sink, not copied into the store: each goes out, from
  // where it is kept, before the store's bytes from StoreAt on.
  struct Piece {
    size_t StoreAt = 0;
    const char* Bytes = nullptr;
    size_t Len = 0;
  };
  std::vector<Piece> Pieces;
  std::vector<std::string_view> Gather;  // the pieces and the store between them, for one write
  StableForms Stable;
  std::vector<ElementOutput> ElementOutputs;  // by the element's number
  // Where they are, in blocks that never move: no copy on growth, and little room unused.
  std::vector<std::unique_ptr<char[]>> ElementChunks;
  size_t ChunkUsed = 0;
};

void ExecutorDeleter::operator()(Executor* x) const { delete x; }

namespace {

using Frame = Executor::Frame;
using FrameKind = Executor::FrameKind;

// A file sink's bytes are written once the store holds this much, and at the end. A page
// carries the whole sidebar (a quarter of a megabyte at 2,000 pages): up to this size it goes
// to its file in one write, which costs the system less than the same bytes in 64 KiB
// pieces; a larger page goes out in pieces of this size, so the store stays bounded.
constexpr size_t kStoreLimit = 1024 * 1024;
// Trusted markup this long goes to a file sink straight from the value, not through the
// store: a huge page body is neither copied nor held twice.
constexpr size_t kDirectWrite = 64 * 1024;
// Bounds on the kept outputs of range elements (their numbers stay below kMaxStableId): past
// these an element runs every time.
constexpr size_t kElementChunk = 64 * 1024;
constexpr size_t kMaxElementOutput = 4 * 1024;
constexpr size_t kMaxElementChunks = 256;  // 16 MiB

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

// The escaping as one number below kKeptForm: the mode's four fields in seven bits.
uint32_t escapingKey(const EscMode& m) {
  static_assert(static_cast<uint32_t>(EscBase::Srcdoc) < 8 && static_cast<uint32_t>(EscWrap::Unquoted) < 4);
  return static_cast<uint32_t>(m.Base) | static_cast<uint32_t>(m.Wrap) << 3 | uint32_t{m.UrlStart} << 5 |
         uint32_t{m.EmptyGuard} << 6;
}

struct Exec {
  const Template& T;
  Executor& X;
  Sink& Out;
  const bool ToFile;
  Error Err;
  int CallDepth = 0;
  uint32_t Flushes = 0;  // times the store was handed over: a recording that spans one is dropped
  // Range frames on the stack whose elements' outputs are kept: their stable texts get no
  // forms of their own, which would hold the same bytes a second time.
  uint32_t KeptRanges = 0;
  size_t PieceBytes = 0;  // the bytes of X.Pieces
  Writer W;   // open for the whole run: over Out.Buffer, or over X.Store for a file sink
  Value Tmp;  // a computed value of the node being run

  Exec(Executor& x, Sink& out) : T(*x.T), X(x), Out(out), ToFile(out.Fd >= 0) {}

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

  // field() when the executor has not seen v's shape at this field: looked up by name and
  // kept, or an error (nullptr).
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
    X.Fields[e.FieldBegin + k] = Executor::FieldSlot{shape, at};
    if (at >= v.Count) {
      return fail(e.P, f.Variant, "can't evaluate field " + fr.Name + " in type " + typeName(v)), nullptr;
    }
    return &v.Items[at];
  }

  // The field at (an index into Template::Fields, field k of the chain expression e) read
  // from v: one compare when the executor has seen v's shape there.
  const Value* field(uint32_t at, const Value& v, int32_t e, uint32_t k, const Frame& f) {
    const Executor::FieldSlot& s = X.Fields[at];
    if (v.K == Kind::Record && s.RecordShape == v.RecordShape && v.RecordShape != nullptr && s.Index < v.Count) {
      return &v.Items[s.Index];
    }
    return fieldSlow(expr(e), f, k, v);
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
        return &X.Vars[f.VarBase + static_cast<uint32_t>(e.Slot)];
      case ExprKind::Chain: {
        const Value* v = &f.Dot;
        if (e.Base >= 0) {
          v = ref(e.Base, f, tmp);
          if (v == nullptr) return nullptr;
        }
        for (uint32_t k = 0; k < e.FieldCount && v != nullptr; ++k) v = field(e.FieldBegin + k, *v, idx, k, f);
        return v;
      }
      case ExprKind::Call:
        return call(e, f, tmp) ? &tmp : nullptr;
    }
    return nullptr;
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

  // The pipe of a print, if or with. One field of dot ({{.Title}}, marked on the node at
  // load) skips the walk over the expression.
  const Value* refPipe(const Node& n, const Frame& f) {
    if (n.DotField >= 0) return field(static_cast<uint32_t>(n.DotField), f.Dot, n.Pipe, 0, f);
    return ref(n.Pipe, f, Tmp);
  }

  // What is waiting for a file sink: the store and the kept pieces between its bytes.
  size_t pending() const { return writtenSize(W) + PieceBytes; }

  // Writes what is waiting to the file sink, the pieces in their places in the store, and
  // empties the store; the sink's first failure is kept in Out.Err.
  void writePending() {
    if (X.Pieces.empty()) {
      if (!Out.Err) Out.Err = writeAll(Out.Fd, Out.Path, storeBytes(W));
    } else {
      std::string_view store = storeBytes(W);
      size_t from = 0;
      X.Gather.clear();
      for (const Executor::Piece& p : X.Pieces) {
        if (p.StoreAt > from) X.Gather.push_back(store.substr(from, p.StoreAt - from));
        X.Gather.emplace_back(p.Bytes, p.Len);
        from = p.StoreAt;
      }
      if (from < store.size()) X.Gather.push_back(store.substr(from));
      if (!Out.Err) Out.Err = writeAllGathered(Out.Fd, Out.Path, X.Gather);
      X.Pieces.clear();
      PieceBytes = 0;
    }
    rewindStore(W);
  }

  // Hands what is waiting to the file sink; false after a write failure.
  [[gnu::noinline]] bool flushStore() {
    ++Flushes;
    writePending();
    if (Out.Err) {
      Err = Out.Err;
      return false;
    }
    return true;
  }

  // Whether a frame on the stack is recording its element's output, which must then reach
  // the store whole.
  bool recording() const {
    for (const Frame& f : X.Stack) {
      if (f.Recording) return true;
    }
    return false;
  }

  // Kept bytes, from where they are kept: into a file sink without a copy into the store,
  // unless a recording must see them there.
  bool putKept(const char* bytes, size_t len) {
    if (ToFile && !recording()) {
      X.Pieces.push_back(Executor::Piece{writtenSize(W), bytes, len});
      PieceBytes += len;
    } else {
      put(W, bytes, len);
    }
    if (ToFile && pending() >= kStoreLimit) return flushStore();
    return true;
  }

  // Bytes written as they are: trusted markup.
  bool putRaw(std::string_view s) {
    if (!ToFile || s.size() < kDirectWrite) {
      put(W, s);
      return true;
    }
    if (!flushStore()) return false;
    Out.Err = writeAll(Out.Fd, Out.Path, s);
    Err = Out.Err;
    return !Err;
  }

  // Text in an attribute value, quoted or not.
  void putAttrEscaped(EscWrap wrap, std::string_view text) {
    if (wrap == EscWrap::Unquoted) writeUnquotedAttrEscapedNumeric(W, text);
    else writeHtmlEscapedNumericQuotesAndPlus(W, text);
  }

  // The script form of a value is built in X.Script first when it lands in an attribute,
  // then escaped for the attribute. X.Script is a store: its room is zeroed once, not on
  // every such print.
  [[gnu::noinline]] void printScript(const EscMode& m, const Value& v, std::string_view text) {
    const bool quote = m.Base == EscBase::JsValue && isTextual(v);
    const bool wrapped = m.Wrap != EscWrap::None;
    Writer inner;
    if (wrapped) openStore(inner, X.Script);
    Writer& dst = wrapped ? inner : W;
    if (quote) putChar(dst, '"');
    if (isTextual(v)) writeJsStringEscaped(dst, text);
    else put(dst, text);
    if (quote) putChar(dst, '"');
    if (!wrapped) return;
    std::string_view script = storeBytes(inner);
    closeWriter(inner);
    putAttrEscaped(m.Wrap, script);
  }

  // A srcdoc value: HTML text of the inner page, then attribute text.
  [[gnu::noinline]] void printSrcdoc(const EscMode& m, std::string_view text) {
    Writer inner;
    openStore(inner, X.Script);
    writeHtmlEscapedNumericQuotesAndPlus(inner, text);
    std::string_view page = storeBytes(inner);
    closeWriter(inner);
    putAttrEscaped(m.Wrap, page);
  }

  // Writes text, the printed form of v, escaped as m says: the one place where a print's
  // escaping is chosen.
  bool escape(const EscMode& m, const Value& v, std::string_view text) {
    if (m.EmptyGuard && text.empty()) {
      put(W, "\"\"", 2);  // an empty unquoted value would take in the text after it
      return true;
    }
    switch (m.Base) {
      case EscBase::Text:
        if (v.K == Kind::Markup) return putRaw(text);
        [[fallthrough]];
      case EscBase::Html:
        putAttrEscaped(m.Wrap, text);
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
      case EscBase::Srcdoc:
        printSrcdoc(m, text);
        return true;
    }
    return true;
  }

  // A stable text: its escaped form is made on the first print and copied after that.
  void printStable(const EscMode& m, const Value& v) {
    uint32_t key = escapingKey(m);
    if (const StableForm* form = findStableForm(X.Stable, v.StableId, v.Text, key)) {
      put(W, formBytes(X.Stable, *form));
      return;
    }
    size_t before = writtenSize(W);
    escape(m, v, v.Text);
    keepStableForm(X.Stable, v.StableId, v.Text, key, std::string_view(W.Buf->data() + before, writtenSize(W) - before));
  }

  [[gnu::cold, gnu::noinline]] bool failPrint(const Node& n, const Frame& f, const Value& v) {
    return fail(n.P, f.Variant, "can't print value of type " + typeName(v));
  }

  // Every value but a text: its printed form, then escaped.
  [[gnu::noinline]] bool printOther(const Node& n, const Frame& f, const Value& v, const EscMode& m) {
    std::string_view text;
    char num[24];
    switch (v.K) {
      case Kind::Text:
      case Kind::Markup:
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
    return escape(m, v, text);
  }

  bool print(const Node& n, const Frame& f, const Value& v) {
    const EscMode& m = f.Modes[n.Local];
    if (v.K != Kind::Text) return printOther(n, f, v, m);
    if (v.StableId != 0 && KeptRanges == 0) printStable(m, v);
    else escape(m, v, v.Text);
    return true;
  }

  [[gnu::cold, gnu::noinline]] bool failRange(const Node& n, const Frame& f, const Value& v) {
    return fail(n.P, f.Variant, "range can't iterate over " + typeName(v));
  }

  [[gnu::cold, gnu::noinline]] bool failCallDepth(const Node& n, const Frame& f) {
    return fail(n.P, f.Variant, "template calls nested deeper than " + std::to_string(kMaxCallDepth));
  }

  // Everything is read from parent before the push, which may move the stack.
  void pushList(NodeList l, const Frame& parent, const Value& dot) {
    Frame f;
    f.Next = l.Begin;
    f.End = l.Begin + l.Count;
    f.Dot = dot;
    f.Variant = parent.Variant;
    f.Modes = parent.Modes;
    f.VarBase = parent.VarBase;
    f.K = FrameKind::Block;
    X.Stack.push_back(f);
  }

  // Whether element e can have its output kept: a stable record or text whose number is
  // in bounds.
  static bool keepable(const Value& e) {
    return e.StableId != 0 && e.StableId < kMaxStableId && (e.K == Kind::Record || e.K == Kind::Text);
  }
  static const void* sourceOf(const Value& e) {
    return e.K == Kind::Record ? static_cast<const void*>(e.Items) : e.Text.data();
  }
  static uint32_t sourceLength(const Value& e) {
    return static_cast<uint32_t>(e.K == Kind::Record ? e.Count : e.Text.size());
  }

  // The kept output of range f's body for the keepable element e, or nullptr; taken is set
  // when the number keeps another element's output.
  const Executor::ElementOutput* findKept(const Frame& f, const Value& e, bool& taken) const {
    taken = false;
    if (e.StableId >= X.ElementOutputs.size()) return nullptr;
    const Executor::ElementOutput& k = X.ElementOutputs[e.StableId];
    if (k.Bytes == nullptr) return nullptr;
    if (k.Src == sourceOf(e) && k.SrcLen == sourceLength(e) && k.Node == static_cast<uint32_t>(f.Loop - T.Nodes.data()) &&
        k.Variant == f.Variant) {
      return &k;
    }
    taken = true;  // the number's first element keeps it
    return nullptr;
  }

  // The kept output of range f's body for element e, or nullptr. A miss at a stable
  // element whose number is free starts a recording.
  const Executor::ElementOutput* keptElement(Frame& f, const Value& e) {
    if (!keepable(e)) return nullptr;
    bool taken;
    const Executor::ElementOutput* k = findKept(f, e, taken);
    if (k != nullptr || taken) return k;
    f.Recording = true;
    f.RecFlushes = Flushes;
    f.RecFrom = writtenSize(W);
    return nullptr;
  }

  // Keeps what the element that has just run wrote, when it was recorded whole.
  void endElement(Frame& f) {
    f.Recording = false;
    size_t len = writtenSize(W) - f.RecFrom;
    if (f.RecFlushes != Flushes || len > kMaxElementOutput) return;
    if (X.ElementChunks.empty() || X.ChunkUsed + len > kElementChunk) {
      if (X.ElementChunks.size() >= kMaxElementChunks) return;
      X.ElementChunks.push_back(std::make_unique_for_overwrite<char[]>(kElementChunk));
      X.ChunkUsed = 0;
    }
    char* bytes = X.ElementChunks.back().get() + X.ChunkUsed;
    X.ChunkUsed += len;
    std::memcpy(bytes, W.Buf->data() + f.RecFrom, len);
    const Value& e = f.Elems[f.Index];
    if (e.StableId >= X.ElementOutputs.size()) X.ElementOutputs.resize(e.StableId + 1);
    Executor::ElementOutput& k = X.ElementOutputs[e.StableId];
    k.Src = sourceOf(e);
    k.SrcLen = sourceLength(e);
    k.Node = static_cast<uint32_t>(f.Loop - T.Nodes.data());
    k.Variant = f.Variant;
    k.Len = static_cast<uint32_t>(len);
    k.Bytes = bytes;
  }

  // Sets the frame's dot and the loop's variables to its element.
  void enterElement(Frame& f) {
    const Node& n = *f.Loop;
    const Value& e = f.Elems[f.Index];
    f.Dot = e;
    if (n.Slot >= 0) X.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = e;
    if (n.IndexSlot >= 0) X.Vars[f.VarBase + static_cast<uint32_t>(n.IndexSlot)] = intValue(static_cast<int64_t>(f.Index));
  }

  // Starts the body for the frame's element, or writes its kept output and leaves the body
  // done. The elements after it whose kept outputs follow in the same run go with it in
  // one copy (up to a store's worth), and the frame moves to the last of them. False after
  // a write failure.
  bool startIteration(Frame& f) {
    const Node& n = *f.Loop;
    enterElement(f);
    f.Next = n.Body.Begin;
    f.End = n.Body.Begin + n.Body.Count;
    if (!f.KeepsElements) return true;
    const Executor::ElementOutput* k = keptElement(f, f.Elems[f.Index]);
    if (k == nullptr) return true;
    f.Next = f.End;
    const char* from = k->Bytes;
    size_t len = k->Len;
    const size_t index = f.Index;
    bool taken;
    while (f.Index + 1 < f.Count) {
      const Value& e = f.Elems[f.Index + 1];
      if (!keepable(e)) break;
      const Executor::ElementOutput* next = findKept(f, e, taken);
      if (next == nullptr || next->Bytes != from + len || len + next->Len > kStoreLimit) break;
      len += next->Len;
      ++f.Index;
    }
    if (f.Index != index) enterElement(f);
    return putKept(from, len);
  }

  // Moves a range frame whose body has run to its next element; false when none is left
  // or after a write failure (Err set).
  bool nextIteration(Frame& f) {
    if (f.K != FrameKind::Range) return false;
    if (f.Recording) endElement(f);
    if (f.Index + 1 >= f.Count) return false;
    ++f.Index;
    return startIteration(f);
  }

  bool pushRange(const Node& n, const Frame& f) {
    Value v;
    if (!eval(n.Pipe, f, v)) return false;
    if (v.K != Kind::List && v.K != Kind::Null) return failRange(n, f, v);
    if (v.K == Kind::Null || v.Count == 0) {
      if (n.Else.Count != 0) pushList(n.Else, f, f.Dot);
      return true;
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
    loop.KeepsElements = n.ElementOnly;
    KeptRanges += loop.KeepsElements;
    X.Stack.push_back(loop);
    return startIteration(X.Stack.back());
  }

  bool pushCall(const Node& n, const Frame& f) {
    if (CallDepth >= kMaxCallDepth) return failCallDepth(n, f);
    Value dot;
    if (n.Pipe >= 0 && !eval(n.Pipe, f, dot)) return false;
    int32_t callee = T.Variants[static_cast<size_t>(f.Variant)].Callees[n.Local];
    const Def& d = T.Defs[static_cast<size_t>(n.Def)];
    Frame c;
    c.Next = d.Body.Begin;
    c.End = d.Body.Begin + d.Body.Count;
    c.Dot = dot;
    c.Variant = callee;
    c.Modes = T.Variants[static_cast<size_t>(callee)].Modes.data();
    c.VarBase = static_cast<uint32_t>(X.Vars.size());
    c.K = FrameKind::Call;
    X.Vars.resize(X.Vars.size() + d.SlotCount);
    X.Vars[c.VarBase] = dot;
    ++CallDepth;
    X.Stack.push_back(c);
    return true;
  }

  // Runs the nodes of the top frame f (the next elements of a range included) until its
  // list ends or a node pushes or pops a frame. Text, prints and branches of one text run
  // here without a frame.
  bool runFrame(Frame& f) {
    const Node* nodes = T.Nodes.data();
    uint32_t pos = f.Next;
    uint32_t end = f.End;
    for (;;) {
      while (pos < end) {
        const Node& n = nodes[pos++];
        switch (n.K) {
          case NodeKind::Text:
            put(W, n.Text);
            break;
          case NodeKind::Print: {
            const Value* v = refPipe(n, f);
            if (v == nullptr || !print(n, f, *v)) return false;
            if (n.HasTail) {
              put(W, n.Tail);
              ++pos;
            }
            break;
          }
          case NodeKind::Set: {
            Value v;
            if (!eval(n.Pipe, f, v)) return false;
            X.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = v;
            break;
          }
          case NodeKind::If:
          case NodeKind::With: {
            const Value* v = refPipe(n, f);
            if (v == nullptr) return false;
            if (n.Slot >= 0) X.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = *v;
            bool t = truth(*v);
            const NodeList& l = t ? n.Body : n.Else;
            if (l.Count == 0 || (l.Count == 1 && nodes[l.Begin].K == NodeKind::Text)) {
              if (l.Count != 0) put(W, nodes[l.Begin].Text);
              if (n.HasTail) {
                put(W, n.Tail);
                ++pos;
              }
              break;
            }
            f.Next = pos;
            pushList(l, f, (n.K == NodeKind::With && t) ? *v : f.Dot);
            return true;
          }
          case NodeKind::Range:
            f.Next = pos;
            return pushRange(n, f);
          case NodeKind::Call:
            f.Next = pos;
            return pushCall(n, f);
          case NodeKind::Break:
          case NodeKind::Continue:
            while (X.Stack.back().K != FrameKind::Range) X.Stack.pop_back();
            if (n.K == NodeKind::Break) {
              KeptRanges -= X.Stack.back().KeepsElements;
              X.Stack.pop_back();
            }
            else X.Stack.back().Next = X.Stack.back().End;
            return true;
        }
        if (ToFile && pending() >= kStoreLimit) {
          f.Next = pos;
          if (!flushStore()) return false;
        }
      }
      // The next element of a loop starts here, without a round through the stack.
      if (!nextIteration(f)) {
        if (Err) return false;
        break;
      }
      pos = f.Next;
      end = f.End;
    }
    f.Next = pos;
    return true;
  }

  bool run(const Value& data) {
    X.Stack.clear();
    X.Vars.clear();
    const Def& main = T.Defs[0];
    X.Vars.resize(main.SlotCount);
    X.Vars[0] = data;
    Frame top;
    top.Next = main.Body.Begin;
    top.End = main.Body.Begin + main.Body.Count;
    top.Dot = data;
    top.Variant = 0;
    top.Modes = T.Variants[0].Modes.data();
    top.K = FrameKind::Call;
    X.Stack.push_back(top);
    while (!X.Stack.empty()) {
      Frame& f = X.Stack.back();
      if (f.Next < f.End) {
        if (!runFrame(f)) return false;
        continue;
      }
      if (nextIteration(f)) continue;
      if (Err) return false;
      if (f.K == FrameKind::Call) {
        X.Vars.resize(f.VarBase);
        --CallDepth;
      }
      KeptRanges -= f.KeepsElements;
      X.Stack.pop_back();
    }
    return true;
  }
};

}  // namespace

ExecutorPtr newExecutor(const Template& t) {
  ExecutorPtr x(new Executor);
  x->T = &t;
  x->Fields.resize(t.Fields.size());
  return x;
}

Error execute(Executor& x, const Value& data, Sink& out) {
  Exec e(x, out);
  if (e.ToFile) {
    sinkFlush(out);  // what the sink holds goes first
    openStore(e.W, x.Store);
  } else {
    openWriter(e.W, out.Buffer);
  }
  bool ok = e.run(data);
  if (e.ToFile) {
    // What was written before an error stays; the error of the execution comes first.
    e.writePending();
    if (ok && out.Err) {
      e.Err = out.Err;
      ok = false;
    }
  }
  closeWriter(e.W);
  if (!ok) return e.Err;
  return noError();
}

Error execute(const Template& t, const Value& data, Sink& out) {
  ExecutorPtr x = newExecutor(t);
  return execute(*x, data, out);
}

}  // namespace tmpl
