#pragma once
// Reads the content tree into Page records.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/error.h"
#include "intake/frontmatter_notes.h"
#include "markdown/markdown.h"
#include "pagerefs/page_refs.h"
#include "site/layout.h"
#include "site/site.h"

// Converts a Markdown body into HTML appended to out (out starts empty); with notes, also
// reports what the body links to and holds.
using ConvertFn = std::function<Error(std::string_view body, std::string& out, markdown::BodyNotes* notes)>;

// What a page's file holds beyond its Page record, for the checks after the build.
struct PageSource {
  uint32_t BodyLine = 1;          // the file line where the body begins
  std::vector<SourceNote> Notes;  // front-matter findings, in line order
  PageRefs Refs;                  // body lines count from 1 at BodyLine
};

// The PageSource of each page, at the page's index.
using SourceList = std::vector<std::shared_ptr<PageSource>>;

// When a file was last changed, as far as its status tells.
struct FileStamp {
  uint64_t Device = 0, Inode = 0, Size = 0;
  int64_t ModifiedNs = 0, ChangedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

// The stamp of a file's status.
FileStamp stampOf(const struct stat& st);

// What an earlier walk made of each Markdown file (Page null for a file that makes no page):
// a file whose stamp is the same is not read again. Only a program that walks the same tree
// again keeps one.
struct KeptFile {
  FileStamp Stamp;
  std::shared_ptr<Page> Made;
  std::shared_ptr<PageSource> Source;
};
using FileMemory = std::unordered_map<std::string, KeptFile>;

// Walks root (pre-order, byte order, links never followed) and makes one Page for every
// file ending in ".md" at least one directory below root, in walk order. Files directly in
// root are read and converted but give no page. Errors: the walk's own errors unchanged,
// "read PATH: cause", "convert PATH: cause". With sources, each page's PageSource is
// added there, at the page's index. Links are not followed into what they cannot be pages
// of, each with a warning: root itself as a link, a link to a directory, and a Markdown link
// whose target lies outside the folder that holds root (which is not read). A file whose
// name makes no URL of its own (pageNameOf) is not read either, with a warning.
// With memory (which needs sources), a file whose stamp matches its entry gives that entry's
// page without being read, and memory ends up holding the files of this walk.
Result<PageList> collectPages(const ConvertFn& md, const std::string& root = std::string(kContentDir),
                              SourceList* sources = nullptr, FileMemory* memory = nullptr);
