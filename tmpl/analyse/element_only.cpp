#include "tmpl/analyse/element_only.h"

#include <cstdint>
#include <vector>

namespace tmpl {
namespace {

// Whether the output of range r's body follows from the element alone, so that the output
// for a stable element can be kept and copied: the body reads only dot and variables it
// declares (slots are numbered in the order they are declared, so those from the range's
// own variable on), sets no other variable, calls no sub-template (whose depth could fail)
// and has no break or continue (which would end the element, or the loop, early).
bool elementOnly(const Template& t, const Node& r) {
  if (r.IndexSlot >= 0) return false;  // the index is not part of the element
  const int32_t firstOwn = r.Slot >= 0 ? r.Slot : INT32_MAX;
  std::vector<NodeList> lists{r.Body};
  std::vector<int32_t> exprs;
  while (!lists.empty()) {
    NodeList l = lists.back();
    lists.pop_back();
    for (uint32_t i = l.Begin; i < l.Begin + l.Count; ++i) {
      const Node& n = t.Nodes[i];
      switch (n.K) {
        case NodeKind::Call:
        case NodeKind::Break:
        case NodeKind::Continue: return false;
        case NodeKind::Set:
          if (n.Slot < firstOwn) return false;
          break;
        case NodeKind::If:
        case NodeKind::With:
        case NodeKind::Range:
          lists.push_back(n.Body);
          lists.push_back(n.Else);
          break;
        case NodeKind::Text:
        case NodeKind::Print: break;
      }
      if (n.Pipe >= 0) exprs.push_back(n.Pipe);
    }
  }
  while (!exprs.empty()) {
    const Expr& e = t.Exprs[static_cast<size_t>(exprs.back())];
    exprs.pop_back();
    if (e.K == ExprKind::Var && e.Slot < firstOwn) return false;
    if (e.K == ExprKind::Chain && e.Base >= 0) exprs.push_back(e.Base);
    for (uint32_t k = 0; e.K == ExprKind::Call && k < e.ArgCount; ++k) {
      exprs.push_back(static_cast<int32_t>(t.Args[e.ArgBegin + k]));
    }
  }
  return true;
}

}  // namespace

void markElementOnlyRanges(Template& t) {
  for (Node& n : t.Nodes) {
    if (n.K == NodeKind::Range) n.ElementOnly = elementOnly(t, n);
  }
}

}  // namespace tmpl
