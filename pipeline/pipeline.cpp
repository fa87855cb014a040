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
#include "pipeline/steps.h"
#include "render/render.h"
#include "site/output_paths.h"
#include "site/sections.h"
#include "tmpl/tmpl.h"

namespace {

[[noreturn]] void fail(std::string_view context, const Error& err) { die(stepError(context, err).Text); }
[[noreturn]] void fail(const Error& err) { die(err.Text); }

void renderAll(const tmpl::Template& t, const SectionList& sections, OutputLog& log) {
  Renderer r;
  initRenderer(r, t, sections);
  for (const Section& sec : sections) {
    const size_t n = sec.Pages.size();
    for (size_t i = 0; i < n; ++i) {
      const Page& page = *sec.Pages[i];
      noteOutput(log, articlePath(page), page.SourcePath);
      if (Error err = renderPageAt(r, sec, i)) fail("render " + page.URL, err);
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
  for (std::shared_ptr<Page>& page : pages) std::string().swap(page->Content);
}

// The shared fonts of the sibling web site project, when it is there. Its failure is the
// one that does not end the run. A link there is read only when it stays inside that
// project: the tree is another project's, and a link out of it could publish any file.
void copyFonts() {
  if (!fontsPresent()) return;
  const std::string dst = joinPath({kOutputRoot, kFontsOutput});
  if (Error err = copyDir(std::string(kFontsDir), dst, std::string(kWebsiteDir))) warn(fontsCopyWarning(err));
}

}  // namespace

void runBuild() {
  // Before anything is read or deleted; the wait is not part of the build's time.
  lockProject();

  // Start-up: the converter is built once and serves every page.
  markdown::Converter md;
  const ConvertFn convert = convertWith(md);

  const auto start = std::chrono::steady_clock::now();

  // Before anything is deleted.
  if (Error err = checkProjectFolder()) fail(err);

  const std::string outputRoot(kOutputRoot);
  setMemoryStep("rm dist");
  if (Error err = clearOutput(outputRoot)) fail("rm " + outputRoot, err);

  setMemoryStep("collect pages");
  SourceList sources;
  Result<PageList> collected = collectPages(convert, std::string(kContentDir), &sources);
  if (!collected) fail("collect pages", collected.Err);
  PageList& pages = collected.Value;
  warnAll(unpublishedWarnings(pages));

  setMemoryStep("build sections");
  const SectionList sections = buildSections(pages);

  setMemoryStep("parse template");
  Result<tmpl::TemplatePtr> loaded = tmpl::loadTemplateFile(std::string(kTemplateFile));
  if (!loaded) fail("parse template", loaded.Err);

  setMemoryStep("render");
  OutputLog written;
  renderAll(*loaded.Value, sections, written);
  releaseContent(pages);

  setMemoryStep("copy static");
  // A link in static/ is read only when its target lies inside the project.
  std::vector<std::string> copied;
  if (Error err = copyDir(std::string(kStaticDir), outputRoot, ".", &copied)) fail("copy static", err);
  noteStaticCopy(written, copied, outputRoot, kStaticDir);
  setMemoryStep("copy fonts");
  copyFonts();

  setMemoryStep("generate search");
  if (Error err = generateSearch(pages, sections)) fail("generate search", err);
  setMemoryStep("generate sitemap");
  if (Error err = generateSitemap(sections)) fail("generate sitemap", err);

  setMemoryStep("check links");
  warnAll(checkSite(pages, sources, sections));

  const int64_t ms = roundToMillis(std::chrono::steady_clock::now() - start);
  const std::string line = summaryLine(publishedPageCount(sections), ms);
  if (Error err = writeAll(1, "standard output", line)) fail("write summary", err);
}
