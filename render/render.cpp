#include "render/render.h"

#include <unistd.h>

#include "output/output.h"
#include "site/output_paths.h"

void initRenderer(Renderer& r, const tmpl::Template& t, const SectionList& sections) {
  r.Tmpl = &t;
  r.Sections = &sections;
  r.Exec = tmpl::newExecutor(t);
  r.Out = fileSink(-1, "");
}

namespace {

// Marks currentURL in the navigation, reads the year and executes the template with r.Data
// into r.Out.
Error executeInto(Renderer& r, std::string_view currentURL) {
  buildNav(r.Nav, *r.Sections, currentURL);
  r.Data.Nav = &r.Nav;
  r.Data.Year = currentYear();
  r.Out.Buffer.clear();
  r.Out.Err = noError();
  Error err = tmpl::execute(*r.Exec, pageValue(r.Values, r.Data), r.Out);
  Error written = sinkFlush(r.Out);
  return err ? err : written;
}

// Opens outPath and executes into it. Every byte is written and checked before the close, so
// a full disk is this page's failure; the close itself is not checked.
Error execute(Renderer& r, const std::string& outPath, std::string_view currentURL) {
  int fd = mustCreate(outPath);
  r.Out.Fd = fd;
  r.Out.Path = outPath;
  Error err = executeInto(r, currentURL);
  ::close(fd);
  r.Out.Fd = -1;
  return err;
}

Error executeToMemory(Renderer& r, std::string& out, std::string_view currentURL) {
  r.Out.Fd = -1;
  r.Out.Path.clear();
  Error err = executeInto(r, currentURL);
  out.swap(r.Out.Buffer);
  r.Out.Buffer.clear();
  return err;
}

// The neighbours of the page at i in sec: filled in prev and next, null at either end.
struct Neighbours {
  PageLink Prev, Next;
  const PageLink* PrevAt = nullptr;
  const PageLink* NextAt = nullptr;
  Neighbours(const Section& sec, size_t i) {
    const size_t n = sec.Pages.size();
    if (i > 0) {
      Prev = PageLink{sec.Pages[i - 1]->Title, sec.Pages[i - 1]->URL};
      PrevAt = &Prev;
    }
    if (i + 1 < n) {
      Next = PageLink{sec.Pages[i + 1]->Title, sec.Pages[i + 1]->URL};
      NextAt = &Next;
    }
  }
};

}  // namespace

Error renderPageAt(Renderer& r, const Section& sec, size_t i) {
  const Neighbours around(sec, i);
  return renderPage(r, *sec.Pages[i], sec, around.PrevAt, around.NextAt);
}

Error renderPage(Renderer& r, const Page& page, const Section& sec, const PageLink* prev, const PageLink* next) {
  // A page named index.html would need the section index's file as its folder: the one
  // place where two output paths cross, and the error has to say which file makes it.
  const std::string path = articlePath(page);
  const std::string index = sectionIndexPath(sec);
  if (path.starts_with(index) && path.size() > index.size() && path[index.size()] == '/') {
    return makeError(page.SourcePath + ": its page " + path + " needs the section index " + index + " as a folder");
  }
  std::string_view current = fillArticleData(r.Data, r.Text, page, sec, prev, next);
  return execute(r, path, current);
}

Error renderSectionIndex(Renderer& r, const Section& sec) {
  std::string_view current = fillSectionIndexData(r.Data, r.Text, sec);
  return execute(r, sectionIndexPath(sec), current);
}

Error renderHome(Renderer& r) {
  std::string_view current = fillHomeData(r.Data, r.Text, *r.Sections);
  return execute(r, homePath(), current);
}

Error renderPageBytesAt(Renderer& r, std::string& out, const Section& sec, size_t i) {
  const Neighbours around(sec, i);
  std::string_view current = fillArticleData(r.Data, r.Text, *sec.Pages[i], sec, around.PrevAt, around.NextAt);
  return executeToMemory(r, out, current);
}

Error renderSectionIndexBytes(Renderer& r, std::string& out, const Section& sec) {
  std::string_view current = fillSectionIndexData(r.Data, r.Text, sec);
  return executeToMemory(r, out, current);
}

Error renderHomeBytes(Renderer& r, std::string& out) {
  std::string_view current = fillHomeData(r.Data, r.Text, *r.Sections);
  return executeToMemory(r, out, current);
}
