// The language at execution: values, pipelines, functions, control, sub-templates, printing
// and the messages of execution errors.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

#include "base/fs.h"

#include "tmpl/test_support.h"

namespace {

using tmpl::boolValue;
using tmpl::intValue;
using tmpl::nullValue;
using tmpl_test::run;
using tmpl_test::Values;

// The data most tables in this file print from, with a field for each kind of value and for the
// edge of it: an empty text, a zero, a negative number, an empty list, a null, nested records and
// markup.
struct Fixture {
  Values V;
  tmpl::Value Data;
  Fixture() {
    // The shape names appear in the messages that the error cases expect, such as "can't print
    // value of type PageLink", so renaming a shape changes those cases too.
    const tmpl::Shape& link = V.shape("PageLink", {"Title", "URL"});
    const tmpl::Shape& page = V.shape("SidebarPage", {"Title", "URL", "Active"});
    // Names and values are paired by position: the third name, N, gets the third value below, 3. A
    // field added here needs its value at the same place in the record.
    const tmpl::Shape& data = V.shape("Data", {"Title", "Empty", "N", "Zero", "Neg", "Yes", "No", "Items",
                                               "None", "Nil", "Page", "Pages", "Html"});
    Data = V.record(data, {
        V.text("Hello"), V.text(""), intValue(3), intValue(0), intValue(-12), boolValue(true),
        boolValue(false), V.list({V.text("a"), V.text("b"), V.text("c")}), V.list(std::vector<tmpl::Value>{}),
        nullValue(), V.record(link, {V.text("Next"), V.text("/n/")}),
        V.list({V.record(page, {V.text("One"), V.text("/s/one/"), boolValue(false)}),
                V.record(page, {V.text("Two"), V.text("/s/two/"), boolValue(true)})}),
        V.markup("<b>x</b>"),
    });
  }
};

// Want is the whole output or, for a run that fails, "ERROR: " with the message, which holds the
// file, line and column. Output written before the error is not part of it: a template that starts
// with "<p>" and then fails wants the message alone.
struct Case {
  const char* Template;
  const char* Want;
};

// Runs all rows against one fixture. EXPECT rather than ASSERT lets the rows after a failing one
// run too, and the template is printed because the row has no other name.
void expectCases(const std::vector<Case>& cases) {
  Fixture f;
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.Template, f.Data), c.Want) << "template: " << c.Template;
  }
}

// A dash trims only when a space stands between it and the content: "a {{- 3}}" gives "a3", while
// "a {{-3}}" prints the number -3 and keeps the space. A "}}" inside a string literal or a comment
// does not end the action.
TEST(Exec, TextActionsTrimAndComments) {
  expectCases({
      {"plain text, no actions", "plain text, no actions"},
      {"{{.Title}}", "Hello"},
      {"a {{- .Title -}} b", "aHellob"},
      {"a\n\t \r\n{{- .Title}}", "aHello"},
      {"{{.Title -}}\n  \tx", "Hellox"},
      {"a {{.Title}} b", "a Hello b"},
      {"{{-3}}", "-3"},
      {"a {{-3}}", "a -3"},
      {"a {{- 3}}", "a3"},
      {"{{ -3 }}", "-3"},
      {"a{{/* a comment\nover lines */}}b", "ab"},
      {"a {{- /* x */ -}} b", "ab"},
      {"a {{- /* x */}} b", "a b"},
      {"x{{/* {{.Nope}} */}}y", "xy"},
      {"{{\"}}\"}}", "}}"},
      {"{{.Title}}{{/**/}}{{.Title}}", "HelloHello"},
  });
}

