#pragma once
// The escaped forms of stable texts that an executor keeps, found by the number the caller
// gave each text: a page that prints the same sidebar as the page before copies every
// title and URL in its escaped form with one compare.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tmpl {

// Marks the key of a slot that holds a form.
inline constexpr uint32_t kKeptForm = 1u << 31;

struct StableForm {
  const char* Src = nullptr;  // the text's bytes, known by address: they never change
  uint32_t SrcLen = 0;
  uint32_t Key = 0;          // the escaping, with kKeptForm; 0: no form
  uint32_t At = 0, Len = 0;  // the form is StableForms::Bytes[At, At + Len)
};

struct StableForms {
  std::vector<StableForm> ById;
  std::string Bytes;
};

// The form of text (numbered id) in escaping key, or nullptr when none is kept.
inline const StableForm* findStableForm(const StableForms& s, uint32_t id, std::string_view text, uint32_t key) {
  if (id >= s.ById.size()) return nullptr;
  const StableForm& f = s.ById[id];
  if (f.Src != text.data() || f.SrcLen != text.size() || f.Key != (key | kKeptForm)) return nullptr;
  return &f;
}

// Keeps escaped as the form of text (numbered id) in escaping key when the number has no
// form yet. The first form given a number keeps it: a text that shares its number with
// another, or is printed in a second escaping, is escaped on every print. Numbers past
// kMaxStableId and texts or forms longer than kMaxStableForm are not kept.
inline constexpr uint32_t kMaxStableId = 1u << 24;
inline constexpr size_t kMaxStableForm = 4096;
void keepStableForm(StableForms& s, uint32_t id, std::string_view text, uint32_t key, std::string_view escaped);

}  // namespace tmpl
