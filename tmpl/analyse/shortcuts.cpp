#include "tmpl/analyse/shortcuts.h"

#include <vector>

#include "tmpl/analyse/element_only.h"

namespace tmpl {
namespace {

// {{.Title}}: the executor reads the field without a walk over the expression.
void markDotFields(Template& t) {
  for (Node& n : t.Nodes) {
    if ((n.K == NodeKind::Print || n.K == NodeKind::If || n.K == NodeKind::With) && n.Pipe >= 0) {
      const Expr& e = t.Exprs[static_cast<size_t>(n.Pipe)];
      if (e.K == ExprKind::Chain && e.Base < 0 && e.FieldCount == 1) n.DotField = static_cast<int32_t>(e.FieldBegin);
    }
  }
}

// Gives a print or an if the text that follows it in its list, so that the runner writes
// the two in one step (a sidebar entry is mostly actions with a short text between them).
// The text node stays in its list for the analysis and for an if whose branch runs in a
// frame of its own: the text then comes after the branch.
void markTextAfter(Template& t) {
  // Lists lie one after another in Nodes: where one ends the next node is not its text.
  std::vector<bool> listEndsAt(t.Nodes.size() + 1, false);
  auto end = [&](NodeList l) { listEndsAt[l.Begin + l.Count] = true; };
  for (const Def& d : t.Defs) end(d.Body);
  for (const Node& n : t.Nodes) {
    if (n.K == NodeKind::If || n.K == NodeKind::With || n.K == NodeKind::Range) {
      end(n.Body);
      end(n.Else);
    }
  }
  for (size_t i = 0; i + 1 < t.Nodes.size(); ++i) {
    Node& n = t.Nodes[i];
    const Node& next = t.Nodes[i + 1];
    if ((n.K == NodeKind::Print || n.K == NodeKind::If) && !listEndsAt[i + 1] && next.K == NodeKind::Text) {
      n.TextAfter = next.Text;
      n.HasTextAfter = true;
    }
  }
}

}  // namespace

void markShortcuts(Template& t) {
  markDotFields(t);
  markTextAfter(t);
  markElementOnlyRanges(t);
}

}  // namespace tmpl
