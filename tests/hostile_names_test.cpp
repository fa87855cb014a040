// Hostile file names and texts: every page lands at its own path below dist with its bytes
// as they are, the escaping of each output keeps the markup intact, a slug that climbs
// ("...md" gives "..") or is empty only lands on another page of dist, and nothing is
// written outside dist.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tests/fault_support.h"

namespace {

using fault::Project;

const std::string kLong(250, 'L');  // with ".md": 253 bytes, near the 255-byte name limit

// File names below content/getting-started and the slug each gives.
struct Name {
  std::string File;
  std::string Slug;
};
const std::vector<Name> kNames = {
    {"with space.md", "with space"},    {"quote\"d.md", "quote\"d"},     {"apos'd.md", "apos'd"},
    {"<tag>.md", "<tag>"},              {"a&b.md", "a&b"},               {"caf\xe9.md", "caf\xe9"},
    {"new\nline.md", "new\nline"},      {"back\\slash.md", "back\\slash"}, {"%41+x.md", "%41+x"},
    {"x.md.md", "x.md"},                {kLong + ".md", kLong},          {"-dash.md", "-dash"},
    {"\xef\xbb\xbf" "bom.md", "\xef\xbb\xbf" "bom"},
};

TEST(HostileNames, EveryPageAtItsOwnPathAndNothingOutsideDist) {
  Project p(fault::kNavTemplate);
  std::set<std::string> want = {"index.html", "getting-started/index.html", "search.json", "sitemap.xml",
                                "style.css"};
  p.write("static/style.css", "body{}");
  for (const Name& n : kNames) {
    p.page("getting-started/" + n.File, "T <" + n.Slug + "> & \"q\" 'a' +", "Body of *this* page.\n");
    want.insert("getting-started/" + n.Slug + "/index.html");
  }
  // A directory named like a page is descended into, a capital .MD is no page.
  p.page("getting-started/dir.md/inner.md", "Inner");
  want.insert("getting-started/inner/index.html");
  p.page("getting-started/upper.MD", "Upper");
  const fault::Snapshot before = fault::snapshot(p.Root.path(), {"proj/dist"});

  fault::Run r = fault::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out.rfind("Built " + std::to_string(kNames.size() + 1) + " pages in ", 0), 0u) << r.Out;

  std::vector<std::string> got = fault::filesBelow(p.path("dist"));
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
  EXPECT_EQ(fault::diff(before, fault::snapshot(p.Root.path(), {"proj/dist"})), "");

  // The title is escaped wherever it lands, the name's bytes kept in the link targets.
  const std::string page = testing_support::readAll(p.path("dist/getting-started/<tag>/index.html"));
  EXPECT_NE(page.find("<title>T &lt;&lt;tag&gt;&gt; &amp; &#34;q&#34; &#39;a&#39; &#43; \xe2\x80\x94 Pelmora Docs</title>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("href=\"/getting-started/%3ctag%3e/\" aria-current=\"page\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"/getting-started/with%20space/\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/getting-started/quote%22d/\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/getting-started/caf%e9/\""), std::string::npos);
  EXPECT_EQ(page.find("<tag>"), std::string::npos);

  const std::string search = testing_support::readAll(p.path("dist/search.json"));
  EXPECT_NE(search.find("\"url\":\"/getting-started/\\u003ctag\\u003e/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/quote\\\"d/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/new\\nline/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/caf\\ufffd/\""), std::string::npos);
  EXPECT_EQ(search.find('<'), std::string::npos);

  const std::string sitemap = testing_support::readAll(p.path("dist/sitemap.xml"));
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/&lt;tag&gt;/</loc>"), std::string::npos);
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/a&amp;b/</loc>"), std::string::npos);
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/quote&quot;d/</loc>"), std::string::npos);
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/apos&apos;d/</loc>"), std::string::npos);
}

