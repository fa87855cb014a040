#include "tmpl/exec/stable_forms.h"

namespace tmpl {

void keepStableForm(StableForms& s, uint32_t id, std::string_view text, uint32_t key, std::string_view escaped) {
  if (id >= kMaxStableId || text.size() > kMaxStableForm || escaped.size() > kMaxStableForm || key >= kKeptForm ||
      s.Bytes.size() + escaped.size() >= kFormIsText) {
    return;
  }
  if (id >= s.ById.size()) s.ById.resize(id + 1);  // the vector's capacity doubles; its touched size does not
  StableForm& f = s.ById[id];
  if (f.Key != 0) return;
  f.Src = text.data();
  // The checks above keep each within its bit-field; the masks say so to the compiler.
  f.SrcLen = static_cast<uint32_t>(text.size()) & kMaxStableForm;
  f.Key = (key | kKeptForm) & 0xFFu;
  f.Len = static_cast<uint32_t>(escaped.size()) & kMaxStableForm;
  if (escaped == text) {
    f.At = kFormIsText;
    return;
  }
  f.At = static_cast<uint32_t>(s.Bytes.size());
  s.Bytes.append(escaped);
}

}  // namespace tmpl
