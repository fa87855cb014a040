// Execution: an explicit stack of frames (blocks, range loops, sub-template calls) walked
// with the value, writing as it goes: into a memory sink's buffer, or into the executor's
// store, which goes to a file sink's descriptor when it fills and at the end.
#include <string>
#include <vector>

#include "tmpl/exec/execution.h"

namespace tmpl {

void ExecutorDeleter::operator()(Executor* x) const { delete x; }

[[gnu::cold, gnu::noinline]] bool failAt(Execution& ex, Pos p, int32_t variant, const std::string& text) {
  const Def& d = ex.Tmpl.Defs[static_cast<size_t>(ex.Tmpl.Variants[static_cast<size_t>(variant)].Def)];
  ex.Err = makeError(positionPrefix(ex.Tmpl.Name, p) + "executing \"" + d.Name + "\": " + text);
  return false;
}

namespace {

[[gnu::cold, gnu::noinline]] bool failRange(Execution& ex, const Node& n, const Frame& f, const Value& v) {
  return failAt(ex, n.P, f.Variant, "range can't iterate over " + typeName(v));
}

[[gnu::cold, gnu::noinline]] bool failCallDepth(Execution& ex, const Node& n, const Frame& f) {
  return failAt(ex, n.P, f.Variant, "template calls nested deeper than " + std::to_string(kMaxCallDepth));
}

// Everything is read from parent before the push, which may move the stack.
void pushList(Execution& ex, NodeList l, const Frame& parent, const Value& dot) {
  Frame f;
  f.Next = l.Begin;
  f.End = l.Begin + l.Count;
  f.Dot = dot;
  f.Variant = parent.Variant;
  f.Modes = parent.Modes;
  f.VarBase = parent.VarBase;
  f.Type = FrameKind::Block;
  ex.State.Stack.push_back(f);
}

bool pushRange(Execution& ex, const Node& n, const Frame& f) {
  Value v;
  if (!evalValue(ex, n.Pipe, f, v)) return false;
  if (v.Type != Kind::List && v.Type != Kind::Null) return failRange(ex, n, f, v);
  if (v.Type == Kind::Null || v.Count == 0) {
    if (n.Else.Count != 0) pushList(ex, n.Else, f, f.Dot);
    return true;
  }
  Frame loop;
  loop.Dot = f.Dot;
  loop.Variant = f.Variant;
  loop.Modes = f.Modes;
  loop.VarBase = f.VarBase;
  loop.Type = FrameKind::Range;
  loop.Loop = &n;
  loop.Elems = v.Items;
  loop.Count = v.Count;
  loop.Index = 0;
  loop.KeepsElements = n.ElementOnly;
  ex.KeptRanges += loop.KeepsElements;
  ex.State.Stack.push_back(loop);
  return startIteration(ex, ex.State.Stack.back());
}

bool pushCall(Execution& ex, const Node& n, const Frame& f) {
  if (ex.CallDepth >= kMaxCallDepth) return failCallDepth(ex, n, f);
  Value dot;
  if (n.Pipe >= 0 && !evalValue(ex, n.Pipe, f, dot)) return false;
  int32_t callee = ex.Tmpl.Variants[static_cast<size_t>(f.Variant)].Callees[n.CalleeIndex];
  const Def& d = ex.Tmpl.Defs[static_cast<size_t>(n.Def)];
  Frame c;
  c.Next = d.Body.Begin;
  c.End = d.Body.Begin + d.Body.Count;
  c.Dot = dot;
  c.Variant = callee;
  c.Modes = ex.Tmpl.Variants[static_cast<size_t>(callee)].Modes.data();
  c.VarBase = static_cast<uint32_t>(ex.State.Vars.size());
  c.Type = FrameKind::Call;
  ex.State.Vars.resize(ex.State.Vars.size() + d.SlotCount);
  ex.State.Vars[c.VarBase] = dot;
  ++ex.CallDepth;
  ex.State.Stack.push_back(c);
  return true;
}

// The text a node carries for the text node after it, which the loop then steps over.
[[gnu::always_inline]] inline void putTextAfter(Execution& ex, const Node& n, uint32_t& pos) {
  if (n.HasTextAfter) {
    put(ex.Cursor, n.TextAfter);
    ++pos;
  }
}

// {{break}} leaves the innermost range; {{continue}} ends its current element.
void leaveElement(Execution& ex, bool leaveRange) {
  while (ex.State.Stack.back().Type != FrameKind::Range) ex.State.Stack.pop_back();
  if (leaveRange) {
    ex.KeptRanges -= ex.State.Stack.back().KeepsElements;
    ex.State.Stack.pop_back();
  } else {
    ex.State.Stack.back().Next = ex.State.Stack.back().End;
  }
}

// Runs the nodes of the top frame f (the next elements of a range included) until its
// list ends or a node pushes or pops a frame. Text, prints and branches of one text run
// here without a frame.
bool runFrame(Execution& ex, Frame& f) {
  const Node* nodes = ex.Tmpl.Nodes.data();
  uint32_t pos = f.Next;
  uint32_t end = f.End;
  for (;;) {
    while (pos < end) {
      const Node& n = nodes[pos++];
      switch (n.K) {
        case NodeKind::Text: put(ex.Cursor, n.Text); break;
        case NodeKind::Print: {
          const Value* v = refPipe(ex, n, f);
          if (v == nullptr || !printValue(ex, n, f, *v)) return false;
          putTextAfter(ex, n, pos);
          break;
        }
        case NodeKind::Set: {
          Value v;
          if (!evalValue(ex, n.Pipe, f, v)) return false;
          ex.State.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = v;
          break;
        }
        case NodeKind::If:
        case NodeKind::With: {
          const Value* v = refPipe(ex, n, f);
          if (v == nullptr) return false;
          if (n.Slot >= 0) ex.State.Vars[f.VarBase + static_cast<uint32_t>(n.Slot)] = *v;
          bool t = truth(*v);
          const NodeList& l = t ? n.Body : n.Else;
          if (l.Count == 0 || (l.Count == 1 && nodes[l.Begin].K == NodeKind::Text)) {
            if (l.Count != 0) put(ex.Cursor, nodes[l.Begin].Text);
            putTextAfter(ex, n, pos);
            break;
          }
          f.Next = pos;
          pushList(ex, l, f, (n.K == NodeKind::With && t) ? *v : f.Dot);
          return true;
        }
        case NodeKind::Range: f.Next = pos; return pushRange(ex, n, f);
        case NodeKind::Call: f.Next = pos; return pushCall(ex, n, f);
        case NodeKind::Break:
        case NodeKind::Continue: leaveElement(ex, n.K == NodeKind::Break); return true;
      }
      if (ex.ToFile && pendingBytes(ex) >= kStoreLimit) {
        f.Next = pos;
        if (!flushStore(ex)) return false;
      }
    }
    // The next element of a loop starts here, without a round through the stack.
    if (!nextIteration(ex, f)) {
      if (ex.Err) return false;
      break;
    }
    pos = f.Next;
    end = f.End;
  }
  f.Next = pos;
  return true;
}

bool runTemplate(Execution& ex, const Value& data) {
  ex.State.Stack.clear();
  ex.State.Vars.clear();
  const Def& main = ex.Tmpl.Defs[0];
  ex.State.Vars.resize(main.SlotCount);
  ex.State.Vars[0] = data;
  Frame top;
  top.Next = main.Body.Begin;
  top.End = main.Body.Begin + main.Body.Count;
  top.Dot = data;
  top.Variant = 0;
  top.Modes = ex.Tmpl.Variants[0].Modes.data();
  top.Type = FrameKind::Call;
  ex.State.Stack.push_back(top);
  while (!ex.State.Stack.empty()) {
    Frame& f = ex.State.Stack.back();
    if (f.Next < f.End) {
      if (!runFrame(ex, f)) return false;
      continue;
    }
    if (nextIteration(ex, f)) continue;
    if (ex.Err) return false;
    if (f.Type == FrameKind::Call) {
      ex.State.Vars.resize(f.VarBase);
      --ex.CallDepth;
    }
    ex.KeptRanges -= f.KeepsElements;
    ex.State.Stack.pop_back();
  }
  return true;
}

}  // namespace

ExecutorPtr newExecutor(const Template& t) {
  ExecutorPtr x(new Executor);
  x->Tmpl = &t;
  x->Fields.resize(t.Fields.size());
  return x;
}

Error execute(Executor& x, const Value& data, Sink& out) {
  Execution e(x, out);
  if (e.ToFile) {
    // What the sink holds goes first; a failure stays in out.Err, which the caller's own
    // flush reports.
    (void)sinkFlush(out);
    openStore(e.Cursor, x.Store);
  } else {
    openWriter(e.Cursor, out.Buffer);
  }
  bool ok = runTemplate(e, data);
  if (e.ToFile) {
    // What was written before an error stays; the error of the execution comes first.
    writePending(e);
    if (ok && out.Err) {
      e.Err = out.Err;
      ok = false;
    }
  }
  closeWriter(e.Cursor);
  if (!ok) return e.Err;
  return noError();
}

Error execute(const Template& t, const Value& data, Sink& out) {
  ExecutorPtr x = newExecutor(t);
  return execute(*x, data, out);
}

}  // namespace tmpl
