#pragma once
// Test helpers: values with storage, and loading plus running a template in one call.
#include <deque>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/sink.h"
#include "tmpl/tmpl.h"

namespace tmpl_testing {

using tmpl::Value;

// Owns everything the values it makes point to.
struct Values {
  std::deque<std::string> Texts;
  std::deque<std::vector<Value>> Lists;
  std::deque<tmpl::Shape> Shapes;

  Value text(std::string_view s) {
    Texts.emplace_back(s);
    return tmpl::textValue(Texts.back());
  }
  Value markup(std::string_view s) {
    Texts.emplace_back(s);
    return tmpl::markupValue(Texts.back());
  }
  Value list(std::initializer_list<Value> items) {
    Lists.emplace_back(items);
    return tmpl::listValue(Lists.back().data(), Lists.back().size());
  }
  Value list(std::vector<Value> items) {
    Lists.push_back(std::move(items));
    return tmpl::listValue(Lists.back().data(), Lists.back().size());
  }
  const tmpl::Shape& shape(std::string name, std::vector<std::string> fields) {
    Shapes.push_back(tmpl::Shape{std::move(name), std::move(fields)});
    return Shapes.back();
  }
  Value record(const tmpl::Shape& s, std::initializer_list<Value> fields) {
    Lists.emplace_back(fields);
    Lists.back().resize(s.Fields.size());
    return tmpl::recordValue(s, Lists.back().data());
  }
};

// The output of loading and running text (named "page.html") with data, or
// "ERROR: " + the message of the load or execution failure.
inline std::string run(std::string_view text, const Value& data = Value{}) {
  auto t = tmpl::loadTemplate("page.html", text);
  if (!t) return "ERROR: " + t.Err.Text;
  Sink s = memorySink();
  Error e = tmpl::execute(*t.Value, data, s);
  if (e) return "ERROR: " + e.Text;
  return s.Buffer;
}

// The load error of text, or "" when it loads.
inline std::string loadError(std::string_view text) {
  auto t = tmpl::loadTemplate("page.html", text);
  return t ? std::string() : t.Err.Text;
}

}  // namespace tmpl_testing
