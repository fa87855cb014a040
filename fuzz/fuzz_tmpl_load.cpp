// The template loader on arbitrary template text: no crash, no hang; a rejected template
// names its position ("fuzz.html:LINE:COL: ..."); the same text loads the same way twice;
// and a template that loads executes with a sample page record without crashing, the same
// way twice (an execution error is fine and must name its position too).
#include <cstdint>
#include <string>
#include <string_view>

#include "base/sink.h"
#include "fuzz/check.h"
#include "render/shapes.h"
#include "tmpl/tmpl.h"

namespace {

// The position is the file name and two runs of digits, each closed by a colon. "fuzz.html:3:14:
// x" passes: the scan starts at index 10, takes "3" and then "14". "fuzz.html:3: x" fails, because
// the second run begins at a space and is empty.
bool hasPosition(std::string_view text) {
  std::string_view name = "fuzz.html:";
  if (text.substr(0, name.size()) != name) return false;
  size_t i = name.size();
  for (int part = 0; part < 2; ++part) {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    if (i == start || i >= text.size() || text[i] != ':') return false;
    ++i;
  }
  return true;
}

// Values are built from the inside out, each array being filled before the record or list made
// from it.
struct Sample {
  tmpl::Value PageFields[6], Pages[2], SectionFields[3], Sections[1], CrumbFields[4], Crumbs[2], LinkFields[2];
  tmpl::Value Link, Fields[10], Data;
  Sample() {
    using namespace tmpl;
    PageFields[0] = textValue("Move <email>");
    PageFields[1] = textValue("/migrate/move email/");
    PageFields[2] = boolValue(true);
    PageFields[3] = textValue("Backups & \"restores\"");
    PageFields[4] = textValue("javascript:alert(1)");
    PageFields[5] = boolValue(false);
    // Both pages share one array of six values, three to a page, so the second record starts at
    // index 3.
    Pages[0] = recordValue(sidebarPageShape, &PageFields[0]);
    Pages[1] = recordValue(sidebarPageShape, &PageFields[3]);
    SectionFields[0] = textValue("Migration Guides");
    SectionFields[1] = textValue("/migrate/");
    SectionFields[2] = listValue(Pages, 2);
    Sections[0] = recordValue(sidebarSectionShape, SectionFields);
    CrumbFields[0] = textValue("Migration Guides");
    CrumbFields[1] = textValue("/migrate/");
    CrumbFields[2] = textValue("Move <email>");
    CrumbFields[3] = textValue("");
    Crumbs[0] = recordValue(breadcrumbShape, &CrumbFields[0]);
    Crumbs[1] = recordValue(breadcrumbShape, &CrumbFields[2]);
    LinkFields[0] = textValue("Previous 'one'");
    LinkFields[1] = textValue("/migrate/a/");
    Link = recordValue(pageLinkShape, LinkFields);
    // A hex escape takes in every hex digit that follows it, so the space after \x94 is what ends
    // the last one.
    Fields[0] = textValue("Move <email> \xe2\x80\x94 Pelmora Docs");
    Fields[1] = textValue("");
    Fields[2] = markupValue("<p>Body &amp; more</p>\n");
    Fields[3] = textValue("../../");
    Fields[4] = textValue("https://docs.pelmora.com/migrate/move%20email/");
    Fields[5] = listValue(Sections, 1);
    Fields[6] = listValue(Crumbs, 2);
    Fields[7] = Link;
    // Null here, beside the filled record in the field before, lets one sample cover both a link
    // that is there and one that is not.
    Fields[8] = nullValue();
    Fields[9] = intValue(2026);
    Data = recordValue(pageDataShape, Fields);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first call and shared by all later inputs, hence const: a run must leave nothing
  // behind in it.
  static const Sample sample;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  Result<tmpl::TemplatePtr> first = tmpl::loadTemplate("fuzz.html", text);
  Result<tmpl::TemplatePtr> second = tmpl::loadTemplate("fuzz.html", text);
  if (static_cast<bool>(first) != static_cast<bool>(second) || first.Err.Text != second.Err.Text) {
    fuzz_testing::fail("two loads of the same text differ", fuzz_testing::shown(text));
  }
  // Past the comparison above both loads have the same result, so looking at the first is enough.
  if (!first) {
    if (!hasPosition(first.Err.Text)) {
      fuzz_testing::fail("load error without a position: " + first.Err.Text, fuzz_testing::shown(text));
    }
    return 0;
  }
  // One loaded template runs twice into separate sinks, so anything the first run changed in the
  // template can show up in the second.
  Sink a = memorySink(), b = memorySink();
  Error ea = tmpl::execute(*first.Value, sample.Data, a);
  Error eb = tmpl::execute(*first.Value, sample.Data, b);
  // The bytes are compared even when both runs fail, so output written before an error must match
  // as well.
  if (ea.Text != eb.Text || a.Buffer != b.Buffer) {
    fuzz_testing::fail("two executions differ", fuzz_testing::shown(text));
  }
  if (ea && !hasPosition(ea.Text)) {
    fuzz_testing::fail("execution error without a position: " + ea.Text, fuzz_testing::shown(text));
  }
  return 0;
}