// In an inner block := makes a new variable that ends with the block, so the outer $x is still 1
// and the output is "21"; = writes the outer one and gives "2". The lowest 64-bit integer is here
// because its magnitude doesn't fit the signed type: printOther takes it in unsigned arithmetic.
TEST(Exec, FieldsVariablesAndLiterals) {
  expectCases({
      {"{{.Page.Title}} {{.Page.URL}}", "Next /n/"},
      {"{{range .Items}}{{$.Title}}{{.}}{{end}}", "HelloaHellobHelloc"},
      {"{{with .Page}}{{$.Page.Title}}{{end}}", "Next"},
      {"{{$x := .Title}}{{$x}}", "Hello"},
      {"{{$x := 1}}{{$x = 2}}{{$x}}", "2"},
      {"{{$x := 1}}{{if true}}{{$x := 2}}{{$x}}{{end}}{{$x}}", "21"},
      {"{{$x := 1}}{{if true}}{{$x = 2}}{{end}}{{$x}}", "2"},
      {"{{$x := 0}}{{range .Items}}{{$x = .}}{{end}}{{$x}}", "c"},
      {"{{$p := .Page}}{{$p.URL}}", "/n/"},
      {"{{$}}", "ERROR: page.html:1:3: executing \"page.html\": can't print value of type Data"},
      {"{{\"a\\\"b\\\\c\\td\\ne\"}}", "a&#34;b\\c\td\ne"},
      {"{{`raw\\n \"q\"`}}", "raw\\n &#34;q&#34;"},
      {"{{42}} {{+7}} {{-0}} {{-9223372036854775808}} {{9223372036854775807}}",
       "42 7 0 -9223372036854775808 9223372036854775807"},
      {"{{true}} {{false}}", "true false"},
      {"{{.N}} {{.Neg}} {{.Yes}} {{.No}} [{{.Nil}}]", "3 -12 true false []"},
      {"{{(.Page).Title}} {{(.Page.URL)}}", "Next /n/"},
  });
}

// and/or return the deciding argument itself, not a bool: "and 1 0 2" gives 0, "or 0 false" gives
// the last one. eq with several arguments is true when one of them equals the first. A piped value
// becomes the last argument, so ".Items | len" piped to "lt 2" asks 2 < 3. Texts are measured and
// ordered by unsigned bytes: the two-byte letter has length 2 and sorts after "z", which signed
// chars would turn round.
TEST(Exec, Functions) {
  expectCases({
      {"{{not .Empty}} {{not .Title}} {{not 0}}", "true false true"},
      {"{{and 1 0 2}} {{and 1 2}} {{and .Title}}", "0 2 Hello"},
      {"{{or 0 \"\" \"x\" 5}} {{or 0 false}}", "x false"},
      // and/or stop at the deciding argument: the nil reference is never evaluated.
      {"{{and false .Nil.Title}} {{or true .Nil.Title}}", "false true"},
      {"{{eq .N 1 2 3}} {{eq .N 1 2}} {{eq .Title \"Hello\"}} {{eq .Yes true}}", "true false true true"},
      {"{{eq .Nil .Nil}} {{eq .Nil 0}} {{eq .Page .Nil}} {{ne .N 3}} {{ne .Title \"x\"}}",
       "true false false false true"},
      {"{{lt 1 2}} {{le 2 2}} {{gt 1 2}} {{ge -1 -1}} {{lt .Neg .Zero}}", "true true false true true"},
      {"{{lt \"a\" \"b\"}} {{lt \"Z\" \"a\"}} {{lt \"\xC3\xA9\" \"z\"}} {{ge \"ab\" \"a\"}}", "true true false true"},
      {"{{len .Title}} {{len .Items}} {{len .None}} {{len \"\xC3\xA9\"}} {{len .Html}}", "5 3 0 2 8"},
      {"{{if and .Yes (not .No)}}y{{end}}", "y"},
      {"{{.Title | len}} {{.N | eq 3}} {{len .Items | lt 2}} {{.Items | len | eq 3}}", "5 true true true"},
      {"{{(len .Items) | lt 2 | not}}", "false"},
  });
}

// False are false itself, 0, the empty text, the empty list and null. A record is true, and so is
// the text "0", since a text is judged by its length and not by the number it spells.
TEST(Exec, TruthRules) {
  struct Row {
    const char* Expr;
    bool Want;
  };
  const Row rows[] = {
      {".No", false},   {".Yes", true},   {".Zero", false}, {".N", true},     {".Neg", true},
      {".Empty", false}, {".Title", true}, {".None", false}, {".Items", true}, {".Nil", false},
      {".Page", true},  {".Html", true},  {"\"\"", false},  {"0", false},     {"\"0\"", true},
  };
  Fixture f;
  for (const Row& r : rows) {
    std::string t = std::string("{{if ") + r.Expr + "}}T{{else}}F{{end}}";
    EXPECT_EQ(run(t, f.Data), r.Want ? "T" : "F") << r.Expr;
    // The same rows go through with, which must agree with if on what counts as empty.
    std::string w = std::string("{{with ") + r.Expr + "}}T{{else}}F{{end}}";
    EXPECT_EQ(run(w, f.Data), r.Want ? "T" : "F") << r.Expr;
  }
}

