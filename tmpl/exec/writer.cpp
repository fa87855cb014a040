#include "tmpl/exec/writer.h"

#include <algorithm>

namespace tmpl {
namespace {

// Room is opened in steps that grow with the buffer: small pages zero little they do not
// use, large ones resize rarely.
constexpr size_t kMinStep = 4 * 1024;
constexpr size_t kMaxStep = 64 * 1024;

void openRoom(Writer& w, size_t used, size_t n) {
  size_t size = w.Store ? std::max({w.Buf->size() * 2, used + n, kMaxStep})
                        : used + std::max(n, std::clamp(used / 2, kMinStep, kMaxStep));
  w.Buf->resize(size);
  w.P = w.Buf->data() + used;
  w.End = w.Buf->data() + w.Buf->size();
}

}  // namespace

void openWriter(Writer& w, std::string& buf) {
  w.Buf = &buf;
  w.Store = false;
  openRoom(w, buf.size(), 0);
}

void openStore(Writer& w, std::string& store) {
  w.Buf = &store;
  w.Store = true;
  if (store.empty()) openRoom(w, 0, 0);
  w.P = store.data();
  w.End = store.data() + store.size();
}

void closeWriter(Writer& w) {
  if (!w.Store) w.Buf->resize(writtenSize(w));
  w.P = w.End = nullptr;
}

void growWriter(Writer& w, size_t n) { openRoom(w, writtenSize(w), n); }

}  // namespace tmpl
