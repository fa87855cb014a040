/*
 * Runs the context machine over the node tree and records the results in the template's variants.
 * Control starts at definition 0 in the default context and recurses through node lists, branches,
 * loops and calls, each step advancing one Context passed by reference. Where paths meet, their
 * contexts are joined, and a failed join ends the analysis with a positioned error. A definition
 * called from different contexts gets one variant per starting context, and memos let repeated and
 * recursive calls share it. The variant list must be empty at the start.
 */
#include "tmpl/analyse/analyse.h"

#include <string>
#include <vector>

#include "tmpl/analyse/context.h"
#include "tmpl/analyse/escape_choice.h"

namespace tmpl {
namespace {

// One entry per pair of definition and starting context. It is added before the body is analysed,
// so End means nothing until Done is true.
struct Memo {
  int32_t Def;
  Context Start;
  int32_t Variant;
  Context End;
  bool Done = false;
  bool Assumed = false;  // a recursive call took End to be Start
};

struct Analyser {
  Template& T;
  std::vector<Memo> Memos;
  // Raised by enter and lowered by hand on success. Error paths leave it raised, since an error
  // ends the whole analysis.
  int Depth = 0;

  explicit Analyser(Template& t) : T(t) {}

  const std::string& defName(int32_t v) const {
    return T.Defs[static_cast<size_t>(T.Variants[static_cast<size_t>(v)].Def)].Name;
  }

  Error fail(Pos p, const std::string& text) const { return makeError(positionPrefix(T.Name, p) + text); }

  // Nested branches, loops and calls share this one limit. It also stops a recursion that reaches
  // each call in a new context, which the memos alone would never match.
  Error enter(Pos p) {
    if (++Depth > kMaxAnalysisDepth) return fail(p, "templates nested too deeply");
    return noError();
  }

  // The first byte of the template text right after list position k; -1 when an action or
  // the end of the list comes first.
  int nextTextByte(NodeList l, uint32_t k) const {
    if (k + 1 >= l.Count) return -1;
    const Node& n = T.Nodes[l.Begin + k + 1];
    if (n.K != NodeKind::Text || n.Text.empty()) return -1;
    // Without the cast, a byte such as 0xFF could come out as -1 where char is signed and look
    // like "no text".
    return static_cast<unsigned char>(n.Text[0]);
  }

  // Runs over a list of nodes from c; loopCtxs collects the contexts at break/continue.
  Error list(NodeList l, Context& c, int32_t variant, std::vector<Context>* loopCtxs) {
    for (uint32_t k = 0; k < l.Count; ++k) {
      const Node& n = T.Nodes[l.Begin + k];
      switch (n.K) {
        case NodeKind::Text: {
          Result<size_t> r = scanText(c, n.Text, n.SourceOffset);
          if (!r) {
            // On failure the result's value is an offset into this text node; one past its end
            // falls back to the node's start.
            size_t at = r.Value < n.Text.size() ? r.Value : 0;
            return fail(positionOf(T.Source, n.SourceOffset + at), r.Err.Text);
          }
          break;
        }
        case NodeKind::Print: {
          // Kept because escapeFor may change c, and the message must describe the context the
          // value was met in.
          Context before = c;
          Result<EscMode> m = escapeFor(c, nextTextByte(l, k));
          if (!m) {
            std::string where = describeContext(before);
            // LostAt holds the offset plus one, so 0 means that no position is known.
            if (before.Js.Lost && before.Js.LostAt > 0) {
              Pos slash = positionOf(T.Source, before.Js.LostAt - 1);
              where += "; the '/' is at " + positionPrefix(T.Name, slash);
              where.resize(where.size() - 2);  // the prefix's ": "
            }
            return fail(n.P, std::string(n.Action) + " " + m.Err.Text + " (" + where + ")");
          }
          // A range body can be analysed several times; the mode from the last pass, which has the
          // widest start, is the one that stays.
          T.Variants[static_cast<size_t>(variant)].Modes[n.ModeIndex] = m.Value;
          break;
        }
        case NodeKind::Set: break;
        case NodeKind::If:
        case NodeKind::With: {
          if (Error e = enter(n.P)) return e;
          // Both branches start from the same context. An empty else list leaves b equal to c, so
          // the body is then joined with the case where it is skipped.
          Context a = c, b = c;
          if (Error e = list(n.Body, a, variant, loopCtxs)) return e;
          if (Error e = list(n.Else, b, variant, loopCtxs)) return e;
          --Depth;
          if (!joinContexts(a, b, c)) {
            return fail(n.P, std::string(n.K == NodeKind::If ? "{{if}}" : "{{with}}") +
                                 " branches end in different contexts: " + describeDifference(a, b));
          }
          break;
        }
        case NodeKind::Range:
          if (Error e = range(n, c, variant, loopCtxs)) return e;
          break;
        case NodeKind::Call: {
          if (Error e = enter(n.P)) return e;
          Result<int32_t> callee = call(n.Def, c);
          if (!callee) return callee.Err;
          --Depth;
          // Variants is indexed only after call returns, because call can append to it and move
          // its elements.
          T.Variants[static_cast<size_t>(variant)].Callees[n.CalleeIndex] = callee.Value;
          break;
        }
        case NodeKind::Break:
        case NodeKind::Continue:
          // The pointer is null outside a range, also at the top of a called definition, so a jump
          // there never reaches the caller's loop.
          if (loopCtxs != nullptr) loopCtxs->push_back(c);
          break;
      }
    }
    return noError();
  }

