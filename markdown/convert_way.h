#pragma once
// The two ways the converter works, chosen by the body's size: the whole block tree first,
// or the body as a stream of top-level blocks (bounded memory for huge pages). Their
// output is the same; tests run small bodies both ways to show it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "markdown/markdown.h"

namespace markdown {

enum class ConvertWay : uint8_t { BySize, Whole, Stream };

// The inline pass hands its items to the writer in pieces of about this many items
// (kPieceItems unless a test sets another size); the output is the same.
void setInlinePieceItems(Converter& md, size_t items);
// A stream holds a tight list of the top level up to this many blocks (kTightListBlocks
// unless a test sets another), then finds its tightness in a first pass; the output is the
// same.
void setTightListBlocks(Converter& md, size_t blocks);

Error convertWay(Converter& md, std::string_view body, std::string& out, ConvertWay way, BodyNotes* notes = nullptr);

}  // namespace markdown
