#pragma once
// The fix a finding names when one clear fix exists: the id a missing fragment most likely
// means, the page a link to a missing page most likely means. Each search looks up an
// index made once, never compares with every id or page.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "linkcheck/near_index.h"

// ASCII letters lower-cased and digits, every other byte dropped: what the rules of
// different tools for heading ids keep alike ("configuración-rápida" and our
// "configuracin-rpida", "the_max_option" and "the-max-option").
std::string looseKey(std::string_view s);

// A page of few ids is searched id by id, which costs less than making an index for the
// one or two fragments that miss on it; one of more ids gets the index. Either way a
// search costs at most a bounded number of comparisons.
inline constexpr size_t kIdsWithoutIndex = 64;

struct IdSuggester {
  std::vector<std::string_view> Ids;
  std::string LooseText;            // with few ids: the loose key of each, one after another
  std::vector<uint32_t> LooseEnds;  // where each ends in LooseText
  NearIndex Loose;                  // with many ids: the loose key of each -> its index in Ids
};

// ids must outlive s.
void buildIdSuggester(IdSuggester& s, std::vector<std::string_view> ids);

// The one id that fragment (decoded) most likely means: the one with the same loose key,
// else the one whose loose key is one edit away; empty when none or several fit.
std::string_view suggestId(const IdSuggester& s, std::string_view fragment);

struct SuggestedPage {
  std::string_view Section;  // names as in the content tree
  std::string_view Slug;
  std::string_view URL;
};

struct PageSuggester {
  std::vector<SuggestedPage> Pages;                  // the published pages
  std::vector<SuggestedPage> Sections;               // the published sections (Slug empty)
  std::unordered_map<std::string, uint32_t> ByPath;  // a page's URL decoded -> its index
  NearIndex Slugs;                                   // each page's slug, lower-cased -> its index
};

// The texts of pages and sections must outlive s.
void buildPageSuggester(PageSuggester& s, std::vector<SuggestedPage> pages, std::vector<SuggestedPage> sections);

// The URL of the published page or section that a link to path (absolute, decoded, naming
// nothing) most likely means: "x.html", "x/index.html" and "x.md" read as "x/"; then the
// page at that path, the section of that name, the page of that slug (in the path's
// section, else the only one), the page whose slug is one edit away. Empty when none or
// several fit.
std::string_view suggestPage(const PageSuggester& s, std::string_view path);
