#include "render/escape.h"

namespace {
// The replacement for a byte, or an empty view when the byte is copied as it is.
std::string_view replacementFor(char c) {
  switch (c) {
    case '\0': return "\xEF\xBF\xBD";
    case '"': return "&#34;";
    case '\'': return "&#39;";
    case '&': return "&amp;";
    case '<': return "&lt;";
    case '>': return "&gt;";
    default: return {};
  }
}
}  // namespace

void appendHtmlEscapedNumericQuotes(std::string& out, std::string_view text) {
  // Copy runs of plain bytes in one append each.
  size_t run = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string_view rep = replacementFor(text[i]);
    if (rep.empty()) continue;
    out.append(text.data() + run, i - run);
    out.append(rep);
    run = i + 1;
  }
  out.append(text.data() + run, text.size() - run);
}

std::string htmlEscapedNumericQuotes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  appendHtmlEscapedNumericQuotes(out, text);
  return out;
}