// A null ranges like an empty list and takes the else branch. With one variable range gives the
// element, not the index. break leaves the innermost loop only: in the nested case the inner loop
// stops at "b" for each of the three outer items, which gives "aa ba ca ".
TEST(Exec, Control) {
  expectCases({
      {"{{if .No}}a{{else if .Zero}}b{{else if .N}}c{{else}}d{{end}}", "c"},
      {"{{if .No}}a{{else if .Zero}}b{{else}}d{{end}}", "d"},
      {"{{if .Yes}}a{{else if .N}}b{{end}}", "a"},
      {"{{if .No}}a{{else with .Page}}{{.Title}}{{end}}", "Next"},
      {"{{if $t := .Title}}{{$t}}{{else}}{{$t}}none{{end}}", "Hello"},
      {"{{range .Items}}[{{.}}]{{end}}", "[a][b][c]"},
      {"{{range .None}}x{{else}}empty{{end}}", "empty"},
      {"{{range .Nil}}x{{else}}nil{{end}}", "nil"},
      {"{{range $i, $e := .Items}}{{$i}}={{$e}};{{end}}", "0=a;1=b;2=c;"},
      {"{{range $e := .Items}}{{$e}}{{end}}", "abc"},
      {"{{range .Items}}{{if eq . \"b\"}}{{break}}{{end}}{{.}}{{end}}|", "a|"},
      {"{{range .Items}}{{if eq . \"b\"}}{{continue}}{{end}}{{.}}{{end}}|", "ac|"},
      {"{{range .Items}}{{$o := .}}{{range $.Items}}{{if eq . \"b\"}}{{break}}{{end}}{{$o}}{{.}} {{end}}{{end}}",
       "aa ba ca "},
      {"{{range .Pages}}<li{{if .Active}} class=\"on\"{{end}}><a href=\"{{.URL}}\">{{.Title}}</a></li>{{end}}",
       "<li><a href=\"/s/one/\">One</a></li><li class=\"on\"><a href=\"/s/two/\">Two</a></li>"},
      {"{{with .Page}}{{.URL}}{{end}}", "/n/"},
      {"{{with .Nil}}x{{else}}none{{end}}", "none"},
      {"{{with $t := .Title}}{{$t}}{{.}}{{end}}", "HelloHello"},
      // The text after a print or an if is written with it; after an if whose branch runs
      // in a frame of its own it comes after the branch.
      {"{{if .Yes}}{{.Title}}{{.N}}{{end}} after", "Hello3 after"},
      {"{{if .No}}x{{else}}{{.N}}-{{.N}}{{end}} after", "3-3 after"},
      {"{{if .Yes}}y{{end}} after {{if .No}}n{{end}}| {{.N}} tail", "y after | 3 tail"},
      {"{{range .Items}}{{if eq . \"b\"}}{{break}}{{end}}{{.}} {{end}}after", "a after"},
      {"{{define \"t\"}}{{.}} in{{end}}{{template \"t\" .N}} out", "3 in out"},
  });
}

// Inside a sub-template both dot and $ are the argument of the call, or null without one, which
// prints as nothing. Variables of the caller and the called don't mix: $v is 1 inside and still 2
// after, hence "12". A template may be called before the place where it is defined.
TEST(Exec, SubTemplates) {
  expectCases({
      {"{{define \"item\"}}<i>{{.}}</i>{{end}}{{range .Items}}{{template \"item\" .}}{{end}}",
       "<i>a</i><i>b</i><i>c</i>"},
      {"{{define \"x\"}}[{{.}}]{{end}}{{template \"x\"}}", "[]"},
      {"{{define \"x\"}}{{$.Title}}{{end}}{{template \"x\" .Page}}", "Next"},
      {"{{define \"x\"}}{{$v := 1}}{{$v}}{{end}}{{$v := 2}}{{template \"x\"}}{{$v}}", "12"},
      {"{{template \"b\" .}}{{define \"a\"}}A{{.Title}}{{end}}{{define \"b\"}}B{{template \"a\" .}}{{end}}",
       "BAHello"},
      {"{{define \"count\"}}{{if .}}{{len .}}{{end}}{{end}}{{template \"count\" .Items}}", "3"},
  });
}

