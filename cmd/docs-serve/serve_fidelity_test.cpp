// The preview against the build: random sequences of the edits a writer makes, and after each
// one every file of a fresh docs-build's dist/ is what the preview serves at its URL (minus
// the reload script), the preview serves no file that dist/ lacks, and its warnings are the
// build's. When the build fails,
// the preview keeps serving the last good build's pages, with the failure over every page;
// the static files of that build are read as they are now (a stylesheet edit shows while
// the template is broken).
// DOCS_FIDELITY_STEPS sets the number of steps and DOCS_FIDELITY_SEED the sequence (a longer
// or another run by hand).
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>

#include "base/fs.h"
#include "base/json_string.h"
#include "base/path.h"
#include "cmd/docs-serve/serve_testing.h"
#include "testing/support.h"

namespace {

using common_testing::readAll;
using common_testing::TempDir;
using namespace serve_testing;

using Tree = std::map<std::string, std::string>;  // path below dist -> bytes

void readTree(const std::string& dir, const std::string& rel, Tree& out) {
  std::vector<DirEntry> entries;
  if (readDirSorted(rel.empty() ? dir : dir + "/" + rel, entries)) return;
  for (const DirEntry& e : entries) {
    const std::string sub = rel.empty() ? e.Name : rel + "/" + e.Name;
    if (e.Kind == EntryKind::Directory) {
      readTree(dir, sub, out);
    } else {
      out[sub] = readAll(dir + "/" + sub);
    }
  }
}

std::string fileListJson(const Tree& t) {
  std::string out = "[";
  for (const auto& [path, bytes] : t) {
    if (out.size() > 1) out.push_back(',');
    appendJsonString(out, path);
  }
  out.push_back(']');
  return out;
}

std::string encodePath(std::string_view path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out = "/";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

// The page as the build wrote it: the preview's script tag taken out.
std::string withoutScript(std::string body) {
  const std::string start = "<script src=\"/__docs-serve/client.js\"";
  const size_t at = body.find(start);
  if (at == std::string::npos) return body;
  size_t end = body.find("</script>", at);
  if (end == std::string::npos) return body;
  return body.erase(at, end + 9 - at);
}

constexpr char kTemplate[] =
    "<!DOCTYPE html>\n<html><head><title>{{.Title}}</title>\n"
    "<meta name=\"description\" content=\"{{.Description}}\">\n"
    "<link rel=\"canonical\" href=\"{{.Canonical}}\"><link rel=\"stylesheet\" href=\"{{.Root}}assets/site.css\">"
    "</head>\n<body>\n<nav>{{range .Nav}}<h2><a href=\"{{.URL}}\">{{.Title}}</a></h2><ul>"
    "{{range .Pages}}<li{{if .Active}} class=\"on\"{{end}}><a href=\"{{.URL}}\">{{.Title}}</a></li>{{end}}</ul>"
    "{{end}}</nav>\n<ol>{{range .Breadcrumbs}}<li>{{.Label}} {{.URL}}</li>{{end}}</ol>\n"
    "<main id=\"main\">{{.Content}}</main>\n"
    "{{with .Prev}}<a rel=\"prev\" href=\"{{.URL}}\">{{.Title}}</a>{{end}}"
    "{{with .Next}}<a rel=\"next\" href=\"{{.URL}}\">{{.Title}}</a>{{end}}\n"
    "<footer>{{.Year}} MARK</footer>\n</body></html>\n";

struct Fidelity {
  TempDir Dir;
  std::mt19937 Rng;
  std::vector<std::string> Pages;  // content files now there
  int Made = 0;
  bool TemplateBroken = false;

  explicit Fidelity(unsigned seed) : Rng(seed) {
    Dir.write("templates/page.html", kTemplate);
    Dir.write("static/assets/site.css", "body { margin: 0 }\n");
    Dir.write("static/robots.txt", "User-agent: *\n");
    Dir.write("static/404.html", "<!DOCTYPE html><title>Lost</title><body>Lost.</body>\n");
    Dir.write("content/README.md", "Not a page.\n");
    for (int i = 0; i < 8; ++i) addPage();
  }

  size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(Rng); }

  std::string section() {
    const char* const kSections[] = {"getting-started", "migrate", "migrate/deep", "getting-started/sub"};
    return kSections[pick(4)];
  }

  std::string pageText(int n) {
    std::string text = "---\ntitle: Page " + std::to_string(n) + "\n";
    if (pick(2) == 0) text += "description: About " + std::to_string(n) + " & more\n";
    if (pick(2) == 0) text += "order: " + std::to_string(pick(5)) + "\n";
    text += "---\n# Heading " + std::to_string(n) + "\n\nBody of *" + std::to_string(n) + "*.\n\n";
    text += "[home](/) [other](/migrate/p" + std::to_string(pick(12)) + "/) [frag](#heading-" +
            std::to_string(pick(12)) + ") [css](/assets/site.css)\n";
    return text;
  }

  void addPage() {
    const int n = Made++;
    const std::string path = "content/" + section() + "/p" + std::to_string(n) + ".md";
    Dir.write(path, pageText(n));
    Pages.push_back(path);
  }

  std::string replaceLine(const std::string& text, std::string_view key, const std::string& line) {
    std::string out;
    bool done = false;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      std::string_view l(text.data() + start, end - start);
      if (!done && l.starts_with(key)) {
        out += line;
        done = true;
      } else {
        out.append(l);
      }
      out += "\n";
      start = end + 1;
    }
    if (!done) out.insert(4, line + "\n");  // after the opening "---\n"
    return out;
  }

