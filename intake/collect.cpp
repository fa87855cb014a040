#include "intake/collect.h"

#include <sys/stat.h>

#include <algorithm>

#include "base/die.h"
#include "base/fs.h"
#include "base/link_target.h"
#include "base/out_of_memory.h"
#include "base/path.h"
#include "intake/excerpt.h"
#include "intake/frontmatter.h"
#include "intake/frontmatter_notes.h"
#include "intake/order.h"
#include "site/page_name.h"
#include "site/url.h"

namespace {
constexpr size_t kExcerptLength = 220;
// Pages whose HTML is smaller than this keep a copy of it sized to fit.
constexpr size_t kCopyLimit = 16u << 20;
// Notes of more links than this are let go after their page rather than kept for the next.
constexpr size_t kNotesLimit = 1u << 18;
// The notes of a body are handed to the refs kept of it in batches of this many entries.
constexpr size_t kNotesBatch = 4096;

std::string field(const Frontmatter& fm, const std::string& key) {
  auto it = fm.Fields.find(key);
  return it == fm.Fields.end() ? std::string() : it->second;
}

// Reused from file to file: a page's HTML and notes are written here, and the page keeps
// a copy sized to fit. Growing a fresh buffer for each page would leave the heap in pieces
// that the pages held to the end of the run keep apart.
struct Scratch {
  std::string Html;
  markdown::BodyNotes Notes;
  RefKeeper Keeper;
};

// Reads and converts one Markdown file, which makes the page name (or none, for a file
// directly in root). With kept, what it made is noted there too.
Error visitFile(const ConvertFn& md, const PageName& name, const std::string& path, Scratch& scratch, PageList& pages,
                SourceList* sources, KeptFile* kept) {
  // A failed allocation names the file, as the errors of reading and converting it do.
  setMemoryStep("collect pages: read", path);
  std::string raw;
  if (Error err = readFile(path, raw)) return wrapError("read " + path, err);
  Frontmatter fm = parseFrontmatter(raw);
  auto made = std::make_shared<PageSource>();
  PageSource& source = *made;
  if (sources) {
    source.BodyLine = fm.BodyLine;
    noteFrontmatter(raw, fm, source.Notes);
  }
  std::string().swap(raw);  // release the file: assigning an empty string keeps the capacity
  setMemoryStep("collect pages: convert", path);
  std::string& html = scratch.Html;
  html.clear();
  markdown::clearNotes(scratch.Notes);
  // The refs are kept batch by batch as the converter notes them: the notes of a page
  // thick with links would cost many times what is kept of them.
  beginPageRefs(scratch.Keeper, source.Refs, sources ? fm.Body.size() : 0);
  markdown::NotesDrain drain{[&](const markdown::BodyNotes& batch) { keepNotes(scratch.Keeper, batch, source.Refs); },
                             [&] { beginPageRefs(scratch.Keeper, source.Refs); }, kNotesBatch};
  scratch.Notes.Drain = &drain;
  Error converted = md(fm.Body, html, sources ? &scratch.Notes : nullptr);
  scratch.Notes.Drain = nullptr;
  if (converted) return wrapError("convert " + path, converted);
  std::string().swap(fm.Body);  // read no more: its memory serves the refs kept below

  if (name.Kind != PageNameKind::Page) return noError();
  auto page = std::make_shared<Page>();
  page->Title = field(fm, "title");
  page->Description = field(fm, "description");
  page->Section = std::string(name.Section);
  page->Slug = std::string(name.Slug);
  page->URL = pageURL(page->Section, page->Slug);
  auto order = fm.Fields.find("order");
  page->Order = order == fm.Fields.end() ? 0 : parseOrder(order->second);
  page->Excerpt = htmlExcerpt(html, kExcerptLength);
  page->Excerpt.shrink_to_fit();  // held to the end of the run, like the HTML
  // A huge page takes the buffer itself: a copy of it would cost more than the slack.
  if (html.size() < kCopyLimit) {
    page->Content.assign(html);
  } else {
    page->Content = std::move(html);
    html = std::string();
  }
  if (sources) {
    keepNotes(scratch.Keeper, scratch.Notes, source.Refs);
    endPageRefs(source.Refs);
    // The notes of a huge page would hold their memory to the end of the walk.
    if (scratch.Notes.Text.capacity() >= kCopyLimit || scratch.Notes.Links.capacity() >= kNotesLimit) {
      scratch.Notes = markdown::BodyNotes();
    }
  }
  page->SourcePath = path;
  if (kept != nullptr) {
    kept->Made = page;
    kept->Source = made;
  }
  pages.push_back(std::move(page));
  if (sources) sources->push_back(std::move(made));
  return noError();
}

// visitFile, or what memory kept of the file when it has not changed since.
Error visitRemembered(const ConvertFn& md, const PageName& name, const std::string& path, Scratch& scratch,
                      PageList& pages, SourceList* sources, FileMemory& memory, FileMemory& next) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return visitFile(md, name, path, scratch, pages, sources, nullptr);
  const FileStamp stamp = stampOf(st);
  auto old = memory.find(path);
  if (old != memory.end() && old->second.Stamp == stamp) {
    KeptFile& k = next[path] = std::move(old->second);
    if (k.Made) {
      pages.push_back(k.Made);
      sources->push_back(k.Source);
    }
    return noError();
  }
  KeptFile k;
  k.Stamp = stamp;
  Error err = visitFile(md, name, path, scratch, pages, sources, &k);
  if (!err) next[path] = std::move(k);
  return err;
}
}  // namespace

