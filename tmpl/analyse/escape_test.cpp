// Contextual escaping: what a printed value becomes in each place of the page, and the
// places and shapes of template that are rejected at load.
#include <gtest/gtest.h>

#include <string>

#include "tmpl/test_support.h"

namespace {

using tmpl_testing::loadError;
using tmpl_testing::run;
using tmpl_testing::Values;

// Runs a template whose dot is a record {X: x, N: -5, Yes: true, Nil: null, M: markup}.
std::string runX(std::string_view t, std::string_view x) {
  Values v;
  // The names here and the values in the record below pair up by position, so a new field has to
  // be added at the same place in both lists. Root is there for the URL tests: it is plain text,
  // escaped like X, and "../../" passes through an href unchanged.
  const tmpl::Shape& s = v.shape("D", {"X", "N", "Yes", "Nil", "M", "Root"});
  tmpl::Value d = v.record(s, {v.text(x), tmpl::intValue(-5), tmpl::boolValue(true), tmpl::nullValue(),
                               v.markup("<i>m</i>"), v.text("../../")});
  // A template that fails to load or to run does not stop the test: the failure comes back as the
  // result text. The range case in ContextsThatWork expects a whole "ERROR: ..." string, and the
  // style row of the attribute list searches the result for the load message.
  return run(t, d);
}

// One row of a table: a template, the value of its X and the exact page. X and Want are
// std::string built with a length where needed, so they can hold NUL bytes; Template is a C string
// and would be cut at its first NUL.
struct Case {
  const char* Template;
  std::string X;
  std::string Want;
};

// Compares whole pages, not fragments, so a stray byte before or after the value fails the row
// too.
void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    // EXPECT rather than ASSERT, so one bad row does not hide the rows after it. The template and
    // value are printed because the row number would not be.
    EXPECT_EQ(runX(c.Template, c.X), c.Want) << "template: " << c.Template << "\nvalue: " << c.X;
  }
}

// The length 16 is needed because the second byte is NUL: without it the string would end after
// "a". The seven bytes that change are NUL, both quotes, &, +, < and >; the others are there to
// show what passes. Adding a byte means raising the count.
const std::string kSeven = std::string("a\0\"&'+<>b \xC3\xA9=`\t/", 16);
// NUL becomes the three bytes of U+FFFD, since a character reference cannot stand for it. The
// equals sign, backtick and tab stay as they are here, though the first and the last change in an
// unquoted attribute, where the backtick does as well.
const std::string kSevenOut = "a\xEF\xBF\xBD&#34;&amp;&#39;&#43;&lt;&gt;b \xC3\xA9=`\t/";

// Both quotes are escaped whichever quote delimits the attribute, which is why one expected string
// serves element text, <title>, <textarea> and both quoted forms. Null prints as nothing here,
// whereas in script code it prints as the word null.
TEST(Escape, HtmlTextElementTextAndQuotedAttributes) {
  expectCases({
      {"<p>{{.X}}</p>", kSeven, "<p>" + kSevenOut + "</p>"},
      {"<title>{{.X}}</title>", kSeven, "<title>" + kSevenOut + "</title>"},
      {"<textarea>{{.X}}</textarea>", kSeven, "<textarea>" + kSevenOut + "</textarea>"},
      {"<p title=\"{{.X}}\">", kSeven, "<p title=\"" + kSevenOut + "\">"},
      {"<p title='{{.X}}'>", kSeven, "<p title='" + kSevenOut + "'>"},
      {"<p title=\"a {{.X}} b\" class=\"{{.X}}\">", "\"", "<p title=\"a &#34; b\" class=\"&#34;\">"},
      // Nothing but the seven characters changes, invalid UTF-8 included.
      {"<p>{{.X}}</p>", "\xFF\xC3(\x01\x7F%", "<p>\xFF\xC3(\x01\x7F%</p>"},
      {"<p>{{.N}} {{.Yes}} [{{.Nil}}]</p>", "", "<p>-5 true []</p>"},
      // Trusted markup is verbatim in HTML text only.
      {"<div>{{.M}}</div><p title=\"{{.M}}\"></p><title>{{.M}}</title>", "",
       "<div><i>m</i></div><p title=\"&lt;i&gt;m&lt;/i&gt;\"></p><title>&lt;i&gt;m&lt;/i&gt;</title>"},
  });
}

