#include "pagerefs/url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "-" for a link that is not checked, "=" for the page itself, else the path; then
// "#fragment" when there is one.
std::string where(std::string_view pageURL, std::string_view dest) {
  LinkTarget t = resolveLink(pageURL, dest);
  if (!t.InSite) return "-";
  std::string out = t.SamePage ? "=" : t.Path;
  if (t.HasFragment) out += "#" + t.Fragment;
  return out;
}

TEST(ResolveLink, AsABrowserAndAFileServerSeeIt) {
  struct Case {
    std::string_view Dest;
    std::string_view Want;
  };
  const Case cases[] = {
      // Not checked: a scheme, or another host.
      {"https://example.com/a/", "-"},
      {"HTTP://docs.pelmora.com/migrate/", "-"},
      {"mailto:help@example.com", "-"},
      {"tel:+1-555", "-"},
      {"//cdn.example.com/x.js", "-"},
      {"\\\\cdn.example.com/x.js", "-"},
      {"  https://example.com/", "-"},
      // The page itself.
      {"", "="},
      {"#intro", "=#intro"},
      {"?tab=2", "="},
      {"?tab=2#x", "=#x"},
      {"#", "=#"},
      // Site-absolute and relative to the page's directory URL.
      {"/migrate/a/", "/migrate/a/"},
      {"b/", "/migrate/move-email/b/"},
      {"../b/", "/migrate/b/"},
      {"../../getting-started/c/#d", "/getting-started/c/#d"},
      {"./", "/migrate/move-email/"},
      {"..", "/migrate/"},
      {"../../../../x.png", "/x.png"},
      {"/a/./b/../c", "/a/c"},
      {"/a//b/", "/a/b/"},
      {"/a/b?x=1/../#y", "/a/b#y"},
      // Escapes decoded as a server decodes them; a stray "%" stays.
      {"/images/a%20b.png", "/images/a b.png"},
      {"/images/100%.png", "/images/100%.png"},
      {"/%2e%2e/%2E%2E/x/", "/x/"},
      {"/a%2Fb", "/a/b"},
      // What a browser removes before it reads the link.
      {" /a/ ", "/a/"},
      {"/a\n/b/", "/a/b/"},
      {"\\migrate\\a\\", "/migrate/a/"},
      {"C:/x", "-"},
  };
  for (const Case& c : cases) EXPECT_EQ(where("/migrate/move-email/", c.Dest), c.Want) << c.Dest;
}

TEST(ResolveLink, ThePageURLIsDecodedWithTheLink) {
  EXPECT_EQ(where("/migrate/100%25 sure/", "x.png"), "/migrate/100% sure/x.png");
  EXPECT_EQ(where("/migrate/what%3F/", "x.png#f"), "/migrate/what?/x.png#f");
  EXPECT_EQ(where("/migrate/a%23b/", "../c/"), "/migrate/c/");
  EXPECT_EQ(where("/migrate//", "x/"), "/migrate/x/");
}

TEST(PercentDecode, ValidEscapesOnly) {
  EXPECT_EQ(percentDecode("a%20b%41%zz%4"), "a bA%zz%4");
  EXPECT_EQ(percentDecode("caf%C3%A9"), "caf\xC3\xA9");
  EXPECT_EQ(percentDecode("%"), "%");
}

}  // namespace
