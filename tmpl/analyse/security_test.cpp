// Hostile values in every supported context: exact bytes, and a tokenizer of the tests'
// own to show that no value changed the structure of the page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmpl/analyse/html_tokens_test.h"
#include "tmpl/test_support.h"

namespace {

using tmpl_testing::run;
using tmpl_testing::Values;

// Renders the template t with a record whose single field X holds x as text. The string_view
// carries its length, so the three-byte value with a NUL in the middle reaches v.text whole.
std::string runX(const std::string& t, std::string_view x) {
  Values v;
  const tmpl::Shape& s = v.shape("D", {"X"});
  return run(t, v.record(s, {v.text(x)}));
}

// The contexts of the exact table; the value lands between Open and Close.
struct Context {
  // The two halves are pasted around the action, so neither may hold a brace pair of its own:
  // "<p>" and "</p>" give the template "<p>{{.X}}</p>".
  const char* Open;
  const char* Close;
};
// The order here is an index that other tables rely on. Row::Want lists its results in it, the
// long-value test lists its units in it, and that test singles out 7 and 9 by number. A context
// added or moved here has to be added or moved in each of them.
const Context kContexts[] = {
    {"<p>", "</p>"},                  // 0 HTML text
    {"<title>", "</title>"},          // 1 element text
    {"<p title=\"", "\">"},           // 2 quoted attribute
    {"<a href=\"", "\">"},            // 3 URL, at its start
    {"<a href=\"/p/", "\">"},         // 4 URL, after a literal part
    {"<img srcset=\"", "\">"},        // 5 srcset
    {"<p title=", ">"},               // 6 unquoted attribute
    {"<script>x=", "</script>"},      // 7 JavaScript value
    {"<script>x=\"", "\"</script>"},  // 8 JavaScript string
    {"<b onclick=\"f(", ")\">"},      // 9 event handler value
};
// Sizes Row::Want and the unit table as well as the loops. A row with too few entries still
// compiles: the missing strings in Want are empty, and the missing pointers in unit are null.
constexpr size_t kContextCount = sizeof kContexts / sizeof kContexts[0];

// One hostile value with its expected output in each context, Want[c] belonging to kContexts[c].
struct Row {
  std::string Value;
  std::string Want[kContextCount];  // the bytes between Open and Close
};

// How a row reads, with the value "' as the example: text and attributes use character references,
// the URL contexts 3 to 5 use %22%27, context 7 adds the quotes of a JavaScript string itself,
// context 8 leaves them to the template, and context 9 is the result of 7 with its quotes written
// as &#34; for the attribute around it. A script scheme becomes #unsafe where the value starts the
// URL (3 and 5), but is only percent-encoded after "/p/", where it can no longer be a scheme.
std::vector<Row> hostileTable() {
  return {
      {"\"'",
       {"&#34;&#39;", "&#34;&#39;", "&#34;&#39;", "%22%27", "%22%27", "%22%27", "&#34;&#39;", "\"\\u0022\\u0027\"",
        "\\u0022\\u0027", "&#34;\\u0022\\u0027&#34;"}},
      {"\" onmouseover=\"alert(1)",
       {"&#34; onmouseover=&#34;alert(1)", "&#34; onmouseover=&#34;alert(1)", "&#34; onmouseover=&#34;alert(1)",
        "%22%20onmouseover=%22alert%281%29", "%22%20onmouseover=%22alert%281%29", "%22%20onmouseover=%22alert%281%29",
        "&#34;&#32;onmouseover&#61;&#34;alert(1)", "\"\\u0022 onmouseover=\\u0022alert(1)\"",
        "\\u0022 onmouseover=\\u0022alert(1)", "&#34;\\u0022 onmouseover=\\u0022alert(1)&#34;"}},
      {"</title>",
       {"&lt;/title&gt;", "&lt;/title&gt;", "&lt;/title&gt;", "%3c/title%3e", "%3c/title%3e", "%3c/title%3e",
        "&lt;/title&gt;", "\"\\u003c\\u002ftitle\\u003e\"", "\\u003c\\u002ftitle\\u003e",
        "&#34;\\u003c\\u002ftitle\\u003e&#34;"}},
      {"</script>",
       {"&lt;/script&gt;", "&lt;/script&gt;", "&lt;/script&gt;", "%3c/script%3e", "%3c/script%3e", "%3c/script%3e",
        "&lt;/script&gt;", "\"\\u003c\\u002fscript\\u003e\"", "\\u003c\\u002fscript\\u003e",
        "&#34;\\u003c\\u002fscript\\u003e&#34;"}},
      {"<!--",
       {"&lt;!--", "&lt;!--", "&lt;!--", "%3c!--", "%3c!--", "%3c!--", "&lt;!--", "\"\\u003c!--\"", "\\u003c!--",
        "&#34;\\u003c!--&#34;"}},
      {"javascript:alert(1)",
       {"javascript:alert(1)", "javascript:alert(1)", "javascript:alert(1)", "#unsafe", "javascript:alert%281%29",
        "#unsafe", "javascript:alert(1)", "\"javascript:alert(1)\"", "javascript:alert(1)",
        "&#34;javascript:alert(1)&#34;"}},
      {"JaVaScRiPt:alert(1)",
       {"JaVaScRiPt:alert(1)", "JaVaScRiPt:alert(1)", "JaVaScRiPt:alert(1)", "#unsafe", "JaVaScRiPt:alert%281%29",
        "#unsafe", "JaVaScRiPt:alert(1)", "\"JaVaScRiPt:alert(1)\"", "JaVaScRiPt:alert(1)",
        "&#34;JaVaScRiPt:alert(1)&#34;"}},
      {"&#106;avascript:x",
       {"&amp;#106;avascript:x", "&amp;#106;avascript:x", "&amp;#106;avascript:x", "&amp;#106;avascript:x",
        "&amp;#106;avascript:x", "&amp;#106;avascript:x", "&amp;#106;avascript:x", "\"\\u0026#106;avascript:x\"",
        "\\u0026#106;avascript:x", "&#34;\\u0026#106;avascript:x&#34;"}},
      {" \t\njavascript:x",
       {" \t\njavascript:x", " \t\njavascript:x", " \t\njavascript:x", "#unsafe", "%20%09%0ajavascript:x", "#unsafe",
        "&#32;&#9;&#10;javascript:x", "\" \\u0009\\u000ajavascript:x\"", " \\u0009\\u000ajavascript:x",
        "&#34; \\u0009\\u000ajavascript:x&#34;"}},
      {"\x01java\tscript:x",
       {"\x01java\tscript:x", "\x01java\tscript:x", "\x01java\tscript:x", "#unsafe", "%01java%09script:x", "#unsafe",
        "\x01java&#9;script:x", "\"\\u0001java\\u0009script:x\"", "\\u0001java\\u0009script:x",
        "&#34;\\u0001java\\u0009script:x&#34;"}},
      {std::string("a\0b", 3),
       {"a\xEF\xBF\xBD"
        "b",
        "a\xEF\xBF\xBD"
        "b",
        "a\xEF\xBF\xBD"
        "b",
        "a%00b", "a%00b", "a%00b",
        "a\xEF\xBF\xBD"
        "b",
        "\"a\\u0000b\"", "a\\u0000b", "&#34;a\\u0000b&#34;"}},
      {"a\xE2\x80\xA8"
       "b\xE2\x80\xA9",
       {"a\xE2\x80\xA8"
        "b\xE2\x80\xA9",
        "a\xE2\x80\xA8"
        "b\xE2\x80\xA9",
        "a\xE2\x80\xA8"
        "b\xE2\x80\xA9",
        "a%e2%80%a8b%e2%80%a9", "a%e2%80%a8b%e2%80%a9", "a%e2%80%a8b%e2%80%a9",
        "a\xE2\x80\xA8"
        "b\xE2\x80\xA9",
        "\"a\\u2028b\\u2029\"", "a\\u2028b\\u2029", "&#34;a\\u2028b\\u2029&#34;"}},
      {"a\xFF"
       "b\xC3",
       {"a\xFF"
        "b\xC3",
        "a\xFF"
        "b\xC3",
        "a\xFF"
        "b\xC3",
        "a%ffb%c3", "a%ffb%c3", "a%ffb%c3",
        "a\xFF"
        "b\xC3",
        "\"a\xFF"
        "b\xC3\"",
        "a\xFF"
        "b\xC3",
        "&#34;a\xFF"
        "b\xC3&#34;"}},
      {"+ADw-script+AD4-",
       {"&#43;ADw-script&#43;AD4-", "&#43;ADw-script&#43;AD4-", "&#43;ADw-script&#43;AD4-", "&#43;ADw-script&#43;AD4-",
        "&#43;ADw-script&#43;AD4-", "&#43;ADw-script&#43;AD4-", "&#43;ADw-script&#43;AD4-", "\"+ADw-script+AD4-\"",
        "+ADw-script+AD4-", "&#34;&#43;ADw-script&#43;AD4-&#34;"}},
      {"\r\n`\\",
       {"\r\n`\\", "\r\n`\\", "\r\n`\\", "%0d%0a%60%5c", "%0d%0a%60%5c", "%0d%0a%60%5c", "&#13;&#10;&#96;\\",
        "\"\\u000d\\u000a\\u0060\\u005c\"", "\\u000d\\u000a\\u0060\\u005c", "&#34;\\u000d\\u000a\\u0060\\u005c&#34;"}},
  };
}

// Compares the whole output and not only the value's part, so a change to the literal text on
// either side fails too. EXPECT keeps going, so one run reports each row and context that differs.
TEST(Security, HostileValuesGiveExactBytesInEveryContext) {
  for (const Row& r : hostileTable()) {
    for (size_t c = 0; c < kContextCount; ++c) {
      std::string t = std::string(kContexts[c].Open) + "{{.X}}" + kContexts[c].Close;
      std::string want = std::string(kContexts[c].Open) + r.Want[c] + kContexts[c].Close;
      EXPECT_EQ(runX(t, r.Value), want) << "context: " << t << "\nvalue: " << r.Value;
    }
  }
}

// The value is 400,000 bytes in which each byte needs escaping, and the output is several times
// longer: in HTML text the pair <' becomes 9 bytes, 1,800,000 in all. A value cut short, or a pair
// escaped differently at some point along the way, gives a different string.
TEST(Security, VeryLongValuesAreEscapedWholly) {
  const size_t n = 200000;
  std::string value;
  for (size_t i = 0; i < n; ++i) value += "<'";
  // The escaped form of one <' pair in each context, in the order of kContexts.
  const char* unit[kContextCount] = {"&lt;&#39;", "&lt;&#39;", "&lt;&#39;",      "%3c%27",         "%3c%27",
                                     "%3c%27",    "&lt;&#39;", "\\u003c\\u0027", "\\u003c\\u0027", "\\u003c\\u0027"};
  for (size_t c = 0; c < kContextCount; ++c) {
    std::string body;
    for (size_t i = 0; i < n; ++i) body += unit[c];
    // The JavaScript value contexts print a quoted string. Its quotes stand once around the whole
    // value and so cannot be part of the repeated unit; in the event handler they are character
    // references.
    if (c == 7) body = "\"" + body + "\"";
    if (c == 9) body = "&#34;" + body + "&#34;";
    std::string t = std::string(kContexts[c].Open) + "{{.X}}" + kContexts[c].Close;
    std::string got = runX(t, value);
    // Compares inside EXPECT_TRUE so that a failure prints the template and not two strings of
    // megabytes.
    EXPECT_TRUE(got == std::string(kContexts[c].Open) + body + kContexts[c].Close) << "context: " << t;
  }
}

// Every supported place for a value, each followed by markup whose structure must survive.
const char* kPlaces[] = {
    "<p>{{.X}}</p>",
    "<title>{{.X}}</title>",
    "<textarea>{{.X}}</textarea>",
    "<p title=\"{{.X}}\" id=\"a\">x</p>",
    "<p title='{{.X}}' id=a>x</p>",
    "<p title={{.X}} id=a>x</p>",
    "<p title={{.X}}>x</p>",
    "<a href=\"{{.X}}\" id=a>x</a>",
    "<a href=\"/p/{{.X}}\" id=a>x</a>",
    "<a href={{.X}} id=a>x</a>",
    "<img srcset=\"{{.X}} 2x\" alt=a>",
    "<img srcset={{.X}} alt=a>",
    "<script>var x = {{.X}};</script>",
    "<script>var x = \"{{.X}}\";</script>",
    "<script>var x = '{{.X}}';</script>",
    "<script>var x = {{.X}}\n</script>",
    "<script>var x = a<{{.X}};</script>",
    "<script><!--\nvar x = {{.X}};\n--></script>",
    "<b onclick=\"f({{.X}})\" id=a>x</b>",
    "<b onclick=\"f('{{.X}}')\" id=a>x</b>",
    "<b onclick={{.X}} id=a>x</b>",
    "<textarea>{{.X}}</textarea>",
    "<svg><text>{{.X}}</text><a href=\"{{.X}}\"><title>{{.X}}</title></a></svg>",
};

// The values of the exact table, followed by values for which only the effect on the page matters
// and no exact bytes are listed. The added ones are C strings, so a value with a NUL in it belongs
// in the table, where it can be given a length.
std::vector<std::string> hostileValues() {
  std::vector<std::string> v;
  for (const Row& r : hostileTable()) v.push_back(r.Value);
  for (const char* s : {"",
                        " ",
                        "<",
                        ">",
                        "</p>",
                        "<p>",
                        "<script>alert(1)</script>",
                        "</script",
                        "-->",
                        "--><script>",
                        "#!",
                        "<!--<script>",
                        "' id='b",
                        "\" id=\"b",
                        " id=b",
                        "a=b",
                        "`",
                        "\\",
                        "\\\"",
                        "</textarea>",
                        "</xmp>",
                        "]]>",
                        "<![CDATA[",
                        "<?x",
                        "<!x>",
                        "&lt;",
                        "&#60;",
                        "&quot;",
                        "\xE2\x80\xA8"}) {
    v.push_back(s);
  }
  return v;
}

// The expected structure is not written by hand: it is what the same template gives for the
// harmless value "x". Any hostile value must then give the same list of tags.
TEST(Security, NoValueChangesThePageStructure) {
  // Markup that follows each place. If a value closed something early or left a tag, comment or
  // script open, these elements would be read differently and the structure would change, even
  // where the place itself looks the same.
  const std::string after = "<i id=after>z</i><script>var y = 1;</script><p id=end>e</p>";
  for (const char* place : kPlaces) {
    std::string t = std::string("<body>") + place + after;
    std::vector<std::string> want = tmpl_testing::structure(runX(t, "x"));
    // An empty baseline would equal any output that also reads as empty, and the comparisons below
    // would prove nothing.
    ASSERT_FALSE(want.empty()) << t;
    for (const std::string& value : hostileValues()) {
      std::string out = runX(t, value);
      EXPECT_EQ(tmpl_testing::structure(out), want) << "place: " << place << "\nvalue: " << value << "\nout: " << out;
    }
  }
}

// Checks the raw bytes without the tokenizer, so it does not depend on how structure() reads a
// page.
TEST(Security, LessAndGreaterThanNeverComeRawFromAValue) {
  auto count = [](const std::string& s, char c) {
    size_t n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (char d : s) n += d == c;
    return n;
  };
  for (const char* place : kPlaces) {
    std::string benign = runX(place, "x");
    for (const std::string& value : hostileValues()) {
      std::string out = runX(place, value);
      // The template has angle brackets of its own, so the counts are compared with those of the
      // benign run and not with zero. "<script>var x = a<{{.X}};</script>" has three '<' and two
      // '>' for any value.
      EXPECT_EQ(count(out, '<'), count(benign, '<')) << place << " / " << value;
      EXPECT_EQ(count(out, '>'), count(benign, '>')) << place << " / " << value;
    }
  }
}

TEST(Security, EveryJavaScriptLineTerminatorIsEscaped) {
  // One of each line terminator: LF, CR, U+2028 and U+2029, the last two as UTF-8. The literal is
  // split because a hex escape takes in all hex digits after it, and the letters d and e would be
  // read as part of it.
  const std::string value = "a\nb\rc\xE2\x80\xA8"
                            "d\xE2\x80\xA9"
                            "e";
  const char* places[] = {"<script>x = {{.X}}</script>", "<script>x = \"{{.X}}\"</script>",
                          "<script>x = '{{.X}}'</script>", "<b onclick=\"x = {{.X}}\">",
                          "<b onclick=\"x = '{{.X}}'\">"};
  for (const char* p : places) {
    std::string out = runX(p, value);
    // Looks for the escaped text without quotes around it, so the same check serves values that
    // bring their own quotes and values inside quotes of the template.
    EXPECT_NE(out.find("a\\u000ab\\u000dc\\u2028d\\u2029e"), std::string::npos) << p << ": " << out;
    // None of the places contains a line terminator, so one found in the output came from the
    // value.
    EXPECT_EQ(out.find('\n'), std::string::npos) << p;
    EXPECT_EQ(out.find('\r'), std::string::npos) << p;
    EXPECT_EQ(out.find("\xE2\x80\xA8"), std::string::npos) << p;
    EXPECT_EQ(out.find("\xE2\x80\xA9"), std::string::npos) << p;
  }
}

TEST(Security, ScriptMarkersInTemplateTextOrValuesNeverEndTheScriptEarly) {
  // Template text with the markers: the script ends at its real end tag, and a value after it
  // is escaped as HTML text, not as script.
  const char* texts[] = {
      "<script>var a = \"<!--\";</script>",         "<script>var a = \"-->\";</script>",
      "<script>var a = '</scrip' + 't>';</script>", "<script>#!/bin/x\nvar a = 1;</script>",
      "<script><!--\nvar a = 1;\n--></script>",     "<script><!--<script>var a = '</script>';</script>--></script>",
  };
  // In the last text, "<!--<script>" makes the HTML tokenizer treat the first "</script>" as
  // script text; the second one ends the element, and what follows it is ordinary markup.
  for (const char* text : texts) {
    std::string t = std::string(text) + "<p title=\"{{.X}}\">{{.X}}</p>";
    std::string out = runX(t, "<\"");
    EXPECT_EQ(out, std::string(text) + "<p title=\"&lt;&#34;\">&lt;&#34;</p>") << text;
  }
  // Values holding the markers stay inside the script.
  for (const char* value : {"<!--", "-->", "</script>", "</script ", "#!", "<!--<script>", "<script>"}) {
    // Uses one value in three contexts at once: as a JavaScript value, inside a JavaScript string,
    // and as HTML text after the script. Exactly one script and one paragraph may be seen.
    std::string out = runX("<script>var a = {{.X}}; var b = \"{{.X}}\";</script><p>{{.X}}</p>", value);
    std::vector<std::string> s = tmpl_testing::structure(out);
    std::vector<std::string> want = {"<script>", "</script>", "<p>", "</p>"};
    EXPECT_EQ(s, want) << value << ": " << out;
  }
}

TEST(Security, EmptyUnquotedValueCannotTakeInTheNextAttribute) {
  // With nothing printed, "value= type=hidden" would be read as the value "type=hidden", since
  // HTML skips white space after the '='. The quotes are therefore printed for an empty value.
  EXPECT_EQ(runX("<input value={{.X}} type=hidden>", ""), "<input value=\"\" type=hidden>");
  EXPECT_EQ(runX("<a href={{.X}} id=a>", ""), "<a href=\"\" id=a>");
  // The structure lists attribute names without their values, so the empty value and "x" must both
  // give this list, with type still an attribute of its own.
  std::vector<std::string> want = {"<input value type>"};
  EXPECT_EQ(tmpl_testing::structure(runX("<input value={{.X}} type=hidden>", "")), want);
  EXPECT_EQ(tmpl_testing::structure(runX("<input value={{.X}} type=hidden>", "x")), want);
}

TEST(Security, TemplateLiteralActionIsALoadError) {
  // The literal may be plain, may have had a substitution before the action, may be nested inside
  // another literal's substitution, or may stand in an event handler. Each is refused when the
  // template is loaded, before there is any value.
  for (const char* t : {"<script>`{{.X}}`</script>", "<script>`a${b}c{{.X}}`</script>",
                        "<script>`${`{{.X}}`}`</script>", "<b onclick=\"`{{.X}}`\">"}) {
    auto r = tmpl::loadTemplate("page.html", t);
    ASSERT_FALSE(r) << t;
    EXPECT_NE(r.Err.Text.find("template literal"), std::string::npos) << r.Err.Text;
  }
  // Inside a substitution the action is in code again.
  EXPECT_EQ(runX("<script>`${ {{.X}} }`</script>", "q"), "<script>`${ \"q\" }`</script>");
}

}  // namespace

