#pragma once
// PageData: the record the page template is executed with, the values of each page kind,
// and its form as template values.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "render/nav.h"
#include "render/shapes.h"
#include "site/site.h"
#include "tmpl/tmpl.h"

// The site name ends every article and section index title.
inline constexpr std::string_view kTitleSuffix = " \xE2\x80\x94 Pelmora Docs";
inline constexpr std::string_view kHomeTitle = "Pelmora Docs \xE2\x80\x94 Knowledge Base";
inline constexpr std::string_view kHomeDescription =
    "Guides, tutorials, and reference docs for Pelmora hosting customers.";

// An article's trail: its section, then the page itself.
inline constexpr size_t kMaxBreadcrumbs = 2;

struct Breadcrumb {
  std::string_view Label;
  std::string_view URL;  // empty for the step of the page itself, which is no link
};

// Views into the pages, the sections and a PageText; valid while those are.
struct PageData {
  std::string_view Title;
  std::string_view Description;
  std::string_view Content;  // trusted markup
  std::string_view Root;
  std::string_view Canonical;
  const NavValues* Nav = nullptr;  // nullptr: an empty navigation
  std::array<Breadcrumb, kMaxBreadcrumbs> Breadcrumbs{};
  size_t BreadcrumbCount = 0;
  const PageLink* Prev = nullptr;
  const PageLink* Next = nullptr;
  int64_t Year = 0;
};

// The texts a page kind composes; kept from page to page so their buffers are reused.
struct PageText {
  std::string Title;
  std::string Description;
  std::string Canonical;
  std::string Fragment;
};

// The fields of each page kind, all but Nav and Year. The current URL that the kind gives
// to buildNav is returned.
std::string_view fillArticleData(PageData& d, PageText& t, const Page& page, const Section& sec, const PageLink* prev,
                                 const PageLink* next);
std::string_view fillSectionIndexData(PageData& d, PageText& t, const Section& sec);
std::string_view fillHomeData(PageData& d, PageText& t, const SectionList& sections);

// The calendar year of the current time in the local time zone.
int64_t currentYear();

// PageData as template values. The values point into v and into what d points to.
struct PageValues {
  tmpl::Value Record;
  std::array<tmpl::Value, kDataFieldCount> Fields{};
  std::array<tmpl::Value, kMaxBreadcrumbs> Crumbs{};
  std::array<tmpl::Value, kMaxBreadcrumbs * kCrumbFieldCount> CrumbFields{};
  std::array<tmpl::Value, kLinkFieldCount> PrevFields{};
  std::array<tmpl::Value, kLinkFieldCount> NextFields{};

  PageValues() = default;
  PageValues(const PageValues&) = delete;
  PageValues& operator=(const PageValues&) = delete;
};
const tmpl::Value& pageValue(PageValues& v, const PageData& d);
