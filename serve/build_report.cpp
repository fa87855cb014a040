#include "serve/build_report.h"

#include "base/ascii.h"
#include "indexes/json.h"

namespace {
constexpr std::string_view kWarnPrefix = "warn: ";
constexpr std::string_view kErrorPrefix = "error: ";
constexpr std::string_view kContentDir = "content/";

// The content file a warning line names ("warn: content/X.md:LINE: …"), or "".
std::string_view warnedFile(std::string_view line) {
  if (!line.starts_with(kWarnPrefix)) return {};
  const std::string_view rest = line.substr(kWarnPrefix.size());
  if (!rest.starts_with(kContentDir)) return {};
  // The first ".md:" followed by a line number and ": " ends the file name.
  for (size_t at = rest.find(".md:"); at != std::string_view::npos; at = rest.find(".md:", at + 1)) {
    size_t i = at + 4;
    const size_t digits = i;
    while (i < rest.size() && isAsciiDigit(static_cast<unsigned char>(rest[i]))) ++i;
    if (i > digits && rest.substr(i).starts_with(": ")) return rest.substr(0, at + 3);
  }
  return {};
}
}  // namespace

BuildReport readBuildReport(int exitStatus, int signal, std::string_view errText) {
  BuildReport r;
  r.Ok = exitStatus == 0;
  size_t start = 0;
  while (start < errText.size()) {
    size_t end = errText.find('\n', start);
    if (end == std::string_view::npos) end = errText.size();
    const std::string_view line = errText.substr(start, end - start);
    start = end + 1;
    if (line.starts_with(kErrorPrefix)) r.Fatal = std::string(line);
    const std::string key = pageKeyOfSource(warnedFile(line));
    if (!key.empty()) r.Warnings.push_back(PageWarning{key, std::string(line)});
  }
  if (r.Ok) {
    r.Fatal.clear();
  } else if (r.Fatal.empty()) {
    r.Fatal = exitStatus >= 0 ? "error: docs-build ended with status " + std::to_string(exitStatus)
                              : "error: docs-build was stopped by signal " + std::to_string(signal);
  }
  return r;
}

std::string pageKeyOfSource(std::string_view file) {
  if (!file.starts_with(kContentDir) || !file.ends_with(".md")) return {};
  const std::string_view rel = file.substr(kContentDir.size());
  const size_t firstSlash = rel.find('/');
  if (firstSlash == std::string_view::npos || firstSlash == 0) return {};
  const size_t lastSlash = rel.rfind('/');
  const std::string_view slug = rel.substr(lastSlash + 1, rel.size() - lastSlash - 1 - 3);
  return std::string(rel.substr(0, firstSlash)).append("/").append(slug);
}

std::string pageKeyOfPath(std::string_view path) {
  if (path.ends_with("/index.html")) path.remove_suffix(std::string_view("index.html").size());
  if (!path.starts_with('/') || !path.ends_with('/') || path.size() < 2) return {};
  const std::string_view inner = path.substr(1, path.size() - 2);
  const size_t slash = inner.find('/');
  if (slash == std::string_view::npos || slash == 0 || inner.find('/', slash + 1) != std::string_view::npos) {
    return {};
  }
  return std::string(inner);
}

std::string warningsJson(const BuildReport& report, std::string_view pageKey) {
  std::string out = "[";
  for (const PageWarning& w : report.Warnings) {
    if (pageKey.empty() || w.PageKey != pageKey) continue;
    if (out.size() > 1) out.push_back(',');
    appendJsonString(out, w.Line);
  }
  out.push_back(']');
  return out;
}
