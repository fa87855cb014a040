// The language at execution: values, pipelines, functions, control, sub-templates, printing
// and the messages of execution errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "base/fs.h"

#include "tmpl/test_support.h"

namespace {

using tmpl::boolValue;
using tmpl::intValue;
using tmpl::nullValue;
using tmpl_testing::run;
using tmpl_testing::Values;

struct Fixture {
  Values V;
  tmpl::Value Data;
  Fixture() {
    const tmpl::Shape& link = V.shape("PageLink", {"Title", "URL"});
    const tmpl::Shape& page = V.shape("SidebarPage", {"Title", "URL", "Active"});
    const tmpl::Shape& data = V.shape(
        "Data", {"Title", "Empty", "N", "Zero", "Neg", "Yes", "No", "Items", "None", "Nil", "Page", "Pages", "Html"});
    Data = V.record(data, {
                              V.text("Hello"),
                              V.text(""),
                              intValue(3),
                              intValue(0),
                              intValue(-12),
                              boolValue(true),
                              boolValue(false),
                              V.list({V.text("a"), V.text("b"), V.text("c")}),
                              V.list(std::vector<tmpl::Value>{}),
                              nullValue(),
                              V.record(link, {V.text("Next"), V.text("/n/")}),
                              V.list({V.record(page, {V.text("One"), V.text("/s/one/"), boolValue(false)}),
                                      V.record(page, {V.text("Two"), V.text("/s/two/"), boolValue(true)})}),
                              V.markup("<b>x</b>"),
                          });
  }
};

struct Case {
  const char* Template;
  const char* Want;
};

void expectCases(const std::vector<Case>& cases) {
  Fixture f;
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.Template, f.Data), c.Want) << "template: " << c.Template;
  }
}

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

TEST(Exec, TruthRules) {
  struct Row {
    const char* Expr;
    bool Want;
  };
  const Row rows[] = {
      {".No", false},    {".Yes", true},   {".Zero", false}, {".N", true},     {".Neg", true},
      {".Empty", false}, {".Title", true}, {".None", false}, {".Items", true}, {".Nil", false},
      {".Page", true},   {".Html", true},  {"\"\"", false},  {"0", false},     {"\"0\"", true},
  };
  Fixture f;
  for (const Row& r : rows) {
    std::string t = std::string("{{if ") + r.Expr + "}}T{{else}}F{{end}}";
    EXPECT_EQ(run(t, f.Data), r.Want ? "T" : "F") << r.Expr;
    std::string w = std::string("{{with ") + r.Expr + "}}T{{else}}F{{end}}";
    EXPECT_EQ(run(w, f.Data), r.Want ? "T" : "F") << r.Expr;
  }
}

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

TEST(Exec, SubTemplates) {
  expectCases({
      {"{{define \"item\"}}<i>{{.}}</i>{{end}}{{range .Items}}{{template \"item\" .}}{{end}}",
       "<i>a</i><i>b</i><i>c</i>"},
      {"{{define \"x\"}}[{{.}}]{{end}}{{template \"x\"}}", "[]"},
      {"{{define \"x\"}}{{$.Title}}{{end}}{{template \"x\" .Page}}", "Next"},
      {"{{define \"x\"}}{{$v := 1}}{{$v}}{{end}}{{$v := 2}}{{template \"x\"}}{{$v}}", "12"},
      {"{{template \"b\" .}}{{define \"a\"}}A{{.Title}}{{end}}{{define \"b\"}}B{{template \"a\" .}}{{end}}", "BAHello"},
      {"{{define \"count\"}}{{if .}}{{len .}}{{end}}{{end}}{{template \"count\" .Items}}", "3"},
  });
}

TEST(Exec, Printing) {
  expectCases({
      {"<p>{{.Html}}</p>", "<p><b>x</b></p>"},
      {"<p title=\"{{.Html}}\">", "<p title=\"&lt;b&gt;x&lt;/b&gt;\">"},
      {"<title>{{.Html}}</title>", "<title>&lt;b&gt;x&lt;/b&gt;</title>"},
      {"{{.Title}}{{.N}}{{.Yes}}", "Hello3true"},
  });
}

