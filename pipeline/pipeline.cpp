#include "pipeline/pipeline.h"

#include <chrono>
#include <string>

#include "base/die.h"
#include "base/fs.h"
#include "base/out_of_memory.h"
#include "base/path.h"
#include "base/sink.h"
#include "indexes/search.h"
#include "indexes/sitemap.h"
#include "intake/collect.h"
#include "linkcheck/linkcheck.h"
#include "markdown/markdown.h"
#include "output/output.h"
#include "pipeline/clear_output.h"
#include "pipeline/elapsed.h"
#include "pipeline/output_log.h"
#include "pipeline/project_lock.h"
#include "render/render.h"
#include "site/output_paths.h"
#include "site/sections.h"
#include "tmpl/tmpl.h"

namespace {

[[noreturn]] void fail(std::string_view context, const Error& err) {
  std::string msg;
  msg.append(context).append(": ").append(err.Text);
  die(msg);
}

void warnUnpublished(const PageList& pages) {
  for (const UnpublishedSection& u : unpublishedSections(pages)) {
    const char* noun = u.PageCount == 1 ? " page" : " pages";
    warn("section " + u.Slug + " is not published: " + std::to_string(u.PageCount) + noun + " left out");
  }
}

void renderAll(const tmpl::Template& t, const SectionList& sections, OutputLog& log) {
  Renderer r;
  initRenderer(r, t, sections);
  for (const Section& sec : sections) {
    const size_t n = sec.Pages.size();
    for (size_t i = 0; i < n; ++i) {
      const Page& page = *sec.Pages[i];
      PageLink prev, next;
      if (i > 0) prev = PageLink{sec.Pages[i - 1]->Title, sec.Pages[i - 1]->URL};
      if (i + 1 < n) next = PageLink{sec.Pages[i + 1]->Title, sec.Pages[i + 1]->URL};
      noteOutput(log, articlePath(page), page.SourcePath);
      if (Error err = renderPage(r, page, sec, i > 0 ? &prev : nullptr, i + 1 < n ? &next : nullptr)) {
        fail("render " + page.URL, err);
      }
    }
    noteOutput(log, sectionIndexPath(sec), "section index");
    if (Error err = renderSectionIndex(r, sec)) fail("render section index " + sec.Slug, err);
  }
  noteOutput(log, homePath(), "home page");
  if (Error err = renderHome(r)) fail("render home", err);
}

// Every page is written: nothing after this reads a page's HTML, and the memory it gives
// back serves the link check.
void releaseContent(PageList& pages) {
  for (std::unique_ptr<Page>& page : pages) std::string().swap(page->Content);
}

// The shared fonts of the sibling web site project, when it is there. Its failure is the
// one that does not end the run. A link there is read only when it stays inside that
// project: the tree is another project's, and a link out of it could publish any file.
void copyFonts() {
  const std::string website = joinPath({"..", "website"});
  const std::string src = joinPath({website, "static", "public", "fonts"});
  const std::string dst = joinPath({kOutputRoot, "public", "fonts"});
  Result<EntryKind> kind = statKind(src);
  if (!kind || kind.Value != EntryKind::Directory) return;
  if (Error err = copyDir(src, dst, website)) warn("copy fonts: " + err.Text);
}

}  // namespace

void runBuild() {
  // Before anything is read or deleted; the wait is not part of the build's time.
  lockProject();

  // Start-up: the converter is built once and serves every page.
  markdown::Converter md;
  const ConvertFn convert = [&md](std::string_view body, std::string& out, markdown::BodyNotes* notes) {
    return markdown::convert(md, body, out, notes);
  };

  const auto start = std::chrono::steady_clock::now();

  // A folder without content/ is not a project (it may hold another tool's dist/): stop with
  // the line collecting would give before anything is deleted.
  if (Result<EntryKind> content = lstatKind("content"); !content) fail("collect pages", content.Err);

  const std::string outputRoot(kOutputRoot);
  setMemoryStep("rm dist");
  if (Error err = clearOutput(outputRoot)) fail("rm " + outputRoot, err);

  setMemoryStep("collect pages");
  std::vector<PageSource> sources;
  Result<PageList> collected = collectPages(convert, "content", &sources);
  if (!collected) fail("collect pages", collected.Err);
  PageList& pages = collected.Value;
  warnUnpublished(pages);

  setMemoryStep("build sections");
  const SectionList sections = buildSections(pages);

  setMemoryStep("parse template");
  Result<tmpl::TemplatePtr> loaded = tmpl::loadTemplateFile("templates/page.html");
  if (!loaded) fail("parse template", loaded.Err);

  setMemoryStep("render");
  OutputLog written;
  renderAll(*loaded.Value, sections, written);
  releaseContent(pages);

  setMemoryStep("copy static");
  // A link in static/ is read only when its target lies inside the project.
  std::vector<std::string> copied;
  if (Error err = copyDir("static", outputRoot, ".", &copied)) fail("copy static", err);
  noteStaticCopy(written, copied, outputRoot, "static");
  setMemoryStep("copy fonts");
  copyFonts();

  setMemoryStep("generate search");
  if (Error err = generateSearch(pages, sections)) fail("generate search", err);
  setMemoryStep("generate sitemap");
  if (Error err = generateSitemap(sections)) fail("generate sitemap", err);

  setMemoryStep("check links");
  warnAll(checkSite(pages, sources, sections));

  int64_t total = 0;
  for (const Section& sec : sections) total += static_cast<int64_t>(sec.Pages.size());

  const int64_t ms = roundToMillis(std::chrono::steady_clock::now() - start);
  std::string line =
      "Built " + std::to_string(total) + " pages in " + formatMillis(ms) + " \xE2\x86\x92 " + outputRoot + "/\n";
  if (Error err = writeAll(1, "standard output", line)) fail("write summary", err);
}
