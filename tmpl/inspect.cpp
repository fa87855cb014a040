/*
 * Lists the print nodes of a loaded template with the name of the escaping chosen for each.
 * printChoices walks node ranges from a work list, starting at the body of the first definition,
 * and looks up each print's mode in the first variant; escapingName turns the mode's base into
 * text. Bodies of called sub-templates are not entered.
 */
#include "tmpl/inspect.h"

#include "tmpl/parse/tree.h"

namespace tmpl {
namespace {

const char* escapingName(EscBase b) {
  switch (b) {
    case EscBase::Text: return "text";
    case EscBase::Html: return "html";
    case EscBase::Url: return "url";
    case EscBase::Srcset: return "srcset";
    case EscBase::JsValue: return "js-value";
    case EscBase::JsString: return "js-string";
    case EscBase::Srcdoc: return "srcdoc";
    case EscBase::UrlPart: return "url-part";
  }
  return "html";
}

}  // namespace

std::vector<PrintChoice> printChoices(const Template& t) {
  std::vector<PrintChoice> out;
  if (t.Variants.empty() || t.Defs.empty()) return out;
  const Variant& v = t.Variants[0];
  // The lists of the template itself: its body and the branches and bodies within it.
  std::vector<NodeList> todo{t.Defs[0].Body};
  while (!todo.empty()) {
    NodeList l = todo.back();
    todo.pop_back();
    for (uint32_t i = l.Begin; i < l.Begin + l.Count; ++i) {
      const Node& n = t.Nodes[i];
      if (n.K == NodeKind::Print && n.ModeIndex < v.Modes.size()) {
        out.push_back({n.Action, escapingName(v.Modes[n.ModeIndex].Base)});
      }
      if (n.K == NodeKind::If || n.K == NodeKind::With || n.K == NodeKind::Range) {
        // The work list is a stack: Else is taken before Body, and both after the current list
        // ends, so the result is not in source order.
        todo.push_back(n.Body);
        todo.push_back(n.Else);
      }
    }
  }
  return out;
}

}  // namespace tmpl
