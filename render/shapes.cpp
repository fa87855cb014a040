/*
 * Defines the record shapes by pairing each field position with the name a template uses for it.
 * The names sit in constexpr arrays that are checked during compilation, and shape() copies them
 * into the tmpl::Shape objects when the program starts.
 */
#include "render/shapes.h"

#include <array>
#include <string_view>

namespace {

// Each name is set at its enum's position, so the shapes cannot drift from the enums of
// shapes.h: a field left out is caught here at compile time.
template <size_t N>
using Names = std::array<std::string_view, N>;

// The arrays start out value-initialized, so a position that nobody assigned is still an empty
// view, and that is what this looks for. A misspelled name passes; the Shapes test compares the
// spelling.
template <size_t N>
constexpr bool allNamed(const Names<N>& names) {
  for (std::string_view n : names) {
    if (n.empty()) return false;
  }
  return true;
}

// Keeps the array's order, so the enum values also index Fields.
template <size_t N>
tmpl::Shape shape(std::string_view name, const Names<N>& fields) {
  tmpl::Shape s;
  s.Name = std::string(name);
  for (std::string_view f : fields) s.Fields.emplace_back(f);
  return s;
}

constexpr Names<kDataFieldCount> kPageDataNames = [] {
  Names<kDataFieldCount> n{};
  n[kDataTitle] = "Title";
  n[kDataDescription] = "Description";
  n[kDataContent] = "Content";
  n[kDataRoot] = "Root";
  n[kDataCanonical] = "Canonical";
  n[kDataNav] = "Nav";
  n[kDataBreadcrumbs] = "Breadcrumbs";
  n[kDataPrev] = "Prev";
  n[kDataNext] = "Next";
  n[kDataYear] = "Year";
  return n;
}();
constexpr Names<kSectionFieldCount> kSectionNames = [] {
  Names<kSectionFieldCount> n{};
  n[kSectionTitle] = "Title";
  n[kSectionURL] = "URL";
  n[kSectionPages] = "Pages";
  return n;
}();
constexpr Names<kNavPageFieldCount> kNavPageNames = [] {
  Names<kNavPageFieldCount> n{};
  n[kNavPageTitle] = "Title";
  n[kNavPageURL] = "URL";
  n[kNavPageActive] = "Active";
  return n;
}();
constexpr Names<kCrumbFieldCount> kCrumbNames = [] {
  Names<kCrumbFieldCount> n{};
  n[kCrumbLabel] = "Label";
  n[kCrumbURL] = "URL";
  return n;
}();
constexpr Names<kLinkFieldCount> kLinkNames = [] {
  Names<kLinkFieldCount> n{};
  n[kLinkTitle] = "Title";
  n[kLinkURL] = "URL";
  return n;
}();
// A new names array has to be added to this list to be checked.
static_assert(allNamed(kPageDataNames) && allNamed(kSectionNames) && allNamed(kNavPageNames) && allNamed(kCrumbNames) &&
              allNamed(kLinkNames));

}  // namespace

// These are built during dynamic initialization, so a static initializer in another source file
// must not read their contents; taking their address is fine.
const tmpl::Shape pageDataShape = shape("PageData", kPageDataNames);
const tmpl::Shape sidebarSectionShape = shape("SidebarSection", kSectionNames);
const tmpl::Shape sidebarPageShape = shape("SidebarPage", kNavPageNames);
const tmpl::Shape breadcrumbShape = shape("Breadcrumb", kCrumbNames);
const tmpl::Shape pageLinkShape = shape("PageLink", kLinkNames);
