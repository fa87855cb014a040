// The inline pass through renderInlines: the output forms of the site's profile and the
// parsing rules most easily broken. The example suites cover the rest.
#include <gtest/gtest.h>

#include <string>

#include "markdown/html.h"

namespace markdown {
namespace {

// Compares inline Markdown with the exact HTML it must give, byte for byte. The tables of input
// and wanted output go through expectCases, where render gives each input its own scratch memory;
// one test shares a scratch between calls on purpose, to show that nothing carries over. The last
// two tests leave rendering aside and call parseLinkRefDef, checking how many bytes it consumes as
// well as what it stores.
struct Case {
  std::string In;
  std::string Want;
};

// Without refs the map is empty, so text in reference form finds no definition and stays text.
std::string render(std::string_view text, const RefMap& refs = {}) {
  std::string out;
  InlineScratch scratch;
  renderInlines(text, refs, scratch, out);
  return out;
}

// A mismatch is reported with its input and the loop goes on, so one run shows all failing cases
// of a table.
void expectCases(const std::vector<Case>& cases, const RefMap& refs = {}) {
  for (const Case& c : cases) EXPECT_EQ(render(c.In, refs), c.Want) << "input: " << c.In;
}

// The four are "&", "<", ">" and the double quote; an apostrophe stays as it is. The NUL case
// needs an explicit length of 3, because a plain literal would end at the NUL, and it gives
// U+FFFD. Its wanted string is split before "b", since "b" is a hex digit and would be read into
// the escape \xBD.
TEST(RenderInlines, EscapesExactlyFourCharacters) {
  expectCases({
      {"Tom's & Jerry's <3 \"quoted\"", "Tom's &amp; Jerry's &lt;3 &quot;quoted&quot;"},
      {std::string("a\0b", 3), "a\xEF\xBF\xBD"
                               "b"},
      {"plain -- text... \"straight\"", "plain -- text... &quot;straight&quot;"},
      {"http://example.com stays text", "http://example.com stays text"},
      {"1 < 2 > 0", "1 &lt; 2 &gt; 0"},
  });
}

// Zero, a surrogate (D800) and a value above 10FFFF become U+FFFD, while 1114111, which is 10FFFF,
// is the last one kept. Eight decimal or seven hex digits are too many, so those stay text. Names
// are matched by case: "&AMP;" resolves and "&Amp;" does not. A resolved "&" is escaped again on
// output, and "&ngE;" yields two code points.
TEST(RenderInlines, ResolvesEscapesAndReferences) {
  expectCases({
      {"\\*not em\\* \\\\ \\a", "*not em* \\ \\a"},
      {"&amp; &copy; &#35; &#x22; &ngE;", "&amp; \xC2\xA9 # &quot; \xE2\x89\xA7\xCC\xB8"},
      {"&#0; &#xD800; &#x110000; &#1114111;", "\xEF\xBF\xBD \xEF\xBF\xBD \xEF\xBF\xBD \xF4\x8F\xBF\xBF"},
      {"&#12345678; &#x1234567; &bogus; &amp &#; &#x;",
       "&amp;#12345678; &amp;#x1234567; &amp;bogus; &amp;amp &amp;#; &amp;#x;"},
      {"&AMP; &Amp;", "&amp; &amp;Amp;"},
  });
}

// One space is stripped from each side unless the content is all spaces, so "`  `" keeps both.
// Backslashes and character references mean nothing inside code. Outside it, the backslash in
// "\``code`" takes the first backtick away and leaves a run of one, which pairs with the last.
TEST(RenderInlines, CodeSpans) {
  expectCases({
      {"`a < b & \"c\"`", "<code>a &lt; b &amp; &quot;c&quot;</code>"},
      {"`` a`b ``", "<code>a`b</code>"},
      {"`  `", "<code>  </code>"},
      {"`one\ntwo`", "<code>one two</code>"},
      {"`\\*` *x*", "<code>\\*</code> <em>x</em>"},
      {"```a``", "```a``"},
      {"\\``code`", "`<code>code</code>"},
      {"`&amp;`", "<code>&amp;amp;</code>"},
      // A search for a closer that fails passes runs that later openers close on.
      {"``[`c`]`c`", "``[<code>c</code>]<code>c</code>"},
      {"``` `a` `b` ``x`` `c`", "``` <code>a</code> <code>b</code> <code>x</code> <code>c</code>"},
      {"`` ` `a` ``", "<code>` `a`</code>"},
  });
}

// In "*foo**bar*" the "**" could both open and close, and 1 + 2 is a multiple of three, so it may
// not pair with either single "*" and stays text. In "*foo**bar**baz*" the inner runs add up to 4
// and do pair. Tildes pair only with a run of the same length, one or two. In "*a ~~b* c~~" the
// closing "*" drops the "~~" opener inside it, so the later "~~" finds no partner.
TEST(RenderInlines, EmphasisAndStrikethrough) {
  expectCases({
      {"*em* _em_ **strong** __strong__", "<em>em</em> <em>em</em> <strong>strong</strong> <strong>strong</strong>"},
      {"***both***", "<em><strong>both</strong></em>"},
      {"*foo**bar**baz*", "<em>foo<strong>bar</strong>baz</em>"},
      {"*foo**bar*", "<em>foo**bar</em>"},
      {"foo*bar*", "foo<em>bar</em>"},
      {"foo_bar_", "foo_bar_"},
      {"a * b *", "a * b *"},
      {"**unclosed *em*", "**unclosed <em>em</em>"},
      {"~one~ ~~two~~ ~~~three~~~", "<del>one</del> <del>two</del> ~~~three~~~"},
      {"~~mixed~ ~a ~", "~~mixed~ ~a ~"},
      {"*a ~~b* c~~", "<em>a ~~b</em> c~~"},
      {"\xC2\xA1*a*\xC2\xA1", "\xC2\xA1<em>a</em>\xC2\xA1"},  // Unicode punctuation flanks
      {"a*\xE2\x82\xAC*b", "a*\xE2\x82\xAC*b"},               // a currency symbol counts as punctuation
      {"a*\xC3\xA9*b", "a<em>\xC3\xA9</em>b"},
      {"*a\xC2\xA0*", "*a\xC2\xA0*"},  // no-break space is white space
  });
}

// Links don't nest: in "[a [b](c)](d)" the inner one wins and the outer brackets stay text, but an
// image may stand inside a link. Brackets bind tighter than emphasis, so "*[a*](b)" has none.
// Destinations are resolved first and percent-encoded afterwards: "%41" is kept, while the "%" of
// "%2x" becomes "%25" because two hex digits don't follow. In 'it''s' the title ends at the second
// quote, and the rest spoils the link.
TEST(RenderInlines, LinksAndImages) {
  expectCases({
      {"[a](/u \"t\")", "<a href=\"/u\" title=\"t\">a</a>"},
      {"[a](<b c> 'it''s')", "[a](<b c> 'it''s')"},
      {"[a](<b c> (x))", "<a href=\"b%20c\" title=\"x\">a</a>"},
      {"[a]()", "<a href=\"\">a</a>"},
      {"[a](javascript:alert(1))", "<a href=\"javascript:alert(1)\">a</a>"},
      {"[a](/\xC3\xA4?q=1&r=\"%2x%41)", "<a href=\"/%C3%A4?q=1&amp;r=%22%252x%41\">a</a>"},
      {"[a](/x\\)y&ouml;)", "<a href=\"/x)y%C3%B6\">a</a>"},
      {"[a](/p [q] {r} | ^)", "[a](/p [q] {r} | ^)"},
      {"[a](</p [q] {r} | ^ \\ `>)", "<a href=\"/p%20%5Bq%5D%20%7Br%7D%20%7C%20%5E%20%5C%20%60\">a</a>"},
      {"[a](/u \"&quot;x&amp;\")", "<a href=\"/u\" title=\"&quot;x&amp;\">a</a>"},
      {"![alt *em* `c` [l](x)](/i.png \"T\")", "<img src=\"/i.png\" alt=\"alt em c l\" title=\"T\">"},
      {"![a ![b](c)](d)", "<img src=\"d\" alt=\"a b\">"},
      {"[a [b](c)](d)", "[a <a href=\"c\">b</a>](d)"},
      {"[![i](s)](d)", "<a href=\"d\"><img src=\"s\" alt=\"i\"></a>"},
      {"*[a*](b)", "*<a href=\"b\">a*</a>"},
      {"[a *b](c)*", "<a href=\"c\">a *b</a>*"},
      {"[a](b\n\"t\")", "<a href=\"b\" title=\"t\">a</a>"},
      {"[a](((((((((((((((((((((((((((((((((((x))))))))))))))))))))))))))))))))))",
       "[a](((((((((((((((((((((((((((((((((((x))))))))))))))))))))))))))))))))))"},
      {"[a](((x)))", "<a href=\"((x))\">a</a>"},
  });
}

TEST(RenderInlines, ReferenceLinks) {
  RefMap refs;
  // The map is filled by hand here, so its keys must already be in the form normalizeLabel gives:
  // folded, trimmed, with inner white space as one space. That is how "[ a \n  B ]" finds "a b"
  // and a capital sharp s finds "ss".
  refs.emplace("foo", LinkRef{"/f\xC3\xBC", "T \"q\"", true, "/f\xC3\xBC"});
  refs.emplace("ss", LinkRef{"/ss", "", false, "/ss"});
  refs.emplace("a b", LinkRef{"/ab", "", false, "/ab"});
  // In "[x][nope][foo]" the label "nope" has no definition, so "[x]" becomes text and "[nope]" is
  // free to take "[foo]" as its label.
  expectCases(
      {
          {"[foo] [FOO][] [x][Foo]", "<a href=\"/f%C3%BC\" title=\"T &quot;q&quot;\">foo</a> "
                                     "<a href=\"/f%C3%BC\" title=\"T &quot;q&quot;\">FOO</a> "
                                     "<a href=\"/f%C3%BC\" title=\"T &quot;q&quot;\">x</a>"},
          {"[\xE1\xBA\x9E] [SS]", "<a href=\"/ss\">\xE1\xBA\x9E</a> <a href=\"/ss\">SS</a>"},
          {"[ a \n  B ]", "<a href=\"/ab\"> a\nB </a>"},
          {"[x][nope] [nope]", "[x][nope] [nope]"},
          {"[x][nope][foo]", "[x]<a href=\"/f%C3%BC\" title=\"T &quot;q&quot;\">nope</a>"},
          {"![foo]", "<img src=\"/f%C3%BC\" alt=\"foo\" title=\"T &quot;q&quot;\">"},
          {"[[foo]]", "[<a href=\"/f%C3%BC\" title=\"T &quot;q&quot;\">foo</a>]"},
          {"\\[foo]", "[foo]"},
      },
      refs);
}

// An autolink takes its content literally: the backslash is percent-encoded and "&amp;" shows as
// "&amp;amp;". A space rules out a URI, and a host label may not begin or end with a hyphen. Raw
// HTML is copied, except that a NUL becomes U+FFFD; in an image description tags are escaped into
// the alt text instead. "<a b=c=d>" is no tag because an unquoted value can't hold "=".
TEST(RenderInlines, AutolinksAndRawHtml) {
  expectCases({
      {"<https://ex.com/a b>", "&lt;https://ex.com/a b&gt;"},
      {"<https://ex.com/\xC3\xA4?a=1&b=[2]>",
       "<a href=\"https://ex.com/%C3%A4?a=1&amp;b=%5B2%5D\">https://ex.com/\xC3\xA4?a=1&amp;b=[2]</a>"},
      {"<https://ex.com/\\&amp;>", "<a href=\"https://ex.com/%5C&amp;amp;\">https://ex.com/\\&amp;amp;</a>"},
      {"<Foo.Bar@Example.com>", "<a href=\"mailto:Foo.Bar@Example.com\">Foo.Bar@Example.com</a>"},
      {"<MAILTO:a@b.c>", "<a href=\"MAILTO:a@b.c\">MAILTO:a@b.c</a>"},
      {"<a@-b.c> <a@b-.c>", "&lt;a@-b.c&gt; &lt;a@b-.c&gt;"},
      {"a <span class=\"x\" data-y='z' hidden>b</span> c", "a <span class=\"x\" data-y='z' hidden>b</span> c"},
      {"<!-- c --> <!--> <!---> <?pi?> <!DOCTYPE x> <![CDATA[ <b> ]]>",
       "<!-- c --> <!--> <!---> <?pi?> <!DOCTYPE x> <![CDATA[ <b> ]]>"},
      {"<a href=\"x\"\nclass=y/>", "<a href=\"x\"\nclass=y/>"},
      {"<a b=c=d> <1a> </a b> <a/ >", "&lt;a b=c=d&gt; &lt;1a&gt; &lt;/a b&gt; &lt;a/ &gt;"},
      {std::string("<!-- \0 -->", 10), "<!-- \xEF\xBF\xBD -->"},
      {"![x <b>y</b>](i)", "<img src=\"i\" alt=\"x &lt;b&gt;y&lt;/b&gt;\">"},
  });
}

// Two spaces or a backslash before the line end make a hard break; a single space is dropped, as
// is the next line's indentation. A backslash at the very end of the leaf has no line end to act
// on and stays. In code the two spaces remain and the line feed becomes a third.
TEST(RenderInlines, LineBreaks) {
  expectCases({
      {"a  \nb", "a<br>\nb"},
      {"a \nb", "a\nb"},
      {"a\\\nb", "a<br>\nb"},
      {"a\n   b", "a\nb"},
      {"*a  \nb*", "<em>a<br>\nb</em>"},
      {"a\\", "a\\"},
      {"`a  \nb`", "<code>a   b</code>"},
  });
}

TEST(RenderInlines, KeepsNothingBetweenLeaves) {
  // The parser's scratch memory is reused; an unfinished leaf must not leak into the next,
  // and a huge one must not change later results.
  InlineScratch scratch;
  // Captures scratch by reference, so all calls share it, while out is new each time.
  auto renderWith = [&](std::string_view text) {
    std::string out;
    renderInlines(text, {}, scratch, out);
    return out;
  };
  const std::string later = "*a* [b](c) `d` ~e~";
  // The reference result comes from render, whose scratch has never been used.
  const std::string want = render(later);
  // Leaves a bracket, an emphasis opener, an image bracket and a backtick unfinished, which is the
  // state that could leak into the next leaf.
  EXPECT_EQ(renderWith("[x *y ![z `w"), "[x *y ![z `w");
  EXPECT_EQ(renderWith(later), want);
  // None of these characters is escaped or paired, so the output is as long as the input: 200000 +
  // 200000.
  EXPECT_EQ(renderWith(std::string(200000, '[') + std::string(200000, '*')).size(), 400000u);
  EXPECT_EQ(renderWith(later), want);
  std::string out = "<p>";
  renderInlines("a&b", {}, scratch, out);
  EXPECT_EQ(out, "<p>a&amp;b");  // appends, never replaces
}

// Consumed counts bytes and includes the line end: "[foo]: /url" is 11 bytes, and its line feed
// makes 12 when the unclosed title on the next line is given up. Labels keep escapes and
// references as written, while destination and title are resolved.
TEST(ParseLinkRefDef, Definitions) {
  struct DefCase {
    std::string In;
    size_t Consumed;  // 0: no definition
    std::string Label, Dest, Title;
    bool HasTitle;
  };
  const DefCase cases[] = {
      {"[Foo Bar]: /url \"title\"\nrest", 24, "foo bar", "/url", "title", true},
      {"[foo]: <a b> 'it\\'s'", 20, "foo", "a b", "it's", true},
      {"[foo]:\n/url\n(t)\nnext", 16, "foo", "/url", "t", true},
      {"[foo]: /url\n\"unclosed\nnext", 12, "foo", "/url", "", false},
      {"[foo]: /url \"t\" junk", 0, "", "", "", false},
      {"[foo]: /url junk", 0, "", "", "", false},
      {"[foo]: /url\"t\"", 14, "foo", "/url\"t\"", "", false},
      {"[foo]: </url>\"t\"", 0, "", "", "", false},
      {"[foo]:", 0, "", "", "", false},
      {"[foo]: <>", 9, "foo", "", "", false},
      {"[ ]: /url", 0, "", "", "", false},
      {"[a[b]: /url", 0, "", "", "", false},
      {"[foo] /url", 0, "", "", "", false},
      {"[f&ouml;\\!]: /&ouml;\\! \"&amp;\"", 30, "f&ouml;\\!", "/\xC3\xB6!", "&", true},
      {"[\xE1\xBA\x9E]: /x", 9, "ss", "/x", "", false},
  };
  for (const DefCase& c : cases) {
    std::string label;
    LinkRef ref;
    size_t n = parseLinkRefDef(c.In, label, ref);
    EXPECT_EQ(n, c.Consumed) << c.In;
    // The label and definition hold nothing to compare when parsing failed or should have failed;
    // the count check above has already reported any mismatch.
    if (n == 0 || c.Consumed == 0) continue;
    EXPECT_EQ(label, c.Label) << c.In;
    EXPECT_EQ(ref.Destination, c.Dest) << c.In;
    EXPECT_EQ(ref.Title, c.Title) << c.In;
    EXPECT_EQ(ref.HasTitle, c.HasTitle) << c.In;
  }
}

// Tests both sides of the limit: 999 characters between the brackets are accepted and 1000 are
// not.
TEST(ParseLinkRefDef, LongLabelIsRejected) {
  std::string label;
  LinkRef ref;
  EXPECT_GT(parseLinkRefDef("[" + std::string(999, 'a') + "]: /u", label, ref), 0u);
  EXPECT_EQ(parseLinkRefDef("[" + std::string(1000, 'a') + "]: /u", label, ref), 0u);
}

}  // namespace
}  // namespace markdown
