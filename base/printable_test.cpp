#include "base/printable.h"

#include <gtest/gtest.h>

namespace {

std::string printable(std::string_view text) {
  std::string out = "<";
  appendPrintable(out, text);
  return out;
}

TEST(Printable, EscapesWhatATerminalWouldActOn) {
  struct Case {
    std::string_view In;
    std::string_view Want;
  };
  const Case cases[] = {
      {"content/plain café.md", "<content/plain café.md"},
      {"a\nerror: forged", "<a\\x0aerror: forged"},
      {"\x1b]0;title\x07\x1b[2J", "<\\x1b]0;title\\x07\\x1b[2J"},
      {std::string_view("nul\0tab\tcr\r", 11), "<nul\\x00tab\\x09cr\\x0d"},
      {"del\x7f", "<del\\x7f"},
      // C1 in UTF-8, and as a lone byte that an 8-bit terminal reads as CSI.
      {"\xc2\x9b"
       "2J",
       "<\\u009b2J"},
      {"\x9b"
       "2J",
       "<\\x9b2J"},
      {"\xc2\x85", "<\\u0085"},
      // The embeddings, overrides and isolates; the marks and other punctuation stay.
      {"a\xe2\x80\xae"
       "b\xe2\x80\xaa\xe2\x81\xa6\xe2\x81\xa9",
       "<a\\u202eb\\u202a\\u2066\\u2069"},
      {"\xe2\x80\x8f\xe2\x80\x94\xe2\x86\x92", "<\xe2\x80\x8f\xe2\x80\x94\xe2\x86\x92"},
      // Other invalid bytes are not controls anywhere and stay as they are.
      {"latin\xe9", "<latin\xe9"},
      {"\xc2\xa0nbsp \xc2", "<\xc2\xa0nbsp \xc2"},
      {"", "<"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.In), c.Want) << c.In;
}

}  // namespace
