#pragma once
// A small scan of raw HTML for what the link check needs: the href, src, srcset and poster
// attributes that point somewhere, the ids (and a elements' names) that a fragment can
// name, and a base element's href, which changes where every link of the page leads. One
// pass from left to right; comments and the text of script, style and the like are skipped
// as a browser skips them.
#include <cstdint>
#include <string_view>
#include <vector>

// SrcSet: a list of image candidates, each a URL and its descriptors.
enum class HtmlRefKind : uint8_t { Href, Src, SrcSet, Id, Base };

struct HtmlRef {
  HtmlRefKind Kind = HtmlRefKind::Href;
  bool OnImage = false;    // an image: a src of an img element, a poster
  std::string_view Value;  // as written: character references not decoded
  uint32_t Line = 0;       // the line of the attribute's name
};

// Appends the refs of html, in order; firstLine is the line of html's first byte and each
// line feed starts the next. An attribute given twice in one tag counts once, the first.
void scanHtmlRefs(std::string_view html, uint32_t firstLine, std::vector<HtmlRef>& out);
