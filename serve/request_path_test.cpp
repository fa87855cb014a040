/*
 * Checks percent-decoding and the mapping from a raw request path to a verdict, without a server
 * or a disk. A small in-memory tree stands in for a built site, and its lookup function is handed
 * to the resolver just as the server hands over its own. Each resolver test builds a fresh tree
 * and runs a table of raw paths through it, comparing the verdict and the field that goes with it.
 * Failures print the raw path, so a broken row can be told from its neighbours.
 */
#include "serve/request_path.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// A tree as a build makes it, known by its files; every folder that holds one is a folder.
struct Tree {
  // The reserved prefix has a file here on purpose: it shows that the resolver answers such a path
  // before it asks the tree. The assets folder has no index.html, which makes "/assets/" a
  // NotFound case.
  std::set<std::string> Files = {
      "index.html",           "getting-started/a?b/index.html",  "getting-started/intro/index.html",
      "assets/docs.css",      "getting-started/100%/index.html", "__docs-serve/client.js",
      "getting-started/b b/x"};
  std::set<std::string> Dirs;
  TreeKindFn Kind;
  Tree() {
    for (const std::string& f : Files) {
      // Each "/" ends one parent folder: "getting-started/intro/index.html" adds "getting-started"
      // and "getting-started/intro", while "index.html" adds nothing.
      for (size_t at = f.find('/'); at != std::string::npos; at = f.find('/', at + 1)) Dirs.insert(f.substr(0, at));
    }
    // The lambda holds this, so a copied or moved Tree would still look into the original; the
    // tests use each one in place.
    Kind = [this](const std::string& rel) {
      if (rel.empty() || Dirs.count(rel) > 0) return EntryKind::Directory;
      return Files.count(rel) > 0 ? EntryKind::Regular : EntryKind::Missing;
    };
  }
};

TEST(PercentDecode, DecodesEveryEscapeAndRefusesBrokenOnes) {
  std::string out;
  EXPECT_TRUE(percentDecode("/a%3Fb/%e2%82%AC/%00", out));
  // The length is given because the text ends in a NUL: 5 bytes for "/a?b/", 3 for the escaped
  // character, then "/" and the NUL make 10. Decoding lets the NUL through; refusing it is left to
  // checkDecodedPath.
  EXPECT_EQ(out, std::string("/a?b/\xe2\x82\xac/\0", 10));
  for (std::string_view bad : {"/%", "/%4", "/%zz", "/%4g", "/a%"}) {
    EXPECT_FALSE(percentDecode(bad, out)) << bad;
  }
}

TEST(ResolveRequestPath, ServesFilesAndIndexPages) {
  Tree t;
  struct Case {
    std::string_view Raw;
    std::string_view File;  // below the root
  };
  const Case cases[] = {
      {"/", "index.html"},
      {"/index.html", "index.html"},
      {"/getting-started/a%3Fb/", "getting-started/a?b/index.html"},
      {"/getting-started/intro/", "getting-started/intro/index.html"},
      {"/getting-started//intro/", "getting-started/intro/index.html"},
      {"/getting-started/100%25/", "getting-started/100%/index.html"},
      {"/assets/docs.css", "assets/docs.css"},
      {"/assets%2Fdocs.css", "assets/docs.css"},
      {"//assets/docs.css", "assets/docs.css"},
      {"/getting-started/b%20b/x", "getting-started/b b/x"},
  };
  for (const Case& c : cases) {
    PathAnswer a = resolveRequestPath(c.Raw, t.Kind);
    EXPECT_EQ(a.Verdict, PathVerdict::Serve) << c.Raw;
    EXPECT_EQ(a.File, c.File) << c.Raw;
  }
}

TEST(ResolveRequestPath, DirectoryWithoutSlashRedirectsOnThisHost) {
  Tree t;
  struct Case {
    std::string_view Raw;
    std::string_view Location;
  };
  // Location is cut from the raw path, so "%3F" must survive: a bare "?" would start a query in
  // the browser.
  const Case cases[] = {
      {"/getting-started", "/getting-started/"},
      {"/getting-started/a%3Fb", "/getting-started/a%3Fb/"},
      // "//getting-started/" would be another host to a browser.
      {"//getting-started", "/getting-started/"},
      {"///getting-started/intro", "/getting-started/intro/"},
  };
  for (const Case& c : cases) {
    PathAnswer a = resolveRequestPath(c.Raw, t.Kind);
    EXPECT_EQ(a.Verdict, PathVerdict::Redirect) << c.Raw;
    EXPECT_EQ(a.Location, c.Location) << c.Raw;
  }
}