TEST(Exec, Errors) {
  expectCases({
      {"<p>\n  {{.Tilte}}",
       "ERROR: page.html:2:5: executing \"page.html\": can't evaluate field Tilte in type Data; did you mean .Title?"},
      {"{{range .Pages}}{{.Tilte}}{{end}}", "ERROR: page.html:1:19: executing \"page.html\": can't evaluate field "
                                            "Tilte in type SidebarPage; did you mean .Title?"},
      {"{{.Nil.Title}}", "ERROR: page.html:1:3: executing \"page.html\": nil reference evaluating .Nil.Title"},
      {"{{with .Page}}{{$.Nil.URL}}{{end}}",
       "ERROR: page.html:1:17: executing \"page.html\": nil reference evaluating $.Nil.URL"},
      {"{{.Items}}", "ERROR: page.html:1:3: executing \"page.html\": can't print value of type list"},
      {"{{.Page}}", "ERROR: page.html:1:3: executing \"page.html\": can't print value of type PageLink"},
      {"{{.N.X}}", "ERROR: page.html:1:3: executing \"page.html\": can't evaluate field X in type int"},
      {"{{lt 1 \"a\"}}",
       "ERROR: page.html:1:3: executing \"page.html\": lt: incompatible types for comparison: int and text"},
      {"{{lt true false}}", "ERROR: page.html:1:3: executing \"page.html\": lt: can't order values of type bool"},
      {"{{eq 1 \"1\"}}",
       "ERROR: page.html:1:3: executing \"page.html\": eq: incompatible types for comparison: int and text"},
      {"{{eq .Items 1}}",
       "ERROR: page.html:1:3: executing \"page.html\": eq: can't compare values of type list and int"},
      {"{{len 3}}", "ERROR: page.html:1:3: executing \"page.html\": len of type int"},
      {"{{range .N}}{{end}}", "ERROR: page.html:1:3: executing \"page.html\": range can't iterate over int"},
      {"{{define \"d\"}}\n{{.Bad}}{{end}}{{template \"d\" .}}",
       "ERROR: page.html:2:3: executing \"d\": can't evaluate field Bad in type Data"},
      {"{{define \"d\"}}{{.Bad}}{{end}}{{template \"d\"}}",
       "ERROR: page.html:1:17: executing \"d\": nil reference evaluating .Bad"},
  });
}

TEST(Exec, OutputBeforeAnErrorStays) {
  Fixture f;
  auto t = tmpl::loadTemplate("page.html", "kept {{.Title}} {{.Missing}} never");
  ASSERT_TRUE(t);
  Sink s = memorySink();
  Error e = tmpl::execute(*t.Value, f.Data, s);
  EXPECT_TRUE(e);
  EXPECT_EQ(s.Buffer, "kept Hello ");
}

TEST(Exec, RunawayTemplateRecursionStopsWithAnError) {
  Fixture f;
  std::string out = run("{{define \"r\"}}x{{template \"r\" .}}{{end}}{{template \"r\" .}}", f.Data);
  EXPECT_EQ(out.rfind("ERROR: page.html:1:18: executing \"r\": template calls nested deeper than", 0), 0u) << out;
}

