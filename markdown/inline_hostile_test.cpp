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

std::string repeat(std::string_view unit, size_t n) {
  std::string s;
  s.reserve(unit.size() * n);
  for (size_t i = 0; i < n; i++) s.append(unit);
  return s;
}

struct HostileCase {
  const char* Name;
  std::function<std::string()> Make;
  bool WithRefs;
};

TEST(InlineHostile, ConvertsInLinearTime) {
  constexpr size_t n = 50000;
  const HostileCase cases[] = {
      {"open brackets", [] { return repeat("[", n); }, true},
      {"open image brackets", [] { return repeat("![", n); }, true},
      {"brackets then closers", [] { return repeat("[", n) + repeat("]", n); }, true},
      {"image brackets then links", [] { return repeat("![", n) + repeat("[a](b)", n); }, false},
      {"nested links", [] { return repeat("[", n) + "a" + repeat("](b)", n); }, false},
      {"parens in destination", [] { return "[a](" + repeat("(", n); }, false},
      {"repeated unclosed destinations", [] { return repeat("[a](", n); }, false},
      {"destination then unclosed titles", [] { return repeat("[a](b \"", n); }, false},
      {"star openers", [] { return repeat("*a ", n); }, false},
      {"underscore openers", [] { return repeat("_a ", n); }, false},
      {"star run openers", [] { return repeat("**a ", n); }, false},
      {"alternating openers", [] { return repeat("*_", n) + "a"; }, false},
      {"alternating mixed", [] { return repeat("*a_ ", n) + repeat("_a* ", n); }, false},
      {"openers then one closer each kind", [] { return repeat("*a **a _a __a ", n) + "a* a_"; }, false},
      {"rule of three stack", [] { return repeat("a***b ", n) + repeat("a*b ", n); }, false},
      {"unclosed angle brackets", [] { return repeat("<a", n); }, false},
      {"unclosed comments", [] { return repeat("<!--", n); }, false},
      {"unclosed processing instructions", [] { return repeat("<?", n); }, false},
      {"unclosed CDATA", [] { return repeat("<![CDATA[", n); }, false},
      {"unclosed declarations", [] { return repeat("<!A", n); }, false},
      {"unclosed attribute values", [] { return repeat("<a b='", n); }, false},
      {"backtick run then shorter runs", [] { return repeat("`", 5000) + repeat("a`", n); }, false},
      {"growing backtick runs", [] {
         std::string s;
         for (size_t i = 1; i < 700; i++) s += repeat("`", i) + "a";
         return s;
       }, false},
      {"tildes", [] { return repeat("~a ", n) + repeat("a~~ ", n); }, false},
      {"tilde mix", [] { return repeat("~~a~", n); }, false},
      {"reference used many times", [] { return repeat("[foo] ", n); }, true},
      {"full references many times", [] { return repeat("[a][foo] ", n); }, true},
      {"long bracket label", [] { return "[" + repeat("a", 10 * n) + "]"; }, true},
      {"entities", [] { return repeat("&amp;&#x41;&bogus", n); }, false},
      {"hard breaks", [] { return repeat("a  \n", n); }, false},
      {"escapes", [] { return repeat("\\*\\[", n); }, false},
  };
  RefMap refs;
  refs.emplace("foo", LinkRef{"/url", "", false, "/url"});
  RefMap none;
  for (const HostileCase& c : cases) {
    std::string text = c.Make();
    std::string out;
    auto start = std::chrono::steady_clock::now();
    InlineScratch scratch;
    renderInlines(text, c.WithRefs ? refs : none, scratch, out);
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(secs, 5.0) << c.Name;
    EXPECT_FALSE(out.empty()) << c.Name;
  }
}

}  // namespace
}  // namespace markdown
