/*
 * Turns the project's files into a site held in memory and answers requests for its output from
 * there. buildSite has buildInto fill a fresh SiteSnapshot: content and template are read, pages,
 * copied files and indexes are placed in an OutputTree, and rendering and links are checked on the
 * way. SiteMemory carries stamps, the template, link findings and the last good snapshot from
 * build to build, so unchanged work can be kept. A failed build returns no snapshot and leaves
 * LastGood as it was. siteBytes follows a SiteFile's kind to stored bytes, a path to open, or the
 * snapshot's renderer.
 */
#include "serve/site_state.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>

#include "base/die.h"
#include "base/fs.h"
#include "base/json_string.h"
#include "base/path.h"
#include "base/printable.h"
#include "indexes/search.h"
#include "indexes/sitemap.h"
#include "linkcheck/linkcheck.h"
#include "output/output.h"
#include "pagerefs/page_refs.h"
#include "pipeline/elapsed.h"
#include "pipeline/output_log.h"
#include "pipeline/steps.h"
#include "site/layout.h"
#include "site/output_paths.h"
#include "site/sections.h"

namespace {

// "dist/migrate/a/index.html" -> "migrate/a/index.html".
std::string belowOutput(std::string_view path) { return std::string(path.substr(kOutputRoot.size() + 1)); }

std::string outputPath(std::string_view rel) { return joinPath({kOutputRoot, rel}); }

// On failure out keeps what the caller put there, so a default FileStamp stands for a file that
// cannot be stamped.
bool stampOfPath(const std::string& path, FileStamp& out) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  out = stampOf(st);
  return true;
}

// The output's files and folders as the writes of a build leave them: a later file at a
// path replaces the earlier one; a file where a folder is (or the other way round) fails as
// the write would.
struct OutputTree {
  SiteSnapshot& Site;

  Error addParents(std::string_view rel) {
    // Takes the path up to each slash: "a/b/c.html" gives "a", then "a/b". The last part is left
    // to the caller, which knows whether it is a file or a folder.
    for (size_t at = rel.find('/'); at != std::string_view::npos; at = rel.find('/', at + 1)) {
      std::string dir(rel.substr(0, at));
      if (Site.Files.count(dir) > 0) return fsError("mkdir", outputPath(dir), ENOTDIR);
      Site.Dirs.insert(std::move(dir));
    }
    return noError();
  }

  Error addFile(const std::string& rel, SiteFile file) {
    if (Site.Dirs.count(rel) > 0) return fsError("open", outputPath(rel), EISDIR);
    if (Error err = addParents(rel)) return err;
    // Assignment, not emplace: the later file has to win. Callers therefore place files in the
    // order a build writes them.
    Site.Files[rel] = std::move(file);
    return noError();
  }

  Error addDir(const std::string& rel) {
    // The output's root needs no entry; placeCopy passes an empty rel for the top of static/.
    if (rel.empty()) return noError();
    if (Site.Files.count(rel) > 0) return fsError("mkdir", outputPath(rel), EEXIST);
    if (Error err = addParents(rel)) return err;
    Site.Dirs.insert(rel);
    return noError();
  }
};

// The rendered pages, in the order docs-build writes them, with its warnings for a path
// written twice.
Error placePages(OutputTree& tree, OutputLog& log) {
  const SectionList& sections = tree.Site.Sections;
  for (size_t s = 0; s < sections.size(); ++s) {
    const Section& sec = sections[s];
    for (size_t i = 0; i < sec.Pages.size(); ++i) {
      std::string path = articlePath(*sec.Pages[i]);
      noteOutput(log, path, sec.Pages[i]->SourcePath);
      SiteFile f;
      // Section and Index are positions in site.Sections, which siteBytes uses to find the page
      // again, so the sections must keep their order once pages are placed.
      f.Kind = SiteFile::From::Article;
      f.Section = s;
      f.Index = i;
      if (Error err = tree.addFile(belowOutput(path), f)) return wrapError("create " + path, err);
    }
    std::string path = sectionIndexPath(sec);
    noteOutput(log, path, "section index");
    SiteFile f;
    f.Kind = SiteFile::From::SectionIndex;
    f.Section = s;
    if (Error err = tree.addFile(belowOutput(path), f)) return wrapError("create " + path, err);
  }
  noteOutput(log, homePath(), "home page");
  // A default SiteFile has the kind Home, so nothing needs to be set.
  return tree.addFile(belowOutput(homePath()), SiteFile{});
}

