#include "serve/reload_script.h"

#include <gtest/gtest.h>

namespace {

BuildReport reportWith(uint64_t number, std::vector<PageWarning> warnings) {
  BuildReport r;
  r.Number = number;
  r.Ok = true;
  r.Warnings = std::move(warnings);
  return r;
}

const std::string kTag =
    "<script src=\"/__docs-serve/client.js\" data-docs-serve-build=\"7\" data-docs-serve-warnings=\"[]\"></script>";

// Before any of the page's own markup, where nothing in it can swallow the tag, but after a
// doctype (and what may come before it), which must stay first for standards mode.
TEST(WithReloadScript, GoesBeforeThePagesOwnMarkupAfterItsDoctype) {
  const BuildReport r = reportWith(7, {});
  struct Case {
    std::string_view Html;
    std::string Want;
  };
  const Case cases[] = {
      {"<!DOCTYPE html>\n<html><body><p>x</p></body></html>\n",
       "<!DOCTYPE html>" + kTag + "\n<html><body><p>x</p></body></html>\n"},
      {"<!doctype HTML><title>unclosed", "<!doctype HTML>" + kTag + "<title>unclosed"},
      {"\n  <!-- a note --> <!DOCTYPE html><textarea>", "\n  <!-- a note --> <!DOCTYPE html>" + kTag + "<textarea>"},
      {"<!--><!DOCTYPE html><p>", "<!--><!DOCTYPE html>" + kTag + "<p>"},
      {"\xEF\xBB\xBF<!DOCTYPE html><p>", "\xEF\xBB\xBF<!DOCTYPE html>" + kTag + "<p>"},
      {"\xEF\xBB\xBF<p>no doctype", "\xEF\xBB\xBF" + kTag + "<p>no doctype"},
      // A comment that never ends, or a doctype cut off: the tag goes first.
      {"<!-- <!DOCTYPE html><p>", kTag + "<!-- <!DOCTYPE html><p>"},
      {"<!DOCTYPE html", kTag + "<!DOCTYPE html"},
      {"<p>x</p></body>", kTag + "<p>x</p></body>"},
      {"text <!DOCTYPE html>", kTag + "text <!DOCTYPE html>"},
      {"", kTag},
  };
  for (const Case& c : cases) EXPECT_EQ(withReloadScript(c.Html, r, ""), c.Want) << c.Html;
}

TEST(WithReloadScript, CarriesOnlyThisPagesWarningsAsAttributeText) {
  const BuildReport r = reportWith(
      3, {
             {"migrate/move-email", "warn: content/migrate/move-email.md:4: link to \"/a&b/<x>\" leads to no page"},
             {"migrate/other", "warn: content/migrate/other.md:1: page has no title"},
         });
  const std::string out = withReloadScript("</body>", r, "migrate/move-email");
  EXPECT_NE(out.find("data-docs-serve-build=\"3\""), std::string::npos) << out;
  EXPECT_NE(out.find("data-docs-serve-warnings=\"[&quot;warn: content/migrate/move-email.md:4: link to "
                     "\\&quot;/a\\u0026b/\\u003cx\\u003e\\&quot; leads to no page&quot;]\""),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("other.md"), std::string::npos) << out;
  // Between the quotes of the attribute there is no quote, "<", ">" or "&" that is not a reference.
  const size_t start = out.find("warnings=\"") + 10;
  const std::string value = out.substr(start, out.find('"', start) - start);
  EXPECT_EQ(value.find_first_of("<>"), std::string::npos) << value;
}

TEST(WithReloadScript, ANotFoundPageSaysSo) {
  const BuildReport r = reportWith(2, {});
  EXPECT_NE(withReloadScript("</body>", r, "", true).find("\" data-docs-serve-missing=\"\"></script>"),
            std::string::npos);
  EXPECT_EQ(withReloadScript("</body>", r, "").find("missing"), std::string::npos);
}

TEST(ClientScripts, AreCompiledIn) {
  EXPECT_NE(clientScript().find("location.reload()"), std::string_view::npos);
  EXPECT_NE(workerScript().find("EventSource"), std::string_view::npos);
}

}  // namespace
