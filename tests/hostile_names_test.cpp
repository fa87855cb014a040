// Hostile file names and texts: every page lands at its own path below dist with its bytes
// as they are, the escaping of each output keeps the markup intact, a slug that climbs
// ("...md" gives "..") or is empty only lands on another page of dist, and nothing is
// written outside dist.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/utf8.h"
#include "site/site.h"
#include "tests/links.h"
#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;

const std::string kLong(250, 'L');  // with ".md": 253 bytes, near the 255-byte name limit

// File names below content/getting-started and the slug each gives.
struct Name {
  std::string File;
  std::string Slug;
};
const std::vector<Name> kNames = {
    {"with space.md", "with space"},
    {"quote\"d.md", "quote\"d"},
    {"apos'd.md", "apos'd"},
    {"<tag>.md", "<tag>"},
    {"a&b.md", "a&b"},
    {"caf\xe9.md", "caf\xe9"},
    {"new\nline.md", "new\nline"},
    {"back\\slash.md", "back\\slash"},
    {"%41+x.md", "%41+x"},
    {"x.md.md", "x.md"},
    {kLong + ".md", kLong},
    {"-dash.md", "-dash"},
    {"\xef\xbb\xbf"
     "bom.md",
     "\xef\xbb\xbf"
     "bom"},
};

TEST(HostileNames, EveryPageAtItsOwnPathAndNothingOutsideDist) {
  Project p(tool_testing::kNavTemplate);
  std::set<std::string> want = {"index.html", "getting-started/index.html", "search.json", "sitemap.xml", "style.css"};
  p.write("static/style.css", "body{}");
  for (const Name& n : kNames) {
    p.titledPage("getting-started/" + n.File, "T <" + n.Slug + "> & \"q\" 'a' +", "Body of *this* page.\n");
    want.insert("getting-started/" + n.Slug + "/index.html");
  }
  // A directory named like a page is descended into, a capital .MD is no page.
  p.titledPage("getting-started/dir.md/inner.md", "Inner");
  want.insert("getting-started/inner/index.html");
  p.titledPage("getting-started/upper.MD", "Upper");
  const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path(), {"proj/dist"});

  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out.rfind("Built " + std::to_string(kNames.size() + 1) + " pages in ", 0), 0u) << r.Out;

  std::vector<std::string> got = tool_testing::filesBelow(p.path("dist"));
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), want);
  EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path(), {"proj/dist"})), "");

  // The title is escaped wherever it lands, the name's bytes kept in the link targets.
  const std::string page = common_testing::readAll(p.path("dist/getting-started/<tag>/index.html"));
  EXPECT_NE(
      page.find("<title>T &lt;&lt;tag&gt;&gt; &amp; &#34;q&#34; &#39;a&#39; &#43; \xe2\x80\x94 Pelmora Docs</title>"),
      std::string::npos)
      << page;
  EXPECT_NE(page.find("href=\"/getting-started/%3ctag%3e/\" aria-current=\"page\""), std::string::npos) << page;
  EXPECT_NE(page.find("href=\"/getting-started/with%20space/\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/getting-started/quote%22d/\""), std::string::npos);
  EXPECT_NE(page.find("href=\"/getting-started/caf%E9/\""), std::string::npos);
  EXPECT_EQ(page.find("<tag>"), std::string::npos);

  const std::string search = common_testing::readAll(p.path("dist/search.json"));
  EXPECT_NE(search.find("\"url\":\"/getting-started/\\u003ctag\\u003e/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/quote\\\"d/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/new%0Aline/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/caf%E9/\""), std::string::npos);
  EXPECT_NE(search.find("\"url\":\"/getting-started/%2541+x/\""), std::string::npos);
  EXPECT_EQ(search.find('<'), std::string::npos);

  const std::string sitemap = common_testing::readAll(p.path("dist/sitemap.xml"));
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/&lt;tag&gt;/</loc>"), std::string::npos);
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/a&amp;b/</loc>"), std::string::npos);
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/quote&quot;d/</loc>"), std::string::npos);
  EXPECT_NE(sitemap.find("<loc>https://docs.pelmora.com/getting-started/apos&apos;d/</loc>"), std::string::npos);
}

