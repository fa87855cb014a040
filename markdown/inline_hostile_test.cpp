// Inputs shaped to make a naive inline parser quadratic. Each must convert in time that
// only a blow-up could exceed (the bound is generous; sizes make quadratic cost take
// minutes even without sanitizers).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>

#include "markdown/html.h"

namespace markdown {
namespace {

// Builds each input from a table of generators, renders it once through renderInlines and checks
// the elapsed time and that some output came back. A case's flag picks which of two reference maps
// the render sees: one holding a single definition, or an empty one. The rendered text itself is
// not compared with anything, so wrong markup would pass here. Adding a case takes just a new
// table row.
std::string repeat(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; i++) s.append(unit);
  return s;
}

struct HostileCase {
  const char* Name;
  // Called inside the loop, so one case's text is freed before the next is built.
  std::function<std::string()> Make;
  // True renders with the map that defines foo; false renders with the empty map.
  bool WithRefs;
};

TEST(InlineHostile, ConvertsInLinearTime) {
  // The lambdas below use this without capturing it, which works because it is a constant passed
  // by value; were repeat to take n by reference, they would need a capture.
  constexpr size_t kCount = 50000;
  const HostileCase cases[] = {
      {"open brackets", [] { return repeat("[", kCount); }, true},
      {"open image brackets", [] { return repeat("![", kCount); }, true},
      {"brackets then closers", [] { return repeat("[", kCount) + repeat("]", kCount); }, true},
      {"image brackets then links", [] { return repeat("![", kCount) + repeat("[a](b)", kCount); }, false},
      {"nested links", [] { return repeat("[", kCount) + "a" + repeat("](b)", kCount); }, false},
      {"parens in destination", [] { return "[a](" + repeat("(", kCount); }, false},
      {"repeated unclosed destinations", [] { return repeat("[a](", kCount); }, false},
      {"destination then unclosed titles", [] { return repeat("[a](b \"", kCount); }, false},
      {"star openers", [] { return repeat("*a ", kCount); }, false},
      {"underscore openers", [] { return repeat("_a ", kCount); }, false},
      {"star run openers", [] { return repeat("**a ", kCount); }, false},
      {"an opener waiting while emphasis closes", [] { return "_p " + repeat("*a* x* ", kCount); }, false},
      {"alternating openers", [] { return repeat("*_", kCount) + "a"; }, false},
      {"alternating mixed", [] { return repeat("*a_ ", kCount) + repeat("_a* ", kCount); }, false},
      {"openers then one closer each kind", [] { return repeat("*a **a _a __a ", kCount) + "a* a_"; }, false},
      {"rule of three stack", [] { return repeat("a***b ", kCount) + repeat("a*b ", kCount); }, false},
      {"unclosed angle brackets", [] { return repeat("<a", kCount); }, false},
      {"unclosed comments", [] { return repeat("<!--", kCount); }, false},
      {"unclosed processing instructions", [] { return repeat("<?", kCount); }, false},
      {"unclosed CDATA", [] { return repeat("<![CDATA[", kCount); }, false},
      {"unclosed declarations", [] { return repeat("<!A", kCount); }, false},
      {"unclosed attribute values", [] { return repeat("<a b='", kCount); }, false},
      {"backtick run then shorter runs", [] { return repeat("`", 5000) + repeat("a`", kCount); }, false},
      {"growing backtick runs",
       [] {
         std::string s;
         // Runs of 1 to 699 backticks, 244650 in all, each set off by an "a". No two have equal
         // length, so none can close another as a code span.
         for (size_t i = 1; i < 700; i++) s += repeat("`", i) + "a";
         return s;
       },
       false},
      {"tildes", [] { return repeat("~a ", kCount) + repeat("a~~ ", kCount); }, false},
      {"tilde mix", [] { return repeat("~~a~", kCount); }, false},
      {"reference used many times", [] { return repeat("[foo] ", kCount); }, true},
      {"full references many times", [] { return repeat("[a][foo] ", kCount); }, true},
      {"long bracket label", [] { return "[" + repeat("a", 10 * kCount) + "]"; }, true},
      {"entities", [] { return repeat("&amp;&#x41;&bogus", kCount); }, false},
      {"hard breaks", [] { return repeat("a  \n", kCount); }, false},
      {"escapes", [] { return repeat("\\*\\[", kCount); }, false},
  };
  RefMap refs;
  // The key must match the label in the "[foo] " and "[a][foo] " cases, or they would exercise
  // failed lookups instead of resolved links.
  refs.emplace("foo", LinkRef{"/url", "", false, "/url"});
  RefMap none;
  for (const HostileCase& c : cases) {
    // Built before the clock starts, so generation is not timed, and kept in a named variable
    // because the parse needs the text to outlive it.
    std::string text = c.Make();
    std::string out;
    auto start = std::chrono::steady_clock::now();
    // A fresh scratch per case keeps capacity grown by an earlier input from helping a later one;
    // its first-use setup therefore counts in the time.
    InlineScratch scratch;
    renderInlines(text, c.WithRefs ? refs : none, scratch, out);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Checked only after the render returns, so a slow case is reported, not cut short. EXPECT
    // lets the remaining cases still run.
    EXPECT_LT(secs, 5.0) << c.Name;
    EXPECT_FALSE(out.empty()) << c.Name;
  }
}

}  // namespace
}  // namespace markdown