// A value in a URL goes through up to three steps: if it stands at the start of the URL its scheme
// is screened, then bytes are percent-encoded, then the result is escaped for HTML. The order
// shows in a single quote, which comes out as %27 and not as &#39;, and in &, which the encoding
// leaves alone and HTML escaping turns into &amp;.
TEST(Escape, UrlAttributes) {
  // In the first row %41 is kept because two hex digits follow, while %zz becomes %25zz and the
  // cut-off %4 becomes %254. The third string needs its length 12 for the NUL inside, which is %00
  // in a URL and not U+FFFD. A colon counts as ending a scheme only before any slash or question
  // mark, so "/path:with/colon" and "?a:b" pass. A value that begins with a colon is replaced,
  // because text before it could supply the scheme name.
  expectCases({
      // Normalisation: unreserved and reserved pass (less ' ( )), valid %xx escapes stay,
      // everything else becomes %xx with lowercase hex; then & and + for HTML.
      {"<a href=\"{{.X}}\">", "/a b/\xC3\xA9?q=1&r='x'(y)+z%41%zz%4",
       "<a href=\"/a%20b/%c3%a9?q=1&amp;r=%27x%27%28y%29&#43;z%41%25zz%254\">"},
      {"<a href=\"{{.X}}\">", "-._~:/?#[]@!$*,;=", "<a href=\"-._~:/?#[]@!$*,;=\">"},
      {"<a href=\"{{.X}}\">", std::string("\"<>\\^`{|}\0\x7f\xff", 12),
       "<a href=\"%22%3c%3e%5c%5e%60%7b%7c%7d%00%7f%ff\">"},
      {"<a href=\"{{.X}}\">", "https://docs.pelmora.com/a/", "<a href=\"https://docs.pelmora.com/a/\">"},
      {"<a href=\"{{.X}}\">", "HTTP://x/", "<a href=\"HTTP://x/\">"},
      {"<a href=\"{{.X}}\">", "mailto:a@b.example", "<a href=\"mailto:a@b.example\">"},
      {"<a href=\"{{.X}}\">", "../../", "<a href=\"../../\">"},
      {"<a href=\"{{.X}}\">", "/path:with/colon", "<a href=\"/path:with/colon\">"},
      {"<a href=\"{{.X}}\">", "?a:b", "<a href=\"?a:b\">"},
      {"<a href=\"{{.X}}\">", "", "<a href=\"\">"},
      // Unsafe schemes at the start become #unsafe.
      {"<a href=\"{{.X}}\">", "javascript:alert(1)", "<a href=\"#unsafe\">"},
      {"<a href=\"{{.X}}\">", "data:text/html,<b>", "<a href=\"#unsafe\">"},
      {"<a href=\"{{.X}}\">", "vbscript:x", "<a href=\"#unsafe\">"},
      {"<a href=\" {{.X}}\">", "javascript:x", "<a href=\" #unsafe\">"},
      {"<img src=\"{{.X}}\">", "javascript:x", "<img src=\"#unsafe\">"},
      {"<form action=\"{{.X}}\">", "javascript:x", "<form action=\"#unsafe\">"},
      // A value after a literal part of the URL is not at its start: only normalised.
      {"<a href=\"/x/{{.X}}\">", "javascript:alert(1)", "<a href=\"/x/javascript:alert%281%29\">"},
      {"<a href=\"{{.Root}}assets/{{.X}}\">", "a b.css", "<a href=\"../../assets/a%20b.css\">"},
      // A literal that could still be part of a scheme leaves the value at the start.
      {"<a href=\"java{{.X}}\">", "script:alert(1)", "<a href=\"java#unsafe\">"},
      // Either branch may leave the URL at its start: the value after is screened.
      {"<a href=\"{{if .Yes}}{{.Root}}{{else}}./{{end}}{{.X}}\">", "javascript:x", "<a href=\"../../#unsafe\">"},
      {"<a href=\"{{.X}}{{.X}}\">", ":x", "<a href=\"#unsafe#unsafe\">"},
      {"<a href=\"{{.N}}\">", "", "<a href=\"-5\">"},
  });
}