// Names holding bytes that a URL path cannot carry as they are, and the segment their URL
// gets instead: every such byte as "%" and two upper-case hex digits, the rest unchanged.
struct UrlName {
  std::string Slug;
  std::string Segment;
};
const std::vector<UrlName> kUrlNames = {
    {"what?", "what%3F"},
    {"caf\xc3\xa9 & co?", "caf\xc3\xa9 & co%3F"},
    {"c#", "c%23"},
    {"100%25", "100%2525"},
    {"tab\there", "tab%09here"},
    {"cr\rlf\n", "cr%0Dlf%0A"},
    {"\x01\x1f\x7f", "%01%1F%7F"},
    {"lone\xe9\xff", "lone%E9%FF"},
    {"over\xc0\xaflong", "over%C0%AFlong"},
    {"sur\xed\xa0\x80rogate", "sur%ED%A0%80rogate"},
    {"non\xef\xbf\xbe\xef\xbf\xbf", "non%EF%BF%BE%EF%BF%BF"},
    {"\xf0\x9f\x98\x80 ok \xef\xbf\xbd", "\xf0\x9f\x98\x80 ok \xef\xbf\xbd"},
};

// Every page field that links, and the navigation with the current page marked.
constexpr std::string_view kLinkTemplate =
    "<link rel=\"canonical\" href=\"{{.Canonical}}\">\n"
    "{{range .Breadcrumbs}}{{if .URL}}<a class=\"crumb\" href=\"{{.URL}}\">{{.Label}}</a>\n{{end}}{{end}}"
    "<nav>{{range .Nav}}<a href=\"{{.URL}}\">{{.Title}}</a>\n"
    "{{range .Pages}}<a href=\"{{.URL}}\"{{if .Active}} "
    "aria-current=\"page\"{{end}}>{{.Title}}</a>\n{{end}}{{end}}</nav>\n"
    "{{with .Prev}}<a rel=\"prev\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "{{with .Next}}<a rel=\"next\" href=\"{{.URL}}\">{{.Title}}</a>\n{{end}}"
    "<main>\n{{.Content}}</main>\n";

// The file path a browser and a server make of an href, as the page is read as UTF-8:
// character references resolved, each byte outside valid UTF-8 read as U+FFFD, tabs and line
// breaks dropped, the path ended by "?" or "#", then every "%XX" decoded to its byte.
std::string linkTarget(std::string_view href) {
  std::string text = tool_testing::decodeReferences(href);
  std::string read;
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = decodeUtf8(text, i);
    if (!c.Valid) {
      read.append("\xEF\xBF\xBD");
    } else if (text[i] == '?' || text[i] == '#') {
      break;
    } else if (text[i] != '\t' && text[i] != '\n' && text[i] != '\r') {
      read.append(text, i, c.Length);
    }
    i += c.Length;
  }
  return tool_testing::percentDecode(read);
}

// The targets of the links in an HTML text whose opening tag contains marker.
std::vector<std::string> linkTargets(std::string_view html, std::string_view marker = "") {
  std::vector<std::string> out;
  for (size_t at = html.find("href=\""); at != std::string_view::npos; at = html.find("href=\"", at + 1)) {
    const size_t start = at + 6;
    const size_t end = html.find('"', start);
    const size_t tagStart = html.rfind('<', at);
    const std::string_view tag = html.substr(tagStart, html.find('>', end) - tagStart);
    if (tag.find(marker) == std::string_view::npos) continue;
    out.push_back(linkTarget(html.substr(start, end - start)));
  }
  return out;
}

bool contains(const std::vector<std::string>& all, const std::string& one) {
  return std::find(all.begin(), all.end(), one) != all.end();
}

// Whether text is UTF-8 made only of characters XML allows: tab, line feed, carriage
// return, U+0020 to U+D7FF, U+E000 to U+FFFD and U+10000 upwards.
bool onlyXmlCharacters(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const Utf8Char c = decodeUtf8(text, i);
    const uint32_t cp = c.CodePoint;
    if (!c.Valid) return false;
    if (cp < 0x20 && cp != '\t' && cp != '\n' && cp != '\r') return false;
    if (cp == 0xFFFE || cp == 0xFFFF) return false;
    i += c.Length;
  }
  return true;
}

