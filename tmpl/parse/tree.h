#pragma once
// The loaded form of a template: a tree of nodes and expressions held in flat arrays linked
// by index, the named sub-templates, and the escaping chosen for every print action in every
// context a sub-template is used in.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "tmpl/tmpl.h"

namespace tmpl {

struct Pos {
  uint32_t Line = 1;
  uint32_t Col = 1;
};

// Limits that keep every walk over the template's own structure shallow.
inline constexpr int kMaxBlockDepth = 300;     // nested if/range/with (else-if chains count)
inline constexpr int kMaxExprDepth = 100;      // nested parentheses
inline constexpr int kMaxCallDepth = 1000;     // {{template}} calls at execution
inline constexpr int kMaxAnalysisDepth = 400;  // blocks plus calls during context analysis

enum class Func : uint8_t { None, Not, And, Or, Eq, Ne, Lt, Le, Gt, Ge, Len };

enum class ExprKind : uint8_t {
  Literal,  // Lit
  Dot,      // the current value
  Var,      // Slot
  Chain,    // Base (-1: dot) followed by fields [FieldBegin, FieldBegin+FieldCount)
  Call,     // Fn with arguments [ArgBegin, ArgBegin+ArgCount) in Template::Args
};

// One field name of a chain. Where it sits in a record is found by name once per shape
// and kept by the executor.
struct FieldRef {
  std::string Name;
};

struct Expr {
  ExprKind K = ExprKind::Literal;
  Func Fn = Func::None;
  Pos P;
  Value Lit;
  int32_t Slot = -1;
  int32_t Base = -1;
  uint32_t FieldBegin = 0, FieldCount = 0;
  uint32_t ArgBegin = 0, ArgCount = 0;
  uint32_t Depth = 1;  // levels of evaluation below and including this one
  std::string Text;    // the chain as written (".Prev.Title"), for messages
};

enum class NodeKind : uint8_t { Text, Print, Set, If, With, Range, Call, Break, Continue };

// A list of nodes is a range of Template::Nodes: the nodes of each list lie next to each
// other in the order they run.
struct NodeList {
  uint32_t Begin = 0, Count = 0;
};

struct Node {
  NodeKind K = NodeKind::Text;
  Pos P;
  std::string_view Text;      // Text
  int32_t Pipe = -1;          // Print, Set, If, With, Range, Call: the expression (-1: none)
  int32_t Slot = -1;          // Set: the variable; Range: the element variable
  int32_t IndexSlot = -1;     // Range: the index variable
  NodeList Body, Else;        // If, With, Range
  uint32_t ModeIndex = 0;     // Print: its escaping in a variant's Modes
  uint32_t CalleeIndex = 0;   // Call: its variant in a variant's Callees
  int32_t Def = -1;           // Call: the sub-template
  uint32_t SourceOffset = 0;  // Text: where it starts in the source, for positions in errors
  std::string_view Action;    // Print: the action as written, for messages
  // Marked at load for the executor's shortcuts (tmpl/analyse/shortcuts.h):
  int32_t DotField = -1;  // Print, If, With: the pipe is one field of dot, this index in Fields
  // Print, If: the text node that follows in the same list. The runner writes it with a
  // print, and with an if whose branch it writes in place, and then skips that node.
  bool HasTextAfter = false;
  std::string_view TextAfter;
  bool ElementOnly = false;  // Range: the body's output follows from its element alone
};

// How a printed value is escaped; chosen at load for the value's place in the page.
// Srcdoc: escaped as HTML text of the inner page, then for the attribute.
// UrlPart: a value in the query or fragment of a URL: every byte but the unreserved ones
// is percent-encoded, so that it stays one component.
enum class EscBase : uint8_t { Text, Html, Url, Srcset, JsValue, JsString, Srcdoc, UrlPart };
enum class EscWrap : uint8_t { None, Quoted, Unquoted };
struct EscMode {
  EscBase Base = EscBase::Html;
  EscWrap Wrap = EscWrap::None;
  bool UrlStart = false;    // Url/Srcset: the value may begin the URL: screen its scheme
  bool EmptyGuard = false;  // an unquoted value that is the whole attribute: empty → ""
};

// A sub-template (index 0: the template itself) and its variables.
struct Def {
  std::string Name;
  Pos P;
  NodeList Body;
  uint32_t SlotCount = 1;  // slot 0 is $
  uint32_t PrintCount = 0;
  uint32_t CallCount = 0;
};

// One sub-template analysed for one starting context.
struct Variant {
  int32_t Def = 0;
  std::vector<EscMode> Modes;    // per print action of the sub-template
  std::vector<int32_t> Callees;  // per {{template}} call: the variant it runs
};

struct Template {
  std::string Name;
  std::string Source;
  std::vector<Node> Nodes;  // every node list, one after another
  std::vector<Expr> Exprs;
  std::vector<uint32_t> Args;
  std::vector<FieldRef> Fields;
  std::deque<std::string> Strings;  // unquoted literals and merged texts; stable addresses
  std::vector<Def> Defs;
  std::vector<Variant> Variants;  // 0: the template itself in HTML text
};

// "name:line:col: "
std::string positionPrefix(const std::string& name, Pos p);
// The line and column (1-based, counted in characters) of a byte offset into source.
Pos positionOf(std::string_view source, size_t offset);

}  // namespace tmpl
