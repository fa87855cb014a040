// Sizes: a 100 MiB Markdown page and 20,000 pages in one section build completely, with
// nothing lost: every heading of the big page keeps a unique identifier, every small page
// is written, indexed and linked to its neighbours in reading order. Both run the build
// under test (the sanitizer build takes about 30 s and 1.2 GB for the big page); under a
// wrapper such as valgrind they are skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/project.h"
#include "tests/trees.h"

namespace {

using tool_testing::Project;

size_t countOf(const std::string& s, const std::string& what) {
  size_t n = 0;
  for (size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + what.size())) ++n;
  return n;
}

const std::string kBlock = "## Setting up your mailbox\n\n"
                           "Open the **control panel** and choose *Email*. Then follow [the "
                           "guide](/getting-started/big/#setting-up-your-mailbox-1 \"Guide\") to add "
                           "a mailbox; see `imap.pelmora.com` for the server name & port.\n\n"
                           "- Step one: sign in\n- Step two: pick a plan\n  1. Starter\n  2. Business\n\n"
                           "> Note: DNS changes can take up to 48 hours.\n\n"
                           "| Setting | Value |\n|:--------|------:|\n| IMAP    | 993   |\n\n"
                           "```sh\ndig +short MX example.com\n```\n\n";

TEST(HostileSizes, HundredMebibytePage) {
  if (tool_testing::wrapped()) GTEST_SKIP() << "too slow under a wrapper";
  Project p(tool_testing::kFlatTemplate);
  const size_t blocks = (100u << 20) / kBlock.size() + 1;
  std::string body;
  body.reserve(blocks * kBlock.size() + 64);
  body += "---\ntitle: Big\n---\n";
  for (size_t i = 0; i < blocks; ++i) body += kBlock;
  p.write("content/getting-started/big.md", body);
  body.clear();
  body.shrink_to_fit();

  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out.rfind("Built 1 pages in ", 0), 0u);

  const std::string html = common_testing::readAll(p.path("dist/getting-started/big/index.html"));
  EXPECT_GT(html.size(), 100u << 20);
  EXPECT_EQ(html.substr(html.size() - 8), "</main>\n");
  EXPECT_EQ(countOf(html, "<h2 id=\"setting-up-your-mailbox"), blocks);
  EXPECT_NE(html.find("<h2 id=\"setting-up-your-mailbox-" + std::to_string(blocks - 1) + "\">"), std::string::npos);
  EXPECT_EQ(countOf(html, "<table>"), blocks);
  const std::string search = common_testing::readAll(p.path("dist/search.json"));
  EXPECT_LT(search.size(), 1000u);
  EXPECT_NE(search.find("\xe2\x80\xa6\"}]"), std::string::npos) << search;
}

TEST(HostileSizes, TwentyThousandPagesInOneSection) {
  if (tool_testing::wrapped()) GTEST_SKIP() << "too slow under a wrapper";
  constexpr int kPages = 20000;
  Project p(tool_testing::kFlatTemplate);
  std::mt19937 rng(7);
  struct Entry {
    long Order;
    std::string Title, Slug;
  };
  std::vector<Entry> entries;
  for (int i = 0; i < kPages; ++i) {
    // Titles are unique: pages equal in both keys have no defined order.
    Entry e{static_cast<long>(rng() % 2001) - 1000, "Page " + std::to_string(rng() % 5000) + " " + std::to_string(i),
            "p" + std::to_string(i)};
    p.titledPage("getting-started/" + e.Slug + ".md", e.Title, "Body of " + e.Slug + ".\n", e.Order);
    entries.push_back(std::move(e));
  }
  tool_testing::ToolRun r = tool_testing::runTool(p.Dir);
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  EXPECT_EQ(r.Out.rfind("Built 20000 pages in ", 0), 0u) << r.Out;

  EXPECT_EQ(tool_testing::filesBelow(p.path("dist")).size(), static_cast<size_t>(kPages) + 4);
  EXPECT_EQ(countOf(common_testing::readAll(p.path("dist/search.json")), "{\"title\":"), static_cast<size_t>(kPages));
  EXPECT_EQ(countOf(common_testing::readAll(p.path("dist/sitemap.xml")), "<url>"), static_cast<size_t>(kPages) + 2);

  // Reading order: by order, then by title byte-wise.
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return std::tie(entries[a].Order, entries[a].Title) < std::tie(entries[b].Order, entries[b].Title);
  });
  // Every page links to its neighbours in that order.
  for (size_t i = 0; i < order.size(); ++i) {
    const Entry& e = entries[order[i]];
    const std::string page = common_testing::readAll(p.path("dist/getting-started/" + e.Slug + "/index.html"));
    const std::string prev =
        i == 0 ? "" : "<a rel=\"prev\" href=\"/getting-started/" + entries[order[i - 1]].Slug + "/\">";
    const std::string next =
        i + 1 == order.size() ? "" : "<a rel=\"next\" href=\"/getting-started/" + entries[order[i + 1]].Slug + "/\">";
    ASSERT_EQ(prev.empty(), page.find("rel=\"prev\"") == std::string::npos) << e.Slug;
    ASSERT_EQ(next.empty(), page.find("rel=\"next\"") == std::string::npos) << e.Slug;
    if (!prev.empty()) {
      ASSERT_NE(page.find(prev), std::string::npos) << e.Slug << " should follow " << prev;
    }
    if (!next.empty()) {
      ASSERT_NE(page.find(next), std::string::npos) << e.Slug << " should precede " << next;
    }
  }
}

}  // namespace