// A copied tree below the output's folder at: as copyDir leaves it.
Error placeCopy(OutputTree& tree, const std::vector<PlannedCopy>& planned, std::string_view at, bool fonts,
                std::vector<std::string>* copied) {
  for (const PlannedCopy& p : planned) {
    // A Rel of "." is the copied tree's own top folder and becomes at itself instead of a path
    // ending in a dot.
    const std::string rel = p.Rel == "." ? std::string(at) : joinPath({at, p.Rel});
    if (p.Directory) {
      if (Error err = tree.addDir(rel)) return err;
      continue;
    }
    SiteFile f;
    f.Kind = SiteFile::From::Copied;
    f.Source = p.Source;
    f.Fonts = fonts;
    if (Error err = tree.addFile(rel, std::move(f))) return err;
    // Files alone are listed, with the output root in front, in the form noteOutput gets for
    // pages.
    if (copied != nullptr) copied->push_back(outputPath(rel));
  }
  return noError();
}

// Renders what a build must have seen render once: every page after a new template, else the
// pages read anew (an index page fails, if at all, by its template).
Error checkRendering(SiteMemory& memory, SiteSnapshot& site, bool all) {
  // A renderer of its own, whose bytes are dropped: what counts is whether rendering fails. The
  // snapshot's renderer is made later, by siteBytes.
  Renderer r;
  initRenderer(r, *site.Template, site.Sections);
  std::string bytes;
  for (const Section& sec : site.Sections) {
    const size_t n = sec.Pages.size();
    for (size_t i = 0; i < n; ++i) {
      const Page& page = *sec.Pages[i];
      // Pages are told apart by address, so a page read anew is a different record and is rendered
      // here even if its URL is the same.
      if (!all && memory.Rendered.count(&page) > 0) continue;
      if (Error err = renderPageBytesAt(r, bytes, sec, i)) return stepError("render " + page.URL, err);
    }
    if (!all) continue;
    if (Error err = renderSectionIndexBytes(r, bytes, sec)) return stepError("render section index " + sec.Slug, err);
  }
  if (!all) return noError();
  if (Error err = renderHomeBytes(r, bytes)) return stepError("render home", err);
  return noError();
}

// The template, loaded again only when its file changed.
Error loadTemplate(SiteMemory& memory, std::vector<std::string>& changed, bool& fresh) {
  const std::string path(kTemplateFile);
  FileStamp stamp;
  const bool stamped = stampOfPath(path, stamp);
  fresh = false;
  // An equal stamp is enough only if an earlier load left a result, either a template or an error.
  // A broken template that has not changed fails again with the kept text, without being parsed
  // again.
  if (stamped && stamp == memory.TemplateStamp && (memory.Template || !memory.TemplateError.empty())) {
    if (!memory.TemplateError.empty()) return makeError(memory.TemplateError);
    return noError();
  }
  changed.push_back(path);
  // Drops this memory's share only. The last good snapshot holds its own, so its pages can still
  // be rendered while the new template is broken.
  memory.Template.reset();
  memory.TemplateError.clear();
  // The stamp was taken before the load, so a save that lands between the two shows as a different
  // stamp at the next build and the file is loaded again.
  memory.TemplateStamp = stamped ? stamp : FileStamp{};
  Result<tmpl::TemplatePtr> loaded = tmpl::loadTemplateFile(path);
  if (!loaded) {
    Error err = stepError("parse template", loaded.Err);
    // A file that cannot be stamped is loaded again next time.
    if (stamped) memory.TemplateError = err.Text;
    return err;
  }
  // Ownership passes from the loader's pointer to a shared one with the same kind of deleter,
  // since the memory and several snapshots may hold the template together.
  memory.Template = std::shared_ptr<tmpl::Template>(loaded.Value.release(), tmpl::TemplateDeleter{});
  fresh = true;
  return noError();
}

