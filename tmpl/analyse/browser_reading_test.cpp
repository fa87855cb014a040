// Places where the engine must read the page as a browser does: scripts after ++, ) and },
// line breaks the browser rewrites, character references, SVG and MathML, URL schemes,
// SVG animation and srcdoc. Each case is escaped so that the value stays text, or refused
// at load.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tmpl/test_support.h"

namespace {

using tmpl_testing::run;
using tmpl_testing::Values;

std::string runX(std::string_view t, std::string_view x) {
  Values v;
  const tmpl::Shape& s = v.shape("D", {"X", "Y", "A"});
  return run(t, v.record(s, {v.text(x), v.text("href"), tmpl::boolValue(true)}));
}

struct Case {
  std::string Template;
  std::string X;
  std::string Want;  // the output, or "ERROR: " and the start of the load error
};

void expectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    std::string got = runX(c.Template, c.X);
    if (c.Want.rfind("ERROR: ", 0) == 0) {
      EXPECT_EQ(got.substr(0, c.Want.size()), c.Want) << "template: " << c.Template;
    } else {
      EXPECT_EQ(got, c.Want) << "template: " << c.Template << "\nvalue: " << c.X;
    }
  }
}

const std::string kAlert = "1;alert(document.domain);var z=1";
const std::string kBreakOut = "+alert(document.domain)+";

