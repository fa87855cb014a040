/*
 * Feeds literal paths, warning lines, failure messages and hand-made reports to the functions of
 * the build report and compares whole results. The page key ties most of them together:
 * warningsJson selects lines by the key stored with each warning, so a content file and its
 * request path have to yield the same text. The context test alone needs files, which it writes to
 * a temporary directory and makes current, since the paths it expects are relative.
 */
#include "serve/build_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support.h"

namespace {

using common_testing::InDir;
using common_testing::TempDir;

TEST(PageKeys, SourceFileAndRequestPathMeet) {
  struct Case {
    std::string_view Source;
    std::string_view Key;
  };
  // The key keeps the section and the file's base name and drops what lies between, here deep/er.
  // A file directly in content, another ending, another root or an empty section gives no key.
  const Case sources[] = {
      {"content/migrate/move-email.md", "migrate/move-email"},
      {"content/migrate/deep/er/move-email.md", "migrate/move-email"},
      {"content/getting-started/caf\xc3\xa9 & co?.md", "getting-started/caf\xc3\xa9 & co?"},
      {"content/index.md", ""},
      {"content/migrate/notes.txt", ""},
      {"static/migrate/x.md", ""},
      {"content//x.md", ""},
  };
  for (const Case& c : sources) EXPECT_EQ(pageKeyOfSource(c.Source), c.Key) << c.Source;
  // Two segments and a closing slash make a page, with or without index.html; /migrate/move-email
  // lacks the slash and /a/b/c/ has a segment too many, so both give "".
  const Case paths[] = {
      {"/migrate/move-email/", "migrate/move-email"},
      {"/migrate/move-email/index.html", "migrate/move-email"},
      {"/getting-started/caf\xc3\xa9 & co?/", "getting-started/caf\xc3\xa9 & co?"},
      {"/migrate/", ""},
      {"/", ""},
      {"/index.html", ""},
      {"/migrate/move-email", ""},
      {"/a/b/c/", ""},
      {"/assets/docs.css", ""},
  };
  for (const Case& c : paths) EXPECT_EQ(pageKeyOfPath(c.Source), c.Key) << c.Source;
}

TEST(PageWarnings, EachWarningOfAPageFileGoesToThatPage) {
  // Three of the six lines name a page's file. The fourth repeats the file:line: shape inside its
  // message, so the key has to come from the first name, giving migrate/a and not b or x.
  const std::vector<std::string> lines = {
      "warn: copy fonts: lstat ../website/static/public/fonts: no such file or directory",
      "warn: section drafts is not published: 3 pages left out",
      "warn: content/migrate/move-email.md:12: link to /migrate/nope/ leads to no page",
      "warn: content/migrate/a.md:3: b.md:4: x.md:7: link to #x names no heading on this page",
      "warn: content/getting-started/sub/welcome.md:7: link to configure.md: write /getting-started/configure/",
      "warn: content/index.md:2: a file directly in content",
  };
  BuildReport ok;
  ok.Ok = true;
  for (const std::string& l : lines) {
    std::string key = pageKeyOfWarning(l);
    if (!key.empty()) ok.Warnings.push_back(PageWarning{key, l});
  }
  ASSERT_EQ(ok.Warnings.size(), 3u);
  EXPECT_EQ(ok.Warnings[0].PageKey, "migrate/move-email");
  EXPECT_EQ(ok.Warnings[1].PageKey, "migrate/a");
  EXPECT_EQ(ok.Warnings[2].PageKey, "getting-started/welcome");
  EXPECT_EQ(warningsJson(ok, "migrate/move-email"),
            "[\"warn: content/migrate/move-email.md:12: link to /migrate/nope/ leads to no page\"]");
  EXPECT_EQ(warningsJson(ok, "migrate/none"), "[]");
  // An empty key selects nothing, so a path that is no page gets no warnings.
  EXPECT_EQ(warningsJson(ok, ""), "[]");
}

TEST(FailureContext, TheLinesAroundTheNamedPlace) {
  TempDir t;
  t.write("templates/page.html", "one\ntwo\nthree {{if}\nfour\nfive\nsix\nseven\n");
  t.write("content/migrate/a.md", "---\ntitle: [\n---\n");
  InDir in(t.path());
  EXPECT_EQ(failureContext("parse template: page.html:3:10: unexpected '}' in action"), "templates/page.html:3:10\n"
                                                                                        "  1 | one\n"
                                                                                        "  2 | two\n"
                                                                                        "> 3 | three {{if}\n"
                                                                                        "               ^\n"
                                                                                        "  4 | four\n"
                                                                                        "  5 | five\n"
                                                                                        "  6 | six\n");
  // A place without a column gets no caret line.
  EXPECT_EQ(failureContext("collect pages: content/migrate/a.md:2: bad"),
            "content/migrate/a.md:2\n  1 | ---\n> 2 | title: [\n  3 | ---\n");
  EXPECT_EQ(failureContext("collect pages: read content/x.md: no such file or directory"), "");
  EXPECT_EQ(failureContext("parse template: gone.html:3:1: x"), "") << "a file that cannot be read";
  EXPECT_EQ(failureContext("x: /etc/passwd.html:1:1: x"), "") << "only files of the project";
}

TEST(StateJson, CarriesEverythingAPageActsOn) {
  BuildReport r;
  r.Number = 7;
  r.Ok = true;
  // A page that is gone keeps its empty To in the JSON, so Build stays the third item.
  r.Moves = {PageMove{"/migrate/a/", "/migrate/b/", 7}, PageMove{"/migrate/gone/", "", 5}};
  r.Added = {"/migrate/b/"};
  r.Styles = {"/assets/docs.css"};
  EXPECT_EQ(stateJson(r),
            "{\"build\":7,\"ok\":true,\"fatal\":\"\",\"context\":\"\",\"moves\":[[\"/migrate/a/\",\"/migrate/b/\",7],"
            "[\"/migrate/gone/\",\"\",5]],\"added\":[\"/migrate/b/\"],\"styles\":[\"/assets/docs.css\"]}");
}

}  // namespace
