#pragma once
// Remembers which rendered page wrote each output file, to warn when a later page of the
// same run replaces an earlier one ("dist/migrate/c/index.html written twice: ...").
#include <string>
#include <string_view>
#include <unordered_map>

struct OutputLog {
  std::unordered_map<std::string, std::string> Writers;  // output path -> who wrote it
};

// Records that who (a content file path, "section index" or "home page") writes path,
// warning on standard error when an earlier page of this run wrote it already.
void noteOutput(OutputLog& log, std::string path, std::string_view who);
