#include "serve/build_report.h"

#include <gtest/gtest.h>

namespace {

TEST(PageKeys, SourceFileAndRequestPathMeet) {
  struct Case {
    std::string_view Source;
    std::string_view Key;
  };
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

TEST(ReadBuildReport, WarningsOfPagesAndTheFatalLine) {
  const std::string err =
      "warn: copy fonts: lstat ../website/static/public/fonts: no such file or directory\n"
      "warn: section drafts is not published: 3 pages left out\n"
      "warn: content/migrate/move-email.md:12: link to /migrate/nope/ leads to no page\n"
      "warn: content/migrate/a.md:3: b.md:4: x.md:7: link to #x names no heading on this page\n"
      "warn: content/getting-started/sub/welcome.md:7: link to configure.md: write /getting-started/configure/\n";
  BuildReport ok = readBuildReport(0, 0, err);
  EXPECT_TRUE(ok.Ok);
  EXPECT_EQ(ok.Fatal, "");
  ASSERT_EQ(ok.Warnings.size(), 3u);
  EXPECT_EQ(ok.Warnings[0].PageKey, "migrate/move-email");
  EXPECT_EQ(ok.Warnings[0].Line, "warn: content/migrate/move-email.md:12: link to /migrate/nope/ leads to no page");
  EXPECT_EQ(ok.Warnings[1].PageKey, "migrate/a");
  EXPECT_EQ(ok.Warnings[2].PageKey, "getting-started/welcome");
  EXPECT_EQ(warningsJson(ok, "migrate/move-email"),
            "[\"warn: content/migrate/move-email.md:12: link to /migrate/nope/ leads to no page\"]");
  EXPECT_EQ(warningsJson(ok, "migrate/none"), "[]");
  EXPECT_EQ(warningsJson(ok, ""), "[]");

  BuildReport failed = readBuildReport(1, 0, "warn: x\nerror: parse template: page.html:3:1: unexpected {{end}}\n");
  EXPECT_FALSE(failed.Ok);
  EXPECT_EQ(failed.Fatal, "error: parse template: page.html:3:1: unexpected {{end}}");

  EXPECT_EQ(readBuildReport(3, 0, "").Fatal, "error: docs-build ended with status 3");
  EXPECT_EQ(readBuildReport(-1, 9, "half a li").Fatal, "error: docs-build was stopped by signal 9");
}

}  // namespace
