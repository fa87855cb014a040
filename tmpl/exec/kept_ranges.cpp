// The kept outputs of range elements: a range whose body's output follows from its element
// alone keeps that output for each stable element the first time it runs, and copies it
// when the element comes again (the same sidebar entry on the next page); elements kept in
// order lie in one run and go out in one copy.
#include <cstring>
#include <memory>

#include "tmpl/exec/execution.h"

namespace tmpl {
namespace {

// Bounds on the kept outputs of range elements (their numbers stay below kMaxStableId): past
// these an element runs every time.
constexpr size_t kElementChunk = 64 * 1024;
constexpr size_t kMaxElementOutput = 4 * 1024;
constexpr size_t kMaxElementChunks = 256;  // 16 MiB

// Whether element e can have its output kept: a stable record or text whose number is
// in bounds.
bool keepable(const Value& e) {
  return e.StableId != 0 && e.StableId < kMaxStableId && (e.Type == Kind::Record || e.Type == Kind::Text);
}

const void* sourceOf(const Value& e) {
  return e.Type == Kind::Record ? static_cast<const void*>(e.Items) : e.Text.data();
}

uint32_t sourceLength(const Value& e) {
  return static_cast<uint32_t>(e.Type == Kind::Record ? e.Count : e.Text.size());
}

// The kept output of range f's body for the keepable element e, or nullptr; taken is set
// when the number keeps another element's output.
// Inlined: the loop over kept elements runs it once per element.
[[gnu::always_inline]] inline const Executor::ElementOutput* findKept(Execution& ex, const Frame& f, const Value& e,
                                                                      bool& taken) {
  taken = false;
  if (e.StableId >= ex.State.ElementOutputs.size()) return nullptr;
  const Executor::ElementOutput& k = ex.State.ElementOutputs[e.StableId];
  if (k.Bytes == nullptr) return nullptr;
  if (k.Src == sourceOf(e) && k.SrcLen == sourceLength(e) &&
      k.Node == static_cast<uint32_t>(f.Loop - ex.Tmpl.Nodes.data()) && k.Variant == f.Variant) {
    return &k;
  }
  taken = true;  // the number's first element keeps it
  return nullptr;
}

// The kept output of range f's body for element e, or nullptr. A miss at a stable
// element whose number is free starts a recording.
const Executor::ElementOutput* keptElement(Execution& ex, Frame& f, const Value& e) {
  if (!keepable(e)) return nullptr;
  bool taken;
  const Executor::ElementOutput* k = findKept(ex, f, e, taken);
  if (k != nullptr || taken) return k;
  f.Rec.On = true;
  f.Rec.Flushes = ex.Flushes;
  f.Rec.From = writtenSize(ex.Cursor);
  return nullptr;
}

// Keeps what the element that has just run wrote, when it was recorded whole.
void endElement(Execution& ex, Frame& f) {
  f.Rec.On = false;
  size_t len = writtenSize(ex.Cursor) - f.Rec.From;
  if (f.Rec.Flushes != ex.Flushes || len > kMaxElementOutput) return;
  if (ex.State.ElementChunks.empty() || ex.State.ChunkUsed + len > kElementChunk) {
    if (ex.State.ElementChunks.size() >= kMaxElementChunks) return;
    ex.State.ElementChunks.push_back(std::make_unique_for_overwrite<char[]>(kElementChunk));
    ex.State.ChunkUsed = 0;
  }
  char* bytes = ex.State.ElementChunks.back().get() + ex.State.ChunkUsed;
  ex.State.ChunkUsed += len;
  std::memcpy(bytes, ex.Cursor.Buf->data() + f.Rec.From, len);
  const Value& e = f.Elems[f.Index];
  if (e.StableId >= ex.State.ElementOutputs.size()) ex.State.ElementOutputs.resize(e.StableId + 1);
  Executor::ElementOutput& k = ex.State.ElementOutputs[e.StableId];
  k.Src = sourceOf(e);
  k.SrcLen = sourceLength(e);
  k.Node = static_cast<uint32_t>(f.Loop - ex.Tmpl.Nodes.data());
  k.Variant = f.Variant;
  k.Len = static_cast<uint32_t>(len);
  k.Bytes = bytes;
}

// Sets the frame's dot and the loop's variables to its element.
void enterElement(Execution& ex, Frame& f) {
  const Node& n = *f.Loop;
  const Value& e = f.Elems[f.Index];
  f.Dot = e;
  if (n.Slot >= 0) ex.State.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = e;
  if (n.IndexSlot >= 0)
    ex.State.Vars[f.VarBase + static_cast<uint32_t>(n.IndexSlot)] = intValue(static_cast<int64_t>(f.Index));
}

}  // namespace

bool startIteration(Execution& ex, Frame& f) {
  const Node& n = *f.Loop;
  enterElement(ex, f);
  f.Next = n.Body.Begin;
  f.End = n.Body.Begin + n.Body.Count;
  if (!f.KeepsElements) return true;
  const Executor::ElementOutput* k = keptElement(ex, f, f.Elems[f.Index]);
  if (k == nullptr) return true;
  f.Next = f.End;
  const char* from = k->Bytes;
  size_t len = k->Len;
  const size_t index = f.Index;
  bool taken;
  while (f.Index + 1 < f.Count) {
    const Value& e = f.Elems[f.Index + 1];
    if (!keepable(e)) break;
    const Executor::ElementOutput* next = findKept(ex, f, e, taken);
    if (next == nullptr || next->Bytes != from + len || len + next->Len > kStoreLimit) break;
    len += next->Len;
    ++f.Index;
  }
  if (f.Index != index) enterElement(ex, f);
  return putKept(ex, from, len);
}

bool nextIteration(Execution& ex, Frame& f) {
  if (f.Type != FrameKind::Range) return false;
  if (f.Rec.On) endElement(ex, f);
  if (f.Index + 1 >= f.Count) return false;
  ++f.Index;
  return startIteration(ex, f);
}

}  // namespace tmpl
