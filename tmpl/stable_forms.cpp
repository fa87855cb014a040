/*
 * Appends escaped forms to one shared string and records their offsets in the slots findStableForm
 * checks.
 */
#include "tmpl/stable_forms.h"

#include <algorithm>

namespace tmpl {

void keepStableForm(StableForms& s, uint32_t id, std::string_view text, uint32_t key, std::string_view escaped) {
  if (id >= kMaxStableId || text.size() > kMaxStableForm || escaped.size() > kMaxStableForm ||
      s.Bytes.size() + escaped.size() > UINT32_MAX) {
    return;
  }
  // Doubling makes growth rare when ids ascend: id 4 with 4 slots gives 8.
  if (id >= s.ById.size()) s.ById.resize(std::max<size_t>(id + 1, s.ById.size() * 2));
  StableForm& f = s.ById[id];
  if (f.Key != 0) return;
  f.Src = text.data();
  f.SrcLen = static_cast<uint32_t>(text.size());
  // The flag keeps Key nonzero even when key is 0, so the slot counts as taken.
  f.Key = key | kKeptForm;
  f.At = static_cast<uint32_t>(s.Bytes.size());
  f.Len = static_cast<uint32_t>(escaped.size());
  s.Bytes.append(escaped);
}

}  // namespace tmpl