TEST(Exec, FieldCacheFollowsTheShapeOfEachRecord) {
  // The same field node meets records of two shapes with the field at different places.
  Values v;
  const tmpl::Shape& a = v.shape("A", {"X", "Name"});
  const tmpl::Shape& b = v.shape("B", {"Name"});
  const tmpl::Shape& c = v.shape("C", {"Other"});
  tmpl::Value items = v.list({v.record(a, {v.text("-"), v.text("a1")}), v.record(b, {v.text("b1")}),
                              v.record(a, {v.text("-"), v.text("a2")}), v.record(c, {v.text("c")})});
  const tmpl::Shape& top = v.shape("Top", {"Items"});
  tmpl::Value data = v.record(top, {items});
  EXPECT_EQ(run("{{range .Items}}{{.Name}} {{end}}", data),
            "ERROR: page.html:1:19: executing \"page.html\": can't evaluate field Name in type C");
  auto t = tmpl::loadTemplate("page.html", "{{range .Items}}{{if ne .Name \"\"}}{{.Name}},{{end}}{{end}}");
  ASSERT_TRUE(t);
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
  const char* page = "<a href=\"{{.URL}}\" title={{.Title}}>{{.Title}}</a><a href=\"/x?q={{.Title}}\">{{.URL}}</a>"
                     "<script>var t = {{.Title}};</script>{{range .Pages}}<i data-u=\"{{.}}\">{{.}}</i>{{end}}"
                     // a range that reads more than its element: its texts are printed through their forms
                     "{{range .Pages}}<i data-u=\"{{.}}\">{{.}}{{$.URL}}</i>{{end}}";
  auto t = tmpl::loadTemplate("page.html", page);
  ASSERT_TRUE(t);
  Values v;
  const tmpl::Shape& shape = v.shape("Data", {"Title", "URL", "Pages"});
  std::string title = "Tom & \"Jerry\" <3", url = "/a b/it's/", same = "plain", other = "other & more";
  auto data = [&](bool stable, uint32_t sharedId) {
    auto text = [stable](const std::string& s, uint32_t id) {
      return stable ? tmpl::stableTextValue(s, id) : tmpl::textValue(s);
    };
    // The two list texts share one number: each must still print as itself.
    return v.record(
        shape, {text(title, 1), text(url, 2), v.list({text(same, sharedId), text(other, sharedId), text(title, 1)})});
  };
  Sink plain = memorySink();
  ASSERT_FALSE(tmpl::execute(*t.Value, data(false, 0), plain));
  tmpl::ExecutorPtr x = tmpl::newExecutor(*t.Value);
  for (int round = 0; round < 3; ++round) {
    Sink s = memorySink();
    ASSERT_FALSE(tmpl::execute(*x, data(true, 3), s));
    EXPECT_EQ(s.Buffer, plain.Buffer) << "round " << round;
  }
}

// A list of sidebar-like entries over several pages, as the renderer hands them: each entry
// is a stable record but the one marked active, the list's order and the page's own values
// change from page to page, and every third page reads other records under the same numbers.
struct EntryPages {
  Values V;
  const tmpl::Shape& Entry = V.shape("Entry", {"Title", "URL", "Active", "Tags"});
  const tmpl::Shape& Page = V.shape("Page", {"Root", "Current", "Pages", "Sections"});
  const tmpl::Shape& Section = V.shape("Section", {"Title", "Pages"});
  static constexpr size_t kEntries = 5;
  std::vector<tmpl::Value> Fields[2];  // two sets of records' fields, four per entry

  EntryPages() {
    for (int set = 0; set < 2; ++set) {
      Fields[set].resize(kEntries * 4);
      for (size_t i = 0; i < kEntries; ++i) {
        std::string n = std::to_string(i) + (set == 0 ? "" : "b");
        Fields[set][i * 4 + 0] = V.text("T&" + n + "<\"'");
        Fields[set][i * 4 + 1] = V.text("/p/" + n + "/?a=1&b=\"" + n + "\"");
        Fields[set][i * 4 + 2] = boolValue(false);
        Fields[set][i * 4 + 3] = V.list({V.text("x" + n), V.text("y&" + n)});
      }
    }
  }

