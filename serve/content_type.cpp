/*
 * Finds a file's type by cutting the extension from its last path segment, lowering its case and
 * searching a fixed table. Both public functions use the same extraction, so they agree on what
 * counts as an extension.
 */
#include "serve/content_type.h"

#include <array>
#include <string>

#include "base/ascii.h"

namespace {
struct TypeOf {
  std::string_view Extension;
  std::string_view Type;
};

// Extensions stand here in lower case and without the dot, as extensionOf returns them; an entry
// written otherwise would never match.
constexpr std::array kTypes = {
    TypeOf{"html", "text/html; charset=utf-8"},
    TypeOf{"htm", "text/html; charset=utf-8"},
    TypeOf{"css", "text/css; charset=utf-8"},
    TypeOf{"js", "text/javascript; charset=utf-8"},
    TypeOf{"mjs", "text/javascript; charset=utf-8"},
    TypeOf{"json", "application/json"},
    TypeOf{"map", "application/json"},
    TypeOf{"xml", "application/xml"},
    TypeOf{"svg", "image/svg+xml"},
    TypeOf{"png", "image/png"},
    TypeOf{"jpg", "image/jpeg"},
    TypeOf{"jpeg", "image/jpeg"},
    TypeOf{"gif", "image/gif"},
    TypeOf{"webp", "image/webp"},
    TypeOf{"avif", "image/avif"},
    TypeOf{"ico", "image/x-icon"},
    TypeOf{"woff", "font/woff"},
    TypeOf{"woff2", "font/woff2"},
    TypeOf{"ttf", "font/ttf"},
    TypeOf{"otf", "font/otf"},
    TypeOf{"txt", "text/plain; charset=utf-8"},
    TypeOf{"pdf", "application/pdf"},
    TypeOf{"wasm", "application/wasm"},
};

constexpr std::string_view kOther = "application/octet-stream";

// The extension after the last "." of the last segment, in lower case; "" when none.
std::string extensionOf(std::string_view fileName) {
  const size_t slash = fileName.rfind('/');
  // Directories are cut off first, so the dot in dir.css/file is not taken for an extension.
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  const size_t dot = name.rfind('.');
  // A name that only begins with a dot, such as .html, has no extension.
  if (dot == std::string_view::npos || dot == 0) return {};
  // The last dot counts: archive.tar.gz gives gz. A trailing dot gives "", which matches no entry.
  std::string ext(name.substr(dot + 1));
  for (char& c : ext) c = asciiLower(static_cast<unsigned char>(c));
  return ext;
}
}  // namespace

std::string_view contentTypeFor(std::string_view fileName) {
  const std::string ext = extensionOf(fileName);
  for (const TypeOf& t : kTypes) {
    if (t.Extension == ext) return t.Type;
  }
  return kOther;
}

bool isHtmlFile(std::string_view fileName) {
  const std::string ext = extensionOf(fileName);
  return ext == "html" || ext == "htm";
}
