/*
 * Runs collectPages over small trees in a temporary directory and checks the pages, their order,
 * the error texts, the file memory and the sources. A test builds its tree through TempDir, enters
 * it with InDir so that the relative content paths resolve there, and hands the walk a fake
 * converter. The bodies which that converter records show what was read, which the page list alone
 * cannot tell: a top-level file is converted yet gives no page. Errors are compared as whole
 * strings, so a change of wording breaks these tests.
 */
#include "intake/collect.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/support.h"

namespace {
using common_testing::TempDir;

using common_testing::InDir;

// A stand-in for the Markdown converter: records each body and wraps it in a paragraph;
// a body holding FAIL fails.
struct FakeConverter {
  // One entry per call, in walk order, a body that then fails included. Each is a copy, as the
  // view given to the converter need not outlive the call.
  std::vector<std::string> Bodies;
  // The function holds a pointer to this object, so the converter must stay in place for as long
  // as the function is used.
  ConvertFn fn() {
    return [this](std::string_view body, std::string& out, markdown::BodyNotes*) {
      Bodies.emplace_back(body);
      // Holds collectPages to the ConvertFn contract: a buffer reused without clearing would show
      // up as a convert error on the second file.
      if (!out.empty()) return makeError("buffer not empty");
      if (body.find("FAIL") != std::string_view::npos) return makeError("boom");
      out.append("<p>").append(body).append("</p>");
      return noError();
    };
  }
};

std::vector<std::string> urls(const PageList& pages) {
  std::vector<std::string> out;
  for (const auto& p : pages) out.push_back(p->URL);
  return out;
}

TEST(CollectPages, WalksInByteOrderAndDerivesEveryField) {
  TempDir t;
  t.write("content/getting-started/intro.md",
          "---\ntitle: Intro\ndescription: \"First steps\"\norder: -3\nother: x\n---\n"
          "Hello <b>world</b>");
  t.write("content/top.md", "TOP");  // read and converted, but no page
  // Names chosen for the edges: NOTES.MD fails the case-sensitive suffix, x.md is a directory here
  // and is still walked, and a/b/c.md will share its URL with c.md.
  for (const char* name : {"B.md", "a-b.md", "a.md", "10.md", "2.md", ".notes.md", ".md", "x.md.md", "Move Email.md",
                           "c.md", "a/b/c.md", "x.md/inner.md", "NOTES.MD", "readme.markdown", "notes.txt", "md"}) {
    t.write(std::string("content/migrate/") + name, "body");
  }
  t.write("content/other/z.md", "unpublished sections are collected too");
  InDir in(t.path());
  FakeConverter conv;
  Result<PageList> r = collectPages(conv.fn());
  ASSERT_FALSE(r.Err) << r.Err.Text;
  // A directory sorts by its own name, not by the paths below it: a comes before a-b.md and a.md,
  // so a/b/c.md is listed first, although the slash is a higher byte than the dash or the dot.
  // Directories below the section leave no trace in the URL, which is why /migrate/c/ stands here
  // twice.
  const std::vector<std::string> want = {
      "/getting-started/intro/", "/migrate/.notes/", "/migrate/10/",  "/migrate/2/", "/migrate/B/",
      "/migrate/Move Email/",    "/migrate/c/",      "/migrate/a-b/", "/migrate/a/", "/migrate/c/",
      "/migrate/inner/",         "/migrate/x.md/",   "/other/z/",
  };
  EXPECT_EQ(urls(r.Value), want);

  const Page& intro = *r.Value[0];
  EXPECT_EQ(intro.Title, "Intro");
  EXPECT_EQ(intro.Description, "First steps");
  EXPECT_EQ(intro.Section, "getting-started");
  EXPECT_EQ(intro.Slug, "intro");
  EXPECT_EQ(intro.Order, -3);
  EXPECT_EQ(intro.Content, "<p>Hello <b>world</b></p>");
  EXPECT_EQ(intro.Excerpt, "Hello world");
  EXPECT_EQ(intro.SourcePath, "content/getting-started/intro.md");

  const Page& nested = *r.Value[6];
  EXPECT_EQ(nested.SourcePath, "content/migrate/a/b/c.md");
  EXPECT_EQ(nested.Section, "migrate");
  EXPECT_EQ(nested.Slug, "c");
  EXPECT_EQ(nested.Title, "");  // never derived from the slug
  EXPECT_EQ(nested.Order, 0);
  EXPECT_EQ(r.Value[11]->Slug, "x.md");

  // Every Markdown file was converted once, the top-level one included, front matter removed;
  // ".md", which makes no URL of its own, was not read.
  EXPECT_EQ(conv.Bodies.size(), want.size() + 1);
  EXPECT_EQ(conv.Bodies[0], "Hello <b>world</b>");
  EXPECT_EQ(conv.Bodies.back(), "TOP");
}

TEST(CollectPages, TreesWithoutPages) {
  struct Case {
    const char* Name;
    std::function<void(const TempDir&)> Setup;
  };
  const Case cases[] = {
      {"empty content", [](const TempDir& t) { t.mkdir("content"); }},
      {"top-level files only", [](const TempDir& t) { t.write("content/index.md", "x"); }},
      {"content is a file", [](const TempDir& t) { t.write("content", "x"); }},
      {"content is a link to a directory",
       [](const TempDir& t) {
         t.write("real/migrate/a.md", "x");
         ::symlink((t / "real").c_str(), (t / "content").c_str());
       }},
  };
  for (const Case& c : cases) {
    TempDir t;
    c.Setup(t);
    InDir in(t.path());
    FakeConverter conv;
    Result<PageList> r = collectPages(conv.fn());
    EXPECT_FALSE(r.Err) << c.Name << ": " << r.Err.Text;
    EXPECT_TRUE(r.Value.empty()) << c.Name;
  }
}

TEST(CollectPages, ErrorForms) {
  struct Case {
    const char* Name;
    std::function<void(const TempDir&)> Setup;
    std::string Text;
  };
  const Case cases[] = {
      {"missing content", [](const TempDir&) {}, "lstat content: no such file or directory"},
      {"converter fails",
       [](const TempDir& t) {
         t.write("content/migrate/a.md", "fine");
         t.write("content/migrate/bad.md", "---\ntitle: T\n---\nFAIL");
         t.write("content/migrate/c.md", "never reached");
       },
       "convert content/migrate/bad.md: boom"},
      {"converter fails on a top-level file", [](const TempDir& t) { t.write("content/bad.md", "FAIL"); },
       "convert content/bad.md: boom"},
      {"dangling link named like a page",
       [](const TempDir& t) {
         t.mkdir("content/migrate");
         ::symlink("nowhere", (t / "content/migrate/gone.md").c_str());
       },
       "read content/migrate/gone.md: open content/migrate/gone.md: no such file or directory"},
      {"link to a directory named like a page",
       [](const TempDir& t) {
         t.mkdir("content/migrate/real");
         ::symlink("real", (t / "content/migrate/dir.md").c_str());
       },
       "read content/migrate/dir.md: read content/migrate/dir.md: is a directory"},
      {"dangling link named like a page, and like a lock file but in the wrong place",
       [](const TempDir& t) {
         // The target has the form of an editor's lock, but the name has .# in the middle and not
         // at its start, so the link is an error and is not skipped.
         t.mkdir("content/migrate");
         ::symlink("user@host.42:1700000000", (t / "content/migrate/x.#a.md").c_str());
       },
       "read content/migrate/x.#a.md: open content/migrate/x.#a.md: no such file or directory"},
  };
  for (const Case& c : cases) {
    TempDir t;
    c.Setup(t);
    InDir in(t.path());
    FakeConverter conv;
    Result<PageList> r = collectPages(conv.fn());
    EXPECT_EQ(r.Err.Text, c.Text) << c.Name;
    for (const std::string& body : conv.Bodies) {
      EXPECT_EQ(body.find("never reached"), std::string::npos) << "the walk went on after " << c.Name;
    }
  }
}

TEST(CollectPages, EditorLockFilesAreSkippedWithoutAWord) {
  TempDir t;
  t.write("content/migrate/a.md", "---\ntitle: A\n---\nA");
  ::symlink("user@host.4711:1700000000", (t / "content/migrate/.#a.md").c_str());
  ::symlink("user@host.4711:1700000000", (t / "content/.#top.md").c_str());
  // A ".#" link that leads to a file is read as any link is.
  ::symlink("a.md", (t / "content/migrate/.#b.md").c_str());
  InDir in(t.path());
  FakeConverter conv;
  Result<PageList> r = collectPages(conv.fn());
  // Both lock links dangle, and a dangling link named like a page is otherwise a read error, so
  // success here means they were passed over.
  ASSERT_FALSE(r.Err) << r.Err.Text;
  // The # is written as %23, since a bare one would start the fragment of a URL. The dot sorts
  // before the letter a, so the link comes first.
  EXPECT_EQ(urls(r.Value), (std::vector<std::string>{"/migrate/.%23b/", "/migrate/a/"}));
}

TEST(CollectPages, MemoryReadsOnlyWhatChanged) {
  TempDir t;
  t.write("content/migrate/a.md", "---\ntitle: A\n---\nA");
  t.write("content/migrate/b.md", "---\ntitle: B\n---\nB");
  t.write("content/top.md", "not a page");
  InDir in(t.path());
  FakeConverter conv;
  FileMemory memory;
  SourceList sources;
  Result<PageList> first = collectPages(conv.fn(), "content", &sources, &memory);
  ASSERT_FALSE(first.Err) << first.Err.Text;
  EXPECT_EQ(conv.Bodies.size(), 3u);
  // Three files but two pages: top.md is remembered too, with no page, or it would be read again
  // on the next walk.
  EXPECT_EQ(memory.size(), 3u);

  conv.Bodies.clear();
  // collectPages adds to the list; left as it was, the list would hold four entries after this
  // walk and its indexes would no longer match the pages.
  sources.clear();
  Result<PageList> again = collectPages(conv.fn(), "content", &sources, &memory);
  ASSERT_FALSE(again.Err);
  EXPECT_TRUE(conv.Bodies.empty()) << "nothing changed, nothing read";
  ASSERT_EQ(again.Value.size(), 2u);
  EXPECT_EQ(again.Value[0].get(), first.Value[0].get()) << "the same page record";
  EXPECT_EQ(sources.size(), 2u);

  // The new text is longer, so the size in the stamp changes even if both writes fall within one
  // tick of the file system's clock.
  t.write("content/migrate/b.md", "---\ntitle: B2\n---\nB, longer");
  ASSERT_EQ(::unlink((t / "content/migrate/a.md").c_str()), 0);
  t.write("content/migrate/c.md", "---\ntitle: C\n---\nC");
  conv.Bodies.clear();
  sources.clear();
  Result<PageList> third = collectPages(conv.fn(), "content", &sources, &memory);
  ASSERT_FALSE(third.Err);
  EXPECT_EQ(conv.Bodies, (std::vector<std::string>{"B, longer", "C"}));
  EXPECT_EQ(urls(third.Value), (std::vector<std::string>{"/migrate/b/", "/migrate/c/"}));
  EXPECT_EQ(third.Value[0]->Title, "B2");
  EXPECT_EQ(memory.count("content/migrate/a.md"), 0u) << "a file gone is forgotten";
}

TEST(CollectPages, PermissionErrors) {
  struct Case {
    const char* Name;
    std::function<void(const TempDir&)> Setup;
    std::string Text;
  };
  const Case cases[] = {
      {"unreadable page", [](const TempDir& t) { t.write("content/migrate/secret.md", "x", 0000); },
       "read content/migrate/secret.md: open content/migrate/secret.md: permission denied"},
      {"unreadable top-level file", [](const TempDir& t) { t.write("content/secret.md", "x", 0000); },
       "read content/secret.md: open content/secret.md: permission denied"},
      {"unreadable section directory",
       [](const TempDir& t) {
         t.write("content/migrate/a.md", "x");
         ::chmod((t / "content/migrate").c_str(), 0000);
       },
       "open content/migrate: permission denied"},
      {"unreadable content",
       [](const TempDir& t) {
         t.write("content/migrate/a.md", "x");
         ::chmod((t / "content").c_str(), 0000);
       },
       "open content: permission denied"},
      {"content cannot be examined",
       [](const TempDir& t) {
         // Mode 0600 gives no right to pass through the directory, so even lstat of the content
         // below it fails. With 0000 on content itself, lstat succeeds and the open fails.
         t.write("locked/content/migrate/a.md", "x");
         ::chmod((t / "locked").c_str(), 0600);
       },
       "lstat locked/content: permission denied"},
  };
  for (const Case& c : cases) {
    TempDir t;
    c.Setup(t);
    // The root is picked by the case's name, so renaming that case means changing the string here
    // too.
    std::string root = std::string(c.Name) == "content cannot be examined" ? "locked/content" : "content";
    InDir in(t.path());
    // Permission bits do not hold back a superuser, so the walk must run without privileges. The
    // callback reports through its return value and prints the text it got on a mismatch.
    int status = common_testing::runUnprivileged([&] {
      FakeConverter conv;
      Result<PageList> r = collectPages(conv.fn(), root);
      if (r.Err.Text == c.Text) return true;
      fprintf(stderr, "%s: got [%s]\n", c.Name, r.Err.Text.c_str());
      return false;
    });
    EXPECT_EQ(status, 0) << c.Name;
    // Let the temporary tree be removed.
    ::chmod((t / "content").c_str(), 0755);
    ::chmod((t / "content/migrate").c_str(), 0755);
    ::chmod((t / "locked").c_str(), 0755);
  }
}

// With sources: one PageSource per page at its index, the front-matter findings in line
// order, the body's first line, and notes asked of the converter for every file.
TEST(CollectPages, SourcesFollowThePages) {
  TempDir t;
  // Its unclosed block would give a note, but a file without a page adds no entry, so the sources
  // stay at four.
  t.write("content/top.md", "---\nno title, no page\n");
  t.write("content/migrate/a.md", "---\norder: 2.5\ndescription: D\n---\nbody");
  // With the block unclosed, the whole file is the body, so BodyLine is 1. noteFrontmatter returns
  // after that one finding, so no missing title is reported as well.
  t.write("content/migrate/b.md", "---\ntitle: B\n\nnever closed");
  t.write("content/migrate/c.md", "plain");
  t.write("content/migrate/d.md", "---\ntitle: D\norder: -4\n---\n\nbody");
  InDir in(t.path());
  int withNotes = 0;
  ConvertFn fn = [&](std::string_view, std::string& out, markdown::BodyNotes* notes) {
    // Adds 1 for a call that was asked for notes. The total of 5 takes in top.md, which is
    // converted although it makes no page.
    withNotes += notes != nullptr;
    out = "<p>x</p>";
    return noError();
  };
  SourceList sources;
  Result<PageList> r = collectPages(fn, "content", &sources);
  ASSERT_FALSE(r.Err) << r.Err.Text;
  ASSERT_EQ(sources.size(), r.Value.size());
  ASSERT_EQ(sources.size(), 4u);
  EXPECT_EQ(withNotes, 5);
  auto notes = [](const PageSource& s) {
    std::vector<std::string> out;
    for (const SourceNote& n : s.Notes) out.push_back(std::to_string(n.Line) + " " + n.Message);
    return out;
  };
  using Strings = std::vector<std::string>;
  EXPECT_EQ(notes(*sources[0]),
            (Strings{"1 page has no title", "2 order \"2.5\" is not a whole number: the page sorts as 0"}));
  EXPECT_EQ(notes(*sources[1]), (Strings{"1 front matter opened here is never closed: none of its fields are read"}));
  EXPECT_EQ(notes(*sources[2]), (Strings{"1 page has no title"}));
  EXPECT_EQ(notes(*sources[3]), Strings{});
  EXPECT_EQ(sources[0]->BodyLine, 5u);
  EXPECT_EQ(sources[1]->BodyLine, 1u);
  EXPECT_EQ(sources[3]->BodyLine, 5u);

  FakeConverter conv;
  Result<PageList> plain = collectPages(conv.fn());
  ASSERT_FALSE(plain.Err);
  EXPECT_EQ(plain.Value.size(), 4u) << "no sources asked, the same pages";
}

}  // namespace
