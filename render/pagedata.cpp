/*
 * Builds the record the page template runs on, in two steps. A fill function joins the texts it
 * must compose in a PageText, resets the PageData, points its views at those texts and at the
 * site's own, and returns the page's URL path. pageValue then lays that record out as template
 * values inside a PageValues. The reset also clears Nav and Year, so a caller sets both between
 * the two steps.
 */
#include "render/pagedata.h"

#include <time.h>

#include "render/fragments.h"
#include "render/shapes.h"

namespace {
void setCanonical(PageText& t, std::string_view url) { t.Canonical.assign(siteOrigin).append(url); }
}  // namespace

std::string_view fillArticleData(PageData& d, PageText& t, const Page& page, const Section& sec, const PageLink* prev,
                                 const PageLink* next) {
  setCanonical(t, page.URL);
  t.Title.assign(page.Title).append(kTitleSuffix);
  d = PageData{};
  d.Title = t.Title;
  d.Description = page.Description;
  d.Content = page.Content;
  // Root climbs from the page's URL to the site root: /migrate/dns/ is two levels deep, a section
  // index one, the home page none.
  d.Root = "../../";
  d.Canonical = t.Canonical;
  d.Breadcrumbs[0] = Breadcrumb{sec.Title, sec.URL};
  d.Breadcrumbs[1] = Breadcrumb{page.Title, {}};
  d.BreadcrumbCount = 2;
  d.Prev = prev;
  d.Next = next;
  return page.URL;
}

std::string_view fillSectionIndexData(PageData& d, PageText& t, const Section& sec) {
  setCanonical(t, sec.URL);
  t.Title.assign(sec.Title).append(kTitleSuffix);
  t.Description.assign("Guides in the ").append(sec.Title).append(" section.");
  t.Fragment.clear();
  appendCardFragment(t.Fragment, sec);
  d = PageData{};
  d.Title = t.Title;
  d.Description = t.Description;
  d.Content = t.Fragment;
  d.Root = "../";
  d.Canonical = t.Canonical;
  d.Breadcrumbs[0] = Breadcrumb{sec.Title, {}};
  d.BreadcrumbCount = 1;
  return sec.URL;
}

std::string_view fillHomeData(PageData& d, PageText& t, const SectionList& sections) {
  setCanonical(t, "/");
  t.Fragment.clear();
  appendHomeFragment(t.Fragment, sections);
  // With no breadcrumbs set after the reset, the count stays 0.
  d = PageData{};
  d.Title = kHomeTitle;
  d.Description = kHomeDescription;
  d.Content = t.Fragment;
  d.Root = "";
  d.Canonical = t.Canonical;
  return "/";
}

int64_t currentYear() {
  time_t now = ::time(nullptr);
  struct tm local {};
  ::localtime_r(&now, &local);
  // tm_year counts from 1900, so 124 becomes 2024.
  return static_cast<int64_t>(local.tm_year) + 1900;
}

namespace {
// A null link becomes a null value and leaves fields as they were, unreferenced.
tmpl::Value linkValue(std::array<tmpl::Value, kLinkFieldCount>& fields, const PageLink* link) {
  if (link == nullptr) return tmpl::nullValue();
  fields[kLinkTitle] = tmpl::textValue(link->Title);
  fields[kLinkURL] = tmpl::textValue(link->URL);
  return tmpl::recordValue(pageLinkShape, fields.data());
}
}  // namespace

// Overwrites what the previous call left in v, including the record returned then.
const tmpl::Value& pageValue(PageValues& v, const PageData& d) {
  for (size_t i = 0; i < d.BreadcrumbCount; ++i) {
    // Each crumb owns its own run of kCrumbFieldCount slots: with two fields, crumb 1 starts at
    // slot 2.
    tmpl::Value* f = &v.CrumbFields[i * kCrumbFieldCount];
    f[kCrumbLabel] = tmpl::textValue(d.Breadcrumbs[i].Label);
    f[kCrumbURL] = tmpl::textValue(d.Breadcrumbs[i].URL);
    v.Crumbs[i] = tmpl::recordValue(breadcrumbShape, f);
  }

  auto& f = v.Fields;
  f[kDataTitle] = tmpl::textValue(d.Title);
  f[kDataDescription] = tmpl::textValue(d.Description);
  // The one field passed as markup, since it already holds HTML.
  f[kDataContent] = tmpl::markupValue(d.Content);
  f[kDataRoot] = tmpl::textValue(d.Root);
  f[kDataCanonical] = tmpl::textValue(d.Canonical);
  f[kDataNav] = d.Nav != nullptr ? d.Nav->List : tmpl::listValue(nullptr, 0);
  f[kDataBreadcrumbs] = tmpl::listValue(v.Crumbs.data(), d.BreadcrumbCount);
  f[kDataPrev] = linkValue(v.PrevFields, d.Prev);
  f[kDataNext] = linkValue(v.NextFields, d.Next);
  f[kDataYear] = tmpl::intValue(d.Year);
  v.Record = tmpl::recordValue(pageDataShape, f.data());
  return v.Record;
}
