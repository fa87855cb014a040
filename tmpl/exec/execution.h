#pragma once
// One execution of a template with one value: the executor it runs on, the sink it writes
// to and what the run keeps while it goes. The steps of a run, each file one concern:
// evaluation (eval.cpp), printing a value escaped for its place (print.cpp), the file
// sink's store (output_store.cpp), the kept outputs of range elements (kept_ranges.cpp),
// and the frames that walk the template (exec.cpp). Internal to those files.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "base/sink.h"
#include "tmpl/exec/executor.h"
#include "tmpl/exec/writer.h"
#include "tmpl/parse/tree.h"

namespace tmpl {

using Frame = Executor::Frame;
using FrameKind = Executor::FrameKind;

// A file sink's bytes are written once the store holds this much, and at the end. A page
// carries the whole sidebar (a quarter of a megabyte at 2,000 pages): up to this size it goes
// to its file in one write, which costs the system less than the same bytes in 64 KiB
// pieces; a larger page goes out in pieces of this size, so the store stays bounded.
inline constexpr size_t kStoreLimit = 1024 * 1024;

struct Execution {
  const Template& Tmpl;  // the template run
  Executor& State;       // what the executor keeps from run to run
  Sink& Out;
  const bool ToFile;
  Error Err;
  int CallDepth = 0;
  uint32_t Flushes = 0;  // times the store was handed over: a recording that spans one is dropped
  // Range frames on the stack whose elements' outputs are kept: their stable texts get no
  // forms of their own, which would hold the same bytes a second time.
  uint32_t KeptRanges = 0;
  size_t PieceBytes = 0;  // the bytes of State.Pieces
  Writer Cursor;          // open for the whole run: over Out.Buffer, or over State.Store for a file sink
  Value Tmp;              // a computed value of the node being run

  Execution(Executor& x, Sink& out) : Tmpl(*x.Tmpl), State(x), Out(out), ToFile(out.Fd >= 0) {}
};

// ---- Values (eval.cpp) ----

std::string typeName(const Value& v);

// Tests in the order of how often a page asks them, rather than through a jump table.
inline bool truth(const Value& v) {
  if (v.Type == Kind::Bool) return v.Bool;
  if (v.Type == Kind::Text || v.Type == Kind::Markup) return !v.Text.empty();
  if (v.Type == Kind::List) return v.Count != 0;
  if (v.Type == Kind::Int) return v.Int != 0;
  return v.Type == Kind::Record;  // Null is false
}

inline bool isTextual(const Value& v) { return v.Type == Kind::Text || v.Type == Kind::Markup; }

// Sets the run's error, with the position and the sub-template (exec.cpp); returns false.
bool failAt(Execution& ex, Pos p, int32_t variant, const std::string& text);

// fieldValue() when the executor has not seen v's shape at this field: looked up by name and
// kept, or an error (nullptr).
const Value* fieldSlow(Execution& ex, const Expr& e, const Frame& f, uint32_t k, const Value& v);

// The value of expression idx without copying it: a pointer into the data, the variables
// or the template where it names one, else tmp holding the computed value. nullptr after
// an error. The pointer is good until the next variable is set or frame is pushed.
const Value* refValue(Execution& ex, int32_t idx, const Frame& f, Value& tmp);
// The value of expression idx into out; false after an error.
bool evalValue(Execution& ex, int32_t idx, const Frame& f, Value& out);

// The field at (an index into Template::Fields, field k of the chain expression e) read
// from v: one compare when the executor has seen v's shape there.
inline const Value* fieldValue(Execution& ex, uint32_t at, const Value& v, int32_t e, uint32_t k, const Frame& f) {
  const Executor::FieldSlot& s = ex.State.Fields[at];
  if (v.Type == Kind::Record && s.RecordShape == v.RecordShape && v.RecordShape != nullptr && s.Index < v.Count) {
    return &v.Items[s.Index];
  }
  return fieldSlow(ex, ex.Tmpl.Exprs[static_cast<size_t>(e)], f, k, v);
}

// The pipe of a print, if or with. One field of dot ({{.Title}}, marked on the node at
// load) skips the walk over the expression.
inline const Value* refPipe(Execution& ex, const Node& n, const Frame& f) {
  if (n.DotField >= 0) return fieldValue(ex, static_cast<uint32_t>(n.DotField), f.Dot, n.Pipe, 0, f);
  return refValue(ex, n.Pipe, f, ex.Tmp);
}

// ---- The file sink's store (output_store.cpp) ----

// What is waiting for a file sink: the store and the kept pieces between its bytes.
inline size_t pendingBytes(Execution& ex) { return writtenSize(ex.Cursor) + ex.PieceBytes; }

// Writes what is waiting to the file sink, the pieces in their places in the store, and
// empties the store; the sink's first failure is kept in Out.Err.
void writePending(Execution& ex);
// Hands what is waiting to the file sink; false after a write failure.
bool flushStore(Execution& ex);
// Kept bytes, from where they are kept: into a file sink without a copy into the store,
// unless a recording must see them there.
bool putKept(Execution& ex, const char* bytes, size_t len);
// Bytes written as they are: trusted markup.
bool putRaw(Execution& ex, std::string_view s);

// ---- Printing (print.cpp) ----

// Writes v as print action n escapes it in frame f; false after an error.
bool printValue(Execution& ex, const Node& n, const Frame& f, const Value& v);

// ---- Range elements (kept_ranges.cpp) ----

// Starts the body of range frame f for its element, or writes the element's kept output;
// false after a write failure.
bool startIteration(Execution& ex, Frame& f);
// Moves a range frame whose body has run to its next element; false when none is left or
// after a write failure (Err set).
bool nextIteration(Execution& ex, Frame& f);

}  // namespace tmpl
