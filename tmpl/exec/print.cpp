// Printing: a value's printed form (digits, true/false, the text), escaped as the mode
// chosen at load for its place says; stable texts escape once and are copied after that.
#include "tmpl/exec/escapers.h"
#include "tmpl/exec/execution.h"

namespace tmpl {
namespace {

// The escaping as one number below kKeptForm: the mode's four fields in seven bits.
uint32_t escapingKey(const EscMode& m) {
  static_assert(static_cast<uint32_t>(EscBase::UrlPart) < 8 && static_cast<uint32_t>(EscWrap::Unquoted) < 4);
  return static_cast<uint32_t>(m.Base) | static_cast<uint32_t>(m.Wrap) << 3 | uint32_t{m.UrlStart} << 5 |
         uint32_t{m.EmptyGuard} << 6;
}

// Text in an attribute value, quoted or not.
void putAttrEscaped(Execution& ex, EscWrap wrap, std::string_view text) {
  if (wrap == EscWrap::Unquoted)
    writeUnquotedAttrEscapedNumeric(ex.Cursor, text);
  else
    writeHtmlEscapedNumericQuotesAndPlus(ex.Cursor, text);
}

// The script form of a value is built in State.Script first when it lands in an attribute,
// then escaped for the attribute. State.Script is a store: its room is zeroed once, not on
// every such print.
[[gnu::noinline]] void printScript(Execution& ex, const EscMode& m, const Value& v, std::string_view text) {
  const bool quote = m.Base == EscBase::JsValue && isTextual(v);
  const bool wrapped = m.Wrap != EscWrap::None;
  Writer inner;
  if (wrapped) openStore(inner, ex.State.Script);
  Writer& dst = wrapped ? inner : ex.Cursor;
  if (quote) putChar(dst, '"');
  if (isTextual(v))
    writeJsStringEscaped(dst, text);
  else
    put(dst, text);
  if (quote) putChar(dst, '"');
  if (!wrapped) return;
  std::string_view script = storeBytes(inner);
  closeWriter(inner);
  putAttrEscaped(ex, m.Wrap, script);
}

// A srcdoc value: HTML text of the inner page, then attribute text.
[[gnu::noinline]] void printSrcdoc(Execution& ex, const EscMode& m, std::string_view text) {
  Writer inner;
  openStore(inner, ex.State.Script);
  writeHtmlEscapedNumericQuotesAndPlus(inner, text);
  std::string_view page = storeBytes(inner);
  closeWriter(inner);
  putAttrEscaped(ex, m.Wrap, page);
}

// Writes text, the printed form of v, escaped as m says: the one place where a print's
// escaping is chosen.
bool escapeValue(Execution& ex, const EscMode& m, const Value& v, std::string_view text) {
  if (m.EmptyGuard && text.empty()) {
    put(ex.Cursor, "\"\"", 2);  // an empty unquoted value would take in the text after it
    return true;
  }
  switch (m.Base) {
    case EscBase::Text:
      if (v.Type == Kind::Markup) return putRaw(ex, text);
      [[fallthrough]];
    case EscBase::Html: putAttrEscaped(ex, m.Wrap, text); return true;
    case EscBase::Url:
    case EscBase::Srcset:
      if (m.UrlStart && hasUnsafeScheme(text)) text = "#unsafe";
      writeUrlEscaped(ex.Cursor, text, m.Base == EscBase::Srcset, m.Wrap == EscWrap::Unquoted);
      return true;
    case EscBase::UrlPart: writeUrlComponent(ex.Cursor, text); return true;
    case EscBase::JsValue:
    case EscBase::JsString: printScript(ex, m, v, text); return true;
    case EscBase::Srcdoc: printSrcdoc(ex, m, text); return true;
  }
  return true;
}

// A stable text: its escaped form is made on the first print and copied after that.
void printStable(Execution& ex, const EscMode& m, const Value& v) {
  uint32_t key = escapingKey(m);
  if (const StableForm* form = findStableForm(ex.State.Stable, v.StableId, v.Text, key)) {
    put(ex.Cursor, formBytes(ex.State.Stable, *form));
    return;
  }
  size_t before = writtenSize(ex.Cursor);
  escapeValue(ex, m, v, v.Text);
  keepStableForm(ex.State.Stable, v.StableId, v.Text, key,
                 std::string_view(ex.Cursor.Buf->data() + before, writtenSize(ex.Cursor) - before));
}

[[gnu::cold, gnu::noinline]] bool failPrint(Execution& ex, const Node& n, const Frame& f, const Value& v) {
  return failAt(ex, n.P, f.Variant, "can't print value of type " + typeName(v));
}

// Every value but a text: its printed form, then escaped.
[[gnu::noinline]] bool printOther(Execution& ex, const Node& n, const Frame& f, const Value& v, const EscMode& m) {
  std::string_view text;
  char num[24];
  switch (v.Type) {
    case Kind::Text:
    case Kind::Markup: text = v.Text; break;
    case Kind::Int: {
      // Digits written backwards from the end of the buffer.
      uint64_t u = v.Int < 0 ? 0 - static_cast<uint64_t>(v.Int) : static_cast<uint64_t>(v.Int);
      size_t p = sizeof num;
      do {
        num[--p] = static_cast<char>('0' + u % 10);
        u /= 10;
      } while (u != 0);
      if (v.Int < 0) num[--p] = '-';
      // A space keeps a negative number from joining a "-" before it in script.
      if (v.Int < 0 && m.Base == EscBase::JsValue) num[--p] = ' ';
      text = std::string_view(num + p, sizeof num - p);
      break;
    }
    case Kind::Bool: text = v.Bool ? "true" : "false"; break;
    case Kind::Null: text = m.Base == EscBase::JsValue ? "null" : ""; break;
    case Kind::List:
    case Kind::Record: return failPrint(ex, n, f, v);
  }
  return escapeValue(ex, m, v, text);
}

}  // namespace

bool printValue(Execution& ex, const Node& n, const Frame& f, const Value& v) {
  const EscMode& m = f.Modes[n.ModeIndex];
  if (v.Type != Kind::Text) return printOther(ex, n, f, v, m);
  if (v.StableId != 0 && ex.KeptRanges == 0)
    printStable(ex, m, v);
  else
    escapeValue(ex, m, v, v.Text);
  return true;
}

}  // namespace tmpl