// Markup goes out as it is only in plain HTML text. In an attribute or in a title element the same
// value is escaped like a text, as escapeValue skips the escaping only for the Text base.
TEST(Exec, Printing) {
  expectCases({
      {"<p>{{.Html}}</p>", "<p><b>x</b></p>"},
      {"<p title=\"{{.Html}}\">", "<p title=\"&lt;b&gt;x&lt;/b&gt;\">"},
      {"<title>{{.Html}}</title>", "<title>&lt;b&gt;x&lt;/b&gt;</title>"},
      {"{{.Title}}{{.N}}{{.Yes}}", "Hello3true"},
  });
}

// Positions count from 1 and point at the failing expression, not at its braces: in "  {{.Tilte}}"
// the dot is column 5. An error in a sub-template names that template after "executing". A field
// missing from a record and a field asked of a null give different messages; the latter quotes the
// path as written.
TEST(Exec, Errors) {
  expectCases({
      {"<p>\n  {{.Tilte}}", "ERROR: page.html:2:5: executing \"page.html\": can't evaluate field Tilte in type Data"},
      {"{{range .Pages}}{{.Tilte}}{{end}}",
       "ERROR: page.html:1:19: executing \"page.html\": can't evaluate field Tilte in type SidebarPage"},
      {"{{.Nil.Title}}", "ERROR: page.html:1:3: executing \"page.html\": nil reference evaluating .Nil.Title"},
      {"{{with .Page}}{{$.Nil.URL}}{{end}}",
       "ERROR: page.html:1:17: executing \"page.html\": nil reference evaluating $.Nil.URL"},
      {"{{.Items}}", "ERROR: page.html:1:3: executing \"page.html\": can't print value of type list"},
      {"{{.Page}}", "ERROR: page.html:1:3: executing \"page.html\": can't print value of type PageLink"},
      {"{{.N.X}}", "ERROR: page.html:1:3: executing \"page.html\": can't evaluate field X in type int"},
      {"{{lt 1 \"a\"}}", "ERROR: page.html:1:3: executing \"page.html\": lt: incompatible types for comparison: int and text"},
      {"{{lt true false}}", "ERROR: page.html:1:3: executing \"page.html\": lt: can't order values of type bool"},
      {"{{eq 1 \"1\"}}", "ERROR: page.html:1:3: executing \"page.html\": eq: incompatible types for comparison: int and text"},
      {"{{eq .Items 1}}", "ERROR: page.html:1:3: executing \"page.html\": eq: can't compare values of type list and int"},
      {"{{len 3}}", "ERROR: page.html:1:3: executing \"page.html\": len of type int"},
      {"{{range .N}}{{end}}", "ERROR: page.html:1:3: executing \"page.html\": range can't iterate over int"},
      {"{{define \"d\"}}\n{{.Bad}}{{end}}{{template \"d\" .}}",
       "ERROR: page.html:2:3: executing \"d\": can't evaluate field Bad in type Data"},
      {"{{define \"d\"}}{{.Bad}}{{end}}{{template \"d\"}}",
       "ERROR: page.html:1:17: executing \"d\": nil reference evaluating .Bad"},
  });
}

// Calls execute directly, because run gives only the message when a template fails. The space
// before the failing action is still written, the text after it is not. The load succeeds although
// the field is missing: fields are looked up at execution.
TEST(Exec, OutputBeforeAnErrorStays) {
  Fixture f;
  auto t = tmpl::loadTemplate("page.html", "kept {{.Title}} {{.Missing}} never");
  ASSERT_TRUE(t);
  Sink s = memorySink();
  Error e = tmpl::execute(*t.Value, f.Data, s);
  EXPECT_TRUE(e);
  EXPECT_EQ(s.Buffer, "kept Hello ");
}

// Only the start of the message is compared, so the depth limit can change without touching the
// test; rfind with position 0 matches at the start or not at all. Column 18 is the call within
// "r", not the one that began the recursion.
TEST(Exec, RunawayTemplateRecursionStopsWithAnError) {
  Fixture f;
  std::string out = run("{{define \"r\"}}x{{template \"r\" .}}{{end}}{{template \"r\" .}}", f.Data);
  EXPECT_EQ(out.rfind("ERROR: page.html:1:18: executing \"r\": template calls nested deeper than", 0), 0u) << out;
}

