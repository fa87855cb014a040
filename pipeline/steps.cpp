/*
 * Holds the small parts of a build that need no state of their own: checks that return an Error,
 * and functions that turn results into the lines shown to the user. They write nothing themselves;
 * the caller decides whether a text is a warning or ends the run.
 */
#include "pipeline/steps.h"

#include "base/fs.h"
#include "pipeline/elapsed.h"
#include "site/layout.h"
#include "site/sections.h"

Error stepError(std::string_view step, const Error& err) { return wrapError(step, err); }

ConvertFn convertWith(markdown::Converter& convert) {
  // Captures convert by reference, so each call of the returned function uses the one converter.
  return [&convert](std::string_view body, std::string& out, markdown::BodyNotes* notes) {
    return markdown::convert(convert, body, out, notes);
  };
}

Error checkProjectFolder() {
  if (Result<EntryKind> content = lstatKind(std::string(kContentDir)); !content) {
    // Carries the step name "collect pages" already, so the caller must not wrap it again.
    return stepError("collect pages", content.Err);
  }
  return noError();
}

std::vector<std::string> unpublishedWarnings(const PageList& pages) {
  std::vector<std::string> out;
  for (const UnpublishedSection& u : unpublishedSections(pages)) {
    const char* noun = u.PageCount == 1 ? " page" : " pages";
    out.push_back("section " + u.Slug + " is not published: " + std::to_string(u.PageCount) + noun + " left out");
  }
  return out;
}

int64_t publishedPageCount(const SectionList& sections) {
  int64_t total = 0;
  for (const Section& sec : sections) total += static_cast<int64_t>(sec.Pages.size());
  return total;
}

std::string summaryLine(int64_t pages, int64_t ms) {
  // The escaped bytes are the UTF-8 arrow; 125100 ms reads "2m5.1s" here.
  return "Built " + std::to_string(pages) + " pages in " + formatMillis(ms) + " \xE2\x86\x92 " +
         std::string(kOutputRoot) + "/\n";
}

bool fontsPresent() {
  Result<EntryKind> kind = statKind(std::string(kFontsDir));
  return kind && kind.Value == EntryKind::Directory;
}

std::string fontsCopyWarning(const Error& err) { return "copy fonts: " + err.Text; }
