#include "render/shapes.h"

namespace render {

const tmpl::Shape pageDataShape{
    "PageData",
    {"Title", "Description", "Content", "Root", "Canonical", "Nav", "Breadcrumbs", "Prev", "Next",
     "Year"}};
const tmpl::Shape sidebarSectionShape{"SidebarSection", {"Title", "URL", "Pages"}};
const tmpl::Shape sidebarPageShape{"SidebarPage", {"Title", "URL", "Active"}};
const tmpl::Shape breadcrumbShape{"Breadcrumb", {"Label", "URL"}};
const tmpl::Shape pageLinkShape{"PageLink", {"Title", "URL"}};

}  // namespace render
