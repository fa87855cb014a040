/*
 * Checks that an Error is true on failure but a Result is true on success, and that wrapping puts
 * the outermost context first.
 */
#include "base/error.h"

#include <gtest/gtest.h>

TEST(Error, NoErrorIsFalse) {
  Error e = noError();
  EXPECT_FALSE(e);
  EXPECT_TRUE(makeError("boom"));
}

TEST(Error, WrapPrefixesContext) {
  Error inner = makeError("open content/a.md: permission denied");
  Error outer = wrapError("read content/a.md", inner);
  EXPECT_TRUE(outer);
  EXPECT_EQ(outer.Text, "read content/a.md: open content/a.md: permission denied");
  EXPECT_EQ(wrapError("collect pages", outer).Text,
            "collect pages: read content/a.md: open content/a.md: permission denied");
}

TEST(Error, ResultCarriesValueOrError) {
  Result<int> ok = okResult(3);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ok.Value, 3);
  // The type must be spelled out, since T cannot be deduced from an Error argument.
  Result<int> bad = errResult<int>(makeError("x"));
  EXPECT_FALSE(bad);
  EXPECT_EQ(bad.Err.Text, "x");
}
