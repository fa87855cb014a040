/*
 * Checks the lexical path functions on fixed strings; none of the paths has to exist.
 */
#include "base/path.h"

#include <gtest/gtest.h>

// Three dots are an ordinary name, unlike "." and "..", so "a/.../b" stays as it is.
TEST(Path, Clean) {
  struct Case {
    const char* in;
    const char* want;
  } cases[] = {
      {"", "."},          {".", "."},        {"a/b", "a/b"},
      {"a//b", "a/b"},    {"a/./b/", "a/b"}, {"a/../b", "b"},
      {"a/..", "."},      {"../a", "../a"},  {"a/../../b", "../b"},
      {"/../a", "/a"},    {"/", "/"},        {"dist/x//index.html", "dist/x/index.html"},
      {"dist/./..", "."}, {"...", "..."},    {"a/.../b", "a/.../b"},
  };
  for (const Case& c : cases) EXPECT_EQ(cleanPath(c.in), c.want) << c.in;
}

TEST(Path, Join) {
  EXPECT_EQ(joinPath({"dist", "."}), "dist");
  EXPECT_EQ(joinPath({"dist", "migrate", "", "index.html"}), "dist/migrate/index.html");
  // The parts are joined before cleaning, so a ".." part removes the part before it.
  EXPECT_EQ(joinPath({"dist", "migrate", "..", "index.html"}), "dist/index.html");
  EXPECT_EQ(joinPath({"..", "website", "static", "public", "fonts"}), "../website/static/public/fonts");
  // No usable part gives "", where cleanPath would give ".".
  EXPECT_EQ(joinPath({"", ""}), "");
}

// The directory comes back cleaned, so "dist/a/./b" loses its "." component.
TEST(Path, DirAndBase) {
  EXPECT_EQ(dirPart("dist/index.html"), "dist");
  EXPECT_EQ(dirPart("index.html"), ".");
  EXPECT_EQ(dirPart("/x"), "/");
  EXPECT_EQ(dirPart("dist/a/./b/index.html"), "dist/a/b");
  EXPECT_EQ(basePart("templates/page.html"), "page.html");
  EXPECT_EQ(basePart("page.html"), "page.html");
}

TEST(Path, Rel) {
  struct Case {
    const char* Base;
    const char* Target;
    const char* Want;  // nullptr: the two cannot be related lexically
  };
  // Going from "../x" to "y" would need the name of the directory that ".." leaves, which the text
  // alone does not tell.
  const Case cases[] = {
      {"static", "static", "."},
      {"static", "static/a/b.css", "a/b.css"},
      {"content", "content/migrate/x.md", "migrate/x.md"},
      {"a/b", "a/c", "../c"},
      {"../website/static/public/fonts", "../website/static/public/fonts/a.woff2", "a.woff2"},
      {"/a", "b", nullptr},
      {"a", "/b", nullptr},
      {"../x", "y", nullptr},
  };
  for (const Case& c : cases) {
    Result<std::string> rel = relPath(c.Base, c.Target);
    if (c.Want == nullptr) {
      // The message names the target first, the reverse of the argument order.
      EXPECT_EQ(rel.Err.Text, std::string("can't make ") + c.Target + " relative to " + c.Base);
    } else {
      ASSERT_TRUE(rel) << c.Base << " " << c.Target << ": " << rel.Err.Text;
      EXPECT_EQ(rel.Value, c.Want) << c.Base << " " << c.Target;
    }
  }
}
