// The example project builds, and every link and source of every page it writes names a
// file that exists in dist.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/fs.h"
#include "base/path.h"
#include "output/output.h"
#include "testing/support.h"
#include "tests/links.h"
#include "tests/run_tool.h"

namespace {

// The values of the href="..." and src="..." attributes in html.
std::vector<std::string> linksIn(const std::string& html) {
  std::vector<std::string> out;
  for (std::string_view attr : {" href=\"", " src=\"", "\nhref=\"", "\nsrc=\""}) {
    size_t at = 0;
    while ((at = html.find(attr, at)) != std::string::npos) {
      size_t start = at + attr.size();
      size_t end = html.find('"', start);
      if (end == std::string::npos) break;
      out.push_back(html.substr(start, end - start));
      at = end;
    }
  }
  return out;
}

// The file under dist that a link on the page at pageDir (relative to dist) names, or ""
// for a link that leaves the site (a scheme, "//host") or names only a fragment.
std::string resolve(const std::string& pageDir, std::string link) {
  link = tool_testing::decodeReferences(link);
  size_t cut = link.find_first_of("?#");
  if (cut != std::string::npos) link.resize(cut);
  if (link.empty() || link.rfind("//", 0) == 0) return "";
  size_t colon = link.find(':');
  if (colon != std::string::npos && link.find('/') > colon) return "";
  link = tool_testing::percentDecode(link);
  if (link[0] == '/') return cleanPath("." + link);
  return cleanPath(pageDir + "/" + link);
}

TEST(Example, BuildsAndEveryInternalLinkResolves) {
  common_testing::TempDir tmp;
  const std::string src = DOCS_EXAMPLE_DIR;
  const std::string proj = tmp / "example";
  ASSERT_FALSE(copyDir(src, proj)) << "copy the example";

  tool_testing::ToolRun r = tool_testing::runTool(proj);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "warn: section drafts is not published: 1 page left out\n");
  EXPECT_EQ(r.Out.substr(0, 16), "Built 13 pages i") << r.Out;

  const std::string dist = proj + "/dist";
  std::vector<std::string> pages;
  const Error walked = walkTree(dist, [&](const std::string& path, EntryKind kind, const Error& err) {
    if (err) return err;
    if (kind == EntryKind::Regular && path.size() > 5 && path.substr(path.size() - 5) == ".html") {
      Result<std::string> rel = relPath(dist, path);
      if (!rel) return rel.Err;
      pages.push_back(rel.Value);
    }
    return noError();
  });
  ASSERT_FALSE(walked) << walked.Text;
  // 13 articles, 2 section indexes, the home page and static/404.html.
  EXPECT_EQ(pages.size(), 17u);

  size_t checked = 0;
  std::vector<std::string> broken;
  for (const std::string& page : pages) {
    const std::string html = common_testing::readAll(dist + "/" + page);
    for (const std::string& link : linksIn(html)) {
      std::string target = resolve(dirPart(page), link);
      if (target.empty()) continue;
      ++checked;
      if (target == ".." || target.rfind("../", 0) == 0) {
        broken.push_back(page + ": " + link + " leaves the site");
        continue;
      }
      std::string file = target == "." ? dist : dist + "/" + target;
      Result<EntryKind> kind = statKind(file);
      if (kind && kind.Value == EntryKind::Directory) kind = statKind(file += "/index.html");
      if (!kind || kind.Value != EntryKind::Regular) broken.push_back(page + ": " + link);
    }
  }
  EXPECT_GT(checked, 16u * 20);
  EXPECT_EQ(broken, std::vector<std::string>{});
}

}  // namespace
