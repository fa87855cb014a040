// Loading: syntax errors, unknown names and their positions, limits on nesting, and the
// template file.
#include <gtest/gtest.h>

#include <string>

#include "testing/support.h"
#include "tmpl/test_support.h"

namespace {

using tmpl_testing::loadError;

// Many positions are 1:3 because errors tend to point at the keyword or first token after the
// braces. An action or comment that is not closed is reported where its opening braces stand, so
// "a {{.X" also gives 1:3.
TEST(Load, SyntaxErrorsWithPositions) {
  struct Case {
    const char* Template;
    const char* Want;
  };
  const Case cases[] = {
      {"<p>\n\n\n\n\n\n{{end}}", "page.html:7:3: unexpected {{end}}"},
      {"\xC3\xA9{{end}}", "page.html:1:4: unexpected {{end}}"},
      {"x\n  {{if .X}}", "page.html:2:5: unclosed {{if}}: unexpected end of template"},
      {"{{range .X}}{{with .Y}}{{end}}", "page.html:1:3: unclosed {{range}}: unexpected end of template"},
      {"{{define \"a\"}}", "page.html:1:3: unclosed {{define}}: unexpected end of template"},
      {"{{else}}", "page.html:1:3: unexpected {{else}}"},
      {"{{if .X}}a{{else}}b{{else}}c{{end}}", "page.html:1:22: unexpected {{else}}: the block already has one"},
      {"{{foo .X}}", "page.html:1:3: function \"foo\" not defined"},
      {"{{if eq .X (bar 1)}}{{end}}", "page.html:1:13: function \"bar\" not defined"},
      {"{{nil}}", "page.html:1:3: nil is not a command"},
      {"a\n{{template \"nope\" .}}", "page.html:2:3: no such template \"nope\""},
      {"{{$x}}", "page.html:1:3: undefined variable \"$x\""},
      {"{{if true}}{{$y := 2}}{{end}}{{$y}}", "page.html:1:32: undefined variable \"$y\""},
      {"{{range $i, $e := .X}}{{end}}{{$e}}", "page.html:1:32: undefined variable \"$e\""},
      {"{{$x = 1}}", "page.html:1:3: undefined variable \"$x\""},
      {"{{define \"d\"}}{{$top}}{{end}}{{$top := 1}}", "page.html:1:17: undefined variable \"$top\""},
      {"a {{.X", "page.html:1:3: unclosed action"},
      {"{{\"abc}}", "page.html:1:3: unterminated quoted string"},
      {"{{`abc}}", "page.html:1:3: unterminated raw quoted string"},
      {"{{\"a\\qb\"}}", "page.html:1:5: unknown escape sequence \\q"},
      {"{{/* x", "page.html:1:1: unclosed comment"},
      {"{{/* x */ }}", "page.html:1:8: comment ends before closing delimiter"},
      {"{{break}}", "page.html:1:3: {{break}} outside {{range}}"},
      {"{{range .X}}{{else}}{{continue}}{{end}}", "page.html:1:23: {{continue}} outside {{range}}"},
      {"{{range .X}}{{define \"a\"}}{{end}}{{end}}", "page.html:1:15: {{define}} is only allowed at the top level"},
      {"{{define \"a\"}}{{end}}{{define \"a\"}}{{end}}", "page.html:1:24: template \"a\" is defined twice"},
      {"{{define a}}{{end}}", "page.html:1:10: {{define}} needs a quoted template name"},
      {"{{template .X}}", "page.html:1:12: {{template}} needs a quoted template name"},
      {"{{lt 1}}", "page.html:1:3: wrong number of arguments for lt: want 2, got 1"},
      {"{{1 | not 2}}", "page.html:1:7: wrong number of arguments for not: want 1, got 2"},
      {"{{eq 1}}", "page.html:1:3: wrong number of arguments for eq: want at least 2, got 1"},
      {"{{and}}", "page.html:1:3: wrong number of arguments for and: want at least 1, got 0"},
      {"{{.X .Y}}", "page.html:1:3: can't give argument to non-function .X"},
      {"{{.X | .Y}}", "page.html:1:8: can't give argument to non-function .Y"},
      {"{{and .X not}}", "page.html:1:10: function \"not\" as an argument needs parentheses"},
      {"{{if}}{{end}}", "page.html:1:3: missing value for if"},
      {"{{}}", "page.html:1:3: missing value for command"},
      {"{{- -}}", "page.html:1:5: missing value for command"},
      {"{{.X |}}", "page.html:1:7: missing value for command"},
      {"{{(.X}}", "page.html:1:6: unclosed left paren: unexpected }}"},
      {"{{.X)}}", "page.html:1:5: unexpected ) in action"},
      {"{{3x}}", "page.html:1:3: bad number syntax"},
      {"{{1.5}}", "page.html:1:3: bad number syntax"},
      {"{{99999999999999999999}}", "page.html:1:3: number out of range"},
      {"{{9223372036854775808}}", "page.html:1:3: number out of range"},
      {"{{.X @}}", "page.html:1:6: unexpected '@' in action"},
      {"{{.X := 1}}", "page.html:1:6: unexpected := in command"},
      {"{{$x := 1 := 2}}", "page.html:1:11: unexpected := in command"},
      {"{{with $a, $b := .X}}{{end}}", "page.html:1:12: too many declarations"},
      {"{{if $a = .X}}{{end}}", "page.html:1:6: assignment is not allowed here; use :="},
  };
  // Whole messages are compared, so rewording an error or moving its position has to be matched in
  // the table.
  for (const Case& c : cases) {
    EXPECT_EQ(loadError(c.Template), c.Want) << "template: " << c.Template;
  }
}

TEST(Load, ValidTemplatesLoad) {
  // The third entry calls b before its definition and the fourth calls itself, which works because
  // call names are matched after the last token. The sixth closes a chain of three blocks with one
  // {{end}}. The last pipes the length in as the second argument of eq.
  const char* ok[] = {
      "",
      "just text {{/* and a comment */}}",
      "{{define \"a\"}}{{template \"b\" .}}{{end}}{{define \"b\"}}x{{end}}{{template \"a\" .}}",
      "{{define \"self\"}}{{if .}}{{template \"self\" .Next}}{{end}}{{end}}",
      "{{range $i, $e := .X}}{{$i}}{{$e}}{{else}}none{{end}}",
      "{{if .A}}a{{else if .B}}b{{else with .C}}c{{else}}d{{end}}",
      "{{ .X | len | eq 3 }}",
  };
  for (const char* t : ok) EXPECT_EQ(loadError(t), "") << t;
}

TEST(Load, NestingLimitsGiveErrorsNotCrashes) {
  std::string deepIf;
  // Parsing stops at block 301, so the {{end}} actions added next are not reached.
  for (int i = 0; i < 5000; ++i) deepIf += "{{if .X}}";
  for (int i = 0; i < 5000; ++i) deepIf += "{{end}}";
  EXPECT_NE(loadError(deepIf).find("blocks nested too deeply"), std::string::npos);

  std::string deepParen = "{{";
  // The parser has to descend through the open parentheses before it can build the innermost call,
  // so the parenthesis counter trips first, at the 101st, and not the expression depth.
  for (int i = 0; i < 5000; ++i) deepParen += "(not ";
  deepParen += "1";
  for (int i = 0; i < 5000; ++i) deepParen += ")";
  deepParen += "}}";
  EXPECT_NE(loadError(deepParen).find("parentheses nested too deeply"), std::string::npos);

  std::string longPipe = "{{.X";
  // Pipes are parsed in a loop and open no parenthesis, so only the depth check in addExpr stops
  // this: .X is level 1 and the 100th not would be level 101.
  for (int i = 0; i < 5000; ++i) longPipe += " | not";
  longPipe += "}}";
  EXPECT_NE(loadError(longPipe).find("expression nested too deeply"), std::string::npos);
  std::string okPipe = "{{.X";
  // 50 calls on top of .X give depth 51, against a limit of 100.
  for (int i = 0; i < 50; ++i) okPipe += " | not";
  okPipe += "}}";
  EXPECT_EQ(loadError(okPipe), "");

  // A long else-if chain nests too, and stays within the limit at a reasonable length.
  std::string chain = "{{if .A}}";
  // Each {{else if}} opens a block while the one before it stays open, so the stack reaches 101
  // blocks above the root, against a limit of 300. The single {{end}} closes them all.
  for (int i = 0; i < 100; ++i) chain += "{{else if .B}}" + std::to_string(i);
  chain += "{{end}}";
  EXPECT_EQ(loadError(chain), "");

  // Sub-templates calling each other in a long chain.
  std::string calls;
  // t0 calls t1 and so on up to t3000, so the names all resolve and the blocks stay shallow. The
  // expected message is not one of the parser's: it comes from a later step of loading.
  for (int i = 0; i < 3000; ++i) {
    calls += "{{define \"t" + std::to_string(i) + "\"}}{{template \"t" + std::to_string(i + 1) + "\" .}}{{end}}";
  }
  calls += "{{define \"t3000\"}}end{{end}}{{template \"t0\" .}}";
  EXPECT_NE(loadError(calls).find("templates nested too deeply"), std::string::npos);
}

TEST(Load, TemplateFile) {
  common_testing::TempDir dir;
  dir.write("templates/page.html", "<p>\n{{end}}");
  auto bad = tmpl::loadTemplateFile(dir / "templates/page.html");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.Err.Text, "page.html:2:3: unexpected {{end}}");