// A value fills one URL of the list, not a piece of the list. Its spaces become %20 and its commas
// %2c, so "a b.png 1x, c.png" cannot add a width or a second candidate; in a plain URL attribute
// the comma would pass.
TEST(Escape, Srcset) {
  // In the second row the comma in the template text starts a new URL, so the second value is
  // screened for its scheme again. In the third, "/i/" comes first and only the encoding applies.
  expectCases({
      {"<img srcset=\"{{.X}}\">", "a b.png 1x, c.png", "<img srcset=\"a%20b.png%201x%2c%20c.png\">"},
      {"<img srcset=\"{{.X}} 2x, {{.X}} 3x\">", "javascript:x", "<img srcset=\"#unsafe 2x, #unsafe 3x\">"},
      {"<img srcset=\"/i/{{.X}} 2x\">", "a,b", "<img srcset=\"/i/a%2cb 2x\">"},
  });
}

// Without quotes, white space or > would end the value, so these are written as references
// together with =, the backtick and both quotes. For URLs the percent-encoding still comes first:
// "/a b=c" turns its space into %20, and only the = is left for this step.
TEST(Escape, UnquotedAttributes) {
  // An empty value that makes up the whole attribute is written as two quotes. With nothing there,
  // a browser would skip the space in "title= id=y" and take "id=y" as the title. When literal
  // text touches the value, as in x{{.X}} or {{.X}}x, nothing is written, because quotes next to
  // the x would break the attribute. The byte after the action decides between the two, which is
  // what nextByte tells escapeFor.
  expectCases({
      {"<p title={{.X}}>", "a b=c`d\"e'<>\t\n\r\f&+",
       "<p title=a&#32;b&#61;c&#96;d&#34;e&#39;&lt;&gt;&#9;&#10;&#13;&#12;&amp;&#43;>"},
      {"<p title={{.X}} id=y>", "", "<p title=\"\" id=y>"},
      {"<p title={{.X}}>", "", "<p title=\"\">"},
      {"<p title=x{{.X}} id=y>", "", "<p title=x id=y>"},
      {"<p title={{.X}}x>", "", "<p title=x>"},
      {"<a href={{.X}}>", "/a b=c", "<a href=/a%20b&#61;c>"},
      {"<a href={{.X}} id=y>", "", "<a href=\"\" id=y>"},
      {"<a href={{.X}}>", "javascript:x", "<a href=#unsafe>"},
      {"<img srcset={{.X}}>", "a.png 1x,b", "<img srcset=a.png%201x%2cb>"},
  });
}

