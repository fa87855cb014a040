#pragma once
// What a build of the site told: whether it succeeded, its fatal line, and its warnings
// about content files, each tied to the page it belongs to.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct PageWarning {
  std::string PageKey;  // "SECTION/SLUG" of the page the content file becomes
  std::string Line;     // the whole warning line, without its line feed
};

// A page whose URL a build took away, and where its file went (empty: gone).
struct PageMove {
  std::string From;
  std::string To;
  uint64_t Build = 0;  // the build that moved it
};

struct BuildReport {
  uint64_t Number = 0;  // counts the builds of this run from 1
  bool Ok = false;
  std::string Fatal;    // the failed build's "error: " line
  std::string Context;  // the lines of the file around the failure's line:column, when it names one
  std::vector<PageWarning> Warnings;
  std::vector<PageMove> Moves;     // the last builds' pages that left their URL, latest first
  std::vector<std::string> Added;  // and the URLs they added
  // A good build that changed stylesheets of static/ alone: their URLs. The pages swap them
  // in place of a reload.
  std::vector<std::string> Styles;
};

// The state an open page hears of: the build's number, whether it is good, its failure with
// its context, the moved pages and the stylesheets to swap (one line of JSON).
std::string stateJson(const BuildReport& report);

// The lines around the place a failure names ("…page.html:7:3: …" or "content/a.md:12: …"),
// numbered, with a caret under the column; "" when it names none or the file cannot be read.
// The template is named by its base name in its messages.
std::string failureContext(std::string_view fatal);

// The page a warning line ("warn: content/…md:LINE: …") is about: "SECTION/SLUG"; "" for a
// line about no page's file.
std::string pageKeyOfWarning(std::string_view line);

// The page a content file ("content/SECTION/…/SLUG.md") becomes: "SECTION/SLUG"; "" for a
// file that becomes no page of its own.
std::string pageKeyOfSource(std::string_view file);

// The page a decoded request path names ("/SECTION/SLUG/", with or without "index.html"):
// "SECTION/SLUG"; "" for other paths.
std::string pageKeyOfPath(std::string_view path);

// The warning lines about the page pageKey, as a JSON array of strings ("[]" for "").
std::string warningsJson(const BuildReport& report, std::string_view pageKey);
