// tmpl-batch: loads and runs many templates in one process, for the template differential
// check. Standard input is a run of records, each a 4-byte little-endian length and that
// many bytes of template. For each, a record goes to standard output: "refused\n" and the
// load message, or "ok\n", one line per print action ("M3 js-string": the field printed
// and the escaping chosen), an empty line, and the page. The data: fields M0..M15 hold the
// texts "zqv0k".."zqv15k", Y is true, N false, E the empty text, L a list of two texts,
// D the text "y--".
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "base/die.h"
#include "base/sink.h"
#include "fuzz/batch_records.h"
#include "tmpl/inspect.h"
#include "tmpl/tmpl.h"

namespace {

constexpr int kMarkers = 16;

}  // namespace

int main() {
  std::deque<std::string> texts;
  std::vector<std::string> names;
  for (int i = 0; i < kMarkers; ++i) {
    names.push_back("M" + std::to_string(i));
    texts.push_back("zqv" + std::to_string(i) + "k");
  }
  for (const char* n : {"Y", "N", "E", "L", "D"}) names.push_back(n);
  tmpl::Shape shape{"D", names};
  std::vector<tmpl::Value> fields;
  for (int i = 0; i < kMarkers; ++i) fields.push_back(tmpl::textValue(texts[size_t(i)]));
  fields.push_back(tmpl::boolValue(true));
  fields.push_back(tmpl::boolValue(false));
  fields.push_back(tmpl::textValue(""));
  texts.push_back("zqvLak");
  texts.push_back("zqvLbk");
  std::vector<tmpl::Value> items{tmpl::textValue(texts[kMarkers]), tmpl::textValue(texts[kMarkers + 1])};
  fields.push_back(tmpl::listValue(items.data(), items.size()));
  fields.push_back(tmpl::textValue("y--"));
  tmpl::Value data = tmpl::recordValue(shape, fields.data());

  std::string in = fuzz_testing::readStandardInput();
  std::string out, rec;
  size_t pos = 0;
  while (pos < in.size()) {
    if (in.size() - pos < 4) die("tmpl-batch: a record is cut short");
    uint32_t n = 0;
    for (int i = 0; i < 4; i++) n |= uint32_t(uint8_t(in[pos + i])) << (8 * i);
    pos += 4;
    if (in.size() - pos < n) die("tmpl-batch: a record is cut short");
    std::string_view text = std::string_view(in).substr(pos, n);
    pos += n;
    auto t = tmpl::loadTemplate("page.html", text);
    if (!t) {
      rec = "refused\n" + t.Err.Text;
    } else {
      rec = "ok\n";
      for (const tmpl::PrintChoice& c : tmpl::printChoices(*t.Value)) {
        std::string_view a = c.Action;  // "{{.M3}}"
        if (a.size() > 5 && a.substr(0, 3) == "{{.") a = a.substr(3, a.size() - 5);
        rec.append(a);
        rec += ' ';
        rec += c.Escaping;
        rec += '\n';
      }
      rec += '\n';
      Sink s = memorySink();
      if (Error e = tmpl::execute(*t.Value, data, s)) {
        rec = "failed\n" + e.Text;
      } else {
        rec += s.Buffer;
      }
    }
    fuzz_testing::appendLength(out, uint32_t(rec.size()));
    out += rec;
  }
  if (Error err = writeAll(1, "standard output", out)) die(err.Text);
  return 0;
}