  // Page p's value; stable: the entries carry their numbers.
  tmpl::Value page(int p, bool stable) {
    std::vector<tmpl::Value>& f = Fields[p % 3 == 2 ? 1 : 0];
    size_t active = static_cast<size_t>(p) % kEntries;
    std::vector<tmpl::Value> entries;
    for (size_t k = 0; k < kEntries; ++k) {
      size_t i = (k + static_cast<size_t>(p) / 2) % kEntries;  // the order turns every other page
      f[i * 4 + 2] = boolValue(i == active);
      tmpl::Value r = tmpl::recordValue(Entry, &f[i * 4]);
      if (stable && i != active) r.StableId = static_cast<uint32_t>(i + 1);
      entries.push_back(r);
    }
    tmpl::Value list = V.list(entries);
    tmpl::Value first = V.list(std::vector<tmpl::Value>(entries.begin(), entries.begin() + 2));
    tmpl::Value rest = V.list(std::vector<tmpl::Value>(entries.begin() + 2, entries.end()));
    tmpl::Value sections = V.list({V.record(Section, {V.text("S1"), first}), V.record(Section, {V.text("S2"), rest})});
    return V.record(Page, {V.text("/r" + std::to_string(p) + "/"), V.text("cur&" + std::to_string(p)), list, sections});
  }
};

// Runs x over data into a new file, after the bytes before, and sets got to what the file
// then holds.
void executeIntoFile(tmpl::Executor& x, const tmpl::Value& data, std::string& got, std::string_view before = "") {
  char path[] = "/tmp/tmpl-file-XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  Sink s = fileSink(fd, path);
  s.Buffer.append(before);
  ASSERT_FALSE(tmpl::execute(x, data, s));
  ASSERT_FALSE(sinkFlush(s));
  ::close(fd);
  ASSERT_FALSE(readFile(path, got));
  ::unlink(path);
}

TEST(Exec, KeptRangeOutputsGiveTheSameBytesAsRunningThem) {
  // One executor over many pages with stable entries must write what a fresh execution
  // with no numbers writes, page after page, into memory and into a file: a kept output
  // that missed a change, or one that went out of its place, shows here.
  const char* templates[] = {
      // the active mark moves
      "{{range .Pages}}<li>{{if .Active}}<b>{{.Title}}</b>{{else}}<a "
      "href=\"{{.URL}}\">{{.Title}}</a>{{end}}</li>{{end}}",
      // nested: sections (not stable) around entries, entries around their tags
      "{{range .Sections}}<h2>{{.Title}}</h2>{{range .Pages}}<i title={{.Title}}>{{range .Tags}}[{{.}}]{{end}}</i>"
      "{{end}}{{end}}",
      // per-page values read inside the body: $, an outer variable, with
      "{{range .Pages}}<a href=\"{{$.Root}}{{.URL}}\">{{.Title}}</a>{{end}}",
      "{{$r := .Current}}{{range .Pages}}{{$r}}{{.Title}}{{end}}",
      "{{range .Pages}}{{with $.Current}}{{.}}{{end}}|{{if eq $.Current \"cur&1\"}}one{{end}}{{end}}",
      // an outer variable set inside, the index, break and continue, a sub-template
      "{{$last := \"\"}}{{range .Pages}}<i>{{.Title}}</i>{{$last = .URL}}{{end}}{{$last}}",
      "{{range $i, $e := .Pages}}{{$i}}={{$e.Title}} {{end}}",
      "{{range .Pages}}{{if .Active}}{{break}}{{end}}{{.Title}},{{end}}",
      "{{range .Pages}}{{if .Active}}{{continue}}{{end}}{{.Title}},{{end}}",
      "{{define \"e\"}}<i>{{.Title}}</i>{{end}}{{range .Pages}}{{template \"e\" .}}{{end}}",
      // the body's own variables
      "{{range $e := .Pages}}{{$u := $e.URL}}<a href=\"{{$u}}\">{{$e.Title}}</a>{{$u = $e.Title}}{{$u}}{{end}}",
      // one range in two escapings: a text and an attribute
      "{{define \"l\"}}{{range .Pages}}{{.Title}}{{end}}{{end}}<p>{{template \"l\" .}}</p>"
      "<a title=\"{{template \"l\" .}}\">x</a><script>var s = \"{{template \"l\" .}}\";</script>",
      // the same entries through two ranges of one template
      "{{range .Pages}}<u>{{.Title}}</u>{{end}}{{range .Pages}}<a href=\"{{.URL}}\">{{.URL}}</a>{{end}}",
  };
  for (const char* text : templates) {
    auto t = tmpl::loadTemplate("page.html", text);
    ASSERT_TRUE(t) << text << ": " << t.Err.Text;
    tmpl::ExecutorPtr x = tmpl::newExecutor(*t.Value);
    tmpl::ExecutorPtr toFile = tmpl::newExecutor(*t.Value);  // kept outputs reach the file uncopied
    EntryPages pages;
    for (int p = 0; p < 12; ++p) {
      Sink plain = memorySink();
      ASSERT_FALSE(tmpl::execute(*t.Value, pages.page(p, false), plain));
      Sink kept = memorySink();
      ASSERT_FALSE(tmpl::execute(*x, pages.page(p, true), kept));
      EXPECT_EQ(kept.Buffer, plain.Buffer) << text << ", page " << p;
      std::string file;
      executeIntoFile(*toFile, pages.page(p, true), file);
      EXPECT_EQ(file, plain.Buffer) << text << ", page " << p << ", into a file";
    }
  }
}

