#include "site/url.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string segment(std::string_view name) {
  std::string out;
  appendPathSegment(out, name);
  return out;
}

TEST(PathSegment, EncodesOnlyWhatCannotStandForItself) {
  struct Case {
    std::string Name;
    std::string Want;
  };
  const Case cases[] = {
      // Kept: every URL that works as it is.
      {"move-email", "move-email"},
      {"with space", "with space"},
      {"a&b+c=d;e,f'g\"h<i>j\\k~l!m$n*(o)@p:q[r]s{t}u|v^w`x", "a&b+c=d;e,f'g\"h<i>j\\k~l!m$n*(o)@p:q[r]s{t}u|v^w`x"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x98\x80"},
      {"\xef\xbf\xbd\xef\xbf\xbc\xf4\x8f\xbf\xbf",
       "\xef\xbf\xbd\xef\xbf\xbc\xf4\x8f\xbf\xbf"},  // U+FFFD, U+FFFC, U+10FFFF
      {"\xef\xbb\xbf"
       "bom",
       "\xef\xbb\xbf"
       "bom"},
      {"", ""},
      // Encoded: the three URL delimiters of a path, upper-case hex.
      {"caf\xc3\xa9 & co?", "caf\xc3\xa9 & co%3F"},
      {"c#", "c%23"},
      {"100%", "100%25"},
      {"%41", "%2541"},
      {"?#%", "%3F%23%25"},
      // Control bytes and DEL.
      {std::string("nul\0x", 5), "nul%00x"},
      {"tab\there", "tab%09here"},
      {"new\nline\r", "new%0Aline%0D"},
      {"\x1f\x7f", "%1F%7F"},
      // Bytes outside a valid UTF-8 sequence, one at a time.
      {"caf\xe9", "caf%E9"},
      {"\xff\xfe", "%FF%FE"},
      {"\x80x", "%80x"},
      {"\xc3", "%C3"},                       // truncated at the end
      {"\xe2\x80x", "%E2%80x"},              // truncated inside
      {"\xc0\xaf", "%C0%AF"},                // overlong "/"
      {"\xe0\x80\xaf", "%E0%80%AF"},         // overlong, three bytes
      {"\xf0\x80\x80\xaf", "%F0%80%80%AF"},  // overlong, four bytes
      {"\xed\xa0\x80", "%ED%A0%80"},         // a surrogate
      {"\xf4\x90\x80\x80", "%F4%90%80%80"},  // above U+10FFFF
      {"\xc3\xa9\xe9\xc3\xa9", "\xc3\xa9%E9\xc3\xa9"},
      // The two noncharacters XML does not allow, every byte.
      {"x\xef\xbf\xbe", "x%EF%BF%BE"},
      {"\xef\xbf\xbfy", "%EF%BF%BFy"},
  };
  for (const Case& c : cases) EXPECT_EQ(segment(c.Name), c.Want) << c.Name;
}

TEST(PathSegment, AppendsToWhatIsThere) {
  std::string out = "/a/";
  appendPathSegment(out, "b?");
  EXPECT_EQ(out, "/a/b%3F");
}

TEST(PageURL, JoinsBothNamesAsSegments) {
  EXPECT_EQ(pageURL("migrate", "move-email"), "/migrate/move-email/");
  EXPECT_EQ(pageURL("getting-started", "caf\xc3\xa9 & co?"), "/getting-started/caf\xc3\xa9 & co%3F/");
  EXPECT_EQ(pageURL("we#rd", "x"), "/we%23rd/x/");
  EXPECT_EQ(pageURL("migrate", ""), "/migrate//");
  EXPECT_EQ(sectionURL("migrate"), "/migrate/");
  EXPECT_EQ(sectionURL("a%b"), "/a%25b/");
}

}  // namespace
