#include <cstring>
#include <new>
#include <stdexcept>

#include "markdown/block.h"
#include "markdown/html.h"
#include "markdown/markdown.h"

namespace markdown {

struct ConverterState {
  std::string Clean;  // the body with each NUL replaced, when it holds any
  BlockTree Tree;
  BlockScratch Blocks;
  HtmlScratch Html;
};

Converter::Converter() : State(std::make_unique<ConverterState>()) {}
Converter::~Converter() = default;
Converter::Converter(Converter&&) noexcept = default;
Converter& Converter::operator=(Converter&&) noexcept = default;

uint32_t countLineFeeds(std::string_view s) {
  // memchr jumps from line to line faster than a byte loop counts.
  uint32_t n = 0;
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    if (!nl) break;
    n++;
    p = static_cast<const char*>(nl) + 1;
  }
  return n;
}

Error convert(Converter& md, std::string_view body, std::string& out, BodyNotes* notes) {
  try {
    if (notes) *notes = BodyNotes{};
    if (!md.State) md.State = std::make_unique<ConverterState>();
    ConverterState& st = *md.State;
    std::string_view input = body;
    if (std::memchr(body.data(), 0, body.size()) != nullptr) {
      st.Clean.clear();
      st.Clean.reserve(body.size() + 16);
      for (char c : body) {
        if (c == '\0') {
          st.Clean += "\xEF\xBF\xBD";
        } else {
          st.Clean.push_back(c);
        }
      }
      input = st.Clean;
    }
    // Room for twice the body, which covers typical pages: a string that has to grow
    // holds its old and new buffer at once, next to the whole block tree.
    out.reserve(out.size() + 2 * input.size());
    parseBlocks(input, st.Tree, st.Blocks);
    writeHtml(input, st.Tree, st.Html, out, notes);
    return noError();
  } catch (const std::bad_alloc&) {
    return makeError("convert: out of memory");
  } catch (const std::length_error&) {
    return makeError("convert: output too large");
  }
}

}  // namespace markdown
