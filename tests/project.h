#pragma once
// A documentation project in a temporary directory, for running docs-build on it.
// Layout: BASE/proj is the project root; BASE/website/static/public/fonts is where the
// tool looks for the sibling project's fonts.
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "base/fs.h"
#include "base/testing.h"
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

struct Project {
  testing_support::TempDir Base;

  std::string dir() const { return Base / "proj"; }
  std::string path(std::string_view rel) const { return dir() + "/" + std::string(rel); }
  void write(std::string_view rel, std::string_view bytes, mode_t mode = 0644) const {
    Base.write("proj/" + std::string(rel), bytes, mode);
  }
  void mkdir(std::string_view rel) const { Base.mkdir("proj/" + std::string(rel)); }
  std::string read(std::string_view rel) const { return testing_support::readAll(path(rel)); }
  EntryKind kind(std::string_view rel) const {
    Result<EntryKind> k = lstatKind(path(rel));
    return k ? k.Value : EntryKind::Missing;
  }
  bool has(std::string_view rel) const { return kind(rel) != EntryKind::Missing; }
  // A page: front matter lines, then the body.
  void page(std::string_view rel, std::string_view frontMatter, std::string_view body) const {
    write("content/" + std::string(rel), "---\n" + std::string(frontMatter) + "---\n" + std::string(body));
  }
  RunResult run(const RunOptions& opt = {}) const { return runTool(dir(), opt); }
};

// The template, one stylesheet and an empty content directory.
inline void minimalProject(const Project& p, std::string_view tmpl = kDumpTemplate) {
  p.write("templates/page.html", tmpl);
  p.write("static/style.css", "body{}\n");
  p.mkdir("content");
}

// Whether text is an elapsed time of the summary line: "0s", "187ms", "1.5s", "2m5.1s", ...
bool isElapsedText(std::string_view text);

// The sitemap expected for the home page, then entries of (site-relative URL, priority).
std::string sitemapOf(std::initializer_list<std::pair<std::string_view, std::string_view>> entries);

}  // namespace tool_testing