  dir.write("templates/ok.html", "<p>{{.}}</p>");
  auto good = tmpl::loadTemplateFile(dir / "templates/ok.html");
  ASSERT_TRUE(good);
  Sink s = memorySink();
  // An Error tests true when one is set, so ASSERT_FALSE here means that the run succeeded.
  ASSERT_FALSE(tmpl::execute(*good.Value, tmpl::textValue("a<b"), s));
  EXPECT_EQ(s.Buffer, "<p>a&lt;b</p>");

  auto missing = tmpl::loadTemplateFile(dir / "templates/none.html");
  ASSERT_FALSE(missing);
  // Here the message carries the path as it was passed in, unlike the syntax error above.
  EXPECT_EQ(missing.Err.Text, "open " + (dir / "templates/none.html") + ": no such file or directory");
}

TEST(Load, NamesAreOnlyTemplateNames) {
  // {{template}} names sub-templates of this file; nothing else is looked up or read.
  EXPECT_EQ(loadError("{{template \"/etc/passwd\"}}"), "page.html:1:3: no such template \"/etc/passwd\"");
  // The main template is not registered under its own name, so it cannot be called this way
  // either.
  EXPECT_EQ(loadError("{{template \"page.html\"}}"), "page.html:1:3: no such template \"page.html\"");
}

}  // namespace