TEST(Exec, FieldCacheFollowsTheShapeOfEachRecord) {
  // The same field node meets records of two shapes with the field at different places.
  Values v;
  // Name is at place 1 in A, at place 0 in B and absent in C. A place kept from B would print "-"
  // for the next A, and one kept from A would lie past the only field of B.
  const tmpl::Shape& a = v.shape("A", {"X", "Name"});
  const tmpl::Shape& b = v.shape("B", {"Name"});
  const tmpl::Shape& c = v.shape("C", {"Other"});
  // The order A, B, A, C makes the shape change at each step, so a place found for one record is
  // wrong for the next.
  tmpl::Value items = v.list({v.record(a, {v.text("-"), v.text("a1")}), v.record(b, {v.text("b1")}),
                              v.record(a, {v.text("-"), v.text("a2")}), v.record(c, {v.text("c")})});
  const tmpl::Shape& top = v.shape("Top", {"Items"});
  tmpl::Value data = v.record(top, {items});
  EXPECT_EQ(run("{{range .Items}}{{.Name}} {{end}}", data),
            "ERROR: page.html:1:19: executing \"page.html\": can't evaluate field Name in type C");
  auto t = tmpl::loadTemplate("page.html", "{{range .Items}}{{if ne .Name \"\"}}{{.Name}},{{end}}{{end}}");
  ASSERT_TRUE(t);
  // Leaves out the record without a Name, so that this run succeeds and its output can be
  // compared.
  tmpl::Value three = v.list({items.Items[0], items.Items[1], items.Items[2]});
  tmpl::Value d2 = v.record(top, {three});
  for (int round = 0; round < 2; ++round) {
    Sink s = memorySink();
    ASSERT_FALSE(tmpl::execute(*t.Value, d2, s));
    EXPECT_EQ(s.Buffer, "a1,b1,a2,");
  }
}

TEST(Exec, StableTextsGiveTheSameBytesAsPlainOnes) {
  // One executor over several executions, as the renderer runs it: the forms kept from the
  // first execution serve the later ones, in each escaping the text is printed in.
  const char* page =
      "<a href=\"{{.URL}}\" title={{.Title}}>{{.Title}}</a><a href=\"/x?q={{.Title}}\">{{.URL}}</a>"
      "<script>var t = {{.Title}};</script>{{range .Pages}}<i data-u=\"{{.}}\">{{.}}</i>{{end}}";
  auto t = tmpl::loadTemplate("page.html", page);
  ASSERT_TRUE(t);
  Values v;
  const tmpl::Shape& shape = v.shape("Data", {"Title", "URL", "Pages"});
  // These strings are made once, outside the rounds, since findStableForm knows a text by its
  // address and length. "plain" has nothing to escape, so it also covers a form that is the text
  // itself.
  std::string title = "Tom & \"Jerry\" <3", url = "/a b/it's/", same = "plain", other = "other & more";
  // Builds the same data with or without stable numbers; with stable false the numbers are
  // ignored.
  auto data = [&](bool stable, uint32_t sharedId) {
    auto text = [stable](const std::string& s, uint32_t id) {
      return stable ? tmpl::stableTextValue(s, id) : tmpl::textValue(s);
    };
    // The two list texts share one number: each must still print as itself.
    return v.record(shape, {text(title, 1), text(url, 2),
                            v.list({text(same, sharedId), text(other, sharedId), text(title, 1)})});
  };
  // The output of plain texts is the reference for the rounds below.
  Sink plain = memorySink();
  ASSERT_FALSE(tmpl::execute(*t.Value, data(false, 0), plain));
  // The title is printed in several escapings under number 1. The first keeps the slot; the others
  // miss on the key and are escaped anew each time.
  tmpl::ExecutorPtr x = tmpl::newExecutor(*t.Value);
  for (int round = 0; round < 3; ++round) {
    Sink s = memorySink();
    ASSERT_FALSE(tmpl::execute(*x, data(true, 3), s));
    EXPECT_EQ(s.Buffer, plain.Buffer) << "round " << round;
  }
}