// Every page of every hostile name is reached by each link to it: its own canonical link and
// active navigation entry, its neighbours' previous/next links, the card, the home list, the
// search index and the sitemap all lead to the file it was written to, and the sitemap stays
// well-formed.
TEST(HostileNames, EveryLinkLeadsToThePageOfItsName) {
  Project p(kLinkTemplate);
  std::vector<std::string> slugs;
  for (const Name& n : kNames) slugs.push_back(n.Slug);
  for (const UrlName& n : kUrlNames) slugs.push_back(n.Slug);
  for (size_t i = 0; i < slugs.size(); ++i) {
    p.titledPage("getting-started/" + slugs[i] + ".md", "Page " + std::to_string(i), "Text.\n", static_cast<long>(i));
  }
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");

  const std::string search = common_testing::readAll(p.path("dist/search.json"));
  const std::string sitemap = common_testing::readAll(p.path("dist/sitemap.xml"));
  const std::string index = common_testing::readAll(p.path("dist/getting-started/index.html"));
  const std::string home = common_testing::readAll(p.path("dist/index.html"));
  EXPECT_TRUE(onlyXmlCharacters(sitemap)) << sitemap;

  for (size_t i = 0; i < slugs.size(); ++i) {
    const std::string& slug = slugs[i];
    SCOPED_TRACE(testing::PrintToString(slug));
    const std::string own = "/getting-started/" + slug + "/";
    const std::string page = common_testing::readAll(p.path("dist/getting-started/" + slug + "/index.html"));
    ASSERT_NE(page.find("<main>\n<p>Text.</p>\n</main>"), std::string::npos) << page;
    EXPECT_EQ(linkTargets(page, "").front(), std::string(siteOrigin) + own) << "canonical";
    EXPECT_EQ(linkTargets(page, "aria-current"), std::vector<std::string>{own});
    EXPECT_TRUE(contains(linkTargets(page, "class=\"crumb\""), "/getting-started/"));
    if (i > 0) {
      const std::string before =
          common_testing::readAll(p.path("dist/getting-started/" + slugs[i - 1] + "/index.html"));
      EXPECT_EQ(linkTargets(before, "rel=\"next\""), std::vector<std::string>{own}) << "next";
    }
    if (i + 1 < slugs.size()) {
      const std::string after = common_testing::readAll(p.path("dist/getting-started/" + slugs[i + 1] + "/index.html"));
      EXPECT_EQ(linkTargets(after, "rel=\"prev\""), std::vector<std::string>{own}) << "prev";
    }
    EXPECT_TRUE(contains(linkTargets(index, "section-index__card"), own)) << "card";
    EXPECT_TRUE(contains(linkTargets(home), own)) << "home list";
  }

  // The formed URL itself, as the search index and the sitemap carry it.
  for (const UrlName& n : kUrlNames) {
    SCOPED_TRACE(testing::PrintToString(n.Slug));
    const std::string url = "/getting-started/" + n.Segment + "/";
    // "&" is the one byte of these URLs that JSON and XML write otherwise.
    std::string json = "\"url\":\"" + url + "\"";
    std::string loc = "<loc>" + std::string(siteOrigin) + url + "</loc>";
    for (size_t at = json.find('&'); at != std::string::npos; at = json.find('&', at)) json.replace(at, 1, "\\u0026");
    for (size_t at = loc.find('&'); at != std::string::npos; at = loc.find('&', at + 1)) loc.replace(at, 1, "&amp;");
    EXPECT_NE(search.find(json), std::string::npos) << json;
    EXPECT_NE(sitemap.find(loc), std::string::npos);
    EXPECT_EQ(linkTarget(url), "/getting-started/" + n.Slug + "/");
  }
  for (std::string_view control : {"\\u000", "\\u001", "\\t", "\\n", "\\r"}) {
    EXPECT_EQ(search.find(control), std::string::npos) << "no control byte left in a URL: " << control;
  }
  EXPECT_EQ(search.find("\\ufffd"), std::string::npos) << "no invalid byte left in a URL";
}