TEST(Exec, KeptRangeOutputsReachAFileSinkWhole) {
  // Kept entries are copied into the store and handed over when it fills (at 1 MiB), as run
  // ones are; an entry whose recording spans a handover is run again on a later page, and a
  // run of kept entries longer than a store's worth is copied in pieces.
  Values v;
  const tmpl::Shape& entry = v.shape("Entry", {"Title", "Active"});
  const tmpl::Shape& top = v.shape("Top", {"Pages"});
  constexpr size_t kCount = 40000;  // about 1.3 MB a page
  std::vector<tmpl::Value> fields(2 * kCount);
  for (size_t i = 0; i < kCount; ++i) {
    fields[2 * i] = v.text("entry & " + std::to_string(i));
    fields[2 * i + 1] = boolValue(false);
  }
  auto t =
      tmpl::loadTemplate("page.html", "{{range .Pages}}<li class=\"{{if .Active}}on{{end}}\">{{.Title}}</li>\n{{end}}");
  ASSERT_TRUE(t);
  tmpl::ExecutorPtr x = tmpl::newExecutor(*t.Value);
  for (size_t p = 0; p < 4; ++p) {
    std::vector<tmpl::Value> plainList, stableList;
    for (size_t i = 0; i < kCount; ++i) {
      fields[2 * i + 1] = boolValue(i == p * 9000);
      tmpl::Value r = tmpl::recordValue(entry, &fields[2 * i]);
      plainList.push_back(r);
      if (i != p * 9000) r.StableId = static_cast<uint32_t>(i + 1);
      stableList.push_back(r);
    }
    Sink plain = memorySink();
    ASSERT_FALSE(tmpl::execute(*t.Value, v.record(top, {v.list(plainList)}), plain));
    std::string got;
    executeIntoFile(*x, v.record(top, {v.list(stableList)}), got);
    EXPECT_TRUE(got == plain.Buffer) << "page " << p << ", " << got.size() << " bytes against " << plain.Buffer.size();
  }
}