// In script code a text value brings its own double quotes and becomes a complete literal; inside
// a literal that the template opened, only the escaped contents are written. The choice therefore
// depends on following the script text before the action correctly through strings, comments,
// regular expressions and template literals.
TEST(Escape, JavaScript) {
  // Joins the sequences that could end the script element, open an HTML-like comment, close any
  // kind of string or break a line, plus one control byte.
  const std::string hostile = "</script><!--\"'`\\\n\r\xE2\x80\xA8\xE2\x80\xA9&<>\x01/";
  const std::string escaped =
      "\\u003c\\u002fscript\\u003e\\u003c!--"
      "\\u0022\\u0027\\u0060\\u005c\\u000a\\u000d\\u2028\\u2029\\u0026\\u003c\\u003e\\u0001\\u002f";
  // A negative number in code gets a space in front, so "1 -{{.N}}" could not turn into the
  // operator "--"; in a string it is written without one. In "a / {{.N}} / 2" the slash follows a
  // name and is a division, so the value is in code, while in /re[/]\// neither the slash in the
  // class nor the escaped one ends the expression. In handlers the references in the template are
  // decoded first: &#34;{{.X}}&#34; is seen as a string and the value gets no quotes of its own.
  expectCases({
      {"<script>var x = {{.X}};</script>", hostile, "<script>var x = \"" + escaped + "\";</script>"},
      {"<script>var x = \"{{.X}}\";</script>", hostile, "<script>var x = \"" + escaped + "\";</script>"},
      {"<script>var x = '{{.X}}';</script>", hostile, "<script>var x = '" + escaped + "';</script>"},
      {"<script>var n = {{.N}}, b = {{.Yes}}, z = {{.Nil}}, m = {{.M}};</script>", "",
       "<script>var n =  -5, b = true, z = null, m = \"\\u003ci\\u003em\\u003c\\u002fi\\u003e\";</script>"},
      {"<script>var s = \"{{.N}}{{.Nil}}\";</script>", "", "<script>var s = \"-5\";</script>"},
      {"<script>x = 1 - {{.N}};</script>", "", "<script>x = 1 -  -5;</script>"},
      {"<script>x = a / {{.N}} / 2; y = {{.X}}</script>", "q", "<script>x = a /  -5 / 2; y = \"q\"</script>"},
      {"<script>x = `a`; y = {{.X}}</script>", "q", "<script>x = `a`; y = \"q\"</script>"},
      {"<script>x = `a${ {b: 1}.b }`; y = {{.X}}</script>", "q", "<script>x = `a${ {b: 1}.b }`; y = \"q\"</script>"},
      {"<script>x = /re[/]\\//.test(s); y = {{.X}}</script>", "q",
       "<script>x = /re[/]\\//.test(s); y = \"q\"</script>"},
      {"<script>/* c */ // d\nx = {{.X}}</script>", "q", "<script>/* c */ // d\nx = \"q\"</script>"},
      {"<script>return /{{/* no action here */}}x/; y = {{.X}}</script>", "q",
       "<script>return /x/; y = \"q\"</script>"},
      // U+2028 and U+2029 do not end a string literal: the value is still inside it.
      {"<script>var s = \"a\xE2\x80\xA8{{.X}}\xE2\x80\xA9{{.X}}\";</script>", "\"",
       "<script>var s = \"a\xE2\x80\xA8\\u0022\xE2\x80\xA9\\u0022\";</script>"},
      // An HTML-like comment in a handler ends at U+2028: the value after it is in code.
      {"<b onclick=\"a<!-- '\xE2\x80\xA8{{.X}}\">", "q", "<b onclick=\"a<!-- '\xE2\x80\xA8&#34;q&#34;\">"},
      // Event handlers: a JavaScript value, escaped again for the attribute.
      {"<button onclick=\"f({{.X}})\">", "a\"b'c", "<button onclick=\"f(&#34;a\\u0022b\\u0027c&#34;)\">"},
      {"<button onclick='f(\"{{.X}}\")'>", "a\"b", "<button onclick='f(\"a\\u0022b\")'>"},
      {"<button onclick=\"f(&#34;{{.X}}&#34;)\">", "a b", "<button onclick=\"f(&#34;a b&#34;)\">"},
      {"<button onclick={{.X}}>", "a b", "<button onclick=&#34;a&#32;b&#34;>"},
      {"<button onclick=\"f({{.N}})\">", "", "<button onclick=\"f( -5)\">"},
  });
}

