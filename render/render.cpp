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

// Opens outPath, marks currentURL in the navigation, reads the year and executes the
// template with r.Data. Every byte is written and checked before the close, so a full disk
// is this page's failure; the close itself is not checked.
Error execute(Renderer& r, const std::string& outPath, std::string_view currentURL) {
  int fd = mustCreate(outPath);
  buildNav(r.Nav, *r.Sections, currentURL);
  r.Data.Nav = &r.Nav;
  r.Data.Year = currentYear();

  r.Out.Fd = fd;
  r.Out.Path = outPath;
  r.Out.Buffer.clear();
  r.Out.Err = noError();
  Error err = tmpl::execute(*r.Exec, pageValue(r.Values, r.Data), r.Out);
  Error written = sinkFlush(r.Out);
  ::close(fd);
  r.Out.Fd = -1;
  return err ? err : written;
}

}  // namespace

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
