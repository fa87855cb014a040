/*
 * Two independent decoders undo HTML escaping and percent encoding, so that a link taken from a
 * built page can be matched with a path.
 */
#include "tests/links.h"

#include <utility>

#include "base/ascii.h"

namespace tool_testing {

std::string decodeReferences(std::string_view text) {
  static const std::pair<std::string_view, char> kRefs[] = {{"&amp;", '&'},   {"&lt;", '<'},   {"&gt;", '>'},
                                                            {"&#34;", '"'},   {"&quot;", '"'}, {"&#39;", '\''},
                                                            {"&apos;", '\''}, {"&#43;", '+'}};
  std::string out;
  for (size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const auto& [ref, c] : kRefs) {
      // Matching resumes after the whole reference and never looks at the output, so "&amp;lt;"
      // gives "&lt;" and not "<".
      if (text.substr(i, ref.size()) == ref) {
        out.push_back(c);
        i += ref.size();
        matched = true;
        break;
      }
    }
    if (!matched) out.push_back(text[i++]);
  }
  return out;
}

std::string percentDecode(std::string_view text) {
  auto hex = [](char c) { return hexDigitValue(static_cast<unsigned char>(c)); };
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must lie inside the text: "%2F" has size 3, so it becomes 2 * 16 + 15 = 47, a
    // slash, while a cut-off "%2" is copied unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      out.push_back(static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2])));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace tool_testing