// The content files read anew or gone since the stamps of before.
void noteChangedContent(const std::unordered_map<std::string, FileStamp>& before, const FileMemory& now,
                        std::vector<std::string>& changed) {
  for (const auto& [path, kept] : now) {
    auto old = before.find(path);
    if (old == before.end() || !(old->second == kept.Stamp)) changed.push_back(path);
  }
  for (const auto& [path, stamp] : before) {
    if (now.count(path) == 0) changed.push_back(path);
  }
}

// Compares the planned files with the stamps of the build before, then replaces those stamps. In
// the first build there are none, so every planned file counts as changed.
void noteChangedStatic(SiteMemory& memory, const std::vector<PlannedCopy>& planned, std::vector<std::string>& changed) {
  std::unordered_map<std::string, FileStamp> now;
  for (const PlannedCopy& p : planned) {
    if (p.Directory) continue;
    FileStamp s;
    (void)stampOfPath(p.Source, s);
    // A file that could not be stamped has the default stamp here: it counts as changed once, then
    // as unchanged for as long as stamping it fails.
    auto old = memory.StaticStamps.find(p.Source);
    if (old == memory.StaticStamps.end() || !(old->second == s)) changed.push_back(p.Source);
    now.emplace(p.Source, s);
  }
  for (const auto& [path, stamp] : memory.StaticStamps) {
    if (now.count(path) == 0) changed.push_back(path);
  }
  memory.StaticStamps = std::move(now);
}

uint64_t hashOf(std::string_view s) { return std::hash<std::string_view>{}(s); }
// The result depends on the order of the calls, so the same values mixed in another order give
// another hash. Overflow wraps, as unsigned arithmetic does, and the shift brings high bits back
// down.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull + (h >> 29); }

// Covers the ids in the order nextId gives them. A page without ids hashes to 1.
uint64_t idsHash(const PageSource& source) {
  uint64_t h = 1;
  IdCursor at;
  while (nextId(source.Refs, at)) h = mix(h, hashOf(at.Id));
  return h;
}

// The link check, page by page: a page keeps its findings of the last build when it is the
// same record and nothing else the check reads has changed. warned are the warnings of this
// build so far (links of static/ left out among them).
void checkLinks(CheckMemory& memory, const SiteSnapshot& site, const std::vector<std::string>& warned) {
  CheckMemory next;
  std::unordered_set<const Page*> published;
  for (const Section& sec : site.Sections) published.insert(sec.Pages.begin(), sec.Pages.end());
  // facts sums up what findings depend on outside the page itself. If it equals the last build's
  // value, only pages with a new record need checking.
  uint64_t facts = mix(hashOf(site.Template ? "t" : ""), site.Files.size());
  for (size_t i = 0; i < site.Pages.size(); ++i) {
    const Page& p = *site.Pages[i];
    const std::shared_ptr<PageSource>& src = site.Sources[i];
    CheckMemory::Entry e;
    auto old = memory.Pages.find(src.get());
    if (old != memory.Pages.end()) {
      // Moves the entry's contents out but leaves its key in memory.Pages, which the count below
      // still relies on to recognise old pages.
      e = std::move(old->second);
    } else {
      e.Source = src;
      e.Ids = idsHash(*src);
    }
    // A page's text is not part of this, only its ids, paths and whether it is published. An edit
    // that keeps those leaves facts alone, so just that page is checked again.
    facts = mix(facts, mix(mix(hashOf(p.SourcePath), hashOf(p.URL)), mix(e.Ids, published.count(&p))));
    next.Pages.emplace(src.get(), std::move(e));
  }
  uint64_t files = 0;
  // Files and Dirs are unordered, so their hashes are added up, which gives the same sum in any
  // order. The factors keep a file apart from a folder of the same name: a hash of 10 adds 31 for
  // a file and 52 for a folder.
  for (const auto& [path, f] : site.Files) files += hashOf(path) * 3 + 1;
  for (const std::string& dir : site.Dirs) files += hashOf(dir) * 5 + 2;
  facts = mix(mix(facts, files), site.Dirs.size());
  for (const std::string& w : warned) facts = mix(facts, hashOf(w));
  const bool same = facts == memory.Facts;
  // With different facts every page is checked. With equal facts the loop below picks those whose
  // source has no entry from the last build.
  std::vector<bool> only(site.Pages.size(), !same);
  if (same) {
    for (size_t i = 0; i < site.Pages.size(); ++i) only[i] = memory.Pages.count(site.Sources[i].get()) == 0;
  }
  std::vector<std::vector<std::string>> found = checkPages(
      site.Pages, site.Sources, site.Sections,
      [&site](const std::string& rel) { return okResult(siteKind(site, rel)); }, &only);
  std::vector<std::string> all;
  // Kept and new findings are joined in page order, so a warning is given again in each build that
  // still has it, whether or not its page was checked this time.
  for (size_t i = 0; i < site.Pages.size(); ++i) {
    CheckMemory::Entry& e = next.Pages[site.Sources[i].get()];
    if (only[i]) e.Findings = std::move(found[i]);
    all.insert(all.end(), e.Findings.begin(), e.Findings.end());
  }
  next.Facts = facts;
  // Entries of sources no longer in the site go here, and with them the hold on those sources.
  memory = std::move(next);
  warnAll(all);
}

