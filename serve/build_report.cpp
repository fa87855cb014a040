/*
 * Works out which page or source line a build message is about, and writes a build's outcome as
 * JSON. Page keys have the form section/slug whether they come from a warning line, a source path
 * or a URL path, so warningsJson can match them by plain comparison. For a fatal message, placeIn
 * finds the file and position it names and failureContext quotes the lines around it. stateJson
 * writes the report's stored texts and lists as one object.
 */
#include "serve/build_report.h"

#include <algorithm>

#include "base/ascii.h"
#include "base/die.h"
#include "base/fs.h"
#include "base/json_string.h"
#include "base/path.h"
#include "base/printable.h"
#include "site/layout.h"
#include "site/page_name.h"

namespace {

// The content file a warning line names ("warn: content/X.md:LINE: …"), or "".
std::string_view warnedFile(std::string_view line) {
  if (!line.starts_with(kWarnPrefix)) return {};
  const std::string_view rest = line.substr(kWarnPrefix.size());
  // The slash is tested separately so that a folder whose name merely begins with kContentDir does
  // not match.
  if (!rest.starts_with(kContentDir) || !rest.substr(kContentDir.size()).starts_with('/')) return {};
  // The first ".md:" followed by a line number and ": " ends the file name.
  for (size_t at = rest.find(".md:"); at != std::string_view::npos; at = rest.find(".md:", at + 1)) {
    size_t i = at + 4;
    const size_t digits = i;
    while (i < rest.size() && isAsciiDigit(static_cast<unsigned char>(rest[i]))) ++i;
    // Keeps ".md" and drops the colon: "content/a/b.md:12: text" gives "content/a/b.md". Without
    // digits and ": " the search goes on to the next ".md:".
    if (i > digits && rest.substr(i).starts_with(": ")) return rest.substr(0, at + 3);
  }
  return {};
}
}  // namespace

// A line that names no content file gives an empty view, which pageKeyOfSource turns into an empty
// key.
std::string pageKeyOfWarning(std::string_view line) { return pageKeyOfSource(warnedFile(line)); }

std::string pageKeyOfSource(std::string_view file) {
  if (!file.starts_with(kContentDir) || !file.substr(kContentDir.size()).starts_with('/')) return {};
  const PageName name = pageNameOf(file.substr(kContentDir.size() + 1));
  if (name.Kind != PageNameKind::Page) return {};
  return std::string(name.Section).append("/").append(name.Slug);
}

std::string pageKeyOfPath(std::string_view path) {
  // Removes the file name but keeps the slash before it, so both spellings of a page's address
  // give one key.
  if (path.ends_with("/index.html")) path.remove_suffix(std::string_view("index.html").size());
  // The length test refuses "/" alone, for which size() - 2 below would wrap around.
  if (!path.starts_with('/') || !path.ends_with('/') || path.size() < 2) return {};
  const std::string_view inner = path.substr(1, path.size() - 2);
  const size_t slash = inner.find('/');
  // A page lies exactly two levels deep: "/migrate/dns/" gives "migrate/dns", while "/migrate/"
  // and "/a/b/c/" give an empty key.
  if (slash == std::string_view::npos || slash == 0 || inner.find('/', slash + 1) != std::string_view::npos) {
    return {};
  }
  return std::string(inner);
}

std::string warningsJson(const BuildReport& report, std::string_view pageKey) {
  std::string out = "[";
  for (const PageWarning& w : report.Warnings) {
    // An empty key means no page, so it must not match the warnings whose own key is empty; the
    // result is then "[]".
    if (pageKey.empty() || w.PageKey != pageKey) continue;
    if (out.size() > 1) out.push_back(',');
    appendJsonString(out, w.Line);
  }
  out.push_back(']');
  return out;
}

namespace {
// Writes the comma before the key, so the object must already have a member.
void appendStrings(std::string& json, std::string_view key, const std::vector<std::string>& items) {
  json.append(",\"").append(key).append("\":[");
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) json.push_back(',');
    appendJsonString(json, items[i]);
  }
  json.push_back(']');
}

// Where a message names a place: the file, line and column (0: none).
struct Place {
  std::string File;
  size_t Line = 0;
  size_t Column = 0;
};

