#pragma once
// What the terminal shows of each build, and the report the open pages get of it. The first
// build prints its warnings as docs-build does and its summary; every later one a single
// line (the time, what changed, pages, milliseconds, the warning count and how it moved)
// and then only its new warnings.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "serve/build_report.h"
#include "serve/site_state.h"

struct BuildTerminal {
  bool Told = false;                      // the first build has been told
  std::vector<std::string> Warnings;      // the last good build's
  std::vector<PageWarning> PageWarnings;  // the last good build's, for the pages it serves
  std::vector<PageMove> Moves;            // of the last few builds, latest first
  std::vector<std::string> Added;
};

// "content/a.md", "content/a.md, static/b.css", "3 files", "no file".
std::string changedFiles(const std::vector<std::string>& changed);

// "1,201 (+1, −2)"; "1,201" when nothing moved.
std::string warningCount(size_t total, size_t added, size_t gone);

// Prints what the terminal shows of build number (counting from 1) and returns its report.
BuildReport tellBuild(BuildTerminal& t, const SiteBuild& b, uint64_t number);
