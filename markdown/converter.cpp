#include <cstring>
#include <new>
#include <stdexcept>

#include "markdown/block.h"
#include "markdown/convert_way.h"
#include "markdown/html.h"
#include "markdown/markdown.h"
#include "markdown/page_advice.h"

namespace markdown {

namespace {

// From this size on a body is converted as a stream (see parseBlocks), so that the block
// tree of a huge page (up to two or three bytes for each of its bytes) does not add to its
// text and HTML. Smaller bodies are parsed whole and then written: one pass over the lines
// where a stream with definitions after their uses takes two.
constexpr size_t kStreamFrom = size_t{8} << 20;

}  // namespace

struct ConverterState {
  std::string Clean;  // the body with each NUL replaced, when it holds any
  BlockTree Tree;
  BlockScratch Blocks;
  HtmlScratch Html;
  MissFilter Misses;
  std::vector<bool> ListTightness;
  size_t TightListBlocks = kTightListBlocks;
};

namespace {

struct StreamContext {
  std::string_view Input;
  ConverterState& State;
  std::string& Out;
  BlockStream& Stream;
};

void writeTopLevel(void* context, const BlockTree& tree, uint32_t id) {
  auto& c = *static_cast<StreamContext*>(context);
  // Once a definition has come too late for what was written, or a tight list has grown
  // too long to hold, the pass only gathers what the second needs.
  if (c.Stream.writesVoid()) return;
  writeTopLevelHtml(c.Input, tree, id, c.State.Html, c.Out);
}

// The first pass writes each top-level block with the definitions seen so far. When a
// later definition would have changed a reference written before it, or a long list of
// the top level could not be held until its tightness was known, the output is dropped
// and a second pass writes the body again with all the definitions and tightnesses.
void convertStreaming(ConverterState& st, std::string_view input, std::string& out) {
  size_t mark = out.size();
  clearMisses(st.Misses);
  BlockStream first;
  first.Write = writeTopLevel;
  first.Misses = &st.Misses;
  st.ListTightness.clear();
  first.ListTightness = &st.ListTightness;
  first.TightListBlocks = st.TightListBlocks;
  StreamContext context{input, st, out, first};
  first.Context = &context;
  beginHtml(st.Html);
  st.Html.Inline.Misses = &st.Misses;
  parseBlocks(input, st.Tree, st.Blocks, &first);
  st.Html.Inline.Misses = nullptr;
  if (!first.writesVoid()) return;
  out.resize(mark);
  if (BodyNotes* notes = st.Html.Notes) {  // the second pass notes it all again
    clearNotes(*notes);
    if (notes->Drain) notes->Drain->Restart();
  }
  BlockStream second;
  second.Write = writeTopLevel;
  second.KeepRefs = true;
  second.ListTightness = &st.ListTightness;
  second.TightnessKnown = true;
  StreamContext again{input, st, out, second};
  second.Context = &again;
  beginHtml(st.Html);
  parseBlocks(input, st.Tree, st.Blocks, &second);
}

}  // namespace

Converter::Converter() : State(std::make_unique<ConverterState>()) {}
Converter::~Converter() = default;
Converter::Converter(Converter&&) noexcept = default;
Converter& Converter::operator=(Converter&&) noexcept = default;

void setInlinePieceItems(Converter& md, size_t items) {
  if (!md.State) md.State = std::make_unique<ConverterState>();
  md.State->Html.Inline.PieceItems = items;
}

void setTightListBlocks(Converter& md, size_t blocks) {
  if (!md.State) md.State = std::make_unique<ConverterState>();
  md.State->TightListBlocks = blocks;
}

Error convert(Converter& md, std::string_view body, std::string& out, BodyNotes* notes) {
  return convertWay(md, body, out, ConvertWay::BySize, notes);
}

Error convertWay(Converter& md, std::string_view body, std::string& out, ConvertWay way, BodyNotes* notes) {
  try {
    if (notes) clearNotes(*notes);
    if (!md.State) md.State = std::make_unique<ConverterState>();
    ConverterState& st = *md.State;
    st.Html.Inline.Misses = nullptr;
    st.Html.Notes = notes;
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
    const size_t had = out.capacity();
    out.reserve(out.size() + 2 * input.size());
    if (out.capacity() != had) adviseHugePages(out.data() + out.size(), out.capacity() - out.size());
    // The notes' texts (destinations, raw HTML) of a page thick with links run to a tenth
    // of it or more: room for a quarter, so that a huge page's notes do not hold their old
    // and new buffer at once while they grow. Room not written to costs no memory.
    if (notes) notes->Text.reserve(input.size() / 4);
    if (way == ConvertWay::Stream || (way == ConvertWay::BySize && input.size() >= kStreamFrom)) {
      convertStreaming(st, input, out);
    } else {
      parseBlocks(input, st.Tree, st.Blocks);
      writeHtml(input, st.Tree, st.Html, out);
    }
    return noError();
  } catch (const std::bad_alloc&) {
    return makeError("convert: out of memory");
  } catch (const std::length_error&) {
    return makeError("convert: output too large");
  }
}

}  // namespace markdown