TEST(BrowserReading, DivisionOrRegularExpressionByTheLanguagesRules) {
  expectCases({
      // Postfix ++ and -- end an operand: a division follows.
      {"<script>var n = 0, half = n++ / 2; var u = \"/search/?q=\" + {{.X}};</script>", kAlert,
       "<script>var n = 0, half = n++ / 2; var u = \"/search/?q=\" + \"1;alert(document.domain);var z=1\";</script>"},
      {"<script>var h = n-- / 2; var t = {{.X}};</script>", "a", "<script>var h = n-- / 2; var t = \"a\";</script>"},
      // Prefix ++ is followed by an operand; a ++ after a line break is a prefix.
      {"<script>y = ++/\"/.lastIndex; var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>y = ++/\"/.lastIndex; var t = \"+alert(document.domain)+\";</script>"},
      {"<script>x\n++/\"/.lastIndex; var t = \"{{.X}}\";</script>", kBreakOut,
       "ERROR: page.html:2:29: {{.X}} in a script after a '/'"},
      // ")" of a statement head and "}" of a block: a regular expression follows.
      {"<script>var s = \"a\"; if (s) /\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>var s = \"a\"; if (s) /\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      {"<script>while (f(x)) /\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>while (f(x)) /\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      {"<script>for (;;) /\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>for (;;) /\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      {"<script>if (a) {} /\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>if (a) {} /\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      {"<script>{ x() }\n/\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>{ x() }\n/\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      {"<script>function f() {}\n/\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>function f() {}\n/\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      {"<script>var f = () => {}\n/\"/.test(s); var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>var f = () => {}\n/\"/.test(s); var t = \"+alert(document.domain)+\";</script>"},
      // ")" of an expression and "}" of an object literal: a division follows.
      {"<script>var h = (a) / 2; var t = {{.X}};</script>", "a", "<script>var h = (a) / 2; var t = \"a\";</script>"},
      {"<script>var h = {a: 1}.a / 2 + {} / 2; var t = {{.X}};</script>", "a",
       "<script>var h = {a: 1}.a / 2 + {} / 2; var t = \"a\";</script>"},
      // A keyword after "." is a property name.
      {"<script>var h = x.return / 2; var t = {{.X}};</script>", "a",
       "<script>var h = x.return / 2; var t = \"a\";</script>"},
      // Where the text cannot tell, no value may follow in that script.
      {"<script>for (x of /\"/) {} var t = \"{{.X}}\";</script>", kBreakOut,
       "ERROR: page.html:1:38: {{.X}} in a script after a '/'"},
      {"<script>var of = 4; var h = of / 2; var t = {{.X}};</script>", "a",
       "ERROR: page.html:1:47: {{.X}} in a script after a '/'"},
      {"<script>var c = 1; function f() {}\n/\"/.test(s);</script><p>{{.X}}</p><script>var t = {{.X}}</script>", "a",
       "<script>var c = 1; function f() {}\n/\"/.test(s);</script><p>a</p><script>var t = \"a\"</script>"},
      // Non-ASCII white space separates words as a space does.
      {"<script>x = typeof\xE3\x80\x80/\"/; var t = \"{{.X}}\";</script>", kBreakOut,
       "<script>x = typeof\xE3\x80\x80/\"/; var t = \"+alert(document.domain)+\";</script>"},
      {"<b onclick=\"x = typeof&nbsp;/&quot;/; var t = &quot;{{.X}}&quot;\">", kBreakOut,
       "<b onclick=\"x = typeof&nbsp;/&quot;/; var t = &quot;&#43;alert(document.domain)&#43;&quot;\">"},
      // "/* */" keeps a line's start: "-->" after it is a comment.
      {"<script>a = 1\n/* c */ --> '\\\n{{.X}}</script>", "a", "<script>a = 1\n/* c */ --> '\\\n\"a\"</script>"},
  });
}

TEST(BrowserReading, LineBreaksAsTheBrowserReadsThem) {
  expectCases({
      // CR LF and a lone CR are one LF: the backslash continues the string.
      {"<script>var s = \"abc\\\r\nvar t = {{.X}};</script>", kAlert,
       "<script>var s = \"abc\\\r\nvar t = 1;alert(document.domain);var z=1;</script>"},
      {"<script>var s = \"abc\\\rvar t = {{.X}};</script>", "\"", "<script>var s = \"abc\\\rvar t = \\u0022;</script>"},
      {"<script>var s = \"abc\";\r\nvar t = {{.X}};</script>", "a",
       "<script>var s = \"abc\";\r\nvar t = \"a\";</script>"},
      // A CR that ends the text after a backslash may meet an LF after the value.
      // A lone CR after a backslash continues the string the value goes into; an LF after
      // the value would join the CR when the value is empty.
      {"<script>var s = \"abc\\\r{{.X}}\";</script>", "\"", "<script>var s = \"abc\\\r\\u0022\";</script>"},
      {"<script>var s = \"abc\\\r{{.X}}\n\";</script>", "a",
       "ERROR: page.html:1:29: a line break right after a value that follows a CR"},
      {"<script>var s = \"abc\\\r{{if .A}}{{.X}}{{end}}\n\";</script>", "a",
       "ERROR: page.html:1:45: a line break right after a value"},
      {"<script>var s = \"abc\\\r{{if .A}}{{end}}\nvar t = {{.X}};</script>", "\"",
       "<script>var s = \"abc\\\r\nvar t = \\u0022;</script>"},
      // References in a handler: CR LF after a backslash is one line continuation.
      {"<b onclick=\"var s = 'a\\&#13;&#10;b; f({{.X}})'\">", "'",
       "<b onclick=\"var s = 'a\\&#13;&#10;b; f(\\u0027)'\">"},
  });
}

TEST(BrowserReading, CharacterReferencesAsHtmlDecodesThem) {
  expectCases({
      {"<b onclick=\"alert(&QUOT;{{.X}}&QUOT;)\">", "x\");alert(1);//",
       "<b onclick=\"alert(&QUOT;x\\u0022);alert(1);\\u002f\\u002f&QUOT;)\">"},
      {"<b onclick=\"alert(&quot {{.X}} &quot)\">", "\"", "<b onclick=\"alert(&quot \\u0022 &quot)\">"},
      {"<b onclick=\"alert(&#34 {{.X}} &#x22)\">", "\"", "<b onclick=\"alert(&#34 \\u0022 &#x22)\">"},
      {"<b onclick=\"alert(&DiacriticalGrave;{{.X}}&DiacriticalGrave;)\">", "x",
       "ERROR: page.html:1:39: {{.X}} inside a JavaScript template literal"},
      {"<b onclick=\"alert(&grave;{{.X}}&grave;)\">", "x",
       "ERROR: page.html:1:28: {{.X}} inside a JavaScript template literal"},
      // Legacy names without ';' are text before '=' or a letter or digit.
      {"<b onclick=\"x = &quot=1; y = {{.X}}\">", "a", "<b onclick=\"x = &quot=1; y = &#34;a&#34;\">"},
      {"<b onclick=\"x = &quotx; y = {{.X}}\">", "a", "<b onclick=\"x = &quotx; y = &#34;a&#34;\">"},
      // Names are case-sensitive: &Quot; is no reference.
      {"<b onclick=\"x = &Quot;; y = {{.X}}\">", "a", "<b onclick=\"x = &Quot;; y = &#34;a&#34;\">"},
      {"<a href=\"&#x6A;avascript&colon;{{.X}}\">", "alert(1)", "ERROR: page.html:1:34: {{.X}} inside a javascript:"},
      {"<a href=\"javascript&colon{{.X}}\">", "alert(1)",
       "ERROR: page.html:1:28: {{.X}} right after an unfinished character reference"},
  });
}

TEST(BrowserReading, SvgAndMathMlContent) {
  const std::string focus = "x onfocus=alert(document.domain) autofocus tabindex=1";
  expectCases({
      // Tags inside SVG are tags: a value in one is an attribute value.
      {"<svg><title><img alt={{.X}}></title></svg>", focus,
       "<svg><title><img alt=x&#32;onfocus&#61;alert(document.domain)&#32;autofocus&#32;tabindex&#61;1></title></svg>"},
      {"<svg><script>var s = '<img alt={{.X}}>';</script></svg>", focus,
       "<svg><script>var s = '<img "
       "alt=x&#32;onfocus&#61;alert(document.domain)&#32;autofocus&#32;tabindex&#61;1>';</script></svg>"},
      // Well-nested HTML inside the elements whose content is HTML, and the tags that end
      // foreign content, are followed back to HTML.
      {"<svg><title><img alt=a></title></svg><p>{{.X}}</p>", "<", "<svg><title><img alt=a></title></svg><p>&lt;</p>"},
      {"<svg><foreignObject><div>x</div></foreignObject></svg><p title=\"{{.X}}\">", "\"",
       "<svg><foreignObject><div>x</div></foreignObject></svg><p title=\"&#34;\">"},
      {"{{if .A}}<svg><desc><b>x</b></desc></svg>{{end}}<p title=\"{{.X}}\">", "",
       "<svg><desc><b>x</b></desc></svg><p title=\"\">"},
      {"<math><mtext><b>x</b></mtext></math>{{.X}}", "<", "<math><mtext><b>x</b></mtext></math>&lt;"},
      {"<svg><font>x</font></svg><p>{{.X}}</p>", "<", "<svg><font>x</font></svg><p>&lt;</p>"},
      {"<svg><font color=red>{{.X}}", "<", "<svg><font color=red>&lt;"},
      {"<svg><foreignObject><p>a<div>b</div><p>c</p></foreignObject></svg>{{.X}}", "<",
       "<svg><foreignObject><p>a<div>b</div><p>c</p></foreignObject></svg>&lt;"},
      // An open <p> keeps the browser from closing <foreignObject> and <svg>.
      {"<svg><foreignObject><p>c</foreignObject></svg>{{.X}}", "<",
       "ERROR: page.html:1:49: {{.X}} after </foreignobject> inside <svg>, which does not close the element opened "
       "last there,"},
      // HTML there has HTML's raw text and no CDATA; a foreign element there has CDATA.
      {"<svg><foreignObject><script>var a = {{.X}};</script></foreignObject></svg>", "<",
       "<svg><foreignObject><script>var a = \"\\u003c\";</script></foreignObject></svg>"},
      {"<svg><foreignObject><div><![CDATA[ > <p title=\"]]>\">{{.X}}</div></foreignObject></svg>", "<",
       "<svg><foreignObject><div><![CDATA[ > <p title=\"]]>\">&lt;</div></foreignObject></svg>"},
      {"<svg><font><![CDATA[</font>]]></font></svg><p>{{.X}}</p>", "<",
       "<svg><font><![CDATA[</font>]]></font></svg><p>&lt;</p>"},
      {"<svg><foreignObject><svg><![CDATA[{{.X}}]]></svg></foreignObject></svg>", "",
       "ERROR: page.html:1:37: {{.X}} inside a CDATA section"},
      // Past misnested HTML there, or what tables, forms and lists close, values are refused.
      {"<svg><foreignObject><div><span></div></span></foreignObject></svg><p>{{.X}}</p>", "",
       "ERROR: page.html:1:72: {{.X}} after </div> inside <svg>, which does not close the element opened last there,"},
      {"<svg><desc><table><tr><td>{{.X}}", "", "ERROR: page.html:1:29: {{.X}} after <table> inside <svg>"},
      // Inside <select> some browsers drop <svg> and <math>, and read CDATA as a comment.
      {"<select><svg><![CDATA[ > </select><img src=x title=\"]]>\" {{.X}}>", "",
       "ERROR: page.html:1:60: {{.X}} after <svg> inside <select>, which some browsers drop there and others keep,"},
      {"<select><option>a</option></select><svg><title>{{.X}}</title></svg>", "<",
       "<select><option>a</option></select><svg><title>&lt;</title></svg>"},
      {"<select><textarea></textarea><svg>{{.X}}</svg>", "<", "<select><textarea></textarea><svg>&lt;</svg>"},
      // Raw text elements inside <select>: the classic parser drops the start tag, so a
      // <script> in a <title> there runs; the newer parser reads the <title>'s text.
      {"<select><option>a</option><title><script>{{.X}}</script></title></select>", "window.__pwn=1",
       "ERROR: page.html:1:44: {{.X}} after <title> inside <select>, which some browsers drop there"},
      {"<select><style>a{}</style><option>{{.X}}</option></select>", "<",
       "ERROR: page.html:1:37: {{.X}} after <style> inside <select>"},
      {"<select><noscript><option>{{.X}}", "<", "ERROR: page.html:1:29: {{.X}} after <noscript> inside <select>"},
      {"<select><option>{{.X}}</option><script>var a = {{.X}};</script></select><title>{{.X}}</title>", "<",
       "<select><option>&lt;</option><script>var a = \"\\u003c\";</script></select><title>&lt;</title>"},
      {"<svg><foreignObject><noscript><svg/></noscript></foreignObject></svg><p>{{.X}}</p>", "",
       "ERROR: page.html:1:75: {{.X}} after <noscript> inside <svg>"},
      {"<math><annotation-xml encoding=\"text/html\"><div>{{.X}}", "",
       "ERROR: page.html:1:51: {{.X}} after <annotation-xml> inside <math>"},
      {"<svg><script>var s = {{.X}};</script></svg>", "a", "ERROR: page.html:1:24: {{.X}} inside <script> of <svg>"},
      {"<svg><style>a{ {{.X}} }</style></svg>", "a", "ERROR: page.html:1:18: {{.X}} inside <style> of <svg>"},
      {"<svg><style>a{}</style><g>{{.X}}</g></svg>", "<", "<svg><style>a{}</style><g>&lt;</g></svg>"},
      {"<math><mi><b>x</b></mi></math>", "", "<math><mi><b>x</b></mi></math>"},
      {"<svg><p>{{.X}}</p></svg>", "<", "<svg><p>&lt;</p></svg>"},
      {"<div><svg><g></div><script>var a = \"</svg>\"; {{.X}}</script>", "",
       "ERROR: page.html:1:48: {{.X}} after </div> inside <svg>, which closes no element"},
      {"<svg><![CDATA[{{.X}}]]></svg>", "", "ERROR: page.html:1:17: {{.X}} inside a CDATA section"},
      // What the engine follows: text, attributes, titles, CDATA, and the way back to HTML.
      {"<svg><title>{{.X}}</title><text>{{.X}}</text></svg>", "<b>",
       "<svg><title>&lt;b&gt;</title><text>&lt;b&gt;</text></svg>"},
      {"<svg><textarea>{{.X}}</textarea></svg>", "<b>", "<svg><textarea>&lt;b&gt;</textarea></svg>"},
      {"<svg><![CDATA[</svg><script>]]></svg><p>{{.X}}</p>", "<", "<svg><![CDATA[</svg><script>]]></svg><p>&lt;</p>"},
      {"<svg/><script>var a = {{.X}}</script>", "<", "<svg/><script>var a = \"\\u003c\"</script>"},
      {"<svg><path d=\"M0 0\"/><g><path></g></svg><title>{{.X}}</title>", "<",
       "<svg><path d=\"M0 0\"/><g><path></g></svg><title>&lt;</title>"},
      {"<svg><a xlink:href=\"{{.X}}\"><text>t</text></a></svg>", "javascript:x",
       "<svg><a xlink:href=\"#unsafe\"><text>t</text></a></svg>"},
      {"<math><mi>{{.X}}</mi></math>", "<", "<math><mi>&lt;</mi></math>"},
      // An <a> inside an integration point is followed, unless an <a> may be open around
      // it: that one would close, with what is open inside it.
      {"<svg><foreignObject><a href=\"#\">x</a></foreignObject></svg><p title=\"{{.X}}\">", "\"",
       "<svg><foreignObject><a href=\"#\">x</a></foreignObject></svg><p title=\"&#34;\">"},
      {"<a href=\"/\">x</a><svg><foreignObject><a href=\"{{.X}}\">x</a></foreignObject></svg>", "javascript:x",
       "<a href=\"/\">x</a><svg><foreignObject><a href=\"#unsafe\">x</a></foreignObject></svg>"},
      {"<a href=\"/\"><svg><foreignObject><a>x</a></foreignObject></svg></a>{{.X}}", "<",
       "ERROR: page.html:1:69: {{.X}} after <a> inside <svg>"},
      {"<svg><foreignObject><a><a>x</a></a></foreignObject></svg>{{.X}}", "<",
       "ERROR: page.html:1:60: {{.X}} after <a> inside <svg>"},
  });
}

TEST(BrowserReading, UrlsWhoseSchemeTheTemplateChose) {
  expectCases({
      {"<a href=\"javascript:share('{{.X}}')\">", "x');alert(document.domain);//",
       "ERROR: page.html:1:30: {{.X}} inside a javascript:"},
      {"<iframe src=\"data:text/html,{{.X}}\">", "<script>alert(1)</script>",
       "ERROR: page.html:1:31: {{.X}} inside a javascript:"},
      {"<a href=\"JaVaScRiPt:{{.X}}\">", "alert(1)", "ERROR: page.html:1:23: {{.X}} inside a javascript:"},
      {"<a href=\" java\tscript:{{.X}}\">", "alert(1)", "ERROR: page.html:1:25: {{.X}} inside a javascript:"},
      {"<a href=\"vbscript:{{.X}}\">", "x", "ERROR: page.html:1:21: {{.X}} inside a javascript:"},
      {"<a href=\"{{if .A}}javascript:{{end}}{{.X}}\">", "x", "ERROR: page.html:1:39: {{.X}} inside a javascript:"},
      {"<a href=\"mailto:{{.X}}\">", "a@b", "<a href=\"mailto:a@b\">"},
      {"<a href=\"https://x/?q={{.X}}&amp;data:{{.X}}\">", "a", "<a href=\"https://x/?q=a&amp;data:a\">"},
  });
}

TEST(BrowserReading, SchemesCompletedByTheTemplateText) {
  expectCases({
      {"<a href=\"{{.X}}:alert(document.domain)\">", "javascript",
       "ERROR: page.html:1:16: ':' right after a value at the start of a URL"},
      {"<a href=\"{{.X}}&colon;alert(1)\">", "javascript", "ERROR: page.html:1:16: ':' right after a value"},
      {"<a href=\"{{.X}}script:alert(1)\">", "java", "ERROR: page.html:1:22: ':' right after a value"},
      {"<a href=\"{{if .A}}{{.X}}{{end}}:x\">", "javascript", "ERROR: page.html:1:32: ':' right after a value"},
      {"<img srcset=\"a.png 1x, {{.X}}:x 2x\">", "javascript", "ERROR: page.html:1:30: ':' right after a value"},
      // A value the text after it cannot join into a scheme.
      {"<a href=\"{{.X}}/a:b\">", "javascript", "<a href=\"javascript/a:b\">"},
      {"<a href=\"{{.X}}?q=a:b\">", "..", "<a href=\"..?q=a:b\">"},
      {"<a href=\"{{.X}}{{.X}}\">", "javascript:x", "<a href=\"#unsafe#unsafe\">"},
  });
}

TEST(BrowserReading, SvgAnimationValuesThatCanSetAUrl) {
  const std::string js = "javascript:alert(document.domain)";
  expectCases({
      {"<svg><a><set attributeName=\"href\" to=\"{{.X}}\"/><text>t</text></a></svg>", js,
       "<svg><a><set attributeName=\"href\" to=\"#unsafe\"/><text>t</text></a></svg>"},
      {"<svg><a><animate attributeName=\"xlink:href\" from=\"{{.X}}\" by=\"{{.X}}\"/></a></svg>", js,
       "<svg><a><animate attributeName=\"xlink:href\" from=\"#unsafe\" by=\"#unsafe\"/></a></svg>"},
      {"<svg><a><set to=\"{{.X}}\" attributeName=\"href\"/></a></svg>", js,
       "<svg><a><set to=\"#unsafe\" attributeName=\"href\"/></a></svg>"},
      {"<svg><a><set attributeName=\"{{.Y}}\" to=\"{{.X}}\"/></a></svg>", js,
       "<svg><a><set attributeName=\"href\" to=\"#unsafe\"/></a></svg>"},
      {"<svg><a><animate attributeName=\"href\" values=\"{{.X}}\"/></a></svg>", js,
       "ERROR: page.html:1:49: {{.X}} inside the values of an SVG animation"},
      // Animations of other attributes keep plain text.
      {"<svg><rect><set attributeName=\"opacity\" to=\"{{.X}}\"/><animate attributeName=\"x\" "
       "values=\"{{.X}}\"/></rect></svg>",
       "0 1",
       "<svg><rect><set attributeName=\"opacity\" to=\"0 1\"/><animate attributeName=\"x\" values=\"0 "
       "1\"/></rect></svg>"},
      // Outside SVG, "set" is no animation.
      {"<set to=\"{{.X}}\">", js, "<set to=\"javascript:alert(document.domain)\">"},
  });
}

TEST(BrowserReading, PlacesThatWereTooStrictOrMangled) {
  expectCases({
      {"<p data-style=\"{{.X}}\" data-security=\"{{.X}}\" data-during=\"{{.X}}\">", "a b",
       "<p data-style=\"a b\" data-security=\"a b\" data-during=\"a b\">"},
      {"<p data-url=\"{{.X}}\" img-src=\"{{.X}}\">", "a b", "<p data-url=\"a%20b\" img-src=\"a%20b\">"},
      // srcdoc is a page: a value there is its text, escaped for that page and then for the attribute.
      {"<iframe srcdoc=\"<p>{{.X}}</p>\"></iframe>", "A \"x\" <b>&",
       "<iframe srcdoc=\"<p>A &amp;#34;x&amp;#34; &amp;lt;b&amp;gt;&amp;amp;</p>\"></iframe>"},
      {"<iframe srcdoc=\"<script>{{.X}}</script>\"></iframe>", "a",
       "ERROR: page.html:1:27: {{.X}} inside srcdoc is supported only"},
      {"<iframe srcdoc=\"<a href='{{.X}}'>\"></iframe>", "a",
       "ERROR: page.html:1:28: {{.X}} inside srcdoc is supported only"},
      // Quoted values of the inner page, written with quotes or with references.
      {"<iframe srcdoc=\"<p title='>'>{{.X}}\"></iframe>", "<b>",
       "<iframe srcdoc=\"<p title='>'>&amp;lt;b&amp;gt;\"></iframe>"},
      {"<iframe srcdoc=\"<p class=&quot;x&quot;>{{.X}}</p>\"></iframe>", "<b>",
       "<iframe srcdoc=\"<p class=&quot;x&quot;>&amp;lt;b&amp;gt;</p>\"></iframe>"},
      {"<iframe srcdoc=\"<p class=&quot;>{{.X}}&quot;></p>\"></iframe>", "a",
       "ERROR: page.html:1:35: {{.X}} inside srcdoc is supported only"},
      {"<iframe srcdoc=\"<p class=x>{{.X}}<p a='{{.X}}'>\"></iframe>", "a",
       "ERROR: page.html:1:42: {{.X}} inside srcdoc is supported only"},
      {"<iframe srcdoc=\"&lt;script&gt;{{.X}}\"></iframe>", "a",
       "ERROR: page.html:1:33: {{.X}} inside srcdoc is supported only"},
      {"<p srcdoc=\"{{.X}}\">", "<", "<p srcdoc=\"&lt;\">"},
      // Raw text that shows references as written.
      {"<xmp>{{.X}}</xmp>", "<", "ERROR: page.html:1:8: {{.X}} inside <xmp> is not supported"},
      {"<iframe>{{.X}}</iframe>", "<", "ERROR: page.html:1:11: {{.X}} inside <iframe> is not supported"},
      {"<noembed>{{.X}}</noembed>", "<", "ERROR: page.html:1:12: {{.X}} inside <noembed> is not supported"},
      {"<noframes>{{.X}}</noframes>", "<", "ERROR: page.html:1:13: {{.X}} inside <noframes> is not supported"},
      // <noscript> is HTML without scripts and raw text with them: both readings must agree
      // on where it ends.
      {"<noscript>{{.X}}</noscript>", "<", "<noscript>&lt;</noscript>"},
      {"<noscript><a href=\"{{.X}}\">x</a></noscript><script>var a = {{.X}};</script>", "javascript:x",
       "<noscript><a href=\"#unsafe\">x</a></noscript><script>var a = \"javascript:x\";</script>"},
      {"<noscript><p title=\"</noscript><script>alert(1)</script>\">x</p></noscript>", "",
       "ERROR: page.html:1:21: \"</noscript\" where it is no end tag of the <noscript>"},
      {"<noscript><textarea></noscript>", "", "ERROR: page.html:1:21: \"</noscript\" where it is no end tag"},
      {"<noscript><svg></noscript>", "", "ERROR: page.html:1:16: \"</noscript\" where it is no end tag"},
      {"<noscript><p title=\"</nos{{.X}}\">", "",
       "ERROR: page.html:1:28: {{.X}} right after \"</nos\" inside <noscript>"},
      {"<plaintext>{{.X}}", "<", "ERROR: page.html:1:14: {{.X}} inside <plaintext> is not supported"},
      // Messages that name the place and the way out.
      {"<p title=\"a>\n<p>{{.X}}</p>\n", "",
       "ERROR: page.html:1:10: the quote that opens this attribute value is never closed"},
      {"<script>var a = `${{{.X}}}`;</script>", "",
       "ERROR: page.html:1:21: unexpected '{' in action; \"{{{\" opens an action with a '{' in it: to write a '{' "
       "right "
       "before an action, put a space between them (\"${ {{.Title}} }\")"},
      // Which quote differs.
      {"{{if .A}}<p title=\"{{else}}<p title='{{end}}x\">", "",
       "ERROR: page.html:1:3: {{if}} branches end in different contexts: a double-quoted attribute value and a "
       "single-quoted attribute value"},
  });
}

}  // namespace

namespace {

// Each of these ran script in a browser from a value the engine took for text.
TEST(BrowserReading, PlacesWhereTheBrowserReadTheJoinedPage) {
  const std::string focus = "x onerror=alert(1);y--";
  expectCases({
      // A value's dashes and the text's '>' end the "<!--" of a script, and with it the
      // double escaping the engine would still be in.
      {"<script><!--\nvar t = \"{{.X}}>\";\nvar s = '<script></script><img src=x alt={{.X}}>';\n--></script>", focus,
       "ERROR: page.html:2:16: '>' right after a value in a script after \"<!--\""},
      {"<script><!--\nvar t = \"-{{.X}}->\";\n--></script>", "", "ERROR: page.html:2:18: '>' right after a value"},
      {"<script><!--\nvar t = \"{{.X}}-->\";</script>", "a-", "<script><!--\nvar t = \"a--->\";</script>"},
      {"<script>var t = \"{{.X}}>\";</script>", focus, "<script>var t = \"x onerror=alert(1);y-->\";</script>"},
      // A character reference cut by an action that prints nothing is read whole.
      {"<iframe src=\"&#10{{$x := 1}}6;avascript:{{.X}}\"></iframe>", "alert(1)",
       "ERROR: page.html:1:43: {{.X}} inside a javascript:, data: or vbscript: URL"},
      {"<iframe srcdoc=\"&l{{$x := 1}}t;script&gt;{{.X}}\"></iframe>", "",
       "ERROR: page.html:1:44: {{.X}} inside srcdoc"},
      {"<b onclick=\"a=&quo{{if .A}}{{end}}t;{{.X}}&quot;\">", "\"+alert(1)+\"",
       "<b onclick=\"a=&quot;\\u0022&#43;alert(1)&#43;\\u0022&quot;\">"},
      {"<a href=\"javascript&col{{$x := 1}}on;{{.X}}\">", "", "ERROR: page.html:1:40: {{.X}} inside a javascript:"},
      {"<svg><set attributeName=\"hr&#10{{$x := 1}}1;f\" to=\"{{.X}}\"/></svg>", "javascript:alert(1)",
       "<svg><set attributeName=\"hr&#101;f\" to=\"#unsafe\"/></svg>"},
      {"<a href=\"&#10{{if .A}}6{{end}};avascript:x\">", "",
       "ERROR: page.html:1:16: {{if}} branches end in different contexts: a double-quoted URL attribute value, with a "
       "character reference that the branches continue differently (\"&#106\" and \"&#10\")"},
      {"<p title=\"&am{{$x := 1}}p;{{.X}}\">", "<", "<p title=\"&amp;&lt;\">"},
      // "/" before ">" of <svg> or <math> in one branch only: the browser closes it.
      {"<svg{{if .A}}/{{end}}><![CDATA[ > <img src=x title=\"]]>\" {{.X}}>", "",
       "ERROR: page.html:1:7: {{if}} branches end in different contexts: a tag, where an attribute name is expected, "
       "with a '/' before the '>' of <svg> in one branch only"},
      {"<p{{if .A}}/{{end}}>{{.X}}", "<", "<p/>&lt;"},
      // After "break label" a line break ends the statement: a '/' there starts a regular
      // expression.
      {"<script>foo: for (;;) { if (0) break foo\n/\"/; var t = \"{{.X}}\"; break }</script>", "+alert(1)+",
       "<script>foo: for (;;) { if (0) break foo\n/\"/; var t = \"+alert(1)+\"; break }</script>"},
      {"<script>foo: for (;;) { if (0) continue foo // c\n/\"/; var t = \"{{.X}}\"; break }</script>", "\"",
       "<script>foo: for (;;) { if (0) continue foo // c\n/\"/; var t = \"\\u0022\"; break }</script>"},
      {"<script>foo: for (;;) { break /* c */ foo\n/\"/; var t = \"{{.X}}\" }</script>", "\"",
       "<script>foo: for (;;) { break /* c */ foo\n/\"/; var t = \"\\u0022\" }</script>"},
      {"<script>for (;;) { break\nfoo / 2; var t = {{.X}} }</script>", "a",
       "<script>for (;;) { break\nfoo / 2; var t = \"a\" }</script>"},
      {"<script>foo: for (;;) { break foo /x/; var t = {{.X}} }</script>", "a",
       "ERROR: page.html:1:50: {{.X}} in a script after a '/'"},
      // An empty unquoted value leaves a quote after it to open a quoted value.
      {"<img src=x title={{.X}}\">\"{{.Y}}>", "",
       "ERROR: page.html:1:20: {{.X}} at the start of an unquoted attribute value, right before a quote"},
      {"<img title={{.X}}'a'>", "",
       "ERROR: page.html:1:14: {{.X}} at the start of an unquoted attribute value, right before a quote"},
      {"<img title={{.X}}a\"b>", "", "<img title=a\"b>"},
  });
}

TEST(BrowserReading, OrdinaryTemplatesThatWereRefused) {
  expectCases({
      {"<div data-online=\"{{.X}}\" data-onboarding=\"{{.X}}\" data-onload=\"{{.X}}\">", "a&b",
       "<div data-online=\"a&amp;b\" data-onboarding=\"a&amp;b\" data-onload=\"a&amp;b\">"},
      {"<script>var n = 0; {{if .A}}n = n + 1;{{end}} var v = {{.X}};</script>", "a",
       "<script>var n = 0; n = n + 1; var v = \"a\";</script>"},
      {"<script>var n = 0; {{if .A}}n++;{{else}}n--;{{end}} var v = {{.X}};</script>", "a",
       "<script>var n = 0; n++; var v = \"a\";</script>"},
      {"<script>var n = 0; {{if .A}}n = n - 1{{end}}\nvar v = {{.X}};</script>", "a",
       "<script>var n = 0; n = n - 1\nvar v = \"a\";</script>"},
      {"<iframe srcdoc=\"<p class=&quot;x&quot;>{{.X}}</p>\"></iframe>", "a",
       "<iframe srcdoc=\"<p class=&quot;x&quot;>a</p>\"></iframe>"},
      // The '}' that ends a function declaration ends a statement: a regular expression may
      // follow. The body of a function expression ends an operand.
      {"<script>function f() { return 1 }\n/x/.test(\"a\"); var t = {{.X}};</script>", "<b>",
       "<script>function f() { return 1 }\n/x/.test(\"a\"); var t = \"\\u003cb\\u003e\";</script>"},
      {"<script>function* g(a, b) { yield a }\n/\"/.test(s); var t = \"{{.X}}\";</script>", "\"",
       "<script>function* g(a, b) { yield a }\n/\"/.test(s); var t = \"\\u0022\";</script>"},
      {"<script>var h = function () { return 1 } / 2; var t = {{.X}};</script>", "a",
       "<script>var h = function () { return 1 } / 2; var t = \"a\";</script>"},
      {"<script>var k = x => function () {} / \"/\"; var t = {{.X}};</script>", "a",
       "<script>var k = x => function () {} / \"/\"; var t = \"a\";</script>"},
      // After "return" a '{' on the same line opens an object; after a line break, a block.
      {"<script>function f() { return {a: 1} / 2 } var t = {{.X}};</script>", "a",
       "<script>function f() { return {a: 1} / 2 } var t = \"a\";</script>"},
      {"<script>function f() { return\n{ }\n/\"/.test(s); var t = \"{{.X}}\" }</script>", "\"",
       "<script>function f() { return\n{ }\n/\"/.test(s); var t = \"\\u0022\" }</script>"},
  });
}

}  // namespace

namespace {

// A '.' right after a decimal number is its point: the number is an operand, and a '/'
// after it divides.
TEST(BrowserReading, NumbersThatEndInADecimalPoint) {
  const std::string pwn = "window.__pwn=1";
  expectCases({
      {"<script>var a = 1./2, b = \"/\"; var c = {{.X}};</script>", pwn,
       "<script>var a = 1./2, b = \"/\"; var c = \"window.__pwn=1\";</script>"},
      {"<script>var r = 16./9 + \"/\"; var c = {{.X}};</script>", pwn,
       "<script>var r = 16./9 + \"/\"; var c = \"window.__pwn=1\";</script>"},
      {"<button onclick=\"var a = 1./2, b = '/'; f({{.X}})\">", pwn,
       "<button onclick=\"var a = 1./2, b = '/'; f(&#34;window.__pwn=1&#34;)\">"},
      {"<script>var a = 1_000./2, b = \"/\"; var c = {{.X}};</script>", "a",
       "<script>var a = 1_000./2, b = \"/\"; var c = \"a\";</script>"},
      // A '.' after a name reads a property.
      {"<script>var a = x./\"/; var c = \"{{.X}}\";</script>", "\"",
       "<script>var a = x./\"/; var c = \"\\u0022\";</script>"},
      // After branches that end in different words the '.' may be a number's point.
      {"<script>var a = {{if .A}}1{{else}}x{{end}}./2; var c = {{.X}};</script>", "a",
       "ERROR: page.html:1:58: {{.X}} in a script after a '/' that could start a division or a regular expression"},
  });
}

}  // namespace

namespace {

// Whether <font> ends SVG depends on its color, face and size attributes: where branches
// differ on them, and the rest of the tag does not settle it, no value may follow.
TEST(BrowserReading, FontAttributesInBranchesInsideSvg) {
  auto with = [](const std::string& attrs) {
    return "<svg><font " + attrs + "><title><img src=x onerror={{.X}}></title></font></svg>";
  };
  const std::string unsure = "{{.X}} after <svg><font> whose color, face or size attribute only some branches write";
  expectCases({
      {with("{{if .A}}color=\"red\"{{end}}"), "window.__pwn=1", "ERROR: page.html:1:68: " + unsure},
      {with("{{if .A}}class=\"a\"{{else}}size=\"3\"{{end}}"), "window.__pwn=1", "ERROR: page.html:1:82: " + unsure},
      {with("{{with .X}}face=\"x\"{{end}}"), "window.__pwn=1", "ERROR: page.html:1:67: " + unsure},
      {with("{{if .A}}{{template \"c\"}}{{end}}") + "{{define \"c\"}}color=\"red\"{{end}}", "window.__pwn=1",
       "ERROR: page.html:1:73: " + unsure},
      {with("{{if .A}} color{{end}}"), "window.__pwn=1", "ERROR: page.html:1:63: " + unsure},
      {"<svg><font {{range .X}}color=red {{end}}><title>{{.X}}</title></font></svg>", "",
       "ERROR: page.html:1:51: " + unsure},
      // Both branches alike, an attribute after them, or outside SVG: the reading is known.
      {"<svg><font {{if .A}}color='red'{{else}}size='3'{{end}}><title>{{.X}}</title></font></svg>", "<b>",
       "<svg><font color='red'><title>&lt;b&gt;</title></font></svg>"},
      {"<svg><font {{if .A}}color='red'{{end}} size=1><title>{{.X}}</title></font></svg>", "<b>",
       "<svg><font color='red' size=1><title>&lt;b&gt;</title></font></svg>"},
      {"<font {{if .A}}color='red'{{end}}><title>{{.X}}</title></font>", "<b>",
       "<font color='red'><title>&lt;b&gt;</title></font>"},
  });
}

}  // namespace

namespace {

const std::string kJsUrl = "javascript:window.__pwn=1";

// The browser keeps the first of two attributes with one name: it alone decides how the
// tag reads, and a later one is inert text.
TEST(BrowserReading, RepeatedAttributesFollowTheFirst) {
  expectCases({
      {"<svg><a><set attributeName=\"href\" attributeName=\"fill\" to=\"{{.X}}\"/><text>t</text></a></svg>", kJsUrl,
       "<svg><a><set attributeName=\"href\" attributeName=\"fill\" to=\"#unsafe\"/><text>t</text></a></svg>"},
      {"<svg><a><animate attributeName=\"href\" attributeName=\"x\" values=\"{{.X}}\"/></a></svg>", kJsUrl,
       "ERROR: page.html:1:67: {{.X}} inside the values of an SVG animation"},
      {"<svg><a><set {{if .A}}attributeName=\"href\"{{end}} attributeName=\"x\" to=\"{{.X}}\"/></a></svg>", kJsUrl,
       "<svg><a><set attributeName=\"href\" attributeName=\"x\" to=\"#unsafe\"/></a></svg>"},
      {"<svg><rect><set attributeName=\"x\" attributeName=\"href\" to=\"{{.X}}\"/></rect></svg>", kJsUrl,
       "<svg><rect><set attributeName=\"x\" attributeName=\"href\" to=\"javascript:window.__pwn=1\"/></rect></svg>"},
      // A repeated URL, script or CSS attribute is text.
      {"<a href=\"/a\" href=\"{{.X}}\" onclick=\"f()\" onclick=\"{{.X}}\">", "\" x",
       "<a href=\"/a\" href=\"&#34; x\" onclick=\"f()\" onclick=\"&#34; x\">"},
      {"<a title=\"{{.X}}\" {{if .A}}href=\"/a\"{{end}} href=\"{{.X}}\">", kJsUrl,
       "<a title=\"javascript:window.__pwn=1\" href=\"/a\" href=\"#unsafe\">"},
      {"<svg><rect fill=\"red\" fill=\"{{.X}}\"/></svg>", "url(x)", "<svg><rect fill=\"red\" fill=\"url(x)\"/></svg>"},
  });
}

// SVG presentation attributes are CSS: url(...) in them loads what it names.
TEST(BrowserReading, SvgPresentationAttributesAreCss) {
  const std::string css = "url(https://evil.test/m.svg#a)";
  expectCases({
      {"<svg><rect mask=\"{{.X}}\"/></svg>", css,
       "ERROR: page.html:1:20: {{.X}} inside an SVG presentation attribute (mask) is not supported"},
      {"<svg><g><path fill=\"{{.X}}\" stroke=\"red\"/></g></svg>", css,
       "ERROR: page.html:1:23: {{.X}} inside an SVG presentation attribute (fill)"},
      {"<svg><rect style=\"fill: {{.X}}\"/></svg>", css, "ERROR: page.html:1:27: {{.X}} inside a style attribute"},
      {"<svg><rect><set attributeName=\"filter\" to=\"{{.X}}\"/></rect></svg>", css,
       "ERROR: page.html:1:46: {{.X}} inside an SVG presentation attribute (or an animation of one)"},
      {"<svg><rect><animate attributeName=\"clip-path\" values=\"{{.X}}\"/></rect></svg>", css,
       "ERROR: page.html:1:57: {{.X}} inside an SVG presentation attribute (or an animation of one)"},
      // Outside SVG, and in other SVG attributes, the value is text.
      {"<p fill=\"{{.X}}\" mask=\"{{.X}}\">", css,
       "<p fill=\"url(https://evil.test/m.svg#a)\" mask=\"url(https://evil.test/m.svg#a)\">"},
      {"<svg><rect width=\"{{.X}}\" class=\"{{.X}}\"/><foreignObject><div "
       "title=\"{{.X}}\"></div></foreignObject></svg>",
       "a", "<svg><rect width=\"a\" class=\"a\"/><foreignObject><div title=\"a\"></div></foreignObject></svg>"},
  });
}

// Attributes that hold URLs though their names do not say so.
TEST(BrowserReading, RefreshPingAndImageSrcset) {
  expectCases({
      {"<meta http-equiv=\"refresh\" content=\"0; url={{.X}}\">", kJsUrl,
       "<meta http-equiv=\"refresh\" content=\"0; url=#unsafe\">"},
      {"<meta http-equiv=\"Refresh\" content=\"5;URL='{{.X}}'\">", "https://x.test/a b",
       "<meta http-equiv=\"Refresh\" content=\"5;URL='https://x.test/a%20b'\">"},
      {"<meta http-equiv=\"refresh\" content=\"0; url=/docs/{{.X}}\">", "a b",
       "<meta http-equiv=\"refresh\" content=\"0; url=/docs/a%20b\">"},
      {"<meta http-equiv=\"refresh\" content=\"0; {{.X}}\">", kJsUrl,
       "ERROR: page.html:1:42: {{.X}} in the time of a refresh, or before its \"url=\""},
      {"<meta http-equiv=\"refresh\" content=\"{{.X}}\">", kJsUrl, "ERROR: page.html:1:39: {{.X}} in the time"},
      {"<meta content=\"0; url={{.X}}\" http-equiv=\"refresh\">", kJsUrl,
       "ERROR: page.html:1:50: http-equiv=\"refresh\" after a content attribute with a value in it"},
      {"<meta http-equiv=\"{{.Y}}\" content=\"0; url={{.X}}\">", kJsUrl,
       "<meta http-equiv=\"href\" content=\"0; url=#unsafe\">"},
      {"<meta http-equiv=\"refresh\" http-equiv=\"x\" content=\"0;url={{.X}}\">", kJsUrl,
       "<meta http-equiv=\"refresh\" http-equiv=\"x\" content=\"0;url=#unsafe\">"},
      // Without a time there is no refresh: the content is text.
      {"<meta http-equiv=\"refresh\" content=\"x{{.X}}\">", "a b", "<meta http-equiv=\"refresh\" content=\"xa b\">"},
      // The ordinary <meta> keeps its text.
      {"<meta name=\"description\" content=\"{{.X}}\"><meta http-equiv=\"content-type\" content=\"{{.X}}\">", "a b",
       "<meta name=\"description\" content=\"a b\"><meta http-equiv=\"content-type\" content=\"a b\">"},
      {"<a href=\"/a\" ping=\"/p {{.X}}\">", kJsUrl, "<a href=\"/a\" ping=\"/p #unsafe\">"},
      {"<a href=\"/a\" ping=\"{{.X}}\">", "/p javascript:x", "<a href=\"/a\" ping=\"/p%20javascript:x\">"},
      {"<link rel=\"preload\" as=\"image\" imagesrcset=\"{{.X}} 2x\">", kJsUrl,
       "<link rel=\"preload\" as=\"image\" imagesrcset=\"#unsafe 2x\">"},
  });
}

}  // namespace

namespace {

// A <script> of a type that is not JavaScript is a data block: the browser does not run
// it, and the page's own script usually inserts its text as HTML.
TEST(BrowserReading, ScriptTypesThatAreNotJavaScript) {
  const std::string data = "inside a <script> whose type is not JavaScript, JSON or a module is not supported";
  expectCases({
      {"<script type=\"text/template\"><a href=\"{{.X}}\">x</a></script>", kJsUrl,
       "ERROR: page.html:1:41: {{.X}} " + data},
      {"<script type=\"text/x-template\">{{.X}}</script>", "a", "ERROR: page.html:1:34: {{.X}} " + data},
      {"<script type=\"text/javascript; charset=utf-8\">var a = {{.X}};</script>", "a",
       "ERROR: page.html:1:57: {{.X}} " + data},
      {"<script language=\"vbscript\">a = {{.X}}</script>", "a", "ERROR: page.html:1:35: {{.X}} " + data},
      {"<script type=\"text/plain\" type=\"text/javascript\">var a = {{.X}};</script>", "a",
       "ERROR: page.html:1:60: {{.X}} " + data},
      {"<script type=\"{{.Y}}\">var a = {{.X}};</script>", "a",
       "ERROR: page.html:1:33: {{.X}} inside a <script> whose type a value or a branch decides"},
      {"<script {{if .A}}type=\"text/html\"{{end}}>var a = {{.X}};</script>", "a",
       "ERROR: page.html:1:52: {{.X}} inside a <script> whose type a value or a branch decides"},
      // JavaScript, modules and JSON are read as JavaScript.
      {"<script type=\" Text/JavaScript \">var a = {{.X}};</script><script type=\"module\">var b = {{.X}};</script>",
       "<",
       "<script type=\" Text/JavaScript \">var a = \"\\u003c\";</script><script type=\"module\">var b = "
       "\"\\u003c\";</script>"},
      {"<script type=\"application/ld+json\">{\"name\": {{.X}}}</script><script language=\"javascript\">a = "
       "{{.X}}</script>",
       "<",
       "<script type=\"application/ld+json\">{\"name\": \"\\u003c\"}</script><script language=\"javascript\">a = "
       "\"\\u003c\"</script>"},
      {"<script type=\"text/javascript\" language=\"vbscript\">var a = {{.X}};</script>", "a",
       "<script type=\"text/javascript\" language=\"vbscript\">var a = \"a\";</script>"},
  });
}

}  // namespace

namespace {

// After the template's own '?' or '#', a value is one part of the query or fragment: the
// reserved characters are percent-encoded. A whole URL keeps its '?', '&' and '#'.
TEST(BrowserReading, ValuesInAQueryStayOneParameter) {
  expectCases({
      {"<a href=\"/search?q={{.X}}&amp;lang=en\">", "x&lang=de&redirect=https://evil.test/#",
       "<a href=\"/search?q=x%26lang%3dde%26redirect%3dhttps%3a%2f%2fevil.test%2f%23&amp;lang=en\">"},
      {"<a href=\"https://share.test/?text={{.X}}\">", "C# & C++ tips",
       "<a href=\"https://share.test/?text=C%23%20%26%20C%2b%2b%20tips\">"},
      {"<a href=\"/p#{{.X}}\">", "a b?c=%41", "<a href=\"/p#a%20b%3fc%3d%2541\">"},
      {"<a href=/s?q={{.X}}>", "a b=c", "<a href=/s?q=a%20b%3dc>"},
      {"<meta http-equiv=\"refresh\" content=\"0; url=/s?q={{.X}}\">", "a&b",
       "<meta http-equiv=\"refresh\" content=\"0; url=/s?q=a%26b\">"},
      {"<a href=\"/s{{if .A}}?x=1&amp;y={{end}}{{.X}}\">", "a&b", "<a href=\"/s?x=1&amp;y=a%26b\">"},
      // A whole URL, and the path before the template's '?', keep the URL's own characters.
      {"<a href=\"{{.X}}\">", "/search?q=a&lang=de#top", "<a href=\"/search?q=a&amp;lang=de#top\">"},
      {"<a href=\"/docs/{{.X}}?v=1\">", "a/b?c", "<a href=\"/docs/a/b?c?v=1\">"},
      {"<img srcset=\"/a.png?v={{.X}} 2x\">", "1,2", "<img srcset=\"/a.png?v=1%2c2 2x\">"},
  });
}

}  // namespace
