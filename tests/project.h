#pragma once
// A documentation project in a temporary directory, for running docs-build on it.
// Layout: Root/proj is the project, Root/outside a sibling that no run may touch, and
// Root/website/static/public/fonts is where the tool looks for the sibling site's fonts.
#include <sys/types.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "base/fs.h"
#include "testing/support.h"
#include "tests/run_tool.h"

namespace tool_testing {

// Prints every PageData field in plain text, one per line, and Content last.
inline constexpr std::string_view kDumpTemplate =
    "T={{.Title}}\n"
    "R={{.Root}}\n"
    "C={{.Canonical}}\n"
    "D={{.Description}}\n"
    "N={{range .Nav}}[{{.Title}} {{.URL}}:{{range .Pages}} {{.Title}}={{.URL}}{{if .Active}}*{{end}}{{end}}]{{end}}\n"
    "B={{range .Breadcrumbs}}({{.Label}}|{{.URL}}){{end}}\n"
    "P={{with .Prev}}{{.Title}}={{.URL}}{{end}}\n"
    "X={{with .Next}}{{.Title}}={{.URL}}{{end}}\n"
    "{{.Content}}\n";

// An HTML page template that shows every field but the navigation, and one that adds it.
extern const std::string_view kFlatTemplate;
extern const std::string_view kNavTemplate;

struct Project {
  common_testing::TempDir Root;
  std::string Dir;      // Root/proj
  std::string Outside;  // Root/outside, holding keep.txt

  // An empty project folder.
  Project();
  // A project of pageTemplate as templates/page.html and empty content/ and static/.
  explicit Project(std::string_view pageTemplate);

  std::string path(std::string_view rel) const { return Dir + "/" + std::string(rel); }
  void write(std::string_view rel, std::string_view bytes, mode_t mode = 0644) const;
  void mkdir(std::string_view rel) const;
  void symlink(std::string_view target, std::string_view rel) const;
  std::string read(std::string_view rel) const { return common_testing::readAll(path(rel)); }
  EntryKind kind(std::string_view rel) const;
  bool has(std::string_view rel) const { return kind(rel) != EntryKind::Missing; }

  // content/REL: the front matter lines, then the body.
  void page(std::string_view rel, std::string_view frontMatter, std::string_view body) const;
  // content/REL with a title and an order in its front matter.
  void titledPage(std::string_view rel, std::string_view title, std::string_view body = "Text.\n",
                  long order = 0) const;

  ToolRun run(const RunOptions& opt = {}) const { return runTool(Dir, opt); }
};

// The template, one stylesheet and an empty content directory.
void minimalProject(const Project& p, std::string_view tmpl = kDumpTemplate);

// Whether text is an elapsed time of the summary line: "0s", "187ms", "1.5s", "2m5.1s", ...
bool isElapsedText(std::string_view text);

// The sitemap expected for the home page, then entries of (site-relative URL, priority).
std::string sitemapOf(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

}  // namespace tool_testing
