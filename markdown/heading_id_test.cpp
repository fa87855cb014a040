// Heading identifiers: taken from the source text, unique within one document only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markdown/heading_id.h"
#include "markdown/markdown.h"

namespace markdown {
namespace {

// The id attributes of the headings in html, in order.
std::vector<std::string> headingIds(const std::string& html) {
  std::vector<std::string> ids;
  for (size_t p = html.find("<h"); p != std::string::npos; p = html.find("<h", p + 1)) {
    // Other tags that begin with <h, such as <hr>, fail the digit test and are passed over.
    if (p + 2 >= html.size() || html[p + 2] < '1' || html[p + 2] > '6') continue;
    std::string_view rest = std::string_view(html).substr(p + 3);
    if (!rest.starts_with(" id=\"")) continue;
    size_t end = rest.find('"', 5);
    ids.emplace_back(rest.substr(5, end - 5));
  }
  return ids;
}

// md comes from the caller so that one converter can serve several documents in turn.
std::vector<std::string> idsOf(Converter& md, std::string_view body) {
  std::string html;
  Error err = convert(md, body, html);
  EXPECT_FALSE(err) << err.Text;
  return headingIds(html);
}

TEST(HeadingIds, ExampleTable) {
  struct Row {
    const char* Markdown;
    std::vector<std::string> Ids;
  };
  // References count as source characters: &amp; loses its & and ; but leaves amp. A bare &
  // dropped from between two spaces leaves two dashes, as in install-fast--easy. In the FAQ row
  // the third heading's own faq-1 is already taken, so it becomes faq-1-1.
  const Row rows[] = {
      {"## Getting Started\n", {"getting-started"}},
      {"## Install *fast* & easy\n", {"install-fast--easy"}},
      {"## Step 1: Log in\n", {"step-1-log-in"}},
      {"## Tom &amp; Jerry\n", {"tom-amp-jerry"}},
      {"## See [the guide](/migrate/x/)\n", {"see-the-guidemigratex"}},
      {"## Intro {#start}\n", {"intro-start"}},
      {"## C#\n", {"c"}},
      {"### Title ###\n", {"title"}},
      {"## Café au lait\n", {"caf-au-lait"}},
      {"## ?!¿¡\n", {"heading"}},
      {"#\n", {"heading"}},
      {"## FAQ\n## FAQ\n## FAQ-1\n", {"faq", "faq-1", "faq-1-1"}},
      {"About this\nGuide\n===\n", {"guide"}},
  };
  // One converter runs every row, and two neighbouring rows both expect a plain "heading", which
  // holds only if the identifiers start afresh with each conversion.
  Converter md;
  for (const Row& r : rows) EXPECT_EQ(idsOf(md, r.Markdown), r.Ids) << r.Markdown;
}

TEST(HeadingIds, SourceTextRules) {
  struct Row {
    const char* Markdown;
    std::vector<std::string> Ids;
  };
  const Row rows[] = {
      {"## a - b\n", {"a---b"}},                   // runs of '-' are not merged
      {"## _x_\n", {"-x-"}},                       // a '-' at either end remains
      {"## A\tB\n", {"a-b"}},                      // a tab inside is one '-'
      {"## \\*x\\* `y` <b>z</b>\n", {"x-y-bzb"}},  // escapes, code and tags as they stand
      {"##   spaced   \n", {"spaced"}},
      {"## x #####   \n", {"x"}},  // the closing sequence is not content
      {"## x\\#\n", {"x"}},
      {"## 日本語\n## 日本語\n", {"heading", "heading-1"}},
      {"Setext *one*\n---\n", {"setext-one"}},
      {"[r]: /u\nLast\n===\n", {"last"}},  // a definition above is not content
      {"> ## Quoted\n- # Listed\n", {"quoted", "listed"}},
      {"# x\n# x\n# x-1\n# x\n", {"x", "x-1", "x-1-1", "x-2"}},
      {"# x-1\n# x\n# x\n", {"x-1", "x", "x-2"}},
      {"# heading\n#\n", {"heading", "heading-1"}},
      // Numbered identifiers are implied by their base's count, not recorded: each of
      // these must still meet the ones given out before it.
      {"# x\n# x\n# x\n# x-2\n# x-1\n", {"x", "x-1", "x-2", "x-2-1", "x-1-1"}},
      {"# x\n# x-2\n# x\n# x\n# x\n", {"x", "x-2", "x-1", "x-3", "x-4"}},
      {"# x\n# x\n# x-0\n# x-01\n# x-1-\n", {"x", "x-1", "x-0", "x-01", "x-1-"}},
      {"# x\n# x\n# x-1\n# x-1\n# x-1-1\n", {"x", "x-1", "x-1-1", "x-1-2", "x-1-1-1"}},
      {"# -1\n# -1\n# -\n# -\n", {"-1", "-1-1", "-", "--1"}},
  };
  Converter md;
  for (const Row& r : rows) EXPECT_EQ(idsOf(md, r.Markdown), r.Ids) << r.Markdown;
}

TEST(HeadingIds, UniqueWithinOneDocumentOnly) {
  Converter md;
  EXPECT_EQ(idsOf(md, "# Setup\n# Setup\n"), (std::vector<std::string>{"setup", "setup-1"}));
  EXPECT_EQ(idsOf(md, "# Setup\n"), (std::vector<std::string>{"setup"}));
}

TEST(HeadingIds, ManyEqualHeadingsNumberInOrder) {
  // The slot table starts at 64 and doubles before it would be more than half full, so 3000
  // entries take it to 8192, and each doubling has to place the earlier entries again.
  std::string body;
  for (int i = 0; i < 3000; i++) body += "## Same\n";
  Converter md;
  std::vector<std::string> ids = idsOf(md, body);
  // ASSERT ends the test here, since ids[2999] would read past the end of a shorter result.
  ASSERT_EQ(ids.size(), 3000u);
  EXPECT_EQ(ids[0], "same");
  EXPECT_EQ(ids[1], "same-1");
  EXPECT_EQ(ids[2999], "same-2999");
}

TEST(HeadingIds, Candidate) {
  struct Row {
    std::string_view Source;
    const char* Id;
  };
  const Row rows[] = {
      {"", "heading"},      {" \t\v\f\r\n", "heading"}, {"\vA B\f", "a-b"},
      {"x\x01y\x7f", "xy"}, {"\xff\xfeok", "ok"},       {"MiXeD_Case-9", "mixed-case-9"},
  };
  std::string out;
  for (const Row& r : rows) {
    headingCandidate(r.Source, out);
    EXPECT_EQ(out, r.Id) << r.Source;
  }
}

}  // namespace
}  // namespace markdown