TEST(ResolveRequestPath, NothingOutsideTheTree) {
  Tree t;
  const std::string longName(300, 'a');
  // 1 + 2100 + 1 + 2100 = 4202 bytes, above Linux's PATH_MAX of 4096; the total is checked before
  // the segments.
  const std::string longPath = "/" + std::string(2100, 'a') + "/" + std::string(2100, 'b');
  struct Case {
    // An owning string, since some rows are built from temporaries that a view would outlive.
    std::string Raw;
    PathVerdict Verdict;
  };
  const Case cases[] = {
      {"/../secret.txt", PathVerdict::BadRequest},
      {"/getting-started/../../secret.txt", PathVerdict::BadRequest},
      {"/%2e%2e/secret.txt", PathVerdict::BadRequest},
      {"/%2E%2E/secret.txt", PathVerdict::BadRequest},
      {"/.%2e/secret.txt", PathVerdict::BadRequest},
      {"/..%2fsecret.txt", PathVerdict::BadRequest},
      {"/..%2Fsecret.txt", PathVerdict::BadRequest},
      {"/assets/%2e%2e%2f%2e%2e%2fsecret.txt", PathVerdict::BadRequest},
      {"/./index.html", PathVerdict::BadRequest},
      {"/assets/..", PathVerdict::BadRequest},
      {"/%252e%252e/secret.txt", PathVerdict::NotFound},  // decoded once: a name "%2e%2e"
      {"/index.html%00.css", PathVerdict::BadRequest},
      {std::string("/index.html\0.css", 16), PathVerdict::BadRequest},
      {"/..\\secret.txt", PathVerdict::BadRequest},
      {"/assets\\docs.css", PathVerdict::BadRequest},
      {"/%5c..%5csecret.txt", PathVerdict::BadRequest},
      {"/assets%5Cdocs.css", PathVerdict::BadRequest},
      {"/" + longName, PathVerdict::NotFound},
      {longPath, PathVerdict::NotFound},
      {"/assets/docs.css/", PathVerdict::NotFound},
      {"/assets/", PathVerdict::NotFound},
      {"/nothing-here", PathVerdict::NotFound},
      {"/index.html/", PathVerdict::NotFound},
      {"/%zz", PathVerdict::BadRequest},
      {"relative", PathVerdict::BadRequest},
      {"", PathVerdict::BadRequest},
      {"*", PathVerdict::BadRequest},
  };
  for (const Case& c : cases) {
    PathAnswer a = resolveRequestPath(c.Raw, t.Kind);
    EXPECT_EQ(a.Verdict, c.Verdict) << c.Raw.substr(0, 60);
    EXPECT_EQ(a.File, "") << c.Raw.substr(0, 60);
  }
}

TEST(ResolveRequestPath, ReservedPathIsNeverASiteFile) {
  Tree t;
  struct Case {
    std::string_view Raw;
    std::string_view Rest;
  };
  // The prefix is compared after decoding, so an escaped "_" or "/" cannot slip past it to the
  // tree's file of that name.
  const Case cases[] = {
      {"/__docs-serve/client.js", "client.js"},
      {"/%5F_docs-serve/client.js", "client.js"},
      {"/__docs-serve%2Fclient.js", "client.js"},
      {"/__docs-serve/", ""},
      {"/__docs-serve", ""},
      {"/__docs-serve/events", "events"},
  };
  for (const Case& c : cases) {
    PathAnswer a = resolveRequestPath(c.Raw, t.Kind);
    EXPECT_EQ(a.Verdict, PathVerdict::Reserved) << c.Raw;
    EXPECT_EQ(a.Rest, c.Rest) << c.Raw;
    EXPECT_EQ(a.File, "") << c.Raw;
  }
  // Without a tree only the reserved paths answer.
  EXPECT_EQ(resolveRequestPath("/__docs-serve/client.js", nullptr).Verdict, PathVerdict::Reserved);
  // The resolver must return before calling kindOf here, as calling an empty std::function throws.
  EXPECT_EQ(resolveRequestPath("/index.html", nullptr).Verdict, PathVerdict::NotFound);
}

}  // namespace