// Fills site step by step and stops at the first error, so the order of the steps decides which
// failure is told. warnedSoFar is the list that buildSite collects warnings in, so it grows while
// this runs.
Error buildInto(SiteMemory& memory, SiteSnapshot& site, std::vector<std::string>& changed,
                const std::vector<std::string>& warnedSoFar) {
  if (Error err = checkProjectFolder()) return err;

  std::unordered_map<std::string, FileStamp> before;
  // The stamps are copied first because collectPages updates memory.Content in place, after which
  // the old ones are gone.
  for (const auto& [path, kept] : memory.Content) before.emplace(path, kept.Stamp);
  const ConvertFn convert = convertWith(memory.Md);
  Result<PageList> collected = collectPages(convert, std::string(kContentDir), &site.Sources, &memory.Content);
  // Comes before the error check, so a build that fails to collect still tells which files
  // changed.
  noteChangedContent(before, memory.Content, changed);
  if (!collected) return stepError("collect pages", collected.Err);
  site.Pages = std::move(collected.Value);
  warnAll(unpublishedWarnings(site.Pages));
  // Sections hold plain pointers to the pages, which site.Pages owns; both have to live in the
  // same snapshot.
  site.Sections = buildSections(site.Pages);
  site.PageCount = publishedPageCount(site.Sections);

  bool freshTemplate = false;
  if (Error err = loadTemplate(memory, changed, freshTemplate)) return err;
  site.Template = memory.Template;

  OutputTree tree{site};
  OutputLog written;
  // Pages go in first and static files after them, so static/migrate/a/index.html replaces a page
  // placed at "migrate/a/index.html". search.json and sitemap.xml come last and replace a copied
  // file of that name.
  if (Error err = placePages(tree, written)) return err;
  if (Error err = checkRendering(memory, site, freshTemplate || !memory.RenderedAll)) return err;

  std::vector<PlannedCopy> planned;
  Error staticErr = planCopy(std::string(kStaticDir), ".", planned);
  noteChangedStatic(memory, planned, changed);
  std::vector<std::string> copied;
  if (!staticErr) staticErr = placeCopy(tree, planned, "", false, &copied);
  if (staticErr) return stepError("copy static", staticErr);
  noteStaticCopy(written, copied, kOutputRoot, kStaticDir);
  if (fontsPresent()) {
    std::vector<PlannedCopy> fonts;
    Error err = planCopy(std::string(kFontsDir), std::string(kWebsiteDir), fonts);
    // What was copied before a failure stays, as in the output of docs-build.
    Error placed = placeCopy(tree, fonts, kFontsOutput, true, nullptr);
    // A planning failure is told rather than a placing one. Either becomes a warning, while a
    // failure in static/ ends the build.
    if (!err) err = placed;
    if (err) warn(fontsCopyWarning(err));
  }

  site.Search = encodeSearch(site.Pages, site.Sections);
  SiteFile search;
  search.Kind = SiteFile::From::Search;
  if (Error err = tree.addFile("search.json", search)) return stepError("generate search", err);
  site.Sitemap = buildSitemap(site.Sections);
  SiteFile sitemap;
  sitemap.Kind = SiteFile::From::Sitemap;
  if (Error err = tree.addFile("sitemap.xml", sitemap)) return stepError("generate sitemap", err);

  // Has to follow the last addFile, because links are looked up in site.Files and site.Dirs
  // through siteKind.
  checkLinks(memory.Checked, site, warnedSoFar);

  // These plain pointers stay valid because buildSite stores this snapshot, which owns the pages,
  // as LastGood. A failed build returns earlier and leaves both as they were.
  memory.Rendered.clear();
  for (const std::shared_ptr<Page>& p : site.Pages) memory.Rendered.insert(p.get());
  memory.RenderedAll = true;
  return noError();
}

