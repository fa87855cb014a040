#pragma once
// The Markdown converter: CommonMark with GFM tables, strikethrough and task lists, written
// to the site's fixed HTML output profile. It knows nothing of pages or sites.
#include <memory>
#include <string>
#include <string_view>

#include "base/error.h"

namespace markdown {

struct ConverterState;  // scratch memory reused between conversions; no other state

// Built once and reused for every file. Not for use by two threads at once.
struct Converter {
  std::unique_ptr<ConverterState> State;
  Converter();
  ~Converter();
  Converter(Converter&&) noexcept;
  Converter& operator=(Converter&&) noexcept;
};

// Appends the HTML of body (any bytes) to out. Fails only when the buffer cannot grow.
Error convert(Converter& md, std::string_view body, std::string& out);

}  // namespace markdown
