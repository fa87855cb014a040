/*
 * Turns template text, passed in or read from a file, into an owned Template by parsing, analysing
 * and then marking shortcuts, stopping at the first error.
 */
#include <string>

#include "base/fs.h"
#include "base/path.h"
#include "tmpl/analyse/analyse.h"
#include "tmpl/analyse/shortcuts.h"
#include "tmpl/parse/parse.h"
#include "tmpl/parse/tree.h"

namespace tmpl {

void TemplateDeleter::operator()(Template* t) const { delete t; }

Result<TemplatePtr> loadTemplate(std::string_view name, std::string_view text) {
  // Built in place: nodes point into the source and the literal store.
  TemplatePtr t(new Template);
  t->Name = std::string(name);
  // Copied before parsing, which gets only the Template, so the caller's buffer need not outlive
  // this call.
  t->Source = std::string(text);
  if (Error e = parseTemplate(*t)) return errResult<TemplatePtr>(std::move(e));
  if (Error e = analyseTemplate(*t)) return errResult<TemplatePtr>(std::move(e));
  markShortcuts(*t);
  return okResult(std::move(t));
}

Result<TemplatePtr> loadTemplateFile(const std::string& path) {
  std::string text;
  if (Error e = readFile(path, text)) return errResult<TemplatePtr>(std::move(e));
  // The local text may die on return because loadTemplate keeps its own copy.
  return loadTemplate(basePart(path), text);
}

}  // namespace tmpl