namespace {

// Random soups of template and markup pieces: loading and running them must end in a
// result or an error, never a crash (the sanitizers watch).
TEST(Load, RandomTemplatesEndInAResultOrAnError) {
  const char* pieces[] = {
      "{{",
      "}}",
      "{{- ",
      " -}}",
      "if ",
      "else",
      "end",
      "range ",
      "with ",
      "define \"d\"",
      "template \"d\" .",
      "break",
      "continue",
      ".X",
      ".Y.Z",
      "$",
      "$v := ",
      "$v",
      "(",
      ")",
      "|",
      " len",
      " not",
      " eq ",
      "\"s\"",
      "`r`",
      "-3",
      "true",
      " ",
      "\n",
      "<a href=\"",
      "\"",
      "'",
      "<script>",
      "</script>",
      "<title>",
      "</title>",
      "<p title=",
      ">",
      "<",
      "</",
      "<!--",
      "-->",
      "/",
      "`",
      "${",
      "}",
      "=",
      "&amp;",
      "onclick=\"",
      "srcset=",
      "/*",
      "*/",
      "{{/* c */}}",
      "{{.X}}",
      "{{end}}",
      "{{if .X}}",
      "{{range .L}}",
      "{{else}}",
      "a",
      "<style>",
  };
  const size_t count = sizeof pieces / sizeof pieces[0];
  tmpl::Shape shape{"D", {"X", "Y", "L"}};
  tmpl::Value items[2] = {tmpl::textValue("i<1>"), tmpl::textValue("")};
  // The values line up with the names in the shape: X is text that needs escaping, Y is null, so
  // .Y.Z asks for a field of a null, and L is a list whose second item is empty.
  tmpl::Value fields[3] = {tmpl::textValue("x\"<"), tmpl::nullValue(), tmpl::listValue(items, 2)};
  tmpl::Value data = tmpl::recordValue(shape, fields);
  // The seed is fixed, so each run makes the same templates and a failure can be repeated. It must
  // not be 0, since the shifts and xors below would then yield 0 forever.
  uint64_t state = 0x9E3779B97F4A7C15ull;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  size_t loaded = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string t;
    // A remainder of 0 gives one piece and 29 gives thirty, so the template is not built from zero
    // pieces.
    size_t n = 1 + next() % 30;
    for (size_t k = 0; k < n; ++k) t += pieces[next() % count];
    auto r = tmpl::loadTemplate("page.html", t);
    if (!r) {
      // rfind with position 0 can match only at the start, which makes this a prefix test: an
      // error must name the template however broken the input is.
      EXPECT_EQ(r.Err.Text.rfind("page.html:", 0), 0u) << t;
      continue;
    }
    ++loaded;
    Sink s = memorySink();
    Error e = tmpl::execute(*r.Value, data, s);
    // Failing at execution is an accepted outcome too, as long as the message names the template.
    if (e) {
      EXPECT_EQ(e.Text.rfind("page.html:", 0), 0u) << t;
    }
  }
  // Guards the test itself: had no template loaded, execute would not have run once.
  EXPECT_GT(loaded, 0u);
}

}  // namespace
