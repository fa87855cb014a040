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

// Where the tag goes: before any of the page's own markup, so that nothing in it (an
// unclosed <textarea>, <title> or comment, a script that stops parsing) can swallow the tag;
// but after a doctype, with the comments and white space allowed before it, since anything
// else before the doctype would put the page in quirks mode. After a byte order mark, too.
size_t scriptPlace(std::string_view html) {
  constexpr std::string_view kBom = "\xEF\xBB\xBF";
  const size_t start = html.starts_with(kBom) ? kBom.size() : 0;
  size_t at = start;
  for (;;) {
    while (at < html.size() && isHtmlSpace(html[at])) ++at;
    const std::string_view rest = html.substr(at);
    if (rest.starts_with("<!--")) {
      // "<!-->" and "<!--->" are whole (empty) comments too.
      const size_t end = rest.starts_with("<!-->") ? 2 : rest.starts_with("<!--->") ? 3 : rest.find("-->", 4);
      if (end == std::string_view::npos) return start;
      at += end + 3;
      continue;
    }
    constexpr std::string_view kDoctype = "<!doctype";
    if (rest.size() >= kDoctype.size() && equalsAsciiLower(rest.substr(0, kDoctype.size()), kDoctype)) {
      const size_t end = rest.find('>');
      return end == std::string_view::npos ? start : at + end + 1;
    }
    return start;
  }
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

std::string withReloadScript(std::string_view html, const BuildReport& report, std::string_view pageKey, bool missing) {
  std::string tag = "<script src=\"";
  tag.append(kReservedPrefix).append(kClientScriptName);
  tag.append("\" data-docs-serve-build=\"").append(std::to_string(report.Number));
  tag.append("\" data-docs-serve-warnings=\"");
  appendAttributeJson(tag, warningsJson(report, pageKey));
  tag.append(missing ? "\" data-docs-serve-missing=\"" : "").append("\"></script>");
  const size_t at = scriptPlace(html);
  std::string out;
  out.reserve(html.size() + tag.size());
  out.append(html.substr(0, at)).append(tag).append(html.substr(at));
  return out;
}

std::string_view clientScript() { return {kClientJs, sizeof kClientJs - 1}; }
std::string_view workerScript() { return {kWorkerJs, sizeof kWorkerJs - 1}; }