// Checks how a name alone selects the escaping, by printing one probe value into an <a> tag under
// each name. Case does not matter, and a prefix such as "xlink:" is looked past, also for
// handlers. After "data-" URL and srcset names still count, but handler and style names do not:
// data-src is a URL, data-onload and data-style are text.
TEST(Escape, AttributeNamesAreClassifiedFromTheList) {
  struct Row {
    const char* Attr;
    const char* Kind;  // url, js, css, srcset, text
  };
  // Several rows are near misses. "my-url" and "img_src" are URLs because a separator sets off the
  // last part, while "myurl", "data-security" and "data-during" contain the same letters within a
  // word and stay text.
  const Row rows[] = {
      {"href", "url"},           {"src", "url"},
      {"action", "url"},         {"formaction", "url"},
      {"cite", "url"},           {"poster", "url"},
      {"data", "url"},           {"archive", "url"},
      {"background", "url"},     {"classid", "url"},
      {"codebase", "url"},       {"icon", "url"},
      {"longdesc", "url"},       {"manifest", "url"},
      {"profile", "url"},        {"usemap", "url"},
      {"xmlns", "url"},          {"data-src", "url"},
      {"xlink:href", "url"},     {"HREF", "url"},
      {"lowsrc", "url"},         {"data-uri", "url"},
      {"my-url", "url"},         {"onclick", "js"},
      {"myurl", "text"},         {"data-security", "text"},
      {"data-during", "text"},   {"img_src", "url"},
      {"onmouseover", "js"},     {"data-onload", "text"},
      {"ONLOAD", "js"},          {"style", "css"},
      {"data-style", "text"},    {"srcset", "srcset"},
      {"data-srcset", "srcset"}, {"title", "text"},
      {"alt", "text"},           {"data-title", "text"},
      {"value", "text"},         {"data-", "text"},
      {"data-online", "text"},   {"data-onboarding", "text"},
      {"xlink:onclick", "js"},
  };
  for (const Row& r : rows) {
    std::string t = std::string("<a ") + r.Attr + "=\"{{.X}}\">";
    // The probe gives a different result for most kinds: a URL becomes #unsafe, a handler gets a
    // quoted string, and text comes out unchanged. It cannot tell url from srcset, which the
    // second probe below does.
    std::string got = runX(t, "javascript:a b,c");
    // Stays empty for css, whose row is compared by its load message instead.
    std::string want;
    std::string kind = r.Kind;
    std::string open = std::string("<a ") + r.Attr + "=\"";
    if (kind == "url")
      want = open + "#unsafe\">";
    else if (kind == "srcset")
      want = open + "#unsafe\">";
    else if (kind == "js")
      want = open + "&#34;javascript:a b,c&#34;\">";
    else if (kind == "text")
      want = open + "javascript:a b,c\">";
    // Only a part of the message is searched for, since its position depends on the length of the
    // attribute name.
    if (kind == "css") {
      EXPECT_NE(got.find("inside a style attribute is not supported"), std::string::npos) << r.Attr << ": " << got;
    } else {
      EXPECT_EQ(got, want) << r.Attr;
    }
    if (kind == "url" || kind == "srcset") {
      // The slash moves the value past the start of the URL, so the scheme screen does not replace
      // it and the encoding becomes visible: "a b,c" gives "/a%20b,c" in a URL and "/a%20b%2cc" in
      // a srcset.
      std::string mid = std::string("<a ") + r.Attr + "=\"/{{.X}}\">";
      EXPECT_EQ(runX(mid, "a b,c"),
                std::string("<a ") + r.Attr + "=\"/a%20b" + (kind == "srcset" ? "%2c" : ",") + "c\">")
          << r.Attr;
    }
  }
}

