#pragma once
// What the engine chose at load for each print action of a template, for checks of its
// reading of pages against other readers of HTML and JavaScript.
#include <string_view>
#include <vector>

#include "tmpl/tmpl.h"

namespace tmpl {

struct PrintChoice {
  std::string_view Action;  // as written, "{{.X}}"
  // "text", "html" (element text or a plain attribute value), "url", "srcset",
  // "js-value", "js-string" or "srcdoc".
  const char* Escaping;
};

// The print actions of the template outside {{define}}, in the order they stand.
std::vector<PrintChoice> printChoices(const Template& t);

}  // namespace tmpl
