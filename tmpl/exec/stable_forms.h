#pragma once
// The escaped forms of stable texts that an executor keeps, found by the number the caller
// gave each text: a page that prints the same sidebar as the page before copies every
// title and URL in its escaped form with one compare.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tmpl {

// A form is kept for one escaping, named by a key below kKeptForm (escapingKey in the
// executor packs the four fields of the mode into seven bits); kKeptForm marks a used slot.
inline constexpr uint32_t kKeptForm = 1u << 7;
// Texts and forms longer than this are escaped on every print.
inline constexpr size_t kMaxStableForm = 4095;

// The At of a form that is the text itself (a URL or title that escaping leaves as it is):
// its bytes are not kept twice.
inline constexpr uint32_t kFormIsText = UINT32_MAX;

// 16 bytes: a page reads one per stable text it prints, so the table is kept small.
struct StableForm {
  const char* Src = nullptr;  // the text's bytes, known by address: they never change
  uint32_t At = 0;            // the form is StableForms::Bytes[At, At + Len), or the text
  uint32_t SrcLen : 12 = 0;
  uint32_t Len : 12 = 0;
  uint32_t Key : 8 = 0;  // the escaping, with kKeptForm; 0: no form
};
static_assert(sizeof(StableForm) == 16);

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

// The bytes of a form that findStableForm returned.
inline std::string_view formBytes(const StableForms& s, const StableForm& f) {
  if (f.At == kFormIsText) return std::string_view(f.Src, f.SrcLen);
  return std::string_view(s.Bytes.data() + f.At, f.Len);
}

// Keeps escaped as the form of text (numbered id) in escaping key when the number has no
// form yet. The first form given a number keeps it: a text that shares its number with
// another, or is printed in a second escaping, is escaped on every print. Numbers past
// kMaxStableId and texts or forms longer than kMaxStableForm are not kept.
inline constexpr uint32_t kMaxStableId = 1u << 24;
void keepStableForm(StableForms& s, uint32_t id, std::string_view text, uint32_t key, std::string_view escaped);

}  // namespace tmpl
