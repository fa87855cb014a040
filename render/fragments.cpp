#include "render/fragments.h"

#include "render/escape.h"

// Titles and descriptions go through htmlEscapedNumericQuotes, and so do the page and section URLs in
// href="...": a file name holding a quote must not end the attribute. Any URL free of
// NUL, quotes, '&', '<' and '>' comes out unchanged (a space stays a space).

void appendCardFragment(std::string& out, const Section& sec) {
  out.append("<div class=\"section-index\">");
  for (const Page* p : sec.Pages) {
    out.append("<a href=\"");
    appendHtmlEscapedNumericQuotes(out, p->URL);
    out.append("\" class=\"section-index__card\"><span class=\"section-index__title\">");
    appendHtmlEscapedNumericQuotes(out, p->Title);
    out.append("</span>");
    if (!p->Description.empty()) {
      out.append("<span class=\"section-index__desc\">");
      appendHtmlEscapedNumericQuotes(out, p->Description);
      out.append("</span>");
    }
    out.append("</a>");
  }
  out.append("</div>");
}

void appendHomeFragment(std::string& out, const SectionList& sections) {
  out.append("<p class=\"docs-home__intro\">Find guides on getting connected, migrating from other hosts, "
             "and managing your Pelmora hosting account.</p>");
  for (const Section& sec : sections) {
    out.append("<div class=\"docs-home__section\"><h2 class=\"docs-home__section-title\"><a href=\"");
    appendHtmlEscapedNumericQuotes(out, sec.URL);
    out.append("\">");
    appendHtmlEscapedNumericQuotes(out, sec.Title);
    out.append("</a></h2><ul class=\"docs-home__list\">");
    for (const Page* p : sec.Pages) {
      out.append("<li><a href=\"");
      appendHtmlEscapedNumericQuotes(out, p->URL);
      out.append("\">");
      appendHtmlEscapedNumericQuotes(out, p->Title);
      out.append("</a>");
      if (!p->Description.empty()) {
        out.append(" \xE2\x80\x94 <span class=\"docs-home__desc\">");
        appendHtmlEscapedNumericQuotes(out, p->Description);
        out.append("</span>");
      }
      out.append("</li>");
    }
    out.append("</ul></div>");
  }
}