FileStamp stampOf(const struct stat& st) {
  FileStamp s;
  s.Device = st.st_dev;
  s.Inode = st.st_ino;
  s.Size = static_cast<uint64_t>(st.st_size);
  s.ModifiedNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.ChangedNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

Result<PageList> collectPages(const ConvertFn& md, const std::string& root, SourceList* sources, FileMemory* memory) {
  PageList pages;
  Scratch scratch;
  FileMemory next;
  // Links are read only where they stay inside the project, the folder that holds root.
  std::string project;
  Error err = walkTree(root, [&](const std::string& path, EntryKind kind, const Error& walkErr) {
    if (walkErr) return walkErr;
    if (kind == EntryKind::Directory) return noError();
    const bool markdownName = path.ends_with(kPageExtension);
    if (kind == EntryKind::Symlink) {
      if (isEditorLockLink(path)) return noError();
      if (path == root) {
        warn(path + ": symbolic link is not followed: no pages are read");
        return noError();
      }
      if (!markdownName) {
        if (Result<EntryKind> to = statKind(path); to && to.Value == EntryKind::Directory) {
          warn(path + ": symbolic link to a directory is not followed: its pages are left out");
        }
        return noError();
      }
      if (project.empty()) project = resolvedPath(dirPart(root));
      if (leadsOutside(path, project)) {
        warn(path + ": symbolic link leads outside the project: not read");
        return noError();
      }
    }
    // The root itself is never a page, even when it is a file named like one.
    if (!markdownName || path == root) return noError();
    Result<std::string> rel = relPath(root, path);
    if (!rel) return rel.Err;
    const PageName name = pageNameOf(rel.Value);
    if (name.Kind == PageNameKind::NoURL) {
      warn(path + ": its name makes no URL of its own: the page is left out");
      return noError();
    }
    Error visited = memory != nullptr && sources != nullptr
                        ? visitRemembered(md, name, path, scratch, pages, sources, *memory, next)
                        : visitFile(md, name, path, scratch, pages, sources, nullptr);
    setMemoryStep("collect pages");
    return visited;
  });
  // What this walk read is kept even when it failed: those files need no second reading.
  if (memory != nullptr) {
    if (err) {
      for (auto& [path, kept] : next) (*memory)[path] = std::move(kept);
    } else {
      *memory = std::move(next);
    }
  }
  if (err) return errResult<PageList>(std::move(err));
  return okResult(std::move(pages));
}