  void editField(std::string_view key, const std::string& line) {
    const std::string& path = Pages[pick(Pages.size())];
    Dir.write(path, replaceLine(readAll(Dir / path), key, line));
  }

  void move(const std::string& to) {
    const size_t i = pick(Pages.size());
    std::string from = Pages[i];
    common_testing::mustSucceed(makeDirs(Dir / dirPart(to)));
    EXPECT_EQ(::rename((Dir / from).c_str(), (Dir / to).c_str()), 0) << from << " " << to;
    Pages[i] = to;
  }

  // One edit of a kind picked at random; returns what it did, for messages.
  std::string edit() {
    // A broken template stays broken for a few edits of other kinds.
    const size_t kind = TemplateBroken && pick(2) == 0 ? 0 : pick(16);
    switch (kind) {
      case 0: {
        std::string t = kTemplate;
        t.replace(t.find("MARK"), 4, "MARK" + std::to_string(Made++));
        Dir.write("templates/page.html", t);
        TemplateBroken = false;
        return "template edit";
      }
      case 1:
        Dir.write("templates/page.html", std::string(kTemplate) + "{{if .Title}}\n");
        TemplateBroken = true;
        return "template broken";
      case 2: editField("title:", "title: Renamed " + std::to_string(Made++)); return "title";
      case 3: editField("order:", "order: " + std::to_string(pick(7))); return "order";
      case 4: editField("description:", "description: Said " + std::to_string(Made++)); return "description";
      case 5: {
        const std::string& path = Pages[pick(Pages.size())];
        Dir.write(path, readAll(Dir / path) + "\nMore text " + std::to_string(Made++) + " [gone](/nowhere/).\n");
        return "body " + path;
      }
      case 6: addPage(); return "add";
      case 7: {
        if (Pages.size() < 3) return edit();
        const size_t i = pick(Pages.size());
        ::unlink((Dir / Pages[i]).c_str());
        Pages.erase(Pages.begin() + static_cast<long>(i));
        return "delete";
      }
      case 8: move("content/" + section() + "/r" + std::to_string(Made++) + ".md"); return "rename";
      case 9: move("content/migrate/m" + std::to_string(Made++) + ".md"); return "move to migrate";
      case 10: move("content/drafts/d" + std::to_string(Made++) + ".md"); return "into an unpublished section";
      case 11:
        Dir.write("static/extra/f" + std::to_string(Made++) + ".txt", "extra " + std::to_string(pick(100)));
        return "static add";
      case 12: Dir.write("static/assets/site.css", "body { margin: " + std::to_string(Made++) + "px }\n"); return "css";
      case 13: {
        // A static file over a page's path: it replaces the page.
        std::string page = Pages[pick(Pages.size())];
        page = page.substr(8, page.size() - 11);  // below content/, without ".md"
        const std::string section = page.substr(0, page.find('/'));
        const std::string slug = page.substr(page.rfind('/') + 1);
        Dir.write("static/" + section + "/" + slug + "/index.html", "<p>static " + std::to_string(Made++) + "</p>\n");
        return "static over " + section + "/" + slug;
      }
      case 14: {
        // Emacs's lock file of a page being edited comes and goes.
        const std::string& page = Pages[pick(Pages.size())];
        const std::string lock = Dir / (dirPart(page) + "/.#" + std::string(basePart(page)));
        if (::unlink(lock.c_str()) != 0) {
          EXPECT_EQ(::symlink("user@host.4711:1700000000", lock.c_str()), 0);
        }
        Dir.write(page, readAll(Dir / page) + "\nSaved.\n");
        return "lock file of " + page;
      }
      default: {
        std::vector<DirEntry> entries;
        (void)readDirSorted(Dir / "static/extra", entries);
        if (entries.empty()) return edit();
        ::unlink((Dir / ("static/extra/" + entries[pick(entries.size())].Name)).c_str());
        return "static remove";
      }
    }
  }
};

