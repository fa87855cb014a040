#pragma once
// The converter's example suites (markdown/conformance/*.json): reading them and putting the
// published renderings into the converter's output profile. Shared by the conformance test
// and the fuzz checker's test.
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace conformance_testing {

struct Example {
  int Number = 0;
  std::string Section;
  std::string Markdown;
  std::string Html;
  std::string Extension;  // GFM examples only: table, tasklist or strikethrough
};

// The folder of the data files, fixed at build time.
std::string dataDir();

// Reads one data file: a JSON array of flat objects of strings and numbers. A file that is
// missing, unreadable, malformed or empty is an error.
Result<std::vector<Example>> loadExamples(const std::string& path);

// The published rendering put into the profile: hr, br, img and input lose the closing
// slash, and align="left|right|center" on th and td becomes style="text-align:...". A tag
// that stands verbatim in the Markdown is raw HTML and is left as written.
std::string toProfile(std::string_view reference, std::string_view markdown);

// Drops the id attribute of every h1 to h6 opening tag that the converter wrote (one that
// stands verbatim in the Markdown is raw HTML and stays). The published renderings have no
// identifiers; ours are tested by the profile's own cases.
std::string stripHeadingIds(std::string_view actual, std::string_view markdown);

// A test name for an example: its number, then its section in letters, digits and '_'.
std::string caseName(const Example& ex);

}  // namespace conformance_testing
