#pragma once
// Where a documentation project keeps what a build reads and writes, relative to the project
// root: the one list both programs go by.
#include <string_view>

inline constexpr std::string_view kContentDir = "content";      // the Markdown pages
inline constexpr std::string_view kTemplatesDir = "templates";  // holds the page template
inline constexpr std::string_view kTemplateFile = "templates/page.html";
inline constexpr std::string_view kStaticDir = "static";  // copied into the output as it is
// The sibling web site project, and its shared fonts (optional), and where they land in the
// output. A link in the fonts tree is read only when it stays inside that project.
inline constexpr std::string_view kWebsiteDir = "../website";
inline constexpr std::string_view kFontsDir = "../website/static/public/fonts";
inline constexpr std::string_view kFontsOutput = "public/fonts";
// The output root: deleted at the start of every run of docs-build, then written anew.
inline constexpr std::string_view kOutputRoot = "dist";
// What a file must end in to be a page.
inline constexpr std::string_view kPageExtension = ".md";