// Places where no escaping would keep a value in its place are rejected when the template is
// loaded, without any data. The rows that expect an empty message are the closest templates that
// do load, and they keep the checks from becoming too strict.
TEST(Escape, UnsupportedPlacesAreLoadErrors) {
  struct RefusalCase {
    const char* Template;
    // The whole message, or an empty string when the template has to load.
    const char* Want;
  };
  // Positions count from 1 and point just inside the braces: "<style>p { color: " is 18 bytes, the
  // braces are 19 and 20, so the column is 21. Partial markers are rejected because letters,
  // spaces, ! and - pass the script escaping: after "</scr" the value "ipt " would end the script,
  // and after "<" the value "!--" would open a comment. After a backslash, the value "n" would
  // turn into a line feed.
  const RefusalCase cases[] = {
      {"<style>p { color: {{.X}} }</style>", "page.html:1:21: {{.X}} inside <style> is not supported (<style> text)"},
      {"<p style=\"color: {{.X}}\">",
       "page.html:1:20: {{.X}} inside a style attribute is not supported (a double-quoted style attribute value)"},
      {"<!-- {{.X}} -->", "page.html:1:8: {{.X}} inside an HTML comment is not supported (an HTML comment)"},
      {"<!DOCTYPE {{.X}}>", "page.html:1:13: {{.X}} inside an HTML comment is not supported (an HTML comment)"},
      {"<p {{.X}}>", "page.html:1:6: {{.X}} where an attribute name is expected is not supported (a tag, where an "
                     "attribute name is expected)"},
      {"<p title=\"a\" {{.X}}=\"b\">", "page.html:1:16: {{.X}} where an attribute name is expected is not supported (a "
                                       "tag, where an attribute name is expected)"},
      {"<{{.X}}>", "page.html:1:4: {{.X}} in a tag name is not supported (a tag name)"},
      {"</{{.X}}>", "page.html:1:5: {{.X}} in a tag name is not supported (a tag name)"},
      {"<p{{.X}}>", "page.html:1:5: {{.X}} right after a tag or attribute name is not supported (a tag, where an "
                    "attribute name is expected)"},
      {"<script>var s = `{{.X}}`;</script>",
       "page.html:1:20: {{.X}} inside a JavaScript template literal is not supported (<script> text)"},
      {"<script>var s = `${a}{{.X}}`;</script>",
       "page.html:1:24: {{.X}} inside a JavaScript template literal is not supported (<script> text)"},
      {"<button onclick=\"`{{.X}}`\">", "page.html:1:21: {{.X}} inside a JavaScript template literal is not supported "
                                        "(a double-quoted event handler attribute (JavaScript))"},
      {"<script>var r = /{{.X}}/;</script>",
       "page.html:1:20: {{.X}} inside a JavaScript regular expression is not supported (<script> text)"},
      {"<script>// {{.X}}\n</script>",
       "page.html:1:14: {{.X}} inside a JavaScript comment is not supported (<script> text)"},
      {"<script>/* {{.X}} */</script>",
       "page.html:1:14: {{.X}} inside a JavaScript comment is not supported (<script> text)"},
      {"<script>\n--> {{.X}}\n</script>",
       "page.html:2:7: {{.X}} inside a JavaScript comment is not supported (<script> text)"},
      {"<script><!-- {{.X}}\n</script>",
       "page.html:1:16: {{.X}} inside a JavaScript comment is not supported (<script> text)"},
      {"<b onclick=\"a&lt;!-- {{.X}}\">", "page.html:1:24: {{.X}} inside a JavaScript comment is not supported (a "
                                          "double-quoted event handler attribute (JavaScript))"},
      {"<script>#!/usr/bin/env {{.X}}\n</script>",
       "page.html:1:26: {{.X}} inside a JavaScript comment is not supported (<script> text)"},
      {"<script>var s = \"\\{{.X}}\";</script>",
       "page.html:1:21: {{.X}} right after a backslash in a JavaScript string is not supported (<script> text)"},
      {"<script>var s = \"<{{.X}}\";</script>",
       "page.html:1:21: {{.X}} right after \"<\" in a script is not supported (<script> text)"},
      {"<script>var s = \"</scr{{.X}}\";</script>",
       "page.html:1:25: {{.X}} right after \"</scr\" in a script is not supported (<script> text)"},
      {"<script>var s = \"<!-{{.X}}\";</script>",
       "page.html:1:23: {{.X}} right after \"<!-\" in a script is not supported (<script> text)"},
      {"<title></tit{{.X}}</title>",
       "page.html:1:15: {{.X}} right after \"</tit\" in <title> is not supported (<title> text)"},
      {"<script>x = a\n/{{.X}}/</script>", ""},
      // A value could finish a character reference that the text begins.
      {"<a href=\"&{{.X}}\">", "page.html:1:13: {{.X}} right after an unfinished character reference (\"&\") is not "
                               "supported (a double-quoted URL attribute value)"},
      {"<a href=\"x&#{{.X}}\">", "page.html:1:15: {{.X}} right after an unfinished character reference (\"&#\") is not "
                                 "supported (a double-quoted URL attribute value)"},
      {"<b onclick=\"f('&{{.X}}')\">", "page.html:1:19: {{.X}} right after an unfinished character reference (\"&\") "
                                       "is not supported (a double-quoted event handler attribute (JavaScript))"},
      {"<a href=\"?a=1&b=2&amp;{{.X}}&c={{.X}}\">", ""},
      {"<p title=\"&{{.X}}\">", ""},
  };
  for (const RefusalCase& c : cases) {
    // Compared in full, so rewording a message or shifting a column in the loader means updating
    // these rows.
    EXPECT_EQ(loadError(c.Template), c.Want) << "template: " << c.Template;
  }
}

