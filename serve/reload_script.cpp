#include "serve/reload_script.h"

#include "base/ascii.h"
#include "serve/request_path.h"

namespace {
constexpr char kClientJs[] =
#include "serve/client_js.inc"
    ;
constexpr char kWorkerJs[] =
#include "serve/worker_js.inc"
    ;

// Where the last "</body" starts, or html.size().
size_t lastBodyEnd(std::string_view html) {
  constexpr std::string_view kEnd = "</body";
  for (size_t i = html.size(); i >= kEnd.size(); --i) {
    const size_t at = i - kEnd.size();
    if (html[at] == '<' && equalsAsciiLower(html.substr(at, kEnd.size()), kEnd)) return at;
  }
  return html.size();
}

// JSON text as a double-quoted attribute value: the JSON writer already escapes "<", ">"
// and "&", which leaves the quote.
void appendAttributeJson(std::string& out, std::string_view json) {
  for (char c : json) {
    if (c == '"') {
      out.append("&quot;");
    } else {
      out.push_back(c);
    }
  }
}
}  // namespace

std::string withReloadScript(std::string_view html, const BuildReport& report, std::string_view pageKey) {
  std::string tag = "<script src=\"";
  tag.append(kReservedPrefix).append(kClientScriptName);
  tag.append("\" data-docs-serve-build=\"").append(std::to_string(report.Number));
  tag.append("\" data-docs-serve-warnings=\"");
  appendAttributeJson(tag, warningsJson(report, pageKey));
  tag.append("\"></script>\n");
  const size_t at = lastBodyEnd(html);
  std::string out;
  out.reserve(html.size() + tag.size());
  out.append(html.substr(0, at)).append(tag).append(html.substr(at));
  return out;
}

std::string_view clientScript() { return {kClientJs, sizeof kClientJs - 1}; }
std::string_view workerScript() { return {kWorkerJs, sizeof kWorkerJs - 1}; }
