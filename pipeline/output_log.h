#pragma once
// Remembers which rendered page wrote each output file, to warn when a later page of the
// same run, or a file of static/, replaces an earlier one ("dist/migrate/c/index.html
// written twice: ...").
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct OutputLog {
  std::unordered_map<std::string, std::string> Writers;  // output path -> who wrote it
  std::vector<std::string> Paths;                        // each output path once, in the order first written
};

// Records that who (a content file path, "section index" or "home page") writes path,
// warning on standard error when an earlier page of this run wrote it already.
void noteOutput(OutputLog& log, std::string path, std::string_view who);

// Warns, in the order of log.Paths, for each output file that the copy of staticDir into
// outputRoot replaced: copied holds the output path of every file that copy wrote.
void noteStaticCopy(const OutputLog& log, const std::vector<std::string>& copied, std::string_view outputRoot,
                    std::string_view staticDir);
