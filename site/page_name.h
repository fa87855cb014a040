#pragma once
// Which content file makes which page, or none: the one rule that the build's walk of
// content/ and every reader of its file names (the preview's report among them) go by.
#include <string_view>

enum class PageNameKind {
  NotPage,  // no page: not a Markdown file, or a file directly in content/
  Page,     // the page Section/Slug
  NoURL,    // a Markdown file of a section whose name leaves no URL of its own ("", ".", "..")
};

struct PageName {
  PageNameKind Kind = PageNameKind::NotPage;
  std::string_view Section;  // the first directory under content/
  std::string_view Slug;     // the file's own name without ".md"
};

// The page of rel, a clean path relative to content/ ("migrate/sub/move-email.md" is the
// page migrate/move-email). Section and Slug view rel.
PageName pageNameOf(std::string_view rel);