// Builds told on the terminal (good ones on standard output, failed ones on standard error).
size_t buildsTold(const std::string& out, const std::string& err) {
  size_t n = 0;
  for (const std::string* text : {&out, &err}) {
    const std::string mark = text == &out ? ": built " : ": error: ";
    for (size_t at = text->find(mark); at != std::string::npos; at = text->find(mark, at + 1)) ++n;
  }
  return n;
}

TEST(DocsServeFidelity, EveryStepServesWhatTheBuildWrites) {
  const char* steps = std::getenv("DOCS_FIDELITY_STEPS");
  const int kSteps = steps != nullptr ? std::atoi(steps) : 24;
  const char* seed = std::getenv("DOCS_FIDELITY_SEED");
  Fidelity f(seed != nullptr ? static_cast<unsigned>(std::atol(seed)) : 20270105u);
  Serve s(DOCS_SERVE_PATH, f.Dir.path(), {"--port", "0"});
  ASSERT_TRUE(s.waitServing()) << s.errText();
  std::string err;
  Tree good;                        // the last good build's dist/
  std::vector<std::string> copied;  // its files that static/ holds
  for (int step = 0; step <= kSteps; ++step) {
    std::string what = "the first build";
    if (step > 0) {
      const size_t before = buildsTold(s.outSoFar(), err += s.errText());
      what = f.edit();
      // One build follows the edit; the wait's bound only turns a hang into a failure.
      for (int i = 0; i < kStartMillis / 10 && buildsTold(s.outSoFar(), err += s.errText()) == before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_GT(buildsTold(s.outSoFar(), err += s.errText()), before) << what;
    }
    SCOPED_TRACE("step " + std::to_string(step) + ": " + what);
    const int status = std::system(("cd '" + f.Dir.path() + "' && " DOCS_BUILD_PATH " >/dev/null 2>build.err").c_str());
    const std::string buildErr = readAll(f.Dir / "build.err");
    Tree dist;
    readTree(f.Dir / "dist", "", dist);
    const bool built = status == 0;
    if (built) {
      good = dist;
      copied.clear();
      for (const auto& [path, bytes] : good) {
        struct stat st;
        if (::stat((f.Dir / ("static/" + path)).c_str(), &st) == 0 && S_ISREG(st.st_mode)) copied.push_back(path);
      }
    }
    if (std::getenv("DOCS_FIDELITY_TRACE") != nullptr) {
      std::fprintf(stderr, "step %d: %s: %s, %zu files\n", step, what.c_str(), built ? "built" : "failed", good.size());
    }
    ASSERT_FALSE(good.empty()) << "the first build fails";
    EXPECT_EQ(s.request("/__docs-serve/files").Body, fileListJson(good));
    if (built) {
      EXPECT_EQ(s.request("/__docs-serve/warnings").Body, buildErr) << "the same warnings, in the same order";
    }
    for (const auto& [path, kept] : good) {
      const bool live = !built && std::find(copied.begin(), copied.end(), path) != copied.end();
      Response r = s.request(encodePath(path));
      // A copied file is served from static/ itself: one removed while the build fails is gone.
      struct stat st;
      if (live && ::stat((f.Dir / ("static/" + path)).c_str(), &st) != 0) {
        EXPECT_EQ(r.Status, 404) << path;
        continue;
      }
      const std::string bytes = live ? readAll(f.Dir / ("static/" + path)) : kept;
      ASSERT_EQ(r.Status, 200) << path;
      const bool html = path.ends_with(".html");
      EXPECT_EQ(html ? withoutScript(r.Body) : r.Body, bytes) << path;
      if (html && path != "404.html") {
        EXPECT_EQ(r.Body.find("data-docs-serve-build"), r.Body.rfind("data-docs-serve-build")) << path;
      }
    }
    if (!built) {
      // The page tells of the failure through the event stream: its state says so.
      EXPECT_NE(err.find(": error: parse template: page.html:"), std::string::npos) << err;
    }
  }
  EXPECT_EQ(s.stopWith(SIGINT), 0);
}

}  // namespace
