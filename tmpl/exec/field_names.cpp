/*
 * Finds fields that a template reads but a shape lacks, and words the error with a likely
 * spelling. checkDotFields walks the nodes of the first definition and stops at the first missing
 * field, putting its position before the text from unknownFieldMessage. That text takes its
 * suggestion from likelyField, which ranks the shape's fields by edit distance. Nothing is kept
 * between calls.
 */
#include "tmpl/exec/field_names.h"

#include <algorithm>
#include <vector>

#include "base/ascii.h"
#include "tmpl/parse/tree.h"

namespace tmpl {
namespace {

// Edits (insert, delete, change, swap of neighbours) from a to b, letters compared without
// case; a change of case alone costs nothing.
size_t editDistance(std::string_view a, std::string_view b) {
  // Three rows of the distance table are enough: a swap looks back two rows, the other edits one.
  std::vector<size_t> prev2(b.size() + 1), prev(b.size() + 1), cur(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) prev[j] = j;
  auto same = [](char x, char y) {
    return asciiLower(static_cast<unsigned char>(x)) == asciiLower(static_cast<unsigned char>(y));
  };
  for (size_t i = 1; i <= a.size(); ++i) {
    cur[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      size_t cost = same(a[i - 1], b[j - 1]) ? 0 : 1;
      cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
      // "Titel" against "Title": at i = 5, j = 5 the last two letters cross, so the cost is
      // prev2[3] + 1 = 1, where two changes would cost 2.
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1])) {
        cur[j] = std::min(cur[j], prev2[j - 2] + 1);
      }
    }
    // After both swaps prev is the row just filled, hence the result is read from prev; cur holds
    // a stale row to overwrite.
    prev2.swap(prev);
    prev.swap(cur);
  }
  return prev[b.size()];
}

}  // namespace

std::string likelyField(const Shape& shape, std::string_view name) {
  std::string best;
  size_t bestDistance = name.size() <= 3 ? 1 : 2;  // short names: one edit at most
  bool found = false;
  for (const std::string& f : shape.Fields) {
    size_t d = editDistance(name, f);
    // The first field may sit right at the limit; a later one must be strictly closer, so a tie
    // keeps the earlier field.
    if (d <= bestDistance && (!found || d < bestDistance)) {
      best = f;
      bestDistance = d;
      found = true;
    }
  }
  return best;
}

std::string unknownFieldMessage(const Shape& shape, std::string_view name) {
  std::string text = "can't evaluate field " + std::string(name) + " in type " + shape.Name;
  std::string like = likelyField(shape, name);
  if (!like.empty()) text += "; did you mean ." + like + "?";
  return text;
}

namespace {

struct DotFieldCheck {
  const Template& T;
  const Shape& S;

  // The first field of each chain on dot in the expression at idx (and its arguments).
  Error expr(int32_t idx, int depth) const {
    if (idx < 0 || depth > kMaxExprDepth) return noError();
    const Expr& e = T.Exprs[static_cast<size_t>(idx)];
    if (e.K == ExprKind::Chain && e.Base < 0 && e.FieldCount > 0) {
      const std::string& name = T.Fields[e.FieldBegin].Name;
      // Case counts here, unlike in editDistance: "title" fails against "Title", which is then
      // suggested at distance 0.
      if (std::find(S.Fields.begin(), S.Fields.end(), name) == S.Fields.end()) {
        return makeError(positionPrefix(T.Name, e.P) + unknownFieldMessage(S, name));
      }
    }
    if (e.K == ExprKind::Call) {
      for (uint32_t k = 0; k < e.ArgCount; ++k) {
        if (Error err = expr(static_cast<int32_t>(T.Args[e.ArgBegin + k]), depth + 1)) return err;
      }
    }
    return noError();
  }

  // The nodes where dot is the template's data: not in with and range bodies.
  Error list(NodeList l, int depth) const {
    if (depth > kMaxBlockDepth + 1) return noError();
    for (uint32_t k = 0; k < l.Count; ++k) {
      const Node& n = T.Nodes[l.Begin + k];
      if (n.K == NodeKind::Text || n.K == NodeKind::Break || n.K == NodeKind::Continue) continue;
      if (Error e = expr(n.Pipe, 0)) return e;
      if (n.K == NodeKind::If) {
        if (Error e = list(n.Body, depth + 1)) return e;
      }
      // An else body runs with dot unchanged, so it is checked even where the main body is
      // skipped.
      if (n.K == NodeKind::If || n.K == NodeKind::With || n.K == NodeKind::Range) {
        if (Error e = list(n.Else, depth + 1)) return e;
      }
    }
    return noError();
  }
};

}  // namespace

Error checkDotFields(const Template& t, const Shape& dotShape) {
  if (t.Defs.empty()) return noError();
  return DotFieldCheck{t, dotShape}.list(t.Defs[0].Body, 0);
}

}  // namespace tmpl
