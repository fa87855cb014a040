#pragma once
// The site as the preview holds it: what a build read of the project (pages, template, the
// lists of static and fonts files) and where each file of the output would come from. Pages
// are rendered when asked for; nothing is written to disk.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "base/fs.h"
#include "intake/collect.h"
#include "markdown/markdown.h"
#include "render/render.h"
#include "serve/build_report.h"
#include "site/site.h"
#include "tmpl/tmpl.h"

// Where one file of the output comes from.
struct SiteFile {
  enum class From { Article, SectionIndex, Home, Copied, Search, Sitemap };
  From Kind = From::Home;
  size_t Section = 0;  // Article, SectionIndex: the section's index
  size_t Index = 0;    // Article: the page's index in its section
  std::string Source;  // Copied: the file read, relative to the project root
  bool Fonts = false;  // Copied from the shared fonts tree (outside the project)
};

// One good build, never changed once published; only its renderer moves (under RenderMutex).
struct SiteSnapshot {
  PageList Pages;
  SourceList Sources;
  SectionList Sections;
  std::shared_ptr<tmpl::Template> Template;
  std::unordered_map<std::string, SiteFile> Files;  // by path below the output root
  std::unordered_set<std::string> Dirs;             // every directory of the output ("" is its root)
  std::string Search;
  std::string Sitemap;
  int64_t PageCount = 0;
  std::vector<std::string> Warnings;  // the build's, without "warn: "

  std::mutex RenderMutex;
  std::unique_ptr<Renderer> Render;  // made on the first request
};

// The answer for a path below the output root.
struct SiteBytes {
  bool Found = false;
  std::string Bytes;  // a rendered page, search.json, sitemap.xml
  std::string File;   // or a copied file: the path to open (relative to the project root)
  bool Fonts = false;
};

// The kind of rel in the snapshot's output: Regular, Directory or Missing.
EntryKind siteKind(const SiteSnapshot& site, const std::string& rel);

// The bytes of rel, rendered now when it is a page; Found false when the output has no file
// there (or its page cannot be rendered, which a good build has ruled out).
SiteBytes siteBytes(SiteSnapshot& site, const std::string& rel);

// The paths of every file of the output, sorted byte-wise, as a JSON array.
std::string siteFileList(const SiteSnapshot& site);

// The build's warning lines as docs-build writes them on standard error.
std::string siteWarningLines(const SiteSnapshot& site);

// What a build tells, beyond the site.
struct SiteBuild {
  bool Ok = false;
  std::string Fatal;                   // the failure, without "error: "
  std::vector<std::string> Warnings;   // every warning, without "warn: ", in the order docs-build gives them
  std::shared_ptr<SiteSnapshot> Site;  // when Ok
  std::vector<std::string> Changed;    // the project files read anew (or gone) since the last build
  int64_t Millis = 0;
  // Against the last good build, when Ok: the published pages that left their URL (with the
  // URL their file has now, when it still makes a page), the URLs new to the site, and, when
  // stylesheets of static/ are all that changed, their URLs.
  std::vector<PageMove> Moves;
  std::vector<std::string> Added;
  std::vector<std::string> Styles;
};

// The link check's findings of each page, kept while what they depend on beyond the page
// itself (the site's pages, files and ids, the template) stays the same.
struct CheckMemory {
  struct Entry {
    std::shared_ptr<PageSource> Source;  // held, so that no other page's record takes its address
    uint64_t Ids = 0;                    // a hash of the page's ids
    std::vector<std::string> Findings;
  };
  uint64_t Facts = 0;
  std::unordered_map<const PageSource*, Entry> Pages;
};

// What the builds of one run keep between them.
struct SiteMemory {
  markdown::Converter Md;
  FileMemory Content;
  std::shared_ptr<tmpl::Template> Template;
  FileStamp TemplateStamp;
  std::string TemplateError;                 // the template's load failure, for as long as its stamp holds
  std::unordered_set<const Page*> Rendered;  // pages of the last good build, known to render
  bool RenderedAll = false;                  // whether those were rendered with the template now held
  std::unordered_map<std::string, FileStamp> StaticStamps;
  std::shared_ptr<const SiteSnapshot> LastGood;
  CheckMemory Checked;
};

// Reads the project in the current directory as docs-build would (what is unchanged since
// the last build is not read again) and makes the site of it.
SiteBuild buildSite(SiteMemory& memory);
