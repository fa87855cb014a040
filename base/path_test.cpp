#include "base/path.h"

#include <gtest/gtest.h>

TEST(Path, Clean) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", "."},           {".", "."},          {"a/b", "a/b"},      {"a//b", "a/b"},
      {"a/./b/", "a/b"},   {"a/../b", "b"},     {"a/..", "."},       {"../a", "../a"},
      {"a/../../b", "../b"}, {"/../a", "/a"},   {"/", "/"},          {"dist/x//index.html", "dist/x/index.html"},
      {"dist/./..", "."},  {"...", "..."},      {"a/.../b", "a/.../b"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanPath(c.in), c.want) << c.in;
}

TEST(Path, Join) {
  EXPECT_EQ(joinPath({"dist", "."}), "dist");
  EXPECT_EQ(joinPath({"dist", "migrate", "", "index.html"}), "dist/migrate/index.html");
  EXPECT_EQ(joinPath({"dist", "migrate", "..", "index.html"}), "dist/index.html");
  EXPECT_EQ(joinPath({"..", "website", "static", "public", "fonts"}), "../website/static/public/fonts");
  EXPECT_EQ(joinPath({"", ""}), "");
}

TEST(Path, DirAndBase) {
  EXPECT_EQ(dirPart("dist/index.html"), "dist");
  EXPECT_EQ(dirPart("index.html"), ".");
  EXPECT_EQ(dirPart("/x"), "/");
  EXPECT_EQ(dirPart("dist/a/./b/index.html"), "dist/a/b");
  EXPECT_EQ(basePart("templates/page.html"), "page.html");
  EXPECT_EQ(basePart("page.html"), "page.html");
}

TEST(Path, Rel) {
  std::string out;
  ASSERT_TRUE(relPath("static", "static", out));
  EXPECT_EQ(out, ".");
  ASSERT_TRUE(relPath("static", "static/a/b.css", out));
  EXPECT_EQ(out, "a/b.css");
  ASSERT_TRUE(relPath("content", "content/migrate/x.md", out));
  EXPECT_EQ(out, "migrate/x.md");
  ASSERT_TRUE(relPath("a/b", "a/c", out));
  EXPECT_EQ(out, "../c");
  ASSERT_TRUE(relPath("../website/static/public/fonts", "../website/static/public/fonts/a.woff2", out));
  EXPECT_EQ(out, "a.woff2");
  EXPECT_FALSE(relPath("/a", "b", out));
}