TEST(Exec, AnElementWrittenAcrossAHandoverIsNotKept) {
  // The second element starts half way into the store, which is handed over within it; it
  // ends a little past where it started in the store. What it wrote is the whole of it.
  Values v;
  const tmpl::Shape& entry = v.shape("Entry", {"A", "B"});
  const tmpl::Shape& top = v.shape("Top", {"Pages"});
  std::string half(512 * 1024, 'h'), more(513 * 1024, 'm');  // the store is handed over at 1 MiB
  tmpl::Value first = v.record(entry, {v.text(half), v.text("")});
  tmpl::Value second = v.record(entry, {v.text(half), v.text(more)});
  second.StableId = 1;
  tmpl::Value data = v.record(top, {v.list({first, second})});
  auto t = tmpl::loadTemplate("page.html", "{{range .Pages}}{{.A}}{{.B}}{{end}}");
  ASSERT_TRUE(t);
  tmpl::ExecutorPtr x = tmpl::newExecutor(*t.Value);
  for (int round = 0; round < 2; ++round) {
    std::string got;
    executeIntoFile(*x, data, got);
    EXPECT_TRUE(got == half + half + more) << "round " << round << ", " << got.size() << " bytes";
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
  for (int round = 0; round < 2; ++round) {
    std::string got;
    executeIntoFile(*x, data, got, "<!-- before -->");
    EXPECT_TRUE(got == "<!-- before -->" + want) << "round " << round << ", " << got.size() << " bytes";
  }
}

TEST(Exec, WritesAWholeLargePageThroughAFileSink) {
  // A page larger than the store reaches the file in pieces, all of it by the time execute
  // returns: nothing is left in the sink for the caller to flush.
  Values v;
  std::vector<tmpl::Value> many;
  for (int i = 0; i < 60000; ++i) many.push_back(v.text("entry & more"));
  const tmpl::Shape& top = v.shape("Top", {"Items"});
  tmpl::Value data = v.record(top, {v.list(std::move(many))});
  auto t = tmpl::loadTemplate("page.html", "{{range .Items}}<li>{{.}}</li>\n{{end}}");
  ASSERT_TRUE(t);
  char path[] = "/tmp/tmpl-sink-XXXXXX";
  int fd = ::mkstemp(path);
  ASSERT_GE(fd, 0);
  Sink s = fileSink(fd, path);
  ASSERT_FALSE(tmpl::execute(*t.Value, data, s));
  EXPECT_TRUE(s.Buffer.empty());
  std::string got;
  ASSERT_FALSE(readFile(path, got));  // before any flush of the sink
  ::close(fd);
  ::unlink(path);
  std::string line = "<li>entry &amp; more</li>\n";
  ASSERT_EQ(got.size(), line.size() * 60000);
  EXPECT_EQ(got.substr(0, line.size()), line);
  EXPECT_EQ(got.substr(got.size() - line.size()), line);
}

}  // namespace

namespace {

TEST(Exec, AWriteFailureStopsTheRun) {
  int fd = ::open("/dev/full", O_WRONLY);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  Values v;
  std::vector<tmpl::Value> many;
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

namespace {

// The fields of the template's own data are checked at load, with the likely field named.
TEST(Exec, UnknownFieldsOfTheDataAtLoad) {
  tmpl::Shape page{"PageData", {"Title", "Description", "Content", "Prev", "Next", "Nav"}};
  struct Row {
    const char* Template;
    const char* Want;  // "" when the check passes
  };
  const Row rows[] = {
      {"<p>\n  {{.Tilte}}", "page.html:2:5: can't evaluate field Tilte in type PageData; did you mean .Title?"},
      {"{{if .Prev}}{{else}}{{.description}}{{end}}",
       "page.html:1:23: can't evaluate field description in type PageData; did you mean .Description?"},
      {"{{if eq .Titel \"a\"}}x{{end}}",
       "page.html:1:9: can't evaluate field Titel in type PageData; did you mean .Title?"},
      {"{{range .Nva}}x{{else}}y{{end}}",
       "page.html:1:9: can't evaluate field Nva in type PageData; did you mean .Nav?"},
      {"{{.Author}}", "page.html:1:3: can't evaluate field Author in type PageData"},
      // Inside with and range, dot is another record: execution checks those.
      {"{{with .Prev}}{{.URL}}{{end}}{{range .Nav}}{{.Pages}}{{end}}{{.Title}}", ""},
  };
  for (const Row& r : rows) {
    auto t = tmpl::loadTemplate("page.html", r.Template);
    ASSERT_TRUE(t) << t.Err.Text;
    Error e = tmpl::checkDotFields(*t.Value, page);
    EXPECT_EQ(e.Text, r.Want) << r.Template;
  }
}

}  // namespace