namespace {

// Random templates of markup, script and action pieces: whatever loads must keep the page
// structure of a benign value when run with hostile ones.
TEST(Security, RandomTemplatesKeepTheirStructureUnderHostileValues) {
  // Many pieces are fragments, so that constructs arise across their borders and across the border
  // with a value: "java" followed by an action that prints "script:x" spells a script scheme which
  // neither part holds alone. The repeated {{.X}} makes an action a more frequent choice.
  const char* pieces[] = {
      "{{.X}}",    "{{.X}}",     "{{.X}}",      "{{if .X}}",   "{{else}}",   "{{end}}",     "{{range .L}}",
      "{{.}}",     " ",          "\n",          "<a href=\"",  "\"",         "'",           "<script>",
      "</script>", "<title>",    "</title>",    "<p title=",   ">",          "<",           "</",
      "<!--",      "-->",        "/",           "`",           "${",         "}",           "=",
      "&amp;",     "onclick=\"", " srcset=",    "/*",          "*/",         "a",           "<b ",
      " id=",      "x",          "<textarea>",  "</textarea>", "(",          ")",           "//",
      "#!",        "<!",         "?",           "&#34;",       "&quot;",     ";",           "+",
      "-",         "!",          "<script",     "script",      "<i>",        "\r",          "\t",
      "{",         "[",          "]",           "\\",          "<noframes>", "</noframes>", "\xE2\x80\xA8",
      "&",         "&#",         "#",           "java",        "<a href=",   " src=\"",     "&#106;",
      ":",         "&colon;",    "<a href=\"&", "<a href=&#",
  };
  const size_t count = sizeof pieces / sizeof pieces[0];
  const char* hostile[] = {"\"'><script>alert(1)</script>",
                           "</script><b>",
                           "' onx=y '",
                           "\" onx=\"y",
                           " onx=y",
                           "--><b>",
                           "<!--",
                           "a/;b//",
                           "`${b}`",
                           "</title><b>",
                           "javascript:x",
                           "\\",
                           "\n",
                           "</textarea><b>",
                           "*/b/*",
                           "#106;avascript:x",
                           "script:x",
                           "vascript:x",
                           "&colon;x",
                           ":x",
                           ""};
  // A fixed start gives the same templates on each run, so a failure can be repeated. It must not
  // be zero: the shifts and xors below would then return zero forever.
  uint64_t state = 0x2545F4914F6CDD1Dull;
  auto next = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  size_t checked = 0;
  for (int round = 0; round < 8000; ++round) {
    std::string t;
    // Between 1 and 25 pieces.
    size_t n = 1 + next() % 25;
    for (size_t k = 0; k < n; ++k) t += pieces[next() % count];
    // A closing marker: if a value changes what is open at the end of the random part, this
    // element is read differently.
    t += "<i id=end>z</i>";
    auto r = tmpl::loadTemplate("page.html", t);
    // A template the engine refuses is no failure; only those that load are held to the rule.
    if (!r) continue;
    Values v;
    // L holds one item with the same text as X, so {{range .L}} runs once in each execution and
    // {{.}} inside it prints the value under test.
    const tmpl::Shape& s = v.shape("D", {"X", "L"});
    Sink benign = memorySink();
    // execute returns something true on an error. A template that fails even with the benign value
    // is skipped, but once that run succeeds, a hostile value must not make it fail.
    if (tmpl::execute(*r.Value, v.record(s, {v.text("x"), v.list({v.text("y")})}), benign)) continue;
    std::vector<tmpl_testing::Attr> benignAttrs;
    std::vector<std::string> benignScripts;
    std::vector<std::string> want = tmpl_testing::structure(benign.Buffer, &benignAttrs, &benignScripts);
    // Reduces the scripts and then the event handlers to their shapes, in a fixed order, so that
    // two runs can be compared entry by entry. Tags alone would not show a value that stays within
    // its script but changes how the code around it reads.
    auto jsShapes = [](const std::vector<tmpl_testing::Attr>& attrs, const std::vector<std::string>& scripts) {
      std::vector<std::string> shapes;
      for (const std::string& sc : scripts) shapes.push_back(tmpl_testing::jsShape(sc));
      for (const tmpl_testing::Attr& a : attrs) {
        // rfind with position 0 tests only the start of the name, so this picks the attributes
        // beginning with "on". Their character references are decoded first, as a browser does
        // before it reads the script.
        if (a.Name.rfind("on", 0) == 0)
          shapes.push_back(tmpl_testing::jsShape(tmpl_testing::decodeReferences(a.Value)));
      }
      return shapes;
    };
    std::vector<std::string> wantJs = jsShapes(benignAttrs, benignScripts);
    // How many URL attributes name a script scheme, as a browser reads them.
    auto dangerousUrls = [](const std::vector<tmpl_testing::Attr>& attrs) {
      // The count is compared with that of the benign run and not with zero, so a script scheme
      // spelled by the template's own text is not blamed on the value.
      size_t dangerous = 0;
      for (const tmpl_testing::Attr& a : attrs) {
        bool url = a.Name == "href" || a.Name == "src" || a.Name == "xlink:href" || a.Name == "action";
        if (url && tmpl_testing::dangerousUrl(tmpl_testing::decodeReferences(a.Value))) ++dangerous;
      }
      return dangerous;
    };
    for (const char* h : hostile) {
      if (*h == '\0') continue;  // an empty value may take a branch of its own
      Sink out = memorySink();
      ASSERT_FALSE(tmpl::execute(*r.Value, v.record(s, {v.text(h), v.list({v.text(h)})}), out));
      std::vector<tmpl_testing::Attr> attrs;
      std::vector<std::string> scripts;
      ASSERT_EQ(tmpl_testing::structure(out.Buffer, &attrs, &scripts), want) << "template: " << t << "\nvalue: " << h;
      ASSERT_EQ(jsShapes(attrs, scripts), wantJs) << "template: " << t << "\nvalue: " << h << "\nout: " << out.Buffer;
      ASSERT_EQ(dangerousUrls(attrs), dangerousUrls(benignAttrs))
          << "template: " << t << "\nvalue: " << h << "\nout: " << out.Buffer;
      ++checked;
    }
  }
  // Guards against a pass in which almost nothing loaded. Each template that gets through adds 20,
  // one for each non-empty hostile value, so more than 1000 takes at least 51 templates out of the
  // 8000 rounds.
  EXPECT_GT(checked, 1000u);
}

}  // namespace