// "...md" has the slug "..": its page path climbs to the home page's file, and ".md" has the
// empty slug: its page is the section index's file. The later page wins, the run says so,
// and nothing leaves dist.
TEST(HostileNames, ClimbingAndEmptySlugsStayInsideDist) {
  Project p;
  p.page("getting-started/...md", "Dots");
  p.page("getting-started/.md", "Empty");
  p.page("getting-started/real.md", "Real");
  const fault::Snapshot before = fault::snapshot(p.Root.path(), {"proj/dist"});
  fault::Run r = fault::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err,
            "warn: dist/getting-started/index.html written twice: section index replaces content/getting-started/.md\n"
            "warn: dist/index.html written twice: home page replaces content/getting-started/...md\n");
  std::vector<std::string> got = fault::filesBelow(p.path("dist"));
  EXPECT_EQ(got, (std::vector<std::string>{"getting-started/index.html", "getting-started/real/index.html",
                                           "index.html", "search.json", "sitemap.xml"}));
  EXPECT_EQ(fault::diff(before, fault::snapshot(p.Root.path(), {"proj/dist"})), "");
  EXPECT_NE(testing_support::readAll(p.path("dist/index.html")).find("<title>Pelmora Docs"), std::string::npos);
}

// Hostile directory names: between the section and the file they play no part; as a
// section they are collected, left unpublished and named in the warning as they are.
TEST(HostileNames, DirectoryNames) {
  Project p;
  p.page("migrate/a <b> & 'c' \"d\"/\xff\xfe/x.md", "X");
  p.page("we<i>rd & \"co\"/y.md", "Y");
  p.page("we<i>rd & \"co\"/z.md", "Z");
  const fault::Snapshot before = fault::snapshot(p.Root.path(), {"proj/dist"});
  fault::Run r = fault::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "warn: section we<i>rd & \"co\" is not published: 2 pages left out\n");
  EXPECT_EQ(r.Out.rfind("Built 1 pages in ", 0), 0u);
  EXPECT_EQ(fault::filesBelow(p.path("dist")),
            (std::vector<std::string>{"index.html", "migrate/index.html", "migrate/x/index.html", "search.json",
                                      "sitemap.xml"}));
  EXPECT_EQ(fault::diff(before, fault::snapshot(p.Root.path(), {"proj/dist"})), "");
  EXPECT_EQ(testing_support::readAll(p.path("dist/search.json")).find("we"), std::string::npos);
}

// Entries that are no regular file must not hang or exhaust the run: a named pipe or a link
// to a device, named like a page or as the template, fails with its path.
TEST(HostileNames, PipesAndDevicesFailInsteadOfHanging) {
  struct Case {
    const char* Name;
    const char* Rel;
    bool Fifo;  // else a link to /dev/zero
    const char* Line;
  };
  const Case cases[] = {
      {"pipe page", "content/getting-started/pipe.md", true,
       "error: collect pages: read content/getting-started/pipe.md: read content/getting-started/pipe.md: "
       "not a regular file\n"},
      {"endless page", "content/getting-started/zero.md", false,
       "error: collect pages: read content/getting-started/zero.md: read content/getting-started/zero.md: "
       "not a regular file\n"},
      {"pipe template", "templates/page.html", true,
       "error: parse template: read templates/page.html: not a regular file\n"},
      {"pipe in static", "static/pipe", true, "error: copy static: copy static/pipe: not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p;
    p.page("getting-started/a.md", "A");
    ::unlink(p.path(c.Rel).c_str());
    if (c.Fifo) {
      ASSERT_EQ(::mkfifo(p.path(c.Rel).c_str(), 0644), 0);
    } else {
      p.symlink("/dev/zero", c.Rel);
    }
    fault::Run r = fault::runTool(p.Dir, {.TimeoutSeconds = 60});
    EXPECT_EQ(r.Signal, 0) << "the run hung";
    EXPECT_EQ(r.Status, 1);
    EXPECT_EQ(r.Err, c.Line);
    EXPECT_EQ(r.Out, "");
  }
}

}  // namespace
