#pragma once
// The record shapes the page template sees. Their field names are the template's contract:
// a documentation project's page.html refers to them by name.
#include <cstddef>

#include "tmpl/tmpl.h"

// PageData: Title, Description, Content, Root, Canonical, Nav, Breadcrumbs, Prev, Next, Year.
extern const tmpl::Shape pageDataShape;
// SidebarSection: Title, URL, Pages.
extern const tmpl::Shape sidebarSectionShape;
// SidebarPage: Title, URL, Active.
extern const tmpl::Shape sidebarPageShape;
// Breadcrumb: Label, URL.
extern const tmpl::Shape breadcrumbShape;
// PageLink: Title, URL.
extern const tmpl::Shape pageLinkShape;

// Field positions, in the order of the shapes above.
enum PageDataField : size_t {
  kDataTitle,
  kDataDescription,
  kDataContent,
  kDataRoot,
  kDataCanonical,
  kDataNav,
  kDataBreadcrumbs,
  kDataPrev,
  kDataNext,
  kDataYear,
  kDataFieldCount
};
enum SidebarSectionField : size_t { kSectionTitle, kSectionURL, kSectionPages, kSectionFieldCount };
enum SidebarPageField : size_t { kNavPageTitle, kNavPageURL, kNavPageActive, kNavPageFieldCount };
enum BreadcrumbField : size_t { kCrumbLabel, kCrumbURL, kCrumbFieldCount };
enum PageLinkField : size_t { kLinkTitle, kLinkURL, kLinkFieldCount };
