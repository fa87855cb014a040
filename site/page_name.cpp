#include "site/page_name.h"

namespace {
constexpr std::string_view kExt = ".md";
}  // namespace

PageName pageNameOf(std::string_view rel) {
  PageName name;
  const size_t firstSlash = rel.find('/');
  if (!rel.ends_with(kExt) || firstSlash == std::string_view::npos || firstSlash == 0) return name;
  const size_t lastSlash = rel.rfind('/');
  name.Section = rel.substr(0, firstSlash);
  name.Slug = rel.substr(lastSlash + 1, rel.size() - lastSlash - 1 - kExt.size());
  // A slug of "." or ".." is a path step, not a name: its page file would land on the
  // section's index or the home page. An empty one would be the section's own URL.
  const bool noURL = name.Slug.empty() || name.Slug == "." || name.Slug == "..";
  name.Kind = noURL ? PageNameKind::NoURL : PageNameKind::Page;
  return name;
}
