#pragma once
// The three page renderers: article pages, section index pages and the home page. Each
// opens its output file (or ends the run through mustCreate), executes the page template
// with the page's PageData into it and returns the execution's or the write's failure.
#include <string>

#include "base/error.h"
#include "base/sink.h"
#include "render/nav.h"
#include "render/pagedata.h"
#include "site/site.h"
#include "tmpl/tmpl.h"

// What the renderers of one run share: the template and its executor, the published
// sections and the buffers that every page reuses (navigation values, texts, the sink).
// The navigation's texts are stable values: the executor keeps their escaped forms.
struct Renderer {
  const tmpl::Template* Tmpl = nullptr;
  const SectionList* Sections = nullptr;
  NavValues Nav;
  tmpl::ExecutorPtr Exec;
  PageText Text;
  PageData Data;
  PageValues Values;
  Sink Out;

  Renderer() = default;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;
};

// Both must outlive the renderer and stay unchanged.
void initRenderer(Renderer& r, const tmpl::Template& t, const SectionList& sections);

// prev and next are the neighbours of page in sec, or nullptr at either end. A page whose
// file would need the section index's file as its folder (a page named index.html) is an
// error that names its source, and nothing is written for it.
Error renderPage(Renderer& r, const Page& page, const Section& sec, const PageLink* prev, const PageLink* next);
Error renderSectionIndex(Renderer& r, const Section& sec);
Error renderHome(Renderer& r);

// The page at index i of sec, with its neighbours there.
Error renderPageAt(Renderer& r, const Section& sec, size_t i);

// The same three into memory: the page's bytes (those the file would hold) replace out.
Error renderPageBytesAt(Renderer& r, std::string& out, const Section& sec, size_t i);
Error renderSectionIndexBytes(Renderer& r, std::string& out, const Section& sec);
Error renderHomeBytes(Renderer& r, std::string& out);