// Text after a branch or loop is analysed once, so every way of reaching it has to arrive in the
// same context. An {{if}} without {{else}} counts as having an empty branch, and a {{range}} body
// has to end where it started because it may run zero times or many.
TEST(Escape, BranchesLoopsAndEndsMustAgree) {
  struct JoinCase {
    const char* Template;
    const char* Want;
  };
  // A {{break}} or {{continue}} carries its context to the loop it belongs to. In the {{else}} of
  // an inner {{range}} that is the outer loop, hence the report at 1:3. The script row shows a
  // disagreement that is tolerated until it matters: after "a" the slash divides, after "a;" it
  // starts a regular expression, and the error comes only at the value behind it, naming both
  // places. In "{{.X}}:y" the value "javascript" has no colon of its own to be screened by, so the
  // text's colon is rejected.
  const JoinCase cases[] = {
      {"{{if .X}}<a href=\"{{else}}<b>{{end}}x\">",
       "page.html:1:3: {{if}} branches end in different contexts: a double-quoted URL attribute value and HTML text"},
      {"{{with .X}}<script>{{end}}",
       "page.html:1:3: {{with}} branches end in different contexts: <script> text and HTML text"},
      {"<ul>\n{{range .X}}<li title=\"{{end}}\">", "page.html:2:3: {{range}} body ends in a different context than it "
                                                   "starts: HTML text and a double-quoted attribute value"},
      {"{{range .X}}{{if .Y}}<p title=\"{{break}}{{end}}\">{{end}}",
       "page.html:1:15: {{if}} branches end in different contexts: a double-quoted attribute value and HTML text"},
      {"{{range .X}}<p title=\"{{if .Y}}{{continue}}{{end}}\">{{end}}",
       "page.html:1:3: {{range}} body ends in a different context than it starts: HTML text and a double-quoted "
       "attribute value"},
      {"{{range .X}}{{range .Y}}{{else}}<p title=\"{{break}}\">{{end}}{{end}}",
       "page.html:1:3: {{range}} body ends in a different context than it starts: HTML text and a double-quoted "
       "attribute value"},
      {"{{range .X}}x{{else}}<p title=\"{{end}}\">", "page.html:1:3: {{range}} and its {{else}} end in different "
                                                     "contexts: HTML text and a double-quoted attribute value"},
      {"<a href=\"x",
       "page.html:1:9: the quote that opens this attribute value is never closed (template ends inside a "
       "double-quoted URL attribute value)"},
      {"<p title=x", "page.html:1:11: template ends inside an unquoted attribute value"},
      {"<p", "page.html:1:3: template ends inside a tag, where an attribute name is expected"},
      {"<p class=\"a\"", "page.html:1:13: template ends inside a tag, where an attribute name is expected"},
      {"{{define \"r\"}}{{if .}}{{template \"r\" .}}{{end}}<p title=\"{{end}}{{template \"r\" .}}\">",
       "page.html:1:3: recursive template \"r\" ends in a different context than it starts: HTML text and a "
       "double-quoted attribute value"},
      {"<p title={{.X}}{{.X}}>", "page.html:1:18: {{.X}} follows an action that fills an unquoted attribute value; "
                                 "quote the attribute (an unquoted attribute value)"},
      {"<p title={{.X}}{{if .Y}}y{{end}}>",
       "page.html:1:25: text right after an action that fills an unquoted attribute value; quote the attribute"},
      {"<script>{{if .X}}a{{else}}a;{{end}}/x/; y = {{.X}}</script>",
       "page.html:1:47: {{.X}} in a script after a '/' that could start a division or a regular expression is not "
       "supported (<script> text; the '/' is at page.html:1:36)"},
      {"<p {{if .X}}hidden{{end}}=\"x\">", "page.html:1:26: '=' after branches that end in different places of a tag"},
      // Refusals inside template text point at the byte read: a reference at its '&', a
      // line after a CR LF on the next line.
      {"<a href=\"{{.X}}:y\">",
       "page.html:1:16: ':' right after a value at the start of a URL could complete a scheme with it"},
      {"<a href=\"{{.X}}&#58;y\">",
       "page.html:1:16: ':' right after a value at the start of a URL could complete a scheme with it"},
      {"<p\r\n{{if .X}}a{{end}}b>",
       "page.html:2:18: a tag or attribute name continues after an action or branch: what the action or branch "
       "ends with (or the last run of a {{range}} body) and this text would make one name; put a space before it"},
  };
  for (const JoinCase& c : cases) {
    EXPECT_EQ(loadError(c.Template), c.Want) << "template: " << c.Template;
  }
}

