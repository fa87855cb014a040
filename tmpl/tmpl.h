#pragma once
// The page template engine: load once (parse and context analysis), execute many times
// with a value, writing into a sink as it goes. It knows nothing of the pages it renders.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/sink.h"

namespace tmpl {

// The field names of one kind of record, in order, shared by every record of that kind,
// so that a field name is resolved to an index once per shape, not per print.
struct Shape {
  std::string Name;                 // the type name used in messages, e.g. "SidebarPage"
  std::vector<std::string> Fields;  // field names in order
};

enum class Kind : uint8_t { Null, Bool, Int, Text, Markup, List, Record };

// A value handed to the template. It does not own what it points to: texts, list elements
// and record fields must outlive the execution.
struct Value {
  Kind Type = Kind::Null;
  bool Bool = false;
  // Text: 0, or a stable text's number. The caller keeps a stable text's bytes, at this
  // address, unchanged for as long as any executor that prints it lives, and numbers its
  // stable texts from 1 up; the executor then escapes each once and copies the result on
  // later prints (a sidebar that every page repeats). A number shared by two texts costs
  // speed, not correctness.
  // Record: 0, or a stable record's number, under the same promise for its fields and
  // everything they reach: the executor then keeps what a range body that reads only its
  // element wrote for the record, and copies it when the record comes again. A caller gives
  // the number only while the record holds what it held when the number was first given,
  // and takes it away (0) while the record differs (a sidebar entry marked active).
  uint32_t StableId = 0;
  // One of the two, by Type: every page reads thousands of values, so they are kept small.
  union {
    int64_t Int = 0;     // Int
    const Value* Items;  // List: the elements; Record: the fields in shape order
  };
  std::string_view Text;               // Text (plain, escaped on print) and Markup (trusted)
  size_t Count = 0;                    // List: element count; Record: field count
  const Shape* RecordShape = nullptr;  // Record only
};
static_assert(sizeof(Value) == 48);

inline Value nullValue() { return Value{}; }
inline Value boolValue(bool b) {
  Value v;
  v.Type = Kind::Bool;
  v.Bool = b;
  return v;
}
inline Value intValue(int64_t i) {
  Value v;
  v.Type = Kind::Int;
  v.Int = i;
  return v;
}
inline Value textValue(std::string_view s) {
  Value v;
  v.Type = Kind::Text;
  v.Text = s;
  return v;
}
inline Value stableTextValue(std::string_view s, uint32_t id) {
  Value v = textValue(s);
  v.StableId = id;
  return v;
}
inline Value markupValue(std::string_view s) {
  Value v;
  v.Type = Kind::Markup;
  v.Text = s;
  return v;
}
inline Value listValue(const Value* items, size_t count) {
  Value v;
  v.Type = Kind::List;
  v.Items = items;
  v.Count = count;
  return v;
}
// fields points at shape.Fields.size() values in the shape's order.
inline Value recordValue(const Shape& shape, const Value* fields) {
  Value v;
  v.Type = Kind::Record;
  v.Items = fields;
  v.Count = shape.Fields.size();
  v.RecordShape = &shape;
  return v;
}

struct Template;  // a parsed and analysed template; never changed after load
struct TemplateDeleter {
  void operator()(Template*) const;
};
using TemplatePtr = std::unique_ptr<Template, TemplateDeleter>;

// Reads and loads the file at path; positions in messages use its base name
// ("page.html:7:3: unexpected {{end}}"). A read failure is "open PATH: ..." / "read PATH: ...".
Result<TemplatePtr> loadTemplateFile(const std::string& path);
// Loads template text under the given name.
Result<TemplatePtr> loadTemplate(std::string_view name, std::string_view text);

// Checks, for data of the given shape, every field the template reads on its data where
// that is dot (outside {{with}} and {{range}} bodies): a name the shape lacks is an error,
// "page.html:3:9: can't evaluate field Tilte in type PageData; did you mean .Title?".
Error checkDotFields(const Template& t, const Shape& dotShape);

// Runs one template many times, keeping what one execution learns for the next: where
// each field sits in the record shapes met, the escaped forms of stable texts, what a range
// body wrote for each stable element, its stacks and the output buffer of file sinks. One execution at a time; it must
// not outlive the template.
struct Executor;
struct ExecutorDeleter {
  void operator()(Executor*) const;
};
using ExecutorPtr = std::unique_ptr<Executor, ExecutorDeleter>;
ExecutorPtr newExecutor(const Template& t);

// Executes the template with data as dot. Into a memory sink the output is appended to
// out.Buffer; into a file sink it is written to out.Fd from the executor's own buffer and,
// for kept range outputs, from where they are kept, 1 MiB at a time and the rest before
// execute returns. An error carries the
// template's position ("page.html:12:9: executing \"page.html\": ..."); what was written
// before it stays. A write failure stops the execution, is kept in out.Err and returned.
Error execute(Executor& x, const Value& data, Sink& out);
// The same with an executor made for this one execution.
Error execute(const Template& t, const Value& data, Sink& out);

}  // namespace tmpl
