#pragma once
// Reads the content tree into Page records.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "intake/frontmatter_notes.h"
#include "markdown/markdown.h"
#include "pagerefs/page_refs.h"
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

// Walks root (pre-order, byte order, links never followed) and makes one Page for every
// file ending in ".md" at least one directory below root, in walk order. Files directly in
// root are read and converted but give no page. Errors: the walk's own errors unchanged,
// "read PATH: cause", "convert PATH: cause". With sources, each page's PageSource is
// added there, at the page's index. Links are not followed into what they cannot be pages
// of, each with a warning: root itself as a link, a link to a directory, and a Markdown link
// whose target lies outside the folder that holds root (which is not read). A file whose
// name makes no URL of its own (pageNameOf) is not read either, with a warning.
Result<PageList> collectPages(const ConvertFn& md, const std::string& root = "content",
                              std::vector<PageSource>* sources = nullptr);