// The published pages by URL.
std::unordered_map<std::string_view, const Page*> publishedByURL(const SiteSnapshot& site) {
  // The keys are views of the pages' own URL strings, so the map must not outlive the site. If two
  // pages share a URL, the first is kept.
  std::unordered_map<std::string_view, const Page*> out;
  for (const Section& sec : site.Sections) {
    for (const Page* p : sec.Pages) out.emplace(p->URL, p);
  }
  return out;
}

// Whether both builds publish the same URLs in the same order, as most saves leave them:
// then no URL went or came, and no map of either is needed.
bool sameURLs(const SiteSnapshot& before, const SiteSnapshot& now) {
  // Compares by position, so sections in another order give false. That only costs noteMoves the
  // longer way, which then finds nothing gone or added.
  if (before.Sections.size() != now.Sections.size()) return false;
  for (size_t s = 0; s < now.Sections.size(); ++s) {
    const std::vector<const Page*>& a = before.Sections[s].Pages;
    const std::vector<const Page*>& b = now.Sections[s].Pages;
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i]->URL != b[i]->URL) return false;
    }
  }
  return true;
}

// What moved since the last good build: a URL gone is matched with a new one whose page has
// the same title and HTML (a file renamed or moved), or, when one URL went and one came,
// with that one (renamed and edited in one save).
void noteMoves(const SiteSnapshot& before, const SiteSnapshot& now, SiteBuild& b) {
  if (sameURLs(before, now)) return;
  const auto old = publishedByURL(before);
  const auto fresh = publishedByURL(now);
  std::vector<const Page*> gone, added;
  for (const Section& sec : before.Sections) {
    for (const Page* p : sec.Pages) {
      if (fresh.count(p->URL) == 0) gone.push_back(p);
    }
  }
  for (const Section& sec : now.Sections) {
    for (const Page* p : sec.Pages) {
      if (old.count(p->URL) == 0) added.push_back(p);
    }
  }
  // All new URLs are listed, also those that turn out below to be the target of a move.
  for (const Page* a : added) b.Added.push_back(a->URL);
  // Marks new pages already matched, so that two vanished pages with equal title and HTML do not
  // both lead to the same one.
  std::vector<bool> taken(added.size(), false);
  for (const Page* g : gone) {
    PageMove m{g->URL, {}};
    for (size_t i = 0; i < added.size(); ++i) {
      if (!taken[i] && added[i]->Title == g->Title && added[i]->Content == g->Content) {
        taken[i] = true;
        m.To = added[i]->URL;
        break;
      }
    }
    // With one page gone and one new there is no other candidate, so "/a/" leads to "/b/" even if
    // title and HTML differ. With two gone and one new, a page without an equal match keeps To
    // empty.
    if (m.To.empty() && gone.size() == 1 && added.size() == 1) m.To = added[0]->URL;
    b.Moves.push_back(std::move(m));
  }
}

// The URLs of the stylesheets of static/ when they are all that changed.
std::vector<std::string> stylesOnly(const std::vector<std::string>& changed) {
  const std::string prefix = std::string(kStaticDir) + "/";
  std::vector<std::string> out;
  for (const std::string& c : changed) {
    // A single other file empties the whole answer, also when stylesheets were already collected.
    if (!c.starts_with(prefix) || !c.ends_with(".css")) return {};
    // Cuts the folder's name but not the slash after it: "static/css/a.css" becomes "/css/a.css".
    out.push_back(c.substr(kStaticDir.size()));
  }
  return out;
}

}  // namespace

