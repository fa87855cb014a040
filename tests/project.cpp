/*
 * Lays out throwaway project trees for the tests and supplies texts to check a run against. The
 * constructors create the folders below a temporary root, and page and titledPage compose Markdown
 * sources that go through write, which puts the project folder in front of each name. The
 * templates turn page data into markup that a test can search, while isElapsedText and sitemapOf
 * deal with the summary line and the sitemap.
 */
#include "tests/project.h"

#include <unistd.h>

#include <cstdlib>

#include "base/path.h"

namespace tool_testing {

// The with blocks print nothing for an absent neighbour, so a test can read a missing rel="prev"
// as the start of the reading order.
const std::string_view kFlatTemplate =
    "<!DOCTYPE html>\n<title>{{.Title}}</title>\n<link rel=\"canonical\" href=\"{{.Canonical}}\">\n"
    "{{range .Breadcrumbs}}<li>{{if .URL}}<a href=\"{{.URL}}\">{{.Label}}</a>{{else}}{{.Label}}{{end}}</li>\n{{end}}"
    "{{with .Prev}}<a rel=\"prev\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "{{with .Next}}<a rel=\"next\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "<main>\n{{.Content}}</main>\n";

const std::string_view kNavTemplate =
    "<!DOCTYPE html>\n<title>{{.Title}}</title>\n<link rel=\"stylesheet\" href=\"{{.Root}}style.css\">\n"
    "<nav>{{range .Nav}}<h2><a href=\"{{.URL}}\">{{.Title}}</a></h2>\n"
    "{{range .Pages}}<a href=\"{{.URL}}\"{{if .Active}} "
    "aria-current=\"page\"{{end}}>{{.Title}}</a>\n{{end}}{{end}}</nav>\n"
    "{{with .Prev}}<a rel=\"prev\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "{{with .Next}}<a rel=\"next\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "<main>\n{{.Content}}</main>\n";

Project::Project() {
  Dir = Root / "proj";
  Outside = Root / "outside";
  Root.mkdir("proj");
  Root.write("outside/keep.txt", "outside the project\n");
}

Project::Project(std::string_view pageTemplate) : Project() {
  mkdir("content");
  mkdir("static");
  write("templates/page.html", pageTemplate);
}

void Project::write(std::string_view rel, std::string_view bytes, mode_t mode) const {
  Root.write("proj/" + std::string(rel), bytes, mode);
}

void Project::mkdir(std::string_view rel) const { Root.mkdir("proj/" + std::string(rel)); }

// The target is stored as given, so a relative one resolves from the link's own directory and not
// from the project folder. A name that already exists makes the call fail and aborts the test
// process.
void Project::symlink(std::string_view target, std::string_view rel) const {
  std::string link = path(rel);
  common_testing::mustSucceed(makeDirs(dirPart(link)));
  if (::symlink(std::string(target).c_str(), link.c_str()) != 0) std::abort();
}

// The entry itself is examined, so has is true even for a dangling link. A failed lookup counts as
// Missing.
EntryKind Project::kind(std::string_view rel) const {
  Result<EntryKind> k = lstatKind(path(rel));
  return k ? k.Value : EntryKind::Missing;
}

// Non-empty front matter must end in a newline, or the closing --- would join its last line.
void Project::page(std::string_view rel, std::string_view frontMatter, std::string_view body) const {
  write("content/" + std::string(rel), "---\n" + std::string(frontMatter) + "---\n" + std::string(body));
}

void Project::titledPage(std::string_view rel, std::string_view title, std::string_view body, long order) const {
  page(rel, "title: " + std::string(title) + "\norder: " + std::to_string(order) + "\n", body);
}

void minimalProject(const Project& p, std::string_view tmpl) {
  p.write("templates/page.html", tmpl);
  p.write("static/style.css", "body{}\n");
  p.mkdir("content");
}

bool isElapsedText(std::string_view t) {
  if (t == "0s") return true;
  if (t.size() > 2 && t.substr(t.size() - 2) == "ms") {
    std::string_view n = t.substr(0, t.size() - 2);
    // One to three digits without a leading zero: 187ms passes, 0ms and 1000ms do not.
    if (n.empty() || n.size() > 3 || n[0] == '0') return false;
    for (char c : n)
      if (c < '0' || c > '9') return false;
    return true;
  }
  if (t.empty() || t.back() != 's') return false;
  // [Nh][Nm]S[.fff]s
  bool digit = false;
  // Each h, m or dot needs a digit before it and clears the flag, so a digit must follow again
  // before the final s: 2m5.1s passes, .5s and 1.s fail.
  for (char c : t.substr(0, t.size() - 1)) {
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if ((c == 'h' || c == 'm' || c == '.') && digit) {
      digit = false;
    } else {
      return false;
    }
  }
  return digit;
}

// Writes just the entries passed, in their order, so the home page must be among them. URLs are
// appended to the host unescaped and need their leading slash.
std::string sitemapOf(std::initializer_list<std::pair<std::string_view, std::string_view>> entries) {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                    "<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
  for (const auto& [url, priority] : entries) {
    out += "  <url>\n    <loc>https://docs.pelmora.com" + std::string(url) +
           "</loc>\n    <changefreq>monthly</changefreq>\n    <priority>" + std::string(priority) +
           "</priority>\n  </url>\n";
  }
  out += "</urlset>\n";
  return out;
}

}  // namespace tool_testing