  // A range body runs any number of times: it must end where it starts, and so must every
  // break and continue.
  // outerLoop: the jumps of an enclosing range, which a break in the else branch belongs to.
  Error range(const Node& n, Context& c, int32_t variant, std::vector<Context>* outerLoop) {
    if (Error e = enter(n.P)) return e;
    Context start = c;
    // The start can widen twice: if pass 0 turns S0 into S1 and pass 1 turns S1 into S2, pass 2
    // must leave S2 unchanged or the range is refused.
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<Context> jumps;
      Context end = start;
      if (Error e = list(n.Body, end, variant, &jumps)) return e;
      jumps.push_back(end);
      // Joining begins with the start itself, so the result also covers a loop that has not run
      // yet.
      Context joined = start;
      bool ok = true;
      for (const Context& j : jumps) {
        Context next;
        if (!joinContexts(joined, j, next)) {
          ok = false;
          end = j;
          break;
        }
        joined = next;
      }
      if (!ok) {
        return fail(n.P,
                    "{{range}} body ends in a different context than it starts: " + describeDifference(start, end));
      }
      if (joined == start) break;
      if (pass == 2) {
        return fail(n.P,
                    "{{range}} body ends in a different context than it starts: " + describeDifference(start, joined));
      }
      start = joined;  // analyse again from the context that covers every iteration
    }
    // The else list starts from the widened context, not from the one the range was entered with.
    Context e = start;
    if (Error err = list(n.Else, e, variant, outerLoop)) return err;
    --Depth;
    if (!joinContexts(start, e, c)) {
      return fail(n.P, "{{range}} and its {{else}} end in different contexts: " + describeDifference(start, e));
    }
    return noError();
  }

  // Analyses sub-template def starting in c (once per starting context); c becomes its end.
  // Value: the variant that runs def from c.
  Result<int32_t> call(int32_t def, Context& c) {
    for (size_t k = 0; k < Memos.size(); ++k) {
      if (Memos[k].Def == def && Memos[k].Start == c) {
        if (Memos[k].Done) {
          c = Memos[k].End;
        } else {
          // c stays as it is here; the outer call that is still analysing this definition checks
          // the assumption when it finishes.
          Memos[k].Assumed = true;  // recursion: assume it ends where it starts
        }
        return okResult(Memos[k].Variant);
      }
    }
    const Def& d = T.Defs[static_cast<size_t>(def)];
    Variant v;
    v.Def = def;
    v.Modes.resize(d.PrintCount);
    v.Callees.assign(d.CallCount, -1);
    T.Variants.push_back(std::move(v));
    int32_t variant = static_cast<int32_t>(T.Variants.size() - 1);
    // An index rather than a reference, because nested calls append to Memos.
    size_t memo = Memos.size();
    Memos.push_back(Memo{def, c, variant, Context{}, false, false});
    Context start = c;
    if (Error e = list(d.Body, c, variant, nullptr)) return errResult<int32_t>(std::move(e));
    Memos[memo].Done = true;
    Memos[memo].End = c;
    // Only a definition that was re-entered must end where it starts; one that is not recursive
    // may end elsewhere, for example after opening a tag.
    if (Memos[memo].Assumed && !(c == start)) {
      return errResult<int32_t>(
          fail(d.P, "recursive template \"" + d.Name +
                        "\" ends in a different context than it starts: " + describeDifference(start, c)));
    }
    return okResult(variant);
  }

  Error run() {
    Context c;
    if (Result<int32_t> v = call(0, c); !v) return v.Err;
    if (!canEndIn(c)) {
      std::string text = "template ends inside " + describeContext(c);
      // QuoteAt is also an offset plus one. Pointing at the opening quote helps more than the end
      // of the source, where the problem is noticed.
      if (c.State == HtmlState::Attr && c.Attr.QuoteAt > 0 && c.Attr.Quote != Delim::Unquoted) {
        Pos q = positionOf(T.Source, c.Attr.QuoteAt - 1);
        return fail(q, "the quote that opens this attribute value is never closed (" + text + ")");
      }
      return fail(positionOf(T.Source, T.Source.size()), text);
    }
    return noError();
  }
};

}  // namespace

Error analyseTemplate(Template& t) {
  // Clearing makes the first variant pushed, that of definition 0, get index 0. After an error the
  // list may be partly filled.
  t.Variants.clear();
  Analyser a(t);
  return a.run();
}

}  // namespace tmpl
