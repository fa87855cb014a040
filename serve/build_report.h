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

struct BuildReport {
  uint64_t Number = 0;  // counts the builds of this run from 1
  bool Ok = false;
  std::string Fatal;  // the failed build's last "error: " line (or what stopped it)
  std::vector<PageWarning> Warnings;
};

// The report of a build that ended with exitStatus (-1 when it did not exit: signal is then
// what ended it) and wrote errText on standard error.
BuildReport readBuildReport(int exitStatus, int signal, std::string_view errText);

// The page a content file ("content/SECTION/…/SLUG.md") becomes: "SECTION/SLUG"; "" for a
// file that becomes no page of its own.
std::string pageKeyOfSource(std::string_view file);

// The page a decoded request path names ("/SECTION/SLUG/", with or without "index.html"):
// "SECTION/SLUG"; "" for other paths.
std::string pageKeyOfPath(std::string_view path);

// The warning lines about the page pageKey, as a JSON array of strings ("[]" for "").
std::string warningsJson(const BuildReport& report, std::string_view pageKey);