// A name that is a path step or nothing ("...md" has the slug "..", "..md" the slug ".",
// ".md" none) has no URL of its own: its page file would land on the home page or the
// section index. Such a file is left out with a warning, and nothing leaves dist.
TEST(HostileNames, NamesWithoutAURLOfTheirOwnAreLeftOut) {
  const char* const names[] = {"getting-started/...md", "getting-started/..md", "getting-started/.md",
                               "getting-started/deeper/...md", "drafts/..md"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage(name, "Lost", "UNSEEN\n");
    p.titledPage("getting-started/real.md", "Real");
    const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path(), {"proj/dist"});
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
    ASSERT_EQ(r.Status, 0) << r.Err;
    EXPECT_EQ(r.Err,
              "warn: content/" + std::string(name) + ": its name makes no URL of its own: the page is left out\n");
    EXPECT_EQ(r.Out.rfind("Built 1 pages in ", 0), 0u) << r.Out;
    std::vector<std::string> got = tool_testing::filesBelow(p.path("dist"));
    EXPECT_EQ(got, (std::vector<std::string>{"getting-started/index.html", "getting-started/real/index.html",
                                             "index.html", "search.json", "sitemap.xml"}));
    for (const std::string& file : got) {
      EXPECT_EQ(p.read("dist/" + file).find("UNSEEN"), std::string::npos) << file;
      EXPECT_EQ(p.read("dist/" + file).find("Lost"), std::string::npos) << file;
    }
    EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path(), {"proj/dist"})), "");
    EXPECT_NE(common_testing::readAll(p.path("dist/index.html")).find("<title>Pelmora Docs"), std::string::npos);
  }
}

// A page named index.html would need the section index's file as its folder: the build
// fails, and the line names the file that makes that page. In an unpublished section it is
// written nowhere and fails nothing.
TEST(HostileNames, APageNamedIndexHtmlNamesItsSource) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("migrate/a.md", "A");
  p.titledPage("drafts/index.html.md", "Draft");
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  p.titledPage("migrate/sub/index.html.md", "Index");
  r = tool_testing::runTool(p.Dir);
  EXPECT_EQ(r.Status, 1);
  EXPECT_EQ(r.Err, "warn: section drafts is not published: 1 page left out\n"
                   "error: render /migrate/index.html/: content/migrate/sub/index.html.md: its page "
                   "dist/migrate/index.html/index.html needs the section index dist/migrate/index.html as a folder\n");
  EXPECT_EQ(r.Out, "");
  EXPECT_FALSE(p.has("dist/migrate/index.html"));
}

// Hostile directory names: between the section and the file they play no part; as a
// section they are collected, left unpublished and named in the warning as they are.
TEST(HostileNames, DirectoryNames) {
  Project p(tool_testing::kFlatTemplate);
  p.titledPage("migrate/a <b> & 'c' \"d\"/\xff\xfe/x.md", "X");
  p.titledPage("we<i>rd & \"co\"/y.md", "Y");
  p.titledPage("we<i>rd & \"co\"/z.md", "Z");
  const tool_testing::Snapshot before = tool_testing::snapshot(p.Root.path(), {"proj/dist"});
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "warn: section we<i>rd & \"co\" is not published: 2 pages left out\n");
  EXPECT_EQ(r.Out.rfind("Built 1 pages in ", 0), 0u);
  EXPECT_EQ(tool_testing::filesBelow(p.path("dist")),
            (std::vector<std::string>{"index.html", "migrate/index.html", "migrate/x/index.html", "search.json",
                                      "sitemap.xml"}));
  EXPECT_EQ(tool_testing::diff(before, tool_testing::snapshot(p.Root.path(), {"proj/dist"})), "");
  EXPECT_EQ(common_testing::readAll(p.path("dist/search.json")).find("we"), std::string::npos);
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
       "warn: content/getting-started/zero.md: symbolic link leads outside the project: not read\n"},
      {"pipe template", "templates/page.html", true,
       "error: parse template: read templates/page.html: not a regular file\n"},
      {"pipe in static", "static/pipe", true, "error: copy static: copy static/pipe: not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Project p(tool_testing::kFlatTemplate);
    p.titledPage("getting-started/a.md", "A");
    ::unlink(p.path(c.Rel).c_str());
    if (c.Fifo) {
      ASSERT_EQ(::mkfifo(p.path(c.Rel).c_str(), 0644), 0);
    } else {
      p.symlink("/dev/zero", c.Rel);
    }
    tool_testing::ToolRun r = tool_testing::runTool(p.Dir, {.TimeoutSeconds = 60});
    EXPECT_EQ(r.Signal, 0) << "the run hung";
    const bool warned = std::string_view(c.Line).starts_with("warn: ");
    EXPECT_EQ(r.Status, warned ? 0 : 1);
    EXPECT_EQ(r.Err, c.Line);
    EXPECT_EQ(r.Out.empty(), !warned);
    // Nothing is created in dist for a source that cannot be copied.
    EXPECT_FALSE(p.has("dist/pipe"));
  }
}

}  // namespace