TEST(Exec, AFileSinkGetsTheBytesInOrder) {
  // Long markup goes to the file straight from the value, between texts that go through the
  // executor's store: the file holds them in the order of the template.
  Values v;
  std::string big(200 * 1024, 'm');
  const tmpl::Shape& shape = v.shape("Data", {"Body", "Title"});
  tmpl::Value data = v.record(shape, {v.markup(big), v.text("T&")});
  auto t = tmpl::loadTemplate("page.html", "<h1>{{.Title}}</h1>{{.Body}}<p>{{.Title}}</p>{{.Body}}!");
  ASSERT_TRUE(t);
  tmpl::ExecutorPtr x = tmpl::newExecutor(*t.Value);
  std::string want = "<h1>T&amp;</h1>" + big + "<p>T&amp;</p>" + big + "!";
  // The second round runs on the same executor, so bytes left over from the first would show up in
  // the file.
  for (int round = 0; round < 2; ++round) {
    // mkstemp overwrites the X's with the name it chose, so each round needs a fresh array.
    char path[] = "/tmp/tmpl-order-XXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    Sink s = fileSink(fd, path);
    // Bytes already waiting in the sink must reach the file before those of the execution.
    sinkWrite(s, "<!-- before -->");
    ASSERT_FALSE(tmpl::execute(*x, data, s));
    ASSERT_FALSE(sinkFlush(s));
    ::close(fd);
    std::string got;
    ASSERT_FALSE(readFile(path, got));
    ::unlink(path);
    // Compares with == inside EXPECT_TRUE so that a mismatch reports the size and doesn't dump 400
    // KiB of text.
    EXPECT_TRUE(got == "<!-- before -->" + want) << "round " << round << ", " << got.size() << " bytes";
  }
}

TEST(Exec, WritesThroughAFileSinkAndPolls) {
  // A large page reaches the file in chunks; the caller's flush writes the rest.
  Values v;
  std::vector<tmpl::Value> many;
  // Each item becomes a line of 26 bytes once "&" is written as "&amp;", so the page is 520,000
  // bytes.
  for (int i = 0; i < 20000; ++i) many.push_back(v.text("entry & more"));
  const tmpl::Shape& top = v.shape("Top", {"Items"});
  tmpl::Value data = v.record(top, {v.list(std::move(many))});
  auto t = tmpl::loadTemplate("page.html", "{{range .Items}}<li>{{.}}</li>\n{{end}}");
  ASSERT_TRUE(t);
  char path[] = "/tmp/tmpl-sink-XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  Sink s = fileSink(fd, path);
  ASSERT_FALSE(tmpl::execute(*t.Value, data, s));
  // Less than two chunks left in the buffer shows that the page was written out along the way, not
  // gathered whole.
  EXPECT_LT(s.Buffer.size(), 2 * kSinkChunk);
  ASSERT_FALSE(sinkFlush(s));
  ::close(fd);
  std::string got;
  ASSERT_FALSE(readFile(path, got));
  ::unlink(path);
  std::string line = "<li>entry &amp; more</li>\n";
  // ASSERT, because the substr calls below rely on got being at least one line long: on a shorter
  // one the subtraction would wrap.
  ASSERT_EQ(got.size(), line.size() * 20000);
  EXPECT_EQ(got.substr(0, line.size()), line);
  EXPECT_EQ(got.substr(got.size() - line.size()), line);
}

}  // namespace

namespace {

// /dev/full opens normally and then fails writes with "no space left on device"; a system without
// it skips the test.
TEST(Exec, AWriteFailureStopsTheRun) {
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  Values v;
  std::vector<tmpl::Value> many;
  // At 26 bytes a line this is 1.3 MB. The test calls no sinkFlush, so the page has to be large
  // enough for a write to fail during execute itself.
  for (int i = 0; i < 50000; ++i) many.push_back(v.text("a line of the page"));
  const tmpl::Shape& top = v.shape("Top", {"Items"});
  tmpl::Value data = v.record(top, {v.list(std::move(many))});
  auto t = tmpl::loadTemplate("page.html", "{{range .Items}}<p>{{.}}</p>\n{{end}}");
  ASSERT_TRUE(t);
  Sink s = fileSink(fd, "/dev/full");
  Error e = tmpl::execute(*t.Value, data, s);
  ::close(fd);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.Text, "write /dev/full: no space left on device");
}

}  // namespace
