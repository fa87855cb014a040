#pragma once
// Small page and section fixtures for the render tests.
#include <memory>
#include <string>

#include "site/site.h"
#include "site/url.h"

namespace render_testing {

inline std::unique_ptr<Page> makePage(std::string section, std::string slug, std::string title,
                                      std::string description = "") {
  auto p = std::make_unique<Page>();
  p->Section = std::move(section);
  p->Slug = std::move(slug);
  p->Title = std::move(title);
  p->Description = std::move(description);
  p->URL = pageURL(p->Section, p->Slug);
  p->SourcePath = "content/" + p->Section + "/" + p->Slug + ".md";
  return p;
}

// Pages and the sections over them, as the pipeline holds them.
struct Site {
  PageList Pages;
  SectionList Sections;

  const Page* add(std::string section, std::string slug, std::string title, std::string description = "") {
    Pages.push_back(makePage(std::move(section), std::move(slug), std::move(title), std::move(description)));
    return Pages.back().get();
  }
  // Appends a section holding the given pages, in that order.
  Section& section(std::string slug, std::string title, std::initializer_list<const Page*> pages) {
    Section s;
    s.Slug = std::move(slug);
    s.Title = std::move(title);
    s.URL = sectionURL(s.Slug);
    s.Pages.assign(pages);
    Sections.push_back(std::move(s));
    return Sections.back();
  }
};

}  // namespace render_testing