EntryKind siteKind(const SiteSnapshot& site, const std::string& rel) {
  // The root is answered here because addDir stores no entry for it.
  if (rel.empty() || rel == ".") return EntryKind::Directory;
  if (site.Files.count(rel) > 0) return EntryKind::Regular;
  if (site.Dirs.count(rel) > 0) return EntryKind::Directory;
  return EntryKind::Missing;
}

SiteBytes siteBytes(SiteSnapshot& site, const std::string& rel) {
  SiteBytes out;
  auto it = site.Files.find(rel);
  if (it == site.Files.end()) return out;
  const SiteFile& f = it->second;
  switch (f.Kind) {
    case SiteFile::From::Copied:
      out.Found = true;
      // Hands back a path, not bytes: opening the file is the caller's part, so a copied file is
      // read as it is at that moment.
      out.File = f.Source;
      out.Fonts = f.Fonts;
      return out;
    case SiteFile::From::Search:
      out.Found = true;
      out.Bytes = site.Search;
      return out;
    case SiteFile::From::Sitemap:
      out.Found = true;
      out.Bytes = site.Sitemap;
      return out;
    case SiteFile::From::Article:
    case SiteFile::From::SectionIndex:
    case SiteFile::From::Home: break;
  }
  // Held through the whole rendering, so one page of a snapshot is rendered at a time. Copied
  // files, search.json and sitemap.xml have returned above and do not wait.
  std::lock_guard<std::mutex> lock(site.RenderMutex);
  if (!site.Render) {
    site.Render = std::make_unique<Renderer>();
    // The renderer is set up with this snapshot's own template and sections, so a later build with
    // a new template does not alter what this one renders.
    initRenderer(*site.Render, *site.Template, site.Sections);
  }
  Renderer& r = *site.Render;
  Error err;
  if (f.Kind == SiteFile::From::Home) {
    err = renderHomeBytes(r, out.Bytes);
  } else if (f.Kind == SiteFile::From::SectionIndex) {
    err = renderSectionIndexBytes(r, out.Bytes, site.Sections[f.Section]);
  } else {
    err = renderPageBytesAt(r, out.Bytes, site.Sections[f.Section], f.Index);
  }
  out.Found = !err;
  return out;
}

std::string siteFileList(const SiteSnapshot& site) {
  std::vector<std::string_view> paths;
  paths.reserve(site.Files.size());
  for (const auto& [path, file] : site.Files) paths.push_back(path);
  std::sort(paths.begin(), paths.end());
  std::string out = "[";
  for (std::string_view p : paths) {
    // The opening bracket makes the size 1, so the first path gets no comma. A site without files
    // gives "[]".
    if (out.size() > 1) out.push_back(',');
    appendJsonString(out, p);
  }
  out.push_back(']');
  return out;
}

std::string siteWarningLines(const SiteSnapshot& site) {
  std::string out;
  for (const std::string& w : site.Warnings) {
    out.append(kWarnPrefix);
    appendPrintable(out, w);
    out.push_back('\n');
  }
  return out;
}

SiteBuild buildSite(SiteMemory& memory) {
  const auto start = std::chrono::steady_clock::now();
  SiteBuild b;
  auto site = std::make_shared<SiteSnapshot>();
  // Warnings go to b.Warnings until the call with nullptr below. That call must come before any
  // return, since b is local.
  catchWarnings(&b.Warnings);
  Error err = buildInto(memory, *site, b.Changed, b.Warnings);
  catchWarnings(nullptr);
  b.Millis = roundToMillis(std::chrono::steady_clock::now() - start);
  b.Ok = !err;
  // Changed, Warnings and Millis are already filled in here, so a failed build can still be
  // reported; Site stays null.
  if (err) {
    b.Fatal = err.Text;
    return b;
  }
  if (memory.LastGood) {
    // Must run before LastGood is replaced below, or the new site would be compared with itself.
    // The first good build has nothing to compare with and tells no moves.
    noteMoves(*memory.LastGood, *site, b);
    b.Styles = stylesOnly(b.Changed);
  }
  site->Warnings = b.Warnings;
  memory.LastGood = site;
  b.Site = std::move(site);
  return b;
}
