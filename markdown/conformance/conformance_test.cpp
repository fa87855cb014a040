// The converter against every example of CommonMark 0.31.2 and of the GFM table,
// strikethrough and task-list extensions, byte for byte once the published renderings are in
// our output profile, and against the profile's own cases (profile.json), which no published
// example covers. Every example is a test of its own, named by its number and section.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "markdown/conformance/examples.h"
#include "markdown/markdown.h"
#include "testing/support.h"

namespace {

struct Case {
  conformance_testing::Example Ex;
  bool Published = false;  // a published rendering: put into the profile, heading ids ignored
  std::string Problem;     // the data file could not be read
};

std::vector<Case> casesOf(const char* file, bool published) {
  std::string path = conformance_testing::dataDir() + "/" + file;
  auto loaded = conformance_testing::loadExamples(path);
  if (!loaded) {
    Case missing;
    missing.Problem = loaded.Err.Text;
    return {missing};
  }
  std::vector<Case> out;
  for (auto& ex : loaded.Value) out.push_back({std::move(ex), published, {}});
  return out;
}

std::string nameOf(const testing::TestParamInfo<Case>& info) {
  return info.param.Problem.empty() ? conformance_testing::caseName(info.param.Ex) : "DataMissing";
}

std::string visibleTabs(const std::string& s) {
  std::string out;
  for (char c : s) out += c == '\t' ? std::string("\u2192") : std::string(1, c);
  return out;
}

// Names the example in test listings in place of the bytes of the record.
void PrintTo(const Case& c, std::ostream* os) {
  if (c.Problem.empty())
    *os << "example " << c.Ex.Number << " (" << c.Ex.Section << ")";
  else
    *os << "no data";
}

class Example : public testing::TestWithParam<Case> {};

TEST_P(Example, Strict) {
  const Case& c = GetParam();
  ASSERT_TRUE(c.Problem.empty()) << c.Problem
                                 << "\nThe example suites are part of the repository: restore markdown/conformance/ "
                                    "(git checkout -- markdown/conformance).";
  const conformance_testing::Example& ex = c.Ex;
  markdown::Converter md;
  std::string actual;
  ASSERT_FALSE(markdown::convert(md, ex.Markdown, actual));
  std::string expected = ex.Html;
  if (c.Published) {
    expected = conformance_testing::toProfile(ex.Html, ex.Markdown);
    actual = conformance_testing::stripHeadingIds(actual, ex.Markdown);
  }
  EXPECT_EQ(expected, actual) << "example " << ex.Number << " (" << ex.Section << ")\n"
                              << "--- markdown (a tab shows as \u2192):\n"
                              << visibleTabs(ex.Markdown);
}

INSTANTIATE_TEST_SUITE_P(CommonMark, Example, testing::ValuesIn(casesOf("commonmark-0.31.2.json", true)), nameOf);
INSTANTIATE_TEST_SUITE_P(Gfm, Example, testing::ValuesIn(casesOf("gfm-extensions.json", true)), nameOf);
INSTANTIATE_TEST_SUITE_P(Profile, Example, testing::ValuesIn(casesOf("profile.json", false)), nameOf);

// A file cut short after an example would still parse; a gap in the numbering shows a lost one.
TEST(ConformanceData, CommonMarkExamplesAreNumberedWithoutGaps) {
  auto loaded = conformance_testing::loadExamples(conformance_testing::dataDir() + "/commonmark-0.31.2.json");
  ASSERT_TRUE(loaded) << loaded.Err.Text;
  for (size_t i = 0; i < loaded.Value.size(); ++i) {
    ASSERT_EQ(loaded.Value[i].Number, int(i + 1)) << "after example " << i;
  }
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// docs-md, the command-line form used by the benchmarks, writes what the library writes,
// whether its standard input is a file (mapped) or a pipe (read).
TEST(DocsMd, WritesWhatTheLibraryWrites) {
  auto loaded = conformance_testing::loadExamples(conformance_testing::dataDir() + "/commonmark-0.31.2.json");
  ASSERT_TRUE(loaded) << loaded.Err.Text;
  std::string body;
  for (const auto& ex : loaded.Value) body += ex.Markdown + "\n";
  markdown::Converter md;
  std::string expected;
  ASSERT_FALSE(markdown::convert(md, body, expected));

  common_testing::TempDir dir;
  dir.write("in.md", body);
  const std::string tool = DOCS_MD_TOOL;
  const std::string fromFile = "'" + tool + "' < '" + (dir / "in.md") + "' > '" + (dir / "file.html") + "'";
  const std::string fromPipe = "cat '" + (dir / "in.md") + "' | '" + tool + "' > '" + (dir / "pipe.html") + "'";
  ASSERT_EQ(std::system(fromFile.c_str()), 0) << fromFile;
  ASSERT_EQ(std::system(fromPipe.c_str()), 0) << fromPipe;
  EXPECT_EQ(readFile(dir / "file.html"), expected);
  EXPECT_EQ(readFile(dir / "pipe.html"), expected);
}

// The whole tool writes every example, given as a page, exactly as the library converts it:
// the front matter is cut off and the body reaches the template untouched.
TEST(DocsBuild, WritesEveryExampleAsTheLibraryConvertsIt) {
  common_testing::TempDir dir;
  dir.write("project/templates/page.html", "{{.Content}}");
  dir.write("project/static/.keep", "");
  std::vector<std::pair<std::string, std::string>> pages;  // file name, Markdown
  for (const char* file : {"commonmark-0.31.2.json", "gfm-extensions.json", "profile.json"}) {
    auto loaded = conformance_testing::loadExamples(conformance_testing::dataDir() + "/" + file);
    ASSERT_TRUE(loaded) << loaded.Err.Text;
    for (const auto& ex : loaded.Value) pages.push_back({file[0] + std::to_string(ex.Number), ex.Markdown});
  }
  for (const auto& [name, body] : pages)
    dir.write("project/content/getting-started/" + name + ".md", "---\n---\n" + body);
  const std::string command = "cd '" + (dir / "project") + "' && '" + DOCS_BUILD_TOOL + "' > ../out 2> ../err";
  ASSERT_EQ(std::system(command.c_str()), 0) << command << "\n" << readFile(dir / "err");
  for (const auto& [name, body] : pages) {
    markdown::Converter md;
    std::string expected;
    ASSERT_FALSE(markdown::convert(md, body, expected));
    const std::string page = dir / ("project/dist/getting-started/" + name + "/index.html");
    ASSERT_TRUE(std::ifstream(page).good()) << "no page written for " << name;
    EXPECT_EQ(readFile(page), expected) << name;
  }
}

}  // namespace