// The accepted side of the two tests above, with enough output to show that the context after each
// construct was tracked correctly. A value after an end tag proves the element was left: it is
// escaped for HTML or replaced by #unsafe, and not written as script or plain text.
TEST(Escape, ContextsThatWork) {
  // A sub-template is analysed for each context it is called from, so "v" prints "a b", "a%20b"
  // and a quoted string in one page. In the row with "<!--" and an inner <script>, the first
  // </script> only closes the inner level, so x is still in code and the later one ends the
  // element. "-->" is a comment only at the start of a line, so in "b --> c" the value after it is
  // in code. In the last rows the space before -5 and the opening quote of the string keep "<"
  // from joining the value.
  expectCases({
      {"<input {{if .Yes}}disabled{{end}} value=\"{{.X}}\">", "v", "<input disabled value=\"v\">"},
      {"<a class=\"{{if .Yes}}on{{else}}off{{end}}\" href=\"{{.X}}\">", "/p", "<a class=\"on\" href=\"/p\">"},
      {"{{range .Root}}{{end}}", "", "ERROR: page.html:1:3: executing \"page.html\": range can't iterate over text"},
      {"<ul>{{if .Yes}}<li title=\"{{.X}}\">x</li>{{end}}</ul>", "\"", "<ul><li title=\"&#34;\">x</li></ul>"},
      {"{{define \"link\"}}<a href=\"{{.}}\">{{.}}</a>{{end}}{{template \"link\" .X}}", "javascript:x",
       "<a href=\"#unsafe\">javascript:x</a>"},
      // One sub-template used in two contexts escapes for each.
      {"{{define \"v\"}}{{.}}{{end}}<p>{{template \"v\" .X}}</p><a href=\"{{template \"v\" .X}}\">"
       "<script>x = {{template \"v\" .X}}</script>",
       "a b", "<p>a b</p><a href=\"a%20b\"><script>x = \"a b\"</script>"},
      {"{{define \"r\"}}{{if .}}<b>{{.}}</b>{{end}}{{end}}{{template \"r\" .X}}", "q", "<b>q</b>"},
      // HTML comments in template text are written as they stand.
      {"<!-- note -->{{.X}}<!---->{{.X}}<!-->{{.X}}", "<", "<!-- note -->&lt;<!---->&lt;<!-->&lt;"},
      {"<!DOCTYPE html><?php x ?>{{.X}}", "<", "<!DOCTYPE html><?php x ?>&lt;"},
      {"a < b {{.X}} <3", "<", "a < b &lt; <3"},
      // Script text: comments, strings and the HTML markers inside do not end the script early.
      {"<script>var a = \"<!--\"; var b = \"-->\";</script><p>{{.X}}</p>", "<",
       "<script>var a = \"<!--\"; var b = \"-->\";</script><p>&lt;</p>"},
      {"<script><!--\n<script>\n</script>\nx = {{.X}}\n--></script><p>{{.X}}</p>", "<",
       "<script><!--\n<script>\n</script>\nx = \"\\u003c\"\n--></script><p>&lt;</p>"},
      {"<script>#!x\nvar a = {{.X}}</script>", "q", "<script>#!x\nvar a = \"q\"</script>"},
      {"<script>var a = b --> c; {{.X}}</script>", "q", "<script>var a = b --> c; \"q\"</script>"},
      {"<script type=\"text/javascript\">a = {{.X}}</SCRIPT ><p title=\"{{.X}}\">", "q",
       "<script type=\"text/javascript\">a = \"q\"</SCRIPT ><p title=\"q\">"},
      {"<title>a</b>{{.X}}</title>{{.X}}", "<", "<title>a</b>&lt;</title>&lt;"},
      {"<textarea><p title=\"{{.X}}</textarea>", "\"", "<textarea><p title=\"&#34;</textarea>"},
      // The longest end tags of raw text elements end them too.
      {"<textarea>a</textarea><a href=\"{{.X}}\">", "javascript:x", "<textarea>a</textarea><a href=\"#unsafe\">"},
      {"<noframes>a</noframes><a href=\"{{.X}}\">", "javascript:x", "<noframes>a</noframes><a href=\"#unsafe\">"},
      {"<noscript>a</NOSCRIPT ><a href=\"{{.X}}\">", "javascript:x", "<noscript>a</NOSCRIPT ><a href=\"#unsafe\">"},
      // "<" right before a JavaScript value cannot join it into a marker.
      {"<script>for (i=0;i<{{.N}};i++) {} x = a<{{.X}}</script><p>{{.X}}</p>", "/script",
       "<script>for (i=0;i< -5;i++) {} x = a<\"\\u002fscript\"</script><p>/script</p>"},
      {"<script>x = a<{{.X}}/script>{{.X}}</script>", "q", "<script>x = a<\"q\"/script>\"q\"</script>"},
  });
}

}  // namespace
