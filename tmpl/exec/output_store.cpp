// The file sink's store: a run's bytes gather in the executor's store (and kept outputs
// wait as pieces beside it, uncopied) until the store is full or the run ends, then go to
// the file in one write; huge trusted markup goes straight from the value.
#include "tmpl/exec/execution.h"

namespace tmpl {
namespace {

// Trusted markup this long goes to a file sink straight from the value, not through the
// store: a huge page body is neither copied nor held twice.
constexpr size_t kDirectWrite = 64 * 1024;

// Whether a frame on the stack is recording its element's output, which must then reach
// the store whole.
bool anyRecording(Execution& ex) {
  for (const Frame& f : ex.State.Stack) {
    if (f.Rec.On) return true;
  }
  return false;
}

}  // namespace

void writePending(Execution& ex) {
  if (ex.State.Pieces.empty()) {
    if (!ex.Out.Err) ex.Out.Err = writeAll(ex.Out.Fd, ex.Out.Path, storeBytes(ex.Cursor));
  } else {
    std::string_view store = storeBytes(ex.Cursor);
    size_t from = 0;
    ex.State.Gather.clear();
    for (const Executor::Piece& p : ex.State.Pieces) {
      if (p.StoreAt > from) ex.State.Gather.push_back(store.substr(from, p.StoreAt - from));
      ex.State.Gather.emplace_back(p.Bytes, p.Len);
      from = p.StoreAt;
    }
    if (from < store.size()) ex.State.Gather.push_back(store.substr(from));
    if (!ex.Out.Err) ex.Out.Err = writeAllGathered(ex.Out.Fd, ex.Out.Path, ex.State.Gather);
    ex.State.Pieces.clear();
    ex.PieceBytes = 0;
  }
  rewindStore(ex.Cursor);
}

[[gnu::noinline]] bool flushStore(Execution& ex) {
  ++ex.Flushes;
  writePending(ex);
  if (ex.Out.Err) {
    ex.Err = ex.Out.Err;
    return false;
  }
  return true;
}

bool putKept(Execution& ex, const char* bytes, size_t len) {
  if (ex.ToFile && !anyRecording(ex)) {
    ex.State.Pieces.push_back(Executor::Piece{writtenSize(ex.Cursor), bytes, len});
    ex.PieceBytes += len;
  } else {
    put(ex.Cursor, bytes, len);
  }
  if (ex.ToFile && pendingBytes(ex) >= kStoreLimit) return flushStore(ex);
  return true;
}

bool putRaw(Execution& ex, std::string_view s) {
  if (!ex.ToFile || s.size() < kDirectWrite) {
    put(ex.Cursor, s);
    return true;
  }
  if (!flushStore(ex)) return false;
  ex.Out.Err = writeAll(ex.Out.Fd, ex.Out.Path, s);
  ex.Err = ex.Out.Err;
  return !ex.Err;
}

}  // namespace tmpl