// Moves at past the digits it reads. It returns 0 both for no digits and for a number that is
// zero, and callers treat the two alike. At most nine digits are taken, so a tenth stays unread
// and fails the caller's test for a colon.
size_t digitsAt(std::string_view s, size_t& at) {
  size_t n = 0;
  const size_t start = at;
  while (at < s.size() && isAsciiDigit(static_cast<unsigned char>(s[at])) && at - start < 9) {
    n = n * 10 + static_cast<size_t>(s[at] - '0');
    ++at;
  }
  return at > start ? n : 0;
}

// Searches the whole message for ".html:" before trying ".md:", so a template position wins even
// when a content file is named earlier.
Place placeIn(std::string_view fatal) {
  Place p;
  for (std::string_view ext : {std::string_view(".html:"), std::string_view(".md:")}) {
    for (size_t at = fatal.find(ext); at != std::string_view::npos; at = fatal.find(ext, at + 1)) {
      size_t i = at + ext.size();
      const size_t line = digitsAt(fatal, i);
      if (line == 0 || i >= fatal.size() || fatal[i] != ':') continue;
      ++i;
      size_t column = digitsAt(fatal, i);
      if (column > 0 && (i >= fatal.size() || fatal[i] != ':')) column = 0;
      // The name starts after the last space before the extension, or at the start of the message.
      size_t start = fatal.rfind(' ', at);
      start = start == std::string_view::npos ? 0 : start + 1;
      std::string file(fatal.substr(start, at + ext.size() - 1 - start));
      // A bare template name is expanded to its path in the project, so that it can be opened.
      if (file == basePart(kTemplateFile)) file = std::string(kTemplateFile);
      // failureContext opens the file by this name, so absolute names and names containing ".."
      // are passed over.
      if (file.find("..") != std::string::npos || file.starts_with('/')) continue;
      p.File = std::move(file);
      p.Line = line;
      p.Column = column;
      return p;
    }
  }
  return p;
}
}  // namespace

std::string failureContext(std::string_view fatal) {
  constexpr size_t kAround = 3;
  const Place p = placeIn(fatal);
  if (p.File.empty()) return {};
  std::string text;
  // An unreadable file gives no context rather than an error.
  if (readFile(p.File, text)) return {};
  std::string out = p.File + ":" + std::to_string(p.Line) + (p.Column > 0 ? ":" + std::to_string(p.Column) : "") + "\n";
  const size_t first = p.Line > kAround ? p.Line - kAround : 1;
  size_t line = 1, start = 0;
  const size_t width = std::to_string(p.Line + kAround).size();
  while (start < text.size() && line <= p.Line + kAround) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    if (line >= first) {
      std::string number = std::to_string(line);
      out.append(line == p.Line ? "> " : "  ").append(width - number.size(), ' ').append(number).append(" | ");
      appendPrintable(out, std::string_view(text).substr(start, std::min<size_t>(end - start, 200)));
      out.push_back('\n');
      // The text starts after a two-character marker, the number and " | ", which makes width + 5.
      // With width 2 and column 4 the caret follows 10 spaces.
      if (line == p.Line && p.Column > 0) out.append(width + 5 + p.Column - 1, ' ').append("^\n");
    }
    // A last line without a newline ends here; after a final newline the loop condition ends it.
    if (end == text.size()) break;
    start = end + 1;
    ++line;
  }
  return out;
}

std::string stateJson(const BuildReport& r) {
  std::string json = "{\"build\":" + std::to_string(r.Number) + (r.Ok ? ",\"ok\":true" : ",\"ok\":false");
  json.append(",\"fatal\":");
  appendJsonString(json, r.Fatal);
  json.append(",\"context\":");
  appendJsonString(json, r.Context);
  // Each move is an array of from, to and build number, in that order.
  json.append(",\"moves\":[");
  for (size_t i = 0; i < r.Moves.size(); ++i) {
    if (i > 0) json.push_back(',');
    json.push_back('[');
    appendJsonString(json, r.Moves[i].From);
    json.push_back(',');
    appendJsonString(json, r.Moves[i].To);
    json.append(",").append(std::to_string(r.Moves[i].Build)).push_back(']');
  }
  json.push_back(']');
  appendStrings(json, "added", r.Added);
  appendStrings(json, "styles", r.Styles);
  json.push_back('}');
  return json;
}
