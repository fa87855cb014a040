#pragma once
// What an executor keeps from one run of a template to the next: where each field sat in
// its record's shape, the frame and variable stacks, the file sink's store, the escaped
// forms of stable texts and the kept outputs of range elements. Internal to the executor's
// files, all in tmpl/exec/.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tmpl/exec/stable_forms.h"
#include "tmpl/parse/tree.h"

namespace tmpl {

struct Executor {
  // Where a field sat in the record shape it was last read from.
  struct FieldSlot {
    const Shape* RecordShape = nullptr;
    uint32_t Index = 0;
  };

  enum class FrameKind : uint8_t { Block, Range, Call };

  // The element of a range being run is kept from From when it ends, unless the store was
  // handed over since (Flushes counts the handovers).
  struct ElementRecording {
    bool On = false;
    uint32_t Flushes = 0;
    size_t From = 0;
  };

  struct Frame {
    uint32_t Next = 0, End = 0;  // the nodes still to run: Template::Nodes[Next, End)
    Value Dot;
    int32_t Variant = 0;
    const EscMode* Modes = nullptr;  // the variant's escaping, per print action
    uint32_t VarBase = 0;
    FrameKind Type = FrameKind::Block;
    const Node* Loop = nullptr;  // Range
    const Value* Elems = nullptr;
    size_t Count = 0, Index = 0;
    // Range: the loop's output per element may be kept (see ElementOutputs).
    bool KeepsElements = false;
    ElementRecording Rec;
  };

  // The output of one range body for one stable element (a record or text with a number),
  // kept from the first time it ran and copied when the same element comes again. Its Len
  // bytes are in one of ElementChunks, right after those of the element kept before it:
  // the outputs of a list's elements kept in order lie in one run, copied as one.
  struct ElementOutput {
    const void* Src = nullptr;    // the element's fields or text: a number shared by two costs speed only
    const char* Bytes = nullptr;  // nullptr: nothing kept for this number
    uint32_t Node = 0;            // the range, as a position in Template::Nodes
    int32_t Variant = -1;
    uint32_t SrcLen = 0;  // the element's field count or text length
    uint32_t Len = 0;
  };

  const Template* Tmpl = nullptr;
  std::vector<FieldSlot> Fields;  // per Template::Fields
  std::vector<Frame> Stack;
  std::vector<Value> Vars;
  std::string Script;  // a script value before it is escaped for its attribute
  std::string Store;   // what goes to a file sink, written out when full and at the end
  // Kept outputs bound for a file sink, not copied into the store: each goes out, from
  // where it is kept, before the store's bytes from StoreAt on.
  struct Piece {
    size_t StoreAt = 0;
    const char* Bytes = nullptr;
    size_t Len = 0;
  };
  std::vector<Piece> Pieces;
  std::vector<std::string_view> Gather;  // the pieces and the store between them, for one write
  StableForms Stable;
  std::vector<ElementOutput> ElementOutputs;  // by the element's number
  // Where they are, in blocks that never move: no copy on growth, and little room unused.
  std::vector<std::unique_ptr<char[]>> ElementChunks;
  size_t ChunkUsed = 0;
};

}  // namespace tmpl
